/*
 * Creates a Stornorechnung for an issued invoice file and prepares the content of a
 * Rechnungskorrektur. Both begin with originalPruefen, which reads the original, checks its kind,
 * its number and its year folder, and asks that year's Rechnungsbuch through bezugPruefen.
 * stornieren then takes the folder lock and asks again. It compares the file's figures with the
 * issue line, negates every quantity and recalculates. It saves the new document under the next
 * counter number in today's year folder, rereads it, builds its PDF and books it with
 * Rechnungsbuch::ausstellen. A refusal before that booking removes the new file and any year
 * folder this call created. korrekturVorbereiten writes nothing and only returns the negated sheet
 * content with its reference.
 */
#include "journal/stornierung.h"

#include "amounts/betrag.h"
#include "documents/belegdatei.h"
#include "base/dateihilfen.h"
#include "base/dateizugriff.h"
#include "documents/dokument.h"
#include "documents/nummern.h"
#include "base/sperre.h"
#include "journal/belegausstellung.h"
#include "journal/rechnungsbuch.h"
#include "printing/druck.h"
#include "printing/druckdatei.h"
#include "settings/einstellungstabelle.h"
#include "settings/ini.h"
#include "sheet/rechnen.h"
#include "sheet/zellenliste.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace journal {

namespace {

// Flips the sign of a number written as text after trimming it: "-3" gives "3" and " 2,5" gives
// "-2,5". The text is not checked to be a number; mengenUmkehren checks the result.
QString umgekehrt(const QString& text) {
    const QString t = text.trimmed();
    return t.startsWith(QLatin1Char('-')) ? t.mid(1) : QLatin1Char('-') + t;
}

// Negates net and tax of every rate entry and returns them in nachSatzGeordnet order, so they
// compare entry by entry with the sorted rates of the new document.
std::vector<Satzbetrag> umgekehrt(std::vector<Satzbetrag> s) {
    for (Satzbetrag& b : s) {
        b.netto = -b.netto;
        b.steuer = -b.steuer;
    }
    return nachSatzGeordnet(std::move(s));
}

/// The four-digit year of a year folder's name; 0 for any other name.
int jahrAusOrdnername(const QString& name) {
    // Only four ASCII digits pass: "2024" gives 2024, while "24", "Archiv" and "20a4" give 0.
    if (name.size() != 4) return 0;
    for (const QChar c : name)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return 0;
    return name.toInt();
}

// Canonical paths resolve links and "..". canonicalFilePath is empty for a path that does not
// exist, so a missing folder never matches, not even itself.
bool gleicherOrdner(const QString& a, const QString& b) {
    const QString ka = QFileInfo(a).canonicalFilePath();
    return !ka.isEmpty() && ka == QFileInfo(b).canonicalFilePath();
}

// A result holding only the refusal text; every other field keeps its default.
Stornoergebnis abgelehnt(const QString& text) {
    Stornoergebnis e;
    e.meldung = text;
    return e;
}

} // namespace

// Negates the Anzahl of each priced row, starting at row 1. Returns "" on success, otherwise the
// German reason for the first row that fails. Rows already changed before that failure stay
// changed in `z`.
QString mengenUmkehren(Zellen& z, const Gebietsschema& g) {
    for (int r = 1; r < z.zeilen(); ++r) {
        if (!istBepreist(z.text(r, spalte::Einzelpreis))) continue;
        const QString anzahl = z.text(r, spalte::Anzahl);
        const Geld menge = mengeAusZelle(anzahl, g);
        if (!menge.gueltig())
            return QStringLiteral("Die Anzahl „%1“ in Zeile %2 ist keine Zahl.").arg(anzahl).arg(r);
        // A zero quantity is left alone, so "0" never turns into "-0".
        if (menge.istNull()) continue;
        // First the owner's own text is flipped. If that does not read back as exactly the negated
        // amount, the amount is written with two places instead, and only then refused: for "3"
        // the flip "-3" already reads as -3.
        QString neu = umgekehrt(anzahl);
        if (mengeAusZelle(neu, g) != -menge) neu = zweiStellen(-menge, g);
        if (mengeAusZelle(neu, g) != -menge)
            return QStringLiteral("Die Anzahl „%1“ in Zeile %2 lässt sich nicht umkehren.").arg(anzahl).arg(r);
        z.setText(r, spalte::Anzahl, neu);
    }
    return {};
}

