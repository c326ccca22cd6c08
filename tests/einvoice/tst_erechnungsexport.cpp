// The e-invoice of a saved invoice file, through the logic function and through "kontorix
// --e-rechnung", read back with xmllint, poppler-utils and qpdf and compared with the printed invoice.
#include "app/befehlszeile.h"
#include "befehlslauf.h"
#include "documents/belegdatei.h"
#include "erechnungsdatei.h"
#include "einvoice/erechnungsexport.h"
#include "settings/ini.h"
#include "testdateien.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

using namespace erechnungsdatei;

namespace {

struct Programmordner {
    QTemporaryDir programm, jahr;
    QString dokument;
    QString ini() const { return iniPfadFuer(programm.path(), QStringLiteral("kontorix")); }
    Exportumgebung umgebung() const {
        return {ini(), programm.path(), Gebietsschema::deutschland(), QStringLiteral("MWSt."),
                QStringLiteral("EUR")};
    }
    Programmordner(bool netto, const QByteArray& kunden = KundenIni,
                   const QString& name = QStringLiteral("4711.rcn")) {
        [&] {
            QVERIFY(testdateien::schreiben(ini(), einstellungen(netto)));
            QVERIFY(testdateien::schreiben(programm.filePath(QStringLiteral("Kunden.ini")), kunden));
            dokument = jahr.filePath(name);
            QVERIFY(testdateien::schreiben(dokument, Dokument));
        }();
    }
    QStringList dateien() const { return QDir(jahr.path()).entryList(QDir::Files, QDir::Name); }
};

/// The invoice's e-invoice in format `format` by way `weg` ("Funktion" or "Befehlszeile"), to the
/// default target; the target's path, or the message.
QString erstellen(const Programmordner& o, const QString& weg, const QString& format, QString& meldung) {
    if (weg == QStringLiteral("Befehlszeile")) {
        const Befehlslauf l =
            befehlLaufen({QStringLiteral("--e-rechnung"), o.dokument, QStringLiteral("--format"), format},
                   o.programm.path());
        meldung = l.fehler;
        return l.code == 0 ? l.aus.trimmed() : QString();
    }
    QString ziel;
    const Exportergebnis e =
        erechnungAusDatei(o.dokument, format, QString(), o.umgebung(), std::nullopt, {}, &ziel);
    meldung = e.text;
    return e.ok ? ziel : QString();
}

} // namespace

class TstERechnungsexport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void gespeicherteRechnung_data();
    void gespeicherteRechnung();
    void fehlendeAngabenSchreibenNichts_data();
    void fehlendeAngabenSchreibenNichts();
    void zielUndErsetzen();
    void ciiUndUblNebeneinander();
    void befehlLesen_data();
    void befehlLesen();
};

void TstERechnungsexport::initTestCase() {
    XMLLINT_NOETIG();
    PDFWERKZEUGE_NOETIG("pdfdetach", "pdfinfo", "pdffonts", "qpdf");
}

void TstERechnungsexport::gespeicherteRechnung_data() {
    QTest::addColumn<bool>("netto");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("weg");
    QTest::addColumn<QString>("datei");
    // Worked out by hand: gross 20,00 at 19 % and 9,99 at 7 %; net 2 × 10,00 at 19 % and 9,99 at 7 %.
    QTest::addColumn<QStringList>("saetze"); ///< "rate:taxable/tax", as the breakdown lists them
    QTest::addColumn<QString>("zahlbar");
    for (const char* weg : {"Funktion", "Befehlszeile"})
        for (const auto& [format, datei] :
             {std::pair{"xrechnung-cii", "4711-xrechnung.xml"},
              std::pair{"xrechnung-ubl", "4711-xrechnung-ubl.xml"}, std::pair{"zugferd", "4711-zugferd.pdf"}}) {
            QTest::addRow("brutto %s %s", format, weg)
                << false << format << weg << datei << QStringList{"7:9.34/0.65", "19:16.81/3.19"} << "29.99";
            QTest::addRow("netto %s %s", format, weg)
                << true << format << weg << datei << QStringList{"7:9.99/0.70", "19:20.00/3.80"} << "34.49";
        }
}

void TstERechnungsexport::gespeicherteRechnung() {
    QFETCH(bool, netto);
    QFETCH(QString, format);
    QFETCH(QString, weg);
    QFETCH(QString, datei);
    QFETCH(QStringList, saetze);
    QFETCH(QString, zahlbar);
    Programmordner o(netto);
    QString meldung;
    const QString ziel = erstellen(o, weg, format, meldung);
    QVERIFY2(!ziel.isEmpty(), qPrintable(meldung));
    QCOMPARE(ziel, o.jahr.filePath(datei));
    QCOMPARE(o.dateien(), (QStringList{datei, QStringLiteral("4711.rcn")})); // by name: "-" before "."

    dateiPruefen(ziel, format, o.jahr.path(), saetze, zahlbar,
                 gedruckteSummen(o.dokument, o.ini(), o.programm.path(), netto));
}

void TstERechnungsexport::fehlendeAngabenSchreibenNichts_data() {
    QTest::addColumn<QByteArray>("kunden");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("meldung");
    QTest::newRow("keine E-Mail des Käufers")
        << QByteArray("[K-1]\r\nReferenz=04011000-12345-03\r\n") << "4711.rcn"
        << "Für die E-Rechnung fehlt: E-Mail-Adresse des Käufers";
    QTest::newRow("Angebot") << KundenIni << "4711.ang"
                             << "Ein Angebot ist keine Rechnung";
}

