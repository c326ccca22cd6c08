#pragma once

#include "amounts/gebiet.h"

#include <QString>

// The writers behind the two export formats, as the export window calls them. Each writes one
// complete file at `ziel` from the document file `dokument` and reports how it went.

struct Exportergebnis {
    bool ok = true;
    int fehler = 0; ///< classic error number of the failure (see dateihilfen.h), 0 when it has none
    /// After a failure: what went wrong, in German, shown below the failure message. After a
    /// success: when set, the message to show in place of the standard one.
    QString text;
    bool warnung = false; ///< the success message reports something left out

    static Exportergebnis fehlschlag(int fehler, const QString& text = QString()) {
        return {false, fehler, text, false};
    }
};

/// Semicolon-separated text: header with the tax term and currency, positions, summary rows.
Exportergebnis csvExportSchreiben(const QString& dokument, const QString& ziel, const QString& steuerbegriff,
                                  const QString& waehrung);
/// Database file with the table "Artikel" holding the document's positions; numbers are read in the
/// conventions of `gebiet`. The target is replaced only once the new file is complete.
Exportergebnis mdbExportSchreiben(const QString& dokument, const QString& ziel, const Gebietsschema& gebiet);
