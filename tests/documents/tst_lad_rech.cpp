// The open dialog: listing, preview, loading into the main window, and what loading leaves in the
// grid and the cell editor.
#include "app/ui/startform.h"
#include "documents/dokument.h"
#include "documents/ui/lad_rech.h"
#include "hauptfenster.h"
#include "printing/ui/vorschau.h"

#include <QCheckBox>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTreeView>

namespace {
// Encodes text one byte per character: U+20AC becomes byte 0x80, and every other character keeps
// only its low eight bits, so the umlauts in Info9 become single bytes and anything above U+00FF
// is silently truncated.
QByteArray ansi(const QString& text) {
    QByteArray b;
    for (const QChar c : text)
        b += c == QChar(0x20AC) ? char(0x80) : char(c.unicode() & 0xFF);
    return b;
}

// An info line with nine separators; the tests read its second field as the document number (5),
// the third as the amount (14,97), the next five as customer fields, the ninth as the date and the
// tenth as an optional sixth customer field.
const QByteArray Info9 = ansi(
    QStringLiteral(";5;14,97;Müller GmbH;Hans Müller;Hauptstraße 5;12345 Berlin;K-9;16.12.2026;Hof\r\n"));
// A position line whose eight fields fill grid columns 0 to 7; the figures agree with each other:
// 2,00 × 4,50 = 9,00 and 9,00 × 19 / 119 ≈ 1,437.
const QByteArray Pos1 = ";1;Beratung;2,00;4,50;19,00;1,437;9,00;EUR\r\n";
// Second position with other figures and rate: 3,00 × 1,99 = 5,97 and 5,97 × 7 / 107 ≈ 0,391.
const QByteArray Pos2 = ";2;Kabel;3,00;1,99;7,00;0,391;5,97;EUR\r\n";

// Texts of the file list in display order, so comparisons check sorting as well as content.
QStringList eintraege(const QListWidget* l) {
    QStringList t;
    for (int i = 0; i < l->count(); ++i)
        t << l->item(i)->text();
    return t;
}

// The eight preview boxes in their order in Text1, which is the order the vorschau rows list their
// expected values.
QStringList vorschauTexte(const lad_rech& l) {
    QStringList t;
    for (const QLineEdit* e : l.Text1)
        t << e->text();
    return t;
}

/// What the main window shows of a document: fields, title, offer box and every grid cell.
QStringList blatt(const Form1& f) {
    // Main-window fields in a fixed order, so two windows can be compared as plain string lists.
    QStringList t;
    for (const auto* feld : f.Text4)
        t << feld->text();
    t << f.Text5->text() << f.Text6->text() << f.Text7->text() << f.Label4->text()
      << (f.Check1[1]->isChecked() ? QStringLiteral("Angebot") : QStringLiteral("Rechnung"));
    const FlexGrid& g = *f.MSFlexGrid1;
    // Only eight columns per row are read, the grid width the other tests assert.
    for (int r = 0; r < g.Rows(); ++r)
        for (int c = 0; c < 8; ++c)
            t << g.TextMatrix(r, c);
    return t;
}

// The header row that loading must leave in grid row 0, copied from kopfzeile() into a QStringList
// for QCOMPARE.
QStringList kopf() {
    QStringList t;
    for (const QString& s : kopfzeile())
        t << s;
    return t;
}
} // namespace

// Each slot builds its own Hauptfenster, so no test sees files or grid state left by another.
class TestLadRech : public QObject {
    Q_OBJECT
private slots:
    void liste();
    void ordnerWechselnUndZurueck();
    void vorschau_data();
    void vorschau();
    void angebotLaden();
    void ohneAuswahl();
    void doppelklick();
    void trenner_data();
    void trenner();
    void zeilenUndWaehrung_data();
    void zeilenUndWaehrung();
    void fehlendeDatei();
    void kurzePositionszeile();
    void editorUeberschreibtNichts_data();
    void editorUeberschreibtNichts();
    void beliebigeBytes();
    void fremdeDateiWirdAbgelehnt_data();
    void fremdeDateiWirdAbgelehnt();
    void vomDateimanager_data();
    void vomDateimanager();
    void bildschirmfoto();
};

