#pragma once

#include "sheet/zellen.h"

#include <QList>
#include <QStringList>

/// A grid of plain texts for the printing tests: the header of the position grid in row 0.
class TestZellen : public Zellen {
public:
    TestZellen() { m_zeilen.append(kopf()); }
    static QStringList kopf() {
        return {QStringLiteral("Pos."),   QStringLiteral("Bezeichnung"),
                QStringLiteral("Anzahl"), QStringLiteral("Einzelpreis"),
                QStringLiteral("MWST"),   QStringLiteral("St"),
                QStringLiteral("Gesamt"), QStringLiteral("W")};
    }
    int zeilen() const override { return static_cast<int>(m_zeilen.size()); }
    QString text(int zeile, int spalte) const override {
        if (zeile < 0 || zeile >= m_zeilen.size() || spalte < 0 || spalte >= m_zeilen[zeile].size())
            return {};
        return m_zeilen[zeile][spalte];
    }
    void setText(int zeile, int spalte, const QString& text) override {
        while (m_zeilen.size() <= zeile)
            m_zeilen.append(QStringList(spalte::Anzahl_Spalten));
        m_zeilen[zeile][spalte] = text;
    }
    /// Appends a line with all eight cells.
    void zeile(const QStringList& zellen) {
        QStringList z = zellen;
        while (z.size() < spalte::Anzahl_Spalten)
            z.append(QString());
        m_zeilen.append(z);
    }
    /// Appends a priced line "Artikel n", quantity 1, the given price as unit price and total.
    void posten(int nr, const QString& preis, const QString& waehrung = QStringLiteral("EUR")) {
        zeile({QString::number(nr), QStringLiteral("Artikel %1").arg(nr), QStringLiteral("1,00"), preis,
               QStringLiteral("19,00"), QStringLiteral("0,000"), preis, waehrung});
    }

private:
    QList<QStringList> m_zeilen;
};
