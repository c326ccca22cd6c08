/*
 * Drives the article list window (Form5) together with the main window (Form1) and its grid
 * through simulated keys, clicks and double-clicks. Each test works in a temporary folder that is
 * both the program folder and the current directory, because artikel.dat is read from there. A
 * Sitzung starts a Programm and shows the main window. The article list opens through the main
 * window's Command4 or a double-click in a description cell, and the row shown in its Text3 is
 * where a chosen entry is inserted. The tests check the grid cells, the file bytes and the
 * messages the program collects instead of showing dialogs.
 */
#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "app/ui/steuerelemente.h"
#include "documents/schreibschutz.h"
#include "masterdata/ui/form5.h"
#include "sheet/ui/flexgrid.h"
#include "sheet/zellen.h"
#include "testdateien.h"
#include "umgebung.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {
using testdateien::lesen;
using testdateien::schreiben;

/// "artikel.dat" lies in the current directory: the test works in its own one and goes back after.
struct Arbeitsverzeichnis {
    // Initialised before the constructor body runs, so it holds the old directory before
    // setCurrent changes it.
    QString vorher = QDir::currentPath();
    explicit Arbeitsverzeichnis(const QString& neu) { QDir::setCurrent(neu); }
    // Restoring on destruction also covers a test that returns early after a failed check.
    ~Arbeitsverzeichnis() { QDir::setCurrent(vorher); }
};

/// A started main window over a program folder that is also the current directory.
struct Sitzung {
    std::unique_ptr<Programm> p;
    Form1* f = nullptr;

    explicit Sitzung(const QString& ordner) {
        // A fixed locale and date keep number formats and date-dependent output the same on every
        // run.
        p = std::make_unique<Programm>(ordner, Gebietsschema::deutschland(), QDate(2026, 12, 16));
        f = &p->fenster<Form1>();
        // The main window gets a fixed 1024×768 reference screen, so cell positions used for
        // clicks do not depend on the machine.
        f->bildschirmVorgabe = QSize(1024, 768);
        f->setWindowState(Qt::WindowNoState);
        f->show();
        // Waiting for activation lets key clicks sent to the editor reach a focused window; a
        // timeout is ignored.
        f->activateWindow();
        (void)QTest::qWaitForWindowActive(f);
    }
    // Form5 is reached through the Programm's window accessor.
    Form5& liste() const { return p->fenster<Form5>(); }
    FlexGrid& g() const { return *f->MSFlexGrid1; }
    QString zelle(int r, int c) const { return g().TextMatrix(r, c); }
    QStringList zeile(int r) const {
        QStringList z;
        // Columns 1 to 7 are the data cells; column 0 holds the row's number.
        for (int c = 1; c < 8; ++c)
            z << zelle(r, c);
        return z;
    }
    void taste(Qt::Key k) const { QTest::keyClick(f->Text1, k); }
    /// A double-click in the current description cell: records the row as the target row.
    void zielzeile() const { QTest::mouseDClick(f->Text1, Qt::LeftButton); }
    /// A left click where the grid shows cell (r, c), on whatever lies there: the editor when it
    /// stands on that cell, as it does on a new sheet.
    void klickAufZelle(int r, int c) const {
        // Grid row r is model row r - 1, so the rectangle is looked up one row lower in the model.
        const QRect zelle = g().visualRect(g().model()->index(r - 1, c));
        const QPoint imFenster = g().viewport()->mapTo(f, zelle.center());
        // childAt picks whatever widget lies on top at that point, so the click reaches the editor
        // when it covers the cell.
        QWidget* ziel = f->childAt(imFenster);
        QVERIFY(ziel);
        QTest::mouseClick(ziel, Qt::LeftButton, {}, ziel->mapFrom(f, imFenster));
    }
    /// Adds an article through the window's fields as a user would type it.
    void hinzufuegen(const QString& bezeichnung, const QString& preis, const QString& satz) const {
        Form5& l = liste();
        // The fields are emptied first so text from a previous article does not run into the new
        // one.
        for (Textfeld* t : {l.Text1, l.Text2, l.Text4})
            t->clear();
        QTest::keyClicks(l.Text1, bezeichnung);
        QTest::keyClicks(l.Text2, preis);
        // keyClicks does not move focus, so the lost-focus handlers are called directly to format
        // the price and rate, for example "7" to "7,00".
        l.Text2_LostFocus();
        QTest::keyClicks(l.Text4, satz);
        l.Text4_LostFocus();
        // Command2 adds the article to the list and saves the file.
        l.Command2->click();
    }
    /// Selects the entry that starts with the text and double-clicks it.
    void doppelklick(const QString& anfang) const {
        QListWidget* list = liste().List1;
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->text().startsWith(anfang)) {
                const QRect r = list->visualItemRect(list->item(i));
                // A single click selects the item first, so the double-click acts on it.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
                return;
            }
        }
        QFAIL("entry not in the list");
    }
};

