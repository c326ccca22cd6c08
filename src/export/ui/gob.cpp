/*
 * Builds the export window, whose two views share the same place: a list view for choosing a year
 * folder, an invoice and an export format, and a folder view for choosing the target directory. A
 * format button stores its index in m_format and opens the folder view. "Exportieren/Speichern"
 * then runs that entry of formatliste, with the environment from exportumgebung, on the invoice
 * path held in the hidden Text4. The year box and the invoice list are refilled on show and on
 * activation and keep the current choice. The window is hidden, never destroyed, and it also
 * offers document-file and file helpers to other windows.
 */
#include "export/ui/gob.h"

#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "app/ui/steuerelemente.h"
#include "base/dateihilfen.h"
#include "documents/ui/form1_dokumente.h"
#include "export/ui/erechnungsfenster.h"
#include "settings/ini.h"
#include "settings/ui/einstellungen.h"
#include "sheet/ui/flexgrid.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCollator>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Bounds for the year folders looked for and for the years accepted when typed.
constexpr int ErstesJahr = 2000;
constexpr int LetztesJahr = 2050;

QLabel* beschriftung(const QString& text, QWidget* feld, QWidget* eltern) {
    auto* l = new QLabel(text, eltern);
    l->setBuddy(feld);
    // The field's accessible name is the label text without surrounding spaces.
    feld->setAccessibleName(text.trimmed());
    return l;
}

QPushButton* knopf(const QString& text, QWidget* eltern) {
    auto* k = new QPushButton(text, eltern);
    k->setAccessibleName(text);
    return k;
}

QLineEdit* nurLesen(QWidget* eltern) {
    auto* t = new QLineEdit(eltern);
    t->setReadOnly(true);
    return t;
}

/// A four-digit year of the range the year list offers, else 0.
int jahrAusText(const QString& text) {
    // Only exactly four ASCII digits pass, so "24" or "+2010" give 0, even though toInt alone
    // would accept a sign.
    const QString t = text.trimmed();
    if (t.size() != 4) return 0;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return 0;
    const int jahr = t.toInt();
    return jahr >= ErstesJahr && jahr <= LetztesJahr ? jahr : 0;
}

// Shows the wait cursor for as long as an instance lives; the destructor restores it even when the
// export throws, and copying is deleted so each set is matched by exactly one restore.
struct Sanduhr {
    Sanduhr() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Sanduhr() { QApplication::restoreOverrideCursor(); }
    Sanduhr(const Sanduhr&) = delete;
    Sanduhr& operator=(const Sanduhr&) = delete;
};

} // namespace

