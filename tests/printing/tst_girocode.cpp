// The GiroCode: payload byte for byte, when it applies, and the QR code read back with zbarimg from
// the picture and from a PDF page.
#include "pdfwerkzeuge.h"
#include "printing/girocode.h"
#include "printing/pdfausgabe.h"
#include "printing/seite.h"

#include <QTemporaryDir>
#include <QtTest>

namespace pw = pdfwerkzeuge;

namespace {
GiroCodeDaten daten(const QString& iban, qint64 cent) {
    GiroCodeDaten d;
    d.bic = QStringLiteral("PBNKDEFF");
    d.inhaber = QStringLiteral("Werkzeug Müller GmbH");
    d.firma = QStringLiteral("Müller");
    d.iban = iban;
    d.cent = cent;
    d.nummer = QStringLiteral("2026-0815");
    return d;
}

const QString Iban = QStringLiteral("DE02100100100006820101");

/// True when every pixel in the rectangle is white.
bool weiss(const QImage& b, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (qGray(b.pixel(x, y)) < 128) return false;
    return true;
}
} // namespace

class TstGirocode : public QObject {
    Q_OBJECT
private slots:
    void nutzdaten_data();
    void nutzdaten();
    void anwendbar_data();
    void anwendbar();
    void bild_data();
    void bild();
    void im_pdf();

private:
    QTemporaryDir m_dir;
};

void TstGirocode::nutzdaten_data() {
    QTest::addColumn<QString>("bic");
    QTest::addColumn<QString>("inhaber");
    QTest::addColumn<QString>("firma");
    QTest::addColumn<QString>("iban");
    QTest::addColumn<qint64>("cent");
    QTest::addColumn<QString>("nummer");
    QTest::addColumn<QByteArray>("erwartet");

    const QString muster = QStringLiteral("Werkzeug Müller GmbH");
    QTest::newRow("Inhaber, BIC") << "PBNKDEFF" << muster << "Firma" << Iban << qint64(123456) << "2026-0815"
                                  << QByteArray("BCD\n002\n1\nSCT\nPBNKDEFF\nWerkzeug M\xc3\xbcller GmbH\n"
                                                "DE02100100100006820101\nEUR1234.56\n\n\nRechnung 2026-0815");
    QTest::newRow("ohne Inhaber die Firma, ohne BIC")
        << ""
        << "  "
        << "Groß & Söhne" << Iban << qint64(5000) << "17"
        << QByteArray("BCD\n002\n1\nSCT\n\nGro\xc3\x9f & S\xc3\xb6hne\nDE02100100100006820101\nEUR50.00\n\n\n"
                      "Rechnung 17");
    QTest::newRow("IBAN und BIC mit Leerzeichen, klein")
        << "pbnk deff"
        << "A"
        << ""
        << "de02 1001 0010 0006 8201 01" << qint64(1) << "1"
        << QByteArray("BCD\n002\n1\nSCT\nPBNKDEFF\nA\nDE02100100100006820101\nEUR0.01\n\n\nRechnung 1");
    QTest::newRow("Höchstbetrag") << ""
                                  << "A"
                                  << "" << Iban << qint64(99999999999) << "1"
                                  << QByteArray("BCD\n002\n1\nSCT\n\nA\nDE02100100100006820101\n"
                                                "EUR999999999.99\n\n\nRechnung 1");
    QTest::newRow("Cent unter zehn") << ""
                                     << "A"
                                     << "" << Iban << qint64(100005) << "1"
                                     << QByteArray("BCD\n002\n1\nSCT\n\nA\nDE02100100100006820101\n"
                                                   "EUR1000.05\n\n\nRechnung 1");
    QTest::newRow("Name auf 70 Zeichen gekürzt")
        << "" << QString(71, QLatin1Char('N')) << "" << Iban << qint64(100) << "1"
        << (QByteArray("BCD\n002\n1\nSCT\n\n") + QByteArray(70, 'N') +
            QByteArray("\nDE02100100100006820101\nEUR1.00\n\n\nRechnung 1"));
    QTest::newRow("Umlaute zählen als ein Zeichen")
        << "" << QString(75, QChar(0x00C4)) << "" << Iban << qint64(100) << "1"
        << (QByteArray("BCD\n002\n1\nSCT\n\n") + QByteArray("\xc3\x84").repeated(70) +
            QByteArray("\nDE02100100100006820101\nEUR1.00\n\n\nRechnung 1"));
    QTest::newRow("Zeilenumbrüche werden Leerzeichen")
        << ""
        << "Muster\nGmbH\r\n"
        << "" << Iban << qint64(100) << "10\r\n01"
        << QByteArray(
               "BCD\n002\n1\nSCT\n\nMuster GmbH\nDE02100100100006820101\nEUR1.00\n\n\nRechnung 10  01");
    QTest::newRow("Verwendungszweck auf 140 Zeichen gekürzt")
        << ""
        << "A"
        << "" << Iban << qint64(100) << QString(150, QLatin1Char('9'))
        << (QByteArray("BCD\n002\n1\nSCT\n\nA\nDE02100100100006820101\nEUR1.00\n\n\nRechnung ") +
            QByteArray(131, '9'));
    // 70 three-byte characters: the payload may hold 331 bytes, the remittance text gives way.
    QTest::newRow("höchstens 331 Bytes")
        << "PBNKDEFF" << QString(70, QChar(0x20AC)) << "" << Iban << qint64(123456)
        << QString(150, QLatin1Char('9'))
        << (QByteArray("BCD\n002\n1\nSCT\nPBNKDEFF\n") + QByteArray("\xe2\x82\xac").repeated(70) +
            QByteArray("\nDE02100100100006820101\nEUR1234.56\n\n\nRechnung ") + QByteArray(52, '9'));
}