// The 58-character entry for Kaffee at 4,50 and 7,00, shared by several tests as file content and
// as the expected list entry.
const QString Kaffee = QStringLiteral("Kaffee") + QString(34, QLatin1Char(' ')) + QLatin1Char('\t') +
                       QStringLiteral("4,50") + QString(8, QLatin1Char(' ')) + QStringLiteral("7,00 ");

} // namespace

class TstForm5 : public QObject {
    Q_OBJECT
private slots:
    // The first session adds an article and saves it. The second session reads the file again and
    // inserts the article into the grid.
    void hinzufuegenNeustartUndEinfuegen() {
        QTemporaryDir dir;
        Arbeitsverzeichnis wd(dir.path());
        const QString datei = dir.filePath(QStringLiteral("artikel.dat"));
        {
            Sitzung s(dir.path());
            s.f->Command4->click();
            Form5& l = s.liste();
            QVERIFY(l.isVisible());
            QVERIFY(QTest::qWaitForWindowActive(&l));
            QCOMPARE(l.windowTitle(), QStringLiteral("Artikelliste"));
            QCOMPARE(l.List1->count(), 0);
            // A point is typed for the decimal comma; letters are swallowed.
            QTest::keyClicks(l.Text1, QStringLiteral("Kaffee"));
            l.Text2->setFocus();
            QTest::keyClicks(l.Text2, QStringLiteral("4.5x"));
            // The typed point became a comma and the "x" was dropped.
            QCOMPARE(l.Text2->text(), QStringLiteral("4,5"));
            QTest::keyClick(l.Text2, Qt::Key_Tab);
            // Leaving the field with Tab pads the price to two decimal places.
            QCOMPARE(l.Text2->text(), QStringLiteral("4,50"));
            QTest::keyClicks(l.Text4, QStringLiteral("7"));
            l.Text4_LostFocus();
            QCOMPARE(l.Text4->text(), QStringLiteral("7,00"));
            l.Command2->click();
            QCOMPARE(l.eintraege(), QStringList{Kaffee});
            // The file holds the entry in a single-byte encoding with CRLF. For this text Latin-1
            // and Windows-1252 give the same bytes.
            QCOMPARE(lesen(datei), Kaffee.toLatin1() + "\r\n");
            // The fields keep their texts.
            QCOMPARE(l.Text1->text(), QStringLiteral("Kaffee"));
            // meldungen collects the messages the program would have shown, so an empty list means
            // no error appeared.
            QVERIFY(s.p->meldungen().isEmpty());
        }
        Sitzung s(dir.path());
        s.f->Check1[0]->setChecked(true);
        // Down to row 3, then a double-click in its description cell.
        s.taste(Qt::Key_Return);
        // From row 1, each Return moves one row down, so two of them reach row 3 in the
        // description column.
        s.taste(Qt::Key_Return);
        QCOMPARE(s.g().Row(), 3);
        QCOMPARE(s.g().Col(), 1);
        QTest::mouseDClick(s.f->Text1, Qt::LeftButton);
        QVERIFY(s.p->hatFenster<Form5>());
        Form5& l = s.liste();
        QVERIFY(l.isVisible());
        // Text3 shows the target row taken over from the main window.
        QCOMPARE(l.Text3->text(), QStringLiteral("3"));
        QCOMPARE(l.eintraege(), QStringList{Kaffee});

        s.doppelklick(QStringLiteral("Kaffee"));
        QVERIFY(!l.isVisible());
        // The sixth value is 4,50 × 7 / 107 = 0,294, which matches price × rate / (100 + rate).
        // Quantity defaults to 1,00 and the currency is EUR.
        QCOMPARE(s.zeile(3), (QStringList{"Kaffee ", "1,00", "4,50", "7,00", "0,294", "4,50", "EUR"}));
        // Column 0 of the filled row now reads "1".
        QCOMPARE(s.zelle(3, 0), QStringLiteral("1"));
        QCOMPARE(s.f->Text3[0]->text(), QStringLiteral("4,50"));
        QCOMPARE(s.f->Text5->text(), QStringLiteral("4,50"));
        // The editor waits in the quantity cell with the 1 selected.
        QCOMPARE(s.g().Row(), 3);
        QCOMPARE(s.g().Col(), 2);
        QCOMPARE(s.f->Text1->text(), QStringLiteral("1"));
        // With the quantity cell's 1 already selected, typing a number replaces it.
        QCOMPARE(s.f->Text1->selectedText(), QStringLiteral("1"));
        QTRY_VERIFY(s.f->Text1->hasFocus());
        QVERIFY(s.p->meldungen().isEmpty());
    }

