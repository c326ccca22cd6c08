#pragma once

#include <QString>
#include <functional>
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
