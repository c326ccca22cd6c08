/*
 * Keeps one invoice journal per year folder: a CSV file whose lines are chained by hash, plus an
 * archive folder of output files whose SHA-256 the lines record. Each booking (issue, output,
 * payment, payment cancellation, dunning) first builds and checks its line, then goes through
 * buchen. buchen takes the folder lock, reads this year's journal and, for a reference into
 * another year, that one too, and adds the events of replaced journals named by restart lines. It
 * lets the operation's decide function produce lines from the document states, archives the
 * outputs, chains the new lines onto the last hash and writes the files. neuBeginnen replaces a
 * journal that cannot be continued and keeps the old file in the archive; pruefen reports damage,
 * changed or unnamed archive files and missing cross-year marks.
 */
#include "journal/rechnungsbuch.h"

#include "base/dateihilfen.h"
#include "base/dateizugriff.h"
#include "base/sperre.h"
#include "journal/offeneposten.h"
#include "journal/archiv.h"
#include "journal/journalzeile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <climits>
#include <map>
#include <optional>
#include <set>

#include <cerrno>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace journal {

namespace {

// Pads with leading zeros to four digits, so 999 gives "0999"; the same text names the year
// folder.
QString jahrText(int jahr) {
    return QString::number(jahr).rightJustified(4, QLatin1Char('0'));
}

// An invalid date, such as a default-constructed QDate, becomes a placeholder text instead of an
// empty string.
QString datumDeutsch(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("(ohne Datum)");
}

/// "Rechnung 17", "Stornorechnung S3", "Rechnung 17 (2025)" for a document of another year.
QString belegName(Rechnungsart art, const QString& nummer, int jahr = 0, int hier = 0) {
    QString t = rechnungsartText(art) + QLatin1Char(' ') + nummer;
    // The year is added only when it is given and differs from `hier`: (Rechnung, "17", 2025,
    // 2026) gives the suffix " (2025)", while jahr 0 or 2026 gives none.
    if (jahr > 0 && jahr != hier) t += QStringLiteral(" (%1)").arg(jahrText(jahr));
    return t;
}

/// Why the lock of `ordner` could not be taken when no other program holds it: the classic number
/// of what keeps a lock file from being made there.
int sperrfehler(const QString& ordner) {
    const QByteArray name = QFile::encodeName(ordner);
    // A folder that cannot be written reports the mapped errno; a mapping to the generic Sonstiger
    // number is replaced by Speichern.
    if (::access(name.constData(), W_OK) != 0) {
        const int n = fehlerNummerAusErrno(errno);
        return n != fehler::Sonstiger ? n : fehler::Speichern;
    }
    // A writable folder whose file system reports no blocks available counts as a full disk; a
    // failing statvfs falls through to the generic saving error.
    struct statvfs sv {};
    if (::statvfs(name.constData(), &sv) == 0 && sv.f_bavail == 0) return fehler::DatentraegerVoll;
    return fehler::Speichern;
}

/// A booking that stopped on a file failure: the caller's prefix and the fragment of its number.
Buchungsergebnis fehlschlag(const QString& prefix, int nummer, const QString& zusatz = QString()) {
    // The message joins prefix, error text and `zusatz` with no separator, so callers pass
    // `zusatz` with its own leading space.
    Buchungsergebnis r;
    r.fehler = nummer;
    r.meldung = prefix + fehler_code(nummer) + zusatz;
    return r;
}

/// The refusal when the folder's lock is not held; nullopt when it is.
std::optional<Buchungsergebnis> ohneSperre(const Ordnersperre& sperre, const QString& ordner,
                                           const QString& prefix) {
    // Three outcomes: lock held gives nullopt; lock taken by nobody yet not held gives the reason
    // from sperrfehler; lock held by another program gives a busy message with Speichern.
    if (sperre.gesperrt()) return std::nullopt;
    if (!sperre.belegt()) return fehlschlag(prefix, sperrfehler(ordner));
    Buchungsergebnis r;
    r.fehler = fehler::Speichern;
    r.meldung =
        prefix + QStringLiteral("Ein anderes Kontorix-Programm speichert gerade in diesem Ordner. Bitte "
                                "versuchen Sie es gleich noch einmal.");
    return r;
}

/// A booking refused by the rules: nothing was written.
Buchungsergebnis abgelehnt(const QString& meldung) {
    // Only the message is set; `fehler` keeps the Buchungsergebnis default, unlike fehlschlag,
    // which sets the error number.
    Buchungsergebnis r;
    r.meldung = meldung;
    return r;
}

/// Why the line `e` and the outputs cannot be recorded at all, as the message ("" when they can).
QString vorabPruefen(const QString& vorgang, const QString& verb, const Ereignis& e,
                     const std::vector<Ausgabe>& ausgaben = {}) {
    // The line's own check runs first and is prefixed with the operation and verb; an output's
    // message is returned as ausgabePruefen gives it. The first failure found wins.
    if (const QString f = ereignisPruefen(e); !f.isEmpty())
        return vorgang + QStringLiteral(" kann nicht %1 werden: ").arg(verb) + f;
    for (const Ausgabe& a : ausgaben)
        if (const QString f = ausgabePruefen(a); !f.isEmpty()) return f;
    return {};
}

/// Makes the folder when it is missing (its parent must exist): 0 or the classic number.
int ordnerSicherstellen(const QString& pfad) {
    struct stat st {};
    // Only a failing stat leads to ordnerAnlegen; any existing entry at the path, of whatever
    // kind, gives 0.
    return ::stat(QFile::encodeName(pfad).constData(), &st) == 0 ? 0 : ordnerAnlegen(pfad);
}

/// The journal file read whole, with what its bytes say.
struct Datei {
    // The parsed state; `bytes` holds the raw file that new lines are appended to, and stays empty
    // when the file was not opened.
    Journalstand stand;
    QByteArray bytes;
};

// An unopened file with `keineDatei` false and a free name counts as missing and its chain starts
// from the year's start value; any other unopened file is unreadable, with the read error or
// Laden. An opened file is parsed, told whether it was read completely.
Datei dateiLesenUndPruefen(const QString& pfad, int jahr, const Leseweise& weise = {}) {
    Datei d;
    const Gelesen g = dateiLesen(pfad);
    if (!g.geoeffnet) {
        if (!g.keineDatei && !nameBelegt(pfad)) {
            d.stand.zustand = Journalzustand::Fehlt;
            d.stand.letzterHash = startwert(jahr);
            return d;
        }
        d.stand.zustand = Journalzustand::Unlesbar;
        d.stand.fehler = g.fehler != 0 ? g.fehler : fehler::Laden;
        return d;
    }
    d.stand = journalLesen(g.bytes, jahr, g.vollstaendig, weise);
    d.bytes = g.bytes;
    return d;
}

// Only Unlesbar, Unbrauchbar and Beschaedigt give text; Fehlt and InOrdnung give "", which callers
// treat as no remark. Of the damage, only the first recorded Schaden is named.
QString zustandText(const Journalstand& s, const QString& pfad) {
    switch (s.zustand) {
    case Journalzustand::Unlesbar:
        return QStringLiteral("Das Rechnungsbuch %1 kann nicht gelesen werden.").arg(pfad) +
               fehler_code(s.fehler);
    case Journalzustand::Unbrauchbar:
    case Journalzustand::Beschaedigt:
        return QStringLiteral("Das Rechnungsbuch %1 ist beschädigt: %2.")
            .arg(pfad,
                 s.schaeden.empty() ? QStringLiteral("unbekannte Stelle") : schadenText(s.schaeden.front()));
    case Journalzustand::Fehlt:
    case Journalzustand::InOrdnung:
        break;
    }
    return {};
}

// Built from zustandText, so it is meant for a journal in a damaged state; a damaged journal does
// not stop appending, and the text tells the user the booking went through anyway.
QString beschaedigtWarnung(const Journalstand& s, const QString& pfad) {
    return QStringLiteral("Achtung: ") + zustandText(s, pfad) +
           QStringLiteral(
               " Die neue Buchung wurde trotzdem an das Ende der Kette angehängt; die Prüfung nennt die "
               "beschädigte Stelle weiter. Bitte klären Sie die Ursache, etwa mit einer Datensicherung.");
}

/// Why the document `nummer` of the year folder `jahr` in the state `o` (nullptr: never issued)
/// cannot be cancelled (`art` Stornorechnung) or corrected (Rechnungskorrektur) by a document of
/// the year `hier`; "" when it can.
QString bezugsstandPruefen(const Belegstand* o, const QString& nummer, int jahr, int hier, Rechnungsart art) {
    const QString verb = art == Rechnungsart::Stornorechnung ? QStringLiteral("Storniert")
                                                               : QStringLiteral("Korrigiert");
    // With no state the number is not in the chain at all; its year is shown only when it differs
    // from `hier`.
    if (!o)
        return QStringLiteral(
                   "Die Rechnung %1 ist noch nicht ausgestellt: Sie können sie ändern. %2 wird nur eine "
                   "ausgestellte Rechnung.")
            .arg(nummer + (jahr != hier ? QStringLiteral(" (%1)").arg(jahrText(jahr)) : QString()), verb);
    const QString name =
        belegName(o->ausgabe.belegart.value_or(Rechnungsart::Rechnung), nummer, jahr, hier);
    // Only a Stornorechnung or a document already cancelled is refused; any other status,
    // including one already corrected, passes.
    if (o->status == Belegstatus::Stornorechnung)
        return QStringLiteral("Die %1 kann weder storniert noch korrigiert werden.").arg(name);
    if (o->status == Belegstatus::Storniert)
        return QStringLiteral("Die %1 ist bereits storniert (Stornorechnung %2).")
            .arg(name, o->storniertDurch->nummer);
    return {};
}

std::vector<Satzbetrag> negiert(std::vector<Satzbetrag> s) {
    for (Satzbetrag& b : s) {
        b.netto = -b.netto;
        b.steuer = -b.steuer;
    }
    return s;
}

/// A scratch file the atomic writer left when a program was killed ("<name>.~kontorix-AbC123").
bool zwischendatei(const QString& name) {
    static const QString marke = QStringLiteral(".~kontorix-");
    const qsizetype stelle = name.lastIndexOf(marke);
    // The last marker must follow at least one character and be followed by exactly six
    // characters; a name starting with the marker, or with five or seven characters after it, is
    // not a scratch file.
    if (stelle < 1 || name.size() - stelle - marke.size() != 6) return false;
    const QStringView rest = QStringView(name).sliced(stelle + marke.size());
    // Only ASCII letters and digits count, since isLetterOrNumber alone would accept letters of
    // other scripts.
    return std::all_of(rest.begin(), rest.end(),
                       [](QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); });
}

