// The sheets that used to come out a cent off, typed into the real main window: what it shows,
// prints, saves and exports must be the figures worked out by hand.
#include "app/tastatur.h"
#include "documents/hauptfenster.h"
#include "export/csv.h"
#include "export/mdbexport.h"
#include "export/mdbwerkzeug.h"
#include "printing/druck.h"
#include "printing/druckdaten.h"
#include "printing/seite.h"
#include "printing/ui/druckdaten_sammeln.h"
#include "sheet/rechnen.h"

namespace {

/// One line as the user types it: description, quantity, price and, when not the default, a rate.
struct Eingabe {
    QString bezeichnung;
    QString anzahl;
    QString preis;
    QString satz;
};

struct Blatt : Hauptfenster {
    Blatt(const QByteArray& ini, const Gebietsschema& gebiet)
        : Hauptfenster("Rech-Nr=17\r\n" + ini, {}, gebiet) {}
    QString zelle(int r, int c) const { return g().TextMatrix(r, c); }

    void tippen(const Eingabe& e) const {
        tastatur::zeileTippen(f->Text1, e.bezeichnung, e.anzahl, e.preis, e.satz);
    }

    /// The totals block as printed: the lines between the last dash line and the rule, blanks
    /// folded.
    QStringList gedruckteSummen() const {
        const Druckdaten daten = druckdatenSammeln(*p);
        Aufzeichnung a;
        rechnungSetzen(a, daten);
        return summenblock(a.eintraege());
    }
};

/// A cell text as a double, the way a program takes the decimal value to the nearest double.
double alsDouble(QString text) {
    return text.replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

} // namespace

Q_DECLARE_METATYPE(Eingabe)

class TstCentgenau : public QObject {
    Q_OBJECT
private slots:
    void beispiele_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("schweiz");
        QTest::addColumn<QList<Eingabe>>("eingaben");
        QTest::addColumn<QStringList>("st");     // per line
        QTest::addColumn<QStringList>("gesamt"); // per line
        QTest::addColumn<QStringList>("summen"); // Text3(3) Steuer, Text3(0), Text3(1), Text3(2), Text5
        QTest::addColumn<QStringList>("druck");  // the printed totals lines
        QTest::newRow("netto 1 x 3,00 zu 19 und 1 x 1,50 zu 7")
            << QByteArray("Wert=19\r\nNetto=1\r\n") << false
            << QList<Eingabe>{{"Schrauben", "1", "3", ""}, {"Muttern", "1", "1,5", "7"}}
            << QStringList{"0,570", "0,105"} << QStringList{"3,00", "1,50"}
            << QStringList{"0,68", "4,50", "", "5,18", "5,18"}
            << QStringList{"NETTO = 4,50 EUR",       "Netto 7,00 % 1,50 EUR",  "MWSt. 7,00 % 0,11 EUR",
                           "Netto 19,00 % 3,00 EUR", "MWSt. 19,00 % 0,57 EUR", "RECHNUNGSBETRAG = 5,18 EUR"};
        QTest::newRow("brutto 1 x 9,50 und 1 x 0,99 zu 19")
            << QByteArray("Wert=19\r\n") << false
            << QList<Eingabe>{{"Lampe", "1", "9,5", ""}, {"Birne", "1", "0,99", ""}}
            << QStringList{"1,517", "0,158"} << QStringList{"9,50", "0,99"}
            << QStringList{"1,68", "10,49", "8,81", "", "10,49"}
            << QStringList{"NETTO = 8,81 EUR", "MWSt. = 1,68 EUR", "RECHNUNGSBETRAG = 10,49 EUR"};
        QTest::newRow("Schweiz 2.50 x 12.29")
            << QByteArray("Wert=7.7\r\n") << true << QList<Eingabe>{{"Beratung", "2.5", "12.29", ""}}
            << QStringList{""} << QStringList{"30.73"} << QStringList{"0.00", "30.73", "30.73", "", "30.73"}
            << QStringList{"NETTO = 30.73 EUR", "MWSt. = 0.00 EUR", "RECHNUNGSBETRAG = 30.73 EUR"};
        QTest::newRow("netto 5,00 x 3,99 zu 19")
            << QByteArray("Wert=19\r\nNetto=1\r\n") << false << QList<Eingabe>{{"Kabel", "5", "3,99", ""}}
            << QStringList{"3,791"} << QStringList{"19,95"}
            << QStringList{"3,79", "19,95", "", "23,74", "23,74"}
            << QStringList{"NETTO = 19,95 EUR", "MWSt. = 3,79 EUR", "RECHNUNGSBETRAG = 23,74 EUR"};
    }

