#pragma once

#include "printing/druck.h"

// Print data without windows: what "Alles drucken" would use for a document, taken from the
// settings file and the logo beside it, as the program holds them after starting.

/// The settings as loaded from `myinifile`, the letterhead composed from its stored texts and
/// shifts, the logo "logo.gif" of `programmverzeichnis`, and the document.
Druckdaten druckdatenAusDateien(const QString& myinifile, const QString& programmverzeichnis, Beleg beleg);
