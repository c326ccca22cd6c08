#pragma once

#include "amounts/geld.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// What the Rechnungsbuch records, as typed values: the records a caller hands in (an issued
// document, a payment, a reminder) and the events a journal line holds. The journal keeps its own
// small types so that it does not depend on how the document itself is modelled.

namespace journal {

/// Kind of an issued document.
enum class Rechnungsart {
    Rechnung,
    Stornorechnung,     ///< cancels an issued document: every figure negated
    Rechnungskorrektur, ///< corrects an issued document (for example a partial credit)
    Gutschrift,         ///< self-billing in the sense of § 14 UStG (kept for later)
};

/// How the document is taxed.
enum class Steuerfall {
    Normal,
    Kleinunternehmer,      ///< § 19 UStG: no tax shown
    Steuerschuldnerschaft, ///< § 13b UStG: the recipient owes the tax
    Innergemeinschaftlich, ///< tax-free intra-Community supply
    Ausfuhr,               ///< tax-free export supply
};

/// What one journal line records.
enum class Ereignisart {
    Ausgestellt,       ///< first output of a document
    ErneutAusgestellt, ///< a changed document issued again (only where issued documents are not locked)
    /// Another output of the unchanged, issued document (another format, printed again): only
    /// its files, which the archive did not hold yet.
    WeitereAusgabe,
    Storniert,         ///< the document was cancelled; the reference names the Stornorechnung
    Korrigiert,        ///< the document was corrected; the reference names the Rechnungskorrektur
    Zahlung,           ///< a payment received on the document
    ZahlungStorniert,  ///< counter-entry of a payment line; the reference names its Lfd
    Mahnung,           ///< a reminder was sent (level, fee, interest)
    /// The journal was started again: its files are first the unusable journal, kept in the archive,
    /// then every file the archive held at that moment.
    Neubeginn,
};

/// The figures of one tax rate: net amount and the tax on it.
struct Satzbetrag {
    Geld satz;   ///< rate in percent ("19", "7", "5.5", "0")
    Geld netto;  ///< net amount at this rate
    Geld steuer; ///< tax on it
    friend bool operator==(const Satzbetrag&, const Satzbetrag&) = default;
};

/// Another document an event refers to.
struct Belegbezug {
    QString nummer;
    QDate datum;  ///< its document date
    int jahr = 0; ///< the year folder that holds it
    friend bool operator==(const Belegbezug&, const Belegbezug&) = default;
};

/// A file kept in the archive, with the SHA-256 of its bytes (64 lowercase hex digits).
struct Archivdatei {
    QString name;
    QString sha256;
    friend bool operator==(const Archivdatei&, const Archivdatei&) = default;
};

/// Exactly the bytes of one output that left the program (the PDF of the printed pages, the
/// e-invoice XML, the ZUGFeRD PDF, a reminder). `zusatz` tells outputs of one document apart in
/// the archive name ("" for the printed document, "xrechnung", "zugferd", "mahnung1"); `endung` is
/// the file type ("pdf", "xml"). Both lower-case letters, digits and "-".
struct Ausgabe {
    QString zusatz;
    QString endung;
    QByteArray bytes;
};

/// An invoice, Stornorechnung or Rechnungskorrektur being issued.
struct Ausstellung {
    QString nummer;
    Rechnungsart art = Rechnungsart::Rechnung;
    QDate datum; ///< document date
    Steuerfall steuerfall = Steuerfall::Normal;
    QString kundennummer;
    QString kunde; ///< customer name as the document shows it
    Geld netto;
    Geld steuer;
    Geld brutto;
    /// Per rate, the net and the tax; together they make up `netto` and `steuer`. May be empty only
    /// when the document carries no tax.
    std::vector<Satzbetrag> saetze;
    QString waehrung = QStringLiteral("EUR");
    QDate faellig; ///< due date; may stay empty (a Stornorechnung has none)
    /// The document a Stornorechnung or Rechnungskorrektur refers to (number, date, year folder).
    std::optional<Belegbezug> bezug;
    /// SHA-256 of the saved document file as issued, when there is one ("" otherwise).
    QString belegSha256;
    /// The line's text: the cash discount offered, as "#SKONTO#TAGE=14#PROZENT=2.00#"; "" for none.
    QString text;
    /// Issued documents are locked (the setting "Ausgestellte Rechnungen festschreiben (GoBD)"): a
    /// document issued before is not issued again. Off, a second issue records a new version.
    bool festgeschrieben = true;
};

/// A payment received on an issued document.
struct Zahlung {
    QString nummer;
    QDate datum;
    Geld betrag;
    /// Cash discount taken, per rate as net and tax; empty when none.
    std::vector<Satzbetrag> skonto;
    QString text; ///< optional note
    /// The booking works out the discount itself, under the lock, from the invoice's offered
    /// discount and the payments before (see offeneposten.h); `skonto` is then ignored.
    bool skontoErmitteln{};
};

/// Counter-entry of an earlier payment line.
struct Zahlungsstorno {
    QString nummer;
    int zahlungLfd = 0; ///< Lfd of the payment line being undone
    QDate datum;
    QString text;
};

/// A reminder sent for an issued document.
struct Mahnung {
    QString nummer;
    QDate datum;
    int stufe = 0; ///< 0 Zahlungserinnerung, 1 the 1. Mahnung, 2 the 2. Mahnung, ...
    Geld gebuehr;
    Geld zinsen;
    QDate frist; ///< the new deadline the letter names; may stay empty
    QString text;
};

/// One journal line as a value. Which fields a kind of event fills is listed in
/// docs/rechnungsbuch.md; the others stay empty (amounts invalid, dates null).
struct Ereignis {
    int lfd = 0;         ///< running number in the file, from 1
    QDateTime zeitpunkt; ///< when it was recorded, with the offset from UTC
    Ereignisart art = Ereignisart::Ausgestellt;
    QString nummer; ///< the document the event is about
    std::optional<Rechnungsart> belegart;
    QDate datum; ///< document date, payment date, reminder date
    std::optional<Steuerfall> steuerfall;
    QString kundennummer;
    QString kunde;
    Geld netto = Geld::ungueltig();
    Geld steuer = Geld::ungueltig();
    Geld brutto = Geld::ungueltig();
    std::vector<Satzbetrag> saetze;
    QString waehrung;
    QDate faellig;                   ///< due date; for a reminder its new deadline
    Geld betrag = Geld::ungueltig(); ///< payment amount
    std::vector<Satzbetrag> skonto;  ///< discount taken per rate
    int mahnstufe = -1;
    Geld gebuehr = Geld::ungueltig();
    Geld zinsen = Geld::ungueltig();
    /// The other document (Stornorechnung, Rechnungskorrektur or the original), or for a payment's
    /// counter-entry the payment line's Lfd as `bezug->nummer`.
    std::optional<Belegbezug> bezug;
    QString text;
    std::vector<Archivdatei> dateien;
    QString belegSha256;
    QString hash; ///< this line's link in the chain (64 lowercase hex digits)

    // Not in the line: where it was read.
    int jahr = 0;  ///< the journal's year
    int zeile = 0; ///< line number in the file (the header is line 1)
    /// False for a line found not as written (a reading that checks the whole chain compares every
    /// line's hash with its content and the line before).
    bool geprueft = true;

    bool istAusgabe() const {
        return art == Ereignisart::Ausgestellt || art == Ereignisart::ErneutAusgestellt;
    }
};

/// The rates ascending, as a line holds them.
std::vector<Satzbetrag> nachSatzGeordnet(std::vector<Satzbetrag> saetze);

/// The issue line of `a` ("ausgestellt"; Lfd, time and files are set when it is written).
Ereignis ausgabeEreignis(const Ausstellung& a);

QString rechnungsartText(Rechnungsart a);
QString steuerfallText(Steuerfall f);
QString ereignisText(Ereignisart a);
std::optional<Rechnungsart> rechnungsartAus(QStringView text);
std::optional<Steuerfall> steuerfallAus(QStringView text);
std::optional<Ereignisart> ereignisAus(QStringView text);

} // namespace journal
