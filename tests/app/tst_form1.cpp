#include "app/tastatur.h"
#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "app/ui/steuerelemente.h"
#include "settings/ini.h"
#include "settings/ui/einstellungen.h"
#include "sheet/ui/flexgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

/// A started main window over a fresh program folder, optionally with a settings file.
struct Blatt {
    QTemporaryDir dir;
    std::unique_ptr<Programm> p;
    Form1* f = nullptr;

    explicit Blatt(const QByteArray& ini = {}, QSize bildschirm = QSize(1024, 768),
                   const Gebietsschema& gebiet = Gebietsschema::deutschland()) {
        if (!ini.isNull()) {
            QFile datei(iniPfadFuer(dir.path(), QStringLiteral("kontorix")));
            if (datei.open(QIODevice::WriteOnly)) datei.write("[Einstellungen]\r\n" + ini);
        }
        p = std::make_unique<Programm>(dir.path(), gebiet, QDate(2026, 12, 16));
        f = &p->fenster<Form1>();
        f->bildschirmVorgabe = bildschirm;
        f->setWindowState(Qt::WindowNoState);
        f->show();
        f->activateWindow();
        (void)QTest::qWaitForWindowActive(f);
    }
    FlexGrid& g() const { return *f->MSFlexGrid1; }
    QString zelle(int r, int c) const { return g().TextMatrix(r, c); }
    void tippen(const QString& text) const { tastatur::tippen(f->Text1, text); }
    void taste(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) const { QTest::keyClick(f->Text1, k, m); }
    /// Moves the current cell as the program does (raising the grid's events).
    void gehe(int r, int c) const {
        g().setCol(c);
        g().setRow(r);
    }
    void klicken(int r, int c, bool doppelt = false) const {
        // Row 0 is the view's header; line r is the model's row r - 1.
        const QRect rect = g().visualRect(g().model()->index(r - 1, c));
        QTest::mouseClick(g().viewport(), Qt::LeftButton, {}, rect.center());
        if (doppelt) QTest::mouseDClick(g().viewport(), Qt::LeftButton, {}, rect.center());
    }
    /// One line typed from the keyboard alone, starting in column 1 of the current row.
    void zeileTippen(const QString& bezeichnung, const QString& anzahl, const QString& preis) const {
        tastatur::zeileTippen(f->Text1, bezeichnung, anzahl, preis);
    }
};

} // namespace

class TstForm1 : public QObject {
    Q_OBJECT
private slots:
    void startZustand() {
        Blatt b;
        Form1& f = *b.f;
        QCOMPARE(f.bereit, 1);
        QCOMPARE(b.g().Rows(), 2);
        QCOMPARE(b.g().Cols(), 8);
        const QStringList kopf{"Pos.", "Bezeichnung", "Anzahl", "Einzelpreis", "MWST", "St", "Gesamt", "W"};
        for (int c = 0; c < 8; ++c) {
            QCOMPARE(b.zelle(0, c), kopf.at(c));
            QCOMPARE(b.zelle(1, c), QString());
        }
        QCOMPARE(b.g().Row(), 1);
        QCOMPARE(b.g().Col(), 1);
        QVERIFY(f.Text1->isVisible());
        QCOMPARE(f.Text7->text(), QStringLiteral("16.12.2026"));
        QCOMPARE(f.Text8->text(), QStringLiteral("0"));
        QCOMPARE(f.Text6->text(), QStringLiteral("0"));
        QCOMPARE(f.Label4->text(), QStringLiteral("Rechnung"));
        QVERIFY(!f.Check1[0]->isChecked());
        QVERIFY(!f.Check1[1]->isChecked());
        QCOMPARE(f.waehrung, QStringLiteral("EUR"));
        QCOMPARE(f.land, QStringLiteral("Deutschland"));
        QCOMPARE(f.Command2->accessibleName(), QStringLiteral("Rechnung Angebot laden"));
        for (int i = 0; i < 4; ++i)
            QVERIFY(f.Text3[i]->text().isEmpty());
        QVERIFY(!f.Frame2->isVisible());
        QVERIFY(QDir(b.dir.filePath(QStringLiteral("2026"))).exists());
        QVERIFY(b.p->hatFenster<Einstellungen>());
        QVERIFY(!b.p->fenster<Einstellungen>().isVisible());
        // Loading the settings never creates the file.
        QVERIFY(!QFile::exists(iniPfadFuer(b.dir.path(), QStringLiteral("kontorix"))));
        QVERIFY(b.p->meldungen().isEmpty());
    }

