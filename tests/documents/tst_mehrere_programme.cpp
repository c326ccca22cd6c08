// Two programs on one folder: both save invoices in a loop at the same time. No invoice is replaced
// without the question, no number is given twice, the counter neither skips nor repeats; a lock
// left by a killed program does not block the next save. The second programs are this test binary
// started again with the arguments below.
#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "app/ui/steuerelemente.h"
#include "documents/nummern.h"
#include "documents/sperre.h"
#include "settings/ini.h"
#include "sheet/ui/flexgrid.h"
#include "testdateien.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QThread>
#include <map>
#include <memory>

namespace {
using testdateien::lesen;
using testdateien::schreiben;

const char* const Speichernd = "--speichernd";        ///< folder, rounds, name
const char* const SperreHaltend = "--sperre-haltend"; ///< folder

const QDate Heute(2026, 12, 16);
constexpr int Start = 100;
constexpr int Runden = 25;

/// A second program: new sheet, one line with its own mark, save; the overwrite question is
/// answered "Nein". Prints one line per round: "gespeichert <number> <mark>" or "gefragt <number>".
int speichern(const QString& ordner, int runden, const QString& name) {
    Programm p(ordner, Gebietsschema::deutschland(), Heute);
    p.setAntwortgeber([](const Programm::Meldung& m) {
        return m.knoepfe == Programm::Knoepfe::JaNeinAbbrechen ? Programm::Antwort::Nein
                                                               : Programm::Antwort::OK;
    });
    Form1& f = p.fenster<Form1>();
    f.bildschirmVorgabe = QSize(1024, 768);
    f.setWindowState(Qt::WindowNoState);
    f.show();
    QTextStream aus(stdout);
    // Both start together, so that their saves overlap.
    QElapsedTimer warten;
    warten.start();
    while (!QFile::exists(ordner + QStringLiteral("/los")) && warten.elapsed() < 120000)
        QThread::msleep(1);
    for (int i = 0; i < runden; ++i) {
        f.Command3_Click(4);
        const QString nummer = f.Text6->text();
        const QString marke = QStringLiteral("%1-%2").arg(name).arg(i);
        f.MSFlexGrid1->setTextMatrix(1, 1, marke);
        p.meldungenLeeren();
        f.Command1_Click();
        QString zeile = QStringLiteral("unklar %1").arg(nummer);
        for (const Programm::Meldung& m : p.meldungen()) {
            if (m.knoepfe == Programm::Knoepfe::JaNeinAbbrechen) zeile = QStringLiteral("gefragt ") + nummer;
            if (m.text.endsWith(QStringLiteral(" erfolgreich gespeichert.")))
                zeile = QStringLiteral("gespeichert %1 %2").arg(nummer, marke);
            if (m.knoepfe == Programm::Knoepfe::OK &&
                !m.text.endsWith(QStringLiteral(" erfolgreich gespeichert.")))
                zeile = QStringLiteral("meldung ") + m.text;
        }
        aus << zeile << Qt::endl;
    }
    return 0;
}

/// Holds the folder's lock until it is killed.
int sperreHalten(const QString& ordner) {
    Ordnersperre sperre(ordner);
    QTextStream(stdout) << (sperre.gesperrt() ? "gesperrt" : "nicht gesperrt") << Qt::endl;
    QThread::sleep(600);
    return 0;
}

QString ini(const QString& ordner) {
    return iniPfadFuer(ordner, QStringLiteral("kontorix"));
}
} // namespace

