#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// A Stornorechnung or Rechnungskorrektur refers to the invoice it cancels or corrects. The document
// file of such a document carries its kind and that reference in a last line of its own,
// "#Bezug <Art> <Nummer> <Datum> <Jahresordner>" (see docs/belegdatei.md); files of the other kinds have none.

enum class Korrekturart {
    Stornorechnung,     ///< cancels an issued invoice: every quantity negated
    Rechnungskorrektur, ///< corrects an issued invoice with positions the user edits
};

/// The invoice a Stornorechnung or Rechnungskorrektur refers to.
struct Rechnungsbezug {
    Korrekturart art = Korrekturart::Stornorechnung;
    QString nummer; ///< number of the original invoice
    QString datum;  ///< its date as the date box shows it ("dd.mm.yyyy")
    int jahr = 0;   ///< the year folder that holds it
    friend bool operator==(const Rechnungsbezug&, const Rechnungsbezug&) = default;
};

/// "Stornorechnung", "Rechnungskorrektur".
QString korrekturartText(Korrekturart art);
/// The line printed under the title: "Storno zu Rechnung 17 vom 01.12.2026", "Korrektur zu
/// Rechnung 17 vom 01.12.2026".
QString bezugstext(const Rechnungsbezug& b);

/// The last line of the document file: "#Bezug " + kind + " " + number + " " + date + " " + year
/// folder, for example "#Bezug Stornorechnung 17 01.12.2026 2026". It holds no
/// ";": a reader of an older program version stops at it without taking a field of it into the
/// sheet, and keeps every position above it. The number must pass `nummerPruefen`.
QString bezugszeile(const Rechnungsbezug& b);
/// The reference in such a line; nullopt for any other line, an unknown kind, an empty number, a
/// number that could not name a document file, a date that is no date or a year that is no
/// four-digit year. Never fails.
std::optional<Rechnungsbezug> bezugszeileLesen(QStringView zeile);