void TstGirocode::nutzdaten() {
    QFETCH(QString, bic);
    QFETCH(QString, inhaber);
    QFETCH(QString, firma);
    QFETCH(QString, iban);
    QFETCH(qint64, cent);
    QFETCH(QString, nummer);
    QFETCH(QByteArray, erwartet);
    GiroCodeDaten d{bic, inhaber, firma, iban, cent, nummer};
    const QByteArray n = giroCodeNutzdaten(d);
    QCOMPARE(n, erwartet);
    QVERIFY(n.size() <= 331);
}

void TstGirocode::anwendbar_data() {
    QTest::addColumn<QString>("iban");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("cent");
    QTest::addColumn<bool>("angebot");
    QTest::addColumn<QString>("waehrung");
    QTest::addColumn<bool>("angehakt");
    QTest::addColumn<bool>("erwartet");
    const QString n = QStringLiteral("Muster GmbH");
    QTest::newRow("Rechnung in EUR") << Iban << n << qint64(3570) << false << "EUR" << true << true;
    QTest::newRow("Währung €") << Iban << n << qint64(3570) << false << "€" << true << true;
    QTest::newRow("Währung eur mit Leerzeichen")
        << Iban << n << qint64(3570) << false << " eur " << true << true;
    QTest::newRow("Franken") << Iban << n << qint64(3570) << false << "CHF" << true << false;
    QTest::newRow("Angebot") << Iban << n << qint64(3570) << true << "EUR" << true << false;
    QTest::newRow("Kästchen leer") << Iban << n << qint64(3570) << false << "EUR" << false << false;
    QTest::newRow("ohne IBAN") << "" << n << qint64(3570) << false << "EUR" << true << false;
    QTest::newRow("IBAN mit Leerzeichen")
        << "DE02 1001 0010 0006 8201 01" << n << qint64(3570) << false << "EUR" << true << true;
    QTest::newRow("IBAN Österreich") << "AT61 1904 3002 3457 3201" << n << qint64(3570) << false << "EUR"
                                     << true << true;
    QTest::newRow("IBAN Prüfziffer falsch")
        << "DE03100100100006820101" << n << qint64(3570) << false << "EUR" << true << false;
    QTest::newRow("IBAN zu kurz") << "DE0210010010" << n << qint64(3570) << false << "EUR" << true << false;
    QTest::newRow("ohne Namen") << Iban << " " << qint64(3570) << false << "EUR" << true << false;
    QTest::newRow("Betrag null") << Iban << n << qint64(0) << false << "EUR" << true << false;
    QTest::newRow("Gutschrift") << Iban << n << qint64(-3570) << false << "EUR" << true << false;
    QTest::newRow("ein Cent") << Iban << n << qint64(1) << false << "EUR" << true << true;
    QTest::newRow("Höchstbetrag") << Iban << n << qint64(99999999999) << false << "EUR" << true << true;
    QTest::newRow("über dem Höchstbetrag")
        << Iban << n << qint64(100000000000) << false << "EUR" << true << false;
}

void TstGirocode::anwendbar() {
    QFETCH(QString, iban);
    QFETCH(QString, name);
    QFETCH(qint64, cent);
    QFETCH(bool, angebot);
    QFETCH(QString, waehrung);
    QFETCH(bool, angehakt);
    QFETCH(bool, erwartet);
    GiroCodeDaten d = daten(iban, cent);
    d.inhaber = QString();
    d.firma = name;
    QCOMPARE(giroCodeAnwendbar(d, angebot, waehrung, angehakt), erwartet);
}