    void beispiele() {
        QFETCH(QByteArray, ini);
        QFETCH(bool, schweiz);
        QFETCH(QList<Eingabe>, eingaben);
        QFETCH(QStringList, st);
        QFETCH(QStringList, gesamt);
        QFETCH(QStringList, summen);
        QFETCH(QStringList, druck);
        const Gebietsschema gebiet = schweiz ? Gebietsschema::schweiz() : Gebietsschema::deutschland();
        Blatt b(ini, gebiet);
        for (const Eingabe& e : eingaben)
            b.tippen(e);

        // Shown.
        for (int i = 0; i < eingaben.size(); ++i) {
            QCOMPARE(b.zelle(i + 1, spalte::St), st.at(i));
            QCOMPARE(b.zelle(i + 1, spalte::Gesamt), gesamt.at(i));
        }
        const Form1& f = *b.f;
        QCOMPARE((QStringList{f.Text3[3]->text(), f.Text3[0]->text(), f.Text3[1]->text(), f.Text3[2]->text(),
                              f.Text5->text()}),
                 summen);
        for (const Programm::Meldung& m : b.p->meldungen())
            QVERIFY2(m.titel != FehlerTitel, qPrintable(m.text));

        // Printed.
        QCOMPARE(b.gedruckteSummen(), druck);

        // Saved: the position lines carry the cells, the info line the amount.
        b.f->Command1_Click();
        const QString datei = b.jahr() + QStringLiteral("/17.rcn");
        const QByteArray gespeichert = testdateien::lesen(datei);
        for (int i = 0; i < eingaben.size(); ++i)
            QVERIFY2(gespeichert.contains(QStringLiteral(";%1;%2;").arg(st.at(i), gesamt.at(i)).toLatin1()),
                     gespeichert.constData());
        QVERIFY(gespeichert.startsWith(QByteArray(";17;" + summen.at(4).toLatin1() + ";")));

        // Exported as text: the same cells, the amount under "Gesamt".
        CsvExport csv(QStringLiteral("MWSt."), QStringLiteral("EUR"));
        QString ausgabe;
        const Exportergebnis c = exportieren(csv, datei, b.dir.path(), {false, gebiet}, &ausgabe);
        QVERIFY2(c.ok, qPrintable(c.text));
        const QByteArray text = testdateien::lesen(ausgabe);
        for (int i = 0; i < eingaben.size(); ++i)
            QVERIFY(text.contains(QStringLiteral(";%1;%2;EUR\r\n").arg(st.at(i), gesamt.at(i)).toLatin1()));
        QVERIFY(text.contains(QByteArray(";;;;;Gesamt:;" + summen.at(4).toLatin1() + ";\r\n")));

        // Exported into the database: number fields are doubles there, each the nearest one to the
        // cell's decimal value (a Swiss sheet has no St, which a number field cannot take empty).
        if (schweiz) return;
        MDBTOOLS_NOETIG();
        const QString mdb = b.dir.filePath(QStringLiteral("17.mdb"));
        MdbExport datenbank;
        const Exportergebnis m = dateiExportieren(datenbank, datei, mdb, {false, gebiet});
        QVERIFY2(m.ok && m.text.isEmpty(), qPrintable(m.text));
        QString fehler;
        const QList<QJsonObject> zeilen = mdbZeilen(mdb, QStringLiteral("Artikel"), &fehler);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        QCOMPARE(zeilen.size(), eingaben.size());
        for (int i = 0; i < eingaben.size(); ++i) {
            QCOMPARE(zeilen[i].value(QStringLiteral("Steuer")).toDouble(), alsDouble(st.at(i)));
            QCOMPARE(zeilen[i].value(QStringLiteral("gesamt")).toDouble(), alsDouble(gesamt.at(i)));
        }
    }

    // A quantity no invoice reaches is refused with a message, not computed into a wrong total.
    void zuGrossWirdGemeldet() {
        Blatt b("Wert=19\r\n", Gebietsschema::deutschland());
        b.tippen({"Sand", "10000000000000000", "1", ""});
        QCOMPARE(b.zelle(1, spalte::Anzahl), QStringLiteral("10000000000000000,00"));
        QCOMPARE(b.zelle(1, spalte::Gesamt), QString());
        QCOMPARE(b.f->Text5->text(), QString());
        QVERIFY(!b.p->meldungen().isEmpty());
        const Programm::Meldung m = b.p->meldungen().last();
        QCOMPARE(m.text, geldZuGrossText());
        QCOMPARE(m.titel, FehlerTitel);
        QCOMPARE(m.symbol, Programm::Symbol::Information);

        // Ten trillion at a cent each is computed exactly (it once read as 1 through an exponent).
        b.p->meldungenLeeren();
        b.f->MSFlexGrid1->setTextMatrix(1, spalte::Anzahl, QStringLiteral("10000000000000,00"));
        b.f->MSFlexGrid1->setTextMatrix(1, spalte::Einzelpreis, QStringLiteral("0,01"));
        b.f->MSFlexGrid1_LeaveCell();
        QCOMPARE(b.zelle(1, spalte::Gesamt), QStringLiteral("100000000000,00"));
        QCOMPARE(b.zelle(1, spalte::St), QStringLiteral("15966386554,622"));
        QCOMPARE(b.f->Text5->text(), QStringLiteral("100000000000,00"));
        QVERIFY(b.p->meldungen().isEmpty());
    }
};

QTEST_MAIN(TstCentgenau)
#include "tst_centgenau.moc"
