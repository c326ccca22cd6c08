#pragma once

#include "sheet/zellen.h"

#include <QString>
#include <array>
#include <vector>

/// Plain in-memory cells for tests and benchmarks.
class TestZellen : public Zellen {
public:
    explicit TestZellen(int zeilen = 2) : m_z(static_cast<std::size_t>(zeilen)) {}
    int zeilen() const override { return static_cast<int>(m_z.size()); }
    QString text(int z, int s) const override {
        if (z < 0 || z >= zeilen() || s < 0 || s >= spalte::Anzahl_Spalten) return {};
        return m_z[static_cast<std::size_t>(z)][static_cast<std::size_t>(s)];
    }
    void setText(int z, int s, const QString& t) override {
        if (z < 0 || z >= zeilen() || s < 0 || s >= spalte::Anzahl_Spalten) return;
        m_z[static_cast<std::size_t>(z)][static_cast<std::size_t>(s)] = t;
    }
    void setZeilen(int n) {
        ++aufrufeZeilen;
        m_z.resize(static_cast<std::size_t>(n < 0 ? 0 : n));
    }
    void zeile(int z, const std::array<QString, spalte::Anzahl_Spalten>& texte) {
        for (int s = 0; s < spalte::Anzahl_Spalten; ++s)
            setText(z, s, texte[static_cast<std::size_t>(s)]);
    }
    int aufrufeZeilen = 0;

private:
    std::vector<std::array<QString, spalte::Anzahl_Spalten>> m_z;
};