/// The events of the unreadable journals that `ereignisse` replaced ("neu begonnen" lines name
/// them in the archive), oldest first; they count as unchecked, being no part of this chain.
std::vector<Ereignis> vorgaenger(const QString& archivordner, int jahr,
                                 const std::vector<Ereignis>& ereignisse,
                                 const std::vector<QByteArray>* nurZu = nullptr) {
    // Works in rounds: the restart lines of the given events open the first round, each kept
    // journal they name is read from the archive, and its own restart lines form the next round.
    std::vector<Ereignis> frueher;
    std::vector<Ereignis> offen;
    for (const Ereignis& e : ereignisse)
        if (e.art == Ereignisart::Neubeginn) offen.push_back(e);
    // Each kept name is read at most once, so restart lines that name each other in a cycle still
    // end the loop.
    std::set<QString> gelesen;
    // A kept journal may itself have been started again: follow the names, each once.
    while (!offen.empty()) {
        std::vector<Ereignis> naechste;
        for (const Ereignis& e : offen) {
            // The line's first file is the kept journal; the others are the archive as it was found.
            if (e.dateien.empty() || !gelesen.insert(e.dateien.front().name).second) continue;
            const Gelesen g = dateiLesen(archivordner + QLatin1Char('/') + e.dateien.front().name);
            // A kept journal that cannot be opened is skipped without a message; its events are
            // simply absent.
            if (!g.geoeffnet) continue;
            // Passes on the caller's number restriction `nurZu`, so only the lines that matter to
            // the current booking or query are gathered.
            Journalstand alt = journalLesen(g.bytes, jahr, g.vollstaendig, {true, nurZu});
            for (Ereignis& a : alt.ereignisse) {
                // Marked unchecked: these lines are not part of the chain being extended, and
                // zahlungStornieren only matches checked lines.
                a.geprueft = false;
                if (a.art == Ereignisart::Neubeginn) naechste.push_back(a);
            }
            // Each journal read goes in front of all gathered so far, so one found in a later
            // round, being an older generation, ends up earlier.
            frueher.insert(frueher.begin(), alt.ereignisse.begin(), alt.ereignisse.end());
        }
        offen = std::move(naechste);
    }
    return frueher;
}

} // namespace

/// What a booking writes, decided once the journals are read under the lock.
struct Rechnungsbuch::Vorhaben {
    /// Another year's journal that is read and written too (0 for none).
    int andererJahr = 0;
    /// Fills the lines for this journal (`hier`) and the other (`dort`) from the states of the
    /// documents, or returns the German refusal.
    std::function<QString(const Belegstaende& staende, const std::vector<Ereignis>& alle,
                          std::vector<Ereignis>& hier, std::vector<Ereignis>& dort)>
        entscheiden;
    /// Archived under `archivNummer`; the files are recorded in the first line for this journal.
    std::vector<Ausgabe> ausgaben;
    // The number under which archivieren files the outputs; payments and payment cancellations
    // archive nothing and leave it empty.
    QString archivNummer;
    /// The documents whose lines `entscheiden` needs; the others are only checked.
    std::vector<QString> nummern;
    /// Set by `entscheiden` when nothing needs recording (an output whose bytes are archived).
    bool nichtsZuBuchen = false;
};

// The root is made absolute and cleaned so that the lock and every derived path share one
// spelling; a relative path resolves against the working directory at construction.
Rechnungsbuch::Rechnungsbuch(const QString& ordner, int jahr)
    : m_ordner(QDir::cleanPath(QFileInfo(ordner).absoluteFilePath())), m_jahr(jahr) {}