// Listing rules: only regular files matching the pattern appear, sorted by number so 10 follows 2,
// the pattern match ignores case (X.RCN), and a folder named like a document is left out.
void TestLadRech::liste() {
    Hauptfenster h;
    for (const char* n : {"1.rcn", "10.rcn", "2.rcn", "X.RCN", "3.ang", "notiz.txt"})
        QVERIFY(schreiben(h.jahr() + QLatin1Char('/') + QLatin1String(n), Info9));
    QVERIFY(QDir().mkpath(h.jahr() + QStringLiteral("/ordner.rcn")));
    // Opening through the main window's button, not show(), so the path and pattern the button
    // sets up are what get checked.
    h.f->Command2_Click();
    lad_rech& l = h.p->fenster<lad_rech>();
    l.Form_Activate();
    QVERIFY(l.isVisible());
    QCOMPARE(l.windowTitle(), QStringLiteral("Rechnung / Angebot  laden"));
    QCOMPARE(l.Dir1_Path(), h.jahr());
    QCOMPARE(l.File1_Pattern(), QStringLiteral("*.rcn"));
    QCOMPARE(eintraege(l.File1), QStringList({"1.rcn", "2.rcn", "10.rcn", "X.RCN"}));
    // The check box switches the pattern to offers; clearing it must bring back exactly the
    // invoice list.
    l.Check1->setChecked(true);
    QCOMPARE(eintraege(l.File1), QStringList{"3.ang"});
    l.Check1->setChecked(false);
    QCOMPARE(eintraege(l.File1), QStringList({"1.rcn", "2.rcn", "10.rcn", "X.RCN"}));
    // Button index 1 closes the dialog without loading anything.
    l.Command1_Click(1);
    QVERIFY(!l.isVisible());
}

// Choosing another folder relists it and loads from there, yet the next opening still starts at
// the current year's folder.
void TestLadRech::ordnerWechselnUndZurueck() {
    Hauptfenster h;
    QVERIFY(QDir().mkpath(h.dir.path() + QStringLiteral("/2025")));
    QVERIFY(schreiben(h.dir.path() + QStringLiteral("/2025/5.rcn"), Info9 + Pos1));
    QVERIFY(schreiben(h.jahr() + QStringLiteral("/7.rcn"), Info9));
    h.f->Command2_Click();
    lad_rech& l = h.p->fenster<lad_rech>();
    QVERIFY(QTest::qWaitForWindowActive(&l));
    QCOMPARE(l.Dir1_Path(), h.jahr());
    QCOMPARE(eintraege(l.File1), QStringList{"7.rcn"});

    // The user picks another year in the tree.
    auto* modell = qobject_cast<QFileSystemModel*>(l.Dir1->model());
    QVERIFY(modell);
    l.Dir1->setCurrentIndex(modell->index(h.dir.path() + QStringLiteral("/2025")));
    QCOMPARE(l.Dir1_Path(), h.dir.path() + QStringLiteral("/2025"));
    QCOMPARE(eintraege(l.File1), QStringList{"5.rcn"});
    QVERIFY(l.File1_Waehlen(QStringLiteral("5.rcn")));
    l.Command1_Click(0);
    QVERIFY(!l.isVisible());
    QCOMPARE(h.g().TextMatrix(1, 1), QStringLiteral("Beratung"));

    // Shown again, the dialog starts at the current year once more.
    h.f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(h.f));
    h.f->Command2_Click();
    QVERIFY(QTest::qWaitForWindowActive(&l));
    QCOMPARE(l.Dir1_Path(), h.jahr());
    QCOMPARE(eintraege(l.File1), QStringList{"7.rcn"});
}

