// The window "Rechnungsbuch" over a year folder with issued, cancelled and never issued invoices:
// what it lists, how it sorts and filters, the sums below the list, its export, its keyboard use and
// what a screen reader reads; and the way there from the main window.
// First: its helpers name the journal's header line, which a document header shares a name with.
#include "journal/journalhilfen.h"

#include "app/ui/rechnungsbuchfenster.h"
#include "app/ui/steuerfenster.h"
#include "journal/umsatzjournal.h"
#include "settings/ini.h"
#include "settings/profil.h"
#include "settings/ui/steuerberatungsdialog.h"
#include "documents/hauptfenster.h"
#include "journal/rechnungsbuch.h"
#include "journal/ui/mahndialog.h"
#include "journal/ui/rechnungsbuchansicht.h"
#include "journal/belegausstellung.h"
#include "documents/belegdatei.h"
#include "testdateien.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace journal;

namespace {

const QString Punkt = QStringLiteral(" \u00B7 ");

/// `beispieljahr` and 21, saved in May for a customer whose name holds a comma.
void jahrAnlegen(const QString& ordner) {
    QVERIFY(journalhilfen::beispieljahr(ordner));
    // Invoice 21 is written straight into the year folder and never issued, so the list shows it
    // as "nicht ausgestellt". Its customer name holds a comma to test the CSV export, and its date
    // 12.05.2026 is the one the later checks use.
    QVERIFY(testdateien::schreiben(Rechnungsbuch(ordner, 2026).jahresordner() + QStringLiteral("/21.rcn"),
                                   ";21;59,50;Bau, Holz & Co;Frau Lind;Weg 3;12345 Ort;K-8;12.05.2026;\r\n"
                                   ";1;Leiste;5,00;11,90;19,00;9,500;59,50;EUR\r\n"));
}

// Reads the Nummer column of the table's own model row by row, so the result follows the sorting
// and filters the window currently shows. It is also used with RechnungsbuchFenster, which must
// therefore be usable as a Rechnungsbuchansicht.
QStringList nummern(const Rechnungsbuchansicht& a) {
    QStringList n;
    const QAbstractItemModel* m = a.Tabelle->model();
    for (int r = 0; r < m->rowCount(); ++r)
        n << m->index(r, Uebersichtsmodell::Nummer).data().toString();
    return n;
}

// Looks the number up in the window's model and makes that row the table's current index. The
// button states checked after each call depend on this choice. If the number is not listed,
// QVERIFY ends only this helper.
void waehlen(Rechnungsbuchansicht& a, const QString& nummer) {
    const int r = a.modell().reiheVon(nummer);
    QVERIFY(r >= 0);
    a.Tabelle->setCurrentIndex(a.modell().index(r, 0));
}

} // namespace

// Each private slot runs as one QtTest function, in the order declared, under the application that
// QTEST_MAIN creates.
class TstRechnungsbuchfenster : public QObject {
    Q_OBJECT
private slots:
    void listeSortierenFiltern();
    void knoepfeUndTastatur();
    void alsCsv();
    void vorleser();
    void ausDemHauptfenster();
    void bildschirmfoto();
    void mahnen();
    void steuerfenster();
    void zahlungenImFenster();
};

