// The printed invoice as a PDF/A-1b file, read back with poppler-utils and qpdf.
#include "base/dateihilfen.h"
#include "pdfwerkzeuge.h"
#include "printing/druck.h"
#include "printing/druckdaten.h"
#include "printing/pdfausgabe.h"
#include "testzellen.h"
#include "printing/ui/drucker.h"
#include "testdateien.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

namespace pw = pdfwerkzeuge;

namespace {
/// An invoice of n positions at 11,90 EUR gross (10,00 net) with letterhead and logo.
struct Rechnung {
    TestZellen zellen = TestZellen::mitKopf();
    Druckdaten d;
    Summen summen;
    /// The print data with the grid and totals taken into the document.
    Druckdaten daten() const { return mitBeleg(d, zellen, summen); }
    Rechnung(int posten, const QString& gesamt, const QString& netto, const QString& steuer) {
        d.beleg.kunde = {QStringLiteral("Bäckerei Groß & Co. KG"),
                         QStringLiteral("Frau Özdemir"),
                         QStringLiteral("Lindenstraße 12"),
                         QStringLiteral("04109 Leipzig"),
                         QStringLiteral("K-4711"),
                         QString()};
        d.beleg.nummer = QStringLiteral("2026-0815");
        d.beleg.datum = QStringLiteral("16.12.2026");
        d.beleg.bearbeiter = QStringLiteral("KM");
        for (int i = 1; i <= posten; ++i)
            zellen.posten(i, QStringLiteral("11,90"));
        summen.gesamt = gesamt;
        summen.netto = netto;
        summen.steuer = steuer;
        d.beleg.gebiet = Gebietsschema::deutschland();
        Druckeinstellungen& e = d.einstellungen;
        e.rand = QStringLiteral("2");
        e.iban = QStringLiteral("DE02 1001 0010 0006 8201 01");
        e.bic = QStringLiteral("PBNKDEFF");
        e.inhaber = QStringLiteral("Werkzeug Müller GmbH");
        e.ustidSichtbar = true;
        e.ustid = QStringLiteral("DE123456789");
        e.zzAnzeigen = true;
        e.zahlungsziel = QStringLiteral("Zahlbar innerhalb von 14 Tagen ohne Abzug.");
        e.szeile1 = QStringLiteral("Vielen Dank für Ihren Auftrag!");
        e.grafik = true;
        e.links = QStringLiteral("400");
        e.oben = QStringLiteral("300");
        d.briefkopf = briefkopf_setzen({QStringLiteral("Werkzeug Müller GmbH"),
                                        QStringLiteral("Werkzeuge und Maschinen"),
                                        QStringLiteral("Am Markt 3, 04109 Leipzig"),
                                        QStringLiteral("Tel. 0341 123456 - info@mueller.de"), QString()},
                                       {}, QStringLiteral("Times New Roman"), QStringLiteral("24"));
        d.absender = QStringLiteral("Werkzeug Müller GmbH - Am Markt 3 - 04109 Leipzig");
        d.logo = QImage(150, 90, QImage::Format_RGB32);
        d.logo.fill(QColor(30, 80, 160));
        QPainter maler(&d.logo);
        maler.fillRect(20, 20, 110, 50, QColor(240, 200, 40));
    }
    Rechnung(const Rechnung&) = delete; // the grid pointer must stay with its grid
    std::function<void(Seite&)> layout() const {
        return [this](Seite& s) { rechnungSetzen(s, daten()); };
    }
};

Rechnung dreiPosten() {
    return Rechnung(3, QStringLiteral("35,70"), QStringLiteral("30,00"), QStringLiteral("5,70"));
}

const QString Titel = QStringLiteral("Rechnung 2026-0815");
const QString Autor = QStringLiteral("Werkzeug Müller & Söhne GmbH");

/// The words pdftotext places on the pages, each with its box rounded to 1/100 pt.
QStringList woerter(const QString& pdf) {
    const QString html =
        pw::lauf(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}).text();
    static const QRegularExpression re(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QStringList liste;
    for (const QRegularExpressionMatch& m : re.globalMatch(html)) {
        QString w = m.captured(5);
        for (int i = 1; i <= 4; ++i)
            w += QLatin1Char(' ') + QString::number(m.captured(i).toDouble(), 'f', 2);
        liste.append(w);
    }
    return liste;
}
} // namespace

