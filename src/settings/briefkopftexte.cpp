/*
 * Reads and writes the five letterhead texts of section "Briefkopf" through the settings key
 * table.
 */
#include "settings/briefkopftexte.h"

#include "settings/einstellungstabelle.h"
#include "settings/profil.h"

Briefkopftexte briefkopfAus(const Profil& p) {
    using S = Schluessel;
    return {gespeichert(p, S::Firmenname), gespeichert(p, S::Zeile2), gespeichert(p, S::Anschrift),
            gespeichert(p, S::Kontakt), gespeichert(p, S::Absender)};
}

Briefkopftexte briefkopfLaden(const QString& myinifile) {
    return briefkopfAus(Profil::laden(myinifile));
}

bool briefkopfSpeichern(const Briefkopftexte& t, const QString& myinifile) {
    using S = Schluessel;
    // The new profile holds only these five keys; success means einstellungsdateiSpeichern
    // returned 0.
    Profil p;
    speichern(p, S::Firmenname, t.firmenname);
    speichern(p, S::Zeile2, t.zeile2);
    speichern(p, S::Anschrift, t.anschrift);
    speichern(p, S::Kontakt, t.kontakt);
    speichern(p, S::Absender, t.absender);
    return einstellungsdateiSpeichern(p, myinifile) == 0;
}
