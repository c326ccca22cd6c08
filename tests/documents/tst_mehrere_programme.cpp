// Two programs on one folder: both save invoices in a loop at the same time. No invoice is replaced
// without the question, no number is given twice, the counter neither skips nor repeats; a lock
// left by a killed program does not block the next save. A number offered to one program and taken
// by the other meanwhile is not replaced, and the settings dialog does not set back a counter the
// other program advanced. The second programs are this test binary started again with the
// arguments below.
#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "app/ui/steuerelemente.h"
#include "documents/nummern.h"
#include "base/sperre.h"
#include "settings/ini.h"
#include "settings/ui/einstellungen.h"
#include "sheet/ui/flexgrid.h"
#include "testdateien.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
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
const char* const Nacheinander = "--nacheinander";    ///< folder, count, name

const QDate Heute(2026, 12, 16);
constexpr int Start = 100;
constexpr int Runden = 25;

/// A second program: new sheet, one line with its own mark, save; the overwrite question is
/// answered "Nein", the other questions (a number taken meanwhile, no priced position) "Ja". Prints
/// one line per round: "gespeichert <number> <mark>" or "gefragt <number>".
int speichern(const QString& ordner, int runden, const QString& name) {
    Programm p(ordner, Gebietsschema::deutschland(), Heute);
    p.setAntwortgeber([](const Programm::Meldung& m) {
        switch (m.knoepfe) {
        case Programm::Knoepfe::JaNeinAbbrechen:
            return Programm::Antwort::Nein;
        case Programm::Knoepfe::JaNein:
            return Programm::Antwort::Ja;
        default:
            return Programm::Antwort::OK;
        }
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
        // Saved under the next free number when the offered one was taken meanwhile.
        const QString gespeichert = f.Text6->text();
        QString zeile = QStringLiteral("unklar %1").arg(nummer);
        for (const Programm::Meldung& m : p.meldungen()) {
            if (m.knoepfe == Programm::Knoepfe::JaNeinAbbrechen) zeile = QStringLiteral("gefragt ") + nummer;
            if (m.text.endsWith(QStringLiteral(" erfolgreich gespeichert.")))
                zeile = QStringLiteral("gespeichert %1 %2").arg(gespeichert, marke);
            if (m.knoepfe == Programm::Knoepfe::OK &&
                !m.text.endsWith(QStringLiteral(" erfolgreich gespeichert.")))
                zeile = QStringLiteral("meldung ") + m.text;
        }
        aus << zeile << Qt::endl;
    }
    return 0;
}

/// A second program that saves `anzahl` invoices one after the other, each a new sheet with one
/// priced line marked "<name>-<i>". Prints "gespeichert <number> <mark>" per invoice.
int nacheinanderSpeichern(const QString& ordner, int anzahl, const QString& name) {
    Programm p(ordner, Gebietsschema::deutschland(), Heute);
    Form1& f = p.fenster<Form1>();
    f.bildschirmVorgabe = QSize(1024, 768);
    f.setWindowState(Qt::WindowNoState);
    f.show();
    QTextStream aus(stdout);
    for (int i = 0; i < anzahl; ++i) {
        f.Command3_Click(4);
        const QString marke = QStringLiteral("%1-%2").arg(name).arg(i);
        const QStringList zeile{"1", marke, "1,00", "5,00", "19,00", "0,798", "5,00", "EUR"};
        for (int c = 0; c < zeile.size(); ++c)
            f.MSFlexGrid1->setTextMatrix(1, c, zeile[c]);
        p.meldungenLeeren();
        f.Command1_Click();
        const bool ok = p.meldungen().size() == 1 &&
                        p.meldungen()[0].text.endsWith(QStringLiteral(" erfolgreich gespeichert."));
        aus << (ok ? QStringLiteral("gespeichert %1 %2").arg(f.Text6->text(), marke)
                   : QStringLiteral("fehler ") + p.meldungen().value(0).text)
            << Qt::endl;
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

QString zaehler(const QString& ordner) {
    return ini_lesen(QStringLiteral("Einstellungen"), QStringLiteral("Rech-Nr"), ini(ordner));
}

/// Runs the second program `nacheinanderSpeichern` on the folder and returns its lines.
QStringList zweitesProgramm(const QString& ordner, int anzahl, const QString& name) {
    QProcess pr;
    pr.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    pr.start(QCoreApplication::applicationFilePath(),
             {QLatin1String(Nacheinander), ordner, QString::number(anzahl), name});
    if (!pr.waitForFinished(300000) || pr.exitStatus() != QProcess::NormalExit || pr.exitCode() != 0)
        return {QStringLiteral("abgebrochen")};
    return QString::fromUtf8(pr.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

/// This program's main window on the folder, started (the settings loaded, a number offered).
struct Erstes {
    Programm p;
    Form1& f;
    explicit Erstes(const QString& ordner)
        : p(ordner, Gebietsschema::deutschland(), Heute), f(p.fenster<Form1>()) {
        f.bildschirmVorgabe = QSize(1024, 768);
        f.setWindowState(Qt::WindowNoState);
        f.show();
    }
    /// One priced line with the mark.
    void blatt(const QString& marke) {
        const QStringList zeile{"1", marke, "2,00", "4,50", "19,00", "1,437", "9,00", "EUR"};
        for (int c = 0; c < zeile.size(); ++c)
            f.MSFlexGrid1->setTextMatrix(1, c, zeile[c]);
    }
};

bool enthaelt(const QString& datei, const QString& marke) {
    return lesen(datei).contains(QByteArray(";" + marke.toLatin1() + ";"));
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

    // The settings dialog was opened at counter 8; meanwhile the other program saved 8 and 9. Saving
    // the dialog with the start number as shown keeps the other program's counter; a number the user
    // typed is stored as typed. Either way the main window offers a free number, never "0".
    void einstellungenUndZweitesProgramm_data() {
        QTest::addColumn<QString>("getippt"); // "": the start number left as shown
        QTest::addColumn<QString>("zaehlerDanach");
        QTest::addColumn<QString>("angeboten");
        QTest::newRow("Startnummer unverändert") << ""
                                                 << "10"
                                                 << "10";
        QTest::newRow("Startnummer getippt") << "500"
                                             << "500"
                                             << "500";
    }
    void einstellungenUndZweitesProgramm() {
        QFETCH(QString, getippt);
        QFETCH(QString, zaehlerDanach);
        QFETCH(QString, angeboten);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("2026")));
        QVERIFY(schreiben(ini(dir.path()), "[Einstellungen]\r\nRech-Nr=8\r\n"));
        Erstes a(dir.path());
        Einstellungen& e = a.p.fenster<Einstellungen>();
        e.show();
        QCOMPARE(e.Text5->text(), QStringLiteral(" 8"));
        QCOMPARE(a.f.Text6->text(), QStringLiteral("8"));

        QCOMPARE(zweitesProgramm(dir.path(), 2, QStringLiteral("B")),
                 QStringList({QStringLiteral("gespeichert 8 B-0"), QStringLiteral("gespeichert 9 B-1")}));
        QCOMPARE(zaehler(dir.path()), QStringLiteral("10"));

        if (!getippt.isEmpty()) {
            e.Text5->selectAll();
            QTest::keyClicks(e.Text5, getippt);
        }
        a.p.meldungenLeeren();
        e.Command2[0]->click();
        QCOMPARE(a.p.meldungen().size(), 0);
        QCOMPARE(zaehler(dir.path()).trimmed(), zaehlerDanach);
        QCOMPARE(a.f.Text6->text(), angeboten);

        a.blatt(QStringLiteral("A-0"));
        a.f.Command1_Click();
        const QString jahr = dir.filePath(QStringLiteral("2026/"));
        QVERIFY(enthaelt(jahr + angeboten + QStringLiteral(".rcn"), QStringLiteral("A-0")));
        QVERIFY(enthaelt(jahr + QStringLiteral("8.rcn"), QStringLiteral("B-0")));
        QVERIFY(enthaelt(jahr + QStringLiteral("9.rcn"), QStringLiteral("B-1")));
        QVERIFY(!QFile::exists(jahr + QStringLiteral("0.rcn")));
        QCOMPARE(zaehler(dir.path()), QString::number(angeboten.toInt() + 1));
    }

    // Both programs offered 500; the other saved first. Saving here says that 500 was taken
    // meanwhile and offers 501: "Ja" saves under 501, "Nein" saves nothing. The colleague's invoice
    // is never put up for replacement.
    void nummerInzwischenVergeben_data() {
        QTest::addColumn<int>("antwort");
        QTest::newRow("Ja") << int(Programm::Antwort::Ja);
        QTest::newRow("Nein") << int(Programm::Antwort::Nein);
    }
    void nummerInzwischenVergeben() {
        QFETCH(int, antwort);
        const bool ja = antwort == int(Programm::Antwort::Ja);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("2026")));
        QVERIFY(schreiben(ini(dir.path()), "[Einstellungen]\r\nRech-Nr=500\r\n"));
        Erstes a(dir.path());
        QCOMPARE(a.f.Text6->text(), QStringLiteral("500"));
        QCOMPARE(zweitesProgramm(dir.path(), 1, QStringLiteral("B")),
                 QStringList{QStringLiteral("gespeichert 500 B-0")});

        a.p.setAntwortgeber([antwort](const Programm::Meldung& m) {
            return m.knoepfe == Programm::Knoepfe::JaNein ? Programm::Antwort(antwort)
                                                          : Programm::Antwort::OK;
        });
        a.blatt(QStringLiteral("A-0"));
        a.p.meldungenLeeren();
        a.f.Command1_Click();
        const QList<Programm::Meldung> m = a.p.meldungen();
        QVERIFY(!m.isEmpty());
        QCOMPARE(m[0].text,
                 QStringLiteral("Die Nummer 500 wurde inzwischen vergeben: Seit sie angeboten wurde, "
                                "ist eine andere Rechnung unter dieser Nummer gespeichert worden.\n\n"
                                "Soll diese Rechnung unter der nächsten freien Nummer 501 gespeichert "
                                "werden?\n\nBei „Nein“ wird nichts gespeichert."));
        QCOMPARE(m[0].titel, QStringLiteral("Rechnung 500 speichern"));
        QCOMPARE(m[0].knoepfe, Programm::Knoepfe::JaNein);
        for (const Programm::Meldung& x : m)
            QVERIFY2(x.knoepfe != Programm::Knoepfe::JaNeinAbbrechen, qPrintable(x.text));

        const QString jahr = dir.filePath(QStringLiteral("2026/"));
        QVERIFY(enthaelt(jahr + QStringLiteral("500.rcn"), QStringLiteral("B-0")));
        if (ja) {
            QCOMPARE(m.size(), 2);
            QVERIFY(m[1].text.endsWith(QStringLiteral("/2026/501.rcn erfolgreich gespeichert.")));
            QVERIFY(enthaelt(jahr + QStringLiteral("501.rcn"), QStringLiteral("A-0")));
            QCOMPARE(a.f.Text6->text(), QStringLiteral("501"));
            QCOMPARE(zaehler(dir.path()), QStringLiteral("502"));
        } else {
            QCOMPARE(m.size(), 1);
            QVERIFY(!QFile::exists(jahr + QStringLiteral("501.rcn")));
            QCOMPARE(a.f.Text6->text(), QStringLiteral("500"));
            QCOMPARE(zaehler(dir.path()), QStringLiteral("501"));
        }
        // The next invoice takes the number after the last saved one.
        QCOMPARE(
            zweitesProgramm(dir.path(), 1, QStringLiteral("C")),
            QStringList{ja ? QStringLiteral("gespeichert 502 C-0") : QStringLiteral("gespeichert 501 C-0")});
    }

    // A number the user typed over an existing invoice is still asked about as before.
    void gewaehlteNummerWirdGefragt() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("2026")));
        QVERIFY(schreiben(ini(dir.path()), "[Einstellungen]\r\nRech-Nr=500\r\n"));
        Erstes a(dir.path());
        QCOMPARE(zweitesProgramm(dir.path(), 2, QStringLiteral("B")),
                 QStringList({QStringLiteral("gespeichert 500 B-0"), QStringLiteral("gespeichert 501 B-1")}));
        a.p.setAntwortgeber([](const Programm::Meldung&) { return Programm::Antwort::Nein; });
        a.f.Text6->selectAll();
        QTest::keyClicks(a.f.Text6, QStringLiteral("501"));
        a.blatt(QStringLiteral("A-0"));
        a.p.meldungenLeeren();
        a.f.Command1_Click();
        QCOMPARE(a.p.meldungen().size(), 1);
        QCOMPARE(a.p.meldungen()[0].text, ueberschreibenFrage(QStringLiteral("501")));
        QCOMPARE(a.p.meldungen()[0].knoepfe, Programm::Knoepfe::JaNeinAbbrechen);
        QVERIFY(enthaelt(dir.filePath(QStringLiteral("2026/501.rcn")), QStringLiteral("B-1")));
        QCOMPARE(zaehler(dir.path()), QStringLiteral("502"));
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
        f.MSFlexGrid1->setTextMatrix(1, 3, QStringLiteral("4,50"));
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
    if (args.size() == 5 && args[1] == QLatin1String(Nacheinander))
        return nacheinanderSpeichern(args[2], args[3].toInt(), args[4]);
    TstMehrereProgramme test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mehrere_programme.moc"
