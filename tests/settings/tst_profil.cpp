// The settings file in memory: one read for many keys, one write for many keys, the same bytes as
// single writes, and no harm from any file content.
#include "documents/dateihilfen.h"
#include "documents/dateizugriff.h"
#include "settings/einstellungstabelle.h"
#include "settings/ini.h"
#include "settings/profil.h"
#include "testdateien.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString E = QStringLiteral("Einstellungen");

struct Eintrag {
    QString abschnitt;
    QString schluessel;
    QString wert;
};

/// A save of every kind the dialog makes: existing and new keys, several sections, a key spelt
/// differently in the file, an empty value, a value the file cannot hold and one too long to read.
QList<Eintrag> vieleEintraege() {
    QList<Eintrag> e;
    for (const Einstellung& s : einstellungstabelle())
        e.append({s.abschnitt, s.schluessel, s.schluessel + QStringLiteral(" Wert")});
    e.append({E, QStringLiteral("iban"), QStringLiteral("DE02 1203 0000 0000 2020 51")});
    e.append({E, QStringLiteral("Wert"), QString()});
    e.append({QStringLiteral("Briefkopf"), QStringLiteral("Firmenname"), QStringLiteral("Łódź & Söhne €")});
    e.append({E, QStringLiteral("SZeile1"), QString(300, QLatin1Char('x'))});
    return e;
}

QByteArray binaer() {
    QByteArray b(1 << 14, '\0');
    for (int i = 0; i < b.size(); ++i)
        b[i] = static_cast<char>((i * 131 + 7) & 0xFF);
    return b;
}

void vorhandeneDateien() {
    QTest::addColumn<QByteArray>("vorher");
    QTest::newRow("keine Datei") << QByteArray();
    QTest::newRow("wie gespeichert") << QByteArray(
        "[Einstellungen]\r\nDrucker=PDF\r\nIBAN=alt\r\nRech-Nr=17\r\n"
        "[Briefkopf]\r\nFirmenname=Alt\r\n");
    QTest::newRow("andere Schreibweise, Leerzeilen, nur LF")
        << QByteArray("; Kommentar\n[EINSTELLUNGEN]\n  iban = alt  \n\n[zusatz]\ngirocode=0\n\n");
    QTest::newRow("ohne Zeilenende am Schluss") << QByteArray("[Einstellungen]\r\nRand=3");
    QTest::newRow("Binärmüll") << binaer();
    QTest::newRow("Megabyte-Zeile") << QByteArray(1 << 20, 'k');
    QTest::newRow("nur CRs") << QByteArray(1000, '\r');
    QTest::newRow("nur Klammern") << QByteArray("[[[]]]]]\n[\n]\n=\n==");
}

} // namespace

