/*
 * Checks with the journal whether a document may be issued before any output of it, and shows a
 * refusal or a warning in a message box.
 */
#include "app/ui/ausstellen.h"

#include "app/ui/programm.h"
#include "journal/ausgabefreigabe.h"
#include "settings/ini.h"

bool ausgabeFreigeben(Programm& p, const Beleg& beleg, const std::vector<journal::Ausgabe>& ausgaben,
                      const QString& titel) {
    const journal::Ausstellungsregeln regeln =
        journal::ausstellungsregeln(iniPfadFuer(p.programmverzeichnis(), p.programmname()));
    const journal::Ausgabefreigabe f =
        journal::belegAusstellen(p.programmverzeichnis(), p.heute().year(), beleg, regeln, ausgaben);
    if (!f.freigegeben) {
        // A refusal that carries an error number gets the error icon, and any other refusal gets
        // the warning icon. In both cases the caller must not output anything.
        p.meldung(f.meldung, titel, Programm::Knoepfe::OK,
                  f.fehler != 0 ? Programm::Symbol::Fehler : Programm::Symbol::Warnung);
        return false;
    }
    if (!f.warnung.isEmpty()) p.meldung(f.warnung, titel, Programm::Knoepfe::OK, Programm::Symbol::Warnung);
    return true;
}
