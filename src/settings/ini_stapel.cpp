#include "settings/ini_stapel.h"

#include "documents/dateihilfen.h"
#include "settings/ini.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

namespace {
int nummerOder(int nummer) {
    return nummer == fehler::Sonstiger ? fehler::Speichern : nummer;
}
} // namespace

int ini_schreiben_alle(const QList<IniEintrag>& eintraege, const QString& file) {
    if (eintraege.isEmpty()) return 0;
    QByteArray alt;
    const bool vorhanden = QFile::exists(file);
    if (vorhanden) {
        QFile quelle(file);
        if (!quelle.open(QIODevice::ReadOnly)) return nummerOder(fehlerNummerAus(quelle));
        alt = quelle.readAll();
        if (quelle.error() != QFileDevice::NoError) return nummerOder(fehlerNummerAus(quelle));
    }

    // The keys go into a scratch copy first, so the settings file itself is replaced in one step.
    QTemporaryDir ablage;
    if (!ablage.isValid()) return fehler::Speichern;
    const QString kopie = ablage.filePath(QStringLiteral("einstellungen.ini"));
    if (vorhanden) {
        QFile k(kopie);
        if (!k.open(QIODevice::WriteOnly) || k.write(alt) != alt.size()) return fehler::Speichern;
    }
    for (const IniEintrag& e : eintraege)
        if (!ini_schreiben(e.abschnitt, e.schluessel, e.wert, kopie)) return fehler::Speichern;

    QByteArray neu;
    {
        QFile k(kopie);
        if (!k.open(QIODevice::ReadOnly)) return fehler::Speichern;
        neu = k.readAll();
    }
    if (vorhanden && neu == alt) return 0;

    QSaveFile ziel(file);
    if (!ziel.open(QIODevice::WriteOnly)) return nummerOder(fehlerNummerAus(ziel));
    if (ziel.write(neu) != neu.size()) {
        const int nummer = nummerOder(fehlerNummerAus(ziel));
        ziel.cancelWriting();
        return nummer;
    }
    if (!ziel.commit()) return nummerOder(fehlerNummerAus(ziel));
    return 0;
}
