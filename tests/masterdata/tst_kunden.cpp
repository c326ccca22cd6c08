#include "base/dateihilfen.h"
#include "masterdata/kunden.h"
#include "testdateien.h"
#include "volldatentraeger.h"
#include "umgebung.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

Kundenfelder kunde(const QString& firma, const QString& nummer) {
    return {firma,    QStringLiteral("Inhaber"), QStringLiteral("Weg 1"), QStringLiteral("12345 Ort"), nummer,
            QString()};
}

/// The file's lines, split at CR LF.
QList<QByteArray> zeilen(const QString& pfad) {
    QList<QByteArray> z = testdateien::lesen(pfad).split('\n');
    if (!z.isEmpty() && z.back().isEmpty()) z.removeLast();
    for (QByteArray& l : z)
        if (l.endsWith('\r')) l.chop(1);
    return z;
}

} // namespace

class TestKunden : public QObject {
    Q_OBJECT

private slots:
    void abschnitt_data();
    void abschnitt();
    void rundreise();
    void steuerfallDesKunden();
    void feindlicheNamen();
    void werteAbgelehnt_data();
    void werteAbgelehnt();
    void ohneKundennummerUndFirma();
    void nichtSchreibbar_data();
    void nichtSchreibbar();
    void unlesbareDatei();
    void plzOrt_data();
    void plzOrt();
    void vorschlag();
};

void TestKunden::abschnitt_data() {
    QTest::addColumn<QString>("firma");
    QTest::addColumn<QString>("nummer");
    QTest::addColumn<QString>("abschnitt");

    QTest::newRow("Kundennummer") << "Müller GmbH"
                                  << " 4711 "
                                  << "4711";
    QTest::newRow("Firmenname ohne Nummer") << " Müller & Söhne GmbH "
                                            << ""
                                            << "Müller & Söhne GmbH";
    QTest::newRow("weder noch") << "  "
                                << ""
                                << "";
    QTest::newRow("Klammern") << "[Einstellungen] A]B"
                              << ""
                              << "%5BEinstellungen%5D A%5DB";
    QTest::newRow("Zeilenumbruch") << QStringLiteral("X\r\n[Y]\nReferenz=Z") << ""
                                   << "X%0D%0A%5BY%5D%0AReferenz=Z";
    QTest::newRow("Prozent") << "100% Bio"
                             << ""
                             << "100%25 Bio";
    QTest::newRow("außerhalb Windows-1252") << QStringLiteral("Šárka 中 \U0001F600") << ""
                                            << "Šárka %E4%B8%AD %F0%9F%98%80";
    QTest::newRow("Steuerzeichen in der Nummer") << "Firma" << QStringLiteral("K\x01\t7") << "K%01%097";
}

void TestKunden::abschnitt() {
    QFETCH(QString, firma);
    QFETCH(QString, nummer);
    QTEST(kundenAbschnitt(kunde(firma, nummer)), "abschnitt");
}

void TestKunden::rundreise() {
    QTemporaryDir dir;
    const QString datei = kundenIniPfad(dir.path());
    QCOMPARE(datei, dir.path() + QStringLiteral("/Kunden.ini"));
    QVERIFY(testdateien::schreiben(datei, "[Fremd]\r\nSchluessel=bleibt\r\n"));
    const Kundenfelder a = kunde(QStringLiteral("Stadt Musterstadt"), QStringLiteral("K-17"));
    const Kundenfelder b = kunde(QStringLiteral("Bäckerei Krume"), QString());
    // Nothing stored yet: the reference is the customer number.
    QCOMPARE(kundendatenLesen(datei, a), (Kundendaten{QStringLiteral("K-17"), QString()}));
    QCOMPARE(kundendatenLesen(datei, b), Kundendaten());

    const Kundendaten da{QStringLiteral("04011000-12345-03"), QStringLiteral("rechnung@musterstadt.example")};
    const Kundendaten db{QStringLiteral("Bestellung 88"), QStringLiteral("buero@krume.example")};
    QCOMPARE(kundendatenSpeichern(datei, a, da), QString());
    QCOMPARE(kundendatenSpeichern(datei, b, db), QString());
    QCOMPARE(kundendatenLesen(datei, a), da);
    QCOMPARE(kundendatenLesen(datei, b), db);
    // Storing again replaces in place; the foreign section stays.
    const Kundendaten neu{QStringLiteral("04011000-99999-01"), QStringLiteral("neu@musterstadt.example")};
    QCOMPARE(kundendatenSpeichern(datei, a, neu), QString());
    QCOMPARE(kundendatenLesen(datei, a), neu);
    QCOMPARE(zeilen(datei), (QList<QByteArray>{"[Fremd]", "Schluessel=bleibt", "[K-17]",
                                               "Referenz=04011000-99999-01", "EMail=neu@musterstadt.example",
                                               "[B\xe4"
                                               "ckerei Krume]",
                                               "Referenz=Bestellung 88", "EMail=buero@krume.example"}));
}