void TstERechnungsexport::fehlendeAngabenSchreibenNichts() {
    QFETCH(QByteArray, kunden);
    QFETCH(QString, name);
    QFETCH(QString, meldung);
    Programmordner o(false, kunden, name);
    for (const QString& format :
         {QStringLiteral("xrechnung-cii"), QStringLiteral("xrechnung-ubl"), QStringLiteral("zugferd")}) {
        const Exportergebnis e = erechnungAusDatei(o.dokument, format, QString(), o.umgebung(), std::nullopt);
        QVERIFY(!e.ok);
        QVERIFY2(e.text.startsWith(meldung), qPrintable(e.text));
        const Befehlslauf l =
            befehlLaufen({QStringLiteral("--e-rechnung"), o.dokument, QStringLiteral("--format"), format},
                   o.programm.path());
        QCOMPARE(l.code, 1);
        QVERIFY2(l.fehler.startsWith(meldung), qPrintable(l.fehler));
        QVERIFY(l.aus.isEmpty());
        QCOMPARE(o.dateien(), QStringList{name});
    }
}

void TstERechnungsexport::zielUndErsetzen() {
    Programmordner o(false);
    // "-o" names the target; an existing file is replaced only when the question allows it.
    const QString ziel = o.jahr.filePath(QStringLiteral("ablage.xml"));
    QVERIFY(testdateien::schreiben(ziel, "alt"));
    const Exportergebnis nein =
        erechnungAusDatei(o.dokument, QStringLiteral("xrechnung-ubl"), ziel, o.umgebung(), std::nullopt,
                          [](const QString&) { return false; });
    QVERIFY(!nein.ok && nein.abgebrochen);
    QCOMPARE(testdateien::lesen(ziel), QByteArray("alt"));
    const Befehlslauf l =
        befehlLaufen({QStringLiteral("--e-rechnung"), o.dokument, QStringLiteral("-o"), ziel}, o.programm.path());
    QCOMPARE(l.code, 0);
    QCOMPARE(l.aus.trimmed(), ziel);
    // The default format is XRechnung CII.
    QCOMPARE(xpathText(ziel, QStringLiteral("name(/*)")), QStringLiteral("rsm:CrossIndustryInvoice"));
    const Befehlslauf unbekannt = befehlLaufen(
        {QStringLiteral("--e-rechnung"), o.dokument, QStringLiteral("--format"), QStringLiteral("pdf")},
        o.programm.path());
    QCOMPARE(unbekannt.code, 1);
    QVERIFY2(unbekannt.fehler.contains(QStringLiteral("Unbekanntes Format „pdf“")),
             qPrintable(unbekannt.fehler));
}

void TstERechnungsexport::ciiUndUblNebeneinander() {
    // Both XRechnung syntaxes of one invoice, each to its default name: neither replaces the other.
    Programmordner o(false);
    for (const QString& format : {QStringLiteral("xrechnung-cii"), QStringLiteral("xrechnung-ubl")}) {
        const Befehlslauf l =
            befehlLaufen({QStringLiteral("--e-rechnung"), o.dokument, QStringLiteral("--format"), format},
                         o.programm.path());
        QCOMPARE(l.code, 0);
    }
    QCOMPARE(o.dateien(), (QStringList{"4711-xrechnung-ubl.xml", "4711-xrechnung.xml", "4711.rcn"}));
    QCOMPARE(xpathText(o.jahr.filePath(QStringLiteral("4711-xrechnung.xml")), QStringLiteral("name(/*)")),
             QStringLiteral("rsm:CrossIndustryInvoice"));
    QCOMPARE(xpathText(o.jahr.filePath(QStringLiteral("4711-xrechnung-ubl.xml")), QStringLiteral("name(/*)")),
             QStringLiteral("ubl:Invoice"));
}

void TstERechnungsexport::befehlLesen_data() {
    QTest::addColumn<QStringList>("argumente");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("ziel");
    QTest::addColumn<bool>("fehler");
    QTest::newRow("Vorgabe") << QStringList{"--e-rechnung", "a.rcn"} << "xrechnung-cii"
                             << "" << false;
    QTest::newRow("Format und Ziel") << QStringList{"--format", "zugferd", "--e-rechnung",
                                                    "a.rcn",    "-o",      "b.pdf"}
                                     << "zugferd"
                                     << "b.pdf" << false;
    QTest::newRow("Format fehlt") << QStringList{"--e-rechnung", "a.rcn", "--format"} << ""
                                  << "" << true;
    QTest::newRow("Format zu --pdf") << QStringList{"--pdf", "a.rcn", "--format", "zugferd"} << "zugferd"
                                     << "" << true;
    QTest::newRow("zwei Befehle") << QStringList{"--pdf", "a.rcn", "--e-rechnung", "a.rcn"} << ""
                                  << "" << true;
}

void TstERechnungsexport::befehlLesen() {
    QFETCH(QStringList, argumente);
    const Befehl b = ::befehlLesen(argumente);
    QTEST(!b.fehler.isEmpty(), "fehler");
    if (b.fehler.isEmpty()) {
        QCOMPARE(b.art, Befehl::Art::ERechnung);
        QCOMPARE(b.datei, QStringLiteral("a.rcn"));
        QTEST(b.format, "format");
        QTEST(b.ziel, "ziel");
    }
}

QTEST_MAIN(TstERechnungsexport)
#include "tst_erechnungsexport.moc"
