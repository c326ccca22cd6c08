/*
 * Lists the document files of one folder below the program folder and loads the chosen one into
 * the main window. The folder tree, a QFileSystemModel limited to folders, sets m_pfad. Each
 * change of that folder, or of the offer filter that sets m_muster, rebuilds the file list through
 * dateienLesen in natural number order. Choosing a list entry fills the eight preview fields from
 * infoVorschau. Loading goes through belegOeffnen and hides the dialog only when it succeeds. Each
 * showing, and each activation for which m_aktivierung.aktiviert() holds, moves the tree back to
 * the current year folder, so the list is read anew then.
 */
#include "documents/ui/lad_rech.h"

#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "base/dateihilfen.h"
#include "base/dateizugriff.h"
#include "documents/dokument.h"
#include "documents/nummern.h"
#include "documents/ui/form1_dokumente.h"
#include "sheet/ui/flexgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace {
/// Document names in the order of their numbers (2 before 10), then by name without regard to case.
bool natuerlichVor(const QString& a, const QString& b) {
    // Counts only leading ASCII digits: isDigit alone would also take digits of other scripts,
    // which the text comparison below could not order by value.
    auto ziffern = [](const QString& s) {
        qsizetype n = 0;
        while (n < s.size() && s[n].isDigit() && s[n].unicode() < 128)
            ++n;
        return n;
    };
    // Names without a leading number on either side skip the number step and are ordered by name
    // alone.
    const qsizetype za = ziffern(a);
    const qsizetype zb = ziffern(b);
    if (za > 0 && zb > 0) {
        // Compared as texts without leading zeros: no overflow for any length.
        QStringView na = QStringView(a).left(za);
        QStringView nb = QStringView(b).left(zb);
        // At least one digit is kept, so "000" compares as "0"; after stripping, the shorter digit
        // run is the smaller number, e.g. "2.rcn" (1 digit) before "10.rcn" (2 digits).
        while (na.size() > 1 && na.front() == QLatin1Char('0'))
            na = na.mid(1);
        while (nb.size() > 1 && nb.front() == QLatin1Char('0'))
            nb = nb.mid(1);
        if (na.size() != nb.size()) return na.size() < nb.size();
        // Equal numbers such as "007" and "7" fall through to the name comparison, where '0' < '7'
        // puts "007" first.
        if (const int c = na.compare(nb); c != 0) return c < 0;
    }
    if (const int c = a.compare(b, Qt::CaseInsensitive); c != 0) return c < 0;
    // The case-sensitive tie-break keeps the order strict for names that differ only in case, e.g.
    // "A.rcn" before "a.rcn".
    return a < b;
}
} // namespace

