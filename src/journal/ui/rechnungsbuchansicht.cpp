/*
 * A window over the Rechnungsbuch of one program folder. The filter controls at the top build an
 * Uebersichtsfilter for the Uebersichtsmodell, the table shows the filtered rows, and two labels
 * below give the count and sums of those rows. Actions on the selected row either go through hook
 * members set by the owner or, for payments and the CSV export, call journal functions directly.
 * Each action copies the selected row first, because a reload replaces the rows it points into.
 * After anything that may change the journal, neuLaden reads the year again and laden puts the
 * cursor back on the same document number. m_fuellen keeps the year box quiet while it is being
 * refilled.
 */
#include "journal/ui/rechnungsbuchansicht.h"

#include "base/dateihilfen.h"
#include "base/dateizugriff.h"
#include "journal/offeneposten.h"
#include "journal/rechnungsbuch.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QRegularExpressionValidator>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

using namespace journal;

namespace {

// Order of the Status filter entries. The combo stores each as int, and filterGeaendert casts it
// back.
constexpr Belegstatus Stati[] = {Belegstatus::NichtAusgestellt, Belegstatus::Ausgestellt,
                                 Belegstatus::Storniert, Belegstatus::Korrektur, Belegstatus::Stornorechnung};

// Links the label to its field for the & mnemonic and gives the field the label text without & as
// its accessible name, so "S&uche" names the field "Suche".
QLabel* beschriftung(const QString& text, QWidget* feld) {
    auto* l = new QLabel(text);
    l->setBuddy(feld);
    feld->setAccessibleName(QString(text).remove(QLatin1Char('&')).trimmed());
    return l;
}

// autoDefault off, so Enter in the search field or the table presses no button. In the table,
// Enter opens the document through activated instead.
QPushButton* knopf(const QString& text) {
    auto* k = new QPushButton(text);
    k->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    k->setAutoDefault(false);
    return k;
}

} // namespace