QString Rechnungsbuch::jahresordner() const {
    // The year folder under the root, named by the four-digit year text.
    return m_ordner + QLatin1Char('/') + jahrText(m_jahr);
}

QString Rechnungsbuch::pfad() const {
    return jahresordner() + QLatin1Char('/') + dateiname();
}

QString Rechnungsbuch::archivordner() const {
    return jahresordner() + QLatin1Char('/') + Archivordnername;
}

QDateTime Rechnungsbuch::jetzt() const {
    // An injected clock `m_uhr`, when set, replaces the system time.
    QDateTime t = m_uhr ? m_uhr() : QDateTime::currentDateTime();
    // Turns the time into one with a fixed UTC offset, the offset it has at that instant.
    t = t.toOffsetFromUtc(t.offsetFromUtc());
    // Drops milliseconds: 10:15:30.789 becomes 10:15:30.
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return t;
}

Journalstand Rechnungsbuch::lesen() const {
    // Reads the whole journal with the default read mode, without the events of replaced journals.
    return dateiLesenUndPruefen(pfad(), m_jahr).stand;
}

Journalstand Rechnungsbuch::lesenMitVorgaengern() const {
    Journalstand s = lesen();
    std::vector<Ereignis> frueher = vorgaenger(archivordner(), m_jahr, s.ereignisse);
    // Events of replaced journals go first, so the sequence runs from the oldest journal to the
    // current one.
    s.ereignisse.insert(s.ereignisse.begin(), frueher.begin(), frueher.end());
    return s;
}

// Reads this journal and the replaced ones restricted to this number, places predecessor events
// before current ones and derives the document states; `stand` stays empty when the number was
// never issued in this year.
Belegauskunft Rechnungsbuch::belegauskunft(const QString& nummer) const {
    Belegauskunft a;
    const std::vector<QByteArray> nurZu{nummer.toUtf8()};
    const Journalstand s = dateiLesenUndPruefen(pfad(), m_jahr, {false, &nurZu}).stand;
    a.zustand = s.zustand;
    a.hinweis = zustandText(s, pfad());
    std::vector<Ereignis> alle = vorgaenger(archivordner(), m_jahr, s.ereignisse, &nurZu);
    alle.insert(alle.end(), s.ereignisse.begin(), s.ereignisse.end());
    const Belegstaende staende = belegstaende(alle);
    if (const Belegstand* b = belegstandVon(staende, m_jahr, nummer)) a.stand = *b;
    return a;
}

QString Rechnungsbuch::bezugPruefen(const QString& nummer, Rechnungsart art, int jahrDesNeuen) const {
    const Belegauskunft a = belegauskunft(nummer);
    // Only Unlesbar and Unbrauchbar block the check; a damaged journal is still judged from its
    // events. No lock is taken, and the booking checks the reference again under the lock.
    if (a.zustand == Journalzustand::Unlesbar || a.zustand == Journalzustand::Unbrauchbar)
        return a.hinweis;
    return bezugsstandPruefen(a.stand ? &*a.stand : nullptr, nummer, m_jahr,
                              jahrDesNeuen > 0 ? jahrDesNeuen : m_jahr, art);
}

