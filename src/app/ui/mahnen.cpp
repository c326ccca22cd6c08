/*
 * Opens the reminder dialog for one Rechnungsbuch row and connects its two callbacks to the
 * program. Messages go to Programm::meldung. Printing selects the draft's configured printer, lays
 * out the pages, asks freigabe, outputs, and then re-selects the printer that was current before.
 */
#include "app/ui/mahnen.h"

#include "app/ui/programm.h"
#include "documents/dateihilfen.h"
#include "journal/ui/mahndialog.h"
#include "printing/ui/drucker.h"
#include "settings/ini.h"

#include <QApplication>
#include <QPrinter>

void mahnungSchreiben(Programm& p, const journal::Uebersichtszeile& z) {
    // A row without a file does nothing and shows no message.
    if (z.datei.isEmpty()) return;
    journal::Mahnumgebung u;
    u.programmverzeichnis = p.programmverzeichnis();
    u.inipfad = iniPfadFuer(p.programmverzeichnis(), p.programmname());
    u.gebiet = p.gebiet();
    u.heute = p.heute();
    // Parented to the active window, which may be null.
    Mahndialog dialog(z.datei, u, QApplication::activeWindow());
    dialog.meldung = [&p](const QString& titel, const QString& text, bool warnung) {
        p.meldung(text, titel, Programm::Knoepfe::OK, warnung ? Programm::Symbol::Warnung : Programm::Symbol::Information);
    };
    // Answers true only when the pages were sent to the printer.
    dialog.drucken = [&p](const journal::Mahnentwurf& e, const std::function<bool()>& freigabe) {
        Drucker& drucker = p.drucker();
        const QString vorher = drucker.aktueller();
        const bool gewaehlt = drucker.drucker_waehlen(e.druckdaten.einstellungen.drucker);
        if (e.druckdaten.einstellungen.drucker.isEmpty() || (!gewaehlt && drucker.installierte().isEmpty())) {
            p.meldung(QStringLiteral("Kein Drucker verfügbar - Druckfehler"));
            return false;
        }
        bool gedruckt = false;
        try {
            QPrinter& printer = drucker.printer();
            printer.setDocName(e.brief.titel + QLatin1Char(' ') + e.pruefung.nummer);
            // Laid out first: a failing layout records nothing and prints nothing.
            const Seitenplan plan =
                seitenplanFuer(printer, [&e](Seite& s) { mahnschreibenSetzen(s, e.druckdaten, e.brief); });
            // freigabe is asked only after a successful layout. If it answers false, nothing is
            // printed and the result stays false.
            if (freigabe()) {
                aufDruckerAusgeben(printer, plan);
                gedruckt = true;
            }
        } catch (const Druckfehler& f) {
            drucker.printerVerwerfen();
            p.meldung(QStringLiteral("Druckfehler ") + fehler_code(f.nummer), QStringLiteral("Druckfehler"),
                      Programm::Knoepfe::OK, Programm::Symbol::Fehler);
        }
        // Re-selects the earlier printer after both success and a print error.
        drucker.drucker_waehlen(vorher);
        return gedruckt;
    };
    dialog.exec();
}
