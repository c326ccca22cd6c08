// "Als PDF speichern" of the main window: the document exactly as printed, as a PDF file in the
// year folder beside the saved documents.
#include "app/ui/ausstellen.h"
#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "base/dateihilfen.h"
#include "base/dateizugriff.h"
#include "documents/nummern.h"
#include "journal/ausgabefreigabe.h"
#include "printing/druckdatei.h"
#include "settings/ui/einstellungen.h"

#include <QDir>
#include <optional>

namespace {
const QString Titel = QStringLiteral("Als PDF speichern");
}

void Form1::Command8_Click() {
    Druckdaten d = druckdatenFuerAusgabe();
    const QString& nummer = d.beleg.nummer;
    if (nummer.isEmpty()) {
        p.meldung(
            QStringLiteral("Es wurde keine Rechnungsnummer vergeben. Ohne Rechnungsnummer kann ich nicht "
                           "speichern"),
            Titel);
        return;
    }
    if (const QString grund = nummerPruefen(nummer); !grund.isEmpty()) {
        p.meldung(grund, Titel, Programm::Knoepfe::OK, Programm::Symbol::Warnung);
        return;
    }
    const QString pfad =
        jahresordnerPfad(p.programmverzeichnis(), p.heute()) + QLatin1Char('/') + pdfDateiname(d.beleg);
    if (FileExists(pfad) &&
        p.meldung(QStringLiteral("Die Datei ") + QDir::toNativeSeparators(pfad) +
                      QStringLiteral(" existiert bereits. Möchten Sie sie ersetzen ?"),
                  Titel, Programm::Knoepfe::JaNein, Programm::Symbol::Frage) != Programm::Antwort::Ja)
        return;
    // The file gets exactly the bytes the archive keeps of an issued invoice; a locked one that
    // is output again unchanged is handed out as the archived file itself.
    QByteArray pdf;
    int fehler = 0;
    std::optional<QByteArray> archiviert;
    if (journal::ausstellungsregeln(p.fenster<Einstellungen>().myinifile).festschreiben) {
        const journal::ArchivierteFassung a = journal::archivierteFassung(
            p.programmverzeichnis(), p.heute().year(), d.beleg, QString(), QStringLiteral("pdf"));
        if (!a.meldung.isEmpty()) {
            p.meldung(a.meldung, Titel, Programm::Knoepfe::OK, Programm::Symbol::Fehler);
            return;
        }
        archiviert = a.bytes;
    }
    try {
        pdf = archiviert ? *archiviert : belegPdf(d);
    } catch (const Druckfehler& f) {
        fehler = f.nummer;
    }
    if (fehler == 0) {
        if (!ausgabeFreigeben(p, d.beleg, {{QString(), QStringLiteral("pdf"), pdf}}, Titel)) return;
        fehler = dateiSpeichern(pfad, pdf);
    }
    if (fehler != 0) {
        p.meldung(QStringLiteral("PDF konnte nicht gespeichert werden ! ") + fehler_code(fehler), Titel,
                  Programm::Knoepfe::OK, Programm::Symbol::Fehler);
        return;
    }
    p.meldung(QStringLiteral("Als PDF unter ") + QDir::toNativeSeparators(pfad) +
                  QStringLiteral(" gespeichert."),
              Titel);
}