// Each row gives a second file's bytes and the eight preview texts expected after first previewing
// 1.rcn.
void TestLadRech::vorschau_data() {
    QTest::addColumn<QByteArray>("inhalt");
    QTest::addColumn<QStringList>("erwartet");
    const QStringList voll = {
        "5", "14,97", "Müller GmbH", "Hans Müller", "Hauptstraße 5", "12345 Berlin", "K-9", "16.12.2026"};
    // Nine separators, as written by Info9, fill every box; the position line after the info line
    // must not leak in.
    QTest::newRow("neun Trenner") << Info9 + Pos1 << voll;
    // A missing final line ending still yields the full info line.
    QTest::newRow("ohne Zeilenende") << Info9.chopped(2) << voll;
    QTest::newRow("acht Trenner") << QByteArray(";6;1,00;A;B;C;D;E;01.03.2026\r\n")
                                  << QStringList({"6", "1,00", "A", "B", "C", "D", "E", "01.03.2026"});
    // Seven separators: the date box keeps what it showed.
    QTest::newRow("sieben Trenner") << QByteArray(";6;1,00;A;B;C;D;E\r\n")
                                    << QStringList({"6", "1,00", "A", "B", "C", "D", "E", "01.02.2026"});
    // Ten separators fill the first seven boxes but leave the date as 1.rcn showed it.
    QTest::newRow("zehn Trenner") << QByteArray(";6;1,00;A;B;C;D;E;01.03.2026;F;G\r\n")
                                  << QStringList({"6", "1,00", "A", "B", "C", "D", "E", "01.02.2026"});
    // Three separators fill the first three boxes and clear the rest, including the date.
    QTest::newRow("kurz") << QByteArray(";6;1,00;Firma\r\n")
                          << QStringList({"6", "1,00", "Firma", "", "", "", "", ""});
    // An empty file clears all eight boxes.
    QTest::newRow("leer") << QByteArray() << QStringList(8, QString());
    // An empty line has every field, all empty; the date box keeps what it showed.
    QTest::newRow("nur Zeilenende") << QByteArray("\r\n")
                                    << QStringList({"", "", "", "", "", "", "", "01.02.2026"});
    // The marker "weg" is never written as content; vorschau() deletes the file instead.
    QTest::newRow("unlesbar") << QByteArray("weg") << QStringList(8, QString());
}

// 1.rcn is previewed first so that rows expecting "01.02.2026" prove the date box kept its old
// value rather than being filled from the second file.
void TestLadRech::vorschau() {
    QFETCH(QByteArray, inhalt);
    QFETCH(QStringList, erwartet);
    Hauptfenster h;
    QVERIFY(schreiben(h.jahr() + QStringLiteral("/1.rcn"), ";1;2,00;a;b;c;d;e;01.02.2026;f\r\n"));
    QVERIFY(schreiben(h.jahr() + QStringLiteral("/2.rcn"), inhalt));
    lad_rech& l = h.p->fenster<lad_rech>();
    l.show();
    l.Form_Activate();
    QVERIFY(l.File1_Waehlen(QStringLiteral("1.rcn")));
    QCOMPARE(vorschauTexte(l), QStringList({"1", "2,00", "a", "b", "c", "d", "e", "01.02.2026"}));
    // "unlesbar": the file vanishes between listing and click.
    if (inhalt == "weg") QVERIFY(QFile::remove(h.jahr() + QStringLiteral("/2.rcn")));
    QVERIFY(l.File1_Waehlen(QStringLiteral("2.rcn")));
    QCOMPARE(vorschauTexte(l), erwartet);
}

// Loading an offer switches the main window to offer mode with the matching label and save-button
// text.
void TestLadRech::angebotLaden() {
    Hauptfenster h;
    QVERIFY(schreiben(h.jahr() + QStringLiteral("/5.ang"), Info9 + Pos1));
    QVERIFY(schreiben(h.jahr() + QStringLiteral("/6.rcn"), Info9 + Pos2));
    lad_rech& l = h.p->fenster<lad_rech>();
    l.show();
    l.Form_Activate();
    l.Check1->setChecked(true);
    QVERIFY(l.File1_Waehlen(QStringLiteral("5.ang")));
    l.Command1_Click(0);
    QVERIFY(h.f->Check1[1]->isChecked());
    QCOMPARE(h.f->Label4->text(), QStringLiteral("Angebot"));
    QCOMPARE(h.f->Command1->text(), QStringLiteral("aktuelles Angebot speichern"));

    // An invoice loaded in offer mode leaves the offer mode on.
    l.show();
    l.Check1->setChecked(false);
    QVERIFY(l.File1_Waehlen(QStringLiteral("6.rcn")));
    l.Command1_Click(0);
    QCOMPARE(h.g().TextMatrix(1, 1), QStringLiteral("Kabel"));
    QVERIFY(h.f->Check1[1]->isChecked());
    QCOMPARE(h.f->Label4->text(), QStringLiteral("Angebot"));
}

