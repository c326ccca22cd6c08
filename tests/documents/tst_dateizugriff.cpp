// The one writer behind every file the program writes: a failure at any step, and a really full
// disk, leave the previous file as it was, report the classic number and leave nothing behind.
#include "base/dateihilfen.h"
#include "base/dateizugriff.h"
#include "documents/dokument.h"
#include "documents/nummern.h"
#include "export/csv.h"
#include "export/mdbexport.h"
#include "masterdata/adressen.h"
#include "masterdata/artikel.h"
#include "settings/ini.h"
#include "settings/ini_stapel.h"
#include "testdateien.h"
#include "testzellen.h"
#include "umgebung.h"
#include "volldatentraeger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {
/// Second process of `resteEinesAbgebrochenenProgramms`: saves, and is killed right before the rename.
const char* const AbbruchVorUmbenennen = "--abbruch-vor-umbenennen";

using testdateien::lesen;
using testdateien::schreiben;

// The content each target holds before a write. It is compared afterwards to show that a failed
// write changed nothing.
const QByteArray Alt = "[Einstellungen]\r\nRech-Nr=17\r\n";
// The source document that both exports read: two CRLF-terminated lines of semicolon-separated
// fields.
const QByteArray Quelle = ";17;9,00;Kaffeehaus;Hans;Weg 1;12345 Ort;K-9;16.12.2026;\r\n"
                          ";1;Kaffee;2,00;4,50;19,00;1,437;9,00;EUR\r\n";

/// One kind of file the program writes: its name in the folder and how the program writes it
/// (0 or the classic error number).
struct Dateiart {
    // Label of the kind in the names of the data rows.
    const char* name;
    // The target's file name inside the folder. Several kinds share kontorix.ini and differ only
    // in the writer they call.
    const char* datei;
    // Writes this kind's file into the folder and returns 0 or the error number.
    std::function<int(const QString& ordner)> schreiben;
};

// Settings passed to both exports, with the German locale.
const Belegvorgaben Deutsch{false, Gebietsschema::deutschland()};

int exportErgebnis(const Exportergebnis& e) {
    // Reduces an export result to the 0-or-number form that every other writer returns, so all
    // kinds fit one std::function type.
    return e.ok ? 0 : e.fehler;
}

const std::vector<Dateiart>& dateiarten() {
    // Built once, on the first call. A data row stores only an index into this vector, so its
    // order must stay the same between the _data slot and the test.
    static const std::vector<Dateiart> arten{
        {"Dokument", "17.rcn",
         [](const QString& o) {
             TestZellen z(2);
             z.zeile(1, {"1", "Kaffee", "2,00", "4,50", "19,00", "1,437", "9,00", "EUR"});
             Dokumentkopf k;
             k.nummer = QStringLiteral("17");
             // Saves a document with number 17 and one filled item row, and passes on only its
             // error number.
             return dokumentSpeichern(o + QStringLiteral("/17.rcn"), k, z).fehler;
         }},
        {"Einstellung", "kontorix.ini",
         [](const QString& o) {
             return iniSpeichern(QStringLiteral("Einstellungen"), QStringLiteral("IBAN"),
                                 QStringLiteral("DE02100100100006820101"),
                                 o + QStringLiteral("/kontorix.ini"));
         }},
        {"Einstellungen gesamt", "kontorix.ini",
         [](const QString& o) {
             return iniSchreibenAlle(
                 {{QStringLiteral("Einstellungen"), QStringLiteral("IBAN"), QStringLiteral("X")},
                  {QStringLiteral("Einstellungen"), QStringLiteral("BIC"), QStringLiteral("Y")}},
                 o + QStringLiteral("/kontorix.ini"));
         }},
        {"Zaehler", "kontorix.ini",
         [](const QString& o) { return zaehlerWeiterschalten(o + QStringLiteral("/kontorix.ini")); }},
        {"Adressen.dat", "Adressen.dat",
         [](const QString& o) {
             // Writes an address book with one entry to the path that adressenPfad gives for the
             // folder.
             return SaveArray(adressenPfad(o), {adresszeile({QStringLiteral("Bäckerei Korn")})});
         }},
        {"Adressen.csv", "Adressen.csv",
         [](const QString& o) {
             return adressenCsvSpeichern(o, {adresszeile({QStringLiteral("Bäckerei Korn")})});
         }},
        {"artikel.dat", "artikel.dat",
         [](const QString& o) {
             return artikel_speichern(artikelPfad(o), {QStringLiteral("Kaffee").leftJustified(40) +
                                                       QStringLiteral("\t4,50        19,00")});
         }},
        {"CSV-Export", "17.csv",
         [](const QString& o) {
             CsvExport csv(QStringLiteral("MWSt."), QStringLiteral("EUR"));
             // Reads quelle.rcn, so vorbereiten must have written it first.
             return exportErgebnis(dateiExportieren(csv, o + QStringLiteral("/quelle.rcn"),
                                                    o + QStringLiteral("/17.csv"), Deutsch));
         }},
        {"Datenbank", "17.mdb",
         [](const QString& o) {
             MdbExport mdb;
             return exportErgebnis(dateiExportieren(mdb, o + QStringLiteral("/quelle.rcn"),
                                                    o + QStringLiteral("/17.mdb"), Deutsch));
         }},
    };
    return arten;
}