// The flags leave the window only a title and a close button.
lad_rech::lad_rech(Programm& programm)
    : QWidget(nullptr,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      p(programm) {
    setWindowTitle(QStringLiteral("Rechnung / Angebot  laden"));
    setAccessibleName(QStringLiteral("Rechnung / Angebot laden"));
    setWindowIcon(Programm::symbol());

    auto* haupt = new QGridLayout(this);
    // The window takes the size its layout asks for and cannot be resized.
    haupt->setSizeConstraint(QLayout::SetFixedSize);

    // Left: folder tree above the file list.
    auto* links = new QVBoxLayout;
    Label1[0] = new QLabel(QStringLiteral("Jahresordner wählen"));
    m_ordner = new QFileSystemModel(this);
    m_ordner->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_ordner->setReadOnly(true);
    // The model's root is the program folder; the tree shows that folder's subfolders, not the
    // folder itself.
    const QModelIndex wurzel = m_ordner->setRootPath(p.programmverzeichnis());
    Dir1 = new QTreeView;
    Dir1->setModel(m_ordner);
    Dir1->setRootIndex(wurzel);
    // Only the name column stays; the model's other columns are hidden.
    for (int c = 1; c < m_ordner->columnCount(); ++c)
        Dir1->hideColumn(c);
    Dir1->setHeaderHidden(true);
    // Year folders have no subfolders worth an expander of their own.
    Dir1->setRootIsDecorated(false);
    Dir1->setMinimumSize(280, 150);
    Dir1->setAccessibleName(QStringLiteral("Jahresordner wählen"));
    Label1[0]->setBuddy(Dir1);
    Label1[1] = new QLabel(QStringLiteral("Rechnung wählen"));
    File1 = new QListWidget;
    File1->setMinimumSize(280, 200);
    File1->setSelectionMode(QAbstractItemView::SingleSelection);
    File1->setAccessibleName(QStringLiteral("Rechnung wählen"));
    Label1[1]->setBuddy(File1);
    links->addWidget(Label1[0]);
    links->addWidget(Dir1);
    links->addWidget(Label1[1]);
    links->addWidget(File1);

    // Right: the two buttons, then the preview.
    auto* rechts = new QVBoxLayout;
    Command1[1] = new QPushButton(QStringLiteral("Abbrechen / Zurück"));
    Command1[0] = new QPushButton(QStringLiteral("Gewähltes Dokument laden"));
    // Command1[1] is placed above Command1[0] in the layout below.
    for (QPushButton* k : Command1) {
        k->setAccessibleName(k->text());
        k->setMinimumHeight(40);
    }
    Frame1 = new QGroupBox(QStringLiteral("Infos"));
    Frame1->setAccessibleName(QStringLiteral("Infos"));
    auto* infos = new QGridLayout(Frame1);
    // Must have as many entries as Text1, since the loop indexes it by Text1's size.
    const char* titel[8] = {"Rechn.Nr.",   "Betrag",  "Firma",      "Name",
                            "Strasse+Nr.", "PLZ+Ort", "Kunden-Nr.", "Datum:"};
    for (std::size_t i = 0; i < Text1.size(); ++i) {
        Label2[i] = new QLabel(QString::fromUtf8(titel[i]));
        Label2[i]->setFrameShape(QFrame::Box);
        Label2[i]->setMinimumWidth(90);
        Text1[i] = new QLineEdit;
        Text1[i]->setMinimumWidth(220);
        Text1[i]->setAccessibleName(Label2[i]->text().trimmed());
        Label2[i]->setBuddy(Text1[i]);
        infos->addWidget(Label2[i], static_cast<int>(i), 0);
        infos->addWidget(Text1[i], static_cast<int>(i), 1);
    }
    rechts->addWidget(Command1[1]);
    rechts->addWidget(Command1[0]);
    rechts->addWidget(Frame1);
    rechts->addStretch(1);

    // Bottom: the offer filter.
    Frame2 = new QGroupBox(QStringLiteral("Filter"));
    Frame2->setAccessibleName(QStringLiteral("Filter"));
    auto* filter = new QVBoxLayout(Frame2);
    Check1 = new QCheckBox(QStringLiteral("Angebot"));
    Check1->setAccessibleName(QStringLiteral("Angebot"));
    filter->addWidget(Check1);

    haupt->addLayout(links, 0, 0);
    haupt->addLayout(rechts, 0, 1);
    haupt->addWidget(Frame2, 1, 0, 1, 2);

    // A current index that is invalid or names the listed folder again does not re-read the list.
    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        if (!i.isValid()) return;
        const QString pfad = m_ordner->filePath(i);
        if (pfad == m_pfad) return;
        m_pfad = pfad;
        Dir1_Change();
    });
    // Clearing the list reports row -1, which must not clear or fill the preview.
    connect(File1, &QListWidget::currentRowChanged, this, [this](int zeile) {
        if (zeile >= 0) File1_Click();
    });
    // Clicking the row that is already current changes no row, so this connection refreshes the
    // preview then.
    connect(File1, &QListWidget::itemClicked, this, &lad_rech::File1_Click);
    connect(File1, &QListWidget::itemDoubleClicked, this, &lad_rech::File1_DblClick);
    connect(Check1, &QCheckBox::toggled, this, &lad_rech::Check1_Click);
    for (int i = 0; i < 2; ++i)
        connect(Command1[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [this, i] { Command1_Click(i); });
}

lad_rech::~lad_rech() = default;

