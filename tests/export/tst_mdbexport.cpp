/*
 * Tests the export of a document file into a database file. Numbers are parsed by zahlWieEngine in
 * German and Swiss formats. Each position line becomes an ArtikelZeile or an AusgelassenePosition
 * with its reasons. Further tests cover the order and robustness of liste_view_als_mdb over whole
 * documents and the message texts. Whole exports run through dateiExportieren with MdbExport,
 * wrapped by exportieren_mdb_datei, and the written files are read back through mdbtools. The
 * failure tests check that a refused, unreadable or oversized source, or a missing target folder,
 * writes nothing and leaves an existing target unchanged.
 */
#include "base/ansi.h"
#include "documents/belegdatei.h"
#include "base/dateizugriff.h"
#include "documents/dokument.h"
#include "export/mdbexport.h"
#include "export/mdbwerkzeug.h"
#include "testdateien.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {
using testdateien::lesen;
using testdateien::schreiben;

const QString Info =
    QStringLiteral(";R2026-17;119,00;Müller GmbH;Hans Müller;Hauptstraße 1;12345 Berlin;K-4;16.12.2026;");

// Puts the header line first, then the positions, and turns them into bytes with zeilenNachAnsi,
// as a saved document would be.
QByteArray dokument(const QStringList& positionen) {
    QStringList zeilen{Info};
    zeilen += positionen;
    return zeilenNachAnsi(zeilen);
}

// One position line: eight fields after a leading ';', in the order Pos, text, quantity, price,
// tax rate, tax, total, currency.
QString position(int nr, const QString& text, const QString& anzahl, const QString& preis, const QString& ust,
                 const QString& steuer, const QString& gesamt, const QString& w) {
    return QStringLiteral(";%1;%2;%3;%4;%5;%6;%7;%8")
        .arg(QString::number(nr), text, anzahl, preis, ust, steuer, gesamt, w);
}

/// A document of n positions with values that differ per row.
QByteArray grossesDokument(int n, int textLaenge) {
    QStringList p;
    p.reserve(n);
    // i % 7 and i % 100 keep quantity and tax small while price and total grow with i. For
    // example, i = 8 gives quantity "1,5", price "8,25", tax "8,125" and total "8,75".
    for (int i = 1; i <= n; ++i) {
        QString text = QStringLiteral("Artikel %1 ").arg(i);
        // Pads the text to textLaenge with one letter per row, so rows differ.
        while (text.size() < textLaenge)
            text += QChar(u'a' + i % 26);
        p.append(position(i, text, QStringLiteral("%1,5").arg(i % 7), QStringLiteral("%1,25").arg(i),
                          QStringLiteral("19%"), QStringLiteral("%1,125").arg(i % 100),
                          QStringLiteral("%1,75").arg(i), QStringLiteral("EUR")));
    }
    return dokument(p);
}

/// One position line as the database export reads it.
std::variant<ArtikelZeile, AusgelassenePosition> artikelAusZeile(const QString& zeile, int nr,
                                                                 const Gebietsschema& g) {
    // dateizeile pairs the text with line number nr, which is reported as the line of a left-out
    // position.
    return artikelAusZeile(dateizeile(zeile, nr), g);
}

MdbInhalt liste_view_als_mdb(const QByteArray& dokument, const Gebietsschema& g) {
    // Passes the bytes through belegWieGespeichert under the name R.rcn and then into the real
    // liste_view_als_mdb. Tests thus see what an export of that saved file would see.
    return liste_view_als_mdb(belegWieGespeichert(dokument, QStringLiteral("R.rcn"), g));
}

/// The export of a document file into a database file, with the message the export window shows.
struct MdbErgebnis {
    bool gespeichert = false;
    int zeilen = 0;
    QList<AusgelassenePosition> ausgelassen;
    // Always taken from the second part of erfolgsmeldung, even when the export fails.
    QString titel;
    QString text;
    // Set for any failure, and for a success that returned its own text instead of the plain
    // success message.
    bool warnung = false;
};
// On success without a text, the message is the first part of erfolgsmeldung; otherwise it is the
// export's own text. The row count and left-out positions are read only after a successful export,
// and otherwise stay 0 and empty.
MdbErgebnis exportieren_mdb_datei(const QString& quelle, const QString& ziel, const Gebietsschema& g) {
    MdbExport mdb;
    const Exportergebnis r = dateiExportieren(mdb, quelle, ziel, {false, g});
    MdbErgebnis e;
    e.gespeichert = r.ok;
    e.titel = mdb.erfolgsmeldung(ziel).second;
    e.text = r.ok && r.text.isEmpty() ? mdb.erfolgsmeldung(ziel).first : r.text;
    e.warnung = !r.ok || !r.text.isEmpty();
    if (r.ok) {
        e.zeilen = mdb.zeilen();
        e.ausgelassen = mdb.ausgelassen();
    }
    return e;
}

} // namespace