    void autoartikelAusMerktNurDieZeile() {
        QTemporaryDir dir;
        Arbeitsverzeichnis wd(dir.path());
        Sitzung s(dir.path());
        // One Return moves from row 1 to row 2, so the double-click below records "2".
        s.taste(Qt::Key_Return);
        QTest::mouseDClick(s.f->Text1, Qt::LeftButton);
        // When the list window does not exist or is hidden, the double-click only stores the row
        // and opens nothing.
        QCOMPARE(s.f->artikelZielzeile, QStringLiteral("2"));
        QVERIFY(!s.p->hatFenster<Form5>() || !s.liste().isVisible());
        // The field follows the main window once the window exists.
        s.f->Command4->click();
        QCOMPARE(s.liste().Text3->text(), QStringLiteral("2"));
        s.taste(Qt::Key_Up);
        // The cell-leave handler is called directly after the key press, so Text3 follows the new
        // row 1.
        s.f->MSFlexGrid1_LeaveCell();
        QCOMPARE(s.liste().Text3->text(), QStringLiteral("1"));
    }

    void hinzufuegenAbgelehnt_data() {
        QTest::addColumn<QString>("bezeichnung");
        QTest::addColumn<QString>("preis");
        QTest::addColumn<QString>("satz");
        QTest::addColumn<QString>("meldung");
        // Each row ends with the exact message expected in the collected messages.
        QTest::newRow("Preis nur Minus") << "Tee"
                                         << "-"
                                         << "7"
                                         << "Der Preis ist keine Zahl. Bitte einen Preis eingeben.";
        // The ten typed digits become "1234567890,00" when the field loses focus: 13 characters
        // against a 12-character limit.
        QTest::newRow("Preis 13 Zeichen")
            << "Tee"
            << "1234567890"
            << "7"
            << "Der Preis ist zu lang: höchstens 12 Zeichen (z. B. 999999999,99) sind möglich.";
        // "100" becomes "100,00" when formatted, six characters against a 5-character limit.
        QTest::newRow("Satz 100")
            << "Tee"
            << "1"
            << "100"
            << "Der Steuersatz ist zu lang: höchstens 5 Zeichen (z. B. 19,00) sind möglich.";
    }
    void hinzufuegenAbgelehnt() {
        QFETCH(QString, bezeichnung);
        QFETCH(QString, preis);
        QFETCH(QString, satz);
        QFETCH(QString, meldung);
        QTemporaryDir dir;
        Arbeitsverzeichnis wd(dir.path());
        // A valid old entry: "Alt" plus 37 blanks fills the 40-character description.
        const QByteArray vorher = "Alt" + QByteArray(37, ' ') + "\t1,00        7,00 \r\n";
        QVERIFY(schreiben(dir.filePath(QStringLiteral("artikel.dat")), vorher));
        Sitzung s(dir.path());
        s.f->Command4->click();
        s.hinzufuegen(bezeichnung, preis, satz);
        QCOMPARE(s.p->meldungen().size(), 1);
        QCOMPARE(s.p->meldungen().first().text, meldung);
        QCOMPARE(s.p->meldungen().first().titel, QStringLiteral("Artikel hinzufügen"));
        // After a refusal the list still shows the one old entry, and the file bytes below are
        // unchanged.
        QCOMPARE(s.liste().List1->count(), 1);
        QCOMPARE(lesen(dir.filePath(QStringLiteral("artikel.dat"))), vorher);
    }