void TestKunden::steuerfallDesKunden() {
    // The customer's default tax case and VAT ID live beside the buyer data and leave them alone.
    QTemporaryDir dir;
    const QString datei = kundenIniPfad(dir.path());
    const Kundenfelder a = kunde(QStringLiteral("Bau Wien GmbH"), QStringLiteral("K-40"));
    QCOMPARE(kundensteuerLesen(datei, a), Steuerangabe());
    const Kundendaten daten{QStringLiteral("K-40"), QStringLiteral("buchhaltung@bauwien.example")};
    QCOMPARE(kundendatenSpeichern(datei, a, daten), QString());
    QCOMPARE(kundensteuerSpeichern(datei, a, {Besteuerung::Innergemeinschaftlich, QStringLiteral("atu 1234 5678")}),
             QString());
    QCOMPARE(kundensteuerLesen(datei, a),
             (Steuerangabe{Besteuerung::Innergemeinschaftlich, QStringLiteral("ATU12345678")}));
    QCOMPARE(kundendatenLesen(datei, a), daten);
    QCOMPARE(zeilen(datei), (QList<QByteArray>{"[K-40]", "Referenz=K-40", "EMail=buchhaltung@bauwien.example",
                                               "Steuerfall=Innergemeinschaftlich", "UStID=ATU12345678"}));
    // A VAT ID that is none is refused, nothing is written.
    const QByteArray vorher = testdateien::lesen(datei);
    QVERIFY(kundensteuerSpeichern(datei, a, {Besteuerung::Steuerschuldnerschaft, QStringLiteral("12;34")})
                .contains(QStringLiteral("keine gültige USt-IdNr.")));
    QCOMPARE(testdateien::lesen(datei), vorher);
    // A case the program does not know reads as Normal.
    QVERIFY(testdateien::schreiben(datei, "[K-40]\r\nSteuerfall=Gutschrift\r\nUStID=kaputt\r\n"));
    QCOMPARE(kundensteuerLesen(datei, a), Steuerangabe());
}

void TestKunden::feindlicheNamen() {
    // Names that would end a section, start another or come back changed each get a section of
    // their own, and the file keeps one header line per customer.
    QTemporaryDir dir;
    const QString datei = kundenIniPfad(dir.path());
    const QStringList namen{QStringLiteral("A]B"),        QStringLiteral("A%5DB"),
                            QStringLiteral("[K-17]"),     QStringLiteral("X\r\n[K-17]\r\nReferenz=gefälscht"),
                            QStringLiteral("中文 GmbH"),  QStringLiteral("日本 GmbH"),
                            QStringLiteral(";Kommentar"), QStringLiteral("K-17")};
    for (int i = 0; i < namen.size(); ++i) {
        const Kundendaten d{QStringLiteral("Ref %1").arg(i), QStringLiteral("k%1@example.org").arg(i)};
        QCOMPARE(kundendatenSpeichern(datei, kunde(namen[i], QString()), d), QString());
    }
    for (int i = 0; i < namen.size(); ++i)
        QCOMPARE(kundendatenLesen(datei, kunde(namen[i], QString())),
                 (Kundendaten{QStringLiteral("Ref %1").arg(i), QStringLiteral("k%1@example.org").arg(i)}));
    const QList<QByteArray> z = zeilen(datei);
    QCOMPARE(z.size(), namen.size() * 3);
    for (int i = 0; i < z.size(); ++i) {
        if (i % 3 == 0)
            QVERIFY2(z[i].startsWith('[') && z[i].endsWith(']') && z[i].count(']') == 1, z[i].constData());
        else
            QVERIFY2(z[i].startsWith(i % 3 == 1 ? "Referenz=" : "EMail="), z[i].constData());
    }
}

