#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

/// A benchmark reports its medians as text. Each bench/*.cpp registers its own with
/// `static BenchmarkRegistrierung r{"name", fn};`.
struct Benchmark {
    QString name;
    std::function<QString()> lauf;
};

inline std::vector<Benchmark>& alleBenchmarks() {
    static std::vector<Benchmark> liste;
    return liste;
}

struct BenchmarkRegistrierung {
    BenchmarkRegistrierung(const QString& name, std::function<QString()> lauf) {
        alleBenchmarks().push_back({name, std::move(lauf)});
    }
};

/// A measurement that needs a fresh process of its own (a memory peak): `kontorix_bench --kind NAME
/// ARGS…` runs the one registered under NAME with the arguments and prints what it answers.
using Kindlauf = std::function<QString(const QStringList& argumente)>;
inline std::map<QString, Kindlauf>& alleKindlaeufe() {
    static std::map<QString, Kindlauf> liste;
    return liste;
}
struct KindRegistrierung {
    KindRegistrierung(const QString& name, Kindlauf lauf) { alleKindlaeufe()[name] = std::move(lauf); }
};

/// A probe run (`kontorix_bench --probe`, a CTest in both builds, the sanitizer build included):
/// every benchmark once, at its smallest size and with one round, to show that the whole program
/// runs cleanly. Its figures mean nothing.
inline bool& probelauf() {
    static bool probe = false;
    return probe;
}

/// The sizes a benchmark measures; a probe run takes the first only.
template <class T> std::vector<T> groessen(std::initializer_list<T> alle) {
    if (probelauf()) return {*alle.begin()};
    return alle;
}

/// Rounds for a median; a probe run makes one.
inline int runden(int n) {
    return probelauf() ? 1 : n;
}

/// `lauf` at each size (a probe run: the first only), the answers joined.
inline QString jeGroesse(std::initializer_list<int> alle, const std::function<QString(int)>& lauf) {
    QStringList teile;
    for (int n : groessen(alle))
        teile << lauf(n);
    return teile.join(QStringLiteral("; "));
}

/// Position line `nr` of the documents the save and load benchmarks write, as the sheet shows it.
inline QStringList musterzeile(int nr) {
    return {QString::number(nr),     QStringLiteral("Schrauben M4 Edelstahl, Päckchen zu 100"),
            QStringLiteral("2,00"),  QStringLiteral("4,50"),
            QStringLiteral("19,00"), QStringLiteral("1,437"),
            QStringLiteral("9,00"),  QStringLiteral("EUR")};
}

/// Shared measuring helpers. The machine is shared with other builds, so the processor time of the
/// measuring thread is reported beside the wall time.
namespace messen {

inline double median(std::vector<double> werte) {
    std::sort(werte.begin(), werte.end());
    return werte[werte.size() / 2];
}

inline double prozessorMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

/// Wall and processor times of repeated runs, reported as medians.
struct Zeitreihe {
    std::vector<double> wand, prozessor;
    template <class F> void lauf(F&& f) {
        QElapsedTimer uhr;
        const double p0 = prozessorMs();
        uhr.start();
        f();
        wand.push_back(static_cast<double>(uhr.nsecsElapsed()) / 1e6);
        prozessor.push_back(prozessorMs() - p0);
    }
    QString text(int stellen = 2) const {
        return QStringLiteral("%1 ms (cpu %2 ms)")
            .arg(median(wand), 0, 'f', stellen)
            .arg(median(prozessor), 0, 'f', stellen);
    }
};

} // namespace messen