    void leereFelderWerdenAngenommen() {
        QTemporaryDir dir;
        Arbeitsverzeichnis wd(dir.path());
        Sitzung s(dir.path());
        s.f->Command4->click();
        // Clicking Add with all fields empty still adds an entry.
        s.liste().Command2->click();
        QCOMPARE(s.liste().Text2->text(), QStringLiteral("0"));
        const QString leer =
            QString(40, QLatin1Char(' ')) + QStringLiteral("\t0") + QString(16, QLatin1Char(' '));
        QCOMPARE(s.liste().eintraege(), QStringList{leer});
        QVERIFY(s.p->meldungen().isEmpty());
    }

    void sortiertUndLoeschen() {
        QTemporaryDir dir;
        Arbeitsverzeichnis wd(dir.path());
        const QString datei = dir.filePath(QStringLiteral("artikel.dat"));
        Sitzung s(dir.path());
        s.f->Command4->click();
        for (const char* name : {"Zucker", "apfel", "Öl", "Birne", "Äpfel"})
            s.hinzufuegen(QString::fromUtf8(name), QStringLiteral("1"), QStringLiteral("7"));
        Form5& l = s.liste();
        QStringList namen;
        for (const QString& e : l.eintraege())
            namen << e.left(40).trimmed();
        QCOMPARE(namen, (QStringList{"apfel", "Äpfel", "Birne", "Öl", "Zucker"}));
        // The file follows the list's order, in the Windows code page.
        QCOMPARE(lesen(datei).split('\n').value(1).left(5), QByteArray("\xc4pfel"));

        // Deleting entry n selects n - 1; deleting the first leaves nothing selected.
        l.List1->setCurrentRow(2);
        // Row 2 (Birne) is deleted, so row 1 becomes current and selected.
        l.Command3->click();
        QCOMPARE(l.List1->count(), 4);
        QCOMPARE(l.List1->currentRow(), 1);
        QCOMPARE(l.List1->selectedItems().size(), 1);
        l.List1->setCurrentRow(0);
        l.Command3->click();
        QVERIFY(l.List1->selectedItems().isEmpty());
        l.Command3->click(); // nothing selected: nothing happens
        QCOMPARE(l.List1->count(), 3);
        QCOMPARE(lesen(datei).count("\r\n"), 3);
        // After both deletions the file starts with Äpfel, the first of the three remaining
        // entries.
        QVERIFY(lesen(datei).startsWith("\xc4pfel"));
        QVERIFY(s.p->meldungen().isEmpty());
    }

    void einfuegen_data() {
        QTest::addColumn<QString>("eintrag");
        QTest::addColumn<int>("startspalte");
        QTest::addColumn<QStringList>("zeile");
        // The older 48-character layout is inserted as well.
        const QString alt = QStringLiteral("Altes Teil") + QString(20, QLatin1Char(' ')) +
                            QStringLiteral("\t12,00") + QString(7, QLatin1Char(' ')) +
                            QStringLiteral("19,00");
        // 12,00 × 19 / 119 = 1,916 for the sixth cell.
        QTest::newRow("48 Zeichen") << alt << 1 << QStringList{"Altes Teil ", "1,00",  "12,00", "19,00",
                                                               "1,916",       "12,00", "EUR"};
        // Prices of 11 and 12 characters are inserted whole, the rate unchanged beside them.
        const QString lang = QStringLiteral("Lang") + QString(36, QLatin1Char(' ')) +
                             QStringLiteral("\t123456789,00") + QStringLiteral("7,00 ");
        QTest::newRow("Preis 12 Zeichen")
            << lang << 1
            << QStringList{"Lang ", "1,00", "123456789,00", "7,00", "8076612,364", "123456789,00", "EUR"};
        const QString elf = QStringLiteral("Elf") + QString(37, QLatin1Char(' ')) +
                            QStringLiteral("\t12345678,90 ") + QStringLiteral("7,00 ");
        QTest::newRow("Preis 11 Zeichen")
            << elf << 1
            << QStringList{"Elf ", "1,00", "12345678,90", "7,00", "807661,236", "12345678,90", "EUR"};
        // Whatever cell was current, the parts land in their own columns.
        QTest::newRow("aus Spalte 3")
            << Kaffee << 3 << QStringList{"Kaffee ", "1,00", "4,50", "7,00", "0,294", "4,50", "EUR"};
        QTest::newRow("aus Spalte 4")
            << Kaffee << 4 << QStringList{"Kaffee ", "1,00", "4,50", "7,00", "0,294", "4,50", "EUR"};
        // The document file cannot hold ";" in a cell: it comes into the sheet as ",".
        const QString semikolon = QStringLiteral("Schrauben; M4") + QString(27, QLatin1Char(' ')) +
                                  QStringLiteral("\t4,50") + QString(8, QLatin1Char(' ')) +
                                  QStringLiteral("7;00 ");
        // Both semicolons, in the description and in the rate "7;00", arrive as commas.
        QTest::newRow("Semikolon") << semikolon << 1 << QStringList{"Schrauben, M4 ", "1,00", "4,50", "7,00",
                                                                    "0,294",          "4,50", "EUR"};
    }
    void einfuegen() {
        QFETCH(QString, eintrag);
        QFETCH(int, startspalte);
        QFETCH(QStringList, zeile);
        QTemporaryDir dir;
        Arbeitsverzeichnis wd(dir.path());
        // The file is written in the same single-byte form the program saves.
        QVERIFY(schreiben(dir.filePath(QStringLiteral("artikel.dat")), eintrag.toLatin1() + "\r\n"));
        Sitzung s(dir.path());
        // The double-click records row 1 as the target row before the current column is moved.
        s.zielzeile();
        // The chosen column must not change where the parts land; afterwards the cursor always
        // stands in column 2.
        s.g().setCol(startspalte);
        s.f->Command4->click();
        QCOMPARE(s.liste().Text3->text(), QStringLiteral("1"));
        s.liste().List1->setCurrentRow(0);
        // Command4 of the list inserts the selected entry, like a double-click on it.
        s.liste().Command4->click();
        QCOMPARE(s.zeile(1), zeile);
        QCOMPARE(s.g().Col(), 2);
        QVERIFY(s.p->meldungen().isEmpty());
    }

