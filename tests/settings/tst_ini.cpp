/*
 * Checks the line-based ini reader and writer (ini_lesen, ini_schreiben, the batch
 * iniSchreibenAlle) and iniPfadFuer against a file in a temporary folder. init runs before each
 * test, so each test starts without the file. The tests fix the exact bytes written, the read
 * rules (letter case, trimming, quotes, first match, 254 characters), and how line breaks in
 * values, broken files and failed writes are handled.
 */
#include "documents/schreibschutz.h"
#include "settings/ini.h"
#include "settings/ini_stapel.h"
#include "umgebung.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {
// The section name most tests read and write.
const QString E = QStringLiteral("Einstellungen");

// Gives an empty array when the file cannot be opened, so a missing file compares as empty.
QByteArray lies(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when every byte was written; WriteOnly truncates any earlier content.
bool schreibe(const QString& pfad, const QByteArray& inhalt) {
    QFile f(pfad);
    return f.open(QIODevice::WriteOnly) && f.write(inhalt) == inhalt.size();
}
} // namespace

class TstIni : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_datei;

private slots:
    // The temporary folder lives as long as the test object, so removing the file here is what
    // gives each test a fresh start.
    void init() {
        QVERIFY(m_dir.isValid());
        m_datei = m_dir.filePath(QStringLiteral("kontorix.ini"));
        QFile::remove(m_datei);
    }

    // A settings file as the settings dialog writes it, byte for byte.
    void schreibenByteGenau() {
        // The first write creates the section; later writes to an existing key change its line in
        // place, so line order is the order of first writes.
        QVERIFY(ini_schreiben(E, QStringLiteral("Drucker"), QStringLiteral("PDF"), m_datei));
        QVERIFY(ini_schreiben(E, QStringLiteral("Große"), QStringLiteral("20"), m_datei));
        QVERIFY(ini_schreiben(E, QStringLiteral("Waehrung"), QStringLiteral("€"), m_datei));
        QVERIFY(ini_schreiben(E, QStringLiteral("Rech-Nr"), QStringLiteral("7"), m_datei));
        QVERIFY(ini_schreiben(E, QStringLiteral("Drucker"), QStringLiteral("Büro"), m_datei));
        // "rech-nr" matches the stored "Rech-Nr" regardless of letter case; the value changes but
        // the stored spelling of the key stays.
        QVERIFY(ini_schreiben(E, QStringLiteral("rech-nr"), QStringLiteral("8"), m_datei));
        // Lines end in CR LF and each non-ASCII character becomes one byte.
        QCOMPARE(lies(m_datei), QByteArray("[Einstellungen]\r\n"
                                           "Drucker=B\xFCro\r\n"
                                           "Gro\xDF"
                                           "e=20\r\n"
                                           "Waehrung=\x80\r\n"
                                           "Rech-Nr=8\r\n"));
        // Reading turns those single bytes back into the same text.
        QCOMPARE(ini_lesen(E, QStringLiteral("Große"), m_datei), QStringLiteral("20"));
        QCOMPARE(ini_lesen(E, QStringLiteral("Waehrung"), m_datei), QStringLiteral("€"));
        QCOMPARE(ini_lesen(E, QStringLiteral("Drucker"), m_datei), QStringLiteral("Büro"));
    }

    // Other sections, foreign lines and line ends stay exactly as they were.
    void einfuegenAmAbschnittsende() {
        // The file mixes LF and CR LF ends, has a comment line, a lower-case header, a blank line
        // before the next section and a last line with no line end.
        QVERIFY(schreibe(m_datei,
                         "; Kommentar\n[Andere]\nx=1\n\n[einstellungen]\r\nWert=19\r\n\r\n[Letzte]\r\ny=2"));
        // The new key goes after the section's last key line, before the blank line, and takes CR
        // LF ends.
        QVERIFY(ini_schreiben(E, QStringLiteral("Netto"), QStringLiteral("1"), m_datei));
        // The last line gets a CR LF end before z=3 is added after it.
        QVERIFY(ini_schreiben(QStringLiteral("Letzte"), QStringLiteral("z"), QStringLiteral("3"), m_datei));
        QVERIFY(ini_schreiben(QStringLiteral("Neu"), QStringLiteral("a"), QStringLiteral("b"), m_datei));
        // "WERT" matches "Wert" regardless of letter case, so that line changes in place instead
        // of gaining a second one.
        QVERIFY(ini_schreiben(E, QStringLiteral("WERT"), QStringLiteral("7"), m_datei));
        QCOMPARE(lies(m_datei),
                 QByteArray("; Kommentar\n[Andere]\nx=1\n\n[einstellungen]\r\nWert=7\r\nNetto=1\r\n\r\n"
                            "[Letzte]\r\ny=2\r\nz=3\r\n[Neu]\r\na=b\r\n"));
    }

    void neuerAbschnittNachZeileOhneEnde() {
        QVERIFY(schreibe(m_datei, "[A]\r\nx=1"));
        QVERIFY(ini_schreiben(E, QStringLiteral("k"), QStringLiteral("v"), m_datei));
        // The last line lacks an end, so CR LF is added before the new header rather than gluing
        // the header onto "x=1".
        QCOMPARE(lies(m_datei), QByteArray("[A]\r\nx=1\r\n[Einstellungen]\r\nk=v\r\n"));
    }

    void lesen_data() {
        QTest::addColumn<QByteArray>("inhalt");
        QTest::addColumn<QString>("schluessel");
        QTest::addColumn<QString>("wert");
        QTest::newRow("einfach") << QByteArray("[Einstellungen]\r\nRand=2\r\n") << "Rand"
                                 << "2";
        QTest::newRow("kleinbuchstaben in der datei")
            << QByteArray("[einstellungen]\r\nrech-nr=12\r\n") << "Rech-Nr"
            << "12";
        QTest::newRow("großbuchstaben gefragt") << QByteArray("[Einstellungen]\r\nGrafik=1\r\n") << "GRAFIK"
                                                << "1";
        // Letter-case matching covers non-ASCII letters too, so the upper-case key in the file
        // matches the lower-case one asked for.
        QTest::newRow("umlaut ohne groß/klein")
            << QByteArray("[Einstellungen]\r\nGR\xD6SSE=1\r\n") << QStringLiteral("grösse") << "1";
        // Blanks and tabs around the section name, key and value are trimmed.
        QTest::newRow("blanks") << QByteArray("[ Einstellungen ]\r\n  Rand  =   2   \r\n") << "Rand"
                                << "2";
        QTest::newRow("tab") << QByteArray("[Einstellungen]\r\n\tRand\t=\t2\t\r\n") << "Rand"
                             << "2";
        // One matching pair of double or single quotes around the value is removed and blanks
        // inside it kept; only one pair goes, and unmatched or lone quotes stay.
        QTest::newRow("doppelte anführung")
            << QByteArray("[Einstellungen]\r\nR-Text=\" Wir \"\r\n") << "R-Text"
            << " Wir ";
        QTest::newRow("einfache anführung") << QByteArray("[Einstellungen]\r\nR-Text='a'\r\n") << "R-Text"
                                            << "a";
        QTest::newRow("nur ein paar") << QByteArray("[Einstellungen]\r\nR-Text=\"\"a\"\"\r\n") << "R-Text"
                                      << "\"a\"";
        QTest::newRow("ungleiche anführung") << QByteArray("[Einstellungen]\r\nR-Text=\"a'\r\n") << "R-Text"
                                             << "\"a'";
        QTest::newRow("einzelne anführung") << QByteArray("[Einstellungen]\r\nR-Text=\"\r\n") << "R-Text"
                                            << "\"";
        QTest::newRow("leeres paar") << QByteArray("[Einstellungen]\r\nR-Text=''\r\n") << "R-Text"
                                     << "";
        // The line is split at its first '=', so later ones belong to the value.
        QTest::newRow("erstes gleichheitszeichen") << QByteArray("[Einstellungen]\r\nk=a=b\r\n") << "k"
                                                   << "a=b";
        QTest::newRow("leerer wert") << QByteArray("[Einstellungen]\r\nk=\r\n") << "k"
                                     << "";
        QTest::newRow("fehlender schlüssel") << QByteArray("[Einstellungen]\r\nk=1\r\n") << "x"
                                             << "";
        QTest::newRow("anderer abschnitt")
            << QByteArray("[Andere]\r\nk=1\r\n[Einstellungen]\r\nj=2\r\n") << "k"
            << "";
        QTest::newRow("vor dem ersten abschnitt") << QByteArray("k=1\r\n[Einstellungen]\r\n") << "k"
                                                  << "";
        // A line without '=' is skipped, and the search goes on to the next line.
        QTest::newRow("zeile ohne gleichheitszeichen") << QByteArray("[Einstellungen]\r\nk\r\nk=2\r\n") << "k"
                                                       << "2";
        QTest::newRow("nur lf") << QByteArray("[Einstellungen]\nk=1\nj=2") << "j"
                                << "2";
        QTest::newRow("ohne zeilenende") << QByteArray("[Einstellungen]\r\nk=1") << "k"
                                         << "1";
        QTest::newRow("erster treffer") << QByteArray("[Einstellungen]\r\nk=1\r\nK=2\r\n") << "k"
                                        << "1";
        // The search ends at the next header even when it repeats the name, so the key in the
        // second copy is not found.
        QTest::newRow("erster abschnitt")
            << QByteArray("[Einstellungen]\r\n[Einstellungen]\r\nk=2\r\n") << "k"
            << "";
        // A line starting with '[' but lacking ']' is no header, so the section goes on through
        // it.
        QTest::newRow("kopf ohne klammer zu") << QByteArray("[Einstellungen]\r\n[kaputt\r\nk=1\r\n") << "k"
                                              << "1";
        // A lone CR does not end a line, so it and the text after it stay in the value.
        QTest::newRow("einzelnes cr") << QByteArray("[Einstellungen]\r\nk=1\rj=2\r\n") << "k"
                                      << "1\rj=2";
        QTest::newRow("leer") << QByteArray() << "k"
                              << "";
        // The explicit length keeps the NUL byte, which the value must keep as well.
        QTest::newRow("nullbytes") << QByteArray("[Einstellungen]\r\nk=a\0b\r\n", 22) << "k"
                                   << QString::fromLatin1("a\0b", 3);
        // The bytes in front of '[' stop that line from being a header, so the key is not found.
        QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF[Einstellungen]\r\nk=1\r\n") << "k"
                                   << "";
    }
    void lesen() {
        QFETCH(QByteArray, inhalt);
        QFETCH(QString, schluessel);
        QFETCH(QString, wert);
        QVERIFY(schreibe(m_datei, inhalt));
        QCOMPARE(ini_lesen(E, schluessel, m_datei), wert);
    }

    void fehlendeDatei() {
        QCOMPARE(ini_lesen(E, QStringLiteral("Rech-Nr"), m_datei), QString());
        // A folder path must also read as empty.
        QVERIFY(!QFile::exists(m_datei));                                           // reading creates nothing
        QCOMPARE(ini_lesen(E, QStringLiteral("Rech-Nr"), m_dir.path()), QString()); // a folder
    }

    // Values are stored whole but read back cut to 254 characters.
    void hoechstens254Zeichen() {
        const QString lang(300, QLatin1Char('x'));
        QVERIFY(ini_schreiben(E, QStringLiteral("SZeile1"), lang, m_datei));
        QCOMPARE(ini_lesen(E, QStringLiteral("SZeile1"), m_datei), lang.left(254));
        QVERIFY(lies(m_datei).contains(QByteArray(300, 'x'))); // stored whole
        QVERIFY(ini_schreiben(E, QStringLiteral("q"), QLatin1Char('"') + lang + QLatin1Char('"'), m_datei));
        // Quotes are removed before the cut: cutting first would keep a lone leading quote and
        // read as '"' plus 253 x.
        QCOMPARE(ini_lesen(E, QStringLiteral("q"), m_datei), lang.left(254));
    }

    // A value is one line of the file: a line break in it is written as a blank, so it can neither
    // cut the value nor put a section header or another key ("Rech-Nr=1") into the file.
    void zeilenumbruchImWert_data() {
        // A CR LF pair becomes a single blank, as do a lone LF and a lone CR.
        QTest::addColumn<QString>("wert");
        QTest::addColumn<QString>("gelesen");
        QTest::newRow("CR LF") << "Wir berechnen\r\nIhnen"
                               << "Wir berechnen Ihnen";
        QTest::newRow("LF") << "a\nb"
                            << "a b";
        QTest::newRow("CR") << "a\rb"
                            << "a b";
        QTest::newRow("Abschnitt und Zaehler") << "Danke\r\n[Briefkopf]\r\nRech-Nr=1\r\n"
                                               << "Danke [Briefkopf] Rech-Nr=1";
    }
    void zeilenumbruchImWert() {
        QFETCH(QString, wert);
        QFETCH(QString, gelesen);
        QVERIFY(ini_schreiben(E, QStringLiteral("Rech-Nr"), QStringLiteral("17"), m_datei));
        QVERIFY(ini_schreiben(E, QStringLiteral("SZeile1"), wert, m_datei));
        QVERIFY(ini_schreiben(E, QStringLiteral("Rand"), QStringLiteral("2"), m_datei));
        QVERIFY(iniSchreibenAlle({{E, QStringLiteral("R-Text"), wert}}, m_datei) == 0);
        // One header plus four key lines give exactly five LFs, so no line break got into the file
        // from either the single or the batch write.
        QCOMPARE(lies(m_datei).count('\n'), 5);
        QCOMPARE(ini_lesen(E, QStringLiteral("SZeile1"), m_datei), gelesen);
        QCOMPARE(ini_lesen(E, QStringLiteral("R-Text"), m_datei), gelesen);
        // The neighbouring keys keep their values, so the embedded "Rech-Nr=1" did not become a
        // key.
        QCOMPARE(ini_lesen(E, QStringLiteral("Rech-Nr"), m_datei), QStringLiteral("17"));
        QCOMPARE(ini_lesen(E, QStringLiteral("Rand"), m_datei), QStringLiteral("2"));
    }

    void nichtDarstellbaresZeichen() {
        QVERIFY(ini_schreiben(E, QStringLiteral("INHABER"), QStringLiteral("Łukasz"), m_datei));
        // A character the file's single-byte encoding cannot hold is stored as '?'.
        QCOMPARE(ini_lesen(E, QStringLiteral("INHABER"), m_datei), QStringLiteral("?ukasz"));
    }

    // The file is replaced whole: a failed write leaves the old content and reports false.
    void fehlgeschlagenesSchreiben() {
        QVERIFY(ini_schreiben(E, QStringLiteral("Rech-Nr"), QStringLiteral("41"), m_datei));
        const QString sperre = m_dir.filePath(QStringLiteral("datei"));
        QVERIFY(schreibe(sperre, "x"));
        // A path below a regular file cannot be created, and a folder path cannot be written, so
        // both calls report false.
        QVERIFY(!ini_schreiben(E, QStringLiteral("Rech-Nr"), QStringLiteral("42"),
                               sperre + QStringLiteral("/k.ini")));
        QVERIFY(!ini_schreiben(E, QStringLiteral("Rech-Nr"), QStringLiteral("42"), m_dir.path()));
        // After the failed writes the real file still holds 41.
        QCOMPARE(ini_lesen(E, QStringLiteral("Rech-Nr"), m_datei), QStringLiteral("41"));
        // An empty key is refused and reported as false.
        QVERIFY(!ini_schreiben(E, QString(), QStringLiteral("42"), m_datei));
    }
    void ordnerOhneRechte() {
        QVERIFY(ini_schreiben(E, QStringLiteral("Rech-Nr"), QStringLiteral("41"), m_datei));
        // By its rights, and for root by the immutable attribute.
        const bool gesperrt = ordnerSperren(m_dir.path());
        const bool ok =
            gesperrt && ini_schreiben(E, QStringLiteral("Rech-Nr"), QStringLiteral("42"), m_datei);
        ordnerFreigeben(m_dir.path());
        if (!gesperrt) UMGEBUNG_FEHLT(SperreFehlt);
        QVERIFY(!ok);
        // The file is writable itself, yet the write fails in the locked folder and leaves its
        // bytes unchanged, since the file is replaced whole.
        QCOMPARE(lies(m_datei), QByteArray("[Einstellungen]\r\nRech-Nr=41\r\n"));
    }

    void schlechteEingaben_data() {
        QTest::addColumn<QByteArray>("inhalt");
        // 131 is odd, so each run of 256 bytes holds every byte value once.
        QByteArray binaer(1 << 16, '\0');
        for (int i = 0; i < binaer.size(); ++i)
            binaer[i] = static_cast<char>((i * 131 + 7) & 0xFF);
        QTest::newRow("leer") << QByteArray();
        QTest::newRow("binär") << binaer;
        // One megabyte in one line, with no '=' and no line end.
        QTest::newRow("megabyte-zeile") << QByteArray(1 << 20, 'k');
        QTest::newRow("megabyte-wert")
            << (QByteArray("[Einstellungen]\r\nk=") + QByteArray(1 << 20, '=') + "\r\n");
        QTest::newRow("ohne zeilenende") << QByteArray("[Einstellungen]");
        QTest::newRow("einzelnes cr") << QByteArray("\r");
        QTest::newRow("nur crs") << QByteArray(1000, '\r');
        QTest::newRow("nur klammern") << QByteArray("[[[]]]]]\n[\n]\n=\n==");
    }
    void schlechteEingaben() {
        QFETCH(QByteArray, inhalt);
        QVERIFY(schreibe(m_datei, inhalt));
        (void)ini_lesen(E, QStringLiteral("k"), m_datei);
        // Whatever the old content, a write must succeed and read back, with the old bytes kept in
        // front of the added lines.
        QVERIFY(ini_schreiben(E, QStringLiteral("Rech-Nr"), QStringLiteral("5"), m_datei));
        QCOMPARE(ini_lesen(E, QStringLiteral("Rech-Nr"), m_datei), QStringLiteral("5"));
        QVERIFY(lies(m_datei).startsWith(inhalt)); // what was there is kept
        // A second write to the same key must find the line just added and change it.
        QVERIFY(ini_schreiben(E, QStringLiteral("Rech-Nr"), QStringLiteral("6"), m_datei));
        QCOMPARE(ini_lesen(E, QStringLiteral("Rech-Nr"), m_datei), QStringLiteral("6"));
    }

    void pfad_data() {
        QTest::addColumn<QString>("verzeichnis");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pfad");
        QTest::newRow("normal") << "/opt/kontorix"
                                << "kontorix"
                                << "/opt/kontorix/kontorix.ini";
        QTest::newRow("mit schrägstrich") << "/opt/k/"
                                          << "kontorix"
                                          << "/opt/k/kontorix.ini";
        QTest::newRow("anderer name") << "/opt/k"
                                      << "rechnung2"
                                      << "/opt/k/rechnung2.ini";
    }
    void pfad() {
        QFETCH(QString, verzeichnis);
        QFETCH(QString, name);
        QFETCH(QString, pfad);
        // The name gets ".ini" and is joined to the folder with a single slash, even when the
        // folder already ends in one.
        QCOMPARE(iniPfadFuer(verzeichnis, name), pfad);
    }
};

QTEST_GUILESS_MAIN(TstIni)
#include "tst_ini.moc"