// With no file selected, the load button neither closes the dialog nor touches grid, customer
// fields or row count (header plus one line = 2).
void TestLadRech::ohneAuswahl() {
    Hauptfenster h;
    QVERIFY(schreiben(h.jahr() + QStringLiteral("/5.rcn"), Info9 + Pos1));
    h.zeile(1, {"", "bleibt", "", "", "", "", "", ""});
    h.kunde({"Kunde"});
    lad_rech& l = h.p->fenster<lad_rech>();
    l.show();
    l.Form_Activate();
    QCOMPARE(l.File1_FileName(), QString());
    l.Command1_Click(0);
    QVERIFY(l.isVisible());
    QCOMPARE(h.g().TextMatrix(1, 1), QStringLiteral("bleibt"));
    QCOMPARE(h.f->Text4[0]->text(), QStringLiteral("Kunde"));
    QCOMPARE(h.g().Rows(), 2);
}

// Real mouse events on the list viewport: one click previews the first entry, and a double click
// loads it and closes the dialog.
void TestLadRech::doppelklick() {
    Hauptfenster h;
    QVERIFY(schreiben(h.jahr() + QStringLiteral("/5.rcn"), Info9 + Pos1 + Pos2));
    lad_rech& l = h.p->fenster<lad_rech>();
    l.show();
    l.Form_Activate();
    // The item rectangle is only meaningful once the list is laid out, hence the wait for
    // exposure.
    QVERIFY(QTest::qWaitForWindowExposed(&l));
    const QRect r = l.File1->visualItemRect(l.File1->item(0));
    QTest::mouseClick(l.File1->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(l.Text1[2]->text(), QStringLiteral("Müller GmbH"));
    QTest::mouseDClick(l.File1->viewport(), Qt::LeftButton, {}, r.center());
    QVERIFY(!l.isVisible());
    QCOMPARE(h.g().TextMatrix(2, 1), QStringLiteral("Kabel"));
    QCOMPARE(h.f->Text6->text(), QStringLiteral("5"));
}

// Info lines with nine, eight and seven separators; the expected date and sixth customer field
// follow from each count.
void TestLadRech::trenner_data() {
    QTest::addColumn<QByteArray>("info");
    QTest::addColumn<QString>("datum");
    QTest::addColumn<QString>("optional");
    QTest::newRow("neun") << QByteArray(";5;1,00;A;B;C;D;E;02.02.2026;Hof\r\n") << "02.02.2026"
                          << "Hof";
    QTest::newRow("acht") << QByteArray(";5;1,00;A;B;C;D;E;02.02.2026\r\n") << "02.02.2026"
                          << "";
    // With seven separators the date field keeps the 01.01.2000 that trenner() sets beforehand.
    QTest::newRow("sieben") << QByteArray(";5;1,00;A;B;C;D;E\r\n") << "01.01.2000"
                            << "";
}

// flex_laden is called directly, without the dialog, to isolate how the info line is split.
void TestLadRech::trenner() {
    QFETCH(QByteArray, info);
    QFETCH(QString, datum);
    QFETCH(QString, optional);
    Hauptfenster h;
    // The sixth customer field starts as "alt" so each row shows it is overwritten, by "Hof" or by
    // an empty string.
    h.kunde({"x", "x", "x", "x", "x", "alt"});
    h.f->Text7->setText(QStringLiteral("01.01.2000"));
    const QString pfad = h.jahr() + QStringLiteral("/5.rcn");
    QVERIFY(schreiben(pfad, info + Pos1));
    // A known starting row count, so row checks don't depend on what the window began with.
    h.g().setRows(3);
    flex_laden(*h.f, pfad);
    QCOMPARE(h.kundeLesen(), QStringList({"A", "B", "C", "D", "E", optional}));
    QCOMPARE(h.f->Text7->text(), datum);
    QCOMPARE(h.f->Text6->text(), QStringLiteral("5"));
    QCOMPARE(h.f->Text5->text(), QStringLiteral("1,00"));
    QCOMPARE(h.g().TextMatrix(1, 1), QStringLiteral("Beratung"));
}

// Expected row count is header + positions + one empty row (2 positions → 4); the cursor lands on
// the first row after the positions, and a blank line counts as a position.
void TestLadRech::zeilenUndWaehrung_data() {
    QTest::addColumn<QByteArray>("positionen");
    QTest::addColumn<int>("zeilen");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("waehrung");
    // Without positions the window's previous currency (CHF) stays and the grid keeps its 3 rows
    // with the cursor on row 1.
    QTest::newRow("keine Positionen") << QByteArray() << 3 << 1 << "CHF";
    QTest::newRow("zwei") << Pos1 + Pos2 << 4 << 3 << "EUR";
    // An empty currency field on a position gives EUR, not the CHF set before loading.
    QTest::newRow("W leer") << QByteArray(";1;A;1,00;1,00;19,00;0,160;1,00;\r\n") << 3 << 2 << "EUR";
    QTest::newRow("W USD") << QByteArray(";1;A;1,00;1,00;19,00;0,160;1,00;USD\r\n") << 3 << 2 << "USD";
    QTest::newRow("Leerzeile") << Pos1 + "\r\n" + Pos2 << 5 << 4 << "EUR";
}

void TestLadRech::zeilenUndWaehrung() {
    QFETCH(QByteArray, positionen);
    QFETCH(int, zeilen);
    QFETCH(int, cursor);
    QFETCH(QString, waehrung);
    Hauptfenster h;
    // CHF is set first so each row shows whether loading replaced the currency.
    h.f->waehrung = QStringLiteral("CHF");
    const QString pfad = h.jahr() + QStringLiteral("/5.rcn");
    QVERIFY(schreiben(pfad, Info9 + positionen));
    h.g().setRows(3);
    flex_laden(*h.f, pfad);
    QCOMPARE(h.g().Rows(), zeilen);
    QCOMPARE(h.g().Row(), cursor);
    QCOMPARE(h.g().Col(), 1);
    QCOMPARE(h.f->waehrung, waehrung);
    QCOMPARE(h.zeileLesen(0), kopf());
}

// A missing file clears customer fields and the first data row, keeps the header and the document
// number, puts the cursor on row 0 and shows no message.
void TestLadRech::fehlendeDatei() {
    Hauptfenster h;
    h.zeile(1, {"1", "alt", "1,00", "1,00", "19,00", "0,160", "1,00", "EUR"});
    h.kunde({"a", "b", "c", "d", "e", "f"});
    h.f->Text6->setText(QStringLiteral("9"));
    h.g().setRows(3);
    flex_laden(*h.f, h.jahr() + QStringLiteral("/fehlt.rcn"));
    QCOMPARE(h.kundeLesen(), QStringList(6, QString()));
    QCOMPARE(h.zeileLesen(1), QStringList(8, QString()));
    QCOMPARE(h.zeileLesen(0), kopf());
    QCOMPARE(h.g().Row(), 0);
    QCOMPARE(h.f->Text6->text(), QStringLiteral("9"));
    QVERIFY(h.p->meldungen().isEmpty());
}

// A position line with too few fields is loaded padded with empty cells, and the Pos1 line after
// it is not loaded: the grid ends with one empty row (5 rows) and the cursor stays on the short
// line's row.
void TestLadRech::kurzePositionszeile() {
    Hauptfenster h;
    const QString pfad = h.jahr() + QStringLiteral("/5.rcn");
    QVERIFY(schreiben(pfad, Info9 + Pos1 + Pos2 + ";3;Rest;1,00;2,00;19,00\r\n" + Pos1));
    h.g().setRows(3);
    flex_laden(*h.f, pfad);
    QCOMPARE(h.zeileLesen(1),
             QStringList({"1", "Beratung", "2,00", "4,50", "19,00", "1,437", "9,00", "EUR"}));
    QCOMPARE(h.zeileLesen(2), QStringList({"2", "Kabel", "3,00", "1,99", "7,00", "0,391", "5,97", "EUR"}));
    QCOMPARE(h.zeileLesen(3), QStringList({"3", "Rest", "1,00", "2,00", "19,00", "", "", ""}));
    QCOMPARE(h.g().Rows(), 5);
    QCOMPARE(h.zeileLesen(4), QStringList(8, QString()));
    QCOMPARE(h.g().Row(), 3);
    QVERIFY(h.p->meldungen().isEmpty());
}

// Rows give the grid size, the cursor cell and text left in the cell editor before loading.
void TestLadRech::editorUeberschreibtNichts_data() {
    QTest::addColumn<int>("zeilen");
    QTest::addColumn<int>("zeile");
    QTest::addColumn<int>("spalte");
    QTest::addColumn<QString>("editor");
    QTest::newRow("frisch gestartet") << 2 << 1 << 1 << "";
    QTest::newRow("getippt, nicht uebernommen") << 2 << 1 << 1 << "ALT";
    QTest::newRow("Preis in Zeile 2") << 4 << 2 << 3 << "9,99";
    QTest::newRow("tief unten") << 12 << 9 << 2 << "7,00";
}

// Loading must not write the editor's leftover text into the loaded sheet, and must remove the
// surplus rows of a bigger old grid.
void TestLadRech::editorUeberschreibtNichts() {
    QFETCH(int, zeilen);
    QFETCH(int, zeile);
    QFETCH(int, spalte);
    QFETCH(QString, editor);
    Hauptfenster h;
    QVERIFY(schreiben(h.jahr() + QStringLiteral("/5.rcn"), Info9 + Pos1 + Pos2));
    h.g().setRows(zeilen);
    for (int r = 1; r < zeilen; ++r)
        h.zeile(r, {"", QStringLiteral("alt %1").arg(r), "", "", "", "", "", ""});
    h.g().setCol(spalte);
    h.g().setRow(zeile);
    h.f->Text1->setText(editor);

    lad_rech& l = h.p->fenster<lad_rech>();
    l.show();
    l.Form_Activate();
    QVERIFY(l.File1_Waehlen(QStringLiteral("5.rcn")));
    l.Command1_Click(0);

    QCOMPARE(h.zeileLesen(1),
             QStringList({"1", "Beratung", "2,00", "4,50", "19,00", "1,437", "9,00", "EUR"}));
    QCOMPARE(h.zeileLesen(2), QStringList({"2", "Kabel", "3,00", "1,99", "7,00", "0,391", "5,97", "EUR"}));
    QCOMPARE(h.g().Rows(), 4);
    QCOMPARE(h.zeileLesen(3), QStringList(8, QString()));
    QCOMPARE(h.zeileLesen(0), kopf());
    QCOMPARE(h.g().Row(), 3);
    // After loading, the editor shows the cursor cell's new content rather than the old text.
    QCOMPARE(h.f->Text1->text(), h.g().Text());

    // Moving on from there commits nothing stale either.
    h.g().setRow(1);
    QCOMPARE(h.f->Text1->text(), QStringLiteral("Beratung"));
    h.g().setRow(2);
    QCOMPARE(h.zeileLesen(1).value(1), QStringLiteral("Beratung"));
    QCOMPARE(h.zeileLesen(3), QStringList(8, QString()));
}

void TestLadRech::beliebigeBytes() {
    // Generated files of every kind: the window survives them and the grid stays consistent.
    Hauptfenster h;
    // A fixed seed makes the generated cases the same on every run.
    QRandomGenerator zufall(4711);
    QList<QByteArray> faelle = {
        QByteArray(),
        QByteArray(3 * 1024 * 1024, ';'),
        QByteArray(2 * 1024 * 1024, 'x'),
        QByteArray("\r\r\r;;;\r"),
        Info9 + QByteArray(10000, ';') + "\r\n",
        Info9 + QByteArray(500, '\n'),
        QByteArray("\0\0\0;\0;\0;\0;\0;\0;\0;\0;\0\r\n", 22),
    };
    for (int i = 0; i < 30; ++i) {
        // Lengths run from 1 to 3999 bytes.
        QByteArray b(static_cast<qsizetype>(zufall.bounded(1, 4000)), '\0');
        for (char& c : b) {
            // About 30% separators, 10% each of LF and CR, the rest any byte value, so lines and
            // fields are frequent among noise.
            const quint32 w = zufall.bounded(10);
            c = w < 3 ? ';' : w < 4 ? '\n' : w < 5 ? '\r' : static_cast<char>(zufall.bounded(256));
        }
        faelle << b;
    }
    const QString pfad = h.jahr() + QStringLiteral("/z.rcn");
    for (const QByteArray& b : faelle) {
        QVERIFY(schreiben(pfad, b));
        h.g().setRows(3);
        flex_laden(*h.f, pfad);
        // Leaving the cell commits the editor, checking that a load leaves a state the grid can
        // commit without breaking its invariants.
        h.f->MSFlexGrid1_LeaveCell();
        QCOMPARE(h.g().Cols(), 8);
        QVERIFY(h.g().Rows() >= 3);
        QCOMPARE(h.zeileLesen(0), kopf());
        QVERIFY(h.g().Row() >= 0 && h.g().Row() < h.g().Rows());
        QCOMPARE(h.f->Text1->text(), h.g().Text());
    }
}

// Three files the loader must refuse: random bytes, an otherwise valid invoice with one NUL byte,
// and a valid info line followed by two mebibytes of empty lines.
void TestLadRech::fremdeDateiWirdAbgelehnt_data() {
    QTest::addColumn<QByteArray>("inhalt");
    QByteArray binaer;
    QRandomGenerator zufall(17);
    for (int i = 0; i < 8192; ++i)
        binaer.append(static_cast<char>(zufall.bounded(256)));
    QTest::newRow("binaer") << binaer;
    QTest::newRow("NUL in einer Rechnung") << Info9 + Pos1 + QByteArray("\0", 1) + Pos2;
    QTest::newRow("Millionen Leerzeilen") << Info9 + QByteArray(2 * 1024 * 1024, '\n');
}

void TestLadRech::fremdeDateiWirdAbgelehnt() {
    // A file that is no document is refused with a message; the sheet stays as it was, and the
    // preview shows nothing of its bytes.
    QFETCH(QByteArray, inhalt);
    Hauptfenster h;
    h.zeile(1, {"1", "alt", "1,00", "1,00", "19,00", "0,160", "1,00", "EUR"});
    h.kunde({"a", "b", "c", "d", "e", "f"});
    h.f->Text6->setText(QStringLiteral("9"));
    h.f->Text5->setText(QStringLiteral("1,00"));
    // The row count before loading, to show the refusal leaves the grid size alone.
    const int zeilen = h.g().Rows();
    QVERIFY(schreiben(h.jahr() + QStringLiteral("/fremd.rcn"), inhalt));
    lad_rech& l = h.p->fenster<lad_rech>();
    l.show();
    l.Form_Activate();
    QVERIFY(l.File1_Waehlen(QStringLiteral("fremd.rcn")));
    // Only content that doesn't begin with a valid info line must give an empty preview; the NUL
    // case starts with Info9 and may show its info fields.
    if (!inhalt.startsWith(Info9)) QCOMPARE(vorschauTexte(l), QStringList(8, QString()));
    l.Command1_Click(0);

    // Exactly one message, whose text starts with the file name and whose title is the dialog's
    // wording.
    QCOMPARE(h.p->meldungen().size(), 1);
    const Programm::Meldung m = h.p->meldungen().first();
    QVERIFY2(m.text.startsWith(QStringLiteral("Die Datei fremd.rcn wurde nicht geladen. ")),
             qPrintable(m.text));
    QCOMPARE(m.titel, QStringLiteral("Rechnung / Angebot laden"));
    QCOMPARE(h.zeileLesen(1), QStringList({"1", "alt", "1,00", "1,00", "19,00", "0,160", "1,00", "EUR"}));
    QCOMPARE(h.g().Rows(), zeilen);
    QCOMPARE(h.kundeLesen(), QStringList({"a", "b", "c", "d", "e", "f"}));
    QCOMPARE(h.f->Text6->text(), QStringLiteral("9"));
    QCOMPARE(h.f->Text5->text(), QStringLiteral("1,00"));
    // The refused file leaves the dialog open, unlike a successful load.
    QVERIFY(l.isVisible());
}

// The upper-case .ANG extension and a non-document file take the same route as when opened from
// the dialog.
void TestLadRech::vomDateimanager_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("inhalt");
    QTest::newRow("Rechnung") << "5.rcn" << Info9 + Pos1 + Pos2;
    QTest::newRow("Angebot") << "5.ANG" << Info9 + Pos1;
    QTest::newRow("keine Rechnung") << "fremd.rcn" << QByteArray("\x00\x01PK\x03\x04", 6);
}

