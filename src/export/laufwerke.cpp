#include "export/laufwerke.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

namespace {

// Kernel interfaces and helper mounts; squashfs holds read-only images (snap packages).
const QSet<QByteArray>& pseudoDateisysteme() {
    static const QSet<QByteArray> s{
        "proc",      "sysfs",    "cgroup",          "cgroup2",     "devtmpfs", "devpts",     "mqueue",
        "debugfs",   "tracefs",  "securityfs",      "pstore",      "bpf",      "configfs",   "fusectl",
        "hugetlbfs", "autofs",   "binfmt_misc",     "nsfs",        "efivarfs", "rpc_pipefs", "selinuxfs",
        "rootfs",    "squashfs", "fuse.gvfsd-fuse", "fuse.portal", "nfsd",
    };
    return s;
}

bool istNetz(const QByteArray& fs) {
    return fs == "nfs" || fs == "nfs4" || fs == "cifs" || fs == "smb" || fs == "smb3" || fs == "smbfs" ||
           fs == "sshfs" || fs == "fuse.sshfs";
}

// The removable flag lives on the whole disk; a partition's sysfs folder sits inside its disk's.
bool istWechselbar(const QByteArray& geraet) {
    if (!geraet.startsWith("/dev/")) return false;
    const QString name = QFileInfo(QFileInfo(QString::fromLocal8Bit(geraet)).canonicalFilePath()).fileName();
    if (name.isEmpty()) return false;
    const QString sys = QFileInfo(QStringLiteral("/sys/class/block/") + name).canonicalFilePath();
    if (sys.isEmpty()) return false;
    for (const QString& ordner : {sys, QFileInfo(sys).path()}) {
        QFile f(ordner + QStringLiteral("/removable"));
        if (f.open(QIODevice::ReadOnly)) return f.read(8).trimmed() == "1";
    }
    return false;
}

} // namespace

QList<Datentraeger> eingehaengteDatentraeger() {
    QList<Datentraeger> liste;
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes())
        liste.append({s.rootPath(), s.fileSystemType(), istWechselbar(s.device())});
    return liste;
}

bool istPseudoDateisystem(const QByteArray& dateisystem) {
    return dateisystem.isEmpty() || pseudoDateisysteme().contains(dateisystem);
}

int laufwerkstypVon(const Datentraeger& d) {
    const QByteArray& fs = d.dateisystem;
    if (fs == "iso9660" || fs == "udf") return laufwerkstyp::CdLaufwerk;
    if (istNetz(fs)) return laufwerkstyp::Netzlaufwerk;
    if (fs == "tmpfs" || fs == "ramfs") return laufwerkstyp::RamDisk;
    if (istPseudoDateisystem(fs)) return laufwerkstyp::Unbekannt;
    static const QSet<QByteArray> platten{
        "ext2",    "ext3", "ext4", "xfs",      "btrfs", "vfat",    "msdos",  "exfat",    "ntfs",   "ntfs3",
        "fuseblk", "f2fs", "jfs",  "reiserfs", "zfs",   "hfsplus", "nilfs2", "bcachefs", "overlay"};
    if (!platten.contains(fs)) return laufwerkstyp::Unbekannt;
    return d.wechselbar ? laufwerkstyp::Wechseldatentraeger : laufwerkstyp::Festplatte;
}

QStringList GetAllDrives(int nDriveType, const Datentraegerquelle& quelle) {
    QStringList namen;
    if (!quelle) return namen;
    const QList<Datentraeger> alle = quelle();
    for (const Datentraeger& d : alle) {
        if (d.einhaengepunkt.isEmpty() || istPseudoDateisystem(d.dateisystem) ||
            namen.contains(d.einhaengepunkt))
            continue;
        if (nDriveType != 0 && GetDriveType(d.einhaengepunkt, [&alle] { return alle; }) != nDriveType)
            continue;
        namen.append(d.einhaengepunkt);
    }
    return namen;
}

int GetDriveType(const QString& sDrive, const Datentraegerquelle& quelle) {
    if (!quelle || sDrive.isEmpty()) return laufwerkstyp::Unbekannt;
    // Of volumes stacked on one mount point only the last one mounted is visible there.
    int typ = laufwerkstyp::Unbekannt;
    for (const Datentraeger& d : quelle())
        if (d.einhaengepunkt == sDrive && !istPseudoDateisystem(d.dateisystem)) typ = laufwerkstypVon(d);
    return typ;
}

QString laufwerkstypText(int typ) {
    switch (typ) {
    case laufwerkstyp::Wechseldatentraeger:
        return QStringLiteral("Wechseldatenträger");
    case laufwerkstyp::Festplatte:
        return QStringLiteral("Festplatte");
    case laufwerkstyp::Netzlaufwerk:
        return QStringLiteral("Remote-Disk");
    case laufwerkstyp::CdLaufwerk:
        return QStringLiteral("CD-Laufwerk");
    case laufwerkstyp::RamDisk:
        return QStringLiteral("Ram-Disk");
    default:
        return QString();
    }
}
