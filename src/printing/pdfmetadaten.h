#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

class QPDF;

// Document information of a PDF/A file. PDF/A requires the information dictionary and the XMP
// metadata to say the same, so both are always written together from one `PdfAngaben`.

struct PdfAngaben {
    QString titel;
    QString autor;
    QString programm;  ///< the creating application (/Creator, xmp:CreatorTool)
    QString produzent; ///< the PDF library (/Producer, pdf:Producer)
    QDateTime erstellt;
    QDateTime geaendert;
};

/// The PDF/A flavour the metadata declares.
struct PdfaKennung {
    int teil = 1;         ///< pdfaid:part; conformance level B
    bool facturX = false; ///< Factur-X extension schema and values of an EN 16931 invoice
};

/// The XMP packet (UTF-8) for the given values; empty texts and invalid dates are left out.
QByteArray xmpPaket(const PdfAngaben& a, const PdfaKennung& k);

/// The document information dictionary; missing or unreadable entries stay empty or invalid.
PdfAngaben pdfAngabenLesen(QPDF& pdf);

/// Writes the information dictionary and replaces the catalogue's metadata stream, both from `a`.
/// Control characters in the texts become blanks in both places.
void pdfAngabenSchreiben(QPDF& pdf, const PdfAngaben& a, const PdfaKennung& k);

/// A PDF date ("D:20261216213544+01'00'").
QString pdfDatum(const QDateTime& t);

/// The current time to the second, with the local offset from UTC.
QDateTime pdfJetzt();