void TstRechnungsbuchfenster::listeSortierenFiltern() {
    QTemporaryDir dir;
    jahrAnlegen(dir.path());
    Rechnungsbuchansicht a;
    // The German locale is why amounts read with a decimal comma, as in "59,50", and why month
    // names such as "März" appear in the filters.
    a.zeigen(dir.path(), 2026, {false, Gebietsschema::deutschland()});
    a.show();
    QCOMPARE(a.windowTitle(), QStringLiteral("Rechnungsbuch"));
    QCOMPARE(a.Jahr->currentText(), QStringLiteral("2026"));
    QVERIFY(a.Hinweis->isHidden());
    // Before any header click the list is ordered by number, ascending.
    QCOMPARE(nummern(a), QStringList({"17", "18", "20", "21"}));
    QStringList koepfe;
    for (int s = 0; s < a.Tabelle->model()->columnCount(); ++s)
        koepfe << a.Tabelle->model()->headerData(s, Qt::Horizontal).toString();
    // The fourteen header texts appear in the same order as the Uebersichtsmodell column constants
    // that the test uses as column indexes.
    QCOMPARE(koepfe, QStringList({"Nummer", "Datum", "Kunde", "Netto", "Steuer", "Brutto", "Währung",
                                  "Status", "Bezug", "Bezahlt", "Offen", "Fällig", "Tage überfällig",
                                  "Mahnstufe"}));
    // Finds the row by number in the model rather than by position, so these cell checks hold
    // whatever the current sort or filter is.
    const auto zelle = [&a](const QString& nr, int spalte) {
        return a.modell().index(a.modell().reiheVon(nr), spalte).data().toString();
    };
    QCOMPARE(zelle("17", Uebersichtsmodell::Status), QStringLiteral("storniert"));
    QCOMPARE(zelle("17", Uebersichtsmodell::Bezug), QStringLiteral("storniert durch 18"));
    QCOMPARE(zelle("18", Uebersichtsmodell::Brutto), QStringLiteral("-172,50"));
    QCOMPARE(zelle("20", Uebersichtsmodell::Netto), QStringLiteral("110,00"));
    QCOMPARE(zelle("20", Uebersichtsmodell::Status), QStringLiteral("nicht ausgestellt"));
    QCOMPARE(zelle("21", Uebersichtsmodell::Datum), QStringLiteral("12.05.2026"));
    QCOMPARE(a.Anzahl->text(), QStringLiteral("4 von 4 Belegen"));
    // 17 and 18 cancel each other out; 20: 100,00 + 19,00 and 10,00 + 0,70; 21: 50,00 + 9,50.
    QCOMPARE(a.Summen->text(), "Gesamt (4 Belege): Netto 160,00 EUR" + Punkt + "Steuer 29,20 EUR" + Punkt +
                                   "Brutto 189,20 EUR\n"
                                   "    7 %: Netto 10,00 EUR" +
                                   Punkt +
                                   "Steuer 0,70 EUR\n"
                                   "    19 %: Netto 150,00 EUR" +
                                   Punkt + "Steuer 28,50 EUR");

    // A click on a column header sorts: amounts as amounts, dates as dates.
    const QHeaderView* kopf = a.Tabelle->horizontalHeader();
    // A first click on the Brutto header sorts ascending by value: -172,50 (18), 59,50 (21),
    // 129,70 (20), then 17. Compared as text, "-172,50", "129,70", "172,50", "59,50" would come
    // out in a different order.
    QTest::mouseClick(
        kopf->viewport(), Qt::LeftButton, {},
        QPoint(kopf->sectionViewportPosition(Uebersichtsmodell::Brutto) + 5, kopf->height() / 2));
    QCOMPARE(nummern(a), QStringList({"18", "21", "20", "17"}));
    // A second click on the same header reverses the order.
    QTest::mouseClick(
        kopf->viewport(), Qt::LeftButton, {},
        QPoint(kopf->sectionViewportPosition(Uebersichtsmodell::Brutto) + 5, kopf->height() / 2));
    QCOMPARE(nummern(a), QStringList({"17", "20", "21", "18"}));
    a.Tabelle->sortByColumn(Uebersichtsmodell::Datum, Qt::DescendingOrder);
    // 21 (12.05.) comes before 20 (05.04.). Compared as text, the day-first strings would put
    // "05.04.2026" before "12.05.2026".
    QCOMPARE(nummern(a), QStringList({"21", "20", "18", "17"}));

    // Filters: text as typed, month, state; the sums follow what is shown.
    QTest::keyClicks(a.Suche, QStringLiteral("nord"));
    // The lower-case "nord" still finds "Malerei Nord", so the search ignores case.
    QCOMPARE(nummern(a), QStringList({"20"}));
    QCOMPARE(a.Anzahl->text(), QStringLiteral("1 von 4 Belegen"));
    // Only invoice 20 is counted: 100,00 at 19 % and 10,00 at 7 %, giving 19,00 + 0,70 = 19,70
    // tax.
    QCOMPARE(a.Summen->text(), "Gesamt (1 Beleg): Netto 110,00 EUR" + Punkt + "Steuer 19,70 EUR" + Punkt +
                                   "Brutto 129,70 EUR\n"
                                   "    7 %: Netto 10,00 EUR" +
                                   Punkt +
                                   "Steuer 0,70 EUR\n"
                                   "    19 %: Netto 100,00 EUR" +
                                   Punkt + "Steuer 19,00 EUR");
    // The search is cleared first so that only the month filter acts. The Datum sort from above
    // still holds, so 18 is listed before 17.
    a.Suche->clear();
    a.Monat->setCurrentIndex(a.Monat->findText(QStringLiteral("März")));
    QCOMPARE(nummern(a), QStringList({"18", "17"}));
    // The state filter combines with the month filter and leaves only the cancelling invoice.
    a.Status->setCurrentIndex(a.Status->findText(QStringLiteral("Stornorechnung")));
    QCOMPARE(nummern(a), QStringList({"18"}));
    // The Stornorechnung's sums are the exact negatives of invoice 17's amounts, split by rate the
    // same way.
    QCOMPARE(a.Summen->text(), "Gesamt (1 Beleg): Netto -150,00 EUR" + Punkt + "Steuer -22,50 EUR" + Punkt +
                                   "Brutto -172,50 EUR\n"
                                   "    7 %: Netto -50,00 EUR" +
                                   Punkt +
                                   "Steuer -3,50 EUR\n"
                                   "    19 %: Netto -100,00 EUR" +
                                   Punkt + "Steuer -19,00 EUR");
    a.Monat->setCurrentIndex(a.Monat->findText(QStringLiteral("Juli")));
    QCOMPARE(nummern(a), QStringList());
    // With no row left, the whole sums text is replaced by this one line.
    QCOMPARE(a.Summen->text(), QStringLiteral("Gesamt: keine Belege"));

    // A year without a folder is said so; the list is empty.
    a.zeigen(dir.path(), 2027, {false, Gebietsschema::deutschland()});
    QCOMPARE(a.Jahr->currentText(), QStringLiteral("2027"));
    // The combo box now offers 2026 and the requested 2027, even though 2027 has no folder.
    QCOMPARE(a.Jahr->count(), 2);
    // isVisibleTo is used because it checks the label relative to the window, not whether the
    // window is on screen.
    QVERIFY(a.Hinweis->isVisibleTo(&a));
    QCOMPARE(a.Hinweis->text(), QStringLiteral("Für 2027 gibt es noch keinen Jahresordner."));
    // Picking 2026 in the combo box loads that year again and hides the hint.
    a.Jahr->setCurrentIndex(a.Jahr->findText(QStringLiteral("2026")));
    QCOMPARE(a.jahr(), 2026);
    QVERIFY(a.Hinweis->isHidden());
}