class TstMdbExport : public QObject {
    Q_OBJECT
private slots:
    // In the German format the comma is the decimal mark and '.' groups digits, so "1.5" reads as
    // 15. The Swiss format uses '.' for decimals and the apostrophe for groups, and refuses a
    // comma. Blanks and a leading comma are accepted. Units, percent signs, a second comma, a
    // group after the comma and overflow are refused.
    void zahlen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("schweiz");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("wert");
        QTest::newRow("komma") << "12,50" << false << true << 12.5;
        QTest::newRow("drei stellen") << "3,193" << false << true << 3.193;
        QTest::newRow("gruppen") << "1.234,56" << false << true << 1234.56;
        QTest::newRow("punkt ist gruppe") << "1.5" << false << true << 15.0;
        QTest::newRow("vorzeichenstelle") << " 17" << false << true << 17.0;
        QTest::newRow("negativ") << "-3,50" << false << true << -3.5;
        QTest::newRow("blanks") << "  7  " << false << true << 7.0;
        QTest::newRow("exponent") << "1,5E3" << false << true << 1500.0;
        QTest::newRow("nur komma vorn") << ",5" << false << true << 0.5;
        QTest::newRow("leer") << "" << false << false << 0.0;
        QTest::newRow("nur blanks") << "   " << false << false << 0.0;
        QTest::newRow("text") << "abc" << false << false << 0.0;
        QTest::newRow("zahl mit text") << "12 Stück" << false << false << 0.0;
        QTest::newRow("zwei kommas") << "1,2,3" << false << false << 0.0;
        QTest::newRow("gruppe nach komma") << "1,2.3" << false << false << 0.0;
        QTest::newRow("zu gross") << "1E999" << false << false << 0.0;
        QTest::newRow("nur vorzeichen") << "-" << false << false << 0.0;
        QTest::newRow("prozent") << "19%" << false << false << 0.0;
        QTest::newRow("schweiz punkt") << "12.50" << true << true << 12.5;
        QTest::newRow("schweiz gruppe") << "1'234.5" << true << true << 1234.5;
        QTest::newRow("schweiz komma") << "12,50" << true << false << 0.0;
    }
    void zahlen() {
        QFETCH(QString, text);
        QFETCH(bool, schweiz);
        QFETCH(bool, ok);
        QFETCH(double, wert);
        const auto z = zahlWieEngine(text, schweiz ? Gebietsschema::schweiz() : Gebietsschema::deutschland());
        QCOMPARE(z.has_value(), ok);
        if (ok) QCOMPARE(*z, wert);
    }

    void zeilen_data() {
        QTest::addColumn<QString>("zeile");
        QTest::addColumn<QString>("grund"); // empty: stored
        // The limits tested are 30 characters for the text, 8 for the tax rate and 5 for the
        // currency; one character more is refused.
        const QString dreissig(30, QLatin1Char('x'));
        QTest::newRow("normal") << ";1;Äpfel;2,00;12,50;19%;4,750;25,00;€"
                                << "";
        QTest::newRow("30 zeichen") << ";1;" + dreissig + ";1;1;19%;0,190;1,00;EUR"
                                    << "";
        QTest::newRow("31 zeichen") << ";1;" + dreissig + "y;1;1;19%;0,190;1,00;EUR"
                                    << "Bezeichnung länger als 30 Zeichen";
        QTest::newRow("mwst 9") << ";1;A;1;1;123456789;0,190;1,00;EUR"
                                << "MWST „123456789“ länger als 8 Zeichen";
        QTest::newRow("mwst 8") << ";1;A;1;1;12345678;0,190;1,00;EUR"
                                << "";
        QTest::newRow("währung 6") << ";1;A;1;1;19%;0,190;1,00;EURO-X"
                                   << "Währung „EURO-X“ länger als 5 Zeichen";
        // %2 and %1 in the currency must appear verbatim in the reason and must not be replaced as
        // placeholders.
        QTest::newRow("platzhalter im text") << ";1;A;1;1;19%;0,190;1,00;%2%1xy"
                                             << "Währung „%2%1xy“ länger als 5 Zeichen";
        // An empty tax rate and an empty currency are allowed; only empty number fields are
        // reasons.
        QTest::newRow("leere texte") << ";1;A;1;1;;0,190;1,00;"
                                     << "";
        QTest::newRow("textzeile") << ";3;Lieferung frei Haus;;;;;;EUR"
                                   << "leer: Anzahl, Einzelpreis, Steuer, Gesamt";
        QTest::newRow("ohne pos") << ";;A;1;1;19%;0,190;1,00;EUR"
                                  << "leer: Pos.";
        QTest::newRow("pos kein zahl") << ";x;A;1;1;19%;0,190;1,00;EUR"
                                       << "Pos. „x“ ist keine Zahl";
        // The ';' inside the text shifts every later field. Among the reasons is that the shifted
        // quantity "B" is not a number.
        QTest::newRow("semikolon im text") << ";1;A;B;1;1;19%;0,190;1,00;EUR"
                                           << "Anzahl „B“ ist keine Zahl";
        // Shifted, even a row whose cells all read as numbers is not what its columns say.
        QTest::newRow("verschoben, lauter zahlen")
            << ";1;Schrauben; 4;1,00;2,00;19,00;0,319;2,00;EUR"
            << "verschobene Zeile (9 statt 8 Felder: ein „;“ im Text hat die Felder danach verschoben)";
        QTest::newRow("zwei strichpunkte") << ";1;A;B;C;1,00;2,00;19,00;0,319;2,00;EUR"
                                           << "verschobene Zeile (10 statt 8 Felder: ein „;“ im Text hat die "
                                              "Felder danach verschoben)";
        QTest::newRow("zu wenige felder") << ";1;A;1;1"
                                          << "unvollständige Zeile (4 statt 8 Felder)";
        QTest::newRow("ohne trenner") << "Unsinn"
                                      << "unvollständige Zeile (0 statt 8 Felder)";
    }
    void zeilen() {
        QFETCH(QString, zeile);
        QFETCH(QString, grund);
        const auto e = artikelAusZeile(zeile, 5, Gebietsschema::deutschland());
        if (grund.isEmpty()) {
            QVERIFY(std::holds_alternative<ArtikelZeile>(e));
        } else {
            QVERIFY(std::holds_alternative<AusgelassenePosition>(e));
            const AusgelassenePosition& a = std::get<AusgelassenePosition>(e);
            QCOMPARE(a.zeile, 5);
            QVERIFY2(a.gruende.contains(grund), qPrintable(a.gruende.join(QStringLiteral(" | "))));
        }
    }

    // Typographic quotes and umlauts pass through unchanged, and "2,5" and "4,750" read with the
    // comma as decimal mark.
    void werteEinerZeile() {
        const auto e = artikelAusZeile(QStringLiteral(";2;Äpfel „rot“;2,5;12,50;19%;4,750;25,00;€"), 3,
                                       Gebietsschema::deutschland());
        const ArtikelZeile& z = std::get<ArtikelZeile>(e);
        QCOMPARE(z.pos, 2.0);
        QCOMPARE(z.bezeichnung, QStringLiteral("Äpfel „rot“"));
        QCOMPARE(z.anzahl, 2.5);
        QCOMPARE(z.preis, 12.5);
        QCOMPARE(z.ust, QStringLiteral("19%"));
        QCOMPARE(z.steuer, 4.75);
        QCOMPARE(z.gesamt, 25.0);
        QCOMPARE(z.w, QStringLiteral("€"));
    }

    void dokumentInDateiReihenfolge() {
        // LF alone, a blank line, a last line without line end; the info line is never a row.
        const QByteArray d = QByteArray(";R1;1,00;a;b;c;d;e;f;\n") + ";2;Zwei;1;1;19%;0,19;1,00;EUR\n" +
                             "\r\n" + ";1;Eins;1;1;19%;0,19;1,00;EUR\r\n" + ";;Nur Text;;;;;;EUR\r\n" +
                             ";3;Drei;1;1;19%;0,19;1,00;EUR";
        const MdbInhalt i = liste_view_als_mdb(d, Gebietsschema::deutschland());
        QCOMPARE(i.zeilen.size(), 3);
        QCOMPARE(i.zeilen.at(0).bezeichnung, QStringLiteral("Zwei"));
        QCOMPARE(i.zeilen.at(1).bezeichnung, QStringLiteral("Eins"));
        QCOMPARE(i.zeilen.at(2).bezeichnung, QStringLiteral("Drei"));
        QCOMPARE(i.ausgelassen.size(), 1);
        QCOMPARE(i.ausgelassen.at(0).zeile, 5);
        QCOMPARE(i.ausgelassen.at(0).bezeichnung, QStringLiteral("Nur Text"));
        // Empty input, or a document holding only the header line, gives no rows.
        QVERIFY(liste_view_als_mdb(QByteArray(), Gebietsschema::deutschland()).zeilen.isEmpty());
        QVERIFY(liste_view_als_mdb(Info.toLatin1(), Gebietsschema::deutschland()).zeilen.isEmpty());
    }

    void beliebigeBytes() {
        // The fixed seed makes the random inputs repeatable. Whatever the bytes, every accepted
        // row must keep within the limits 30, 8 and 5.
        QRandomGenerator zufall(4711);
        QList<QByteArray> eingaben{QByteArray(1 << 20, 'x'), QByteArray(1000, '\0'), QByteArray(5000, ';'),
                                   QByteArray(3000, '\r'), QByteArray(3000, '\n')};
        for (int n : {1, 17, 4096, 200000}) {
            QByteArray b(n, '\0');
            for (char& c : b)
                c = static_cast<char>(zufall.bounded(256));
            eingaben.append(b);
        }
        QByteArray fast = grossesDokument(50, 10);
        fast.truncate(fast.size() / 2); // cut in the middle of a line
        eingaben.append(fast);
        for (const QByteArray& e : eingaben) {
            const MdbInhalt i = liste_view_als_mdb(e, Gebietsschema::deutschland());
            for (const ArtikelZeile& z : i.zeilen)
                QVERIFY(z.bezeichnung.size() <= 30 && z.ust.size() <= 8 && z.w.size() <= 5);
        }
        // The truncated document has one newline for the header plus one per complete position.
        // The header is never a row, so its newline stands for the cut last line. That partial
        // line must therefore end up either as a row or as left out.
        QCOMPARE(liste_view_als_mdb(fast, Gebietsschema::deutschland()).zeilen.size() +
                     liste_view_als_mdb(fast, Gebietsschema::deutschland()).ausgelassen.size(),
                 qsizetype(fast.count('\n')));
    }

    void meldungstexte() {
        // Covers the success text and the left-out message. The message has singular and plural
        // forms, keeps the file name verbatim even when it contains %2, and lists at most 20
        // positions before counting the rest: 25 left out give 20 listed lines and "5 weitere".
        QCOMPARE(mdbErfolgsText(QStringLiteral("/daten/Export/R17.mdb")),
                 QStringLiteral("Erfolgreich als /daten/Export/R17.mdb gespeichert."));
        AusgelassenePosition a{4,
                               QStringLiteral("3"),
                               QStringLiteral("Lieferung"),
                               {QStringLiteral("leer: Anzahl, Einzelpreis, Steuer, Gesamt")}};
        QCOMPARE(mdbAuslassungsText(QStringLiteral("x.mdb"), 2, {a}),
                 QStringLiteral("Gespeichert als x.mdb, aber 1 Position konnte nicht übernommen werden:\n\n"
                                "Zeile 4, Pos. 3 „Lieferung“: leer: Anzahl, Einzelpreis, Steuer, Gesamt\n\n"
                                "2 Positionen wurden übernommen."));
        QVERIFY(mdbAuslassungsText(QStringLiteral("R%2.mdb"), 0, {a, a})
                    .startsWith(QStringLiteral("Gespeichert als R%2.mdb, aber 2 Positionen")));
        const QList<AusgelassenePosition> viele(25, a);
        const QString t = mdbAuslassungsText(QStringLiteral("x.mdb"), 1, viele);
        QVERIFY(t.startsWith(QStringLiteral("Gespeichert als x.mdb, aber 25 Positionen konnten nicht")));
        QCOMPARE(t.count(QStringLiteral("Zeile 4")), 20);
        QVERIFY(t.endsWith(QStringLiteral("\n… und 5 weitere.\n\n1 Position wurde übernommen.")));
    }

    // --- through the file and mdbtools ---------------------------------------------------------
    void dreiPositionen() {
        MDBTOOLS_NOETIG();
        QTemporaryDir dir;
        const QString quelle = dir.filePath(QStringLiteral("R17.rcn"));
        const QString ziel = dir.filePath(QStringLiteral("R17.mdb"));
        QVERIFY(schreiben(
            quelle,
            dokument({position(1, QStringLiteral("Äpfel „Boskop“"), QStringLiteral("2,5"),
                               QStringLiteral("12,50"), QStringLiteral("19%"), QStringLiteral("5,938"),
                               QStringLiteral("31,25"), QStringLiteral("€")),
                      position(2, QStringLiteral("Birnen; frisch"), QStringLiteral("1,00"),
                               QStringLiteral("3,00"), QStringLiteral("7%"), QStringLiteral("0,210"),
                               QStringLiteral("3,00"), QStringLiteral("EUR")),
                      position(3, QStringLiteral("Größe XL"), QStringLiteral("-1"),
                               QStringLiteral("1.234,56"), QStringLiteral("19%"), QStringLiteral("-234,566"),
                               QStringLiteral("-1234,56"), QStringLiteral("EUR"))})));
        const MdbErgebnis e = exportieren_mdb_datei(quelle, ziel, Gebietsschema::deutschland());
        // "Birnen; frisch" splits into two fields: the engine rejects "frisch" as a quantity.
        QVERIFY(e.gespeichert);
        QCOMPARE(e.zeilen, 2);
        QCOMPARE(e.titel, QStringLiteral("Speichern"));
        QVERIFY(e.warnung);
        QCOMPARE(e.ausgelassen.size(), 1);
        QCOMPARE(e.ausgelassen.at(0).zeile, 3);
        // The reason quotes the shifted quantity field with the leading blank that follows the ';'
        // in "Birnen; frisch".
        QVERIFY(e.text.contains(QStringLiteral("Zeile 3, Pos. 2 „Birnen“: Anzahl „ frisch“ ist keine Zahl")));

        QString fehler;
        // Only the two accepted positions are stored, in file order. Pos 3 shows the German
        // grouped price 1.234,56 read as 1234.56.
        const QList<QJsonObject> r = mdbZeilen(ziel, QStringLiteral("Artikel"), &fehler);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        QCOMPARE(r.size(), 2);
        const QJsonObject& a = r.at(0);
        QCOMPARE(a.value(QStringLiteral("Pos")).toDouble(), 1.0);
        QCOMPARE(a.value(QStringLiteral("Bezeichnung")).toString(), QStringLiteral("Äpfel „Boskop“"));
        QCOMPARE(a.value(QStringLiteral("Anzahl")).toDouble(), 2.5);
        QCOMPARE(a.value(QStringLiteral("Preis")).toDouble(), 12.5);
        QCOMPARE(a.value(QStringLiteral("UST")).toString(), QStringLiteral("19%"));
        QCOMPARE(a.value(QStringLiteral("Steuer")).toDouble(), 5.938);
        QCOMPARE(a.value(QStringLiteral("gesamt")).toDouble(), 31.25);
        QCOMPARE(a.value(QStringLiteral("W")).toString(), QStringLiteral("€"));
        const QJsonObject& b = r.at(1);
        QCOMPARE(b.value(QStringLiteral("Pos")).toDouble(), 3.0);
        QCOMPARE(b.value(QStringLiteral("Bezeichnung")).toString(), QStringLiteral("Größe XL"));
        QCOMPARE(b.value(QStringLiteral("Anzahl")).toDouble(), -1.0);
        QCOMPARE(b.value(QStringLiteral("Preis")).toDouble(), 1234.56);
        QCOMPARE(b.value(QStringLiteral("Steuer")).toDouble(), -234.566);
        QCOMPARE(b.value(QStringLiteral("gesamt")).toDouble(), -1234.56);

        // The column types and the text limits 30, 8 and 5 appear in the schema.
        const MdbAusgabe schema = mdbLauf(QStringLiteral("mdb-schema"), {ziel});
        QVERIFY2(schema.ok, qPrintable(schema.fehler));
        QString s = schema.aus;
        s.remove(QLatin1Char('\t'));
        QVERIFY2(
            s.contains(QStringLiteral("CREATE TABLE [Artikel]\n (\n[Pos]Double, \n[Bezeichnung]Text (30), "
                                      "\n[Anzahl]Double, \n[Preis]Double, \n[UST]Text (8), \n[Steuer]Double, "
                                      "\n[gesamt]Double, \n[W]Text (5)\n);")),
            qPrintable(s));
        const MdbAusgabe tabellen = mdbLauf(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), ziel});
        QVERIFY2(tabellen.ok, qPrintable(tabellen.fehler));
        QCOMPARE(tabellen.aus, QStringLiteral("Artikel\n"));
    }

    // No mdbtools needed: only the export result and its message are checked.
    void erfolgOhneAuslassung() {
        QTemporaryDir dir;
        const QString quelle = dir.filePath(QStringLiteral("R1.rcn"));
        const QString ziel = dir.filePath(QStringLiteral("R1.mdb"));
        QVERIFY(schreiben(quelle, grossesDokument(3, 5)));
        const MdbErgebnis e = exportieren_mdb_datei(quelle, ziel, Gebietsschema::deutschland());
        QVERIFY(e.gespeichert);
        QVERIFY(!e.warnung);
        QCOMPARE(e.zeilen, 3);
        QCOMPARE(e.text, QStringLiteral("Erfolgreich als ") + ziel + QStringLiteral(" gespeichert."));
        QCOMPARE(e.titel, QStringLiteral("Speichern"));
    }

    // The second export replaces the file, so the count stays 3 instead of adding up to 6.
    void zweimalExportiert() {
        MDBTOOLS_NOETIG();
        QTemporaryDir dir;
        const QString quelle = dir.filePath(QStringLiteral("R1.rcn"));
        const QString ziel = dir.filePath(QStringLiteral("R1.mdb"));
        QVERIFY(schreiben(quelle, grossesDokument(3, 5)));
        QVERIFY(exportieren_mdb_datei(quelle, ziel, Gebietsschema::deutschland()).gespeichert);
        QVERIFY(exportieren_mdb_datei(quelle, ziel, Gebietsschema::deutschland()).gespeichert);
        const MdbAusgabe n = mdbLauf(QStringLiteral("mdb-count"), {ziel, QStringLiteral("Artikel")});
        QVERIFY2(n.ok, qPrintable(n.fehler));
        QCOMPARE(n.aus.trimmed(), QStringLiteral("3"));
    }

    // With 20000 positions the file must grow past 512 pages of 4096 bytes; the smaller cases must
    // stay below that size.
    void grosseDokumente_data() {
        QTest::addColumn<int>("positionen");
        QTest::addColumn<int>("textLaenge");
        QTest::addColumn<bool>("ueber512");
        QTest::newRow("keine") << 0 << 0 << false;
        QTest::newRow("5000") << 5000 << 20 << false;
        QTest::newRow("20000, über 512 seiten") << 20000 << 30 << true;
    }
    void grosseDokumente() {
        MDBTOOLS_NOETIG();
        QFETCH(int, positionen);
        QFETCH(int, textLaenge);
        QFETCH(bool, ueber512);
        QTemporaryDir dir;
        const QString quelle = dir.filePath(QStringLiteral("R.rcn"));
        const QString ziel = dir.filePath(QStringLiteral("R.mdb"));
        QVERIFY(schreiben(quelle, grossesDokument(positionen, textLaenge)));
        const MdbErgebnis e = exportieren_mdb_datei(quelle, ziel, Gebietsschema::deutschland());
        QVERIFY2(e.gespeichert && !e.warnung, qPrintable(e.text));
        QCOMPARE(e.zeilen, positionen);
        QCOMPARE(QFileInfo(ziel).size() > 512 * 4096, ueber512);

        const MdbAusgabe n = mdbLauf(QStringLiteral("mdb-count"), {ziel, QStringLiteral("Artikel")});
        QVERIFY2(n.ok, qPrintable(n.fehler));
        QCOMPARE(n.aus.trimmed().toInt(), positionen);
        QString fehler;
        const QList<QJsonObject> r = mdbZeilen(ziel, QStringLiteral("Artikel"), &fehler);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        QCOMPARE(r.size(), positionen);
        // Expected values come from parsing the saved source again. The quantity is checked
        // directly as (i + 1) % 7 + 0.5, because positions are numbered from 1.
        const MdbInhalt erwartet = liste_view_als_mdb(lesen(quelle), Gebietsschema::deutschland());
        for (int i = 0; i < positionen; ++i) {
            const QJsonObject& o = r.at(i);
            const ArtikelZeile& z = erwartet.zeilen.at(i);
            QCOMPARE(o.value(QStringLiteral("Pos")).toDouble(), double(i + 1));
            QCOMPARE(o.value(QStringLiteral("Bezeichnung")).toString(), z.bezeichnung);
            QCOMPARE(o.value(QStringLiteral("Anzahl")).toDouble(), (i + 1) % 7 + 0.5);
            QCOMPARE(o.value(QStringLiteral("Preis")).toDouble(), z.preis);
            QCOMPARE(o.value(QStringLiteral("Steuer")).toDouble(), z.steuer);
            QCOMPARE(o.value(QStringLiteral("gesamt")).toDouble(), z.gesamt);
            QCOMPARE(o.value(QStringLiteral("W")).toString(), QStringLiteral("EUR"));
        }
    }

    void schweizerZahlen() {
        MDBTOOLS_NOETIG();
        QTemporaryDir dir;
        const QString quelle = dir.filePath(QStringLiteral("R.rcn"));
        const QString ziel = dir.filePath(QStringLiteral("R.mdb"));
        // Swiss format: the apostrophe groups and '.' is the decimal mark, so "1'000" reads as
        // 1000 and "12'500.00" as 12500.
        QVERIFY(schreiben(quelle, dokument({QStringLiteral(";1;Kaffee;1'000;12.50;0;0.000;12'500.00;CHF")})));
        const MdbErgebnis e = exportieren_mdb_datei(quelle, ziel, Gebietsschema::schweiz());
        QVERIFY2(e.gespeichert && !e.warnung, qPrintable(e.text));
        const QList<QJsonObject> r = mdbZeilen(ziel, QStringLiteral("Artikel"));
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.at(0).value(QStringLiteral("Anzahl")).toDouble(), 1000.0);
        QCOMPARE(r.at(0).value(QStringLiteral("Preis")).toDouble(), 12.5);
        QCOMPARE(r.at(0).value(QStringLiteral("gesamt")).toDouble(), 12500.0);
    }

    // What the open dialog refuses to open is refused here too, with its reason, and nothing is
    // written: random bytes, a NUL inside a text (it would end the stored text there), more than
    // 100,000 lines.
    void wieDerOeffnenDialog_data() {
        QTest::addColumn<QByteArray>("inhalt");
        QTest::addColumn<QString>("grund");
        const QString zeichen =
            QStringLiteral("Sie enthält Zeichen, die in keiner Rechnung vorkommen; sie ist "
                           "keine Rechnung dieses Programms oder beschädigt.");
        // 100000 random bytes from the fixed seed 99, so the case is repeatable.
        QByteArray b(100000, '\0');
        QRandomGenerator zufall(99);
        for (char& c : b)
            c = static_cast<char>(zufall.bounded(256));
        QTest::newRow("binär") << b << zeichen;
        QTest::newRow("NUL im Text") << dokument({QString(QStringLiteral(";1;Schr") + QChar(0) +
                                                          QStringLiteral("auben;1;1;19%;0,190;1,00;EUR"))})
                                     << zeichen;
        // MaxDokumentzeilen positions plus the header line is one line more than
        // MaxDokumentzeilen.
        QTest::newRow("mehr als 100.000 Zeilen")
            << grossesDokument(MaxDokumentzeilen, 5)
            << QStringLiteral("Sie hat mehr als 100.000 Zeilen; das ist keine Rechnung dieses Programms.");
    }
    void wieDerOeffnenDialog() {
        QFETCH(QByteArray, inhalt);
        QFETCH(QString, grund);
        QTemporaryDir dir;
        const QString quelle = dir.filePath(QStringLiteral("R.rcn"));
        const QString ziel = dir.filePath(QStringLiteral("R.mdb"));
        QVERIFY(schreiben(quelle, inhalt));
        const MdbErgebnis e = exportieren_mdb_datei(quelle, ziel, Gebietsschema::deutschland());
        QVERIFY(!e.gespeichert);
        QVERIFY(e.warnung);
        // The reason follows a fixed sentence that names the source path.
        QCOMPARE(e.text, QStringLiteral("Die Rechnung ") + quelle +
                             QStringLiteral(" wurde nicht exportiert. ") + grund);
        // A refused document produces no target file at all.
        QVERIFY(!QFile::exists(ziel));
    }

    // A row shifted by a ";" in an older file's text is left out and counted, even when its cells
    // happen to read as numbers.
    void verschobeneZeileAusgelassen() {
        QTemporaryDir dir;
        const QString quelle = dir.filePath(QStringLiteral("R.rcn"));
        const QString ziel = dir.filePath(QStringLiteral("R.mdb"));
        QVERIFY(
            schreiben(quelle, dokument({QStringLiteral(";1;Kaffee;1,00;1,00;19,00;0,160;1,00;EUR"),
                                        QStringLiteral(";2;Schrauben; 4;1,00;2,00;19,00;0,319;2,00;EUR")})));
        const MdbErgebnis e = exportieren_mdb_datei(quelle, ziel, Gebietsschema::deutschland());
        QVERIFY(e.gespeichert);
        QCOMPARE(e.zeilen, 1);
        QCOMPARE(e.ausgelassen.size(), 1);
        QCOMPARE(e.ausgelassen[0].zeile, 3);
        QCOMPARE(e.text, QStringLiteral("Gespeichert als ") + ziel +
                             QStringLiteral(
                                 ", aber 1 Position konnte nicht übernommen werden:\n\nZeile 3, Pos. 2 "
                                 "„Schrauben“: verschobene Zeile (9 statt 8 Felder: ein „;“ im Text hat die "
                                 "Felder danach verschoben)\n\n1 Position wurde übernommen."));
    }

    // --- failures -------------------------------------------------------------------------------
    void dokumentFehlt() {
        QTemporaryDir dir;
        const QString ziel = dir.filePath(QStringLiteral("R.mdb"));
        QVERIFY(schreiben(ziel, "alte Datei"));
        const MdbErgebnis e = exportieren_mdb_datei(dir.filePath(QStringLiteral("fehlt.rcn")), ziel,
                                                    Gebietsschema::deutschland());
        QVERIFY(!e.gespeichert);
        QVERIFY(e.warnung);
        QCOMPARE(e.titel, QStringLiteral("Speichern"));
        QVERIFY(e.text.startsWith(QStringLiteral("Die Rechnung ")));
        QVERIFY(e.text.endsWith(QStringLiteral(" konnte nicht gelesen werden. Es wurde nichts exportiert.")));
        QCOMPARE(lesen(ziel), QByteArray("alte Datei")); // an existing export stays as it was
    }

    void zielOrdnerFehlt() {
        QTemporaryDir dir;
        const QString quelle = dir.filePath(QStringLiteral("R.rcn"));
        QVERIFY(schreiben(quelle, grossesDokument(2, 5)));
        const QString ziel = dir.filePath(QStringLiteral("fehlt/R.mdb"));
        const MdbErgebnis e = exportieren_mdb_datei(quelle, ziel, Gebietsschema::deutschland());
        QVERIFY(!e.gespeichert);
        // The message names the target, and no file appears at that path.
        QVERIFY(e.text.startsWith(QStringLiteral("Die Datenbank ") + ziel +
                                  QStringLiteral(" konnte nicht angelegt")));
        QVERIFY(!QFile::exists(ziel));
    }

    void dokumentZuGross() {
        QTemporaryDir dir;
        const QString quelle = dir.filePath(QStringLiteral("R.rcn"));
        {
            QFile f(quelle);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // One byte over LeseGrenze must be refused as too large, and nothing is written to the
            // target.
            QVERIFY(f.resize(LeseGrenze + 1)); // sparse: nothing is written
        }
        const MdbErgebnis e = exportieren_mdb_datei(quelle, dir.filePath(QStringLiteral("R.mdb")),
                                                    Gebietsschema::deutschland());
        QVERIFY(!e.gespeichert);
        QVERIFY(e.text.contains(QStringLiteral("zu groß")));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("R.mdb"))));
    }
};

QTEST_GUILESS_MAIN(TstMdbExport)
#include "tst_mdbexport.moc"