// Order of steps: lock, year folder, this journal, predecessors, other year, decision, archive,
// chaining, writing; the lock object lives until return. Any failure after archiving removes the
// archived files again, so a failed booking leaves no files in the archive.
Buchungsergebnis Rechnungsbuch::buchen(const QString& vorgang, Vorhaben& v) const {
    Buchungsergebnis r;
    const QString prefix =
        vorgang +
        QStringLiteral(" konnte nicht ins Rechnungsbuch %1 eingetragen werden ! ").arg(jahrText(m_jahr));
    const auto scheitern = [&prefix](int nummer, const QString& zusatz = QString()) {
        return fehlschlag(prefix, nummer, zusatz);
    };
    const Ordnersperre sperre(m_ordner);
    if (auto f = ohneSperre(sperre, m_ordner, prefix)) return *f;
    // The year folder is made before reading so that the first booking of a year can write there;
    // the root itself must exist.
    if (const int n = ordnerSicherstellen(jahresordner())) return scheitern(n);

    std::vector<QByteArray> nurZu;
    for (const QString& n : v.nummern)
        nurZu.push_back(n.toUtf8());
    // The tail is checked, and the form of every line; the whole chain is the check's work.
    const Leseweise weise{false, &nurZu};
    Datei hier = dateiLesenUndPruefen(pfad(), m_jahr, weise);
    // An unreadable journal reports its read error and any other non-appendable state reports
    // Laden; an unusable one gets advice to restore it or start a new journal.
    const auto nichtAnhaengbar = [&](const Journalstand& s, const QString& p) {
        const int n = s.zustand == Journalzustand::Unlesbar ? s.fehler : fehler::Laden;
        QString text = QLatin1Char(' ') + zustandText(s, p);
        if (s.zustand == Journalzustand::Unbrauchbar)
            text += QStringLiteral(
                " Es wird weder überschrieben noch fortgeführt. Bitte stellen Sie es aus einer "
                "Datensicherung wieder her, oder beginnen Sie ein neues Rechnungsbuch; das "
                "beschädigte wird dabei unverändert im Archiv aufbewahrt.");
        return scheitern(n, text);
    };
    // Nothing is decided or written unless this journal can be extended.
    if (!hier.stand.anhaengbar()) return nichtAnhaengbar(hier.stand, pfad());
    // Holds the events of replaced journals, then this journal's events.
    std::vector<Ereignis> alle = vorgaenger(archivordner(), m_jahr, hier.stand.ereignisse, &nurZu);
    alle.insert(alle.end(), hier.stand.ereignisse.begin(), hier.stand.ereignisse.end());

    // Built even without another year, then for this year; it is read or written only when
    // `andererJahr` is set.
    const Rechnungsbuch anderes(m_ordner, v.andererJahr > 0 ? v.andererJahr : m_jahr);
    Datei dort;
    if (v.andererJahr > 0) {
        dort = dateiLesenUndPruefen(anderes.pfad(), v.andererJahr, weise);
        if (!dort.stand.anhaengbar()) return nichtAnhaengbar(dort.stand, anderes.pfad());
        const std::vector<Ereignis> andere =
            vorgaenger(anderes.archivordner(), v.andererJahr, dort.stand.ereignisse, &nurZu);
        // Resulting order: other year's predecessors, this year's predecessors, this year's
        // events, other year's events.
        alle.insert(alle.begin(), andere.begin(), andere.end());
        alle.insert(alle.end(), dort.stand.ereignisse.begin(), dort.stand.ereignisse.end());
    }

    std::vector<Ereignis> neuHier, neuDort;
    // The decide function gets the states derived from all these events; a non-empty reason
    // returns a refusal before any file is touched.
    if (const QString grund = v.entscheiden(belegstaende(alle), alle, neuHier, neuDort); !grund.isEmpty())
        return abgelehnt(grund);
    // A decision with nothing to record, such as outputs already archived, returns an empty result
    // with neither message nor error.
    if (v.nichtsZuBuchen && neuHier.empty() && neuDort.empty()) return r;
    // Every booking must produce at least one line here, and lines for the other journal only when
    // one was read; otherwise it fails with Speichern.
    if (neuHier.empty() || (v.andererJahr == 0 && !neuDort.empty())) return scheitern(fehler::Speichern);

    // Archived before the lines are chained so that the first line can record the file names and
    // hashes.
    const Archivergebnis archiv = archivieren(archivordner(), v.archivNummer, v.ausgaben);
    if (archiv.fehler != 0) return scheitern(archiv.fehler);
    neuHier.front().dateien = archiv.dateien;

    // All new lines of one booking share one timestamp.
    const QDateTime zeit = jetzt();
    const auto zeilenAnhaengen = [&zeit](std::vector<Ereignis>& neu, const Journalstand& s,
                                         QByteArray& inhalt, int jahr) -> QString {
        // A missing journal has no bytes; it starts with the header line. Lines end with CRLF.
        if (inhalt.isEmpty()) inhalt = kopfzeile() + "\r\n";
        QByteArray vorher = s.letzterHash;
        int lfd = s.letzteLfd;
        for (Ereignis& e : neu) {
            // Numbers continue the chain: a last lfd of 41 and two new lines give 42 and 43,
            // overwriting the placeholder 1.
            e.lfd = ++lfd;
            e.zeitpunkt = zeit;
            e.jahr = jahr;
            // Set on every new line, since each becomes part of this journal's checked chain.
            e.geprueft = true;
            // Checked again with the final number, time and year; a failure returns before the
            // later lines, and only the local copy of the bytes is affected.
            if (const QString f = ereignisPruefen(e); !f.isEmpty()) return f;
            const QByteArray zeile = zeileSchreiben(e, vorher);
            // The hash is the text after the line's last semicolon; it becomes the predecessor of
            // the next line and the stored hash of this event.
            vorher = zeile.sliced(zeile.lastIndexOf(';') + 1);
            e.hash = QString::fromLatin1(vorher);
            inhalt += zeile + "\r\n";
        }
        return {};
    };
    // Local copies, so the bytes read stay untouched if a line is rejected.
    QByteArray inhaltHier = hier.bytes;
    QByteArray inhaltDort = dort.bytes;
    QString ungueltig = zeilenAnhaengen(neuHier, hier.stand, inhaltHier, m_jahr);
    if (ungueltig.isEmpty() && !neuDort.empty())
        ungueltig = zeilenAnhaengen(neuDort, dort.stand, inhaltDort, v.andererJahr);
    // A rejected line leaves both journals unwritten; the archived files are removed.
    if (!ungueltig.isEmpty()) {
        archivEntfernen(archivordner(), archiv.dateien);
        return abgelehnt(ungueltig);
    }

    if (neuDort.empty()) {
        // With one journal, dateiSpeichern replaces it; a failure removes the archived files.
        if (const int n = dateiSpeichern(pfad(), inhaltHier)) {
            archivEntfernen(archivordner(), archiv.dateien);
            return scheitern(n);
        }
    } else {
        // Both files are written out completely before either replaces its journal, so that a full
        // disk stops the booking before anything is recorded.
        SichereDatei a(pfad());
        SichereDatei b(anderes.pfad());
        int n = a.oeffnen();
        if (n == 0) n = a.schreiben(inhaltHier);
        if (n == 0) n = b.oeffnen();
        if (n == 0) n = b.schreiben(inhaltDort);
        // This journal is committed first; any failure up to and including its commit discards
        // both files.
        if (n == 0) n = a.abschliessen();
        if (n != 0) {
            a.verwerfen();
            b.verwerfen();
            archivEntfernen(archivordner(), archiv.dateien);
            return scheitern(n);
        }
        // The other journal failed after this one was replaced: the booking stands, with a
        // warning, and the mark is dropped from the result while the archived files stay.
        if (const int m = b.abschliessen()) {
            // This journal holds the new document, which says by its reference what it cancels or
            // corrects; the check names the missing mark.
            r.warnung =
                QStringLiteral("Der Vermerk „%1“ bei %2 konnte nicht ins Rechnungsbuch %3 eingetragen "
                               "werden !")
                    .arg(ereignisText(neuDort.front().art), neuDort.front().nummer, jahrText(v.andererJahr)) +
                fehler_code(m) +
                QStringLiteral(" Der neue Beleg ist eingetragen und nennt den Bezug; die Prüfung des "
                               "Rechnungsbuchs %1 meldet den fehlenden Vermerk.")
                    .arg(jahrText(m_jahr));
            neuDort.clear();
        }
    }
    // A missing-mark warning takes precedence; the other journal's damage matters only when a mark
    // was written there.
    if (r.warnung.isEmpty()) {
        if (hier.stand.zustand == Journalzustand::Beschaedigt)
            r.warnung = beschaedigtWarnung(hier.stand, pfad());
        else if (!neuDort.empty() && dort.stand.zustand == Journalzustand::Beschaedigt)
            r.warnung = beschaedigtWarnung(dort.stand, anderes.pfad());
    }
    // The lines as written, with final number, time and hash: this journal's first, then the
    // other's.
    r.ereignisse = std::move(neuHier);
    r.ereignisse.insert(r.ereignisse.end(), neuDort.begin(), neuDort.end());
    return r;
}

Buchungsergebnis Rechnungsbuch::ausstellen(const Ausstellung& a, const std::vector<Ausgabe>& ausgaben) const {
    // Issuing: the `ausgabe` flag false applies only the re-issuing rules to an existing document.
    return ausstellenOderAusgeben(a, ausgaben, false);
}

Buchungsergebnis Rechnungsbuch::ausgeben(const Ausstellung& a, const std::vector<Ausgabe>& ausgaben) const {
    // Output: the flag true first allows a repeat output of unchanged figures before the
    // re-issuing rules apply.
    return ausstellenOderAusgeben(a, ausgaben, true);
}