void TstRechnungsbuchfenster::knoepfeUndTastatur() {
    QTemporaryDir dir;
    jahrAnlegen(dir.path());
    Rechnungsbuchansicht a;
    QStringList geoeffnet, ausgestellt, storniert;
    // The callbacks replace the real actions, so the test records which row would be opened,
    // issued or cancelled.
    a.oeffnen = [&geoeffnet](const Uebersichtszeile& z) { geoeffnet << z.datei; };
    a.ausstellen = [&ausgestellt](const Uebersichtszeile& z) { ausgestellt << z.nummer; };
    a.stornieren = [&storniert](const Uebersichtszeile& z) { storniert << z.nummer; };
    QStringList meldungen;
    // Messages are collected instead of shown, so no message box can block the key sequence.
    a.meldung = [&meldungen](const QString&, const QString& text, bool) { meldungen << text; };
    a.zeigen(dir.path(), 2026, {false, Gebietsschema::deutschland()});
    a.show();
    a.activateWindow();
    // The window must be active for key clicks to reach QApplication::focusWidget, which the Tab
    // walk reads.
    QVERIFY(QTest::qWaitForWindowActive(&a));

    // What a state allows.
    waehlen(a, "17"); // cancelled, no saved file
    QVERIFY(!a.Oeffnen->isEnabled());
    QVERIFY(!a.Ausstellen->isEnabled());
    QVERIFY(!a.Stornieren->isEnabled());
    // A never issued invoice can be opened and issued but not cancelled.
    waehlen(a, "20");
    QVERIFY(a.Oeffnen->isEnabled());
    QVERIFY(a.Ausstellen->isEnabled());
    QVERIFY(!a.Stornieren->isEnabled());
    // The click hands the chosen row to the ausstellen callback.
    a.Ausstellen->click();
    QCOMPARE(ausgestellt, QStringList({"20"}));
    QCOMPARE(a.gewaehlt()->nummer, QStringLiteral("20")); // read again, the choice kept

    // Tab walks the filters, the list, the buttons; Enter in the list opens the document.
    a.Jahr->setFocus();
    // Starting from Jahr, each Tab must land on the next widget in this list, ending at
    // Ausstellen.
    const QList<QWidget*> reihe = {a.Suche, a.Monat, a.Status, a.Zahlstand, a.Tabelle, a.Oeffnen, a.Ausstellen};
    for (QWidget* w : reihe) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w);
    }
    a.Tabelle->setFocus();
    // No sort has been applied, so the list is still ascending by number. From the current row 20,
    // Down reaches 21, and Return passes its file path to oeffnen.
    QTest::keyClick(a.Tabelle, Qt::Key_Down); // 21
    QTest::keyClick(a.Tabelle, Qt::Key_Return);
    QCOMPARE(geoeffnet, QStringList({QDir(dir.path()).filePath("2026/21.rcn")}));
    // Two steps up from 21 pass 20 and reach 18.
    QTest::keyClick(a.Tabelle, Qt::Key_Up);
    QTest::keyClick(a.Tabelle, Qt::Key_Up); // 18: issued Stornorechnung, no file here
    QCOMPARE(a.gewaehlt()->nummer, QStringLiteral("18"));
    // The keypad Enter key opens as Return does. Because 18 has no file, oeffnen is not called,
    // its count stays at one, and a message names the document.
    QTest::keyClick(a.Tabelle, Qt::Key_Enter);
    QCOMPARE(geoeffnet.size(), 1);
    QCOMPARE(meldungen, QStringList({"Zu Beleg 18 gibt es keine gespeicherte Datei im Jahresordner."}));
    QVERIFY(storniert.isEmpty());
    // Escape closes the window.
    QTest::keyClick(a.Tabelle, Qt::Key_Escape);
    QVERIFY(!a.isVisible());
}

void TstRechnungsbuchfenster::alsCsv() {
    QTemporaryDir dir;
    jahrAnlegen(dir.path());
    Rechnungsbuchansicht a;
    QString vorschlag;
    QString ziel = dir.filePath("liste");
    // The second argument is the suggested path. The test returns "liste" without an extension,
    // and the export appends ".csv", which is the file read below.
    a.speicherortWaehlen = [&](const QString&, const QString& v, const QString&) {
        vorschlag = v;
        return ziel;
    };
    QStringList meldungen;
    a.meldung = [&meldungen](const QString&, const QString& text, bool) { meldungen << text; };
    a.zeigen(dir.path(), 2026, {false, Gebietsschema::deutschland()});
    // Only 20 and 21 are never issued. Ascending Brutto puts 21 (59,50) before 20 (129,70), and
    // the file must keep that order.
    a.Status->setCurrentIndex(a.Status->findText(QStringLiteral("nicht ausgestellt")));
    a.Tabelle->sortByColumn(Uebersichtsmodell::Brutto, Qt::AscendingOrder);
    a.AlsCsv->click();
    // The suggestion is named after the year and lies in the folder given to zeigen.
    QCOMPARE(vorschlag, QDir(dir.path()).filePath("Jahresuebersicht-2026.csv"));
    // What is shown, in the order shown, as "kontorix --journal" writes it, with the byte order mark.
    QCOMPARE(testdateien::lesen(ziel + ".csv"),
             QByteArray(
                 "\xEF\xBB\xBFNummer;Art;Datum;Kundennummer;Kunde;Netto;Steuer;Brutto;Waehrung;Status;Bezug;"
                 "Bezahlt;Offen;Faellig;Mahnstufe\n"
                 "21;Rechnung;2026-05-12;K-8;Bau, Holz & Co;50,00;9,50;59,50;EUR;nicht ausgestellt;;;;;\n"
                 "20;Rechnung;2026-04-05;K-7;Malerei Nord;110,00;19,70;129,70;EUR;nicht ausgestellt;;;;;\n"));
    QCOMPARE(meldungen.size(), 1);
    // The success message counts the rows written: two here.
    QVERIFY(meldungen[0].startsWith(QStringLiteral("Die Liste (2 Belege) wurde gespeichert:")));

    // Never over a journal.
    const QString buch = Rechnungsbuch(dir.path(), 2026).pfad();
    const QByteArray vorher = testdateien::lesen(buch);
    ziel = buch;
    a.AlsCsv->click();
    QCOMPARE(testdateien::lesen(buch), vorher);
    QVERIFY(meldungen.last().startsWith(QStringLiteral("Rechnungsbuch.csv ist der Name des Rechnungsbuchs")));
    // A folder that does not exist: the classic message.
    ziel = dir.filePath("fehlt/liste.csv");
    a.AlsCsv->click();
    // QVERIFY2 prints the actual message if the expected prefix is missing.
    QVERIFY2(meldungen.last().startsWith(QStringLiteral("Die Liste konnte nicht gespeichert werden:")),
             qPrintable(meldungen.last()));
}

