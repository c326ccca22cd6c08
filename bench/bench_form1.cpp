// Main window: typing into the cell editor and moving it (commit, recalculation, placement) on
// sheets of 10 to 10,000 lines, events processed and the window painted after each key.
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <ctime>
#include <vector>

#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "app/ui/steuerelemente.h"
#include "bench/benchmarks.h"
#include "sheet/ui/flexgrid.h"

namespace {

double median(std::vector<double> werte) {
    std::sort(werte.begin(), werte.end());
    return werte[werte.size() / 2];
}

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void taste(QWidget* w, int key, const QString& text = {}) {
    QKeyEvent druck(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &druck);
    QKeyEvent los(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &los);
    QApplication::processEvents();
}

struct Messung {
    double tippenMs, tippenCpu, bewegenMs, bewegenCpu;
};

Messung messen(int zeilen) {
    QTemporaryDir dir;
    Programm p(dir.path(), Gebietsschema::deutschland(), QDate(2026, 12, 16));
    Form1& f = p.fenster<Form1>();
    f.bildschirmVorgabe = QSize(1024, 768);
    f.setWindowState(Qt::WindowNoState);
    f.show();
    QApplication::processEvents();
    FlexGrid& g = *f.MSFlexGrid1;
    g.setRows(zeilen + 1);
    for (int z = 1; z <= zeilen; ++z) {
        g.setTextMatrix(z, 1, QStringLiteral("Artikel Nummer %1").arg(z));
        g.setTextMatrix(z, 2, QStringLiteral("2,00"));
        g.setTextMatrix(z, 3, QStringLiteral("%1,50").arg(z % 1000));
        g.setTextMatrix(z, 4, QStringLiteral("19,00"));
    }
    g.setCol(2);
    g.setRow(zeilen / 2 + 1); // the first calculation of the sheet happens here
    QApplication::processEvents();

    std::vector<double> tippen, tippenCpu, bewegen, bewegenCpu;
    QElapsedTimer t;
    for (int i = 0; i < runden(41); ++i) {
        t.start();
        double c = cpuMs();
        taste(f.Text1, Qt::Key_1 + i % 9, QString(QChar(u'1' + i % 9)));
        tippen.push_back(double(t.nsecsElapsed()) / 1e6);
        tippenCpu.push_back(cpuMs() - c);

        t.restart();
        c = cpuMs();
        taste(f.Text1, i % 2 ? Qt::Key_Left : Qt::Key_Right);
        bewegen.push_back(double(t.nsecsElapsed()) / 1e6);
        bewegenCpu.push_back(cpuMs() - c);
    }
    return {median(tippen), median(tippenCpu), median(bewegen), median(bewegenCpu)};
}

QString lauf() {
    QStringList teile;
    for (int zeilen : groessen({10, 1000, 10000})) {
        const Messung m = messen(zeilen);
        teile << QStringLiteral("%1 lines: typing %2 ms (cpu %3 ms), moving %4 ms (cpu %5 ms)")
                     .arg(zeilen)
                     .arg(m.tippenMs, 0, 'f', 2)
                     .arg(m.tippenCpu, 0, 'f', 2)
                     .arg(m.bewegenMs, 0, 'f', 2)
                     .arg(m.bewegenCpu, 0, 'f', 2);
    }
    return teile.join(QStringLiteral("; "));
}

const BenchmarkRegistrierung r{QStringLiteral("form1"), lauf};
} // namespace
