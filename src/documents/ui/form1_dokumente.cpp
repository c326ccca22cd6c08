#include "documents/ui/form1_dokumente.h"

#include "app/ui/ausstellen.h"
#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "app/ui/steuerelemente.h"
#include "base/dateihilfen.h"
#include "base/dateizugriff.h"
#include "documents/nummern.h"
#include "base/sperre.h"
#include "documents/ui/lad_rech.h"
#include "journal/ausgabefreigabe.h"
#include "journal/rechnungsbuch.h"
#include "settings/einstellungstabelle.h"
#include "settings/ini.h"
#include "settings/ui/einstellungen.h"
#include "sheet/ui/flexgrid.h"
#include "sheet/ui/flexzellen.h"

#include <QComboBox>
#include <QCheckBox>
#include <QFileInfo>

#include <algorithm>

namespace {
const QString SpeichernTitel = QStringLiteral("Rechnung speichern");

/// Restores a value however the block is left.
template <class T> class Zuruecksetzen {
public:
    Zuruecksetzen(T& wert, T neu) : m_wert(wert), m_vorher(wert) { m_wert = neu; }
    ~Zuruecksetzen() { m_wert = m_vorher; }
    Zuruecksetzen(const Zuruecksetzen&) = delete;
    Zuruecksetzen& operator=(const Zuruecksetzen&) = delete;

private:
    T& m_wert;
    T m_vorher;
};

/// The message `flex_save` shows for a result.
void speicherMeldungZeigen(Programm& p, const Speicherergebnis& e, const QString& dateiname) {
    if (const auto m = speicherMeldung(e, dateiname)) {
        const Programm::Symbol symbol = e.status == Speicherstatus::Gespeichert
                                            ? Programm::Symbol::Information
                                            : Programm::Symbol::Fehler;
        p.meldung(m->text, m->titel.isEmpty() ? Programm::StandardTitel : m->titel, Programm::Knoepfe::OK,
                  symbol);
    }
}
/// The refusal to save over the issued invoice `nummer` and the two ways on.
QString festgeschriebenFrage(const QString& nummer, const QDate& ausgestellt) {
    return QStringLiteral("Die Rechnung %1 wurde am %2 ausgestellt und ist festgeschrieben (GoBD): sie kann "
                          "nicht mehr überschrieben, geändert oder gelöscht werden.\n\n"
                          "Ja: die Rechnung stornieren und eine neue schreiben.\n"
                          "Nein: das Blatt als neue Rechnung unter der nächsten freien Nummer speichern.\n"
                          "Abbrechen: nichts speichern.")
        .arg(nummer, ausgestellt.toString(QStringLiteral("dd.MM.yyyy")));
}
} // namespace

Speicherergebnis flex_save(Programm& p, FlexGrid& flex, const QString& dateiname, const QString& Infos) {
    const Speicherergebnis e = dokumentSpeichern(dateiname, Infos, FlexZellen(flex));
    speicherMeldungZeigen(p, e, dateiname);
    return e;
}

Ladeergebnis flex_laden(Form1& f, const QString& datei) {
    return flex_laden(f, dateiLesen(datei));
}

Ladeergebnis flex_laden(Form1& f, const Gelesen& datei) {
    FlexGrid& g = *f.MSFlexGrid1;
    Ladeergebnis e;
    {
        // Every cursor move below raises the grid's cell events, whose commit would write the
        // editor's text (a cell of the previous sheet) into a loaded cell: they stay idle until the
        // sheet is complete.
        Zuruecksetzen<int> ruhe(f.bereit, 0);
        g.setUpdatesEnabled(false);
        for (auto* feld : f.Text4)
            feld->clear();
        FlexZellen zellen(g);
        e = dokumentLaden(datei.bytes, datei.geoeffnet, zellen, [&g](int n) { g.setRows(n); });
        // Nothing of the previous sheet stays in a field the file does not fill: the totals are
        // worked out anew by the recalculation after loading (a document without a priced position
        // has none), the amount is the file's. An empty document has no number and no date either.
        for (auto* summe : f.Text3)
            summe->clear();
        f.Text5->setText(e.betrag.value_or(QString()));
        const bool leer = datei.geoeffnet && datei.bytes.isEmpty();
        if (leer) {
            f.Text6->clear();
            f.Text7->clear();
        }
        f.angeboteneNummer.clear();
        f.bezug = e.bezug;
        f.Combo1->setCurrentIndex(static_cast<int>(
            std::find(AlleBesteuerungen.begin(), AlleBesteuerungen.end(), e.steuer.fall) - AlleBesteuerungen.begin()));
        f.Text9->setText(e.steuer.ustidKaeufer);
        if (e.nummer) f.Text6->setText(*e.nummer);
        for (std::size_t i = 0; i < f.Text4.size(); ++i)
            f.Text4[i]->setText(e.kunde[i]);
        if (e.datum) f.Text7->setText(*e.datum);
        if (e.waehrung) f.waehrung = *e.waehrung;
        f.flex_kopf();
        g.setCol(1);
        g.setRow(e.zeile);
        g.setUpdatesEnabled(true);
    }
    // The editor takes the text of the cell it now stands on before anything can commit it.
    f.Text1->setText(g.Text());
    f.MSFlexGrid1_RowColChange();
    return e;
}