namespace {

/// The invoice a Stornorechnung or Rechnungskorrektur is about, as read from its file.
struct Original {
    Gelesen gelesen;
    Dateibeleg datei;
    int jahr = 0; ///< its year folder
    bool netto = false;
};

/// The checks cancelling and correcting share, made without the lock: "" when the invoice in
/// `datei` may be referred to by a new document of kind `art`, otherwise the German reason.
QString originalPruefen(const QString& datei, const Stornoumgebung& u, Rechnungsart art, Original& o) {
    const bool storno = art == Rechnungsart::Stornorechnung;
    const QString partizip = storno ? QStringLiteral("storniert") : QStringLiteral("korrigiert");
    const QString name = QFileInfo(datei).fileName();
    const Gebietsschema& g = u.gebiet;
    // The Netto price mode from the settings decides how the file's figures are read, and the same
    // mode is used for the recalculation and the rereading of the new document.
    o.netto = druckeinstellungenLaden(u.inipfad, g).netto;
    o.gelesen = dateiLesen(datei);
    o.datei = belegAusDatei(o.gelesen, datei, {o.netto, g});
    if (!o.datei.beleg)
        return QStringLiteral("Die Datei %1 kann nicht %2 werden. ").arg(name, partizip) + o.datei.text;
    const Beleg& b = *o.datei.beleg;
    if (b.istAngebot())
        return QStringLiteral("%1 ist ein Angebot: %2 wird nur eine ausgestellte Rechnung.")
            .arg(name, storno ? QStringLiteral("Storniert") : QStringLiteral("Korrigiert"));
    if (b.bezug && b.bezug->art == Korrekturart::Stornorechnung)
        return QStringLiteral("Die Stornorechnung %1 kann weder storniert noch korrigiert werden.").arg(b.nummer);
    // The number must be present, pass nummerPruefen and equal the file name without its last
    // extension. A file renamed after saving is refused, because the journal is keyed by the
    // number.
    if (b.nummer.isEmpty() || !nummerPruefen(b.nummer).isEmpty() ||
        QFileInfo(datei).completeBaseName() != b.nummer)
        return QStringLiteral("Die Datei %1 trägt die Rechnungsnummer „%2“, die nicht zu ihrem Namen "
                              "passt; sie kann nicht %3 werden.")
            .arg(name, b.nummer, partizip);

    // The original lies in a year folder of this program's folder: that folder's journal holds it.
    const QDir jahresordnerAlt = QFileInfo(datei).absoluteDir();
    // For a file at <programmverzeichnis>/2023/<name> the year is 2023. Any other folder name
    // gives 0, and so does a year folder below another parent; both are refused.
    o.jahr = jahrAusOrdnername(jahresordnerAlt.dirName());
    if (o.jahr == 0 || !gleicherOrdner(QFileInfo(jahresordnerAlt.absolutePath()).absolutePath(),
                                       u.programmverzeichnis))
        return QStringLiteral("Die Rechnung %1 liegt nicht in einem Jahresordner von %2; %3 "
                              "werden nur Rechnungen aus den Jahresordnern des Programmordners.")
            .arg(b.nummer, QDir::toNativeSeparators(u.programmverzeichnis), partizip);
    // Today's year is passed as the new document's year so that bezugPruefen can judge a reference
    // that crosses years.
    return Rechnungsbuch(u.programmverzeichnis, o.jahr).bezugPruefen(b.nummer, art, u.heute.year());
}

} // namespace