// m_pfad is set before the tree moves, so the list follows pfad even when that folder does not
// exist; QDir then lists nothing.
void lad_rech::setDir1_Path(const QString& pfad) {
    m_pfad = pfad;
    const QModelIndex i = FolderExists2(pfad) ? m_ordner->index(pfad) : QModelIndex();
    {
        // Blocked so the tree's currentChanged handler does not list the folder a second time
        // before the explicit Dir1_Change below.
        const QSignalBlocker ruhe(Dir1->selectionModel());
        if (i.isValid()) {
            Dir1->setCurrentIndex(i);
            Dir1->scrollTo(i);
        } else {
            Dir1->selectionModel()->clear();
        }
    }
    // With the selection model's signals blocked the view is not told of the new current index, so
    // it is repainted here.
    Dir1->viewport()->update();
    Dir1_Change();
}

void lad_rech::Form_Activate() {
    setDir1_Path(jahresordnerPfad(p.programmverzeichnis(), p.heute()));
}

void lad_rech::Dir1_Change() {
    dateienLesen();
}

void lad_rech::Check1_Click() {
    m_muster = Check1->isChecked() ? QStringLiteral("*.ang") : QStringLiteral("*.rcn");
    dateienLesen();
}

void lad_rech::dateienLesen() {
    File1->clear();
    if (m_pfad.isEmpty()) return;
    // Unsorted here because the natural sort follows.
    QStringList namen = QDir(m_pfad).entryList({m_muster}, QDir::Files, QDir::NoSort);
    std::sort(namen.begin(), namen.end(), natuerlichVor);
    File1->addItems(namen);
}

QString lad_rech::File1_FileName() const {
    const QListWidgetItem* i = File1->currentItem();
    // A current item that is not selected counts as no choice.
    return i && i->isSelected() ? i->text() : QString();
}

bool lad_rech::File1_Waehlen(const QString& name) {
    const QList<QListWidgetItem*> treffer = File1->findItems(name, Qt::MatchExactly);
    if (treffer.isEmpty()) return false;
    // In single-selection mode this also selects the item and raises currentRowChanged, which
    // fills the preview.
    File1->setCurrentItem(treffer.first());
    return true;
}

void lad_rech::File1_Click() {
    const QString name = File1_FileName();
    if (name.isEmpty()) return;
    const auto felder = infoVorschau(m_pfad + QLatin1Char('/') + name);
    // A file that cannot be read or whose info line is short shows only what it has; a complete
    // line without a date keeps the date shown before.
    const bool vollstaendig = felder[6].has_value();
    // Example: a line that ends after the customer number fills fields 0 to 6 and keeps the date
    // shown before; a shorter line clears every field it lacks, the date too.
    for (std::size_t i = 0; i < Text1.size(); ++i) {
        if (felder[i])
            Text1[i]->setText(*felder[i]);
        else if (i < 7 || !vollstaendig)
            Text1[i]->clear();
        // Shows the start of long texts.
        Text1[i]->setCursorPosition(0);
    }
}

void lad_rech::File1_DblClick() {
    Command1_Click(0);
}

void lad_rech::Command1_Click(int index) {
    if (index == 1) {
        hide();
        return;
    }
    const QString name = File1_FileName();
    if (name.isEmpty()) return;
    // belegOeffnen reports a refused file itself; the dialog stays open so another file can be
    // chosen.
    if (belegOeffnen(p, m_pfad + QLatin1Char('/') + name)) hide();
}

void lad_rech::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The base handler runs first; the folder is reset only on the activations
    // m_aktivierung.aktiviert() accepts.
    if (e->type() == QEvent::ActivationChange && m_aktivierung.aktiviert()) Form_Activate();
}

void lad_rech::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // So that the next showing counts as a new activation.
    m_aktivierung.zuruecksetzen();
}

void lad_rech::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Showing is an activation too, also where the platform reports none for a window shown again.
    m_aktivierung.zuruecksetzen();
    Form_Activate();
    // The window handle exists only once the window has been shown; parenting and centring happen
    // on the first showing, later showings keep the position.
    if (m_gezeigt) return;
    m_gezeigt = true;
    // A dialog of the main window: no task-bar entry of its own.
    if (p.hatFenster<Form1>() && windowHandle())
        windowHandle()->setTransientParent(p.fenster<Form1>().windowHandle());
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}