    void bedienelementeBenannt() {
        Blatt b;
        Form1& f = *b.f;
        QCOMPARE(f.Text4[0]->accessibleName(), QStringLiteral("Firmenname"));
        QCOMPARE(f.Text4[5]->accessibleName(), QStringLiteral("Optional"));
        QCOMPARE(f.Text4[4]->accessibleName(), QStringLiteral("Kund.-Nr"));
        QCOMPARE(f.Command3[4]->accessibleName(), QStringLiteral("Neu / Blatt leeren"));
        QCOMPARE(f.Check1[1]->accessibleName(), QStringLiteral("Angebot / Rechnung"));
        // Screen order of the customer block: company, owner, optional line, street, town, number.
        const int reihenfolge[6] = {0, 1, 5, 2, 3, 4};
        for (int i = 1; i < 6; ++i)
            QVERIFY(f.Text4[reihenfolge[i]]->y() > f.Text4[reihenfolge[i - 1]]->y());
        // Length limits hold for typing, not for text set by the program.
        f.Text4[4]->setText(QStringLiteral("123456789012"));
        QCOMPARE(f.Text4[4]->text().size(), 12);
        f.Text4[4]->clear();
        QTest::keyClicks(f.Text4[4], QStringLiteral("123456789012"));
        QCOMPARE(f.Text4[4]->text(), QStringLiteral("1234567890"));
    }

