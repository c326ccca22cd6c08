// The main window's master-data actions: storing the customer block, showing the address book and
// the article list.
#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "masterdata/ui/adressen.h"
#include "masterdata/ui/form5.h"

void Form1::kundeSpeichern() {
    p.fenster<Adressen>().speicher_adresse();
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