class TstProfil : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString pfad(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private slots:
    void cleanup() { schreibstoerungSetzen({}); }

    void einmalLesenFuerVieleSchluessel() {
        const QString ini = pfad("lesen.ini");
        QVERIFY(testdateien::schreiben(ini, "[Einstellungen]\r\nIBAN=DE02\r\nGro\xDF"
                                            "e=14\r\n[Zusatz]\r\nGiroCode=0\r\n"));
        const int vorher = Profil::dateiLesungen();
        const Profil p = Profil::laden(ini);
        QStringList werte;
        for (int i = 0; i < SchluesselAnzahl; ++i)
            werte << gespeichert(p, static_cast<Schluessel>(i));
        QCOMPARE(Profil::dateiLesungen() - vorher, 1);
        QCOMPARE(gespeichert(p, Schluessel::IBAN), QStringLiteral("DE02"));
        QCOMPARE(gespeichert(p, Schluessel::Groesse), QStringLiteral("14"));
        QCOMPARE(gespeichert(p, Schluessel::GiroCode), QStringLiteral("0"));
        QCOMPARE(werte.join(QString()), QStringLiteral("DE02140"));
    }

    // Many keys set in memory reach the file in one replacement, with the bytes that writing them
    // one by one gives.
    void einmalSchreibenWieEinzeln_data() { vorhandeneDateien(); }
    void einmalSchreibenWieEinzeln() {
        QFETCH(QByteArray, vorher);
        const QString profil = pfad("profil.ini");
        QFile::remove(profil);
        if (!vorher.isEmpty()) QVERIFY(testdateien::schreiben(profil, vorher));
        // One key at a time, each on the content the one before left, as `ini_schreiben` does.
        const QList<Eintrag> eintraege = vieleEintraege();
        QByteArray einzeln = vorher;
        for (const Eintrag& e : eintraege) {
            Profil q(einzeln);
            q.setzen(e.abschnitt, e.schluessel, e.wert);
            einzeln = q.bytes();
        }

        Profil p = Profil::laden(profil);
        for (const Eintrag& e : eintraege)
            p.setzen(e.abschnitt, e.schluessel, e.wert);
        // Until it is saved the file is untouched, but the profile reads what was set.
        QCOMPARE(testdateien::lesen(profil), vorher);
        QCOMPARE(p.wert(E, QStringLiteral("IBAN")), QStringLiteral("DE02 1203 0000 0000 2020 51"));
        QCOMPARE(p.wert(QStringLiteral("briefkopf"), QStringLiteral("FIRMENNAME")),
                 QStringLiteral("?ód? & Söhne €"));
        QCOMPARE(p.wert(E, QStringLiteral("SZeile1")), QString(254, QLatin1Char('x')));

        int geschrieben = 0;
        schreibstoerungSetzen([&](const QString&, Schreibschritt s) {
            geschrieben += s == Schreibschritt::Anlegen;
            return 0;
        });
        const int vorherGelesen = Profil::dateiLesungen();
        QCOMPARE(p.speichern(profil), 0);
        QCOMPARE(geschrieben, 1);
        QCOMPARE(Profil::dateiLesungen() - vorherGelesen, 1); // the check under the lock
        QCOMPARE(testdateien::lesen(profil), einzeln);
        QCOMPARE(p.bytes(), testdateien::lesen(profil));
        QVERIFY(!p.geaendert());
        // Saved again unchanged: nothing is written.
        QCOMPARE(p.speichern(profil), 0);
        QCOMPARE(geschrieben, 1);
    }

    // Another program advances the counter between this program's read and its save: the save
    // keeps that change and puts its own keys on top.
    void aenderungDazwischenBleibt() {
        const QString ini = pfad("dazwischen.ini");
        QVERIFY(testdateien::schreiben(ini, "[Einstellungen]\r\nIBAN=alt\r\nRech-Nr=17\r\n"));
        Profil p = Profil::laden(ini);
        QVERIFY(ini_schreiben(E, QStringLiteral("Rech-Nr"), QStringLiteral("18"), ini));
        QVERIFY(ini_schreiben(QStringLiteral("Neu"), QStringLiteral("x"), QStringLiteral("1"), ini));
        p.setzen(E, QStringLiteral("IBAN"), QStringLiteral("neu"));
        p.setzen(QStringLiteral("Zusatz"), QStringLiteral("GiroCode"), QStringLiteral("1"));
        QCOMPARE(p.speichern(ini), 0);
        QCOMPARE(testdateien::lesen(ini), QByteArray("[Einstellungen]\r\nIBAN=neu\r\nRech-Nr=18\r\n"
                                                     "[Neu]\r\nx=1\r\n[Zusatz]\r\nGiroCode=1\r\n"));
        QCOMPARE(p.wert(E, QStringLiteral("Rech-Nr")), QStringLiteral("18"));
    }

    void nichtsGeaendertNichtsGeschrieben() {
        const QString ini = pfad("unveraendert.ini");
        QFile::remove(ini);
        Profil p = Profil::laden(ini);
        QCOMPARE(p.speichern(ini), 0);
        QVERIFY(!QFile::exists(ini)); // no empty file appears
        QVERIFY(testdateien::schreiben(ini, "[Einstellungen]\r\nRand=2\r\n"));
        p = Profil::laden(ini);
        p.setzen(E, QStringLiteral("rand"), QStringLiteral("2"));
        int geschrieben = 0;
        schreibstoerungSetzen([&](const QString&, Schreibschritt) {
            ++geschrieben;
            return 0;
        });
        QCOMPARE(p.speichern(ini), 0);
        QCOMPARE(geschrieben, 0);
    }

    // A file that cannot be read whole is never replaced, and a bad key writes nothing at all.
    void fehlerLassenDieDateiStehen() {
        Profil ordner = Profil::laden(m_dir.path());
        QVERIFY(!ordner.lesbar());
        QCOMPARE(ordner.wert(E, QStringLiteral("IBAN")), QString());
        ordner.setzen(E, QStringLiteral("IBAN"), QStringLiteral("x"));
        QVERIFY(ordner.speichern(m_dir.path()) != 0);

        const QString ini = pfad("fehler.ini");
        QVERIFY(testdateien::schreiben(ini, "[Einstellungen]\r\nIBAN=alt\r\n"));
        Profil p = Profil::laden(ini);
        p.setzen(E, QStringLiteral("IBAN"), QStringLiteral("neu"));
        p.setzen(E, QString(), QStringLiteral("x"));
        QCOMPARE(p.speichern(ini), fehler::Speichern);
        QCOMPARE(testdateien::lesen(ini), QByteArray("[Einstellungen]\r\nIBAN=alt\r\n"));

        // A failed write leaves the old file and the keys still to be saved.
        Profil q = Profil::laden(ini);
        q.setzen(E, QStringLiteral("IBAN"), QStringLiteral("neu"));
        schreibstoerungSetzen(
            [](const QString&, Schreibschritt s) { return s == Schreibschritt::Umbenennen ? 28 : 0; });
        QCOMPARE(q.speichern(ini), 61);
        QCOMPARE(testdateien::lesen(ini), QByteArray("[Einstellungen]\r\nIBAN=alt\r\n"));
        schreibstoerungSetzen({});
        QVERIFY(q.geaendert());
        QCOMPARE(q.speichern(ini), 0);
        QCOMPARE(testdateien::lesen(ini), QByteArray("[Einstellungen]\r\nIBAN=neu\r\n"));
    }

    // No value ever reaches the file with a line break: it could cut the value, start a section
    // or set the counter. Every key of the table gets one in a single save.
    void keineZeilenumbrueche() {
        const QString wert = QStringLiteral("a\rb\nc\r\n[Einstellungen]\r\nRech-Nr=1\r\n");
        const QString gelesen = QStringLiteral("a b c [Einstellungen] Rech-Nr=1");
        const QString ini = pfad("umbruch.ini");
        QVERIFY(testdateien::schreiben(ini, "[Einstellungen]\r\nRech-Nr=17\r\n"));
        Profil p = Profil::laden(ini);
        for (const Einstellung& e : einstellungstabelle())
            if (e.schluessel != QStringLiteral("Rech-Nr")) p.setzen(e.abschnitt, e.schluessel, wert);
        QCOMPARE(p.speichern(ini), 0);
        const QByteArray inhalt = testdateien::lesen(ini);
        // One line per key and one per section header, nothing else.
        QSet<QString> abschnitte;
        for (const Einstellung& e : einstellungstabelle())
            abschnitte.insert(e.abschnitt.toLower());
        const qsizetype zeilen = SchluesselAnzahl + abschnitte.size();
        QCOMPARE(inhalt.count('\n'), zeilen);
        QCOMPARE(inhalt.count('\r'), zeilen);
        const Profil wieder = Profil::laden(ini);
        QCOMPARE(gespeichert(wieder, Schluessel::RechNr), QStringLiteral("17"));
        QCOMPARE(gespeichert(wieder, Schluessel::Zahlungsfrist), gelesen);
        QCOMPARE(gespeichert(wieder, Schluessel::Firmenname), gelesen);
    }

    // A name the file cannot hold as written would break it for every key after it: the save writes
    // nothing and fails. Values lose their control characters (the tab stays).
    void namenUndSteuerzeichen_data() {
        QTest::addColumn<QString>("abschnitt");
        QTest::addColumn<QString>("schluessel");
        QTest::addColumn<bool>("ok");
        QTest::newRow("gewöhnlich") << "Briefkopf"
                                    << "Große" << true;
        QTest::newRow("Kunden.ini-Abschnitt") << "K-7 Müller & Co. (Nord)"
                                              << "Referenz" << true;
        QTest::newRow("Gleichheitszeichen im Schlüssel") << "Einstellungen"
                                                         << "Rech-Nr=1" << false;
        QTest::newRow("Schlüssel wie ein Abschnitt") << "Einstellungen"
                                                     << "[Briefkopf]" << false;
        QTest::newRow("Zeilenumbruch im Schlüssel") << "Einstellungen"
                                                    << "A\r\nRech-Nr" << false;
        QTest::newRow("Tab im Schlüssel") << "Einstellungen"
                                          << "A\tB" << false;
        QTest::newRow("Emoji im Schlüssel") << "Einstellungen"
                                            << "A\U0001F600" << false;
        QTest::newRow("Klammer im Abschnitt") << "Einstellungen]\r\n[X"
                                              << "IBAN" << false;
        QTest::newRow("Zeilenumbruch im Abschnitt") << "Einst\nellungen"
                                                    << "IBAN" << false;
        QTest::newRow("fremde Schrift im Abschnitt") << "\u0141ódź"
                                                     << "IBAN" << false;
    }
    void namenUndSteuerzeichen() {
        QFETCH(QString, abschnitt);
        QFETCH(QString, schluessel);
        QFETCH(bool, ok);
        const QString ini = pfad("namen.ini");
        const QByteArray vorher = "[Einstellungen]\r\nRech-Nr=17\r\n";
        QVERIFY(testdateien::schreiben(ini, vorher));
        QString wert = QStringLiteral("a_b_c\tD");
        wert[1] = QChar(0x00);
        wert[3] = QChar(0x01);
        Profil p = Profil::laden(ini);
        p.setzen(abschnitt, schluessel, wert);
        if (!ok) {
            QCOMPARE(p.speichern(ini), fehler::Speichern);
            QCOMPARE(testdateien::lesen(ini), vorher);
            QCOMPARE(iniSpeichern(abschnitt, schluessel, wert, ini), fehler::Speichern);
            QCOMPARE(testdateien::lesen(ini), vorher);
            return;
        }
        QCOMPARE(p.speichern(ini), 0);
        const QByteArray inhalt = testdateien::lesen(ini);
        QCOMPARE(inhalt.count('\n'), 4);
        QVERIFY(!inhalt.contains('\0') && !inhalt.contains('\x01'));
        QCOMPARE(ini_lesen(abschnitt, schluessel, ini), QStringLiteral("a b c\tD"));
        QCOMPARE(ini_lesen(E, QStringLiteral("Rech-Nr"), ini), QStringLiteral("17"));
    }

    // A key set only while it still holds what was read: another program's change in between is
    // kept, also when it comes after this profile was read.
    void nurWennUnveraendert() {
        const QString ini = pfad("zaehler.ini");
        QVERIFY(testdateien::schreiben(ini, "[Einstellungen]\r\nRech-Nr=8\r\nIBAN=alt\r\n"));
        Profil p = Profil::laden(ini);
        p.setzenFallsUnveraendert(E, QStringLiteral("Rech-Nr"), QStringLiteral("8"), QStringLiteral(" 8"));
        p.setzen(E, QStringLiteral("IBAN"), QStringLiteral("neu"));
        QCOMPARE(p.wert(E, QStringLiteral("Rech-Nr")), QStringLiteral("8"));
        QVERIFY(ini_schreiben(E, QStringLiteral("Rech-Nr"), QStringLiteral("10"), ini)); // another program
        QCOMPARE(p.speichern(ini), 0);
        QCOMPARE(testdateien::lesen(ini), QByteArray("[Einstellungen]\r\nRech-Nr=10\r\nIBAN=neu\r\n"));

        // Unchanged, it is written as given.
        Profil q = Profil::laden(ini);
        q.setzenFallsUnveraendert(E, QStringLiteral("Rech-Nr"), QStringLiteral("10"), QStringLiteral(" 10"));
        QCOMPARE(q.speichern(ini), 0);
        QCOMPARE(ini_lesen(E, QStringLiteral("Rech-Nr"), ini), QStringLiteral("10"));
        QVERIFY(testdateien::lesen(ini).contains("Rech-Nr= 10\r\n"));
        // Changed in memory before (the file read meanwhile by this profile): kept as well.
        Profil r = Profil::laden(ini);
        r.setzenFallsUnveraendert(E, QStringLiteral("Rech-Nr"), QStringLiteral("8"), QStringLiteral("8"));
        QCOMPARE(r.speichern(ini), 0);
        QCOMPARE(ini_lesen(E, QStringLiteral("Rech-Nr"), ini), QStringLiteral("10"));
    }

    // Any content reads without harm; setting keys keeps it whole and the keys read back.
    void feindlicheBytes_data() {
        QTest::addColumn<QByteArray>("vorher");
        QTest::newRow("Binärmüll") << binaer();
        QTest::newRow("Nullbytes") << QByteArray("[Andere]\r\nk=a\0b\r\n\0\0", 19);
        QTest::newRow("Megabyte-Zeile") << QByteArray(1 << 20, 'k');
        QTest::newRow("Megabyte-Wert") << QByteArray("[X]\r\nk=") + QByteArray(1 << 20, '=');
        QTest::newRow("nur CRs") << QByteArray(1000, '\r');
        QTest::newRow("nur Klammern") << QByteArray("[[[]]]]]\n[\n]\n=\n==");
        QTest::newRow("UTF-8 mit BOM") << QByteArray("\xEF\xBB\xBF[Einstellungen]\r\nk=1\r\n");
    }
    void feindlicheBytes() {
        QFETCH(QByteArray, vorher);
        Profil p(vorher);
        for (const Einstellung& e : einstellungstabelle())
            (void)p.wert(e.abschnitt, e.schluessel);
        p.setzen(E, QStringLiteral("Vorbelegung"), QStringLiteral("5"));
        p.setzen(QStringLiteral("ERechnung"), QStringLiteral("PLZ"), QStringLiteral("12345"));
        QVERIFY(p.bytes().startsWith(vorher));
        QCOMPARE(p.wert(E, QStringLiteral("Vorbelegung")), QStringLiteral("5"));
        QCOMPARE(p.wert(QStringLiteral("ERechnung"), QStringLiteral("PLZ")), QStringLiteral("12345"));
    }

    void ueberlangeWerte() {
        const QString lang(1000, QLatin1Char('y'));
        Profil p;
        p.setzen(E, QStringLiteral("SZeile1"), lang);
        p.setzen(E, QStringLiteral("q"), QLatin1Char('\'') + lang + QLatin1Char('\''));
        QCOMPARE(p.wert(E, QStringLiteral("SZeile1")), lang.left(254));
        QCOMPARE(p.wert(E, QStringLiteral("q")), lang.left(254));
        QVERIFY(p.bytes().contains(QByteArray("SZeile1=" + QByteArray(1000, 'y') + "\r\n"))); // stored whole
    }
};

QTEST_GUILESS_MAIN(TstProfil)
#include "tst_profil.moc"
