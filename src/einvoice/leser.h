#pragma once

#include "einvoice/modell.h"
#include "einvoice/pruefung.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The readers: an e-invoice from a supplier into the model the writers use. XML as UBL 2.1
// (Invoice or CreditNote) or UN/CEFACT CII D16B; a PDF (ZUGFeRD / Factur-X, or an XRechnung
// carried in a PDF) by the invoice embedded in it as "factur-x.xml", "zugferd-invoice.xml" or
// "xrechnung.xml". Any bytes are handled: what is no e-invoice, too large, or hostile (a DTD, an
// entity, nesting beyond the limits) is refused with a German message; nothing outside the file is
// ever fetched. A file that is an e-invoice but breaks its rules is read as far as it goes; what
// the model cannot carry is noted in `ERechnung::lesebefunde` for the check.

namespace erechnungsgrenzen {
constexpr qsizetype PdfBytes = 64 * 1024 * 1024; ///< a PDF larger than this is refused
} // namespace erechnungsgrenzen

struct ERechnungGelesen {
    std::optional<ERechnung> rechnung;
    QString syntax; ///< "UN/CEFACT CII", "UBL Invoice", "UBL CreditNote"; "… in PDF (factur-x.xml)"
    QString fehler; ///< German, when nothing could be read
    Pruefsyntax pruefsyntax = Pruefsyntax::Streng; ///< for the check: CII or UBL
};

/// The invoice in `daten`: a PDF when it starts with "%PDF-" (after at most 1024 bytes), else XML.
ERechnungGelesen erechnungLesen(const QByteArray& daten);
/// The invoice in the file `pfad`; a file that cannot be opened or is too large is refused.
ERechnungGelesen erechnungsdateiLesen(const QString& pfad);

/// The XML of an e-invoice embedded in a PDF, and its name; empty with `fehler` when there is none.
struct EingebetteteRechnung {
    QByteArray xml;
    QString name;
    QString fehler;
};
EingebetteteRechnung eingebetteteRechnung(const QByteArray& pdf);
