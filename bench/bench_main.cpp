// Benchmarks of the hot paths, run by hand ("make bench"); results go to docs/benchmarks.md.
#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include "bench/benchmarks.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv); // widget benchmarks need it
    QTextStream aus(stdout);
    for (const Benchmark& b : alleBenchmarks()) {
        aus << b.name << ": " << b.lauf() << "\n";
        aus.flush();
    }
    return 0;
}