class TstPdfausgabe : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void seiten_und_text_data();
    void seiten_und_text();
    void grosse_betraege_ganz();
    void schriften_eingebettet();
    void metadaten_pdfa();
    void wie_auf_dem_drucker();
    void logo();
    void speichern_data();
    void speichern();
    void steuerfaelle_data();
    void steuerfaelle();

private:
    QTemporaryDir m_dir;
    QString m_pdf; ///< three positions, written once
};

void TstPdfausgabe::initTestCase() {
    PDFWERKZEUGE_NOETIG("pdftotext", "pdfinfo", "pdffonts", "pdfimages", "qpdf");
    m_pdf = m_dir.filePath(QStringLiteral("drei.pdf"));
    const Rechnung r = dreiPosten();
    QVERIFY(testdateien::schreiben(m_pdf, pdfErzeugen(r.layout(), Titel, Autor)));
}

void TstPdfausgabe::seiten_und_text_data() {
    QTest::addColumn<int>("posten");
    QTest::addColumn<QString>("gesamt");
    QTest::addColumn<QString>("netto");
    QTest::addColumn<QString>("steuer");
    QTest::addColumn<int>("seiten");
    QTest::newRow("eine Seite") << 3 << QStringLiteral("35,70") << QStringLiteral("30,00")
                                << QStringLiteral("5,70") << 1;
    QTest::newRow("Übertrag auf Seite 2")
        << 100 << QStringLiteral("1190,00") << QStringLiteral("1000,00") << QStringLiteral("190,00") << 2;
    QTest::newRow("Übertrag auf Seite 3")
        << 130 << QStringLiteral("1547,00") << QStringLiteral("1300,00") << QStringLiteral("247,00") << 3;
}

void TstPdfausgabe::seiten_und_text() {
    QFETCH(int, posten);
    QFETCH(QString, gesamt);
    QFETCH(QString, netto);
    QFETCH(QString, steuer);
    QFETCH(int, seiten);
    const Rechnung r(posten, gesamt, netto, steuer);
    const QString pdf = m_dir.filePath(QStringLiteral("posten-%1.pdf").arg(posten));
    QCOMPARE(pdfSpeichern(pdf, r.layout(), Titel, Autor), 0);

    QCOMPARE(pw::info(pdf, QStringLiteral("Pages")), QString::number(seiten));
    const QStringList blaetter = pw::seitentexte(pdf);
    QCOMPARE(blaetter.size(), seiten);
    const QString erste = blaetter.first();
    QVERIFY(erste.contains(QStringLiteral("Werkzeug Müller GmbH")));
    QVERIFY(erste.contains(QStringLiteral("Bäckerei Groß & Co. KG")));
    QVERIFY(erste.contains(QStringLiteral("Rechnung Nr. :2026-0815")));
    const QString alles = blaetter.join(QLatin1Char(' '));
    for (int i = 1; i <= posten; ++i)
        QVERIFY2(alles.contains(QStringLiteral(" %1 Artikel %1 1,00 11,90 19,00 11,90 EUR").arg(i)),
                 qPrintable(QString::number(i)));
    const QString letzte = blaetter.last();
    QVERIFY(letzte.contains(QStringLiteral("NETTO = ") + netto + QStringLiteral(" EUR")));
    QVERIFY(letzte.contains(QStringLiteral("MWSt. = ") + steuer + QStringLiteral(" EUR")));
    QVERIFY(letzte.contains(QStringLiteral("RECHNUNGSBETRAG = ") + gesamt + QStringLiteral(" EUR")));
    QVERIFY(letzte.contains(QStringLiteral("Bankverbindung: IBAN: DE02 1001 0010 0006 8201 01")));
    QVERIFY(letzte.contains(QStringLiteral("Vielen Dank für Ihren Auftrag!")));
    if (seiten >= 2) {
        QVERIFY(blaetter[0].contains(QStringLiteral("Übertrag auf Seite 2 = 476,00 EUR")));
        QVERIFY(blaetter[1].contains(QStringLiteral("Übertrag von Seite 1 476,00 EUR")));
    }
    if (seiten >= 3) {
        QVERIFY(blaetter[1].contains(QStringLiteral("Übertrag auf Seite 3 = 1439,90 EUR")));
        QVERIFY(blaetter[2].contains(QStringLiteral("Übertrag von Seite 2 1439,90 EUR")));
    }
}

