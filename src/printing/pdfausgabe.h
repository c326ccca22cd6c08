#pragma once

#include "printing/seite.h"

#include <QByteArray>
#include <QString>
#include <functional>

// The printed document as a PDF/A-1b file: no printer or print system involved.

/// The document drawn by `layout` as a PDF/A-1b file in memory: A4, laid out and fitted to the
/// printable area exactly as on a printer (`aufDruckerAusgeben`), every font embedded, text
/// searchable, title and author in the information dictionary and the XMP metadata. Throws
/// Druckfehler: what the layout throws, or fehler::Speichern when the PDF cannot be made.
QByteArray pdfErzeugen(const std::function<void(Seite&)>& layout, const QString& titel, const QString& autor);

/// Writes that PDF to `pfad` through the atomic writer. Returns 0, the layout's error number, or the
/// classic number of the failed write; an existing file is only replaced by a complete new one.
int pdfSpeichern(const QString& pfad, const std::function<void(Seite&)>& layout, const QString& titel,
                 const QString& autor);
