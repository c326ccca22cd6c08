#include "export/exportweg.h"

#include "documents/dateihilfen.h"

// Until the format writers are in the tree, both report a failure without a fixed text.

Exportergebnis csvExportSchreiben(const QString&, const QString&, const QString&, const QString&) {
    return {false, fehler::Sonstiger};
}

Exportergebnis mdbExportSchreiben(const QString&, const QString&) { return {false, fehler::Sonstiger}; }