void TstPdfausgabe::grosse_betraege_ganz() {
    // Amounts of more than nine digits stand whole with their currency, as pdftotext reads the page,
    // and every currency text starts at one place: the amounts end in one column.
    Rechnung r(0, QStringLiteral("100000014,50"), QStringLiteral("84033625,63"),
               QStringLiteral("15966388,87"));
    r.zellen.posten(1, QStringLiteral("100000014,50"));
    r.zellen.posten(2, QStringLiteral("0,00"));
    const QString pdf = m_dir.filePath(QStringLiteral("gross.pdf"));
    QCOMPARE(pdfSpeichern(pdf, r.layout(), Titel, Autor), 0);
    const QString text = pw::seitentexte(pdf).join(QLatin1Char(' '));
    for (const QString& teil :
         {QStringLiteral(" 1 Artikel 1 1,00 100000014,50 19,00 100000014,50 EUR"),
          QStringLiteral(" 2 Artikel 2 1,00 0,00 19,00 0,00 EUR"), QStringLiteral("NETTO = 84033625,63 EUR"),
          QStringLiteral("MWSt. = 15966388,87 EUR"), QStringLiteral("RECHNUNGSBETRAG = 100000014,50 EUR")})
        QVERIFY2(text.contains(teil), qPrintable(teil + QStringLiteral(" in ") + text));
    QList<double> links;
    for (const QString& w : woerter(pdf))
        if (w.startsWith(QStringLiteral("EUR "))) links.append(w.section(QLatin1Char(' '), 1, 1).toDouble());
    QCOMPARE(links.size(), 5);
    for (double x : links)
        QVERIFY2(qAbs(x - links.first()) < 0.1,
                 qPrintable(QStringLiteral("%1 / %2").arg(x).arg(links.first())));
}

void TstPdfausgabe::schriften_eingebettet() {
    const QList<QPair<QString, QString>> schriften = pw::schriften(m_pdf);
    QStringList namen;
    for (const auto& [name, eingebettet] : schriften) {
        QVERIFY2(eingebettet == QStringLiteral("yes"), qPrintable(name));
        namen.append(name);
    }
    // Letterhead, sender line and body: the metric twins of Times New Roman, Arial, Courier New.
    for (const char* familie : {"LiberationSerif", "LiberationSans", "LiberationMono"})
        QVERIFY2(namen.join(QLatin1Char(' ')).contains(QString::fromLatin1(familie)),
                 qPrintable(namen.join(' ')));
}

