// Memory of the whole program: a bare Qt window, the empty main window, and the main window with a
// document of 100,000 lines loaded through the open dialog. Each is measured in a fresh process of
// its own (`--kind`), since a process's peak and the memory its allocator keeps cannot be reset.
#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "app/ui/startform.h"
#include "bench/benchmarks.h"
#include "documents/dokument.h"
#include "documents/ui/lad_rech.h"
#include "sheet/ui/flexgrid.h"
#include "sheet/zellenliste.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

/// VmRSS and VmHWM of this process in MB, from /proc/self/status.
QString speicher() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    double rss = -1, hwm = -1;
    for (const QByteArray& zeile : f.readAll().split('\n')) {
        const double mb = zeile.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        if (zeile.startsWith("VmRSS:")) rss = mb;
        if (zeile.startsWith("VmHWM:")) hwm = mb;
    }
    return QStringLiteral("%1 %2").arg(rss, 0, 'f', 1).arg(hwm, 0, 'f', 1);
}

void warten() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

QString bloss(const QStringList&) {
    QWidget w;
    w.resize(1024, 768);
    w.show();
    warten();
    return speicher();
}

/// The program as a user starts it: the start screen, then "Weiter" to the main window; with a file
/// name, that document is then opened through the open dialog.
QString programm(const QStringList& argumente) {
    Programm p(argumente.value(0), Gebietsschema::deutschland(), QDate(2026, 12, 16));
    startform& s = p.fenster<startform>();
    s.show();
    warten();
    s.Command1->click();
    Form1& f = p.fenster<Form1>();
    warten();
    const QString datei = argumente.value(1);
    if (!datei.isEmpty()) {
        f.Command2->click();
        lad_rech& l = p.fenster<lad_rech>();
        if (!l.File1_Waehlen(datei)) return QStringLiteral("FEHLER: keine Datei ") + datei;
        l.Command1_Click(0);
        warten();
    }
    return speicher() + QStringLiteral(" %1").arg(f.MSFlexGrid1->Rows() - 1);
}

KindRegistrierung k1{QStringLiteral("speicher_qt"), bloss};
KindRegistrierung k2{QStringLiteral("speicher_programm"), programm};

/// Runs a child a few times; answers the medians of VmRSS and VmHWM as text. `zeilen`: the positions
/// the child must have loaded.
QString kindMessen(const QString& kind, const QStringList& argumente, int zeilen = 0) {
    std::vector<double> rss, hwm;
    for (int i = 0; i < runden(5); ++i) {
        QProcess pr;
        pr.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        pr.start(QCoreApplication::applicationFilePath(),
                 QStringList{QStringLiteral("--kind"), kind} + argumente);
        if (!pr.waitForFinished(300000) || pr.exitCode() != 0) return QStringLiteral("FEHLER (%1)").arg(kind);
        const QStringList teile =
            QString::fromUtf8(pr.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
        if (teile.size() < 2 || teile.first() == QStringLiteral("FEHLER:"))
            return QStringLiteral("FEHLER (%1): %2").arg(kind, teile.join(QLatin1Char(' ')));
        if (teile.value(2).toInt() < zeilen)
            return QStringLiteral("FEHLER (%1): nur %2 Zeilen geladen").arg(kind, teile.value(2));
        rss.push_back(teile[0].toDouble());
        hwm.push_back(teile[1].toDouble());
    }
    return QStringLiteral("VmRSS %1 MB, VmHWM %2 MB")
        .arg(messen::median(rss), 0, 'f', 1)
        .arg(messen::median(hwm), 0, 'f', 1);
}

/// A position line whose texts all differ from the line above: article, quantity, price and rate
/// change from line to line (St and Gesamt are worked out again on loading).
QStringList verschiedeneZeile(int nr) {
    return {QString::number(nr),
            QStringLiteral("Artikel %1, Schrauben M4 Edelstahl").arg(nr),
            QStringLiteral("%1,00").arg(1 + nr % 50),
            QStringLiteral("%1,%2").arg(nr % 1000).arg(nr % 100, 2, 10, QLatin1Char('0')),
            nr % 2 ? QStringLiteral("19,00") : QStringLiteral("7,00"),
            QString(),
            QString(),
            QStringLiteral("EUR")};
}

/// Writes the documents the loaded cases open with `posten` positions: DIR/2026/1.rcn, the sample
/// line repeated (only the number differs), and DIR/2026/2.rcn, lines that all differ. Also a child
/// of its own (`--kind speicher_dokument DIR [POSTEN]`), to look at the loaded cases with heaptrack.
QString dokumenteSchreiben(const QString& ordner, int posten) {
    QDir(ordner).mkpath(QStringLiteral("2026"));
    for (int datei = 1; datei <= 2; ++datei) {
        ZellenListe z(posten + 1);
        const auto& kopf = kopfzeile();
        z.setZeile(0, QStringList(kopf.begin(), kopf.end()));
        for (int r = 1; r <= posten; ++r)
            z.setZeile(r, datei == 1 ? musterzeile(r) : verschiedeneZeile(r));
        Dokumentkopf k;
        k.nummer = QString::number(datei);
        k.betrag = QStringLiteral("%1,00").arg(9 * posten);
        if (dokumentSpeichern(ordner + QStringLiteral("/2026/%1.rcn").arg(datei), k, z).fehler != 0)
            return QStringLiteral("FEHLER: Dokument nicht geschrieben");
    }
    return {};
}

// The largest document the open dialog takes: the info line and 99,999 positions.
KindRegistrierung k3{QStringLiteral("speicher_dokument"), [](const QStringList& argumente) {
                         return dokumenteSchreiben(
                             argumente.value(0),
                             argumente.value(1, QString::number(MaxDokumentzeilen - 1)).toInt());
                     }};

QString lauf() {
    QTemporaryDir dir;
    const int posten = probelauf() ? 1000 : MaxDokumentzeilen - 1;
    const QString fehler = dokumenteSchreiben(dir.path(), posten);
    if (!fehler.isEmpty()) return fehler;

    return QStringLiteral("leeres Qt-Fenster %1; leeres Hauptfenster %2; Hauptfenster mit %3 Positionen %4; "
                          "mit %3 verschiedenen Positionen %5")
        .arg(kindMessen(QStringLiteral("speicher_qt"), {}),
             kindMessen(QStringLiteral("speicher_programm"), {dir.path()}), QString::number(posten),
             kindMessen(QStringLiteral("speicher_programm"), {dir.path(), QStringLiteral("1.rcn")}, posten),
             kindMessen(QStringLiteral("speicher_programm"), {dir.path(), QStringLiteral("2.rcn")}, posten));
}

BenchmarkRegistrierung r{QStringLiteral("speicher"), lauf};
} // namespace
