/*
 * Writes many keys through one `Profil`, so the file is read and replaced once.
 */
#include "settings/ini_stapel.h"

#include "settings/profil.h"

int iniSchreibenAlle(const QList<IniEintrag>& eintraege, const QString& file) {
    Profil p;
    for (const IniEintrag& e : eintraege)
        p.setzen(e.abschnitt, e.schluessel, e.wert);
    return p.speichern(file);
}
