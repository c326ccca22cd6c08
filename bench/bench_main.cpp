// Benchmarks of the hot paths, run by hand ("make bench"); results go to docs/benchmarks.md.
#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTextStream>

#include "bench/benchmarks.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv); // widget benchmarks need it
    QTextStream aus(stdout);
    // "--probe" runs everything once at the smallest size; an argument picks the benchmarks whose
    // name contains it.
    QStringList argumente = app.arguments().mid(1);
    if (argumente.value(0) == QStringLiteral("--kind")) {
        const auto kind = alleKindlaeufe().find(argumente.value(1));
        if (kind == alleKindlaeufe().end()) return 2;
        aus << kind->second(argumente.mid(2)) << "\n";
        return 0;
    }
    probelauf() = argumente.removeAll(QStringLiteral("--probe")) > 0;
    const QString auswahl = argumente.value(0);
    for (const Benchmark& b : alleBenchmarks()) {
        if (!b.name.contains(auswahl, Qt::CaseInsensitive)) continue;
        aus << b.name << ": " << b.lauf() << "\n";
        aus.flush();
    }
    return 0;
}
