// Benchmarks of the hot paths, run by hand ("make bench"); results go to docs/benchmarks.md.
#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include "bench/benchmarks.h"

int main(int argc, char** argv) {
    // Fonts, printers and windows need a GUI application; benchmarks draw off screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream aus(stdout);
    for (const Benchmark& b : alleBenchmarks()) {
        aus << b.name << ": " << b.lauf() << "\n";
        aus.flush();
    }
    return 0;
}
