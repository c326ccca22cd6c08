#pragma once

#include <QString>
#include <functional>
#include <initializer_list>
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