Buchungsergebnis Rechnungsbuch::ausstellenOderAusgeben(const Ausstellung& a, const std::vector<Ausgabe>& ausgaben,
                                                       bool ausgabe) const {
    // Number 1 and the current time are placeholders so the line can be checked before the lock;
    // buchen sets the final number and time.
    Ereignis e = ausgabeEreignis(a);
    e.lfd = 1;
    e.zeitpunkt = jetzt();
    const QString vorgang = QStringLiteral("Die %1").arg(belegName(a.art, a.nummer));
    if (const QString f = vorabPruefen(vorgang, QStringLiteral("ausgestellt"), e, ausgaben); !f.isEmpty())
        return abgelehnt(f);

    Vorhaben v;
    v.ausgaben = ausgaben;
    v.archivNummer = a.nummer;
    v.nummern = {a.nummer};
    // The referenced number is read too, whatever the document kind.
    if (a.bezug) v.nummern.push_back(a.bezug->nummer);
    // Only a Stornorechnung or Rechnungskorrektur with a reference gets a mark on the original; a
    // reference on another kind is just recorded in the line.
    const bool mitBezug =
        a.bezug && (a.art == Rechnungsart::Stornorechnung || a.art == Rechnungsart::Rechnungskorrektur);
    // The other journal is read only when the original lies in another year.
    if (mitBezug && a.bezug->jahr != m_jahr) v.andererJahr = a.bezug->jahr;
    const int jahr = m_jahr;
    // Captures `e`, `a` and `v` by reference; this is sound because buchen calls the function
    // before this method returns, and it may change `e` and `v.ausgaben`.
    v.entscheiden = [&e, &a, &v, mitBezug, jahr, ausgabe](const Belegstaende& staende, const std::vector<Ereignis>&,
                                                          std::vector<Ereignis>& hier,
                                                          std::vector<Ereignis>& dort) -> QString {
        const QString name = belegName(a.art, a.nummer);
        // The number already has a state: either a repeated output, a refusal, or a re-issue under
        // the rules below.
        if (const Belegstand* s = belegstandVon(staende, jahr, a.nummer)) {
            const Rechnungsart bisher = s->ausgabe.belegart.value_or(Rechnungsart::Rechnung);
            // Output only: a cancelled document is refused; identical figures give a repeat
            // output; changed figures are refused when fixed, otherwise the re-issue rules decide.
            if (ausgabe) {
                if (s->status == Belegstatus::Storniert)
                    return QStringLiteral("Die Rechnung %1 ist storniert (Stornorechnung %2) und wird nicht mehr "
                                          "ausgegeben.")
                        .arg(a.nummer, s->storniertDurch ? s->storniertDurch->nummer : QString());
                // gleicheFiguren compares kind, date, customer, amounts, currency, rates and tax
                // case, not the output bytes.
                if (gleicheFiguren(s->ausgabe, a)) {
                    // The same document once more: what the archive holds of this version with
                    // the same bytes is not kept twice; anything else that goes out is.
                    std::vector<Ausgabe> neu;
                    for (const Ausgabe& x : v.ausgaben) {
                        // Lowercase hex of each output, compared with the hashes of the files
                        // recorded for this document; a PDF archived before and a new XML leave
                        // only the XML.
                        const QString h = QString::fromLatin1(
                            QCryptographicHash::hash(x.bytes, QCryptographicHash::Sha256).toHex());
                        if (std::none_of(s->dateien.begin(), s->dateien.end(),
                                         [&h](const Archivdatei& d) { return d.sha256 == h; }))
                            neu.push_back(x);
                    }
                    v.ausgaben = std::move(neu);
                    // All outputs already archived: nothing to book, and buchen returns an empty
                    // success.
                    if (v.ausgaben.empty()) {
                        v.nichtsZuBuchen = true;
                        return {};
                    }
                    // A repeat output takes its kind and date from the recorded issue, not from
                    // `a`.
                    Ereignis w;
                    w.lfd = 1;
                    w.zeitpunkt = e.zeitpunkt;
                    w.art = Ereignisart::WeitereAusgabe;
                    w.nummer = a.nummer;
                    w.belegart = bisher;
                    w.datum = s->ausgabe.datum;
                    w.belegSha256 = a.belegSha256;
                    hier.push_back(w);
                    return {};
                }
                if (a.festgeschrieben)
                    return QStringLiteral("Die Rechnung %1 wurde am %2 ausgestellt und ist festgeschrieben; die "
                                          "geänderte Fassung wird nicht ausgegeben. Stornieren Sie die Rechnung "
                                          "und schreiben Sie eine neue, oder speichern Sie das Blatt als neue "
                                          "Rechnung unter der nächsten freien Nummer.")
                        .arg(a.nummer, datumDeutsch(s->ausgabe.zeitpunkt.date()));
            }
            // A cancelled document is never issued again; the message names the cancelling
            // document, with its year when that differs.
            if (s->status == Belegstatus::Storniert)
                return QStringLiteral(
                           "Die %1 ist storniert (%2 vom %3) und wird nicht noch einmal ausgestellt.")
                    .arg(belegName(bisher, a.nummer),
                         belegName(Rechnungsart::Stornorechnung, s->storniertDurch->nummer,
                                   s->storniertDurch->jahr, jahr),
                         datumDeutsch(s->storniertDurch->datum));
            // A fixed document cannot be issued again, even with the same figures, when it is not
            // an output.
            if (a.festgeschrieben)
                return QStringLiteral(
                           "Die %1 ist bereits ausgestellt (am %2) und festgeschrieben: sie wird nicht "
                           "noch einmal ausgestellt. Ändern lässt sie sich nur, indem Sie sie stornieren "
                           "und eine neue schreiben.")
                    .arg(belegName(bisher, a.nummer), datumDeutsch(s->ausgabe.zeitpunkt.date()));
            // Kind and reference must stay as first issued; only then is the line recorded as a
            // re-issue.
            if (bisher != a.art)
                return QStringLiteral(
                           "Die %1 wurde als %2 ausgestellt und kann nicht als %3 erneut ausgestellt "
                           "werden.")
                    .arg(belegName(bisher, a.nummer), rechnungsartText(bisher), rechnungsartText(a.art));
            if (s->ausgabe.bezug != a.bezug)
                return QStringLiteral("Der Bezug der %1 kann sich nicht ändern.").arg(name);
            // Changes the captured line itself, so the line buchen writes is the re-issue.
            e.art = Ereignisart::ErneutAusgestellt;
            hier.push_back(e);
            return {};
        }
        // A new number: the line is added before the reference checks; a refusal below still
        // returns a reason, so buchen writes nothing.
        hier.push_back(e);
        if (!mitBezug) return {};

        const Belegbezug& b = *a.bezug;
        const bool storno = a.art == Rechnungsart::Stornorechnung;
        // The original is looked up in its own year; its events are among the states because
        // buchen read that journal.
        const Belegstand* o = belegstandVon(staende, b.jahr, b.nummer);
        // Returns for a missing original, so `o` is non-null from here on.
        if (const QString f = bezugsstandPruefen(o, b.nummer, b.jahr, jahr, a.art); !f.isEmpty()) return f;
        const Rechnungsart oArt = o->ausgabe.belegart.value_or(Rechnungsart::Rechnung);
        const QString oName = belegName(oArt, b.nummer, b.jahr, jahr);
        // The reference must name the original's date, and the new document must use the
        // original's currency.
        if (o->ausgabe.datum != b.datum)
            return QStringLiteral("Die %1 ist vom %2, der Bezug nennt aber den %3.")
                .arg(oName, datumDeutsch(o->ausgabe.datum), datumDeutsch(b.datum));
        if (o->ausgabe.waehrung != a.waehrung)
            return QStringLiteral("Die %1 lautet auf %2, nicht auf %3.")
                .arg(name, o->ausgabe.waehrung, a.waehrung);
        // A cancellation must mirror the original exactly: an original with 100.00 net, 19.00 tax
        // and 119.00 gross needs -100.00, -19.00 and -119.00, per rate and in total, and the same
        // tax case, a missing one counting as Normal. A correction's amounts are not checked.
        if (storno && (e.saetze != negiert(o->ausgabe.saetze) || a.netto != -o->ausgabe.netto ||
                       a.steuer != -o->ausgabe.steuer || a.brutto != -o->ausgabe.brutto ||
                       a.steuerfall != o->ausgabe.steuerfall.value_or(Steuerfall::Normal)))
            return QStringLiteral(
                       "Die %1 muss genau die Beträge der %2 mit umgekehrtem Vorzeichen tragen (je "
                       "Steuersatz, netto %3, Steuer %4, brutto %5) und ihren Steuerfall.")
                .arg(name, oName, (-o->ausgabe.netto).punktText(2), (-o->ausgabe.steuer).punktText(2),
                     (-o->ausgabe.brutto).punktText(2));

        // The mark on the original carries its number and kind, the new document's date, and a
        // reference back to the new document in this year; it goes to this journal for the same
        // year, else to the other.
        Ereignis vermerk;
        vermerk.lfd = 1;
        vermerk.zeitpunkt = e.zeitpunkt;
        vermerk.art = storno ? Ereignisart::Storniert : Ereignisart::Korrigiert;
        vermerk.nummer = b.nummer;
        vermerk.belegart = oArt;
        vermerk.datum = a.datum;
        vermerk.bezug = Belegbezug{a.nummer, a.datum, jahr};
        (b.jahr == jahr ? hier : dort).push_back(vermerk);
        return {};
    };
    return buchen(vorgang, v);
}

