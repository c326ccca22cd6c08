#pragma once

#include <QByteArray>

#include "printing/druck.h"

// Print data without windows: what "Alles drucken" would use for a document, taken from the
// settings file and the logo beside it, as the program holds them after starting.

/// The settings as loaded from `myinifile`, the letterhead composed from its stored texts and
/// shifts, the logo "logo.gif" of `programmverzeichnis`, and the document.
Druckdaten druckdatenAusDateien(const QString& myinifile, const QString& programmverzeichnis, Beleg beleg);

/// File name of a document's PDF: "<Nummer>.pdf", for an offer "<Nummer>-Angebot.pdf".
QString pdfDateiname(const Beleg& beleg);
/// The document exactly as printed as PDF/A-1b in memory (title and author as below); throws
/// Druckfehler.
QByteArray belegPdf(const Druckdaten& d);
/// Writes the document exactly as printed to a PDF/A file (title "Rechnung <Nummer>", author the
/// company), complete or not at all. Returns 0 or the classic error number.
int belegAlsPdf(const Druckdaten& d, const QString& pfad);
