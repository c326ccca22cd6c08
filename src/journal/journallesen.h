#pragma once

#include "journal/buchung.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

// Reading a whole Rechnungsbuch file: every line is checked against the chain, and whatever the
// bytes hold (cut, binary, foreign, edited), the result says what was found and where.

namespace journal {

enum class Journalzustand {
    Fehlt,     ///< no file yet: nothing was issued in this year
    InOrdnung, ///< every line is in its place and unchanged
    /// Lines were changed, removed or inserted, but the last line is intact: new lines are chained
    /// to its stored hash, and every check keeps naming the damage.
    Beschaedigt,
    /// No trustworthy end to continue from (not a journal of this program, header changed, the last
    /// line cut or changed in its form, too large): nothing is appended until the owner acts.
    Unbrauchbar,
    Unlesbar, ///< the file exists but cannot be read (rights, medium); `fehler` holds the number
};

/// A place where the journal is not as it was written.
struct Schaden {
    int zeile = 0;  ///< line number in the file; the header is line 1
    QString nummer; ///< the document number the line names, where it can be read
    QString grund;  ///< German
};

struct Journalstand {
    Journalzustand zustand = Journalzustand::Fehlt;
    int fehler = 0; ///< classic error number when `Unlesbar`
    /// Every line whose fields could be read, in file order; `Ereignis::geprueft` is false for a
    /// line that is not as written.
    std::vector<Ereignis> ereignisse;
    /// The places found, in file order (at most `MaxSchaeden`); `schadenszahl` counts all.
    std::vector<Schaden> schaeden;
    int schadenszahl = 0;
    int eintraege = 0;      ///< lines after the header
    int letzteLfd = 0;      ///< Lfd of the last line (0 for none)
    QByteArray letzterHash; ///< what the next line is chained to

    /// True when a new line may be appended.
    bool anhaengbar() const {
        return zustand == Journalzustand::Fehlt || zustand == Journalzustand::InOrdnung ||
               zustand == Journalzustand::Beschaedigt;
    }
};

constexpr int MaxSchaeden = 100;

/// How much a reading checks and reads.
struct Leseweise {
    /// Every line's hash (the check, the overview). False: every line's form and Lfd, but only the
    /// last line's hash, which is what appending needs: a changed line in the middle is then not
    /// seen (SHA-256 of a year's lines costs more than the rest of a booking).
    bool ganzeKette = true;
    /// Document numbers (UTF-8): only the lines about them become events (see `zeileLesen`).
    const std::vector<QByteArray>* nurZu = nullptr;
};

/// Reads the bytes of the journal of `jahr`. `vollstaendig` false: the file was longer than could
/// be read (the journal is then `Unbrauchbar`).
Journalstand journalLesen(QByteArrayView bytes, int jahr, bool vollstaendig = true,
                          const Leseweise& weise = {});

/// "Zeile 7 (Beleg 17): <reason>".
QString schadenText(const Schaden& s);

} // namespace journal