Buchungsergebnis Rechnungsbuch::zahlungBuchen(const Zahlung& z) const {
    Ereignis e;
    e.lfd = 1;
    e.zeitpunkt = jetzt();
    e.art = Ereignisart::Zahlung;
    e.nummer = z.nummer;
    e.datum = z.datum;
    e.betrag = z.betrag;
    // Discounts are stored ordered by rate, the same ordering gleicheFiguren uses for comparing
    // rates.
    e.skonto = nachSatzGeordnet(z.skonto);
    e.text = z.text;
    const QString vorgang = QStringLiteral("Die Zahlung zur Rechnung %1").arg(z.nummer);
    if (const QString f = vorabPruefen(vorgang, QStringLiteral("gebucht"), e); !f.isEmpty())
        return abgelehnt(f);
    Vorhaben v;
    v.nummern = {z.nummer};
    const int jahr = m_jahr;
    const bool ermitteln = z.skontoErmitteln;
    // `e` is captured by reference; the function fills in kind and currency from the recorded
    // issue before adding the line.
    v.entscheiden = [&e, jahr, ermitteln](const Belegstaende& staende, const std::vector<Ereignis>&,
                                          std::vector<Ereignis>& hier, std::vector<Ereignis>&) -> QString {
        const Belegstand* s = belegstandVon(staende, jahr, e.nummer);
        if (!s)
            return QStringLiteral(
                       "Die Rechnung %1 ist nicht ausgestellt: eine Zahlung wird nur auf eine ausgestellte "
                       "Rechnung gebucht.")
                .arg(e.nummer);
        // Only Belegstatus::Storniert refuses a payment here; any other status of an issued
        // document accepts it.
        if (s->status == Belegstatus::Storniert)
            return QStringLiteral(
                       "Die Rechnung %1 ist storniert (Stornorechnung %2): eine Zahlung wird nicht "
                       "gebucht.")
                .arg(e.nummer, s->storniertDurch->nummer);
        e.belegart = s->ausgabe.belegart;
        e.waehrung = s->ausgabe.waehrung;
        // With `skontoErmitteln` set, the discount is derived from the document state, payment
        // date and amount, replacing the discount passed in.
        if (ermitteln) e.skonto = skontoFuerZahlung(*s, staende, e.datum, e.betrag);
        hier.push_back(e);
        return {};
    };
    return buchen(vorgang, v);
}

Buchungsergebnis Rechnungsbuch::zahlungStornieren(const Zahlungsstorno& st) const {
    Ereignis e;
    e.lfd = 1;
    e.zeitpunkt = jetzt();
    e.art = Ereignisart::ZahlungStorniert;
    e.nummer = st.nummer;
    e.datum = st.datum;
    // Zero for the check before the lock; the paid amount is copied from the payment line once it
    // is found.
    e.betrag = Geld();
    // The payment is referenced by its running number as text, with no date, in this year's
    // journal.
    e.bezug = Belegbezug{QString::number(st.zahlungLfd), {}, m_jahr};
    e.text = st.text;
    const QString vorgang = QStringLiteral("Die Stornierung der Zahlung zur Rechnung %1").arg(st.nummer);
    if (const QString f = vorabPruefen(vorgang, QStringLiteral("gebucht"), e); !f.isEmpty())
        return abgelehnt(f);
    Vorhaben v;
    v.nummern = {st.nummer};
    const int jahr = m_jahr;
    v.entscheiden = [&e, &st, jahr](const Belegstaende& staende, const std::vector<Ereignis>& alle,
                                    std::vector<Ereignis>& hier, std::vector<Ereignis>&) -> QString {
        const Belegstand* s = belegstandVon(staende, jahr, st.nummer);
        // Only checked lines of this year match, so a payment recorded only in a replaced journal
        // cannot be cancelled.
        const auto zahlung = std::find_if(alle.begin(), alle.end(), [&](const Ereignis& z) {
            return z.geprueft && z.jahr == jahr && z.lfd == st.zahlungLfd && z.art == Ereignisart::Zahlung &&
                   z.nummer == st.nummer;
        });
        if (!s || zahlung == alle.end())
            return QStringLiteral("Im Rechnungsbuch %1 gibt es keine Zahlung Nr. %2 zur Rechnung %3.")
                .arg(jahrText(jahr))
                .arg(st.zahlungLfd)
                .arg(st.nummer);
        // A payment present in the chain but absent from the document's list of payments is
        // reported as already cancelled.
        if (std::find(s->zahlungen.begin(), s->zahlungen.end(), st.zahlungLfd) == s->zahlungen.end())
            return QStringLiteral("Die Zahlung Nr. %1 zur Rechnung %2 ist bereits storniert.")
                .arg(st.zahlungLfd)
                .arg(st.nummer);
        e.belegart = s->ausgabe.belegart;
        // Currency, amount and discount come from the payment line, so the cancellation mirrors
        // exactly what was paid.
        e.waehrung = zahlung->waehrung;
        e.betrag = zahlung->betrag;
        e.skonto = zahlung->skonto;
        hier.push_back(e);
        return {};
    };
    return buchen(vorgang, v);
}