GOB::GOB(Programm& programm) : QWidget(nullptr), p(programm) {
    setWindowTitle(QStringLiteral("Daten-Export"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    // The tax term and currency as the settings dialog shows them now, saved or not.
    steuerangaben = [this] {
        const Einstellungen& e = p.fenster<Einstellungen>();
        return Steuerangaben{e.Text2->text(), e.Text6->text()};
    };

    // List view.
    Frame12 = new QFrame(this);
    Frame1 = new QGroupBox(QStringLiteral("Jahr"), Frame12);
    Combo1 = new QComboBox(Frame1);
    Combo1->setEditable(true);
    // Typed text is never added as an item, so the list holds only existing year folders.
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setCompleter(nullptr); // a typed year stays as typed
    Combo1->setAccessibleName(QStringLiteral("Jahr"));
    (new QVBoxLayout(Frame1))->addWidget(Combo1);

    Frame2 = new QGroupBox(QStringLiteral("Rechnungen"), Frame12);
    File1 = new QListWidget(Frame2);
    File1->setSelectionMode(QAbstractItemView::SingleSelection);
    File1->setAccessibleName(QStringLiteral("Rechnungen"));
    (new QVBoxLayout(Frame2))->addWidget(File1);

    Label1[1] = new QLabel(
        QStringLiteral(
            "Wählen Sie das Jahr und in der unteren Liste die Rechnung die exportiert werden soll"),
        Frame12);
    Label1[1]->setWordWrap(true);
    // One button and one name filter per format, in list order, so button i and m_formatfilter[i]
    // share the index that ends up in m_format.
    for (const auto& format : exportformate(Exportumgebung{})) {
        formatknoepfe.append(knopf(format->name(), Frame12));
        m_formatfilter.append(format->namensfilter());
    }
    // QList::value gives nullptr when fewer formats exist than the index asks for.
    Command3 = formatknoepfe.value(0);
    Command4 = formatknoepfe.value(1);
    erechnungKnopf = knopf(QStringLiteral("E-Rechnung erstellen"), Frame12);
    Command1[1] = knopf(QStringLiteral("Schließen"), Frame12);
    Text4 = new QLineEdit(Frame12);
    Text4->setAccessibleName(QStringLiteral("Rechnung"));
    // Holds the full path of the chosen invoice; although hidden, it is the state that
    // rechnungGewaehlt, the e-invoice button and the export read.
    Text4->hide();

    auto* liste = new QGridLayout(Frame12);
    liste->setContentsMargins(0, 0, 0, 0);
    liste->addWidget(Frame1, 0, 0);
    liste->addWidget(Label1[1], 0, 1, Qt::AlignTop);
    // The format buttons one below the other in the order of the list, the e-invoice after them.
    int zeile = 1;
    for (QPushButton* k : formatknoepfe)
        liste->addWidget(k, zeile++, 1);
    liste->addWidget(erechnungKnopf, zeile++, 1);
    // The stretch row pushes Schließen to the bottom, and Frame2 spans every row of the button
    // column.
    liste->setRowStretch(zeile, 1);
    liste->addWidget(Command1[1], zeile + 1, 1, Qt::AlignBottom);
    liste->addWidget(Frame2, 1, 0, zeile + 1, 1);
    liste->setColumnStretch(0, 1);

    // Folder view.
    Frame13 = new QFrame(this);
    List1 = new QListWidget(Frame13);
    List1->setAccessibleName(QStringLiteral("Laufwerke"));
    List1->setMaximumHeight(90);
    Dir1 = new QTreeView(Frame13);
    Dir1->setAccessibleName(QStringLiteral("Ordner"));
    m_ordnermodell = new QFileSystemModel(this);
    // Only folders and drives appear in the tree; files are filtered out.
    m_ordnermodell->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_ordnermodell->setReadOnly(true);
    m_ordnermodell->setRootPath(QDir::rootPath());
    Dir1->setModel(m_ordnermodell);
    // Only the name column stays visible; every other column of the model is hidden.
    for (int spalte = 1; spalte < m_ordnermodell->columnCount(); ++spalte)
        Dir1->hideColumn(spalte);
    Dir1->setHeaderHidden(true);
    Text2 = nurLesen(Frame13);
    Label1[0] = beschriftung(QStringLiteral("Ordnername"), Text2, Frame13);
    Text3 = nurLesen(Frame13);
    Text3->setText(QStringLiteral("*.xml"));
    Label1[2] = beschriftung(QStringLiteral("Dateityp:"), Text3, Frame13);
    Text1[9] = nurLesen(Frame13);
    Text1[9]->setAccessibleName(QStringLiteral("Pfad"));
    Text1[9]->setStyleSheet(QStringLiteral("QLineEdit { background: #d4d0c8; }"));
    Command1[0] = knopf(QStringLiteral("Exportieren/Speichern"), Frame13);
    Command1[2] = knopf(QStringLiteral("Abbrechen"), Frame13);

    auto* ordner = new QGridLayout(Frame13);
    ordner->setContentsMargins(0, 0, 0, 0);
    ordner->addWidget(Text1[9], 0, 0, 1, 2);
    ordner->addWidget(List1, 1, 0);
    ordner->addWidget(Dir1, 2, 0, 7, 1);
    ordner->addWidget(Label1[0], 1, 1, Qt::AlignBottom);
    ordner->addWidget(Text2, 2, 1);
    ordner->addWidget(Label1[2], 3, 1);
    ordner->addWidget(Text3, 4, 1);
    ordner->setRowStretch(5, 1);
    ordner->addWidget(Command1[0], 6, 1);
    ordner->addWidget(Command1[2], 7, 1);
    ordner->setColumnStretch(0, 3);
    ordner->setColumnStretch(1, 2);

    // Both views occupy the same place; only one is visible.
    auto* aussen = new QGridLayout(this);
    aussen->addWidget(Frame12, 0, 0);
    aussen->addWidget(Frame13, 0, 0);
    Frame13->hide();
    // A fixed size, which together with MSWindowsFixedSizeDialogHint keeps the window from being
    // resized.
    setFixedSize(640, 420);

    // The tree opens at the home folder; that alone does not count as a chosen folder.
    const QModelIndex heim = m_ordnermodell->index(QDir::homePath());
    if (heim.isValid()) {
        Dir1->setCurrentIndex(heim);
        Dir1->scrollTo(heim);
    }

    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Combo1->lineEdit(), &QLineEdit::textEdited, this, [this] { Combo1_Change(); });
    connect(File1, &QListWidget::itemSelectionChanged, this, [this] { File1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    // Buttons from the third on have no named handler; each lambda captures its own index.
    for (int i = 2; i < formatknoepfe.size(); ++i)
        connect(formatknoepfe[i], &QPushButton::clicked, this, [this, i] { formatWaehlen(i); });
    connect(erechnungKnopf, &QPushButton::clicked, this, [this] { erechnungKnopf_Click(); });
    // Command1[0] exports, Command1[1] closes and Command1[2] leaves the folder view;
    // Command1_Click tells them apart by index.
    for (int i = 0; i < 3; ++i)
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { Dir1_Change(); });
    // Clicking the folder the tree opened at chooses it too, though the current folder stays.
    connect(Dir1, &QTreeView::clicked, this, [this] { Dir1_Change(); });
    // Activating an entry, for example by double click or Enter, chooses that folder as well.
    connect(Dir1, &QTreeView::activated, this, [this] { Dir1_Change(); });
}

GOB::~GOB() {
    // Children emit while they are torn down (the invoice list's selection); by then the handlers
    // of this window must no longer run.
    for (QObject* kind : findChildren<QObject*>())
        kind->disconnect(this);
}

// ---------------------------------------------------------------------------------------------
// Filling the lists

void GOB::laufwerkeFuellen() {
    // Set first, so showEvent fills the drive list only once per window, even when no drives are
    // found.
    m_laufwerkeGefuellt = true;
    List1->clear();
    // One reading of the volumes serves the names and all types.
    const QList<Datentraeger> volumes = p.datentraeger() ? p.datentraeger()() : QList<Datentraeger>{};
    // With no datentraeger function set, the snapshot is empty and no drive is listed.
    const Datentraegerquelle stand = [&volumes] { return volumes; };
    for (const QString& name : GetAllDrives(0, stand))
        List1->addItem(name + QLatin1Char('\t') + laufwerkstypText(GetDriveType(name, stand)));
}

void GOB::jahreFuellen() {
    // Adding items must not choose one: the year typed or chosen before stays.
    const QString text = Combo1->currentText();
    const int index = Combo1->currentIndex();
    bool hinzu = false;
    // Only years within the bounds that have a folder in the program directory and are not yet
    // listed get added, so repeated calls add new folders but never remove one.
    for (int jahr = ErstesJahr; jahr <= LetztesJahr; ++jahr) {
        const QString name = QString::number(jahr);
        if (Combo1->findText(name, Qt::MatchExactly) >= 0) continue;
        if (!::FolderExists2(p.programmverzeichnis() + QLatin1Char('/') + name)) continue;
        // Sorted insert before the first item with a larger number: with three listed years, two
        // of them smaller, a new year goes to position 2.
        int pos = 0;
        while (pos < Combo1->count() && Combo1->itemText(pos).toInt() < jahr)
            ++pos;
        Combo1->insertItem(pos, name);
        hinzu = true;
    }
    // Inserting can move the current index; looking the old text up again and restoring the edit
    // text keeps a typed, unlisted year visible, and an index of -1 stays -1.
    if (hinzu) {
        Combo1->setCurrentIndex(index < 0 ? -1 : Combo1->findText(text, Qt::MatchExactly));
        Combo1->setEditText(text);
    }
}

void GOB::rechnungenZeigen(const QString& ordner) {
    // Refreshing the same folder keeps the chosen invoice; another folder starts without a choice.
    const bool gleicherOrdner = File1->property("ordner").toString() == ordner;
    const QString vorher = gleicherOrdner && File1->currentItem() ? File1->currentItem()->text() : QString();
    // Signals are blocked so clearing and reselecting do not reach File1_Click; Text4 keeps its
    // earlier path.
    const QSignalBlocker sperre(File1);
    File1->clear();
    // The folder is remembered on the list widget itself, where File1_Click and showEvent read it
    // back.
    File1->setProperty("ordner", ordner);
    if (ordner.isEmpty()) return;
    // Read unsorted, then sorted with German collation, numeric mode and no case, so "R2.rcn"
    // comes before "R10.rcn".
    QStringList namen = QDir(ordner).entryList({QStringLiteral("*.rcn")}, QDir::Files, QDir::NoSort);
    QCollator sortierung{QLocale(QLocale::German, QLocale::Germany)};
    sortierung.setNumericMode(true);
    sortierung.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(namen.begin(), namen.end(), sortierung);
    File1->addItems(namen);
    if (!vorher.isEmpty()) {
        const auto treffer = File1->findItems(vorher, Qt::MatchExactly);
        // A name that has disappeared leaves no current item.
        if (!treffer.isEmpty()) File1->setCurrentItem(treffer.first());
    }
}

bool GOB::rechnungGewaehlt() const {
    const QListWidgetItem* eintrag = File1->currentItem();
    // A current item alone is not enough: it must also be selected, and Text4 must hold a path.
    return eintrag && eintrag->isSelected() && !Text4->text().isEmpty();
}

// ---------------------------------------------------------------------------------------------
// Event handlers

void GOB::Combo1_Click() {
    const int jahr = jahrAusText(Combo1->currentText());
    // Text that is no valid year clears the list, because an empty folder makes rechnungenZeigen
    // return after clearing.
    rechnungenZeigen(jahr ? p.programmverzeichnis() + QLatin1Char('/') + QString::number(jahr) : QString());
}

void GOB::Combo1_Change() {
    // A typed year lists that year's invoices; anything else is no year folder of this program.
    Combo1_Click();
}

void GOB::File1_Click() {
    const QListWidgetItem* eintrag = File1->currentItem();
    // A deselection leaves Text4 unchanged; rechnungGewaehlt then reports no choice because the
    // item is not selected.
    if (!eintrag || !eintrag->isSelected()) return;
    Text4->setText(File1->property("ordner").toString() + QLatin1Char('/') + eintrag->text());
}

void GOB::Command3_Click() {
    formatWaehlen(0);
}

void GOB::Command4_Click() {
    formatWaehlen(1);
}

void GOB::formatWaehlen(int index) {
    // The folder view opens only when an invoice is chosen and the index lies within the filter
    // list.
    if (!rechnungGewaehlt() || index < 0 || index >= m_formatfilter.size()) return;
    m_format = index;
    // The file type field shows the format's name filter, for example "*.PDF".
    ordneransicht(m_formatfilter[index]);
}

void GOB::erechnungKnopf_Click() {
    if (!rechnungGewaehlt()) return;
    ERechnungsfenster& e = p.fenster<ERechnungsfenster>();
    // The e-invoice window receives the full invoice path from Text4.
    e.rechnungZeigen(Text4->text());
    e.show();
    e.raise();
    e.activateWindow();
}

void GOB::Command1_Click(int index) {
    switch (index) {
    case 0: {
        // Text2 is filled only by Dir1_Change, so the home folder the tree opens at does not count
        // until it is clicked.
        if (Text2->text().isEmpty()) {
            p.meldung(QStringLiteral("Kein Verzeichnis gewählt"));
            return;
        }
        // The list view returns only on success; after a failure the folder view stays for another
        // try.
        if (exportieren(Text4->text())) listenansicht();
        break;
    }
    case 1:
        // Both Schließen and the frame's close button go back to the list view before hiding, so
        // the window reopens there.
        listenansicht();
        hide();
        break;
    case 2:
        listenansicht();
        break;
    default:
        break;
    }
}

void GOB::List1_Click() {
    const QListWidgetItem* eintrag = List1->currentItem();
    if (!eintrag) return;
    const QString text = eintrag->text();
    // The drive path is the text before the last tab that laufwerkeFuellen appended, or the whole
    // text when there is no tab.
    const int tab = text.lastIndexOf(QLatin1Char('\t'));
    const QString punkt = tab < 0 ? text : text.left(tab);
    // A volume that cannot be read (gone, no medium) leaves the tree where it was.
    const QFileInfo info(punkt);
    if (!info.isDir() || !info.isReadable()) return;
    const QModelIndex ziel = m_ordnermodell->index(info.absoluteFilePath());
    if (!ziel.isValid()) return;
    Dir1->setCurrentIndex(ziel);
    Dir1->scrollTo(ziel);
    Dir1->expand(ziel);
    // Called directly when setCurrentIndex emitted no change, for example when the index was
    // already current but never chosen, so that the path fields still update.
    if (Text2->text() != m_ordnermodell->filePath(ziel)) Dir1_Change();
}

void GOB::Dir1_Change() {
    const QModelIndex aktuell = Dir1->currentIndex();
    if (!aktuell.isValid()) return;
    const QString ordner = m_ordnermodell->filePath(aktuell);
    // Text2 is the target folder the export uses; Text1[9] shows the same path above the tree.
    Text2->setText(ordner);
    Text1[9]->setText(ordner);
}

// ---------------------------------------------------------------------------------------------
// Views and window events

void GOB::listenansicht() {
    Frame13->hide();
    Frame12->show();
}

void GOB::ordneransicht(const QString& format) {
    Frame12->hide();
    Frame13->show();
    Text3->setText(format);
}

void GOB::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Drives are read once, on the first show; years and invoices are read on every show.
    if (!m_laufwerkeGefuellt) laufwerkeFuellen();
    jahreFuellen();
    // Invoices saved while the window was hidden belong in the list; the choice stays.
    const QString ordner = File1->property("ordner").toString();
    if (!ordner.isEmpty()) rechnungenZeigen(ordner);
}

void GOB::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // Coming back to the window from another one also refreshes the years, so a year folder
    // created meanwhile appears.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) jahreFuellen();
}

