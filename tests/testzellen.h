#pragma once

#include "sheet/zellen.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

/// Plain in-memory cells of the position grid for all tests and benchmarks. There is one such class
/// only: two classes of one name in one program (the benchmark program links many files) break the
/// one-definition rule, and the program then calls one class's functions on the other's objects.
class TestZellen : public Zellen {
public:
    /// `zeilen` empty rows.
    explicit TestZellen(int zeilen = 2) : m_z(static_cast<std::size_t>(zeilen < 0 ? 0 : zeilen)) {}
    /// One row holding the header texts of the grid, as row 0 of the sheet.
    static TestZellen mitKopf() {
        TestZellen z(0);
        z.anhaengen(kopf());
        return z;
    }
    static QStringList kopf() {
        return {QStringLiteral("Pos."),   QStringLiteral("Bezeichnung"),
                QStringLiteral("Anzahl"), QStringLiteral("Einzelpreis"),
                QStringLiteral("MWST"),   QStringLiteral("St"),
                QStringLiteral("Gesamt"), QStringLiteral("W")};
    }

    int zeilen() const override { return static_cast<int>(m_z.size()); }
    QString text(int z, int s) const override {
        if (z < 0 || z >= zeilen() || s < 0 || s >= spalte::Anzahl_Spalten) return {};
        return m_z[static_cast<std::size_t>(z)][static_cast<std::size_t>(s)];
    }
    /// Outside the rows nothing is written: rows come only from `setZeilen` and `anhaengen`, so a
    /// reader that writes past the rows it asked for is noticed.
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
    /// Appends a row; cells not given stay empty.
    void anhaengen(const QStringList& zellen) {
        m_z.emplace_back();
        for (int s = 0; s < spalte::Anzahl_Spalten && s < zellen.size(); ++s)
            m_z.back()[static_cast<std::size_t>(s)] = zellen[s];
    }
    /// Appends a priced line "Artikel n", quantity 1, the given price as unit price and total.
    void posten(int nr, const QString& preis, const QString& waehrung = QStringLiteral("EUR")) {
        anhaengen({QString::number(nr), QStringLiteral("Artikel %1").arg(nr), QStringLiteral("1,00"), preis,
                   QStringLiteral("19,00"), QStringLiteral("0,000"), preis, waehrung});
    }

    int aufrufeZeilen = 0; ///< calls of `setZeilen`

private:
    std::vector<std::array<QString, spalte::Anzahl_Spalten>> m_z;
};