void TestKunden::werteAbgelehnt_data() {
    QTest::addColumn<QString>("referenz");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("meldung");

    QTest::newRow("Zeilenumbruch")
        << QStringLiteral("1\r\n[K-1]") << "a@b.de"
        << "Die Käuferreferenz darf keine Zeilenumbrüche oder Steuerzeichen enthalten.";
    QTest::newRow("fremde Schrift")
        << "1" << QStringLiteral("post@例え.jp")
        << "Die E-Mail-Adresse des Käufers enthält das Zeichen „例“, das Kunden.ini nicht "
           "speichern kann.";
    QTest::newRow("Emoji") << QStringLiteral("K-\U0001F600") << "a@b.de"
                           << "Die Käuferreferenz enthält das Zeichen „\U0001F600“, das Kunden.ini nicht "
                              "speichern kann.";
    QTest::newRow("zu lang") << QString(255, QLatin1Char('x')) << "a@b.de"
                             << "Die Käuferreferenz ist zu lang (höchstens 254 Zeichen).";
    QTest::newRow("Anführungszeichen") << "\"991-01\""
                                       << "a@b.de"
                                       << "Die Käuferreferenz darf nicht in Anführungszeichen stehen.";
}

void TestKunden::werteAbgelehnt() {
    QFETCH(QString, referenz);
    QFETCH(QString, email);
    QTemporaryDir dir;
    const QString datei = kundenIniPfad(dir.path());
    QTEST(kundendatenSpeichern(datei, kunde(QStringLiteral("Firma"), QStringLiteral("7")), {referenz, email}),
          "meldung");
    QVERIFY(!QFile::exists(datei));
}

void TestKunden::ohneKundennummerUndFirma() {
    QTemporaryDir dir;
    const QString datei = kundenIniPfad(dir.path());
    QCOMPARE(
        kundendatenSpeichern(datei, kunde(QString(), QString()),
                             {QStringLiteral("1"), QStringLiteral("a@b.de")}),
        QStringLiteral("Ohne Kundennummer und Firmenname können die Käuferdaten nicht gespeichert werden."));
    QVERIFY(!QFile::exists(datei));
    QCOMPARE(kundendatenLesen(datei, kunde(QString(), QString())), Kundendaten());
}

// The reason follows the message as with every other file: the classic number and its text.
void TestKunden::nichtSchreibbar_data() {
    QTest::addColumn<bool>("voll");
    QTest::addColumn<int>("nummer");
    QTest::newRow("Ordner fehlt") << false << 76;
    QTest::newRow("Datenträger voll") << true << 61;
}

void TestKunden::nichtSchreibbar() {
    QFETCH(bool, voll);
    QFETCH(int, nummer);
    QTemporaryDir dir;
    QString datei = dir.filePath(QStringLiteral("fehlt/Kunden.ini"));
    std::unique_ptr<VollerDatentraeger> traeger;
    QByteArray vorher;
    if (voll) {
        traeger = std::make_unique<VollerDatentraeger>(dir.path());
        if (!traeger->bereit()) UMGEBUNG_FEHLT(traeger->grund());
        datei = kundenIniPfad(dir.path());
        QCOMPARE(kundendatenSpeichern(datei, kunde(QStringLiteral("Firma"), QStringLiteral("7")),
                                      {QStringLiteral("991-01"), QString()}),
                 QString());
        vorher = testdateien::lesen(datei);
        QVERIFY(traeger->fuellen());
    }
    QCOMPARE(kundendatenSpeichern(datei, kunde(QStringLiteral("Firma"), QString()),
                                  {QStringLiteral("1"), QString()}),
             QStringLiteral("Die Käuferdaten konnten nicht in %1 gespeichert werden.").arg(datei) +
                 fehler_code(nummer));
    if (voll) QCOMPARE(testdateien::lesen(datei), vorher);
}

