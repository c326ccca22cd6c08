#pragma once

// A really full file system for tests: a small tmpfs mounted on a folder and filled to the last
// byte. Mounting needs the right to do so (root in CI); where it is refused, `grund()` says why
// and the test skips.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

class VollerDatentraeger {
public:
    /// Mounts a tmpfs of `kib` KiB on the existing folder `ordner` (hiding what it held).
    explicit VollerDatentraeger(const QString& ordner, int kib = 256) : m_ordner(QFile::encodeName(ordner)) {
        eigenerNamensraum();
        const QByteArray optionen = "size=" + QByteArray::number(kib) + "k,mode=0755";
        if (::mount("tmpfs", m_ordner.constData(), "tmpfs", 0, optionen.constData()) == 0)
            m_eingehaengt = true;
        else
            m_grund = QStringLiteral("tmpfs lässt sich nicht einhängen (%1); der Test braucht das Recht "
                                     "zum Einhängen (root)")
                          .arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    ~VollerDatentraeger() {
        if (m_eingehaengt) ::umount2(m_ordner.constData(), MNT_DETACH);
    }
    VollerDatentraeger(const VollerDatentraeger&) = delete;
    VollerDatentraeger& operator=(const VollerDatentraeger&) = delete;

    bool bereit() const { return m_eingehaengt; }
    QString grund() const { return m_grund; }

    /// Writes a filler file until the file system reports it is full; true when it is.
    bool fuellen() const {
        const QByteArray pfad = m_ordner + "/.fueller";
        const int fd = ::open(pfad.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        const QByteArray block(4096, 'f');
        bool voll = false;
        for (int i = 0; i < 1 << 20 && !voll; ++i)
            if (::write(fd, block.constData(), static_cast<size_t>(block.size())) < 0) voll = errno == ENOSPC;
        // Single bytes for the rest of a partly filled page.
        while (voll && ::write(fd, "f", 1) == 1) {
        }
        ::close(fd);
        return voll;
    }

private:
    /// Mounts of this process stay out of the machine's view and vanish with it, also after a crash.
    static void eigenerNamensraum() {
        static const bool eigen = [] {
            if (::unshare(CLONE_NEWNS) != 0) return false;
            return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        }();
        (void)eigen;
    }

    QByteArray m_ordner;
    bool m_eingehaengt = false;
    QString m_grund;
};
