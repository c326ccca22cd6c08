#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Logical disks: the mounted volumes a user can export to, each with its type number
// (2 removable, 3 fixed, 4 network, 5 optical, 6 RAM disk, 0 anything else).

namespace laufwerkstyp {
constexpr int Unbekannt = 0;
constexpr int Wechseldatentraeger = 2;
constexpr int Festplatte = 3;
constexpr int Netzlaufwerk = 4;
constexpr int CdLaufwerk = 5;
constexpr int RamDisk = 6;
} // namespace laufwerkstyp

/// One mounted volume as the system reports it.
struct Datentraeger {
    QString einhaengepunkt;  ///< mount point; serves as the device name
    QByteArray dateisystem;  ///< file system type as the kernel names it ("ext4", "nfs4", ...)
    bool wechselbar = false; ///< the underlying block device is removable
};

using Datentraegerquelle = std::function<QList<Datentraeger>()>;

/// The volumes mounted right now (QStorageInfo), removable flag from the block device in sysfs.
QList<Datentraeger> eingehaengteDatentraeger();

/// True for kernel and pseudo file systems (proc, sysfs, cgroup, ...) that nobody exports to.
bool istPseudoDateisystem(const QByteArray& dateisystem);

/// Type number of one volume from its file system and removable flag.
int laufwerkstypVon(const Datentraeger& d);

/// Mount points of all volumes (nDriveType 0) or of those of the given type, in the order the
/// source delivers them; pseudo file systems and repeated mount points are left out.
QStringList GetAllDrives(int nDriveType, const Datentraegerquelle& quelle = eingehaengteDatentraeger);

/// Type number of the volume mounted at `sDrive`, 0 when there is none.
int GetDriveType(const QString& sDrive, const Datentraegerquelle& quelle = eingehaengteDatentraeger);

/// "Wechseldatenträger", "Festplatte", "Remote-Disk", "CD-Laufwerk", "Ram-Disk" or "".
QString laufwerkstypText(int typ);
