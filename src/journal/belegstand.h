#pragma once

#include "journal/buchung.h"

#include <QString>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// What the events of one or more journals say about each document: whether and how it was issued,
// what cancels or corrects it, what was paid and reminded. Pure functions over the events.

namespace journal {

enum class Belegstatus {
    NichtAusgestellt, ///< a saved invoice that never left the program
    Ausgestellt,
    Storniert,      ///< cancelled by a Stornorechnung
    Korrektur,      ///< the document is a Rechnungskorrektur
    Stornorechnung, ///< the document is a Stornorechnung
};

/// "nicht ausgestellt", "ausgestellt", "storniert", "Korrektur", "Stornorechnung".
QString statusText(Belegstatus s);
std::optional<Belegstatus> statusAus(QStringView text);

struct Belegstand {
    int jahr = 0;
    QString nummer;
    Ereignis ausgabe;  ///< the latest issue: its figures are the document's
    int versionen = 0; ///< issues recorded (a reissue after a change adds one)
    /// The archived files of the latest version: of its issue line and the further outputs since.
    std::vector<Archivdatei> dateien;
    Belegstatus status = Belegstatus::Ausgestellt;
    /// For a Stornorechnung or Rechnungskorrektur: the document it refers to.
    std::optional<Belegbezug> bezug;
    std::optional<Belegbezug> storniertDurch;
    std::vector<Belegbezug> korrigiertDurch;
    /// Lfd of the payment lines not undone, with their amounts summed in `bezahlt`.
    std::vector<int> zahlungen;
    Geld bezahlt;
    /// Cash discount taken by those payments (net and tax of every rate together).
    Geld skonto;
    int mahnstufe = -1; ///< highest reminder level sent, -1 for none
    QDate letzteMahnung;
    /// False when a line about the document is not as it was written.
    bool geprueft = true;
};

/// (year folder, document number)
using Belegschluessel = std::pair<int, QString>;
using Belegstaende = std::map<Belegschluessel, Belegstand>;

/// The state of every document issued in `ereignisse` (lines of one or more journals, each with its
/// journal's year, in file order). A document counts as cancelled by a "storniert" line or by the
/// issue of a Stornorechnung that refers to it, whichever of the two the events hold; corrections
/// likewise. Events about a document without an issue line are left out.
Belegstaende belegstaende(const std::vector<Ereignis>& ereignisse);

const Belegstand* belegstandVon(const Belegstaende& s, int jahr, const QString& nummer);

} // namespace journal