Buchungsergebnis Rechnungsbuch::mahnungBuchen(const Mahnung& m, const std::vector<Ausgabe>& ausgaben) const {
    Ereignis e;
    e.lfd = 1;
    e.zeitpunkt = jetzt();
    e.art = Ereignisart::Mahnung;
    e.nummer = m.nummer;
    e.datum = m.datum;
    e.mahnstufe = m.stufe;
    e.gebuehr = m.gebuehr;
    e.zinsen = m.zinsen;
    e.faellig = m.frist;
    e.text = m.text;
    const QString vorgang = QStringLiteral("Die Mahnung zur Rechnung %1").arg(m.nummer);
    if (const QString f = vorabPruefen(vorgang, QStringLiteral("gebucht"), e, ausgaben); !f.isEmpty())
        return abgelehnt(f);
    Vorhaben v;
    v.ausgaben = ausgaben;
    // Dunning outputs are archived under the invoice number.
    v.archivNummer = m.nummer;
    v.nummern = {m.nummer};
    const int jahr = m_jahr;
    v.entscheiden = [&e, jahr](const Belegstaende& staende, const std::vector<Ereignis>&,
                               std::vector<Ereignis>& hier, std::vector<Ereignis>&) -> QString {
        const Belegstand* s = belegstandVon(staende, jahr, e.nummer);
        if (!s)
            return QStringLiteral("Die Rechnung %1 ist nicht ausgestellt: sie wird nicht gemahnt.")
                .arg(e.nummer);
        if (s->status == Belegstatus::Storniert || s->status == Belegstatus::Stornorechnung)
            return QStringLiteral("Die %1 ist %2: sie wird nicht gemahnt.")
                .arg(belegName(s->ausgabe.belegart.value_or(Rechnungsart::Rechnung), e.nummer),
                     s->status == Belegstatus::Storniert ? QStringLiteral("storniert")
                                                         : QStringLiteral("eine Stornorechnung"));
        // Checked again here, under the lock: two programs must not send the same level twice.
        if (e.mahnstufe <= s->mahnstufe)
            return QStringLiteral("Die Rechnung %1 wurde bereits auf Stufe %2 gemahnt (am %3): eine Mahnung "
                                  "wird nur auf einer höheren Stufe eingetragen.")
                .arg(e.nummer)
                .arg(s->mahnstufe)
                .arg(datumDeutsch(s->letzteMahnung));
        // Kind and currency come from the recorded issue, not from the caller.
        e.belegart = s->ausgabe.belegart;
        e.waehrung = s->ausgabe.waehrung;
        hier.push_back(e);
        return {};
    };
    return buchen(vorgang, v);
}

