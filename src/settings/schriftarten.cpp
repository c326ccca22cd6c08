/*
 * Builds the font list for the letterhead. Names lose any foundry suffix and are filtered, then
 * merged case-insensitively with screen fonts first, and finally sorted.
 */
#include "settings/schriftarten.h"

#include <QFontDatabase>
#include <QSet>
#include <algorithm>

QString schriftfamilie(const QString& name) {
    QString n = name.trimmed();
    // Only a name ending in "]" with " [" after its first character is cut: "Nimbus Sans [urw]"
    // gives "Nimbus Sans", while "[urw]" stays as it is.
    if (n.endsWith(QLatin1Char(']'))) {
        const qsizetype auf = n.lastIndexOf(QStringLiteral(" ["));
        if (auf > 0) n = n.left(auf).trimmed();
    }
    return n;
}

bool schriftartAngeboten(const QString& name) {
    return !name.isEmpty() && name.compare(QStringLiteral("Symbol"), Qt::CaseSensitive) <= 0;
}

bool schriftartVor(const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    // Names equal apart from case fall back to code-unit order, so "Arial" always sorts before
    // "arial".
    return c != 0 ? c < 0 : a.compare(b, Qt::CaseSensitive) < 0;
}

QStringList schriftartenAuswahl(const QStringList& bildschirm, const QStringList& drucker) {
    QStringList liste;
    QSet<QString> gesehen;
    auto hinzu = [&](const QStringList& quelle) {
        for (const QString& roh : quelle) {
            const QString name = schriftfamilie(roh);
            if (!schriftartAngeboten(name)) continue;
            // The case-folded name is the duplicate test, and the first spelling seen is the one
            // kept.
            const QString schluessel = name.toCaseFolded();
            if (gesehen.contains(schluessel)) continue;
            gesehen.insert(schluessel);
            liste << name;
        }
    };
    hinzu(bildschirm);
    hinzu(drucker);
    std::sort(liste.begin(), liste.end(), schriftartVor);
    return liste;
}

QStringList schriftartenInstalliert() {
    return QFontDatabase::families();
}
