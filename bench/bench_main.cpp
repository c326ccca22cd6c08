// Benchmarks of the hot paths, run by hand ("make bench"); results go to docs/benchmarks.md.
#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include "bench/benchmarks.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv); // widget benchmarks need it
    QTextStream aus(stdout);
    // An optional argument picks the benchmarks whose name contains it.
    const QString auswahl = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    for (const Benchmark& b : alleBenchmarks()) {
        if (!b.name.contains(auswahl, Qt::CaseInsensitive)) continue;
        aus << b.name << ": " << b.lauf() << "\n";
        aus.flush();
    }
    return 0;
}
