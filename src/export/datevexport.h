#pragma once

#include "export/datev.h"
#include "journal/umsatzausjournal.h"
#include "settings/steuerberatung.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

// The DATEV export of a period as the window "DATEV-Export" and "kontorix --datev" make it: the
// bookings of the Rechnungsbuch's documents and payments dated in the period, with the accounts and
// numbers of the settings, as one booking batch file.

namespace datev {

struct Exportlauf {
    Stapelkopf kopf;
    std::vector<Buchung> buchungen;
    std::vector<Kontensumme> summen; ///< per account, for the preview
    QStringList hinweise;            ///< German notes that do not stop the export
    QByteArray bytes;                ///< the file
    QString fehler;                  ///< German reason; nothing to write when set
    bool ok() const { return fehler.isEmpty(); }
};

/// The header of a batch from `von` to `bis` with the settings' numbers; a German reason in
/// `fehler` when a setting cannot be used.
Stapelkopf stapelkopfAus(const Steuerberatung& s, const QDate& von, const QDate& bis, const QDateTime& jetzt,
                         QString* fehler);

/// The export of `daten` for the period.
Exportlauf datevExport(const umsatz::Umsatzdaten& daten, const Steuerberatung& s, const QDate& von,
                       const QDate& bis, const QDateTime& jetzt);

} // namespace datev