// The same file is loaded once through the dialog in h and once through dateiOeffnen in a separate
// Programm; both must give the same sheet and the same messages.
void TestLadRech::vomDateimanager() {
    // A document double-clicked in the file manager ("kontorix /pfad/5.rcn") opens as "Rechnung /
    // Angebot laden" opens it, from wherever it lies; the start screen is left out.
    QFETCH(QString, name);
    QFETCH(QByteArray, inhalt);
    Hauptfenster h;
    QVERIFY(schreiben(h.jahr() + QLatin1Char('/') + name, inhalt));
    lad_rech& l = h.p->fenster<lad_rech>();
    l.show();
    l.Form_Activate();
    // Offer mode in the dialog only for the offer row, so that it lists the .ANG file.
    l.Check1->setChecked(name.endsWith(QStringLiteral("ANG")));
    QVERIFY(l.File1_Waehlen(name));
    l.Command1_Click(0);

    // The program folder holds only the settings file; the document lies in an unrelated folder.
    QTemporaryDir programmordner, dokumente;
    const QString pfad = dokumente.filePath(name);
    QVERIFY(schreiben(pfad, inhalt));
    QVERIFY(ini_schreiben(QStringLiteral("Briefkopf"), QStringLiteral("Firmenname"),
                          QStringLiteral("Malerei Muster"),
                          iniPfadFuer(programmordner.path(), QStringLiteral("kontorix"))));
    Programm p(programmordner.path(), Gebietsschema::deutschland(), QDate(2026, 12, 16));
    QVERIFY(p.dateiOeffnen(pfad));
    // Printing needs the letterhead, which the start screen puts in place when it is made.
    QCOMPARE(p.fenster<::vorschau>().Text2->text(), QStringLiteral("Malerei Muster"));
    Form1& f = p.fenster<Form1>();
    QVERIFY(f.isVisible());
    QVERIFY(!p.fenster<startform>().isVisible());
    QCOMPARE(blatt(f), blatt(*h.f));
    QCOMPARE(p.meldungen().size(), h.p->meldungen().size());
    for (qsizetype i = 0; i < p.meldungen().size(); ++i) {
        QCOMPARE(p.meldungen()[i].text, h.p->meldungen()[i].text);
        QCOMPARE(p.meldungen()[i].titel, h.p->meldungen()[i].titel);
    }
    // A valid document carries number 5 into the window; otherwise the refusal produced exactly
    // one message in each program.
    if (inhalt.startsWith(Info9))
        QCOMPARE(f.Text6->text(), QStringLiteral("5"));
    else
        QCOMPARE(p.meldungen().size(), 1);
}

// Saves a picture of the dialog with 17.rcn previewed, to KONTORIX_BILDER or the temporary folder.
void TestLadRech::bildschirmfoto() {
    Hauptfenster h;
    QVERIFY(QDir().mkpath(h.dir.path() + QStringLiteral("/2025")));
    for (const char* n : {"15.rcn", "16.rcn", "17.rcn", "18.rcn"})
        QVERIFY(schreiben(h.jahr() + QLatin1Char('/') + QLatin1String(n), Info9 + Pos1));
    lad_rech& l = h.p->fenster<lad_rech>();
    l.show();
    l.Form_Activate();
    QVERIFY(QTest::qWaitForWindowExposed(&l));
    QVERIFY(l.File1_Waehlen(QStringLiteral("17.rcn")));
    // Let the folder model fill the tree.
    QTest::qWait(300);
    const QString ziel =
        qEnvironmentVariable("KONTORIX_BILDER", QDir::tempPath()) + QStringLiteral("/lad_rech.png");
    QVERIFY(l.grab().save(ziel));
}

// Creates the application object and runs every slot of TestLadRech in declaration order.
QTEST_MAIN(TestLadRech)
#include "tst_lad_rech.moc"
