/*
 * Writes the outputs of one document into a year's archive folder under names that never overwrite
 * anything, and hashes files for later checks. `archivieren` creates the folder when needed. For
 * each output it takes the first version whose `archivname` `nameBelegt` reports free, writes it
 * with `dateiSpeichern`, clears the write bits with `schreibschutzSetzen` and records the name
 * with the SHA-256 of the bytes. If any write fails, `archivEntfernen` deletes the files this call
 * already wrote. `ausgabePruefen` limits suffix and type to name-safe characters, and
 * `dateiSha256` hashes a file on disk so it can be compared with a recorded hash.
 */
#include "journal/archiv.h"

#include "base/dateihilfen.h"
#include "base/dateizugriff.h"
#include "journal/journalzeile.h"

#include <QCryptographicHash>
#include <QFile>
#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace journal {

namespace {

// Upper bound for the version search. When versions 1 to 9999 are all taken, `archivieren` fails
// with `fehler::Speichern` and writes nothing.
constexpr int MaxVersion = 9999;

// True for at most `max` characters from a–z, 0–9 and "-", not starting with "-". An empty string
// passes only when `leerErlaubt` is set: "x-rechnung" passes, while "-pdf" and "PDF" fail.
bool kennung(const QString& t, int max, bool leerErlaubt) {
    if (t.isEmpty()) return leerErlaubt;
    if (t.size() > max || t.startsWith(QLatin1Char('-'))) return false;
    return std::all_of(t.begin(), t.end(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
               (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-');
    });
}

} // namespace

// Example: number "R17", suffix "xrechnung", type "xml" give "R17-xrechnung.xml" for version 1 and
// "R17-xrechnung-v2.xml" for version 2.
QString archivname(const QString& nummer, const Ausgabe& a, int version) {
    QString name = nummer;
    if (!a.zusatz.isEmpty()) name += QLatin1Char('-') + a.zusatz;
    if (version > 1) name += QStringLiteral("-v") + QString::number(version);
    return name + QLatin1Char('.') + a.endung;
}

QString ausgabePruefen(const Ausgabe& a) {
    if (!kennung(a.zusatz, 30, true) || !kennung(a.endung, 10, false))
        return QStringLiteral("Die Ausgabe „%1.%2“ hat keinen gültigen Archivnamen.").arg(a.zusatz, a.endung);
    return {};
}

// `lstat` does not follow links, so a dangling link also counts as taken. Any error other than
// ENOENT counts as taken too, so an entry whose state cannot be read is skipped and never written
// over.
bool nameBelegt(const QString& pfad) {
    struct stat st {};
    return ::lstat(QFile::encodeName(pfad).constData(), &st) == 0 || errno != ENOENT;
}

bool schreibschutzSetzen(const QString& pfad) {
    const QByteArray name = QFile::encodeName(pfad);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) return false;
    // The mask keeps the special, read and execute bits and clears all three write bits: 0644
    // becomes 0444.
    return ::chmod(name.constData(), st.st_mode & 07555) == 0;
}

Archivergebnis archivieren(const QString& archivordner, const QString& nummer,
                           const std::vector<Ausgabe>& ausgaben) {
    Archivergebnis e;
    // An empty list returns error 0 and no files, and leaves the folder untouched.
    if (ausgaben.empty()) return e;
    struct stat st {};
    // A missing folder is created. An existing path that is not a directory is reported as
    // `PfadNichtGefunden`.
    if (::stat(QFile::encodeName(archivordner).constData(), &st) != 0) {
        if (const int n = ordnerAnlegen(archivordner)) {
            e.fehler = n;
            return e;
        }
    } else if (!S_ISDIR(st.st_mode)) {
        e.fehler = fehler::PfadNichtGefunden;
        return e;
    }
    for (const Ausgabe& a : ausgaben) {
        QString name;
        for (int v = 1; v <= MaxVersion; ++v) {
            const QString kandidat = archivname(nummer, a, v);
            if (!nameBelegt(archivordner + QLatin1Char('/') + kandidat)) {
                name = kandidat;
                break;
            }
        }
        const QString pfad = archivordner + QLatin1Char('/') + name;
        // An empty name means every version up to `MaxVersion` was taken.
        const int n = name.isEmpty() ? fehler::Speichern : dateiSpeichern(pfad, a.bytes);
        if (n != 0) {
            // Only files recorded by this call are removed; files that were already in the archive
            // stay.
            archivEntfernen(archivordner, e.dateien);
            e.dateien.clear();
            e.fehler = n;
            return e;
        }
        // A file system without permissions (a Windows share) keeps the file writable; the hash in
        // the journal still shows any change.
        (void)schreibschutzSetzen(pfad);
        // The hash is taken from the bytes in memory that were just written; the file is not read
        // back.
        e.dateien.push_back({name, sha256Hex(a.bytes)});
    }
    return e;
}

void archivEntfernen(const QString& archivordner, const std::vector<Archivdatei>& dateien) {
    for (const Archivdatei& d : dateien)
        ::unlink(QFile::encodeName(archivordner + QLatin1Char('/') + d.name).constData());
}

std::optional<QString> dateiSha256(const QString& pfad) {
    const QByteArray name = QFile::encodeName(pfad);
    // `O_NONBLOCK` keeps `open` from waiting on a FIFO. The `fstat` check below then turns away
    // anything that is not a regular file.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    QCryptographicHash h(QCryptographicHash::Sha256);
    char puffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, puffer, sizeof puffer);
        if (n < 0) {
            // A read interrupted by a signal is retried; any other read error gives nullopt.
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        h.addData(QByteArrayView(puffer, n));
    }
    ::close(fd);
    return QString::fromLatin1(h.result().toHex());
}

} // namespace journal
