// "Alles drucken" of the main window: compose the letterhead, then print the document.
#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "printing/ui/druckdaten_sammeln.h"
#include "printing/ui/drucker.h"
#include "printing/ui/vorschau.h"
#include "settings/ui/einstellungen.h"

#include <QComboBox>

Druckdaten Form1::druckdaten_fuer_ausgabe() {
    Einstellungen& e = p.fenster<Einstellungen>();
    vorschau& v = p.fenster<vorschau>();
    v.briefkopf_setzen({e.Combo4[0]->currentText(), e.Combo4[1]->currentText(), e.Combo4[2]->currentText(),
                        e.Combo4[3]->currentText()},
                       e.myinifile);
    Druckdaten d = druckdaten_sammeln(p);
    v.holder_einsetzen(d);
    return d;
}

void Form1::alles_drucken() {
    rechnung_drucken(p, Drucker::programmweit(), druckdaten_fuer_ausgabe());
}