    // The list takes the cell that is current when it opens, also row 1 of a new sheet, where the
    // editor already stands on the description cell and clicking it moves nothing.
    void zielzeileBeimOeffnen_data() {
        QTest::addColumn<QString>("vorher");
        QTest::addColumn<int>("zeile");
        // Each row lists comma-separated steps run before the final click on the description cell
        // of the given row.
        QTest::newRow("frisch gestartet") << "" << 1;
        QTest::newRow("Neu / Blatt leeren") << "neu" << 1;
        QTest::newRow("Liste zuletzt in Zeile 3, dann neu") << "zeile3,neu" << 1;
        QTest::newRow("Zeile 2 per Tastatur") << "runter" << 2;
    }
    void zielzeileBeimOeffnen() {
        QFETCH(QString, vorher);
        QFETCH(int, zeile);
        QTemporaryDir dir;
        Arbeitsverzeichnis wd(dir.path());
        QVERIFY(schreiben(dir.filePath(QStringLiteral("artikel.dat")), Kaffee.toLatin1() + "\r\n"));
        Sitzung s(dir.path());
        for (const QString& schritt : vorher.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            // The "neu" step clicks Command3[4] in the main window.
            if (schritt == QStringLiteral("neu")) QTest::mouseClick(s.f->Command3[4], Qt::LeftButton);
            if (schritt == QStringLiteral("runter")) s.taste(Qt::Key_Down);
            if (schritt == QStringLiteral("zeile3")) {
                s.taste(Qt::Key_Down);
                s.taste(Qt::Key_Down);
                s.zielzeile();
                // The "zeile3" step opens the list with row 3 as its target and closes it with
                // Command1, so a later "neu" must not keep that row.
                QTest::mouseClick(s.f->Command4, Qt::LeftButton);
                QCOMPARE(s.liste().Text3->text(), QStringLiteral("3"));
                s.liste().Command1->click();
            }
        }
        // spalte::Bezeichnung is the description column.
        s.klickAufZelle(zeile, spalte::Bezeichnung);
        QCOMPARE(s.g().Row(), zeile);
        QTest::mouseClick(s.f->Command4, Qt::LeftButton);
        QVERIFY(s.liste().isVisible());
        QCOMPARE(s.liste().Text3->text(), QString::number(zeile));
        s.doppelklick(QStringLiteral("Kaffee"));
        // On failure, the first collected message is printed to show why the insertion was
        // refused.
        QVERIFY2(s.p->meldungen().isEmpty(), qPrintable(s.p->meldungen().value(0).text));
        QCOMPARE(s.zeile(zeile), (QStringList{"Kaffee ", "1,00", "4,50", "7,00", "0,294", "4,50", "EUR"}));
        QCOMPARE(s.g().Row(), zeile);
        QCOMPARE(s.g().Col(), 2);
    }