void Form1::Command1_Click() {
    eingabeFestschreiben();
    const bool angebot = Check1[1]->isChecked();
    QString nummer = Text6->text();
    // The number becomes a file name: nothing that could leave the year folder.
    if (const QString fehler = nummerPruefen(nummer); !fehler.isEmpty()) {
        p.meldung(fehler + QStringLiteral(" Es wurde nichts gespeichert."), SpeichernTitel,
                  Programm::Knoepfe::OK, Programm::Symbol::Warnung);
        return;
    }
    const QString ordner = jahresordnerPfad(p.programmverzeichnis(), p.heute());
    Dokumentkopf kopf;
    kopf.nummer = nummer;
    kopf.betrag = Text5->text();
    for (std::size_t i = 0; i < kopf.kunde.size(); ++i)
        kopf.kunde[i] = Text4[i]->text();
    kopf.datum = Text7->text();
    const FlexZellen zellen(*MSFlexGrid1);
    // A text the file cannot hold is refused before anything is asked, written or counted.
    if (const QString fehler = dokumentZeichenFehler(infozeile(kopf), zellen); !fehler.isEmpty()) {
        p.meldung(fehler + QStringLiteral(" Es wurde nichts gespeichert."), SpeichernTitel,
                  Programm::Knoepfe::OK, Programm::Symbol::Warnung);
        return;
    }
    // A tax case is saved only with the VAT IDs it needs.
    const Steuerangabe steuer = steuerangabe();
    if (const QString fehlt = steuerfallMeldung(steuer, p.fenster<Einstellungen>().Text8[0]->text());
        !angebot && !fehlt.isEmpty()) {
        p.meldung(fehlt + QStringLiteral(" Es wurde nichts gespeichert."), SpeichernTitel, Programm::Knoepfe::OK,
                  Programm::Symbol::Warnung);
        return;
    }
    // An invoice takes its number for good when it is saved: one without anything to pay is
    // usually saved by mistake. Offers may be saved empty.
    if (!angebot && !nummer.isEmpty() && !hatBepreistePosition(zellen) &&
        p.meldung(ohnePreisFrage(nummer), SpeichernTitel, Programm::Knoepfe::JaNein,
                  Programm::Symbol::Frage) != Programm::Antwort::Ja)
        return;
    const QString ini = p.fenster<Einstellungen>().myinifile;
    const bool festschreiben = !angebot && journal::ausstellungsregeln(ini).festschreiben;
    const journal::Rechnungsbuch buch(p.programmverzeichnis(), p.heute().year());

    // The existence check, the write and the counter advance are one step for all programs sharing
    // this folder. The questions are asked without holding the lock, and an answer holds only for
    // the file as it was when asked: changed meanwhile, the question comes again.
    QString pfad;
    Speicherergebnis ergebnis;
    int zaehlerFehler = 0;
    QString bestaetigt;
    for (;;) {
        pfad = dokumentpfad(ordner, nummer, angebot);
        Ordnersperre sperre(p.programmverzeichnis());
        if (sperre.belegt()) {
            p.meldung(
                QStringLiteral("Rechnung konnte nicht gespeichert werden ! Ein anderes Kontorix-Programm "
                               "speichert gerade in diesem Ordner. Bitte versuchen Sie es gleich noch "
                               "einmal."),
                SpeichernTitel, Programm::Knoepfe::OK, Programm::Symbol::Warnung);
            return;
        }
        // An issued invoice is locked: not saved over, whether its file is still there or not.
        if (festschreiben && !nummer.isEmpty()) {
            if (const journal::Belegauskunft a = buch.belegauskunft(nummer); a.stand) {
                sperre.freigeben();
                const Programm::Antwort antwort =
                    p.meldung(festgeschriebenFrage(nummer, a.stand->ausgabe.zeitpunkt.date()),
                              ueberschreibenTitel(nummer), Programm::Knoepfe::JaNeinAbbrechen,
                              Programm::Symbol::Warnung);
                if (antwort == Programm::Antwort::Ja) {
                    // Cancelled first; the sheet, which the user changed, stays and is saved as the
                    // new invoice below, under the next free number after the Stornorechnung's.
                    if (p.stornieren(dokumentpfad(ordner, nummer, false), false).isEmpty()) return;
                } else if (antwort != Programm::Antwort::Nein) {
                    return;
                }
                const Einstellung& z = einstellung(Schluessel::RechNr);
                const long long zaehler = nummerLesen(ini_lesen(z.abschnitt, z.schluessel, ini));
                const QString gefunden = ersteFreieNummer(std::max(zaehler, nummerLesen(nummer) + 1), ordner);
                if (gefunden.isEmpty()) {
                    p.meldung(vergebenOhneFreieNummer(nummer), ueberschreibenTitel(nummer),
                              Programm::Knoepfe::OK, Programm::Symbol::Warnung);
                    return;
                }
                nummer = nummerFuerHauptfenster(gefunden);
                Text6->setText(nummer);
                angeboteneNummer = nummer;
                bestaetigt.clear();
                continue;
            }
        }
        if (!angebot && FileExists(pfad)) {
            if (!angeboteneNummer.isEmpty() && nummer == angeboteneNummer && QFileInfo(pfad).isFile()) {
                // The number was free when it was offered: another program has saved an invoice
                // under it since. That invoice is not the user's to replace; the next free number is.
                const Einstellung& z = einstellung(Schluessel::RechNr);
                const long long zaehler = nummerLesen(ini_lesen(z.abschnitt, z.schluessel, ini));
                const QString gefunden = ersteFreieNummer(std::max(zaehler, nummerLesen(nummer) + 1), ordner);
                const QString frei = nummerFuerHauptfenster(gefunden);
                sperre.freigeben();
                if (gefunden.isEmpty()) {
                    p.meldung(vergebenOhneFreieNummer(nummer), ueberschreibenTitel(nummer),
                              Programm::Knoepfe::OK, Programm::Symbol::Warnung);
                    return;
                }
                if (p.meldung(vergebenFrage(nummer, frei), ueberschreibenTitel(nummer),
                              Programm::Knoepfe::JaNein, Programm::Symbol::Frage) != Programm::Antwort::Ja)
                    return;
                nummer = frei;
                Text6->setText(nummer);
                angeboteneNummer = nummer;
                bestaetigt.clear();
                continue;
            }
            const QString stand = dateistand(pfad);
            if (stand != bestaetigt) {
                sperre.freigeben();
                if (p.meldung(ueberschreibenFrage(nummer), ueberschreibenTitel(nummer),
                              Programm::Knoepfe::JaNeinAbbrechen,
                              Programm::Symbol::Frage) != Programm::Antwort::Ja)
                    return;
                bestaetigt = stand;
                continue;
            }
        }
        kopf.nummer = nummer;
        ergebnis = dokumentSpeichern(pfad, infozeile(kopf), zellen, angebot ? std::nullopt : bezug, steuer);
        // The counter advances after every invoice save that passed the question, whatever the
        // save reported; a counter that cannot be stored would offer the same number again.
        if (!angebot) zaehlerFehler = zaehlerWeiterschalten(ini);
        break;
    }
    // Saved again, the document replaces the user's own file: that is asked as usual.
    if (ergebnis.status == Speicherstatus::Gespeichert) {
        angeboteneNummer.clear();
        datei = pfad;
    }
    speicherMeldungZeigen(p, ergebnis, pfad);
    if (zaehlerFehler != 0)
        p.meldung(QStringLiteral("Die nächste Rechnungsnummer konnte nicht in der Einstellungsdatei ") + ini +
                      QStringLiteral(" gespeichert werden.") + fehler_code(zaehlerFehler) +
                      QStringLiteral(" Bitte prüfen Sie die Nummer der nächsten Rechnung."),
                  SpeichernTitel, Programm::Knoepfe::OK, Programm::Symbol::Warnung);
}

void Form1::Command2_Click() {
    lad_rech& l = p.fenster<lad_rech>();
    l.show();
    l.raise();
    l.activateWindow();
}

bool belegOeffnen(Programm& p, const QString& pfad) {
    const QString name = QFileInfo(pfad).fileName();
    // A foreign or damaged file is refused before anything of the sheet is touched.
    const Gelesen datei = dateiLesen(pfad);
    if (const QString grund = dokumentPruefen(datei); !grund.isEmpty()) {
        p.meldung(QStringLiteral("Die Datei ") + name + QStringLiteral(" wurde nicht geladen. ") + grund,
                  QStringLiteral("Rechnung / Angebot laden"), Programm::Knoepfe::OK,
                  Programm::Symbol::Warnung);
        return false;
    }
    Form1& f = p.fenster<Form1>();
    f.MSFlexGrid1->setRows(3);
    flex_laden(f, datei);
    f.datei = pfad;
    if (name.endsWith(QStringLiteral("ang"), Qt::CaseInsensitive)) f.Check1[1]->setChecked(true);
    f.MSFlexGrid1_LeaveCell();
    return true;
}
