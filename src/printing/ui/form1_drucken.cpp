// "Alles drucken" of the main window: compose the letterhead, then print the document.
#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "printing/ui/druckdaten_sammeln.h"
#include "printing/ui/drucker.h"
#include "printing/ui/vorschau.h"

Druckdaten Form1::druckdatenFuerAusgabe() {
    vorschau& v = p.fenster<vorschau>();
    Druckdaten d = druckdatenSammeln(p);
    // Shift fields and stored font come with the gathered settings: the file is read once.
    v.briefkopf = briefkopf_setzen(v.briefkopftexte(), d.einstellungen);
    v.holderEinsetzen(d);
    return d;
}

void Form1::allesDrucken() {
    rechnung_drucken(p, p.drucker(), druckdatenFuerAusgabe(), this);
}