/// What the file held before: a file of its kind (a damaged address book would be set aside).
QByteArray altInhalt(const Dateiart& art) {
    // qstrcmp compares the C strings by content. Every other kind starts from Alt.
    if (qstrcmp(art.datei, "Adressen.dat") == 0) return adressenBytes({adresszeile({QStringLiteral("Alt")})});
    return Alt;
}

/// The old file and the export's source in `ordner`.
bool vorbereiten(const QString& ordner, const Dateiart& art) {
    // && stops at the first failed write, and the result is false.
    return schreiben(ordner + QLatin1Char('/') + QLatin1String(art.datei), altInhalt(art)) &&
           schreiben(ordner + QStringLiteral("/quelle.rcn"), Quelle);
}

QStringList dateien(const QString& ordner) {
    // Hidden and system entries are listed too, so a dot-named scratch file counts. Sorting by
    // name makes two listings directly comparable.
    return QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

unsigned rechte(const QString& pfad) {
    struct stat st {};
    // Keeps only the permission bits, or gives 0 if stat fails. A mode of 0100640 gives 0640.
    return ::stat(QFile::encodeName(pfad).constData(), &st) == 0 ? st.st_mode & 0777u : 0u;
}

/// Readers of the program's files, each given the path of its file.
const std::vector<std::pair<const char*, std::function<void(const QString&)>>>& leser() {
    // Each entry reads the given path with one of the program's readers. Results are dropped,
    // because keineSonderdateien only watches whether the reader opens the path.
    static const std::vector<std::pair<const char*, std::function<void(const QString&)>>> alle{
        {"dateiLesen", [](const QString& p) { dateiLesen(p); }},
        {"Dokument laden",
         [](const QString& p) {
             TestZellen z(3);
             // The callback sets the cell grid to the row count that the loader reports.
             dokumentLaden(p, z, [&z](int n) { z.setZeilen(n); });
         }},
        {"Vorschau des Dokuments", [](const QString& p) { infoVorschau(p); }},
        {"Adressen.dat", [](const QString& p) { ReadArray(p); }},
        {"artikel.dat", [](const QString& p) { artikel_laden(p); }},
        {"Einstellung lesen",
         [](const QString& p) { ini_lesen(QStringLiteral("Einstellungen"), QStringLiteral("Rech-Nr"), p); }},
        {"Einstellung schreiben",
         [](const QString& p) {
             iniSpeichern(QStringLiteral("Einstellungen"), QStringLiteral("Rech-Nr"), QStringLiteral("1"), p);
         }},
        {"Zaehler", [](const QString& p) { zaehlerWeiterschalten(p); }},
        {"CSV-Export",
         [](const QString& p) {
             CsvExport csv({}, {});
             // The export writes its output next to the source, with .csv appended to the name.
             dateiExportieren(csv, p, p + QStringLiteral(".csv"), Deutsch);
         }},
        {"Datenbank",
         [](const QString& p) {
             MdbExport mdb;
             dateiExportieren(mdb, p, p + QStringLiteral(".mdb"), Deutsch);
         }},
        {"Logo", [](const QString& p) { bildLesen(p); }},
    };
    return alle;
}

void artenZeilen(const std::function<void(const QByteArray& name, int art)>& zeile) {
    // Both _data slots build their rows through this, so each row's int is the right index into
    // dateiarten.
    for (std::size_t i = 0; i < dateiarten().size(); ++i)
        zeile(dateiarten()[i].name, static_cast<int>(i));
}
} // namespace

