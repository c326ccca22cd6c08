/*
 * Finds the document named in the start arguments and sorts files by their extension, in any case,
 * so that "1001.RCN" counts as a Beleg.
 */
#include "app/dateiaufruf.h"

#include <QFileInfo>
#include <QUrl>

Dateiart dateiartVon(const QString& pfad) {
    const QString endung = QFileInfo(pfad).suffix().toLower();
    if (endung == QStringLiteral("rcn") || endung == QStringLiteral("ang")) return Dateiart::Beleg;
    if (endung == QStringLiteral("xml") || endung == QStringLiteral("pdf")) return Dateiart::ERechnung;
    return Dateiart::Unbekannt;
}

QString dateiAusArgumenten(const QStringList& argumente) {
    for (const QString& a : argumente) {
        if (a.isEmpty() || a.startsWith(QLatin1Char('-'))) continue;
        // A file: URL that does not point to a local file is not converted and is returned exactly
        // as given.
        if (a.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)) {
            const QUrl url(a);
            if (url.isLocalFile()) return url.toLocalFile();
        }
        return a;
    }
    return {};
}
