// "Alles drucken" of the main window: compose the letterhead, then print the document.
#include "app/ui/ausstellen.h"
#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "base/dateihilfen.h"
#include "printing/druckdatei.h"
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
    const Druckdaten d = druckdatenFuerAusgabe();
    // An invoice is issued before the printer gets it: the archive keeps the same pages as a PDF.
    const auto freigabe = [this, &d] {
        if (d.beleg.istAngebot()) return true;
        QByteArray pdf;
        try {
            pdf = belegPdf(d);
        } catch (const Druckfehler& f) {
            p.meldung(QStringLiteral("Druckfehler ") + fehler_code(f.nummer), QStringLiteral("Druckfehler"),
                      Programm::Knoepfe::OK, Programm::Symbol::Fehler);
            return false;
        }
        return ausgabeFreigeben(p, d.beleg, {{QString(), QStringLiteral("pdf"), pdf}},
                                QStringLiteral("Alles drucken"));
    };
    rechnung_drucken(p, p.drucker(), d, this, freigabe);
}