void TstPdfausgabe::metadaten_pdfa() {
    QCOMPARE(pw::info(m_pdf, QStringLiteral("Title")), Titel);
    QCOMPARE(pw::info(m_pdf, QStringLiteral("Author")), Autor);
    QCOMPARE(pw::info(m_pdf, QStringLiteral("Creator")), QStringLiteral("Kontorix"));
    QCOMPARE(pw::info(m_pdf, QStringLiteral("PDF version")), QStringLiteral("1.4"));
    QVERIFY(pw::info(m_pdf, QStringLiteral("Page size")).endsWith(QStringLiteral("(A4)")));

    pw::pdfaMetadaten(m_pdf, 1);
    if (QTest::currentTestFailed()) return;
    const QDateTime erstellt =
        QDateTime::fromString(pw::info(m_pdf, QStringLiteral("CreationDate")), Qt::ISODate);
    QVERIFY(qAbs(erstellt.secsTo(QDateTime::currentDateTime())) < 600);

    const pw::Objekte o(m_pdf);
    QVERIFY(o.ok());
    const QJsonObject katalog = o.katalog();
    // PDF/A: an unfiltered metadata stream, an output intent, no object streams (PDF 1.4).
    const QJsonObject metadaten = o.dict(katalog.value(QStringLiteral("/Metadata")));
    QCOMPARE(metadaten.value(QStringLiteral("/Subtype")).toString(), QStringLiteral("/XML"));
    QVERIFY(!metadaten.contains(QStringLiteral("/Filter")));
    const QJsonArray absichten = katalog.value(QStringLiteral("/OutputIntents")).toArray();
    QCOMPARE(absichten.size(), 1);
    QCOMPARE(o.dict(absichten.at(0)).value(QStringLiteral("/S")).toString(), QStringLiteral("/GTS_PDFA1"));
    QVERIFY(o.dict(o.dict(absichten.at(0)).value(QStringLiteral("/DestOutputProfile")))
                .contains(QStringLiteral("/N")));
    QVERIFY(o.trailer().contains(QStringLiteral("/ID")));

    const pw::Lauf pruefung = pw::lauf(QStringLiteral("qpdf"), {QStringLiteral("--check"), m_pdf});
    QVERIFY2(pruefung.ok() && !pruefung.aus.contains("WARNING") && pruefung.fehler.isEmpty(),
             QByteArray(pruefung.aus + pruefung.fehler));
}

