#pragma once

#include <QString>
#include <QStringView>
#include <array>

/// One line split at ";" once, read field by field with the rules of `trennen`: an empty line gives
/// "" for every field; any other line has as many fields as separators plus one, and asking for a
/// field past the last is the failure that ends a reader (error 9). Only the first fields are
/// indexed, so a line with thousands of separators costs one pass.
class Felder {
public:
    static constexpr int MaxFeld = 15;

    explicit Felder(QStringView zeile, QChar trenner = QLatin1Char(';')) : m_zeile(zeile) {
        for (qsizetype i = 0; i < zeile.size(); ++i) {
            if (zeile[i] != trenner) continue;
            if (m_trenner < MaxFeld) m_pos[static_cast<std::size_t>(m_trenner)] = i;
            ++m_trenner;
        }
    }

    /// Number of separators in the line (`CountChar`).
    qsizetype trenner() const { return m_trenner; }
    /// True when field `nr` (0..MaxFeld-1) exists, i.e. `trennen` would not fail.
    bool hat(int nr) const { return nr >= 0 && nr < MaxFeld && (m_zeile.isEmpty() || nr <= m_trenner); }
    /// Field `nr`; "" when it does not exist (callers check `hat` first).
    QString feld(int nr) const { return ansicht(nr).toString(); }
    /// Field `nr` without a copy; valid as long as the line.
    QStringView ansicht(int nr) const {
        if (!hat(nr) || m_zeile.isEmpty()) return {};
        const qsizetype anfang = nr == 0 ? 0 : m_pos[static_cast<std::size_t>(nr - 1)] + 1;
        const qsizetype ende = nr < m_trenner ? m_pos[static_cast<std::size_t>(nr)] : m_zeile.size();
        return m_zeile.mid(anfang, ende - anfang);
    }

private:
    QStringView m_zeile;
    std::array<qsizetype, MaxFeld> m_pos{};
    qsizetype m_trenner = 0;
};