void TstGirocode::bild_data() {
    QTest::addColumn<QByteArray>("nutzdaten");
    QTest::newRow("üblich") << giroCodeNutzdaten(daten(Iban, 123456));
    GiroCodeDaten lang = daten(Iban, 99999999999);
    lang.inhaber = QString(70, QChar(0x00DC));
    lang.nummer = QString(150, QLatin1Char('7'));
    QTest::newRow("längste Texte, Umlaute") << giroCodeNutzdaten(lang);
    lang.inhaber = QString(70, QChar(0x20AC));
    QTest::newRow("331 Bytes") << giroCodeNutzdaten(lang);
}

void TstGirocode::bild() {
    PDFWERKZEUGE_NOETIG("zbarimg");
    QFETCH(QByteArray, nutzdaten);
    const QImage b = giroCodeBild(nutzdaten);
    QVERIFY(!b.isNull());
    QCOMPARE(b.width(), b.height());

    // About 3 cm square on the page: 1700.8 twips.
    const QSizeF g = bildGroesseTwips(b);
    QVERIFY2(qAbs(g.width() - 1700.8) < 5 && qAbs(g.height() - 1700.8) < 5,
             qPrintable(QStringLiteral("%1 x %2").arg(g.width()).arg(g.height())));

    // Quiet zone: the finder pattern in the top left corner is 7 modules wide and starts 4 modules in.
    int x0 = 0;
    while (x0 < b.width() && qGray(b.pixel(x0, x0)) >= 128)
        ++x0;
    int x1 = x0;
    while (x1 < b.width() && qGray(b.pixel(x1, x0)) < 128)
        ++x1;
    const int modul = (x1 - x0) / 7;
    QVERIFY(modul > 0);
    QCOMPARE(x1 - x0, 7 * modul);
    QCOMPARE(x0, 4 * modul);
    const int r = 4 * modul, w = b.width();
    QVERIFY(weiss(b, 0, 0, w, r) && weiss(b, 0, w - r, w, w) && weiss(b, 0, 0, r, w) &&
            weiss(b, w - r, 0, w, w));
    QVERIFY(!weiss(b, r, r, w - r, w - r));

    // Error correction level M: the smallest version whose byte-mode capacity at level M (ISO/IEC
    // 18004) holds the payload, 17 + 4 * version modules a side.
    const int kapazitaetM[] = {14, 26, 42, 62, 84, 106, 122, 152, 180, 213, 251, 287, 331};
    int version = 1;
    while (kapazitaetM[version - 1] < nutzdaten.size())
        ++version;
    QCOMPARE(w / modul - 8, 17 + 4 * version);

    const QString png = m_dir.filePath(QStringLiteral("girocode.png"));
    QVERIFY(b.save(png));
    QCOMPARE(pw::qrLesen(png), nutzdaten);
}

void TstGirocode::im_pdf() {
    // Through the page model into a PDF, rendered the way a printer would: the code still scans.
    PDFWERKZEUGE_NOETIG("zbarimg", "pdftoppm", "pdfimages");
    const QByteArray nutzdaten =
        giroCodeNutzdaten(daten(QStringLiteral("DE02 1001 0010 0006 8201 01"), 3570));
    const QImage b = giroCodeBild(nutzdaten);
    const QString pdf = m_dir.filePath(QStringLiteral("girocode.pdf"));
    const int n = pdfSpeichern(
        pdf,
        [&b](Seite& s) {
            s.setSchrift({QStringLiteral("Courier New"), 8.0});
            s.setPosition(1000, 9000);
            s.zeile(QStringLiteral("Bezahlen per GiroCode"));
            s.bild(b, 1000, 9300);
            s.dokumentEnde();
        },
        QStringLiteral("GiroCode"), QStringLiteral("Muster GmbH"));
    QCOMPARE(n, 0);

    // pdfimages -list: page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
    const QStringList zeilen =
        pw::lauf(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).text().split(QLatin1Char('\n'));
    QVERIFY(zeilen.size() > 2);
    const QStringList t = zeilen[2].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QVERIFY(t.size() > 13);
    // Stored without loss (not as JPEG), so no module edge blurs.
    QCOMPARE(t[8], QStringLiteral("image"));
    const double breiteCm = t[3].toDouble() / t[12].toDouble() * 2.54;
    QVERIFY2(qAbs(breiteCm - 3.0) < 0.02, qPrintable(QString::number(breiteCm)));

    const QString stamm = m_dir.filePath(QStringLiteral("seite"));
    QVERIFY(pw::lauf(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("300"),
                      QStringLiteral("-singlefile"), pdf, stamm})
                .ok());
    QCOMPARE(pw::qrLesen(stamm + QStringLiteral(".png")), nutzdaten);
}

QTEST_MAIN(TstGirocode)
#include "tst_girocode.moc"