void TstRechnungsbuchfenster::vorleser() {
    QTemporaryDir dir;
    jahrAnlegen(dir.path());
    Rechnungsbuchansicht a;
    a.zeigen(dir.path(), 2026, {false, Gebietsschema::deutschland()});
    a.show();
    QCOMPARE(a.Jahr->accessibleName(), QStringLiteral("Jahr"));
    QCOMPARE(a.Suche->accessibleName(), QStringLiteral("Suche"));
    QCOMPARE(a.Monat->accessibleName(), QStringLiteral("Monat"));
    QCOMPARE(a.Status->accessibleName(), QStringLiteral("Status"));
    QCOMPARE(a.Tabelle->accessibleName(), QStringLiteral("Belege"));
    QCOMPARE(a.Summen->accessibleName(), QStringLiteral("Summen"));
    // The description repeats the visible sums, so a screen reader reads the same text.
    QCOMPARE(a.Summen->accessibleDescription(), a.Summen->text());
    QCOMPARE(a.Anzahl->accessibleDescription(), QStringLiteral("4 von 4 Belegen"));
    // Every button's accessible name equals its visible text.
    for (QPushButton* k : {a.Oeffnen, a.Ausstellen, a.Stornieren, a.AlsCsv, a.Schliessen})
        QCOMPARE(k->accessibleName(), k->text());
    QCOMPARE(a.AlsCsv->accessibleName(), QStringLiteral("Als CSV exportieren"));
    // Each caption leads to its field (Alt + the underlined letter).
    for (QLabel* l : a.findChildren<QLabel*>())
        if (l->buddy()) QCOMPARE(l->buddy()->accessibleName(), l->text().remove(QLatin1Char('&')));

    // The table's accessibility interface reports the four rows, takes column descriptions from
    // the header and gives each cell its displayed text.
    QAccessibleInterface* tabelle = QAccessible::queryAccessibleInterface(a.Tabelle);
    QVERIFY(tabelle && tabelle->tableInterface());
    QAccessibleTableInterface* t = tabelle->tableInterface();
    QCOMPARE(t->rowCount(), 4);
    QCOMPARE(t->columnDescription(Uebersichtsmodell::Brutto), QStringLiteral("Brutto"));
    // The cell is addressed by the model row of 18, so this check does not depend on the display
    // order.
    QAccessibleInterface* zelle = t->cellAt(a.modell().reiheVon("18"), Uebersichtsmodell::Brutto);
    QVERIFY(zelle);
    QCOMPARE(zelle->text(QAccessible::Name), QStringLiteral("-172,50"));
}

void TstRechnungsbuchfenster::ausDemHauptfenster() {
    // The button "Rechnungsbuch" shows the year of the sheet's date; "Öffnen" puts the document on
    // the sheet; issuing and cancelling go to the program.
    Hauptfenster h;
    jahrAnlegen(h.dir.path());
    QPushButton* knopf = h.f->Command11;
    QCOMPARE(knopf->accessibleName(), QStringLiteral("Rechnungsbuch"));
    knopf->click();
    // The click creates the window, which is then fetched by its type.
    QVERIFY(h.p->hatFenster<RechnungsbuchFenster>());
    RechnungsbuchFenster& r = h.p->fenster<RechnungsbuchFenster>();
    QVERIFY(r.isVisible());
    QCOMPARE(r.jahr(), 2026);
    QCOMPARE(nummern(r), QStringList({"17", "18", "20", "21"}));

    waehlen(r, "20");
    r.Oeffnen->click();
    // Opening 20 fills the sheet fields Text6 and Text4[0] with its number and customer.
    QCOMPARE(h.f->Text6->text(), QStringLiteral("20"));
    QCOMPARE(h.f->Text4[0]->text(), QStringLiteral("Malerei Nord"));

    // Korrektur is off both for the never issued 20 and for the Stornorechnung 18.
    QVERIFY(!r.Korrektur->isEnabled()); // never issued: it can still be changed
    waehlen(r, "18");
    QVERIFY(!r.Stornieren->isEnabled()); // a Stornorechnung is never cancelled
    QVERIFY(!r.Korrektur->isEnabled());

    // "Ausstellen" outputs the invoice as PDF, which issues it; the list shows it issued at once.
    const Rechnungsbuch buch(h.dir.path(), 2026);
    waehlen(r, "21");
    QVERIFY(r.Ausstellen->isEnabled());
    // Messages are cleared so that a failure prints only what this click produced.
    h.p->meldungenLeeren();
    r.Ausstellen->click();
    // Issuing writes 21.pdf into the archive folder, and the journal then records 21 as
    // Ausgestellt.
    QVERIFY2(QFile::exists(buch.archivordner() + QStringLiteral("/21.pdf")), qPrintable(h.meldungstexte().join('|')));
    QCOMPARE(buch.belegauskunft(QStringLiteral("21")).stand->status, Belegstatus::Ausgestellt);
    // Choosing 21 again reads its new state: Ausstellen off, Stornieren on.
    waehlen(r, "21");
    QVERIFY(!r.Ausstellen->isEnabled());
    QVERIFY(r.Stornieren->isEnabled());

    // "Rechnungskorrektur" puts a correction of it on the main sheet; nothing is booked yet.
    QVERIFY(r.Korrektur->isEnabled());
    h.p->meldungenLeeren();
    // The journal bytes are kept to prove that the correction books nothing until it is issued.
    const QByteArray buchVorher = testdateien::lesen(buch.pfad());
    r.Korrektur->click();
    QVERIFY2(h.f->bezug, qPrintable(h.meldungstexte().join('|')));
    // The reference carries the kind, the original number, its date and its year.
    QCOMPARE(*h.f->bezug, (Rechnungsbezug{Korrekturart::Rechnungskorrektur, "21", "12.05.2026", 2026}));
    QCOMPARE(h.f->Text4[0]->text(), QStringLiteral("Bau, Holz & Co"));
    // The item price 5,00 from invoice 21's line appears negated in the correction's first grid
    // row.
    QCOMPARE(h.f->MSFlexGrid1->TextMatrix(1, 2), QStringLiteral("-5,00"));
    QCOMPARE(testdateien::lesen(buch.pfad()), buchVorher);
    h.f->Command3_Click(4);
    waehlen(r, "21");

    // "Stornieren" asks, then writes the Stornorechnung; the list shows both.
    h.p->meldungenLeeren();
    r.Stornieren->click();
    // The first recorded message is the yes/no question. The second confirms the written
    // Stornorechnung, so the question was answered with yes.
    QCOMPARE(h.p->meldungen().value(0).knoepfe, Programm::Knoepfe::JaNein);
    QVERIFY2(h.p->meldungen().value(1).text.startsWith(QStringLiteral("Die Stornorechnung ")),
             qPrintable(h.meldungstexte().join('|')));
    QCOMPARE(buch.belegauskunft(QStringLiteral("21")).stand->status, Belegstatus::Storniert);
    // The new Stornorechnung joins the list, giving five rows.
    QCOMPARE(nummern(r).size(), 5);

    // A sheet dated in another year opens that year.
    r.close();
    h.f->Text7->setText(QStringLiteral("03.02.2025"));
    knopf->click();
    QCOMPARE(r.jahr(), 2025);
    QVERIFY(r.isVisible());
}

