#include "settings/ini_stapel.h"

#include "documents/dateihilfen.h"
#include "documents/dateizugriff.h"
#include "documents/sperre.h"
#include "settings/ini.h"

#include <QFile>
#include <QFileInfo>

int ini_schreiben_alle(const QList<IniEintrag>& eintraege, const QString& file) {
    if (eintraege.isEmpty()) return 0;
    const Ordnersperre sperre(QFileInfo(file).absolutePath());
    if (sperre.belegt()) return fehler::Speichern;
    const Gelesen alt = datei_lesen(file);
    if (!alt.geoeffnet && QFile::exists(file)) return alt.fehler != 0 ? alt.fehler : fehler::Laden;
    if (alt.geoeffnet && !alt.vollstaendig) return fehler::Laden;

    // Every key goes into the content in memory, so the settings file is replaced in one step.
    QByteArray neu = alt.bytes;
    for (const IniEintrag& e : eintraege) {
        if (e.schluessel.isEmpty()) return fehler::Speichern;
        neu = ini_eintragen(neu, e.abschnitt, e.schluessel, e.wert);
    }
    if (alt.geoeffnet && neu == alt.bytes) return 0;
    return datei_speichern(file, neu);
}