Stornoergebnis stornieren(const QString& datei, const Stornoumgebung& u) {
    const Gebietsschema& g = u.gebiet;
    Original o;
    if (const QString grund = originalPruefen(datei, u, Rechnungsart::Stornorechnung, o); !grund.isEmpty())
        return abgelehnt(grund);
    const Gelesen& gelesen = o.gelesen;
    const bool netto = o.netto;
    const Beleg& b = *o.datei.beleg;
    const int jahrAlt = o.jahr;
    const QString& ordner = u.programmverzeichnis;
    const int jahrNeu = u.heute.year();
    const Rechnungsbuch buchAlt(ordner, jahrAlt);

    // When belegt() reports the lock as taken by another program, nothing has been written yet and
    // the call only refuses.
    Ordnersperre sperre(ordner);
    if (sperre.belegt())
        return abgelehnt(QStringLiteral("Die Rechnung %1 wurde nicht storniert: Ein anderes Kontorix-Programm "
                                        "speichert gerade in diesem Ordner. Bitte versuchen Sie es gleich noch "
                                        "einmal.")
                             .arg(b.nummer));
    // Asked again under the lock: another program may have cancelled it meanwhile.
    if (const QString grund = buchAlt.bezugPruefen(b.nummer, Rechnungsart::Stornorechnung, jahrNeu);
        !grund.isEmpty())
        return abgelehnt(grund);
    // bezugPruefen has just refused an invoice that was not issued. A missing state here is passed
    // on with the journal's hinweis as the message.
    const Belegauskunft auskunft = buchAlt.belegauskunft(b.nummer);
    if (!auskunft.stand) return abgelehnt(auskunft.hinweis);
    const Ereignis& ausgestellt = auskunft.stand->ausgabe;

    // The Stornorechnung turns round exactly what was issued: a file changed since (possible where
    // issued invoices are not locked) or read under another price mode would not.
    const Belegfiguren figuren = belegfiguren(b);
    // Rates are compared after sorting, so a different order of the same rates still matches. Any
    // difference in rates, gross or net refuses the cancellation.
    if (nachSatzGeordnet(figuren.saetze) != nachSatzGeordnet(ausgestellt.saetze) ||
        figuren.brutto != ausgestellt.brutto || figuren.netto != ausgestellt.netto)
        return abgelehnt(
            QStringLiteral("Die Rechnung %1 hat nicht mehr die Beträge, mit denen sie ausgestellt wurde (Brutto "
                           "laut Rechnungsbuch %2 %4, laut Datei %3 %4); eine Stornorechnung muss genau die "
                           "ausgestellten Beträge umkehren. Bitte prüfen Sie die Datei und die Einstellung "
                           "„Netto“. Es wurde nichts storniert.")
                .arg(b.nummer, zweiStellen(ausgestellt.brutto, g),
                     figuren.brutto.gueltig() ? zweiStellen(figuren.brutto, g) : QStringLiteral("?"),
                     figuren.waehrung));

    // The cells of the original, every quantity negated, recalculated as the sheet does.
    ZellenListe z(3);
    // The callback lets dokumentLaden grow the list to the n rows the file holds.
    const Ladeergebnis geladen = dokumentLaden(gelesen.bytes, true, z, [&z](int n) { z.setZeilen(n); });
    if (const QString grund = mengenUmkehren(z, g); !grund.isEmpty())
        return abgelehnt(QStringLiteral("Die Rechnung %1 wurde nicht storniert: ").arg(b.nummer) + grund);
    Rechenvorgaben vorgaben;
    vorgaben.netto = netto;
    vorgaben.waehrung = b.waehrung;
    vorgaben.gebiet = g;
    // The tax treatment of the original's tax case carries over to the recalculated sheet.
    vorgaben.ohneSteuer = ohneSteuer(geladen.steuer.fall);
    vorgaben.zeile = 0;
    Summen summen;
    if (const Rechenergebnis r = blattBerechnen(z, vorgaben, summen); r.fehler)
        return abgelehnt(QStringLiteral("Die Rechnung %1 wurde nicht storniert: ").arg(b.nummer) + *r.fehler);

    // The next number of the invoice counter in today's year folder.
    const QString jahresordnerNeu = jahresordnerPfad(ordner, u.heute);
    // ordnerNeu records whether this call creates the year folder, so ordnerZurueck removes only a
    // folder made here. rmdir also leaves a folder that is not empty.
    const bool ordnerNeu = !QFileInfo(jahresordnerNeu).isDir();
    if (ordnerNeu && !QDir().mkpath(jahresordnerNeu))
        return abgelehnt(QStringLiteral("Der Jahresordner %1 kann nicht angelegt werden. Es wurde nichts "
                                        "storniert.")
                             .arg(QDir::toNativeSeparators(jahresordnerNeu)));
    const auto ordnerZurueck = [&] {
        if (ordnerNeu) QDir().rmdir(jahresordnerNeu);
    };
    const Einstellung& zaehler = einstellung(Schluessel::RechNr);
    // The number is only offered here. The counter in the settings is advanced at the end, after
    // the booking, so a refusal on the way leaves it unchanged.
    const QString angeboten =
        angeboteneNummer(ini_lesen(zaehler.abschnitt, zaehler.schluessel, u.inipfad), jahresordnerNeu);
    if (angeboten.isEmpty()) {
        ordnerZurueck();
        return abgelehnt(QStringLiteral("Für die Stornorechnung wurde keine freie Rechnungsnummer gefunden. Es "
                                        "wurde nichts storniert."));
    }
    Stornoergebnis e;
    e.nummer = nummerFuerHauptfenster(angeboten);
    e.pfad = dokumentpfad(jahresordnerNeu, e.nummer, false);

    Dokumentkopf kopf;
    kopf.nummer = e.nummer;
    kopf.betrag = summen.betrag;
    kopf.kunde = geladen.kunde;
    kopf.datum = u.heute.toString(QStringLiteral("dd.MM.yyyy"));
    // The reference names the original's number, the date of its issue line rather than the date
    // in its file, and its year folder, whose journal takes the mark.
    const Rechnungsbezug bezug{Korrekturart::Stornorechnung, b.nummer,
                               ausgestellt.datum.toString(QStringLiteral("dd.MM.yyyy")), jahrAlt};
    if (const Speicherergebnis s = dokumentSpeichern(e.pfad, infozeile(kopf), z, bezug, geladen.steuer);
        s.status != Speicherstatus::Gespeichert) {
        ordnerZurueck();
        const auto m = speicherMeldung(s, e.pfad);
        return abgelehnt(QStringLiteral("Die Stornorechnung konnte nicht gespeichert werden. ") +
                         (s.status == Speicherstatus::Fehler ? fehler_code(s.fehler) : (m ? m->text : QString())) +
                         QStringLiteral(" Es wurde nichts storniert."));
    }
    // From here on a refusal takes the new file away again; the number was never counted.
    const auto zurueck = [&](const QString& text) {
        QFile::remove(e.pfad);
        ordnerZurueck();
        return abgelehnt(text + QStringLiteral(" Es wurde nichts storniert."));
    };

    // The document as every output reads it: from the file just written.
    const Gelesen neuGelesen = dateiLesen(e.pfad);
    const Dateibeleg neu = belegAusDatei(neuGelesen, e.pfad, {netto, g});
    if (!neu.beleg || !neu.beleg->bezug)
        return zurueck(QStringLiteral("Die gespeicherte Stornorechnung %1 lässt sich nicht wieder lesen.").arg(e.nummer));
    const Ausstellungsvorlage vorlage = ausstellungAus(*neu.beleg);
    if (!vorlage.ausstellung) return zurueck(vorlage.grund);
    Ausstellung a = *vorlage.ausstellung;
    // A second guard after saving: the recalculated Stornorechnung must be the exact negation of
    // the issued rates, net, tax and gross, or the saved file is removed again.
    if (nachSatzGeordnet(a.saetze) != umgekehrt(ausgestellt.saetze) || a.netto != -ausgestellt.netto ||
        a.steuer != -ausgestellt.steuer || a.brutto != -ausgestellt.brutto)
        return zurueck(QStringLiteral("Die Beträge der Stornorechnung sind nicht genau die umgekehrten Beträge "
                                      "der Rechnung %1.")
                           .arg(b.nummer));
    // The tax case comes from the issue line, and Normal when that line has none.
    a.steuerfall = ausgestellt.steuerfall.value_or(Steuerfall::Normal);
    // The hash covers the bytes of the saved file, as lower-case hex.
    a.belegSha256 = QString::fromLatin1(
        QCryptographicHash::hash(neuGelesen.bytes, QCryptographicHash::Sha256).toHex());

    QByteArray pdf;
    // A Druckfehler is turned into a refusal that names its error number, and the saved file is
    // removed.
    try {
        pdf = belegPdf(druckdatenAusDateien(u.inipfad, ordner, *neu.beleg));
    } catch (const Druckfehler& f) {
        return zurueck(QStringLiteral("Die PDF-Datei der Stornorechnung konnte nicht erstellt werden.") +
                       fehler_code(f.nummer));
    }

    Rechnungsbuch buchNeu(ordner, jahrNeu);
    if (u.uhr) buchNeu.setUhr(u.uhr);
    // The PDF is the single output, so the archive receives exactly these bytes.
    const Buchungsergebnis gebucht = buchNeu.ausstellen(a, {Ausgabe{QString(), QStringLiteral("pdf"), pdf}});
    if (!gebucht.ok()) return zurueck(gebucht.meldung);

    // Issued: the journal and the archive hold it. What fails now is told, nothing is taken back.
    QStringList warnungen;
    if (!gebucht.warnung.isEmpty()) warnungen << gebucht.warnung;
    e.pdf = QDir(jahresordnerNeu).filePath(pdfDateiname(*neu.beleg));
    // dateiSpeichern returns 0 on success. On failure only a warning is added, because the archive
    // already holds the PDF, and e.pdf is cleared.
    if (const int n = dateiSpeichern(e.pdf, pdf); n != 0) {
        warnungen << QStringLiteral("Die PDF-Datei %1 konnte nicht gespeichert werden.%2 Das Archiv des "
                                    "Rechnungsbuchs enthält sie.")
                         .arg(QDir::toNativeSeparators(e.pdf), fehler_code(n));
        e.pdf.clear();
    }
    // The counter moves on only now that the booking has succeeded. A failure here is a warning,
    // and the owner must check the next number.
    if (const int n = zaehlerWeiterschalten(u.inipfad); n != 0)
        warnungen << QStringLiteral("Die nächste Rechnungsnummer konnte nicht in der Einstellungsdatei %1 "
                                    "gespeichert werden.%2 Bitte prüfen Sie die Nummer der nächsten Rechnung.")
                         .arg(QDir::toNativeSeparators(u.inipfad), fehler_code(n));
    e.warnung = warnungen.join(QLatin1Char(' '));
    return e;
}

} // namespace journal