    void beispielrechnung_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("st");
        QTest::addColumn<QString>("steuer");
        QTest::addColumn<QString>("netto");
        QTest::addColumn<QString>("brutto");
        QTest::addColumn<QString>("betrag");
        QTest::addColumn<QString>("titel");
        QTest::newRow("brutto") << QByteArray("Wert=19\r\n") << "3,193"
                                << "3,19"
                                << "16,81"
                                << ""
                                << "20,00"
                                << "Rechnung";
        QTest::newRow("netto") << QByteArray("Wert=19\r\nNetto=1\r\n") << "3,800"
                               << "3,80"
                               << ""
                               << "23,80"
                               << "23,80"
                               << "Nettorechnung";
    }
    void beispielrechnung() {
        QFETCH(QByteArray, ini);
        Blatt b(ini);
        b.tippen(QStringLiteral("Schrauben"));
        b.taste(Qt::Key_Right);
        b.tippen(QStringLiteral("2"));
        b.taste(Qt::Key_Right);
        b.tippen(QStringLiteral("10"));
        b.taste(Qt::Key_Right);
        // Leaving the price pre-filled the default rate, and the editor shows it.
        QCOMPARE(b.f->Text1->text(), QStringLiteral("19,00"));
        QCOMPARE(b.f->Text1->accessibleName(), QStringLiteral("MWST"));
        b.taste(Qt::Key_Return);

        QCOMPARE(b.g().Rows(), 3);
        QCOMPARE(b.g().Row(), 2);
        QCOMPARE(b.g().Col(), 4);
        QCOMPARE(b.zelle(1, 0), QStringLiteral("1"));
        QCOMPARE(b.zelle(1, 1), QStringLiteral("Schrauben"));
        QCOMPARE(b.zelle(1, 2), QStringLiteral("2,00"));
        QCOMPARE(b.zelle(1, 3), QStringLiteral("10,00"));
        QCOMPARE(b.zelle(1, 4), QStringLiteral("19,00"));
        QTEST(b.zelle(1, 5), "st");
        QCOMPARE(b.zelle(1, 6), QStringLiteral("20,00"));
        QCOMPARE(b.zelle(1, 7), QStringLiteral("EUR"));
        QTEST(b.f->Text3[3]->text(), "steuer");
        QCOMPARE(b.f->Text3[0]->text(), QStringLiteral("20,00"));
        QTEST(b.f->Text3[1]->text(), "netto");
        QTEST(b.f->Text3[2]->text(), "brutto");
        QTEST(b.f->Text5->text(), "betrag");
        QTEST(b.f->Label4->text(), "titel");
    }

    void blattNurMitTastatur() {
        Blatt b("Wert=19\r\n");
        b.zeileTippen(QStringLiteral("Hammer"), QStringLiteral("1"), QStringLiteral("12,5"));
        b.zeileTippen(QStringLiteral("Nur Text"), QString(), QString());
        b.zeileTippen(QStringLiteral("Nägel"), QStringLiteral("0,5"), QStringLiteral("3"));
        QCOMPARE(b.g().Rows(), 5);
        QCOMPARE(b.g().Row(), 4);
        QCOMPARE(b.g().Col(), 1);
        QCOMPARE(b.zelle(1, 0), QStringLiteral("1"));
        QCOMPARE(b.zelle(1, 6), QStringLiteral("12,50"));
        QCOMPARE(b.zelle(2, 1), QStringLiteral("Nur Text"));
        QCOMPARE(b.zelle(2, 0), QString());
        QCOMPARE(b.zelle(2, 6), QString());
        QCOMPARE(b.zelle(3, 0), QStringLiteral("2"));
        QCOMPARE(b.zelle(3, 1), QStringLiteral("Nägel"));
        QCOMPARE(b.zelle(3, 2), QStringLiteral("0,50"));
        QCOMPARE(b.zelle(3, 4), QStringLiteral("19,00"));
        QCOMPARE(b.zelle(3, 6), QStringLiteral("1,50"));
        QCOMPARE(b.f->Text3[0]->text(), QStringLiteral("14,00"));
        QCOMPARE(b.f->Text5->text(), QStringLiteral("14,00"));
        QVERIFY(b.p->meldungen().isEmpty());
    }

    void schweiz() {
        Blatt b("Wert=7.7\r\n", QSize(1024, 768), Gebietsschema::schweiz());
        QCOMPARE(b.f->land, QStringLiteral("Schweiz"));
        b.zeileTippen(QStringLiteral("Beratung"), QStringLiteral("2"), QStringLiteral("12,5"));
        QCOMPARE(b.zelle(1, 2), QStringLiteral("2.00"));
        QCOMPARE(b.zelle(1, 3), QStringLiteral("12.50"));
        QCOMPARE(b.zelle(1, 6), QStringLiteral("25.00"));
        QCOMPARE(b.zelle(1, 5), QString());
        QCOMPARE(b.f->Text3[3]->text(), QStringLiteral("0.00"));
        QCOMPARE(b.f->Text5->text(), QStringLiteral("25.00"));
    }

    void tabWirktWieRechts() {
        Blatt b;
        b.tippen(QStringLiteral("Text"));
        b.taste(Qt::Key_Tab);
        QCOMPARE(b.g().Col(), 2);
        QCOMPARE(b.zelle(1, 1), QStringLiteral("Text"));
        QVERIFY(b.f->Text1->hasFocus());
        b.taste(Qt::Key_Backtab);
        QCOMPARE(b.g().Col(), 1);
    }

    void tastenAmRand_data() {
        QTest::addColumn<int>("zeile");
        QTest::addColumn<int>("spalte");
        QTest::addColumn<int>("taste");
        QTest::addColumn<int>("neueZeile");
        QTest::addColumn<int>("neueSpalte");
        QTest::addColumn<int>("zeilen");
        QTest::newRow("rechts in MWST bleibt") << 3 << 4 << int(Qt::Key_Right) << 3 << 4 << 50;
        QTest::newRow("links in Bezeichnung bleibt") << 3 << 1 << int(Qt::Key_Left) << 3 << 1 << 50;
        QTest::newRow("rechts") << 3 << 2 << int(Qt::Key_Right) << 3 << 3 << 50;
        QTest::newRow("hoch in Zeile 1 bleibt") << 1 << 2 << int(Qt::Key_Up) << 1 << 2 << 50;
        QTest::newRow("hoch") << 5 << 2 << int(Qt::Key_Up) << 4 << 2 << 50;
        QTest::newRow("hoch aus 11 nach 9") << 11 << 3 << int(Qt::Key_Up) << 9 << 3 << 50;
        QTest::newRow("hoch aus 42 nach 40") << 42 << 1 << int(Qt::Key_Up) << 40 << 1 << 50;
        QTest::newRow("hoch aus 12") << 12 << 1 << int(Qt::Key_Up) << 11 << 1 << 50;
        QTest::newRow("runter") << 3 << 2 << int(Qt::Key_Down) << 4 << 2 << 50;
        QTest::newRow("runter letzte Zeile haengt an") << 49 << 2 << int(Qt::Key_Down) << 50 << 2 << 51;
        QTest::newRow("enter letzte Zeile haengt an") << 1 << 3 << int(Qt::Key_Return) << 2 << 3 << 2;
        QTest::newRow("enter Ziffernblock") << 1 << 3 << int(Qt::Key_Enter) << 2 << 3 << 2;
    }
    void tastenAmRand() {
        QFETCH(int, zeile);
        QFETCH(int, spalte);
        QFETCH(int, taste);
        QFETCH(int, neueZeile);
        QFETCH(int, neueSpalte);
        QFETCH(int, zeilen);
        Blatt b;
        b.g().setRows(zeilen);
        b.gehe(zeile, spalte);
        QCOMPARE(b.f->Text1->geometry().topLeft(), QPoint((b.g().Left() + b.g().CellLeft()) / TwipsProPixel,
                                                          (b.g().Top() + b.g().CellTop()) / TwipsProPixel));
        const int zeilenVorher = b.g().Rows();
        b.taste(static_cast<Qt::Key>(taste));
        QCOMPARE(b.g().Row(), neueZeile);
        QCOMPARE(b.g().Col(), neueSpalte);
        QCOMPARE(b.g().Rows(), zeilenVorher + (neueZeile == zeilenVorher ? 1 : 0));
        // The editor follows the current cell.
        QVERIFY(b.f->Text1->isVisible());
        const QPoint soll((b.g().Left() + b.g().CellLeft()) / TwipsProPixel,
                          (b.g().Top() + b.g().CellTop()) / TwipsProPixel);
        QVERIFY((b.f->Text1->geometry().topLeft() - soll).manhattanLength() <= 2);
    }

    void stehenbleibenRechnetNicht() {
        Blatt b("Wert=19\r\n");
        b.gehe(1, 4);
        b.tippen(QStringLiteral("7"));
        b.taste(Qt::Key_Right);
        // Nothing was committed: the cell keeps its text until the cell changes.
        QCOMPARE(b.zelle(1, 4), QString());
        QCOMPARE(b.f->Text1->text(), QStringLiteral("7"));
        b.gehe(1, 1);
        b.tippen(QStringLiteral("x"));
        b.taste(Qt::Key_Left);
        QCOMPARE(b.zelle(1, 1), QString());
    }

    void zifferntasteInAnzahlUndPreis_data() {
        QTest::addColumn<int>("spalte");
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QString>("editor");
        QTest::newRow("Anzahl Buchstabe") << 2 << "1a2"
                                          << "12";
        QTest::newRow("Preis Buchstabe") << 3 << "x56"
                                         << "56";
        QTest::newRow("Bezeichnung frei") << 1 << "a1b"
                                          << "a1b";
        QTest::newRow("MWST frei") << 4 << "abc"
                                   << "abc";
        // The characters whose Qt key numbers are those of the arrow keys are plain characters.
        QTest::newRow("Bezeichnung Klammern") << 1 << "M8 (10%) & 'x'"
                                              << "M8 (10%) & 'x'";
        QTest::newRow("Anzahl Apostroph") << 2 << "12'5(%&"
                                          << "125";
    }
    void zifferntasteInAnzahlUndPreis() {
        QFETCH(int, spalte);
        QFETCH(QString, eingabe);
        Blatt b;
        b.gehe(1, spalte);
        b.tippen(eingabe);
        QTEST(b.f->Text1->text(), "editor");
        QCOMPARE(b.g().Row(), 1);
        QCOMPARE(b.g().Col(), spalte);
        QCOMPARE(b.g().Rows(), 2);
        // Editing keys are no characters and pass the filter.
        b.taste(Qt::Key_Home);
        b.taste(Qt::Key_Delete);
        QFETCH(QString, editor);
        QCOMPARE(b.f->Text1->text(), editor.mid(1));
        b.taste(Qt::Key_End);
        b.taste(Qt::Key_Backspace);
        QCOMPARE(b.f->Text1->text(), editor.mid(1).chopped(1));
    }

    // Shortcuts are control characters to the number filter: nothing is pasted into a quantity or
    // a price, while the other cells take it.
    void einfuegenNurInTextspalten_data() {
        QTest::addColumn<int>("spalte");
        QTest::addColumn<QString>("editor");
        QTest::newRow("Bezeichnung") << 1 << "12Stück";
        QTest::newRow("Anzahl") << 2 << "12";
        QTest::newRow("Preis") << 3 << "12";
        QTest::newRow("MWST") << 4 << "12Stück";
    }
    void einfuegenNurInTextspalten() {
        QFETCH(int, spalte);
        Blatt b;
        QGuiApplication::clipboard()->setText(QStringLiteral("Stück"));
        b.gehe(1, spalte);
        b.tippen(QStringLiteral("12"));
        b.taste(Qt::Key_V, Qt::ControlModifier);
        QTEST(b.f->Text1->text(), "editor");
        QCOMPARE(b.g().Col(), spalte);
    }

    // What comes in other than by typed keys (the context menu's paste, composed characters, a
    // drop) keeps the length limits and the number filter too.
    void einfuegenAufAnderenWegen() {
        Blatt b;
        Textfeld* firma = b.f->Text4[0];
        QGuiApplication::clipboard()->setText(QString(50, QLatin1Char('x')));
        firma->paste();
        QCOMPARE(firma->text().size(), firma->maxLaenge());

        b.gehe(1, 2);
        b.tippen(QStringLiteral("12"));
        QGuiApplication::clipboard()->setText(QStringLiteral("Stück"));
        b.f->Text1->paste();
        QCOMPARE(b.f->Text1->text(), QStringLiteral("12"));
        QInputMethodEvent zusammengesetzt;
        zusammengesetzt.setCommitString(QStringLiteral("\u00e2"));
        QApplication::sendEvent(b.f->Text1, &zusammengesetzt);
        QCOMPARE(b.f->Text1->text(), QStringLiteral("12"));
        QInputMethodEvent ziffer;
        ziffer.setCommitString(QStringLiteral("5"));
        QApplication::sendEvent(b.f->Text1, &ziffer);
        QCOMPARE(b.f->Text1->text(), QStringLiteral("125"));

        // In the description anything goes, up to the limit.
        b.gehe(1, 1);
        b.f->Text1->paste();
        QCOMPARE(b.f->Text1->text(), QStringLiteral("Stück"));
        // Text set by the program is neither cut nor filtered.
        b.f->Text4[4]->setText(QStringLiteral("123456789012"));
        QCOMPARE(b.f->Text4[4]->text().size(), 12);
    }

    // The document file separates its fields by ";": no box whose text becomes a field takes one.
    // Typed it is refused; pasted, dropped or set by the program it becomes ",".
    void semikolonKommtNichtInsDokument() {
        Blatt b("Waehrung=E;R\r\n");
        b.gehe(1, 1);
        b.tippen(QStringLiteral("Schrauben; M4"));
        QCOMPARE(b.f->Text1->text(), QStringLiteral("Schrauben M4"));
        QGuiApplication::clipboard()->setText(QStringLiteral("a;b"));
        b.f->Text1->selectAll();
        b.f->Text1->paste();
        QCOMPARE(b.f->Text1->text(), QStringLiteral("a,b"));
        for (Textfeld* feld : {b.f->Text4[0], b.f->Text4[5], b.f->Text5, b.f->Text7}) {
            feld->clear();
            QTest::keyClicks(feld, QStringLiteral("x;y"));
            QCOMPARE(feld->text(), QStringLiteral("xy"));
            feld->paste();
            QCOMPARE(feld->text(), QStringLiteral("xya,b"));
        }
        b.f->Text4[2]->setText(QStringLiteral("Weg; 1"));
        QCOMPARE(b.f->Text4[2]->text(), QStringLiteral("Weg, 1"));
        // The currency the settings give every priced line.
        b.f->Text1->setText(QString());
        b.taste(Qt::Key_Right);
        b.tippen(QStringLiteral("1"));
        b.taste(Qt::Key_Right);
        b.tippen(QStringLiteral("2"));
        b.taste(Qt::Key_Right);
        QCOMPARE(b.zelle(1, 7), QStringLiteral("E,R"));
    }

    void buchstabeInMwstMeldetKeineZahl() {
        Blatt b;
        b.gehe(1, 2);
        b.tippen(QStringLiteral("1"));
        b.taste(Qt::Key_Right);
        b.tippen(QStringLiteral("5"));
        b.taste(Qt::Key_Right);
        b.tippen(QStringLiteral("abc"));
        b.taste(Qt::Key_Left);
        QCOMPARE(b.zelle(1, 4), QStringLiteral("abc"));
        QCOMPARE(b.p->meldungen().size(), 1);
        const Programm::Meldung m = b.p->meldungen().first();
        QCOMPARE(m.titel, QStringLiteral("Eingabe ist keine Zahl"));
        QCOMPARE(m.symbol, Programm::Symbol::Information);
        QCOMPARE(m.knoepfe, Programm::Knoepfe::OK);
        QVERIFY(m.text.endsWith(QStringLiteral("\n Keine Zahl eingegeben !")));
        // The line total was written before the failure.
        QCOMPARE(b.zelle(1, 6), QStringLiteral("5,00"));
    }

    void klickInGesamtLandetInMwst() {
        Blatt b;
        b.g().setTextMatrix(1, 6, QStringLiteral("20,00"));
        b.klicken(1, 6);
        QCOMPARE(b.g().Row(), 1);
        QCOMPARE(b.g().Col(), 4);
        QVERIFY(b.f->Text1->isVisible());
        QVERIFY(b.f->Text1->hasFocus());
        QCOMPARE(b.zelle(1, 6), QStringLiteral("20,00"));
        QCOMPARE(b.f->artikelZielzeile, QStringLiteral("1"));
    }

    void klickBehaeltWertInZeilenElfBisVierzig() {
        Blatt b;
        b.g().setRows(20);
        b.g().setTextMatrix(15, 2, QStringLiteral("3,00"));
        b.g().setTextMatrix(15, 1, QStringLiteral("Teil"));
        b.klicken(15, 2);
        QCOMPARE(b.g().Row(), 15);
        QCOMPARE(b.g().Col(), 2);
        QCOMPARE(b.f->Text1->text(), QStringLiteral("3,00"));
        QCOMPARE(b.f->Text1->selectedText(), QStringLiteral("3,00"));
        b.klicken(15, 1);
        QCOMPARE(b.zelle(15, 2), QStringLiteral("3,00"));
        QCOMPARE(b.f->Text1->text(), QStringLiteral("Teil"));
    }

    void doppelklickMerktZeile() {
        Blatt b;
        QString gemeldet;
        b.f->zielzeileGeschrieben = [&](const QString& z) { gemeldet = z; };
        b.g().setRows(5);
        b.gehe(3, 1);
        b.f->artikelZielzeile.clear();
        QTest::mouseDClick(b.f->Text1, Qt::LeftButton);
        QCOMPARE(b.f->artikelZielzeile, QStringLiteral("3"));
        QCOMPARE(gemeldet, QStringLiteral("3"));
    }

    void editorFolgtDemRollen() {
        Blatt b;
        b.g().setRows(300);
        b.gehe(250, 2);
        b.tippen(QStringLiteral("7"));
        QVERIFY(b.f->Text1->mask().isEmpty());
        QScrollBar* leiste = b.g().verticalScrollBar();
        const int unten = leiste->value();
        QVERIFY(unten > 0);
        leiste->setValue(0);
        // Scrolled away: the editor keeps its text and focus but shows nothing over other cells.
        QVERIFY(!b.f->Text1->mask().isEmpty());
        QVERIFY(!b.f->Text1->mask().intersects(b.f->Text1->rect()));
        QCOMPARE(b.f->Text1->text(), QStringLiteral("7"));
        leiste->setValue(unten);
        QVERIFY(b.f->Text1->mask().isEmpty());
        QCOMPARE(b.f->Text1->y(), (b.g().Top() + b.g().CellTop()) / TwipsProPixel);
        b.taste(Qt::Key_Down);
        QCOMPARE(b.zelle(250, 2), QStringLiteral("7,00"));
    }

    void editorVerliertFokus() {
        Blatt b;
        b.tippen(QStringLiteral("abc"));
        b.f->Text8->setFocus();
        QVERIFY(!b.f->Text1->isVisible());
        // Not committed by losing the focus.
        QCOMPARE(b.zelle(1, 1), QString());
        b.klicken(1, 2);
        QVERIFY(b.f->Text1->isVisible());
        QCOMPARE(b.zelle(1, 1), QStringLiteral("abc"));
    }

    void titelUmschalter() {
        Blatt b;
        Form1& f = *b.f;
        f.Check1[1]->click();
        QCOMPARE(f.Label4->text(), QStringLiteral("Angebot"));
        QCOMPARE(f.Command1->text(), QStringLiteral("aktuelles Angebot speichern"));
        f.Check1[0]->click();
        QCOMPARE(f.Label4->text(), QStringLiteral("Angebot"));
        f.Check1[1]->click();
        QCOMPARE(f.Label4->text(), QStringLiteral("Rechnung"));
        QCOMPARE(f.Command1->text(), QStringLiteral("aktuelle Rechnung speichern"));
        // Ticked from code (loading an offer) runs the same switch.
        f.Check1[1]->setChecked(true);
        QCOMPARE(f.Label4->text(), QStringLiteral("Angebot"));
    }

    void titelUmschalterNetto() {
        Blatt b("Netto=1\r\n");
        Form1& f = *b.f;
        QCOMPARE(f.Label4->text(), QStringLiteral("Nettorechnung"));
        QCOMPARE(f.Label5->text(), QStringLiteral("Nettorechnung"));
        f.Check1[1]->click();
        QCOMPARE(f.Label4->text(), QStringLiteral("Angebot"));
        f.Check1[1]->click();
        QCOMPARE(f.Label4->text(), QStringLiteral("Nettorechnung"));
        f.Check1[0]->click();
        QCOMPARE(f.Label4->text(), QStringLiteral("Nettorechnung"));
    }

    void letzteZeileEntfernen() {
        Blatt b("Wert=19\r\n");
        b.f->Command6->click();
        QCOMPARE(b.g().Rows(), 2);
        b.zeileTippen(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("10"));
        b.zeileTippen(QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("5"));
        QCOMPARE(b.g().Rows(), 4);
        QCOMPARE(b.f->Text5->text(), QStringLiteral("15,00"));
        b.f->Command6->click();
        b.f->Command6->click();
        QCOMPARE(b.g().Rows(), 2);
        // No recalculation: the totals still count the removed line.
        QCOMPARE(b.f->Text5->text(), QStringLiteral("15,00"));
        b.f->Command6->click();
        QCOMPARE(b.g().Rows(), 2);
        QCOMPARE(b.zelle(1, 1), QStringLiteral("A"));
    }

    void neuesBlatt() {
        Blatt b("Wert=19\r\nWaehrung=CHF\r\n");
        Form1& f = *b.f;
        b.zeileTippen(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("10"));
        b.zeileTippen(QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("5"));
        f.Text4[0]->setText(QStringLiteral("Kunde GmbH"));
        f.waehrung = QStringLiteral("USD");
        b.tippen(QStringLiteral("ungespeichert"));
        f.Command3[4]->click();
        QCOMPARE(b.g().Rows(), 4);
        QCOMPARE(b.zelle(0, 6), QStringLiteral("Gesamt"));
        for (int r = 1; r < 4; ++r)
            for (int c = 0; c < 8; ++c)
                QCOMPARE(b.zelle(r, c), QString());
        QCOMPARE(b.g().Row(), 1);
        QCOMPARE(b.g().Col(), 1);
        QCOMPARE(f.Text1->text(), QString());
        QCOMPARE(f.Text4[0]->text(), QStringLiteral("Kunde GmbH"));
        QCOMPARE(f.waehrung, QStringLiteral("CHF"));
        // The totals stay until the next calculation that finds a priced line.
        QCOMPARE(f.Text5->text(), QStringLiteral("20,00"));
        QVERIFY(b.p->meldungen().isEmpty());
    }

    void einstellungenZeigen() {
        Blatt b;
        Einstellungen& e = b.p->fenster<Einstellungen>();
        QVERIFY(e.isHidden());
        b.f->Command3[2]->click();
        QVERIFY(e.isVisible());
        e.Command2[1]->click();
        QVERIFY(e.isHidden());
        // The cancel path wrote the four letterhead shifts.
        QVERIFY(QFile::exists(iniPfadFuer(b.dir.path(), QStringLiteral("kontorix"))));
    }

    void skalierung_data() {
        QTest::addColumn<QSize>("bildschirm");
        QTest::addColumn<QList<int>>("breiten");
        QTest::newRow("1024x768") << QSize(1024, 768)
                                  << QList<int>{600, 5000, 1000, 1500, 1000, 10, 1500, 500};
        QTest::newRow("1280x1024") << QSize(1280, 1024)
                                   << QList<int>{750, 6250, 1250, 1875, 1250, 12, 1875, 625};
    }
    void skalierung() {
        QFETCH(QSize, bildschirm);
        QFETCH(QList<int>, breiten);
        Blatt b({}, bildschirm);
        for (int c = 0; c < 8; ++c)
            QCOMPARE(b.g().ColWidth(c), breiten.at(c));
        const auto [fx, fy] = Form1::skalierung(bildschirm);
        QCOMPARE(b.f->Command3[2]->x(), qRound(13500 * fx / 15));
        QCOMPARE(b.f->Label4->font().pointSizeF(), 26.25 * fy);
        QCOMPARE(b.g().font().pointSizeF(), 9.75 * fy);
        // The editor follows the grid's font, two points smaller.
        QCOMPARE(b.f->Text1->font().pointSizeF(), 9.75 * fy - 2);
    }

    // Fonts grow with the height, so on a screen that is narrower than 4:3 a caption would run
    // past its label; every caption stays whole on the usual screens.
    void beschriftungenPassen_data() {
        QTest::addColumn<QSize>("bildschirm");
        QTest::newRow("1024x768") << QSize(1024, 768);
        QTest::newRow("1280x1024") << QSize(1280, 1024);
        QTest::newRow("1366x768") << QSize(1366, 768);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
        QTest::newRow("1920x1200") << QSize(1920, 1200);
        QTest::newRow("2560x1440") << QSize(2560, 1440);
    }
    void beschriftungenPassen() {
        QFETCH(QSize, bildschirm);
        Blatt b({}, bildschirm);
        QList<QLabel*> beschriftungen(b.f->Label1.begin(), b.f->Label1.end());
        beschriftungen << b.f->Label2 << b.f->Label3 << b.f->Label6 << b.f->Label7 << b.f->Label8;
        for (const QLabel* l : beschriftungen) {
            const int noetig = QFontMetrics(l->font()).horizontalAdvance(l->text());
            QVERIFY2(noetig <= l->contentsRect().width(),
                     qPrintable(QStringLiteral("\"%1\" braucht %2 px, hat %3")
                                    .arg(l->text())
                                    .arg(noetig)
                                    .arg(l->contentsRect().width())));
        }
        // The customer captions keep one size.
        for (const QLabel* l : b.f->Label1)
            QCOMPARE(l->font(), b.f->Label1[0]->font());
    }

    void logoWirdGeladen() {
        QTemporaryDir dir;
        QImage bild(20, 30, QImage::Format_RGB32);
        bild.fill(Qt::red);
        QVERIFY(bild.save(dir.filePath(QStringLiteral("logo.gif")), "GIF") ||
                bild.save(dir.filePath(QStringLiteral("logo.gif")), "PNG"));
        Programm p(dir.path(), Gebietsschema::deutschland(), QDate(2026, 12, 16));
        Form1& f = p.fenster<Form1>();
        QList<QSize> gesehen;
        f.logoHalter = [&](const QImage& i) { gesehen << i.size(); };
        f.logo_laden();
        QFile::remove(dir.filePath(QStringLiteral("logo.gif")));
        f.logo_laden();
        QCOMPARE(gesehen, (QList<QSize>{QSize(20, 30), QSize(0, 0)}));
    }
};

QTEST_MAIN(TstForm1)
#include "tst_form1.moc"