void TstRechnungsbuchfenster::bildschirmfoto() {
    // KONTORIX_BILDER=<folder> keeps the pictures for looking at them (under a real X server too):
    // the main window with its button, and the window over the year.
    const QString ordner = qEnvironmentVariable("KONTORIX_BILDER", QDir::tempPath());
    Hauptfenster h;
    jahrAnlegen(h.dir.path());
    QVERIFY(QTest::qWaitForWindowExposed(h.f));
    QVERIFY(h.f->grab().save(ordner + QStringLiteral("/hauptfenster-rechnungsbuch.png")));
    h.f->Command11->click();
    RechnungsbuchFenster& r = h.p->fenster<RechnungsbuchFenster>();
    QVERIFY(QTest::qWaitForWindowExposed(&r));
    waehlen(r, "20");
    QVERIFY(r.grab().save(ordner + QStringLiteral("/rechnungsbuch.png")));
}

void TstRechnungsbuchfenster::mahnen() {
    // "Mahnung schreiben…" is offered for an issued invoice with its file; the dialog proposes the
    // next level with fee, interest and total, refuses what the rules refuse, and "Als PDF speichern"
    // records the reminder before the file is written.
    QTemporaryDir dir;
    jahrAnlegen(dir.path());
    const QString datei = Rechnungsbuch(dir.path(), 2026).jahresordner() + QStringLiteral("/21.rcn");
    const Dateibeleg d = belegAusDatei(datei, {false, Gebietsschema::deutschland()});
    QVERIFY(d.beleg);
    const Ausstellungsvorlage v = ausstellungAus(*d.beleg);
    QVERIFY(v.ausstellung);
    // Invoice 21 is issued with one PDF attachment, so it counts as issued with its file, which
    // reminders require.
    QVERIFY(Rechnungsbuch(dir.path(), 2026).ausstellen(*v.ausstellung, {{QString(), "pdf", "%PDF-1.7"}}).ok());

    Rechnungsbuchansicht a;
    QStringList gemahnt;
    // The callback records the row the button hands over instead of opening the dialog.
    a.mahnen = [&gemahnt](const Uebersichtszeile& z) { gemahnt << z.nummer; };
    a.zeigen(dir.path(), 2026, {false, Gebietsschema::deutschland()});
    QCOMPARE(a.Mahnen->accessibleName(), QStringLiteral("Mahnung schreiben…"));
    waehlen(a, "17"); // cancelled
    QVERIFY(!a.Mahnen->isEnabled());
    waehlen(a, "20"); // never issued
    QVERIFY(!a.Mahnen->isEnabled());
    waehlen(a, "21");
    QVERIFY(a.Mahnen->isEnabled());
    a.Mahnen->click();
    QCOMPARE(gemahnt, QStringList({"21"}));

    // 21 of 12.05.2026 over 59,50 EUR, no due date recorded: due 30 days later, on 11.06.2026.
    Mahnumgebung u;
    u.programmverzeichnis = dir.path();
    u.inipfad = dir.filePath(QStringLiteral("kontorix.ini"));
    u.gebiet = Gebietsschema::deutschland();
    u.heute = QDate(2026, 7, 1);
    Mahndialog m(datei, u);
    QStringList meldungen;
    m.meldung = [&meldungen](const QString&, const QString& text, bool) { meldungen << text; };
    // Level 0 is the first offer, whose file name ends in "Zahlungserinnerung", as the save
    // suggestion below shows.
    QCOMPARE(m.stufe(), 0);
    QCOMPARE(m.Stufe->accessibleName(), QStringLiteral("Mahnstufe"));
    for (QPushButton* k : {m.AlsPdf, m.Drucken, m.Abbrechen})
        QCOMPARE(k->accessibleName(), k->text());
    QVERIFY2(m.Vorschau->text().contains(QStringLiteral("Offen: 59,50 EUR")), qPrintable(m.Vorschau->text()));
    QVERIFY(m.Vorschau->text().contains(QStringLiteral("Gesamtbetrag: 59,50 EUR")));
    QVERIFY(m.Vorschau->text().contains(QStringLiteral("Neue Frist: 15.07.2026")));
    QVERIFY(m.AlsPdf->isEnabled());

    // A Mahnung needs the base rate of the half-year; the rates shipped end with 1 July 2025.
    m.Stufe->setCurrentIndex(1);
    QVERIFY(!m.Meldung->isHidden());
    QVERIFY2(m.Meldung->text().contains(QStringLiteral("zuletzt für den 01.07.2025 eingetragen")), qPrintable(m.Meldung->text()));
    QVERIFY(!m.AlsPdf->isEnabled());
    QVERIFY(!m.Drucken->isEnabled());
    m.Stufe->setCurrentIndex(0);
    QVERIFY(m.Meldung->isHidden());

    const QString ordner = qEnvironmentVariable("KONTORIX_BILDER", QDir::tempPath());
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    QVERIFY(m.grab().save(ordner + QStringLiteral("/mahnung-schreiben.png")));

    const QString ziel = dir.filePath(QStringLiteral("erinnerung.pdf"));
    // The target is returned only when the suggestion ends with the expected name. Otherwise the
    // empty string is returned.
    m.speicherortWaehlen = [&ziel](const QString&, const QString& vorschlag) {
        return vorschlag.endsWith(QStringLiteral("/21-Zahlungserinnerung.pdf")) ? ziel : QString();
    };
    m.AlsPdf->click();
    QVERIFY2(meldungen.isEmpty(), qPrintable(meldungen.join('|')));
    // The dialog closes as accepted only after a run without messages.
    QCOMPARE(m.result(), int(QDialog::Accepted));
    const Rechnungsbuch buch(dir.path(), 2026);
    // The journal records reminder level 0 for 21, and its archive copy must match the saved file
    // byte for byte.
    QCOMPARE(buch.belegauskunft(QStringLiteral("21")).stand->mahnstufe, 0);
    QCOMPARE(testdateien::lesen(ziel), testdateien::lesen(buch.archivordner() + QStringLiteral("/21-erinnerung.pdf")));

    // Within the deadline the dialog says why no next level can go.
    Mahndialog zweiter(datei, u);
    QVERIFY(!zweiter.Meldung->isHidden());
    QVERIFY(zweiter.Meldung->text().contains(QStringLiteral("läuft bis zum 15.07.2026")));
    QVERIFY(!zweiter.AlsPdf->isEnabled());
}

