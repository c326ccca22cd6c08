// The main window's master-data actions: storing the customer block, showing the address book and
// the article list.
#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "app/ui/steuerelemente.h"
#include "masterdata/kunden.h"
#include "masterdata/ui/adressen.h"
#include "masterdata/ui/form5.h"

void Form1::kundeSpeichern() {
    p.fenster<Adressen>().speicher_adresse();
    // The tax case becomes the customer's default where it is not the normal one, or where the
    // customer had another one before.
    Kundenfelder kunde;
    for (std::size_t i = 0; i < kunde.size(); ++i)
        kunde[i] = Text4[i]->text();
    const QString ini = kundenIniPfad(p.programmverzeichnis());
    const Steuerangabe s = steuerangabe();
    if (kundenAbschnitt(kunde).isEmpty() || s == kundensteuerLesen(ini, kunde)) return;
    if (const QString fehler = kundensteuerSpeichern(ini, kunde, s); !fehler.isEmpty())
        p.meldung(fehler, Programm::StandardTitel, Programm::Knoepfe::OK, Programm::Symbol::Warnung);
}

void Form1::adressbuchZeigen() {
    p.fenster<Adressen>().zeigen();
}

void Form1::artikellisteZeigen() {
    // The list inserts into the cell that is current when it opens. The editor may stand on a cell
    // that no grid event has reported yet (row 1 of a new sheet, clicked where the editor lies).
    zielzeileSchreiben();
    p.fenster<Form5>().zeigen();
}