class TstDateizugriff : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs cleanup after every test function. Clearing the hook here stops an injected
    // failure from reaching the next test.
    void cleanup() { schreibstoerungSetzen({}); }

    void schrittScheitert_data() {
        QTest::addColumn<int>("art");
        QTest::addColumn<int>("schritt");
        QTest::addColumn<int>("err");
        QTest::addColumn<int>("nummer");
        const std::pair<const char*, Schreibschritt> schritte[] = {
            {"anlegen", Schreibschritt::Anlegen},
            {"schreiben", Schreibschritt::Schreiben},
            {"sync", Schreibschritt::Sync},
            {"umbenennen", Schreibschritt::Umbenennen}};
        // Each kind fails at each of the four steps with ENOSPC and must report 61. Nine kinds
        // times four steps give 36 rows.
        artenZeilen([&](const QByteArray& name, int art) {
            for (const auto& [s, schritt] : schritte)
                QTest::addRow("%s, %s voll", name.constData(), s) << art << int(schritt) << ENOSPC << 61;
        });
        // Two extra rows use only kind 0, the document: EIO at Sync gives 71, and EROFS at Anlegen
        // gives 75.
        QTest::newRow("Dokument, Lesefehler beim Sync") << 0 << int(Schreibschritt::Sync) << EIO << 71;
        QTest::newRow("Dokument, schreibgeschützter Datenträger")
            << 0 << int(Schreibschritt::Anlegen) << EROFS << 75;
    }
    void schrittScheitert() {
        QFETCH(int, art);
        QFETCH(int, schritt);
        QFETCH(int, err);
        QFETCH(int, nummer);
        const Dateiart& a = dateiarten()[static_cast<std::size_t>(art)];
        QTemporaryDir dir;
        QVERIFY(vorbereiten(dir.path(), a));
        const QStringList vorher = dateien(dir.path());
        bool gestoert = false;
        // The hook returns 0 for every other step. At the chosen step it returns err and records
        // that the step was reached.
        schreibstoerungSetzen([&](const QString&, Schreibschritt s) {
            if (s != Schreibschritt(schritt)) return 0;
            gestoert = true;
            return err;
        });
        QCOMPARE(a.schreiben(dir.path()), nummer);
        // Proves the writer really reached the disturbed step, so a writer that failed earlier for
        // another reason cannot pass.
        QVERIFY(gestoert);
        QCOMPARE(lesen(dir.filePath(QLatin1String(a.datei))), altInhalt(a));
        // An identical listing means no scratch file was left behind.
        QCOMPARE(dateien(dir.path()), vorher);
    }

    void vollerDatentraeger_data() {
        QTest::addColumn<int>("art");
        artenZeilen([](const QByteArray& name, int art) { QTest::newRow(name.constData()) << art; });
    }
    void vollerDatentraeger() {
        QFETCH(int, art);
        const Dateiart& a = dateiarten()[static_cast<std::size_t>(art)];
        QTemporaryDir dir;
        VollerDatentraeger traeger(dir.path());
        // If the full disk cannot be set up here, the environment is reported as missing with its
        // reason.
        if (!traeger.bereit()) UMGEBUNG_FEHLT(traeger.grund());
        QVERIFY(vorbereiten(dir.path(), a));
        // Before the disk is full the same write works.
        QCOMPARE(a.schreiben(dir.path()), 0);
        // Restores the old content, which the successful write had replaced.
        QVERIFY(vorbereiten(dir.path(), a));
        QVERIFY(traeger.fuellen());
        const QStringList vorher = dateien(dir.path());
        QCOMPARE(a.schreiben(dir.path()), 61);
        QCOMPARE(lesen(dir.filePath(QLatin1String(a.datei))), altInhalt(a));
        QCOMPARE(dateien(dir.path()), vorher);
    }

    void schritteInDieserFolge() {
        // Synced before the rename, the folder synced after it; the old file's rights stay.
        QTemporaryDir dir;
        const QString pfad = dir.filePath(QStringLiteral("17.rcn"));
        QVERIFY(schreiben(pfad, Alt));
        QCOMPARE(::chmod(QFile::encodeName(pfad).constData(), 0640), 0);
        QList<Schreibschritt> schritte;
        schreibstoerungSetzen([&](const QString& ziel, Schreibschritt s) {
            // Records steps only for this target, ignoring other paths the hook might see.
            if (ziel == pfad) schritte << s;
            return 0;
        });
        QCOMPARE(dateiSpeichern(pfad, QByteArray(100000, 'x')), 0);
        QCOMPARE(schritte, (QList<Schreibschritt>{Schreibschritt::Anlegen, Schreibschritt::Schreiben,
                                                  Schreibschritt::Sync, Schreibschritt::Umbenennen,
                                                  Schreibschritt::OrdnerSync}));
        QCOMPARE(lesen(pfad), QByteArray(100000, 'x'));
        // The old file's rights 0640 carry over to the replacement.
        QCOMPARE(rechte(pfad), 0640u);
        // Only the document remains, with no scratch file.
        QCOMPARE(dateien(dir.path()), QStringList{QStringLiteral("17.rcn")});

        // A new file gets the rights any new file gets (0666 less the umask).
        const mode_t maske = ::umask(022);
        ::umask(maske);
        const QString neu = dir.filePath(QStringLiteral("18.rcn"));
        QCOMPARE(dateiSpeichern(neu, "neu"), 0);
        // With a umask of 022 the new file gets 0644.
        QCOMPARE(rechte(neu), 0666u & ~maske);
    }

    void keineSonderdateien_data() {
        QTest::addColumn<int>("leser");
        for (std::size_t i = 0; i < leser().size(); ++i)
            QTest::newRow(leser()[i].first) << static_cast<int>(i);
    }
    void keineSonderdateien() {
        // A FIFO in place of a file would block its reader until some program writes into it. A
        // watchdog notices when a reader opens it (a writer can then open it without waiting) and
        // lets the reader go on by closing it again.
        QFETCH(int, leser);
        QTemporaryDir dir;
        const QString pfad = dir.filePath(QStringLiteral("17.rcn"));
        // Creates the FIFO in place of the document, with mode 0644.
        QCOMPARE(::mkfifo(QFile::encodeName(pfad).constData(), 0644), 0);
        std::atomic<bool> fertig{false};
        std::atomic<bool> geoeffnet{false};
        std::thread waechter([&] {
            const QByteArray name = QFile::encodeName(pfad);
            while (!fertig) {
                // A non-blocking write open of a FIFO fails with ENXIO while no reader has it
                // open, so a success means that some reader opened it.
                const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    geoeffnet = true;
                    ::close(fd);
                }
                ::usleep(1000);
            }
        });
        ::leser()[static_cast<std::size_t>(leser)].second(pfad);
        // The watchdog is stopped and joined before any check, so a failing check cannot return
        // while the thread still runs.
        fertig = true;
        waechter.join();
        QVERIFY2(!geoeffnet, "the reader opened the FIFO");
        // The reader must have left the FIFO in place.
        QVERIFY(QFileInfo(pfad).exists());
    }

    void resteEinesAbgebrochenenProgramms() {
        // A program killed between writing and renaming leaves a complete copy
        // "17.rcn.~kontorix-XXXXXX"; the next save of 17.rcn removes it, and only it.
        QTemporaryDir dir;
        const QString pfad = dir.filePath(QStringLiteral("17.rcn"));
        QVERIFY(schreiben(pfad, "alt"));
        QProcess zweites;
        // Starts this same binary with the abort flag, so main saves the path and kills itself at
        // the rename.
        zweites.start(QCoreApplication::applicationFilePath(), {QLatin1String(AbbruchVorUmbenennen), pfad});
        QVERIFY(zweites.waitForFinished(60000));
        // SIGKILL ends the process abnormally, which QProcess reports as CrashExit.
        QCOMPARE(zweites.exitStatus(), QProcess::CrashExit);
        QCOMPARE(lesen(pfad), QByteArray("alt"));
        const QStringList reste = QDir(dir.path()).entryList({QStringLiteral("17.rcn.*")}, QDir::Files);
        QCOMPARE(reste.size(), 1);
        QVERIFY2(reste[0].startsWith(QStringLiteral("17.rcn.~kontorix-")), qPrintable(reste[0]));
        // The scratch name is the prefix followed by exactly six characters.
        QCOMPARE(reste[0].size(), QStringLiteral("17.rcn.~kontorix-").size() + 6);
        QCOMPARE(lesen(dir.filePath(reste[0])), QByteArray("vom abgebrochenen Programm"));

        // Not leftovers of this save: another file's, the user's own copies of whatever name (six
        // letters and digits included), one a running save holds.
        const QStringList bleiben{
            QStringLiteral("18.rcn.~kontorix-Ab12Cd"), QStringLiteral("17.rcn.~kontorix-Xy34Zw"),
            QStringLiteral("17.rcn.ko-pie"),           QStringLiteral("17.rcn.backup"),
            QStringLiteral("17.rcn.Kopie2"),           QStringLiteral("17.rcn.Backup"),
            QStringLiteral("17.rcn.KOPIE1"),           QStringLiteral("17.rcn.2024v1"),
            QStringLiteral("17.rcn.Xy34Zw"),           QStringLiteral("17.rcn.~kontorix-kurz"),
            QStringLiteral("17.rcn~kontorix-Ab12Cd")};
        for (const QString& name : bleiben)
            QVERIFY(schreiben(dir.filePath(name), "x"));
        // Holds an exclusive flock on a name that looks like a scratch file of 17.rcn, standing
        // for a save that is still running. The save must leave it alone.
        const int gehalten = ::open(QFile::encodeName(dir.filePath(bleiben[1])).constData(), O_RDONLY);
        QVERIFY(gehalten >= 0);
        QCOMPARE(::flock(gehalten, LOCK_EX), 0);

        QCOMPARE(dateiSpeichern(pfad, "neu"), 0);
        ::close(gehalten);
        QCOMPARE(lesen(pfad), QByteArray("neu"));
        // The only file expected to change is 17.rcn. Every name in bleiben must still be there
        // with its content "x".
        QStringList erwartet = bleiben + QStringList{QStringLiteral("17.rcn")};
        erwartet.sort();
        QCOMPARE(dateien(dir.path()), erwartet);
        for (const QString& name : bleiben)
            QCOMPARE(lesen(dir.filePath(name)), QByteArray("x"));
    }
};

int main(int argc, char** argv) {
    // Child mode: run with the flag and a path, the binary saves once instead of running the
    // tests.
    if (argc == 3 && qstrcmp(argv[1], AbbruchVorUmbenennen) == 0) {
        const QString pfad = QString::fromLocal8Bit(argv[2]);
        schreibstoerungSetzen([](const QString&, Schreibschritt s) {
            // SIGKILL ends the process at once when the writer reaches the rename, leaving the
            // complete scratch copy behind.
            if (s == Schreibschritt::Umbenennen) ::raise(SIGKILL);
            return 0;
        });
        // The kill comes before this save returns, so the parent sees a crash, not this exit
        // value.
        return dateiSpeichern(pfad, "vom abgebrochenen Programm");
    }
    // In every other case the test object runs under a normal QCoreApplication.
    QCoreApplication app(argc, argv);
    TstDateizugriff test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dateizugriff.moc"
