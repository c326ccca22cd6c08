// Saving the sheet with the save command and loading a document through the open dialog's path
// into the shown main window, recalculation included.
#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "app/ui/steuerelemente.h"
#include "bench/benchmarks.h"
#include "documents/ui/form1_dokumente.h"
#include "sheet/ui/flexgrid.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <ctime>
#include <vector>

namespace {
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

QString lauf(int positionen) {
    QTemporaryDir dir;
    Programm p(dir.path(), Gebietsschema::deutschland(), QDate(2026, 12, 16));
    Form1& f = p.fenster<Form1>();
    f.bildschirmVorgabe = QSize(1024, 768);
    f.setWindowState(Qt::WindowNoState);
    f.show();

    FlexGrid& g = *f.MSFlexGrid1;
    g.setRows(positionen + 1);
    for (int r = 1; r <= positionen; ++r) {
        const QStringList zeile = musterzeile(r);
        for (int c = 0; c < 8; ++c)
            g.setTextMatrix(r, c, zeile[c]);
    }
    f.Text6->setText(QStringLiteral("1"));
    const QString pfad = dir.path() + QStringLiteral("/2026/1.rcn");

    const int anzahl = runden(positionen >= 100000 ? 3 : 7);
    std::vector<double> speichern, speichernCpu, laden, ladenCpu;
    for (int i = 0; i < anzahl; ++i) {
        QElapsedTimer t;
        double c = cpuMs();
        t.start();
        f.Command1_Click(); // answers Yes to the overwrite question from the second round on
        speichern.push_back(double(t.nsecsElapsed()) / 1e6);
        speichernCpu.push_back(cpuMs() - c);

        c = cpuMs();
        t.restart();
        g.setRows(3);
        flex_laden(f, pfad);
        f.MSFlexGrid1_LeaveCell();
        laden.push_back(double(t.nsecsElapsed()) / 1e6);
        ladenCpu.push_back(cpuMs() - c);
        p.meldungenLeeren();
    }
    return QStringLiteral("%1 Positionen: speichern %2 ms (cpu %3), laden mit Neuberechnung %4 ms (cpu %5)")
        .arg(positionen)
        .arg(median(speichern), 0, 'f', 1)
        .arg(median(speichernCpu), 0, 'f', 1)
        .arg(median(laden), 0, 'f', 1)
        .arg(median(ladenCpu), 0, 'f', 1);
}

BenchmarkRegistrierung r{QStringLiteral("dokfenster"), [] {
                             return jeGroesse({10, 1000, 10000, 100000}, lauf);
                         }};
} // namespace
