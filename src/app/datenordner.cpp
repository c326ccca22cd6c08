#include "app/datenordner.h"

#include "base/dateizugriff.h"

#include <QDir>
#include <QFileInfo>

namespace {
// A hidden file in the data folder: the hint is shown once per folder, also for a user whose home
// folder moves to a new computer with it.
const QString Vermerk = QStringLiteral(".hinweis-datenordner");
} // namespace

bool imSystemordner(const QString& programmordner) {
    QString pfad = QFileInfo(programmordner).canonicalFilePath();
    if (pfad.isEmpty()) pfad = QDir::cleanPath(QDir(programmordner).absolutePath());
    return pfad == QStringLiteral("/usr") || pfad.startsWith(QStringLiteral("/usr/"));
}

QString ersterStartHinweis(const QString& programmordner, const QString& arbeitsordner) {
    if (QDir::cleanPath(programmordner) == QDir::cleanPath(arbeitsordner)) return {};
    if (QFileInfo::exists(QDir(arbeitsordner).filePath(Vermerk))) return {};
    return QStringLiteral("Willkommen bei Kontorix!\n\n"
                          "Kontorix legt Ihre Rechnungen und Angebote, das Adressbuch, die Einstellungen "
                          "und das Logo (logo.gif) in diesem Ordner ab:\n\n%1\n\n"
                          "Sichern Sie diesen Ordner regelmäßig. Wird Kontorix deinstalliert, bleibt er "
                          "mit allen Dokumenten erhalten.")
        .arg(QDir::toNativeSeparators(arbeitsordner));
}

int ersterStartHinweisVermerken(const QString& arbeitsordner) {
    return dateiSpeichern(QDir(arbeitsordner).filePath(Vermerk), QByteArrayView());
}
