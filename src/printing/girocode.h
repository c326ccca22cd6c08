#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The GiroCode: the EPC QR code for a SEPA credit transfer (EPC069-12, version 002, UTF-8) that a
// banking app scans to fill in a transfer of the amount payable.

struct GiroCodeDaten {
    QString bic;     ///< may be empty
    QString inhaber; ///< account holder; the company name stands in when it is empty
    QString firma;
    QString iban;    ///< blanks and lower case allowed
    qint64 cent = 0; ///< amount payable in euro cents
    QString nummer;  ///< invoice number, for the remittance text "Rechnung <Nummer>"
};

/// The payload: BCD, 002, 1, SCT, BIC, name (at most 70 characters), IBAN, "EUR" and the amount with
/// a point and two decimals, empty purpose, empty structured reference, "Rechnung <Nummer>" (at most
/// 140 characters); lines separated by LF, nothing after the last one.
QByteArray giroCodeNutzdaten(const GiroCodeDaten& d);

/// Whether the closing block carries a GiroCode: the box is ticked, the document is an invoice in
/// euro ("EUR" or "€") of 0,01 to 999.999.999,99 EUR, and there is a valid IBAN and a name.
bool giroCodeAnwendbar(const GiroCodeDaten& d, bool angebot, const QString& waehrung, bool angehakt);

/// The IBAN without blanks, in capitals.
QString ibanNormiert(const QString& iban);
/// True for an IBAN of plausible form whose check digits are right (ISO 13616, modulo 97).
bool ibanGueltig(const QString& iban);

/// The QR code of the payload (error correction level M, byte mode, quiet zone of four modules) as a
/// picture whose resolution makes it about 3 cm square on the page; null when it cannot be encoded.
QImage giroCodeBild(const QByteArray& nutzdaten);

/// Edge length of the GiroCode on the page, in metres.
constexpr double GiroCodeKante = 0.03;
