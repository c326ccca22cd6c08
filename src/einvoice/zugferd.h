#pragma once

#include <QByteArray>
#include <QString>

// ZUGFeRD / Factur-X: the printed invoice as PDF/A-3b carrying its CII e-invoice as "factur-x.xml".

struct ZugferdPdf {
    QByteArray pdf; ///< the PDF/A-3b file; empty on failure
    QString fehler; ///< why it failed, in German; empty on success
};

/// Turns a PDF/A-1b (as `pdfErzeugen` makes it) and the CII invoice (EN 16931 profile) into a
/// PDF/A-3b: the XML embedded as "factur-x.xml" (text/xml, relationship Alternative, listed in the
/// catalogue's embedded files and its AF array), XMP metadata declaring PDF/A-3b and the Factur-X
/// values, fonts and output intent kept, PDF version 1.7.
ZugferdPdf zugferdErzeugen(const QByteArray& pdfA1b, const QByteArray& ciiXml);