Rechnungsbuchansicht::Rechnungsbuchansicht(QWidget* eltern)
    : QWidget(eltern, Qt::Window), m_modell(new Uebersichtsmodell(this)) {
    setWindowTitle(QStringLiteral("Rechnungsbuch"));
    setAccessibleName(QStringLiteral("Rechnungsbuch"));

    // Created in the order of the tab key: the filters, the list, the buttons.
    Jahr = new QComboBox;
    Suche = new QLineEdit;
    Suche->setClearButtonEnabled(true);
    Suche->setPlaceholderText(QStringLiteral("Nummer, Kunde, Kundennummer, Status"));
    Monat = new QComboBox;
    // Item data 0 stands for every month and 1 to 12 for the months; filterGeaendert passes it on
    // as f.monat.
    Monat->addItem(QStringLiteral("alle"), 0);
    // UTF-8 literals read with fromUtf8, so "März" keeps its umlaut.
    const char* monate[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                            "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    for (int m = 0; m < 12; ++m)
        Monat->addItem(QString::fromUtf8(monate[m]), m + 1);
    Status = new QComboBox;
    // -1 means no status filter. filterGeaendert sets f.status only for values of 0 or more.
    Status->addItem(QStringLiteral("alle"), -1);
    for (const Belegstatus s : Stati)
        Status->addItem(statusText(s), int(s));

    Zahlstand = new QComboBox;
    Zahlstand->addItem(QStringLiteral("alle"), int(Uebersichtsfilter::Zahlstand::Alle));
    Zahlstand->addItem(QStringLiteral("offen"), int(Uebersichtsfilter::Zahlstand::Offen));
    Zahlstand->addItem(QStringLiteral("überfällig"), int(Uebersichtsfilter::Zahlstand::Ueberfaellig));

    auto* filter = new QHBoxLayout;
    filter->addWidget(beschriftung(QStringLiteral("&Jahr"), Jahr));
    filter->addWidget(Jahr);
    filter->addSpacing(12);
    filter->addWidget(beschriftung(QStringLiteral("S&uche"), Suche));
    filter->addWidget(Suche, 1);
    filter->addSpacing(12);
    filter->addWidget(beschriftung(QStringLiteral("&Monat"), Monat));
    filter->addWidget(Monat);
    filter->addSpacing(12);
    filter->addWidget(beschriftung(QStringLiteral("S&tatus"), Status));
    filter->addWidget(Status);
    filter->addSpacing(12);
    filter->addWidget(beschriftung(QStringLiteral("&Zahlung"), Zahlstand));
    filter->addWidget(Zahlstand);

    Hinweis = new QLabel;
    Hinweis->setWordWrap(true);
    Hinweis->setStyleSheet(QStringLiteral("color: #A00000;"));
    Hinweis->setAccessibleName(QStringLiteral("Hinweis"));
    Hinweis->hide();

    Tabelle = new QTableView;
    Tabelle->setAccessibleName(QStringLiteral("Belege"));
    Tabelle->setModel(m_modell);
    Tabelle->setSelectionBehavior(QAbstractItemView::SelectRows);
    Tabelle->setSelectionMode(QAbstractItemView::SingleSelection);
    Tabelle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Tabelle->setTabKeyNavigation(false); // Tab leaves the list for the buttons
    Tabelle->setAlternatingRowColors(true);
    Tabelle->setWordWrap(false);
    Tabelle->verticalHeader()->hide();
    Tabelle->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height taken from the font, so each row is one line and the view need not measure
    // rows.
    Tabelle->verticalHeader()->setDefaultSectionSize(Tabelle->fontMetrics().height() + 8);
    QHeaderView* kopf = Tabelle->horizontalHeader();
    kopf->setSectionResizeMode(QHeaderView::Interactive);
    kopf->setStretchLastSection(true);
    kopf->setHighlightSections(false);
    const QFontMetrics fm = Tabelle->fontMetrics();
    // Column widths come from sample texts in the table's font. The 28 pixels added leave room for
    // the sort arrow in the header.
    const auto breite = [&fm](const char* muster) {
        return fm.horizontalAdvance(QString::fromUtf8(muster)) + 28; // room for the sort arrow
    };
    Tabelle->setColumnWidth(Uebersichtsmodell::Nummer, breite("Nummer00"));
    Tabelle->setColumnWidth(Uebersichtsmodell::Datum, breite("00.00.0000"));
    Tabelle->setColumnWidth(Uebersichtsmodell::Kunde, breite("Gasthaus Zur Post, Inh. Müller"));
    for (int s : {Uebersichtsmodell::Netto, Uebersichtsmodell::Steuer, Uebersichtsmodell::Brutto})
        Tabelle->setColumnWidth(s, breite("-100000,00"));
    Tabelle->setColumnWidth(Uebersichtsmodell::Waehrung, breite("Währung"));
    Tabelle->setColumnWidth(Uebersichtsmodell::Status, breite("nicht ausgestellt"));
    Tabelle->setColumnWidth(Uebersichtsmodell::Bezug, breite("storniert durch 100"));
    for (int s : {Uebersichtsmodell::Bezahlt, Uebersichtsmodell::Offen})
        Tabelle->setColumnWidth(s, breite("-100000,00"));
    Tabelle->setColumnWidth(Uebersichtsmodell::Faellig, breite("00.00.0000"));
    Tabelle->setColumnWidth(Uebersichtsmodell::TageUeberfaellig, breite("Tage überfällig"));
    // Starts with number order ascending. setSortingEnabled then sorts by this indicator, which
    // leaves the model's number order as it is.
    kopf->setSortIndicator(Uebersichtsmodell::Nummer, Qt::AscendingOrder);
    Tabelle->setSortingEnabled(true);

    Anzahl = new QLabel;
    Anzahl->setAccessibleName(QStringLiteral("Anzahl"));
    Summen = new QLabel;
    Summen->setAccessibleName(QStringLiteral("Summen"));
    Summen->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Summen->setTextFormat(Qt::PlainText);

    Oeffnen = knopf(QStringLiteral("Öffnen"));
    Ausstellen = knopf(QStringLiteral("Ausstellen"));
    Stornieren = knopf(QStringLiteral("Stornieren"));
    ZahlungErfassen = knopf(QStringLiteral("Zahlung erfassen…"));
    ZahlungStornieren = knopf(QStringLiteral("Zahlung stornieren…"));
    Korrektur = knopf(QStringLiteral("Rechnungskorrektur"));
    Mahnen = knopf(QStringLiteral("Mahnung schreiben…"));
    AlsCsv = knopf(QStringLiteral("Als CSV exportieren"));
    Schliessen = knopf(QStringLiteral("Schließen"));
    auto* knoepfe = new QHBoxLayout;
    for (QPushButton* k : {Oeffnen, Ausstellen, Stornieren, Korrektur, ZahlungErfassen, ZahlungStornieren, Mahnen, AlsCsv})
        knoepfe->addWidget(k);
    knoepfe->addStretch(1);
    knoepfe->addWidget(Schliessen);

    auto* rahmen = new QVBoxLayout(this);
    rahmen->addLayout(filter);
    rahmen->addWidget(Hinweis);
    rahmen->addWidget(Tabelle, 1);
    rahmen->addWidget(Anzahl);
    rahmen->addWidget(Summen);
    rahmen->addLayout(knoepfe);
    resize(1380, 640);

    // A year change loads another year. Every other filter only refilters the loaded one.
    connect(Jahr, &QComboBox::currentIndexChanged, this, &Rechnungsbuchansicht::jahrGewaehlt);
    connect(Suche, &QLineEdit::textChanged, this, &Rechnungsbuchansicht::filterGeaendert);
    connect(Monat, &QComboBox::currentIndexChanged, this, &Rechnungsbuchansicht::filterGeaendert);
    connect(Status, &QComboBox::currentIndexChanged, this, &Rechnungsbuchansicht::filterGeaendert);
    connect(Zahlstand, &QComboBox::currentIndexChanged, this, &Rechnungsbuchansicht::filterGeaendert);
    connect(Tabelle->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &Rechnungsbuchansicht::auswahlGeaendert);
    // A reset drops the current index, so the buttons are checked again from the model's reset
    // signal as well.
    connect(m_modell, &QAbstractItemModel::modelReset, this, &Rechnungsbuchansicht::auswahlGeaendert);
    // Enter and a double click open the document.
    connect(Tabelle, &QAbstractItemView::activated, this, &Rechnungsbuchansicht::Oeffnen_Click);
    connect(Oeffnen, &QPushButton::clicked, this, &Rechnungsbuchansicht::Oeffnen_Click);
    connect(Ausstellen, &QPushButton::clicked, this, &Rechnungsbuchansicht::Ausstellen_Click);
    connect(Stornieren, &QPushButton::clicked, this, &Rechnungsbuchansicht::Stornieren_Click);
    connect(Korrektur, &QPushButton::clicked, this, &Rechnungsbuchansicht::Korrektur_Click);
    connect(Mahnen, &QPushButton::clicked, this, &Rechnungsbuchansicht::Mahnen_Click);
    connect(AlsCsv, &QPushButton::clicked, this, &Rechnungsbuchansicht::AlsCsv_Click);
    connect(ZahlungErfassen, &QPushButton::clicked, this, &Rechnungsbuchansicht::ZahlungErfassen_Click);
    connect(ZahlungStornieren, &QPushButton::clicked, this, &Rechnungsbuchansicht::ZahlungStornieren_Click);
    connect(Schliessen, &QPushButton::clicked, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    // Sets the first button state: with no row current, every action except Schließen and CSV
    // export is disabled.
    auswahlGeaendert();
}

Rechnungsbuchansicht::~Rechnungsbuchansicht() = default;

// The year list is the year folders found plus the requested year, newest first, so a year without
// a folder can still be chosen and laden then says it has none. m_fuellen keeps clear and addItem
// from loading years on the way. laden runs once at the end.
void Rechnungsbuchansicht::zeigen(const QString& ordner, int jahr, const Belegvorgaben& v) {
    m_ordner = ordner;
    m_vorgaben = v;
    m_modell->setGebiet(v.gebiet);
    std::vector<int> jahre = jahresordnerIn(ordner);
    if (std::find(jahre.begin(), jahre.end(), jahr) == jahre.end()) jahre.push_back(jahr);
    std::sort(jahre.begin(), jahre.end(), std::greater<>());
    m_fuellen = true;
    Jahr->clear();
    for (int j : jahre)
        Jahr->addItem(QString::number(j), j);
    Jahr->setCurrentIndex(Jahr->findData(jahr));
    m_fuellen = false;
    laden(jahr);
}

void Rechnungsbuchansicht::neuLaden() {
    // Only after a year was loaded (m_jahr > 0). Hooks and payment actions call this to show their
    // effect.
    if (m_jahr > 0) laden(m_jahr);
}

const Uebersichtszeile* Rechnungsbuchansicht::gewaehlt() const {
    return m_modell->zeile(Tabelle->currentIndex().row());
}

// The selected number is kept only when the same year is loaded again; another year starts at row
// 0. The column is kept, so the keyboard cursor stays in its column after a reload.
void Rechnungsbuchansicht::laden(int jahr) {
    const Uebersichtszeile* vorher = gewaehlt();
    const QString nummer = vorher && jahr == m_jahr ? vorher->nummer : QString();
    const int spalte = std::max(0, Tabelle->currentIndex().column());
    m_jahr = jahr;
    // The wait cursor covers only reading the year, and it is restored before the model is reset.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    Jahresuebersicht u = jahresuebersichtLaden(m_ordner, jahr, m_vorgaben);
    QGuiApplication::restoreOverrideCursor();
    QString hinweis = u.journalhinweis;
    // A missing year folder replaces the journal's hint with a note that the year has no folder
    // yet.
    if (!QFileInfo(Rechnungsbuch(m_ordner, jahr).jahresordner()).isDir())
        hinweis = QStringLiteral("Für %1 gibt es noch keinen Jahresordner.").arg(jahr);
    m_modell->setUebersicht(std::move(u));
    Hinweis->setText(hinweis);
    Hinweis->setVisible(!hinweis.isEmpty());
    // Example: if number 105 was selected and no longer passes the filter, reiheVon gives -1 and
    // the cursor goes to row 0.
    const int reihe = nummer.isEmpty() ? 0 : std::max(0, m_modell->reiheVon(nummer));
    if (m_modell->rowCount() > 0) Tabelle->setCurrentIndex(m_modell->index(reihe, spalte));
    summenZeigen();
}

void Rechnungsbuchansicht::jahrGewaehlt() {
    if (m_fuellen || Jahr->currentIndex() < 0) return;
    const int jahr = Jahr->currentData().toInt();
    if (jahr != m_jahr) laden(jahr);
}

void Rechnungsbuchansicht::filterGeaendert() {
    // Restores the selection by number like laden does, but into column 0.
    const Uebersichtszeile* vorher = gewaehlt();
    const QString nummer = vorher ? vorher->nummer : QString();
    Uebersichtsfilter f;
    f.text = Suche->text().trimmed();
    f.monat = Monat->currentData().toInt();
    // The entry "alle" (-1) leaves f.status unset, so every status passes.
    if (const int s = Status->currentData().toInt(); s >= 0) f.status = static_cast<Belegstatus>(s);
    f.zahlstand = static_cast<Uebersichtsfilter::Zahlstand>(Zahlstand->currentData().toInt());
    m_modell->setFilter(f);
    if (m_modell->rowCount() > 0) {
        const int reihe = nummer.isEmpty() ? 0 : std::max(0, m_modell->reiheVon(nummer));
        Tabelle->setCurrentIndex(m_modell->index(reihe, 0));
    }
    summenZeigen();
}

// Enables each action from the selected row's status, file and amounts. With no current row, all
// of them are off.
void Rechnungsbuchansicht::auswahlGeaendert() {
    const Uebersichtszeile* z = gewaehlt();
    Oeffnen->setEnabled(z && !z->datei.isEmpty());
    Ausstellen->setEnabled(z && z->status == Belegstatus::NichtAusgestellt && !z->datei.isEmpty() &&
                           z->brutto.gueltig());
    Stornieren->setEnabled(z &&
                           (z->status == Belegstatus::Ausgestellt || z->status == Belegstatus::Korrektur));
    // Korrektur needs what Stornieren needs plus a saved file, because korrekturVorbereiten builds
    // the correction from that file.
    Korrektur->setEnabled(Stornieren->isEnabled() && !z->datei.isEmpty());
    // Whether a reminder may go (paid, due, deadline) the dialog says; it needs the saved file.
    Mahnen->setEnabled(z && !z->datei.isEmpty() &&
                       (z->status == Belegstatus::Ausgestellt || z->status == Belegstatus::Korrektur));
    // fordert comes from the overview row; only rows with it set can take a payment.
    ZahlungErfassen->setEnabled(z && z->fordert);
    // Any issued document with a paid amount not zero offers a payment cancellation. Which
    // payments can go is only worked out on click.
    ZahlungStornieren->setEnabled(z && z->status != Belegstatus::NichtAusgestellt && !z->bezahlt.istNull());
}

// "n von m Belegen" compares shown rows with all loaded rows. The sums cover the shown rows only.
void Rechnungsbuchansicht::summenZeigen() {
    const int alle = static_cast<int>(m_modell->uebersicht().zeilen.size());
    Anzahl->setText(QStringLiteral("%1 von %2 Belegen").arg(m_modell->rowCount()).arg(alle));
    Anzahl->setAccessibleDescription(Anzahl->text());
    const QString text = summenText(m_modell->summen(), m_modell->gebiet());
    Summen->setText(text);
    Summen->setAccessibleDescription(text);
}

void Rechnungsbuchansicht::melden(const QString& titel, const QString& text, bool warnung) {
    if (meldung) {
        meldung(titel, text, warnung);
        return;
    }
    if (warnung)
        QMessageBox::warning(this, titel, text);
    else
        QMessageBox::information(this, titel, text);
}

void Rechnungsbuchansicht::Oeffnen_Click() {
    const Uebersichtszeile* z = gewaehlt();
    if (!z) return;
    if (z->datei.isEmpty()) {
        melden(QStringLiteral("Rechnungsbuch"),
               QStringLiteral("Zu Beleg %1 gibt es keine gespeicherte Datei im Jahresordner.").arg(z->nummer),
               true);
        return;
    }
    // A copy, because the hook may read the year again, which replaces the row z points to.
    const Uebersichtszeile kopie = *z;
    if (oeffnen) oeffnen(kopie);
}

void Rechnungsbuchansicht::Ausstellen_Click() {
    const Uebersichtszeile* z = gewaehlt();
    if (!z || !ausstellen) return;
    const Uebersichtszeile kopie = *z; // the hook may read the year again
    ausstellen(kopie);
    // Reloads whatever the hook did, so a new status shows at once and the cursor stays on the
    // number.
    neuLaden();
}

void Rechnungsbuchansicht::Stornieren_Click() {
    const Uebersichtszeile* z = gewaehlt();
    if (!z || !stornieren) return;
    const Uebersichtszeile kopie = *z;
    stornieren(kopie);
    neuLaden();
}

void Rechnungsbuchansicht::Korrektur_Click() {
    const Uebersichtszeile* z = gewaehlt();
    if (!z || !korrigieren) return;
    const Uebersichtszeile kopie = *z;
    korrigieren(kopie); // nothing is booked until the correction is output
}

void Rechnungsbuchansicht::Mahnen_Click() {
    const Uebersichtszeile* z = gewaehlt();
    if (!z || !mahnen) return;
    const Uebersichtszeile kopie = *z;
    mahnen(kopie);
    neuLaden();
}

void Rechnungsbuchansicht::AlsCsv_Click() {
    const QString titel = QStringLiteral("Als CSV exportieren");
    // Suggests Jahresuebersicht-<year>.csv in the program folder, or in the home folder when no
    // folder is set.
    const QString vorschlag = QDir(m_ordner.isEmpty() ? QDir::homePath() : m_ordner)
                                  .filePath(QStringLiteral("Jahresuebersicht-%1.csv").arg(m_jahr));
    const QString filter = QStringLiteral("CSV-Dateien (*.csv);;Alle Dateien (*)");
    QString ziel = speicherortWaehlen ? speicherortWaehlen(titel, vorschlag, filter)
                                      : QFileDialog::getSaveFileName(this, titel, vorschlag, filter);
    if (ziel.isEmpty()) return;
    // A name without suffix gets .csv, so "liste" becomes "liste.csv". The check against the
    // journal's name runs on that final name.
    if (QFileInfo(ziel).suffix().isEmpty()) ziel += QStringLiteral(".csv");
    // The list has the journal's columns in part, but it is no journal: never written over one.
    if (QFileInfo(ziel).fileName().compare(Rechnungsbuch::dateiname(), Qt::CaseInsensitive) == 0) {
        melden(titel,
               QStringLiteral("%1 ist der Name des Rechnungsbuchs, das nie überschrieben wird. Bitte "
                              "wählen Sie einen anderen Namen.")
                   .arg(Rechnungsbuch::dateiname()),
               true);
        return;
    }
    // Written with a BOM. dateiSpeichern gives 0 on success, otherwise a code that fehler_code
    // turns into text.
    if (const int n = dateiSpeichern(ziel, m_modell->csv(true)); n != 0) {
        melden(titel,
               QStringLiteral("Die Liste konnte nicht gespeichert werden:\n%1\n%2")
                   .arg(QDir::toNativeSeparators(ziel), fehler_code(n)),
               true);
        return;
    }
    // The count is rowCount, so it reports the filtered rows that were written.
    melden(titel,
           QStringLiteral("Die Liste (%1 Belege) wurde gespeichert:\n%2")
               .arg(m_modell->rowCount())
               .arg(QDir::toNativeSeparators(ziel)),
           false);
}

void Rechnungsbuchansicht::ZahlungErfassen_Click() {
    const Uebersichtszeile* z = gewaehlt();
    if (!z) return;
    const Uebersichtszeile kopie = *z;
    const QString titel = QStringLiteral("Zahlung erfassen");
    // The hook replaces the dialog when set. nullopt means cancelled, and nothing is booked.
    const std::optional<Zahlungseingabe> e = zahlungAbfragen ? zahlungAbfragen(kopie) : zahlungsdialog(kopie);
    if (!e) return;
    // The text is read in the model's Gebietsschema. Text that does not parse, or parses to an
    // invalid amount, is refused before the journal is touched.
    const std::optional<Geld> betrag = Geld::ausGebietsText(e->betrag, m_modell->gebiet());
    if (!betrag || !betrag->gueltig()) {
        melden(titel, QStringLiteral("Der Betrag „%1“ ist keine Zahl.").arg(e->betrag), true);
        return;
    }
    // Booked against the number in the loaded year. A refusal is shown with zahlungErfassen's own
    // text and leaves the view as it is.
    const Buchungsergebnis r = zahlungErfassen(m_ordner, m_jahr, kopie.nummer, *betrag, e->datum, e->notiz);
    if (!r.ok()) {
        melden(titel, r.meldung, true);
        return;
    }
    if (!r.warnung.isEmpty()) melden(titel, r.warnung, true);
    neuLaden();
}

void Rechnungsbuchansicht::ZahlungStornieren_Click() {
    const Uebersichtszeile* z = gewaehlt();
    if (!z) return;
    const Uebersichtszeile kopie = *z;
    const QString titel = QStringLiteral("Zahlung stornieren");
    // The choice lists only payment events of this invoice whose lfd the invoice's current state
    // still lists in its zahlungen. Without a state there is nothing to choose.
    const Rechnungsbuch buch(m_ordner, m_jahr);
    const Belegauskunft a = buch.belegauskunft(kopie.nummer);
    std::vector<Zahlungswahl> wahl;
    if (a.stand) {
        const Journalstand st = buch.lesen();
        for (const Ereignis& e : st.ereignisse) {
            if (e.art != Ereignisart::Zahlung || e.nummer != kopie.nummer) continue;
            if (std::find(a.stand->zahlungen.begin(), a.stand->zahlungen.end(), e.lfd) == a.stand->zahlungen.end())
                continue;
            QString text = QStringLiteral("%1: %2 %3")
                               .arg(e.datum.toString(QStringLiteral("dd.MM.yyyy")),
                                    e.betrag.text(2, m_modell->gebiet()), e.waehrung)
                               .trimmed();
            if (!e.text.isEmpty()) text += QStringLiteral(" (%1)").arg(e.text);
            wahl.push_back({e.lfd, text});
        }
    }
    if (wahl.empty()) {
        melden(titel, QStringLiteral("Zur Rechnung %1 gibt es keine Zahlung, die storniert werden kann.").arg(kopie.nummer),
               true);
        return;
    }
    const auto w = zahlungsstornoAbfragen ? zahlungsstornoAbfragen(kopie, wahl) : stornodialog(kopie, wahl);
    if (!w) return;
    Zahlungsstorno st;
    st.nummer = kopie.nummer;
    st.zahlungLfd = w->first;
    // The cancellation is dated today, not on the payment's date.
    st.datum = QDate::currentDate();
    st.text = w->second.trimmed();
    const Buchungsergebnis r = buch.zahlungStornieren(st);
    if (!r.ok()) {
        melden(titel, r.meldung, true);
        return;
    }
    if (!r.warnung.isEmpty()) melden(titel, r.warnung, true);
    neuLaden();
}

std::optional<Rechnungsbuchansicht::Zahlungseingabe> Rechnungsbuchansicht::zahlungsdialog(const Uebersichtszeile& z) {
    QDialog d(this);
    d.setWindowTitle(QStringLiteral("Zahlung erfassen"));
    d.setAccessibleName(d.windowTitle());
    auto* betrag = new QLineEdit;
    // Allows up to 12 digits and at most two decimals after a comma or a point. An empty field
    // passes too, and the parse in ZahlungErfassen_Click decides on it.
    betrag->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,12}([,.][0-9]{0,2})?")), betrag));
    // Prefilled with the open amount when it is positive. selectAll below lets the first keystroke
    // replace it.
    if (z.offen.gueltig() && z.offen > Geld()) betrag->setText(z.offen.text(2, m_modell->gebiet()));
    auto* datum = new QDateEdit(QDate::currentDate());
    datum->setCalendarPopup(true);
    datum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    auto* notiz = new QLineEdit;
    notiz->setMaxLength(200);
    auto* form = new QFormLayout(&d);
    form->addRow(new QLabel(QStringLiteral("Rechnung %1, %2").arg(z.nummer, z.kunde)));
    form->addRow(beschriftung(QStringLiteral("&Betrag"), betrag), betrag);
    form->addRow(beschriftung(QStringLiteral("&Datum"), datum), datum);
    form->addRow(beschriftung(QStringLiteral("&Notiz"), notiz), notiz);
    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    knoepfe->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Buchen"));
    knoepfe->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("Buchen"));
    knoepfe->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    knoepfe->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Abbrechen"));
    form->addRow(knoepfe);
    connect(knoepfe, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    connect(knoepfe, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    betrag->selectAll();
    // Cancel or closing gives nullopt. The fields, owned by d, are read before d goes out of
    // scope.
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return Zahlungseingabe{betrag->text(), datum->date(), notiz->text()};
}

std::optional<std::pair<int, QString>> Rechnungsbuchansicht::stornodialog(const Uebersichtszeile& z,
                                                                         const std::vector<Zahlungswahl>& zahlungen) {
    QDialog d(this);
    d.setWindowTitle(QStringLiteral("Zahlung stornieren"));
    d.setAccessibleName(d.windowTitle());
    auto* liste = new QComboBox;
    for (const Zahlungswahl& w : zahlungen)
        liste->addItem(w.text, w.lfd);
    auto* notiz = new QLineEdit;
    notiz->setMaxLength(200);
    auto* form = new QFormLayout(&d);
    form->addRow(new QLabel(QStringLiteral("Rechnung %1, %2").arg(z.nummer, z.kunde)));
    form->addRow(beschriftung(QStringLiteral("&Zahlung"), liste), liste);
    form->addRow(beschriftung(QStringLiteral("&Grund"), notiz), notiz);
    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    knoepfe->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Stornieren"));
    knoepfe->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("Stornieren"));
    knoepfe->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    knoepfe->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Abbrechen"));
    form->addRow(knoepfe);
    connect(knoepfe, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    connect(knoepfe, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    // The chosen payment's lfd, from the item data, and the reason as typed. The caller trims the
    // reason.
    return std::pair<int, QString>{liste->currentData().toInt(), notiz->text()};
}
