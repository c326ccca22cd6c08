#include "base/dateizugriff.h"

#include "base/dateihilfen.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>
#include <algorithm>
#include <cctype>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Schreibstoerung& stoerung() {
    static Schreibstoerung s;
    return s;
}

int gestoert(const QString& ziel, Schreibschritt schritt) {
    return stoerung() ? stoerung()(ziel, schritt) : 0;
}

int nummerAus(int err) {
    const int n = fehlerNummerAusErrno(err);
    return n != fehler::Sonstiger ? n : fehler::Speichern;
}

QByteArray systemname(const QString& pfad) {
    return QFile::encodeName(pfad);
}

/// Writes all of `daten` at `position`, or fails with errno set.
bool ganzSchreiben(int fd, qint64 position, QByteArrayView daten) {
    const char* p = daten.data();
    qint64 rest = daten.size();
    while (rest > 0) {
        const ssize_t n = ::pwrite(fd, p, static_cast<size_t>(std::min<qint64>(rest, 1 << 30)), position);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            // No progress without an error is a full medium as well.
            errno = ENOSPC;
            return false;
        }
        p += n;
        position += n;
        rest -= n;
    }
    return true;
}

constexpr char Zwischenzeichen[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int Zwischenlaenge = 6;
/// Between the target's name and the random part of a scratch file: no person names a copy so, and
/// only names that carry it are ever removed as leftovers.
constexpr char Zwischenmarke[] = ".~kontorix-";

/// The random part of a scratch name: six letters and digits.
bool zwischenname(QByteArrayView rest) {
    if (rest.size() != Zwischenlaenge) return false;
    return std::all_of(rest.begin(), rest.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

/// Removes the scratch files of `ziel` ("<name>.~kontorix-XXXXXX") that no running save holds: a save
/// keeps its scratch file locked until the rename, so a file nobody holds was left by a killed program.
void resteEntfernen(const QString& ziel) {
    const QFileInfo info(ziel);
    const QByteArray anfang = systemname(info.fileName()) + Zwischenmarke;
    const QByteArray ordner = systemname(info.absolutePath());
    DIR* d = ::opendir(ordner.constData());
    if (!d) return;
    QList<QByteArray> reste;
    while (const dirent* e = ::readdir(d)) {
        const QByteArrayView name(e->d_name);
        if (name.size() != anfang.size() + Zwischenlaenge || !name.startsWith(anfang)) continue;
        if (zwischenname(name.sliced(anfang.size()))) reste.append(ordner + '/' + name.toByteArray());
    }
    ::closedir(d);
    for (const QByteArray& pfad : reste) {
        const int fd = ::open(pfad.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(pfad.constData());
        ::close(fd);
    }
}

} // namespace

Gelesen dateiLesen(const QString& pfad, qint64 grenze) {
    Gelesen g;
    if (pfad.isEmpty()) {
        g.fehler = fehler::PfadNichtGefunden;
        return g;
    }
    const QByteArray name = systemname(pfad);
    // A FIFO or a device would block the open or the read: only regular files are opened, and the
    // check is repeated on the open handle in case the name was replaced in between.
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        g.fehler = nummerAus(errno);
        return g;
    }
    if (!S_ISREG(st.st_mode)) {
        g.keineDatei = true;
        g.fehler = fehler::Laden;
        return g;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        g.fehler = nummerAus(errno);
        return g;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        g.keineDatei = true;
        g.fehler = fehler::Laden;
        return g;
    }
    g.geoeffnet = true;
    // In pieces: reading the bound at once would reserve all of it even for a small file.
    if (st.st_size > 0) g.bytes.reserve(std::min<qint64>(st.st_size, grenze));
    bool ende = false;
    while (g.bytes.size() < grenze) {
        char puffer[1 << 16];
        const ssize_t n =
            ::read(fd, puffer, static_cast<size_t>(std::min<qint64>(sizeof puffer, grenze - g.bytes.size())));
        if (n < 0) {
            if (errno == EINTR) continue;
            // What was read stays; the rest counts as unreadable.
            break;
        }
        if (n == 0) {
            ende = true;
            break;
        }
        g.bytes.append(puffer, n);
    }
    if (!ende && g.bytes.size() >= grenze) {
        char probe = 0;
        ssize_t n = 0;
        do {
            n = ::read(fd, &probe, 1);
        } while (n < 0 && errno == EINTR);
        ende = n == 0;
    }
    ::close(fd);
    g.vollstaendig = ende;
    // Only when more remains is the last partial line dropped.
    if (!ende && g.bytes.size() >= grenze) {
        const qsizetype lf = g.bytes.lastIndexOf('\n');
        g.bytes.truncate(lf < 0 ? 0 : lf + 1);
    }
    return g;
}

QImage bildLesen(const QString& pfad) {
    const Gelesen g = dateiLesen(pfad);
    return g.geoeffnet && g.vollstaendig ? QImage::fromData(g.bytes) : QImage();
}

SichereDatei::SichereDatei(const QString& ziel) : m_ziel(ziel) {
    // A link is followed: the file it points to is replaced, the link stays.
    const QFileInfo info(ziel);
    if (info.isSymLink()) m_ziel = info.symLinkTarget();
}

SichereDatei::~SichereDatei() {
    verwerfen();
}

int SichereDatei::scheitern(int err) {
    return scheiternNummer(nummerAus(err));
}

int SichereDatei::scheiternNummer(int nummer) {
    verwerfen();
    m_fehler = nummer;
    return nummer;
}

int SichereDatei::oeffnen() {
    verwerfen();
    m_fehler = 0;
    m_ende = 0;
    if (m_ziel.isEmpty()) return scheiternNummer(fehler::PfadNichtGefunden);
    const QByteArray ziel = systemname(m_ziel);
    struct stat alt {};
    const bool vorhanden = ::stat(ziel.constData(), &alt) == 0;
    if (vorhanden) {
        if (S_ISDIR(alt.st_mode)) return scheitern(EISDIR);
        // A file the user may not change is not replaced behind his back by the rename.
        if (::access(ziel.constData(), W_OK) != 0) return scheitern(errno);
    }
    if (const int err = gestoert(m_ziel, Schreibschritt::Anlegen)) return scheitern(err);

    for (int versuch = 0; versuch < 100 && m_fd < 0; ++versuch) {
        QByteArray zufall;
        for (int i = 0; i < Zwischenlaenge; ++i)
            zufall += Zwischenzeichen[QRandomGenerator::global()->bounded(int(sizeof Zwischenzeichen - 1))];
        const QString name = m_ziel + QLatin1String(Zwischenmarke) + QLatin1String(zufall);
        // 0666 less the umask, as any new file; an existing file's rights are taken over below.
        const int fd = ::open(systemname(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_zwischen = name;
        } else if (errno != EEXIST) {
            return scheitern(errno);
        }
    }
    if (m_fd < 0) return scheitern(EEXIST);
    // Held until the rename: the cleanup of another save leaves a scratch file alone while it is held.
    (void)::flock(m_fd, LOCK_EX | LOCK_NB);
    if (vorhanden) (void)::fchmod(m_fd, alt.st_mode & 07777);
    return 0;
}

int SichereDatei::schreiben(QByteArrayView daten) {
    return schreibenAn(m_ende, daten);
}

int SichereDatei::schreibenAn(qint64 position, QByteArrayView daten) {
    if (m_fd < 0) return m_fehler != 0 ? m_fehler : scheiternNummer(fehler::Speichern);
    if (position < 0 || position > m_ende) return scheitern(EINVAL);
    if (const int err = gestoert(m_ziel, Schreibschritt::Schreiben)) return scheitern(err);
    if (!ganzSchreiben(m_fd, position, daten)) return scheitern(errno);
    m_ende = std::max(m_ende, position + daten.size());
    return 0;
}

int SichereDatei::abschliessen() {
    if (m_fd < 0) return m_fehler != 0 ? m_fehler : scheiternNummer(fehler::Speichern);
    // Written data may still fail to reach the disk (a full or failing medium): only a file that
    // the system confirms as stored replaces the old one.
    int err = gestoert(m_ziel, Schreibschritt::Sync);
    if (err == 0 && ::fsync(m_fd) != 0) err = errno;
    if (err != 0) return scheitern(err);

    err = gestoert(m_ziel, Schreibschritt::Umbenennen);
    if (err == 0 && ::rename(systemname(m_zwischen).constData(), systemname(m_ziel).constData()) != 0)
        err = errno;
    if (err != 0) return scheitern(err);
    m_zwischen.clear();
    ::close(m_fd);
    m_fd = -1;
    resteEntfernen(m_ziel);

    // The new name lives in the folder: without this a power cut may bring back the old file. The
    // file is in place by now, so a folder that cannot be synced is no failure of the save.
    if (gestoert(m_ziel, Schreibschritt::OrdnerSync) == 0) {
        const QByteArray ordner = systemname(QFileInfo(m_ziel).absolutePath());
        const int fd = ::open(ordner.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            (void)::fsync(fd);
            ::close(fd);
        }
    }
    return 0;
}

void SichereDatei::verwerfen() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_zwischen.isEmpty()) {
        ::unlink(systemname(m_zwischen).constData());
        m_zwischen.clear();
    }
}

int dateiSpeichern(const QString& pfad, QByteArrayView inhalt) {
    SichereDatei d(pfad);
    if (const int n = d.oeffnen()) return n;
    if (const int n = d.schreiben(inhalt)) return n;
    return d.abschliessen();
}

int ordnerAnlegen(const QString& pfad) {
    if (pfad.isEmpty()) return fehler::PfadNichtGefunden;
    if (::mkdir(systemname(pfad).constData(), 0777) == 0) return 0;
    return nummerAus(errno);
}

void schreibstoerungSetzen(Schreibstoerung s) {
    stoerung() = std::move(s);
}
