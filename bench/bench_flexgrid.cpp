// Grid control: filling 100,000 rows, moving the current cell, memory of a filled grid.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <ctime>
#include <vector>

#include "bench/benchmarks.h"
#include "sheet/ui/flexgrid.h"

namespace {
/// 100,000 rows; 1,000 in a probe run.
int zeilen() {
    return probelauf() ? 1000 : 100000;
}

double median(std::vector<double> werte) {
    std::sort(werte.begin(), werte.end());
    return werte[werte.size() / 2];
}

// Processor time of the process in ms: the machine is shared, so wall time alone says little.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Resident memory of the process in MB, from /proc/self/status.
double vmRssMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& zeile : f.readAll().split('\n'))
        if (zeile.startsWith("VmRSS:")) return zeile.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// A line as the sheet writes it: position, description, quantity, price, rate, tax, total, currency.
void fuellen(FlexGrid& g) {
    const int Zeilen = zeilen();
    g.setRows(Zeilen + 1);
    for (int z = 1; z <= Zeilen; ++z) {
        g.setTextMatrix(z, 0, QString::number(z));
        g.setTextMatrix(z, 1, QStringLiteral("Artikel Nummer %1").arg(z));
        g.setTextMatrix(z, 2, QStringLiteral("2,00"));
        g.setTextMatrix(z, 3, QStringLiteral("%1,50").arg(z % 1000));
        g.setTextMatrix(z, 4, QStringLiteral("19,00"));
        g.setTextMatrix(z, 5, QStringLiteral("3,193"));
        g.setTextMatrix(z, 6, QStringLiteral("%1,00").arg(z % 997));
        g.setTextMatrix(z, 7, QStringLiteral("EUR"));
    }
}

QString lauf() {
    const double vorher = vmRssMb();
    std::vector<double> fuellenMs, zeilenMs, bewegenUs, zeichnenMs, fuellenCpu, bewegenCpu, zeichnenCpu;
    double speicherMb = 0;
    const int Zeilen = zeilen();
    for (int runde = 0; runde < runden(5); ++runde) {
        FlexGrid g;
        g.resize(900, 500);
        g.show();
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        g.setRows(Zeilen + 1);
        zeilenMs.push_back(double(t.nsecsElapsed()) / 1e6);
        g.setRows(2);
        t.restart();
        double c = cpuMs();
        fuellen(g);
        QApplication::processEvents();
        fuellenMs.push_back(double(t.nsecsElapsed()) / 1e6);
        fuellenCpu.push_back(cpuMs() - c);
        if (runde == 0) speicherMb = vmRssMb() - vorher;

        // Moves as the editor makes them: one row down, a column right, a jump far away; each
        // with its events and the view scrolled to the cell, then painted.
        t.restart();
        c = cpuMs();
        for (int i = 0; i < 200; ++i) {
            g.setRow((i * 7919) % Zeilen + 1);
            g.setCol(i % 5);
            g.setRow(std::min(g.Row() + 1, Zeilen));
        }
        bewegenUs.push_back(double(t.nsecsElapsed()) / 1e3 / 600);
        bewegenCpu.push_back((cpuMs() - c) * 1e3 / 600);
        t.restart();
        c = cpuMs();
        for (int i = 0; i < 50; ++i) {
            g.setRow((i * 7919) % Zeilen + 1);
            g.repaint();
        }
        zeichnenMs.push_back(double(t.nsecsElapsed()) / 1e6 / 50);
        zeichnenCpu.push_back((cpuMs() - c) / 50);
    }
    return QStringLiteral(
               "setRows(100001) %1 ms; filling 100,000 rows x 8 cells %2 ms (cpu %7 ms); moving "
               "the current cell %3 µs per move (cpu %8 µs); a jump far away and painting the "
               "grid %6 ms (cpu %9 ms); memory of 100,000 filled rows %4 MB (process in all %5 MB)")
        .arg(median(zeilenMs), 0, 'f', 2)
        .arg(median(fuellenMs), 0, 'f', 0)
        .arg(median(bewegenUs), 0, 'f', 0)
        .arg(speicherMb, 0, 'f', 0)
        .arg(vorher + speicherMb, 0, 'f', 0)
        .arg(median(zeichnenMs), 0, 'f', 1)
        .arg(median(fuellenCpu), 0, 'f', 0)
        .arg(median(bewegenCpu), 0, 'f', 0)
        .arg(median(zeichnenCpu), 0, 'f', 1);
}

const BenchmarkRegistrierung r{QStringLiteral("flexgrid"), lauf};
} // namespace