void TstRechnungsbuchfenster::steuerfenster() {
    // From the window "Rechnungsbuch" to "DATEV-Export" and "Umsatzsteuer-Voranmeldung", both on the
    // previous month, and the settings "DATEV und Umsatzsteuer". KONTORIX_BILDER keeps the pictures.
    const QString bilder = qEnvironmentVariable("KONTORIX_BILDER", QDir::tempPath());
    Hauptfenster h;
    // With today set to 10.06.2026, both tax windows default to the previous month, May.
    h.p->setHeute(QDate(2026, 6, 10));
    QVERIFY(umsatzjournal::maiSchreiben(h.dir.path()));
    const QString ini = iniPfadFuer(h.p->programmverzeichnis(), h.p->programmname());
    Profil profil = Profil::laden(ini);
    Steuerberatung s;
    s.beraternummer = QStringLiteral("29098");
    s.mandantennummer = QStringLiteral("55003");
    s.debitorNachKundennummer = true;
    steuerberatungSetzen(profil, s);
    // speichern returns 0 when the profile is written.
    QCOMPARE(profil.speichern(ini), 0);

    h.f->Command11->click();
    RechnungsbuchFenster& r = h.p->fenster<RechnungsbuchFenster>();
    QPushButton* datev = nullptr;
    QPushButton* ustva = nullptr;
    // The two buttons are found by accessible name, not by member, so renaming a member does not
    // break this lookup.
    for (QPushButton* k : r.findChildren<QPushButton*>()) {
        if (k->accessibleName() == QLatin1String("DATEV-Export")) datev = k;
        if (k->accessibleName() == QLatin1String("Umsatzsteuer-Voranmeldung")) ustva = k;
    }
    QVERIFY(datev && ustva);
    datev->click();
    DatevFenster& d = h.p->fenster<DatevFenster>();
    QVERIFY(d.isVisible());
    QCOMPARE(d.Von->date(), QDate(2026, 5, 1));
    QCOMPARE(d.Bis->date(), QDate(2026, 5, 31));
    QCOMPARE(d.Anzahl->text(), QStringLiteral("22 Buchungen"));
    // The account table must hold 18 rows for the May bookings.
    QCOMPARE(d.Kontensummen->rowCount(), 18);
    QCOMPARE(d.Kontensummen->accessibleName(), QStringLiteral("Summen je Konto"));
    bool erloese = false;
    for (int i = 0; i < d.Kontensummen->rowCount(); ++i)
        if (d.Kontensummen->item(i, 0)->text() == QLatin1String("8400")) {
            // The third amount is the first minus the second: 714,00 − 1963,50 = −1249,50.
            QCOMPARE(d.Kontensummen->item(i, 1)->text(), QStringLiteral("714,00"));
            QCOMPARE(d.Kontensummen->item(i, 2)->text(), QStringLiteral("1963,50"));
            QCOMPARE(d.Kontensummen->item(i, 3)->text(), QStringLiteral("-1249,50"));
            erloese = true;
        }
    QVERIFY(erloese);
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QVERIFY(d.grab().save(bilder + QStringLiteral("/datev-export.png")));

    // "Speichern …" writes exactly the file the preview sums.
    const QString ziel = h.dir.filePath(QStringLiteral("stapel.csv"));
    d.speicherortWaehlen = [&ziel](const QString&, const QString& vorschlag, const QString&) {
        // The suggested file name carries the start and end dates of the period.
        return vorschlag.endsWith(QLatin1String("EXTF_Buchungsstapel_20260501_20260531.csv")) ? ziel : QString();
    };
    h.p->meldungenLeeren();
    d.Speichern->click();
    // The saved bytes equal the run the preview was built from.
    QCOMPARE(testdateien::lesen(ziel), d.lauf().bytes);
    QVERIFY(h.p->meldungen().value(0).text.endsWith(QStringLiteral("mit 22 Buchungen gespeichert.")));

    // A period that leaves the calendar year is refused in the window, nothing to save.
    d.Von->setDate(QDate(2025, 12, 1));
    QVERIFY(!d.Speichern->isEnabled());
    QVERIFY(d.Anzahl->text().startsWith(QStringLiteral("Kein Export: Der Zeitraum")));

    ustva->click();
    VoranmeldungFenster& v = h.p->fenster<VoranmeldungFenster>();
    QVERIFY(v.isVisible());
    QCOMPARE(v.zeitraumText(), QStringLiteral("2026-05"));
    QCOMPARE(v.Zahlen->item(0, 0)->text(), QStringLiteral("81"));
    QCOMPARE(v.Zahlen->item(0, 2)->text(), QStringLiteral("1032"));
    QCOMPARE(v.Zahlen->item(1, 2)->text(), QStringLiteral("196,08"));
    // The entries after the twelve months are quarters; index 12 + 1 is the second quarter,
    // 2026-Q2.
    v.Zeitraum->setCurrentIndex(12 + 1); // the 2nd quarter
    QCOMPARE(v.zeitraumText(), QStringLiteral("2026-Q2"));
    QCOMPARE(v.Zahlen->item(0, 2)->text(), QStringLiteral("1132"));
    v.Zeitraum->setCurrentIndex(4);
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QVERIFY(v.grab().save(bilder + QStringLiteral("/umsatzsteuer-voranmeldung.png")));

    // The settings dialog: the chart's accounts stand where none is set; a change of chart shows
    // the other chart's, and they are not stored as set accounts.
    Steuerberatungsdialog e;
    e.laden(ini);
    QCOMPARE(e.Beraternummer->text(), QStringLiteral("29098"));
    QCOMPARE(e.Konten->item(0, 1)->text(), QStringLiteral("8400"));
    // Changing the chart replaces the shown default account 8400 with 4400.
    e.Kontenrahmen->setCurrentText(QStringLiteral("SKR04"));
    QCOMPARE(e.Konten->item(0, 1)->text(), QStringLiteral("4400"));
    // The last account row is the bank account, as the read-back konto(Buchungskonto::Bank) ==
    // "1810" proves.
    e.Konten->item(BuchungskontoAnzahl - 1, 1)->setText(QStringLiteral("1810"));
    e.IstVersteuerung->setChecked(true);
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    QVERIFY(e.grab().save(bilder + QStringLiteral("/datev-einstellungen.png")));
    QCOMPARE(e.speichern(), 0);
    const Steuerberatung neu = steuerberatungLesen(Profil::laden(ini));
    QCOMPARE(neu.kontenrahmen, QStringLiteral("SKR04"));
    // The default shown in row 0 was not stored, so that account stays empty in the saved
    // settings.
    QCOMPARE(neu.konten[0].konto, QString());
    QCOMPARE(neu.konto(Buchungskonto::Bank), QStringLiteral("1810"));
    QVERIFY(neu.istVersteuerung);
    QCOMPARE(neu.beraternummer, QStringLiteral("29098"));
    // The return follows the setting when read again: Ist, the money received in May.
    v.aktualisieren();
    QCOMPARE(v.Zahlen->item(0, 2)->text(), QStringLiteral("996"));
}

