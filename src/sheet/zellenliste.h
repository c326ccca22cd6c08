#pragma once

#include "sheet/zellen.h"

#include <QString>
#include <QStringList>
#include <vector>

/// Cells held in a plain vector: for the logic without a grid window (tests, benchmarks, files).
class ZellenListe : public Zellen {
public:
    explicit ZellenListe(int zeilen = 2)
        : m_zellen(static_cast<std::size_t>(zeilen) * spalte::Anzahl_Spalten) {}

    int zeilen() const override { return static_cast<int>(m_zellen.size() / spalte::Anzahl_Spalten); }
    QString text(int zeile, int spalte) const override { return m_zellen.at(index(zeile, spalte)); }
    void setText(int zeile, int spalte, const QString& text) override {
        m_zellen.at(index(zeile, spalte)) = text;
    }

    /// Rows added at the end are empty; a smaller count drops rows from the end.
    void setZeilen(int zeilen) {
        m_zellen.resize(static_cast<std::size_t>(zeilen < 0 ? 0 : zeilen) * spalte::Anzahl_Spalten);
    }
    /// One row's eight cells, fewer are filled with empty texts.
    void setZeile(int zeile, const QStringList& texte) {
        for (int s = 0; s < spalte::Anzahl_Spalten; ++s)
            setText(zeile, s, s < texte.size() ? texte.at(s) : QString());
    }
    QStringList zeile(int zeile) const {
        QStringList texte;
        for (int s = 0; s < spalte::Anzahl_Spalten; ++s)
            texte << text(zeile, s);
        return texte;
    }
    bool operator==(const ZellenListe& andere) const { return m_zellen == andere.m_zellen; }

private:
    static std::size_t index(int zeile, int spalte) {
        return static_cast<std::size_t>(zeile) * spalte::Anzahl_Spalten + static_cast<std::size_t>(spalte);
    }
    std::vector<QString> m_zellen;
};