namespace journal {

// Nothing is written and no lock is taken. On success the result holds the original's number, the
// reference and the sheet with negated quantities, dated today and without a number of its own. On
// failure only meldung is set.
Korrekturvorlage korrekturVorbereiten(const QString& datei, const Stornoumgebung& u) {
    Korrekturvorlage k;
    Original o;
    if (const QString grund = originalPruefen(datei, u, Rechnungsart::Rechnungskorrektur, o); !grund.isEmpty()) {
        k.meldung = grund;
        return k;
    }
    const Beleg& b = *o.datei.beleg;
    const Belegauskunft auskunft = Rechnungsbuch(u.programmverzeichnis, o.jahr).belegauskunft(b.nummer);
    // Without a state the invoice was never issued and may still be edited itself, unless the
    // journal's hinweis explains why no state could be read.
    if (!auskunft.stand) {
        k.meldung = auskunft.hinweis.isEmpty()
                        ? QStringLiteral("Die Rechnung %1 ist noch nicht ausgestellt: Sie können sie ändern.")
                              .arg(b.nummer)
                        : auskunft.hinweis;
        return k;
    }
    k.nummer = b.nummer;
    // The reference names the date the invoice was issued with, as the Stornorechnung does.
    k.bezug = Rechnungsbezug{Korrekturart::Rechnungskorrektur, b.nummer,
                             auskunft.stand->ausgabe.datum.toString(QStringLiteral("dd.MM.yyyy")), o.jahr};

    ZellenListe z(3);
    // The original's cells are loaded and negated with the same steps as a Stornorechnung.
    const Ladeergebnis geladen = dokumentLaden(o.gelesen.bytes, true, z, [&z](int n) { z.setZeilen(n); });
    if (const QString grund = mengenUmkehren(z, u.gebiet); !grund.isEmpty()) {
        k.meldung = QStringLiteral("Zur Rechnung %1 kann keine Rechnungskorrektur angelegt werden: ").arg(b.nummer) +
                    grund;
        return k;
    }
    Rechenvorgaben vorgaben;
    vorgaben.netto = o.netto;
    vorgaben.waehrung = b.waehrung;
    vorgaben.gebiet = u.gebiet;
    vorgaben.zeile = 0;
    Summen summen;
    if (const Rechenergebnis r = blattBerechnen(z, vorgaben, summen); r.fehler) {
        k.meldung = QStringLiteral("Zur Rechnung %1 kann keine Rechnungskorrektur angelegt werden: ").arg(b.nummer) +
                    *r.fehler;
        return k;
    }
    Dokumentkopf kopf;
    kopf.betrag = summen.betrag;
    kopf.kunde = geladen.kunde;
    kopf.datum = u.heute.toString(QStringLiteral("dd.MM.yyyy"));
    // The reference is part of the returned content, so a document made from it refers to the
    // original invoice.
    k.inhalt = dokumentInhalt(infozeile(kopf), z, k.bezug);
    return k;
}

} // namespace journal