void TstRechnungsbuchfenster::zahlungenImFenster() {
    // Invoices 30 (open, overdue) and 31 (3 % discount) beside the example year; payments are
    // entered and undone through the window, the columns, the filter and the sums follow.
    QTemporaryDir dir;
    jahrAnlegen(dir.path());
    const Rechnungsbuch buch(dir.path(), 2026);
    // Invoice 30 is issued without files. 31 is dated 01.04.2026, and its text carries a 14-day, 3
    // % discount.
    QVERIFY(buch.ausstellen(journalhilfen::rechnung("30"), {}).ok());
    Ausstellung mitSkonto = journalhilfen::rechnung("31", QDate(2026, 4, 1));
    mitSkonto.kunde = QStringLiteral("Malerei Nord");
    mitSkonto.text = QStringLiteral("#SKONTO#TAGE=14#PROZENT=3.00#");
    QVERIFY(buch.ausstellen(mitSkonto, {}).ok());

    Rechnungsbuchansicht a;
    QStringList meldungen;
    a.meldung = [&meldungen](const QString&, const QString& text, bool) { meldungen << text; };
    std::optional<Rechnungsbuchansicht::Zahlungseingabe> eingabe;
    // The callback returns whatever eingabe holds at the time of the click. It is captured by
    // reference, so changes made later in the test take effect.
    a.zahlungAbfragen = [&eingabe](const Uebersichtszeile&) { return eingabe; };
    std::vector<Rechnungsbuchansicht::Zahlungswahl> angeboten;
    a.zahlungsstornoAbfragen = [&angeboten](const Uebersichtszeile&,
                                            const std::vector<Rechnungsbuchansicht::Zahlungswahl>& w) {
        angeboten = w;
        // Of the payments offered, the first is always chosen, with "Rücklastschrift" as the
        // reason.
        return std::make_optional(std::pair<int, QString>(w.front().lfd, QStringLiteral("Rücklastschrift")));
    };
    // The reference date is set before zeigen, so the first load already counts overdue days
    // against 10.04.2026.
    a.modell().setStichtag(QDate(2026, 4, 10));
    a.zeigen(dir.path(), 2026, {false, Gebietsschema::deutschland()});
    a.show();
    const auto zelle = [&a](const QString& nr, int spalte) {
        return a.modell().index(a.modell().reiheVon(nr), spalte).data().toString();
    };
    QCOMPARE(zelle("30", Uebersichtsmodell::Offen), QStringLiteral("172,50"));
    QCOMPARE(zelle("30", Uebersichtsmodell::Faellig), QStringLiteral("28.03.2026"));
    // From the due date 28.03.2026 to 10.04.2026 is 13 days. 31 is not overdue and shows nothing.
    QCOMPARE(zelle("30", Uebersichtsmodell::TageUeberfaellig), QStringLiteral("13"));
    QCOMPARE(zelle("31", Uebersichtsmodell::TageUeberfaellig), QString());
    // A cancelled invoice shows 0,00 open; a never issued one shows no amount at all.
    QCOMPARE(zelle("17", Uebersichtsmodell::Offen), QStringLiteral("0,00")); // cancelled
    QCOMPARE(zelle("20", Uebersichtsmodell::Offen), QString());              // not issued

    // Neither payment button works on a never issued invoice, and entering a payment is refused
    // for a cancelled one.
    waehlen(a, "20");
    QVERIFY(!a.ZahlungErfassen->isEnabled());
    QVERIFY(!a.ZahlungStornieren->isEnabled());
    waehlen(a, "17");
    QVERIFY(!a.ZahlungErfassen->isEnabled()); // cancelled

    // 31: 167,32 on the 10th day settles it with 5,18 discount.
    waehlen(a, "31");
    QVERIFY(a.ZahlungErfassen->isEnabled());
    // 172,50 at 3 % is 5,175, rounded to 5,18. Then 167,32 + 5,18 = 172,50, paid on 11.04., the
    // tenth day within the 14, so nothing stays open.
    eingabe = Rechnungsbuchansicht::Zahlungseingabe{QStringLiteral("167,32"), QDate(2026, 4, 11), QStringLiteral("Überweisung")};
    a.ZahlungErfassen->click();
    QCOMPARE(meldungen, QStringList());
    QCOMPARE(zelle("31", Uebersichtsmodell::Bezahlt), QStringLiteral("167,32"));
    QCOMPARE(zelle("31", Uebersichtsmodell::Offen), QStringLiteral("0,00"));
    // The row stays chosen after the list is refreshed.
    QCOMPARE(a.gewaehlt()->nummer, QStringLiteral("31"));
    // A mistyped amount is refused with a message.
    eingabe->betrag = QStringLiteral("zehn");
    a.ZahlungErfassen->click();
    // The same selection with a non-numeric amount books nothing and produces exactly one message.
    QCOMPARE(meldungen, QStringList({QStringLiteral("Der Betrag „zehn“ ist keine Zahl.")}));

    // 30: a partial payment; the filter "offen" and "überfällig" show it, the sums name what is open.
    waehlen(a, "30");
    // 172,50 − 100,00 leaves 72,50 open. The payment method is left empty.
    eingabe = Rechnungsbuchansicht::Zahlungseingabe{QStringLiteral("100,00"), QDate(2026, 4, 2), QString()};
    a.ZahlungErfassen->click();
    QCOMPARE(zelle("30", Uebersichtsmodell::Offen), QStringLiteral("72,50"));
    a.Zahlstand->setCurrentIndex(a.Zahlstand->findText(QStringLiteral("offen")));
    // "offen" leaves only 30: 31 is settled, 17 shows 0,00, and 20 was never issued.
    QCOMPARE(nummern(a), QStringList({"30"}));
    QVERIFY2(a.Summen->text().contains(QStringLiteral("Offen (1 Rechnung): 72,50 EUR")), qPrintable(a.Summen->text()));
    a.Zahlstand->setCurrentIndex(a.Zahlstand->findText(QStringLiteral("überfällig")));
    QCOMPARE(nummern(a), QStringList({"30"}));
    // On the due date itself 30 is not yet overdue, so the "überfällig" filter empties. The next
    // line restores the date.
    a.modell().setStichtag(QDate(2026, 3, 28));
    QCOMPARE(nummern(a), QStringList());
    a.modell().setStichtag(QDate(2026, 4, 10));

    // Undone by a counter-entry: the open amount returns.
    a.Zahlstand->setCurrentIndex(0);
    waehlen(a, "30");
    QVERIFY(a.ZahlungStornieren->isEnabled());
    a.ZahlungStornieren->click();
    // Only the one payment of 30 is offered, labelled with its date and amount.
    QCOMPARE(angeboten.size(), std::size_t(1));
    QCOMPARE(angeboten[0].text, QStringLiteral("02.04.2026: 100,00 EUR"));
    QCOMPARE(zelle("30", Uebersichtsmodell::Offen), QStringLiteral("172,50"));
    // The payment is undone by a new ZahlungStorniert event at the journal's end, not by removing
    // the payment.
    QCOMPARE(buch.lesen().ereignisse.back().art, Ereignisart::ZahlungStorniert);
    QCOMPARE(a.ZahlungErfassen->accessibleName(), QStringLiteral("Zahlung erfassen…"));
    QCOMPARE(a.Zahlstand->accessibleName(), QStringLiteral("Zahlung"));

    const QString ordner = qEnvironmentVariable("KONTORIX_BILDER", QDir::tempPath());
    // Scrolling to the last column brings the payment columns into the picture.
    a.Tabelle->scrollTo(a.modell().index(0, Uebersichtsmodell::Mahnstufe));
    QVERIFY(a.grab().save(ordner + QStringLiteral("/rechnungsbuch-zahlungen.png")));
}

// QTEST_MAIN supplies main(); the moc include is needed because the Q_OBJECT class is declared in
// this file.
QTEST_MAIN(TstRechnungsbuchfenster)
#include "tst_rechnungsbuchfenster.moc"
