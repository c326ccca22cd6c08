#pragma once

// Print data for the printing tests: the grid and the sheet's total texts taken into the document.

#include "printing/druck.h"
#include "printing/seite.h"
#include "sheet/rechnen.h"

#include <QList>
#include <QStringList>

inline Druckdaten mitBeleg(Druckdaten d, const Zellen& zellen, const Summen& summen) {
    zeilenUebernehmen(d.beleg, zellen);
    d.beleg.summen = belegsummen(summen, d.beleg.gebiet);
    return d;
}

/// The customer block, number, date and clerk of the printing tests' sample invoice.
inline void beispielkopf(Druckdaten& d) {
    d.beleg.kunde = {QStringLiteral("Kunde AG"),    QStringLiteral("Frau Meier"),
                     QStringLiteral("Hauptstr. 1"), QStringLiteral("12345 Musterstadt"),
                     QStringLiteral("K-77"),        QString()};
    d.beleg.nummer = QStringLiteral("1001");
    d.beleg.datum = QStringLiteral("16.12.2026");
    d.beleg.bearbeiter = QStringLiteral("KM");
}

/// The totals block as printed: the lines between the last dash line and the rule, blanks folded.
inline QStringList summenblock(const QList<Eintrag>& eintraege) {
    QStringList zeilen;
    for (const Eintrag& e : eintraege) {
        const QString t = e.text.simplified();
        if (t.startsWith(QStringLiteral("====="))) return zeilen;
        if (!t.isEmpty() && t.count(QLatin1Char('-')) == t.size())
            zeilen.clear();
        else
            zeilen << t;
    }
    return {};
}
