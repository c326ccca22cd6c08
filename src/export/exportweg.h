#pragma once

#include <QString>

// The writers behind the two export formats, as the export window calls them. Each writes one
// complete file at `ziel` from the document file `dokument` and reports how it went.

struct Exportergebnis {
    bool ok = true;
    int fehler = 0; ///< classic error number of the failure (see dateihilfen.h), 0 when it has none
};

/// Semicolon-separated text: header with the tax term and currency, positions, summary rows.
Exportergebnis csvExportSchreiben(const QString& dokument, const QString& ziel, const QString& steuerbegriff,
                                  const QString& waehrung);
/// Database file with the table "Artikel" holding the document's positions.
Exportergebnis mdbExportSchreiben(const QString& dokument, const QString& ziel);
