/*
 * Tests the file helpers with Qt Test: existence checks for files and writable folders, splitting
 * a line into fields, counting characters, turning errno values and QFile failures into the
 * classic error numbers and their texts, and saving over a protected document. Each private slot
 * is one test case. A slot with a _data twin runs once per row, and QFETCH reads that row's
 * columns. The static helper schreibe creates the test files. The folder tests then list the
 * folder to show that the probe left nothing behind and changed no existing file.
 */
#include "base/dateihilfen.h"
#include "base/dateizugriff.h"
#include "documents/schreibschutz.h"
#include "testdateien.h"
#include "umgebung.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <unistd.h>

class TstDateihilfen : public QObject {
    Q_OBJECT

    static bool schreibe(const QString& pfad, const QByteArray& inhalt) {
        QFile f(pfad);
        // open(WriteOnly) creates or truncates the file. A short write counts as failure, and an
        // empty inhalt succeeds because write returns 0, which equals size 0.
        return f.open(QIODevice::WriteOnly) && f.write(inhalt) == inhalt.size();
    }

private slots:
    void fileExists() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString datei = dir.filePath(QStringLiteral("2026001.rcn"));
        QVERIFY(!FileExists(datei));
        QVERIFY(schreibe(datei, QByteArray()));
        QVERIFY(FileExists(datei)); // an empty file has a length too
        // An empty path is not a file.
        QVERIFY(!FileExists(QString()));
        // The parent folder is missing, so the file cannot exist.
        QVERIFY(!FileExists(dir.filePath(QStringLiteral("fehlt/2026001.rcn"))));
        // A path below a regular file fails, because its parent is not a folder.
        QVERIFY(!FileExists(datei + QStringLiteral("/unter")));
    }

    // Each row adds a suffix to the folder path: nothing, a trailing slash, or trailing blanks.
    // Together with the leading blank added by the test, the check must still find the folder, for
    // example " /tmp/abc  ".
    void folderExists2_data() {
        QTest::addColumn<QString>("anhang");
        QTest::newRow("ohne schrägstrich") << "";
        QTest::newRow("mit schrägstrich") << "/";
        QTest::newRow("mit blanks") << "  ";
    }
    void folderExists2() {
        QFETCH(QString, anhang);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Files of the user, whatever their names, are neither emptied nor removed by the test.
        const QStringList eigene{QStringLiteral("test.tmp"), QStringLiteral(".kontorix-probe-"),
                                 QStringLiteral("17.rcn")};
        // Fills the folder with the user's own files, so the later listing and contents show
        // whether the probe replaced, emptied or removed any of them.
        for (const QString& name : eigene)
            QVERIFY(schreibe(dir.filePath(name), "alter Inhalt"));
        // A leading blank is always prepended, so every row also checks a path that starts with a
        // blank.
        QVERIFY(FolderExists2(QStringLiteral(" ") + dir.path() + anhang));
        QStringList erwartet = eigene;
        erwartet.sort();
        // Hidden is included so that a leftover dot-file would show up. Sorting by name makes the
        // listing comparable with the sorted erwartet.
        QCOMPARE(
            QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden, QDir::Name),
            erwartet);
        for (const QString& name : eigene)
            QCOMPARE(testdateien::lesen(dir.filePath(name)), QByteArray("alter Inhalt"));
        // In an empty folder nothing is left behind either.
        QTemporaryDir leer;
        QVERIFY(FolderExists2(leer.path()));
        // Hidden entries are listed too, so a dot-named scratch file would make this comparison
        // fail.
        QCOMPARE(QDir(leer.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                 QStringList());
    }
    void folderExists2Fehlt() {
        QTemporaryDir dir;
        // A missing folder counts as not writable.
        QVERIFY(!FolderExists2(dir.filePath(QStringLiteral("2027"))));
        // The check must not create the missing folder.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("2027"))));
        // Both an empty path and a path of blanks only are rejected.
        QVERIFY(!FolderExists2(QString()));
        QVERIFY(!FolderExists2(QStringLiteral("   ")));
    }
    // A "folder" below a regular file can never take a file, not even for root.
    void folderExists2UnterDatei() {
        QTemporaryDir dir;
        const QString datei = dir.filePath(QStringLiteral("datei"));
        QVERIFY(schreibe(datei, "x"));
        // A regular file is not a folder, and neither is a path below one.
        QVERIFY(!FolderExists2(datei));
        QVERIFY(!FolderExists2(datei + QStringLiteral("/unter")));
    }
    void folderExists2OhneRechte() {
        QTemporaryDir dir;
        const QString ordner = dir.filePath(QStringLiteral("nurlesen"));
        QVERIFY(QDir().mkdir(ordner));
        // By its rights, and for root by the immutable attribute.
        const bool gesperrt = ordnerSperren(ordner);
        // The result is only saved here. The folder is unlocked first, because a failing QVERIFY
        // returns at once and would leave a locked folder that QTemporaryDir cannot remove.
        const bool beschreibbar = FolderExists2(ordner);
        ordnerFreigeben(ordner);
        // Without a working lock the outcome proves nothing, so the environment is reported as
        // missing.
        if (!gesperrt) UMGEBUNG_FEHLT(SperreFehlt);
        QVERIFY(!beschreibbar);
        // Even a failed probe leaves no scratch file in the folder.
        QVERIFY(QDir(ordner).isEmpty());
    }
    // The scratch file has a handle of its own: a file of the caller stays open and intact.
    void folderExists2BeiOffenerDatei() {
        QTemporaryDir dir;
        QFile offen(dir.filePath(QStringLiteral("offen.txt")));
        QVERIFY(offen.open(QIODevice::WriteOnly));
        QVERIFY(FolderExists2(dir.path()));
        // Writing six bytes through the handle opened before the probe still works, and the size
        // of 6 afterwards shows the file was neither truncated nor replaced.
        QCOMPARE(offen.write("weiter"), qint64(6));
        offen.close();
        QCOMPARE(offen.size(), qint64(6));
    }

    // Fields are numbered from 0. For example, ";12;A" splits into "", "12" and "A", so field 0 is
    // empty, field 2 is "A", and field 3 or any negative number raises error 9. Empty text gives
    // "" for any number, even 99, with no error. The separator is matched case-sensitively: in
    // "aXbxc" only the lower-case x splits, so field 1 is "c". With an empty separator the whole
    // text is field 0.
    void trennen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trenner");
        QTest::addColumn<int>("nr");
        QTest::addColumn<QString>("feld");
        QTest::addColumn<bool>("fehler");
        QTest::newRow("feld 1") << ";12;A"
                                << ";" << 1 << "12" << false;
        QTest::newRow("feld 0 leer") << ";12;A"
                                     << ";" << 0 << "" << false;
        QTest::newRow("letztes feld") << ";12;A"
                                      << ";" << 2 << "A" << false;
        QTest::newRow("hinter dem letzten") << ";12;A"
                                            << ";" << 3 << "" << true;
        QTest::newRow("weit dahinter") << ";12;A"
                                       << ";" << 1000 << "" << true;
        QTest::newRow("negativ") << ";12;A"
                                 << ";" << -1 << "" << true;
        QTest::newRow("leerer text") << ""
                                     << ";" << 0 << "" << false;
        QTest::newRow("leerer text, große nummer") << ""
                                                   << ";" << 99 << "" << false;
        QTest::newRow("leeres letztes feld") << "a;"
                                             << ";" << 1 << "" << false;
        QTest::newRow("ohne trenner") << "abc"
                                      << ";" << 0 << "abc" << false;
        QTest::newRow("ohne trenner feld 1") << "abc"
                                             << ";" << 1 << "" << true;
        QTest::newRow("mehrzeichen") << "a<>b<>c"
                                     << "<>" << 2 << "c" << false;
        QTest::newRow("groß/klein") << "aXbxc"
                                    << "x" << 1 << "c" << false;
        QTest::newRow("leerer trenner") << "abc"
                                        << "" << 0 << "abc" << false;
        QTest::newRow("leerer trenner feld 1") << "abc"
                                               << "" << 1 << "" << true;
    }
    void trennen() {
        QFETCH(QString, text);
        QFETCH(QString, trenner);
        QFETCH(int, nr);
        QFETCH(QString, feld);
        QFETCH(bool, fehler);
        try {
            // The global-scope qualifier picks the free function, not this slot of the same name.
            const QString ergebnis = ::trennen(text, trenner, nr);
            // Getting here when the row expects error 9 fails the row.
            QVERIFY2(!fehler, "Fehler 9 erwartet");
            QCOMPARE(ergebnis, feld);
        } catch (const BereichsFehler& e) {
            // Any BereichsFehler must carry number 9, and a row that expects no error fails here.
            QVERIFY2(fehler, "unerwarteter Fehler 9");
            QCOMPARE(e.nummer(), 9);
        }
    }
    // The document reader ends its loop on the failure; it must reach a plain std::exception catch too.
    void trennenAlsAusnahme() {
        // ";1" has only the fields "" and "1", so field 2 is past the end. The exception must be
        // catchable as std::out_of_range.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, ::trennen(QStringLiteral(";1"), QStringLiteral(";"), 2));
    }

    void countChar_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("zeichen");
        QTest::addColumn<int>("anzahl");
        // The line holds nine semicolons.
        QTest::newRow("neun") << ";1;Tisch;2;10,00;19;3,19;;20,00;EUR"
                              << ";" << 9;
        QTest::newRow("leer") << ""
                              << ";" << 0;
        QTest::newRow("keins") << "abc"
                               << ";" << 0;
        // For "abab" and "ab" the expected count is 4, not the two matches of the substring.
        QTest::newRow("mehrzeichen zählt länge") << "abab"
                                                 << "ab" << 4;
        QTest::newRow("leeres zeichen") << "abc"
                                        << "" << 0;
        // 40000 semicolons must give 32767, so the count stops at the largest 16-bit signed value.
        QTest::newRow("über 16 bit") << QString(40000, QLatin1Char(';')) << ";" << 32767;
    }
    void countChar() {
        QFETCH(QString, text);
        QFETCH(QString, zeichen);
        QFETCH(int, anzahl);
        // The result is cast to int so that QCOMPARE compares two values of the same type.
        QCOMPARE(int(CountChar(text, zeichen)), anzahl);
    }

    void fehlerCode_data() {
        QTest::addColumn<int>("nummer");
        QTest::addColumn<QString>("text");
        // Every known text starts with two blanks before the number. Whether a trailing blank
        // follows differs per number and must match exactly.
        QTest::newRow("75") << 75 << "  75 Datei mit Schreibschutz ";
        QTest::newRow("61") << 61 << QStringLiteral("  61 Der Datenträger ist voll ");
        QTest::newRow("71") << 71 << "  71 Das Laufwerk ist nicht bereit";
        QTest::newRow("76") << 76 << "  76 Der Pfad wurde nicht gefunden";
        QTest::newRow("482") << 482 << "  482 Druckerfehler ";
        QTest::newRow("31036") << 31036 << "  31036 Fehler beim Speichern einer Datei ";
        QTest::newRow("31037") << 31037 << "  31037 Fehler beim Laden einer Datei ";
        QTest::newRow("52") << 52 << "  52 Dateiname oder -nummer falsch";
        // Numbers without an entry, including 0 and negative ones, give an empty text.
        QTest::newRow("53") << 53 << "";
        QTest::newRow("0") << 0 << "";
        QTest::newRow("9") << 9 << "";
        QTest::newRow("-75") << -75 << "";
    }
    void fehlerCode() {
        QFETCH(int, nummer);
        QFETCH(QString, text);
        QCOMPARE(fehler_code(nummer), text);
    }
    void meldungZusammengesetzt() {
        // Joining the texts gives three blanks before 75: one from the message and two from the
        // code text.
        QCOMPARE(QStringLiteral("Rechnung konnte nicht gespeichert werden ! ") + fehler_code(75),
                 QStringLiteral("Rechnung konnte nicht gespeichert werden !   75 Datei mit Schreibschutz "));
    }

    void errnoTabelle_data() {
        QTest::addColumn<int>("err");
        QTest::addColumn<int>("nummer");
        // Several errno values share one number. EINVAL and 0 have no entry and give 0.
        QTest::newRow("EACCES") << EACCES << 75;
        QTest::newRow("EPERM") << EPERM << 75;
        QTest::newRow("EROFS") << EROFS << 75;
        QTest::newRow("EISDIR") << EISDIR << 75;
        QTest::newRow("ENOSPC") << ENOSPC << 61;
        QTest::newRow("EDQUOT") << EDQUOT << 61;
        QTest::newRow("ENOMEDIUM") << ENOMEDIUM << 71;
        QTest::newRow("ENXIO") << ENXIO << 71;
        QTest::newRow("ENODEV") << ENODEV << 71;
        QTest::newRow("EIO") << EIO << 71;
        QTest::newRow("ENOENT") << ENOENT << 76;
        QTest::newRow("ENOTDIR") << ENOTDIR << 76;
        QTest::newRow("EINVAL") << EINVAL << 0;
        QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << 52;
        QTest::newRow("0") << 0 << 0;
    }
    void errnoTabelle() {
        QFETCH(int, err);
        QFETCH(int, nummer);
        QCOMPARE(fehlerNummerAusErrno(err), nummer);
    }

    // Real failures of QFile reach the same numbers.
    void ausQFile() {
        QTemporaryDir dir;
        QFile fehlt(dir.filePath(QStringLiteral("fehlt/2026/1.rcn")));
        QVERIFY(!fehlt.open(QIODevice::WriteOnly));
        // The parent folder is missing, so open fails with ENOENT, which maps to 76.
        QCOMPARE(fehlerNummerAus(fehlt), 76);

        const QString datei = dir.filePath(QStringLiteral("datei"));
        QVERIFY(schreibe(datei, "x"));
        QFile unterDatei(datei + QStringLiteral("/1.rcn"));
        QVERIFY(!unterDatei.open(QIODevice::WriteOnly));
        // A path component is a regular file, so open fails with ENOTDIR, which maps to 76 as
        // well.
        QCOMPARE(fehlerNummerAus(unterDatei), 76);

        QFile ordner(dir.path());
        QVERIFY(!ordner.open(QIODevice::WriteOnly));
        // Opening a folder for writing fails with EISDIR, which maps to 75.
        QCOMPARE(fehlerNummerAus(ordner), 75);

        QFile gut(dir.filePath(QStringLiteral("gut")));
        QVERIFY(gut.open(QIODevice::WriteOnly));
        // After a successful open there is no error, so the number is 0.
        QCOMPARE(fehlerNummerAus(gut), 0);
    }
    void ausQFileVoll() {
        // Writes to /dev/full always fail with ENOSPC. The test needs the device to exist.
        UMGEBUNG_NOETIG(QFile::exists(QStringLiteral("/dev/full")), "/dev/full fehlt");
        QFile voll(QStringLiteral("/dev/full"));
        // Unbuffered sends the write to the device at once, so write returns -1 here instead of
        // later at flush or close.
        QVERIFY(voll.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        QCOMPARE(voll.write(QByteArray(100, 'x')), qint64(-1));
        QCOMPARE(fehlerNummerAus(voll), 61);
    }
    void ausQFileOhneRechte() {
        QTemporaryDir dir;
        const QString datei = dir.filePath(QStringLiteral("gesperrt"));
        QVERIFY(schreibe(datei, "x"));
        // Only read rights for the owner. For a user other than root, opening for writing fails
        // with EACCES.
        QVERIFY(QFile::setPermissions(datei, QFileDevice::ReadOwner));
        // Root opens it regardless of the rights; the immutable attribute binds root too (EPERM).
        const bool chattr =
            geteuid() == 0 && QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), datei}) == 0;
        if (geteuid() == 0 && !chattr)
            UMGEBUNG_FEHLT("Eine Datei lässt sich hier nicht vor root schützen (chattr +i)");
        QFile f(datei);
        const bool offen = f.open(QIODevice::WriteOnly);
        // The number is read straight after the failed open, before chattr runs.
        const int nummer = fehlerNummerAus(f);
        // The attribute is removed before the checks, because a failing check returns at once and
        // would leave an immutable file that QTemporaryDir cannot delete.
        if (chattr) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), datei});
        QVERIFY(!offen);
        QCOMPARE(nummer, 75);
    }

    // Saving over a write-protected document is refused as such (75), and the old file stays.
    void speichernUeberGeschuetzteDatei() {
        QTemporaryDir dir;
        const QString datei = dir.filePath(QStringLiteral("17.rcn"));
        QVERIFY(schreibe(datei, "alt"));
        QVERIFY(QFile::setPermissions(datei, QFileDevice::ReadOwner));
        // Root writes regardless of the rights; the immutable attribute binds it too.
        const bool chattr =
            geteuid() == 0 && QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), datei}) == 0;
        if (geteuid() == 0 && !chattr)
            UMGEBUNG_FEHLT("Eine Datei lässt sich hier nicht vor root schützen (chattr +i)");
        // The result is kept, and the attribute is removed before any check can return early.
        const int nummer = dateiSpeichern(datei, "neu");
        if (chattr) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), datei});
        QCOMPARE(nummer, 75);
        QFile f(datei);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The refused save leaves the old content in place.
        QCOMPARE(f.readAll(), QByteArray("alt"));
        // Only the document is left in the folder, with no scratch copy from the refused save.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("17.rcn")});
    }
};

// Creates a QCoreApplication without a GUI and runs every slot of the test object.
QTEST_GUILESS_MAIN(TstDateihilfen)
#include "tst_dateihilfen.moc"
