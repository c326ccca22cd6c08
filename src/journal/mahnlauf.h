#pragma once

#include "amounts/gebiet.h"
#include "journal/mahnwesen.h"
#include "printing/mahnschreiben.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

// Writing a reminder for a saved invoice: the journal's state of the invoice, the rules of the
// settings and Kunden.ini give the proposal; the letter is made as PDF, recorded in the
// Rechnungsbuch with the PDF archived, and only then handed out.

namespace journal {

struct Mahnumgebung {
    QString programmverzeichnis; ///< the folder with the year folders, settings, Kunden.ini, logo
    QString inipfad;             ///< the settings file
    Gebietsschema gebiet;
    QDate heute;                    ///< the reminder's date
    std::function<QDateTime()> uhr; ///< the journal's clock; the system clock when unset
};

/// What a reminder for the invoice in `datei` would be, without writing anything.
struct Mahnpruefung {
    Mahnvorschlag vorschlag; ///< `vorschlag.meldung` says why there is none
    QString nummer;
    QDate rechnungsdatum;
    QString waehrung;
    QString kunde;
    int jahr = 0; ///< the year folder whose journal holds the invoice
    bool ok() const { return vorschlag.ok(); }
};

/// The proposal for the invoice saved in `datei`: the next level or `stufe`.
Mahnpruefung mahnungPruefen(const QString& datei, const Mahnumgebung& u, std::optional<int> stufe = std::nullopt);

/// The letter for the reminder `v` on the invoice `nummer` of `rechnungsdatum`.
Mahnbrief mahnbriefAus(const Mahnvorschlag& v, const QString& nummer, const QDate& rechnungsdatum,
                       const QString& waehrung);

/// A reminder made but not yet recorded: what prints, and the same as PDF.
struct Mahnentwurf {
    Mahnpruefung pruefung;
    Druckdaten druckdaten; ///< settings, letterhead, logo and the invoice's customer block
    Mahnbrief brief;
    QByteArray pdf;
    QString meldung; ///< German, when there is none (the refusal, or a failed layout)
    bool ok() const { return meldung.isEmpty(); }
};

/// Makes the letter for the invoice saved in `datei` without recording it.
Mahnentwurf mahnungEntwerfen(const QString& datei, const Mahnumgebung& u, std::optional<int> stufe = std::nullopt);

struct Mahnergebnis {
    QString meldung;  ///< German, when nothing was recorded or written
    QString warnung;  ///< German, what the owner must still be told (journal damaged before)
    QByteArray pdf;   ///< the letter, exactly as archived
    Mahnvorschlag vorschlag;
    QString nummer;
    int jahr = 0;
    bool ok() const { return meldung.isEmpty(); }
};

/// Records the reminder `e` in the invoice's Rechnungsbuch with its PDF archived; the caller hands
/// the letter out (prints or saves it) only on success.
Mahnergebnis mahnungEintragen(const Mahnentwurf& e, const Mahnumgebung& u);

/// `mahnungEntwerfen` and `mahnungEintragen` in one.
Mahnergebnis mahnungErstellen(const QString& datei, const Mahnumgebung& u, std::optional<int> stufe = std::nullopt);

} // namespace journal