class TstMehrereProgramme : public QObject {
    Q_OBJECT
private slots:
    void gleichzeitigSpeichern() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("2026")));
        QVERIFY(
            schreiben(ini(dir.path()), "[Einstellungen]\r\nRech-Nr=" + QByteArray::number(Start) + "\r\n"));
        std::vector<std::unique_ptr<QProcess>> programme;
        for (const char* name : {"A", "B"}) {
            auto pr = std::make_unique<QProcess>();
            pr->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            pr->start(QCoreApplication::applicationFilePath(),
                      {QLatin1String(Speichernd), dir.path(), QString::number(Runden), QLatin1String(name)});
            QVERIFY(pr->waitForStarted());
            programme.push_back(std::move(pr));
        }
        QVERIFY(schreiben(dir.filePath(QStringLiteral("los")), "x"));
        QStringList zeilen;
        for (auto& pr : programme) {
            QVERIFY(pr->waitForFinished(300000));
            QCOMPARE(pr->exitCode(), 0);
            zeilen << QString::fromUtf8(pr->readAllStandardOutput())
                          .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
        QCOMPARE(zeilen.size(), 2 * Runden);

        std::map<int, QString> gespeichert;
        int gefragt = 0;
        for (const QString& z : zeilen) {
            const QStringList teile = z.split(QLatin1Char(' '));
            if (teile.value(0) == QLatin1String("gefragt")) {
                ++gefragt;
                continue;
            }
            QVERIFY2(teile.value(0) == QLatin1String("gespeichert") && teile.size() == 3, qPrintable(z));
            const int nummer = teile[1].toInt();
            QVERIFY2(gespeichert.count(nummer) == 0,
                     qPrintable(QStringLiteral("Nummer zweimal vergeben: ") + z));
            gespeichert[nummer] = teile[2];
        }
        // Every saved invoice is still there as it was saved: none was replaced without the question.
        for (const auto& [nummer, marke] : gespeichert) {
            const QByteArray datei = lesen(dir.filePath(QStringLiteral("2026/%1.rcn").arg(nummer)));
            QVERIFY2(datei.contains(QByteArray(";" + marke.toLatin1() + ";")),
                     qPrintable(QStringLiteral("Rechnung %1 ohne Frage ersetzt").arg(nummer)));
        }
        // The numbers follow each other from the start, and the counter stands after the last.
        const int n = static_cast<int>(gespeichert.size());
        QCOMPARE(gespeichert.begin()->first, Start);
        QCOMPARE(gespeichert.rbegin()->first, Start + n - 1);
        QCOMPARE(ini_lesen(QStringLiteral("Einstellungen"), QStringLiteral("Rech-Nr"), ini(dir.path())),
                 QString::number(Start + n));
        QCOMPARE(QDir(dir.filePath(QStringLiteral("2026"))).entryList(QDir::Files).size(), n);
        QCOMPARE(n + gefragt, 2 * Runden);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("2026/0.rcn"))));
        QVERIFY(!QFile::exists(dir.filePath(Sperrdateiname)));
    }

    void sperreEinesBeendetenProgramms() {
        // A program killed while it held the lock leaves its lock file; the next save takes it over
        // at once. While the holder still runs, the save waits, then says why it did not save.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("2026")));
        QVERIFY(schreiben(ini(dir.path()), "[Einstellungen]\r\nRech-Nr=17\r\n"));
        QProcess halter;
        halter.start(QCoreApplication::applicationFilePath(), {QLatin1String(SperreHaltend), dir.path()});
        QVERIFY(halter.waitForReadyRead(60000));
        QCOMPARE(halter.readLine().trimmed(), QByteArray("gesperrt"));

        Programm p(dir.path(), Gebietsschema::deutschland(), Heute);
        Form1& f = p.fenster<Form1>();
        f.bildschirmVorgabe = QSize(1024, 768);
        f.show();
        f.Text6->setText(QStringLiteral("17"));
        f.MSFlexGrid1->setTextMatrix(1, 1, QStringLiteral("Kaffee"));
        sperrwartezeitSetzen(300);
        p.meldungenLeeren();
        f.Command1_Click();
        sperrwartezeitSetzen(10000);
        QCOMPARE(p.meldungen().size(), 1);
        QVERIFY2(p.meldungen()[0].text.startsWith(QStringLiteral(
                     "Rechnung konnte nicht gespeichert werden ! Ein anderes Kontorix-Programm")),
                 qPrintable(p.meldungen()[0].text));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("2026/17.rcn"))));
        QCOMPARE(ini_lesen(QStringLiteral("Einstellungen"), QStringLiteral("Rech-Nr"), ini(dir.path())),
                 QStringLiteral("17"));

        halter.kill();
        QVERIFY(halter.waitForFinished(60000));
        QVERIFY(QFile::exists(dir.filePath(Sperrdateiname)));
        p.meldungenLeeren();
        f.Command1_Click();
        QCOMPARE(p.meldungen().size(), 1);
        QVERIFY(p.meldungen()[0].text.endsWith(QStringLiteral(" erfolgreich gespeichert.")));
        QVERIFY(lesen(dir.filePath(QStringLiteral("2026/17.rcn"))).contains(";Kaffee;"));
        QCOMPARE(ini_lesen(QStringLiteral("Einstellungen"), QStringLiteral("Rech-Nr"), ini(dir.path())),
                 QStringLiteral("18"));
        QVERIFY(!QFile::exists(dir.filePath(Sperrdateiname)));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 5 && args[1] == QLatin1String(Speichernd))
        return speichern(args[2], args[3].toInt(), args[4]);
    if (args.size() == 3 && args[1] == QLatin1String(SperreHaltend)) return sperreHalten(args[2]);
    TstMehrereProgramme test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mehrere_programme.moc"