    void nichtsEingefuegt() {
        QTemporaryDir dir;
        Arbeitsverzeichnis wd(dir.path());
        // An editor took the trailing blank away: the entry has 57 characters.
        QVERIFY(schreiben(dir.filePath(QStringLiteral("artikel.dat")), Kaffee.trimmed().toLatin1() + "\r\n"));
        Sitzung s(dir.path());
        s.zielzeile();
        // Text in the main window's editor that has not been committed yet, which the double-click
        // below writes to its cell.
        s.f->Text1->setText(QStringLiteral("Brot"));
        s.f->Command4->click();
        Form5& l = s.liste();
        // Nothing selected: a double-click only recalculates (the editor text reaches its cell).
        QTest::mouseDClick(l.List1->viewport(), Qt::LeftButton, {},
                           QPoint(5, l.List1->viewport()->height() - 5));
        QCOMPARE(s.zeile(1), (QStringList{"Brot", "", "", "", "", "", ""}));
        QVERIFY(l.isVisible());
        // An entry of another length is not inserted.
        l.List1->setCurrentRow(0);
        l.Command4->click();
        // Row 1 still shows only "Brot", so the 57-character entry put nothing into the grid.
        QCOMPARE(s.zeile(1), (QStringList{"Brot", "", "", "", "", "", ""}));
        QVERIFY(s.p->meldungen().isEmpty());
    }

    void ohneZielzeile_data() {
        QTest::addColumn<QString>("zeile");
        // A missing, non-numeric, header (0) or out-of-range (7) target row is refused with one
        // message, and the list stays open.
        QTest::newRow("leer") << "";
        QTest::newRow("keine Zahl") << "x";
        QTest::newRow("Kopfzeile") << "0";
        QTest::newRow("hinter dem Blatt") << "7";
    }
    void ohneZielzeile() {
        QFETCH(QString, zeile);
        QTemporaryDir dir;
        Arbeitsverzeichnis wd(dir.path());
        QVERIFY(schreiben(dir.filePath(QStringLiteral("artikel.dat")), Kaffee.toLatin1() + "\r\n"));
        Sitzung s(dir.path());
        s.f->Command4->click();
        Form5& l = s.liste();
        // The target row is typed directly into Text3 instead of coming from the main window.
        l.Text3->setText(zeile);
        l.List1->setCurrentRow(0);
        l.Command4->click();
        QCOMPARE(s.p->meldungen().size(), 1);
        QCOMPARE(s.p->meldungen().first().text, QStringLiteral("Kein Feld im Hauptformular ausgewählt"));
        QCOMPARE(s.p->meldungen().first().titel, QStringLiteral("Artikel einfügen"));
        QCOMPARE(s.zeile(1), (QStringList{"", "", "", "", "", "", ""}));
        QVERIFY(l.isVisible());
    }

    void schliessenUndSchliessfeld() {
        QTemporaryDir dir;
        Arbeitsverzeichnis wd(dir.path());
        const QString datei = dir.filePath(QStringLiteral("artikel.dat"));
        QVERIFY(schreiben(datei, Kaffee.toLatin1() + "\r\n"));
        Sitzung s(dir.path());
        s.f->Command4->click();
        Form5& l = s.liste();
        l.Text1->setText(QStringLiteral("Entwurf"));
        // The file changes behind the window's back.
        QVERIFY(schreiben(datei, QByteArray()));
        // Command1 only hides the window, so reopening keeps the loaded entry and the draft text.
        l.Command1->click();
        QVERIFY(!l.isVisible());
        s.f->Command4->click();
        QCOMPARE(l.List1->count(), 1);
        QCOMPARE(l.Text1->text(), QStringLiteral("Entwurf"));
        // The close box starts over: fields empty, the file read again.
        l.close();
        s.f->Command4->click();
        QVERIFY(l.isVisible());
        QCOMPARE(l.List1->count(), 0);
        QVERIFY(l.Text1->text().isEmpty());
        // Text3 is filled again from the main window's recorded target row.
        QCOMPARE(l.Text3->text(), s.f->artikelZielzeile);
    }