void TestKunden::unlesbareDatei() {
    QTemporaryDir dir;
    const QString datei = kundenIniPfad(dir.path());
    QByteArray muell(70000, '\0');
    for (int i = 0; i < muell.size(); ++i)
        muell[i] = static_cast<char>((i * 131) % 256);
    QVERIFY(testdateien::schreiben(datei, "[7\r\nReferenz=" + muell));
    QCOMPARE(kundendatenLesen(datei, kunde(QStringLiteral("Firma"), QStringLiteral("7"))),
             (Kundendaten{QStringLiteral("7"), QString()}));
}

void TestKunden::plzOrt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("getrennt");
    QTest::addColumn<QString>("plz");
    QTest::addColumn<QString>("ort");
    QTest::addColumn<QString>("land");

    QTest::newRow("deutsch") << "12345 Musterstadt" << true << "12345"
                             << "Musterstadt"
                             << "DE";
    QTest::newRow("Blanks") << "  01067   Dresden Altstadt " << true << "01067"
                            << "Dresden Altstadt"
                            << "DE";
    QTest::newRow("D-") << "D-80331 München" << true << "80331"
                        << "München"
                        << "DE";
    QTest::newRow("Schweiz") << "CH-8000 Zürich" << true << "8000"
                             << "Zürich"
                             << "CH";
    QTest::newRow("Österreich") << "A-1010 Wien" << true << "1010"
                                << "Wien"
                                << "AT";
    QTest::newRow("Österreich, AT und Blank") << "at - 5020 Salzburg" << true << "5020"
                                              << "Salzburg"
                                              << "AT";
    QTest::newRow("vier Ziffern ohne Land") << "1010 Wien" << true << "1010"
                                            << "Wien"
                                            << "";
    QTest::newRow("Frankreich") << "F-75001 Paris" << true << "75001"
                                << "Paris"
                                << "FR";
    QTest::newRow("nur Ort") << "Musterstadt" << false << ""
                             << ""
                             << "";
    QTest::newRow("nur PLZ") << "12345" << false << ""
                             << ""
                             << "";
    QTest::newRow("Ort zuerst") << "Musterstadt 12345" << false << ""
                                << ""
                                << "";
    QTest::newRow("sechs Ziffern") << "123456 Ort" << false << ""
                                   << ""
                                   << "";
    QTest::newRow("Schweiz mit fünf Ziffern") << "CH-80000 Zürich" << false << ""
                                              << ""
                                              << "";
    QTest::newRow("unbekanntes Land") << "XY-1234 Irgendwo" << false << ""
                                      << ""
                                      << "";
    QTest::newRow("ohne Blank") << "12345Musterstadt" << false << ""
                                << ""
                                << "";
    QTest::newRow("leer") << "" << false << ""
                          << ""
                          << "";
}

void TestKunden::plzOrt() {
    QFETCH(QString, text);
    const PlzOrt p = plzOrtTrennen(text);
    QTEST(p.getrennt, "getrennt");
    QTEST(p.plz, "plz");
    QTEST(p.ort, "ort");
    QTEST(p.land, "land");
}

void TestKunden::vorschlag() {
    QTemporaryDir dir;
    const QString datei = kundenIniPfad(dir.path());
    Kundenfelder k = kunde(QStringLiteral("Stadt"), QStringLiteral("K-17"));
    k[3] = QStringLiteral("CH-8000 Zürich");
    QCOMPARE(kundendatenSpeichern(datei, k, {QStringLiteral("L-1"), QStringLiteral("e@stadt.example")}),
             QString());
    const Kaeuferangaben a = kaeuferangabenVorschlag(k, datei);
    QCOMPARE(a.referenz, QStringLiteral("L-1"));
    QCOMPARE(a.email, QStringLiteral("e@stadt.example"));
    QCOMPARE(a.plz, QStringLiteral("8000"));
    QCOMPARE(a.ort, QStringLiteral("Zürich"));
    QCOMPARE(a.land, QStringLiteral("CH"));
}

QTEST_GUILESS_MAIN(TestKunden)
#include "tst_kunden.moc"