void GOB::closeEvent(QCloseEvent* e) {
    // The frame's close button does what "Schließen" does: hide, never destroy.
    Command1_Click(1);
    e->ignore();
}

// ---------------------------------------------------------------------------------------------
// Export

Exportumgebung GOB::exportumgebung() const {
    Exportumgebung u;
    // Built on each call, so the tax term and currency reflect the settings dialog at the moment
    // of export.
    u.myinifile = iniPfadFuer(p.programmverzeichnis(), p.programmname());
    u.programmverzeichnis = p.programmverzeichnis();
    u.gebiet = p.gebiet();
    // Without the steuerangaben hook, the tax term and currency keep the defaults of
    // Exportumgebung.
    if (steuerangaben) {
        const Steuerangaben st = steuerangaben();
        u.steuerbegriff = st.steuerbegriff;
        u.waehrung = st.waehrung;
    }
    return u;
}

void GOB::fehlschlag(const Exportergebnis& e) {
    p.meldung(e.meldung(QStringLiteral("Export fehlgeschlagen")), Programm::StandardTitel,
              Programm::Knoepfe::OK, Programm::Symbol::Fehler);
}

bool GOB::exportieren(const QString& dokument) {
    const Exportumgebung u = exportumgebung();
    // With no formatliste set the list is empty, and the index check below returns false without
    // any message.
    Exportformate formate = formatliste ? formatliste(u) : Exportformate{};
    // The format of the button that opened the folder view (two formats may share a file type).
    if (m_format < 0 || m_format >= static_cast<int>(formate.size())) return false;
    Exportformat* format = formate[static_cast<std::size_t>(m_format)].get();

    QString ausgabe;
    Exportergebnis ergebnis;
    {
        const Sanduhr sanduhr;
        // The format replaces the target only once the new file is complete.
        ergebnis = ::exportieren(*format, dokument, Text2->text(), belegvorgaben(u), &ausgabe);
    }
    if (!ergebnis.ok) {
        fehlschlag(ergebnis);
        return false;
    }
    // Only the file name of the written path is kept in exportname.
    exportname = QFileInfo(ausgabe).fileName();
    hide();
    // An empty text means a plain success, shown with the format's own message; a non-empty text
    // is shown as a warning titled "Speichern" even though the export succeeded.
    if (ergebnis.text.isEmpty()) {
        const auto [text, titel] = format->erfolgsmeldung(ausgabe);
        p.meldung(text, titel);
    } else {
        p.meldung(ergebnis.text, QStringLiteral("Speichern"), Programm::Knoepfe::OK,
                  Programm::Symbol::Warnung);
    }
    // The main window is shown once the export window has been hidden.
    p.fenster<Form1>().show();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Document file for the other windows

void GOB::flex_save(FlexGrid& flex, const QString& dateiname, const QString& Infos) {
    ::flex_save(p, flex, dateiname, Infos);
}

void GOB::flex_laden(const QString& datei, FlexGrid& flex) {
    // Only the main window's grid is handled; the flex argument is checked in debug builds and
    // otherwise goes unused.
    Q_ASSERT(&flex == p.fenster<Form1>().MSFlexGrid1);
    ::flex_laden(p.fenster<Form1>(), datei);
}

// ---------------------------------------------------------------------------------------------
// File helpers for the other windows

bool GOB::FileExists(const QString& sFile) const {
    // These members forward to the free functions of the same names, so other windows can call
    // them through this window.
    return ::FileExists(sFile);
}
bool GOB::FolderExists2(const QString& sFolder) const {
    return ::FolderExists2(sFolder);
}
QString GOB::trennen(const QString& strText, const QString& strDelim, int nr) const {
    return ::trennen(strText, strDelim, nr);
}
short GOB::CountChar(const QString& SourceString, const QString& strChar) const {
    return ::CountChar(SourceString, strChar);
}
QString GOB::fehler_code(int fehler) const {
    return ::fehler_code(fehler);
}