    void dateiNichtSchreibbar() {
        QTemporaryDir dir;
        Arbeitsverzeichnis wd(dir.path());
        const QString datei = dir.filePath(QStringLiteral("artikel.dat"));
        QVERIFY(schreiben(datei, Kaffee.toLatin1() + "\r\n"));
        Sitzung s(dir.path());
        s.f->Command4->click();
        // When the folder cannot be locked on this platform, the test is skipped.
        if (!ordnerSperren(dir.path())) UMGEBUNG_FEHLT(SperreFehlt);
        s.hinzufuegen(QStringLiteral("Tee"), QStringLiteral("2"), QStringLiteral("7"));
        ordnerFreigeben(dir.path());
        QCOMPARE(s.p->meldungen().size(), 1);
        QVERIFY(s.p->meldungen().first().text.startsWith(
            QStringLiteral("Die Artikelliste konnte nicht gespeichert werden")));
        // The failed save left the file with its one old entry.
        QCOMPARE(lesen(datei), Kaffee.toLatin1() + "\r\n");
        // The entry stays in the list and is written with the next save.
        QCOMPARE(s.liste().List1->count(), 2);
        s.hinzufuegen(QStringLiteral("Wasser"), QStringLiteral("1"), QStringLiteral("7"));
        QCOMPARE(lesen(datei).count("\r\n"), 3);
    }

    void kaputteDatei_data() {
        QTest::addColumn<QByteArray>("inhalt");
        // Binary bytes with NULs, a line cut after 30 characters, and one megabyte without a line
        // end.
        QTest::newRow("binaer") << QByteArray("\0\x01\xff\xfe\r\n\0\0Kaffee", 15);
        QTest::newRow("ohne Zeilenende") << Kaffee.toLatin1().left(30);
        QTest::newRow("Megabyte-Zeile") << QByteArray(1 << 20, 'x');
    }
    void kaputteDatei() {
        QFETCH(QByteArray, inhalt);
        QTemporaryDir dir;
        Arbeitsverzeichnis wd(dir.path());
        QVERIFY(schreiben(dir.filePath(QStringLiteral("artikel.dat")), inhalt));
        Sitzung s(dir.path());
        s.zielzeile();
        s.f->Command4->click();
        Form5& l = s.liste();
        QVERIFY(l.isVisible());
        l.List1->setCurrentRow(0);
        l.Command4->click();
        // None of these files yields an entry of accepted length, so inserting selected row 0
        // leaves row 1 empty and raises no message.
        QCOMPARE(s.zeile(1), (QStringList{"", "", "", "", "", "", ""}));
        QVERIFY(s.p->meldungen().isEmpty());
    }

    void bedienelemente() {
        QTemporaryDir dir;
        Arbeitsverzeichnis wd(dir.path());
        Sitzung s(dir.path());
        Form5& l = s.liste();
        QCOMPARE(l.Command1->accessibleName(), QStringLiteral("Schließen"));
        QCOMPARE(l.Command3->accessibleName(), QStringLiteral("Markierten Artikel löschen"));
        QCOMPARE(l.Text2->accessibleName(), QStringLiteral("Preis"));
        QCOMPARE(l.Text4->accessibleName(), QStringLiteral("MWST"));
        QCOMPARE(l.List1->toolTip(),
                 QStringLiteral("Doppelklick fügt ausgewählten Artikel der Rechnung zu."));
        // Shortcuts are control characters to the number filter: nothing is pasted.
        QGuiApplication::clipboard()->setText(QStringLiteral("12"));
        QTest::keyClick(l.Text2, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(l.Text2->text(), QString());
        QTest::keyClicks(l.Text2, QStringLiteral("12345678901"));
        // The price field takes at most ten typed characters, so the eleventh digit is dropped.
        QCOMPARE(l.Text2->text(), QStringLiteral("1234567890"));
        QTest::keyClicks(l.Text4, QStringLiteral("1234567"));
        // The rate field takes at most five characters.
        QCOMPARE(l.Text4->text(), QStringLiteral("12345"));
        // The window has a fixed size.
        QCOMPARE(l.size(), QSize(899, 642));
    }
};

// These tests show widgets, so a full GUI application is created.
QTEST_MAIN(TstForm5)
#include "tst_form5.moc"