Buchungsergebnis Rechnungsbuch::neuBeginnen() const {
    Buchungsergebnis r;
    const QString prefix =
        QStringLiteral("Das Rechnungsbuch %1 konnte nicht neu begonnen werden ! ").arg(jahrText(m_jahr));
    const auto scheitern = [&prefix](int nummer, const QString& zusatz = QString()) {
        return fehlschlag(prefix, nummer, zusatz);
    };
    const Ordnersperre sperre(m_ordner);
    // The whole restart runs under the folder lock.
    if (auto f = ohneSperre(sperre, m_ordner, prefix)) return *f;
    const Datei alt = dateiLesenUndPruefen(pfad(), m_jahr);
    // An unreadable journal cannot be kept byte for byte, so it is not replaced.
    if (alt.stand.zustand == Journalzustand::Unlesbar)
        return scheitern(alt.stand.fehler, QLatin1Char(' ') + zustandText(alt.stand, pfad()));
    // A journal that can be extended is left as it is; the result carries only a message and no
    // error.
    if (alt.stand.anhaengbar()) {
        r.meldung = QStringLiteral("Das Rechnungsbuch %1 lässt sich fortführen und wird nicht neu begonnen.")
                        .arg(pfad());
        return r;
    }
    // The archive folder is made when missing, since the kept journal goes there.
    if (const int n = ordnerSicherstellen(archivordner())) return scheitern(n);

    // Kept under a name of its own: a second link to the unchanged file where the file system has
    // them, else a copy of its complete bytes.
    const QDateTime zeit = jetzt();
    // Names follow the pattern yyyyMMdd-HHmmss from the restart time; taken names get suffixes -v2
    // up to -v999 before ".csv".
    const QString basis = QStringLiteral("Rechnungsbuch-") + zeit.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name;
    for (int v = 1; v <= 999 && name.isEmpty(); ++v) {
        const QString kandidat =
            basis + (v > 1 ? QStringLiteral("-v%1").arg(v) : QString()) + QStringLiteral(".csv");
        const QString ziel = archivordner() + QLatin1Char('/') + kandidat;
        // An occupied name is skipped without trying it.
        if (nameBelegt(ziel)) continue;
        if (::link(QFile::encodeName(pfad()).constData(), QFile::encodeName(ziel).constData()) == 0) {
            name = kandidat;
        } else if (errno == EEXIST) {
            continue;
        } else {
            // Any other link failure falls back to copying, which needs the journal read
            // completely; a partial read fails the restart.
            const Gelesen g = dateiLesen(pfad());
            if (!g.geoeffnet || !g.vollstaendig) return scheitern(g.fehler != 0 ? g.fehler : fehler::Laden);
            if (const int n = dateiSpeichern(ziel, g.bytes)) return scheitern(n);
            name = kandidat;
        }
    }
    // All 999 names taken: the restart fails with Speichern.
    if (name.isEmpty()) return scheitern(fehler::Speichern);
    const QString ziel = archivordner() + QLatin1Char('/') + name;
    // The kept file's hash goes into the new line; when it cannot be computed, the second name is
    // removed again.
    const auto sha = dateiSha256(ziel);
    if (!sha) {
        ::unlink(QFile::encodeName(ziel).constData());
        return scheitern(fehler::Laden);
    }

    Ereignis e;
    e.lfd = 1;
    e.zeitpunkt = zeit;
    e.art = Ereignisart::Neubeginn;
    e.datum = zeit.date();
    e.jahr = m_jahr;
    QString grund = alt.stand.schaeden.empty() ? QStringLiteral("unbekannte Stelle")
                                               : schadenText(alt.stand.schaeden.front());
    // Cut to 500 UTF-16 units; a trailing high surrogate is dropped so no half of a pair remains.
    grund.truncate(500);
    if (!grund.isEmpty() && grund.back().isHighSurrogate()) grund.chop(1);
    e.text = QStringLiteral(
                 "Das bisherige Rechnungsbuch ließ sich nicht fortführen (%1); es ist unverändert als %2/%3 "
                 "aufbewahrt. Die weiteren Dateien dieser Zeile lagen zu diesem Zeitpunkt im Archiv.")
                 .arg(grund, Archivordnername, name);
    // The new chain starts from the archive as it is found: every file in it is named with its hash,
    // so that the check keeps covering what the old journal named.
    e.dateien = {{name, *sha}};
    for (const QString& n :
         QDir(archivordner()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        // Skips the kept file, already first, scratch files and names archivnameGueltig rejects; a
        // file whose hash cannot be read is left out without a message.
        if (n == name || zwischendatei(n) || !archivnameGueltig(n)) continue;
        if (const auto h = dateiSha256(archivordner() + QLatin1Char('/') + n)) e.dateien.push_back({n, *h});
    }
    // A line that fails its check removes the second name and returns the message with no error
    // number.
    if (const QString f = ereignisPruefen(e); !f.isEmpty()) {
        ::unlink(QFile::encodeName(ziel).constData());
        r.meldung = f;
        return r;
    }
    // The new chain holds this single line, number 1, chained from the year's start value.
    const QByteArray zeile = zeileSchreiben(e, startwert(m_jahr));
    e.hash = QString::fromLatin1(zeile.sliced(zeile.lastIndexOf(';') + 1));
    const QByteArray neu = kopfzeile() + "\r\n" + zeile + "\r\n";
    if (const int n = dateiSpeichern(pfad(), neu)) {
        // The damaged journal is still in its place; the second name goes again.
        ::unlink(QFile::encodeName(ziel).constData());
        return scheitern(n);
    }
    (void)schreibschutzSetzen(ziel);
    r.ereignisse.push_back(e);
    return r;
}

// Reads only this journal, without predecessors; findings carry their line, with 0 for those not
// tied to a line.
Pruefergebnis Rechnungsbuch::pruefen() const {
    Pruefergebnis p;
    const Journalstand s = lesen();
    const QString titel = QStringLiteral("Rechnungsbuch %1").arg(jahrText(m_jahr));
    p.eintraege = s.eintraege;
    p.letzterHash = QString::fromLatin1(s.letzterHash);

    // An unreadable journal gives one general finding; each recorded damage follows with its line.
    if (s.zustand == Journalzustand::Unlesbar) p.befunde.push_back({0, {}, {}, zustandText(s, pfad())});
    for (const Schaden& sch : s.schaeden)
        p.befunde.push_back({sch.zeile, sch.nummer, {}, schadenText(sch)});

    // Every archived file against its hash.
    std::set<QString> genannt;
    for (const Ereignis& e : s.ereignisse) {
        for (const Archivdatei& d : e.dateien) {
            genannt.insert(d.name);
            // Counts each mention, so a file named by two lines counts twice.
            ++p.dateien;
            // A file that is missing or unreadable and one whose hash differs give different
            // findings.
            const auto sha = dateiSha256(archivordner() + QLatin1Char('/') + d.name);
            const QString ort =
                QStringLiteral("Zeile %1%2")
                    .arg(e.zeile)
                    .arg(e.nummer.isEmpty() ? QString() : QStringLiteral(", Beleg ") + e.nummer);
            if (!sha)
                p.befunde.push_back(
                    {e.zeile, e.nummer, d.name,
                     QStringLiteral("Archivdatei %1 (%2) fehlt oder ist nicht lesbar").arg(d.name, ort)});
            else if (*sha != d.sha256)
                p.befunde.push_back({e.zeile, e.nummer, d.name,
                                     QStringLiteral("Archivdatei %1 (%2) wurde verändert").arg(d.name, ort)});
        }
    }
    // A file no line names: lines at the end were removed, or the journal itself is missing.
    const QStringList imArchiv =
        QDir(archivordner()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : imArchiv) {
        // Every archive file no line names is reported, except scratch files; with no journal at
        // all, the text says the journal is missing.
        if (genannt.count(name) || zwischendatei(name)) continue;
        p.befunde.push_back(
            {0,
             {},
             name,
             s.zustand == Journalzustand::Fehlt
                 ? QStringLiteral("das Rechnungsbuch fehlt, das Archiv enthält aber %1").arg(name)
                 : QStringLiteral("Archivdatei %1 steht in keinem Eintrag: Einträge am Ende des "
                                  "Rechnungsbuchs könnten entfernt worden sein")
                       .arg(name)});
    }
    // A Stornorechnung or Rechnungskorrektur of this year whose original lies in another year: the
    // mark there.
    std::map<int, Journalstand> andere;
    // Only issue lines of this year that are a Stornorechnung or Rechnungskorrektur with a
    // positive year other than this one are checked.
    for (const Ereignis& e : s.ereignisse) {
        if (e.art != Ereignisart::Ausgestellt || !e.bezug || e.bezug->jahr == m_jahr || e.bezug->jahr <= 0)
            continue;
        const Rechnungsart art = e.belegart.value_or(Rechnungsart::Rechnung);
        if (art != Rechnungsart::Stornorechnung && art != Rechnungsart::Rechnungskorrektur) continue;
        auto it = andere.find(e.bezug->jahr);
        // Each other year's journal is read once and kept in the map; its predecessors are not
        // read.
        if (it == andere.end())
            it = andere.emplace(e.bezug->jahr, Rechnungsbuch(m_ordner, e.bezug->jahr).lesen()).first;
        const Ereignisart vermerk =
            art == Rechnungsart::Stornorechnung ? Ereignisart::Storniert : Ereignisart::Korrigiert;
        // The mark must have the matching kind, the original's number, and a reference back to
        // this document in this year.
        const bool da =
            std::any_of(it->second.ereignisse.begin(), it->second.ereignisse.end(), [&](const Ereignis& o) {
                return o.art == vermerk && o.nummer == e.bezug->nummer && o.bezug &&
                       o.bezug->nummer == e.nummer && o.bezug->jahr == m_jahr;
            });
        if (!da)
            p.befunde.push_back(
                {e.zeile,
                 e.nummer,
                 {},
                 QStringLiteral("Zeile %1 (Beleg %2): der Vermerk „%3“ bei Beleg %4 im Rechnungsbuch "
                                "%5 fehlt")
                     .arg(e.zeile)
                     .arg(e.nummer, ereignisText(vermerk), e.bezug->nummer, jahrText(e.bezug->jahr))});
    }
    std::stable_sort(p.befunde.begin(), p.befunde.end(), [](const Befund& a, const Befund& b) {
        // Findings without a line (0) rank last; the stable sort keeps their order and that of
        // findings on the same line.
        const auto rang = [](const Befund& x) { return x.zeile == 0 ? INT_MAX : x.zeile; };
        return rang(a) < rang(b);
    });
    p.inOrdnung = p.befunde.empty();
    if (p.inOrdnung) {
        p.text = s.zustand == Journalzustand::Fehlt
                     ? titel + QStringLiteral(": noch nichts ausgestellt – in Ordnung.")
                     : titel + QStringLiteral(
                                   " in Ordnung. Einträge: %1, archivierte Dateien unverändert: %2, letzter "
                                   "Hash: %3")
                                   .arg(p.eintraege)
                                   .arg(p.dateien)
                                   .arg(p.letzterHash);
    } else {
        // Counts findings beyond the first, plus damages beyond MaxSchaeden that the state counted
        // but did not list: 3 findings and 5 damages over the limit give 7.
        const int weitere =
            static_cast<int>(p.befunde.size()) - 1 + std::max(0, s.schadenszahl - MaxSchaeden);
        p.text =
            titel + QStringLiteral(" ist nicht in Ordnung: ") + p.befunde.front().text + QLatin1Char('.');
        if (weitere > 0) p.text += QStringLiteral(" Dazu %1 weitere Befunde.").arg(weitere);
    }
    return p;
}

// Only names of exactly four ASCII digits count, since isDigit alone accepts digits of other
// scripts; "0999" gives 999, and the years come back in ascending order.
std::vector<int> jahresordnerIn(const QString& ordner) {
    std::vector<int> jahre;
    for (const QString& name : QDir(ordner).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (name.size() != 4 ||
            !std::all_of(name.begin(), name.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; }))
            continue;
        jahre.push_back(name.toInt());
    }
    std::sort(jahre.begin(), jahre.end());
    return jahre;
}

bool gleicheFiguren(const Ereignis& e, const Ausstellung& a) {
    // A missing kind counts as Rechnung and a missing tax case as Normal; rates are compared after
    // ordering, so their order does not matter, and any field outside this list, such as the
    // number, is ignored.
    return e.belegart.value_or(Rechnungsart::Rechnung) == a.art && e.datum == a.datum &&
           e.kundennummer == a.kundennummer && e.kunde == a.kunde && e.netto == a.netto &&
           e.steuer == a.steuer && e.brutto == a.brutto && e.waehrung == a.waehrung &&
           nachSatzGeordnet(e.saetze) == nachSatzGeordnet(a.saetze) &&
           e.steuerfall.value_or(Steuerfall::Normal) == a.steuerfall;
}

} // namespace journal