void TstPdfausgabe::wie_auf_dem_drucker() {
    // The same document through the printer path onto Qt's PDF printer: every word at the same place.
    const Rechnung r(60, QStringLiteral("714,00"), QStringLiteral("600,00"), QStringLiteral("114,00"));
    const QString gedruckt = m_dir.filePath(QStringLiteral("drucker.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(gedruckt);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QCOMPARE(aufDruckerAusgeben(printer, r.layout()), 2);
    const QString datei = m_dir.filePath(QStringLiteral("datei.pdf"));
    QVERIFY(testdateien::schreiben(datei, pdfErzeugen(r.layout(), Titel, Autor)));

    const QStringList erwartet = woerter(gedruckt);
    QVERIFY(erwartet.size() > 500);
    QCOMPARE(woerter(datei), erwartet);
}

void TstPdfausgabe::logo() {
    // pdfimages -list: page, num, type, width, height, ...
    const QStringList zeilen = pw::lauf(QStringLiteral("pdfimages"), {QStringLiteral("-list"), m_pdf})
                                   .text()
                                   .split(QLatin1Char('\n'));
    QStringList bilder;
    for (qsizetype i = 2; i < zeilen.size(); ++i) {
        const QStringList t = zeilen[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (t.size() > 4) bilder.append(t[0] + QLatin1Char(' ') + t[3] + QLatin1Char('x') + t[4]);
    }
    QCOMPARE(bilder, QStringList{QStringLiteral("1 150x90")});
}

void TstPdfausgabe::steuerfaelle_data() {
    QTest::addColumn<int>("fall");
    QTest::addColumn<QString>("sondertext");
    QTest::addColumn<QStringList>("zeilen");
    QTest::newRow("Kleinunternehmer, eigener Satz")
        << int(Besteuerung::Kleinunternehmer) << "Kein Ausweis der Umsatzsteuer nach § 19 UStG."
        << QStringList{"Kein Ausweis der Umsatzsteuer nach § 19 UStG."};
    QTest::newRow("Kleinunternehmer ohne Satz") << int(Besteuerung::Kleinunternehmer) << ""
                                               << QStringList{"Gemäß § 19 UStG wird keine Umsatzsteuer berechnet."};
    QTest::newRow("13b") << int(Besteuerung::Steuerschuldnerschaft) << ""
                         << QStringList{"Steuerschuldnerschaft des Leistungsempfängers",
                                        "USt-IdNr. des Leistungsempfängers: DE987654321",
                                        "USt-IdNr. des Leistenden: DE123456789"};
    QTest::newRow("innergemeinschaftlich")
        << int(Besteuerung::Innergemeinschaftlich) << ""
        << QStringList{"Steuerfreie innergemeinschaftliche Lieferung nach § 4 Nr. 1b i. V. m. § 6a UStG",
                       "USt-IdNr. des Leistungsempfängers: DE987654321", "USt-IdNr. des Leistenden: DE123456789"};
    QTest::newRow("Ausfuhr") << int(Besteuerung::Ausfuhr) << ""
                             << QStringList{"Steuerfreie Ausfuhrlieferung nach § 4 Nr. 1a i. V. m. § 6 UStG"};
}

void TstPdfausgabe::steuerfaelle() {
    // A case without tax prints its sentence and the VAT IDs it needs in place of the net and tax
    // lines; the total is the sum of the lines.
    QFETCH(int, fall);
    QFETCH(QString, sondertext);
    QFETCH(QStringList, zeilen);
    Rechnung r(0, QStringLiteral("35,70"), QStringLiteral("35,70"), QStringLiteral("0,00"));
    for (int i = 1; i <= 3; ++i)
        r.zellen.anhaengen({QString::number(i), QStringLiteral("Artikel %1").arg(i), QStringLiteral("1,00"),
                            QStringLiteral("11,90"), QStringLiteral("0,00"), QStringLiteral("0,000"),
                            QStringLiteral("11,90"), QStringLiteral("EUR")});
    r.d.beleg.steuer = Steuerangabe{static_cast<Besteuerung>(fall), QStringLiteral("DE987654321")};
    r.d.einstellungen.sondertext = sondertext;
    const QString pdf = m_dir.filePath(QStringLiteral("steuerfall-%1.pdf").arg(fall));
    QCOMPARE(pdfSpeichern(pdf, r.layout(), Titel, Autor), 0);
    const QString text = pw::seitentexte(pdf).join(QLatin1Char('\n'));
    for (const QString& zeile : zeilen)
        QVERIFY2(text.contains(zeile), qPrintable(zeile + QStringLiteral(" fehlt in ") + text));
    QVERIFY(text.contains(QStringLiteral("RECHNUNGSBETRAG = 35,70 EUR")));
    QVERIFY(!text.contains(QStringLiteral("NETTO =")));
    QVERIFY(!text.contains(QStringLiteral("MWSt.")));
    if (!braucheUstidKaeufer(static_cast<Besteuerung>(fall)))
        QVERIFY(!text.contains(QStringLiteral("DE987654321")));
}

void TstPdfausgabe::speichern_data() {
    QTest::addColumn<QString>("ziel");
    QTest::addColumn<bool>("layoutFehler");
    QTest::addColumn<int>("nummer");
    QTest::newRow("neue Datei") << QStringLiteral("neu.pdf") << false << 0;
    QTest::newRow("vorhandene Datei ersetzt") << QStringLiteral("alt.pdf") << false << 0;
    QTest::newRow("Fehler im Satz") << QStringLiteral("alt.pdf") << true << int(druckfehler::Typ);
    QTest::newRow("Ordner fehlt") << QStringLiteral("fehlt/neu.pdf") << false
                                  << int(fehler::PfadNichtGefunden);
}

void TstPdfausgabe::speichern() {
    QFETCH(QString, ziel);
    QFETCH(bool, layoutFehler);
    QFETCH(int, nummer);
    QTemporaryDir dir;
    const QString pfad = dir.filePath(ziel);
    const QByteArray alt("alter Inhalt");
    QVERIFY(testdateien::schreiben(dir.filePath(QStringLiteral("alt.pdf")), alt));
    Rechnung r = dreiPosten();
    // A line total that is no number stops the layout.
    if (layoutFehler) r.zellen.setText(2, spalte::Gesamt, QStringLiteral("abc"));

    QCOMPARE(pdfSpeichern(pfad, r.layout(), Titel, Autor), nummer);
    if (nummer != 0) {
        QCOMPARE(testdateien::lesen(dir.filePath(QStringLiteral("alt.pdf"))), alt);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("alt.pdf")});
        return;
    }
    QVERIFY(testdateien::lesen(pfad).startsWith("%PDF-1.4"));
    QCOMPARE(pw::info(pfad, QStringLiteral("Pages")), QStringLiteral("1"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), ziel == QStringLiteral("neu.pdf") ? 2 : 1);
}

QTEST_MAIN(TstPdfausgabe)
#include "tst_pdfausgabe.moc"
