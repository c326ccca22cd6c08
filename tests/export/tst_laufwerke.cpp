/*
 * Tests drive listing and drive type classification. GetAllDrives and GetDriveType receive a fixed
 * volume list through a Datentraegerquelle instead of the machine's mounts. Each volume has a
 * mount point, a file system name and a removable flag. The tests cover the numeric type for each
 * file system, the hiding of pseudo file systems, that mount order is kept, that a later mount of
 * the same point wins, and what empty sources or paths give. The last test calls GetAllDrives(0)
 * without a source against the real system.
 */
#include "export/laufwerke.h"

#include <QTest>

namespace {
// The lambda captures the list by value, so the source stays valid after the caller's list is
// gone.
Datentraegerquelle quelle(const QList<Datentraeger>& volumes) {
    return [volumes] { return volumes; };
}
} // namespace

class TstLaufwerke : public QObject {
    Q_OBJECT
private slots:
    // The removable flag overrides the file system for ordinary disks, so ext4 gives 2, but
    // optical file systems give 5. An unknown file system gives type 0 and no text, yet is still
    // listed.
    void typ_data() {
        QTest::addColumn<QByteArray>("fs");
        QTest::addColumn<bool>("wechselbar");
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("text");
        QTest::newRow("ext4") << QByteArray("ext4") << false << 3 << QStringLiteral("Festplatte");
        QTest::newRow("btrfs") << QByteArray("btrfs") << false << 3 << QStringLiteral("Festplatte");
        QTest::newRow("overlay") << QByteArray("overlay") << false << 3 << QStringLiteral("Festplatte");
        QTest::newRow("usb-stick") << QByteArray("vfat") << true << 2 << QStringLiteral("Wechseldatenträger");
        QTest::newRow("usb-platte") << QByteArray("ext4") << true << 2
                                    << QStringLiteral("Wechseldatenträger");
        QTest::newRow("nfs") << QByteArray("nfs") << false << 4 << QStringLiteral("Remote-Disk");
        QTest::newRow("nfs4") << QByteArray("nfs4") << false << 4 << QStringLiteral("Remote-Disk");
        QTest::newRow("cifs") << QByteArray("cifs") << false << 4 << QStringLiteral("Remote-Disk");
        QTest::newRow("smb3") << QByteArray("smb3") << false << 4 << QStringLiteral("Remote-Disk");
        QTest::newRow("sshfs") << QByteArray("fuse.sshfs") << false << 4 << QStringLiteral("Remote-Disk");
        QTest::newRow("cd") << QByteArray("iso9660") << true << 5 << QStringLiteral("CD-Laufwerk");
        QTest::newRow("dvd") << QByteArray("udf") << true << 5 << QStringLiteral("CD-Laufwerk");
        QTest::newRow("tmpfs") << QByteArray("tmpfs") << false << 6 << QStringLiteral("Ram-Disk");
        QTest::newRow("ramfs") << QByteArray("ramfs") << false << 6 << QStringLiteral("Ram-Disk");
        QTest::newRow("unbekannt") << QByteArray("fuse.irgendwas") << false << 0 << QString();
    }
    void typ() {
        QFETCH(QByteArray, fs);
        QFETCH(bool, wechselbar);
        QFETCH(int, typ);
        QFETCH(QString, text);
        const auto q = quelle({{QStringLiteral("/mnt/a"), fs, wechselbar}});
        QCOMPARE(GetAllDrives(0, q), QStringList{QStringLiteral("/mnt/a")});
        QCOMPARE(GetDriveType(QStringLiteral("/mnt/a"), q), typ);
        QCOMPARE(laufwerkstypText(GetDriveType(QStringLiteral("/mnt/a"), q)), text);
    }

    void pseudoDateisystemeFehlen_data() {
        QTest::addColumn<QByteArray>("fs");
        // The list includes the empty file system name. Such volumes are neither listed nor given
        // a type.
        for (const char* fs :
             {"proc",      "sysfs",   "cgroup",      "cgroup2", "devtmpfs", "devpts",   "mqueue",
              "debugfs",   "tracefs", "securityfs",  "pstore",  "bpf",      "configfs", "fusectl",
              "hugetlbfs", "autofs",  "binfmt_misc", "nsfs",    "squashfs", ""})
            QTest::newRow(fs) << QByteArray(fs);
    }
    void pseudoDateisystemeFehlen() {
        QFETCH(QByteArray, fs);
        const auto q = quelle({{QStringLiteral("/"), "ext4", false},
                               {QStringLiteral("/pseudo"), fs, false},
                               {QStringLiteral("/dev/shm"), "tmpfs", false}});
        // The hidden volume drops out between the two listed ones without changing their order.
        QCOMPARE(GetAllDrives(0, q), (QStringList{QStringLiteral("/"), QStringLiteral("/dev/shm")}));
        QCOMPARE(GetDriveType(QStringLiteral("/pseudo"), q), 0);
    }

    // Type 0 lists every kept volume in source order. Any other type keeps only volumes of that
    // type, and a type with no match gives an empty list.
    void reihenfolgeUndFilterNachTyp() {
        const auto q = quelle({{QStringLiteral("/"), "ext4", false},
                               {QStringLiteral("/net/b"), "nfs4", false},
                               {QStringLiteral("/proc"), "proc", false},
                               {QStringLiteral("/media/stick"), "vfat", true},
                               {QStringLiteral("/net/a"), "cifs", false}});
        QCOMPARE(GetAllDrives(0, q), (QStringList{QStringLiteral("/"), QStringLiteral("/net/b"),
                                                  QStringLiteral("/media/stick"), QStringLiteral("/net/a")}));
        QCOMPARE(GetAllDrives(4, q), (QStringList{QStringLiteral("/net/b"), QStringLiteral("/net/a")}));
        QCOMPARE(GetAllDrives(2, q), QStringList{QStringLiteral("/media/stick")});
        QCOMPARE(GetAllDrives(5, q), QStringList{});
    }

    void gestapelteEinhaengepunkteEinmal() {
        // /dev/shm mounted twice, the later mount hides the earlier one.
        const auto q = quelle({{QStringLiteral("/data"), "ext4", false},
                               {QStringLiteral("/dev/shm"), "tmpfs", false},
                               {QStringLiteral("/data"), "nfs", false}});
        // /data keeps the list position of its first mount but takes its type from the later nfs
        // mount, 4.
        QCOMPARE(GetAllDrives(0, q), (QStringList{QStringLiteral("/data"), QStringLiteral("/dev/shm")}));
        QCOMPARE(GetDriveType(QStringLiteral("/data"), q), 4);
    }

    // An empty function, an empty list and an empty path give no drives or type 0. A path below a
    // listed mount point is not matched to that mount either.
    void keineQuelleKeineListe() {
        QCOMPARE(GetAllDrives(0, Datentraegerquelle{}), QStringList{});
        QCOMPARE(GetAllDrives(0, quelle({})), QStringList{});
        QCOMPARE(GetDriveType(QStringLiteral("/"), Datentraegerquelle{}), 0);
        QCOMPARE(GetDriveType(QString(), quelle({{QString(), "ext4", false}})), 0);
        QCOMPARE(GetDriveType(QStringLiteral("/nirgends"), quelle({{QStringLiteral("/"), "ext4", false}})),
                 0);
    }

    // Only types 2 to 6 have a text. 1, 7 and negative values give an empty string, like 0.
    void typtexte_data() {
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << QString();
        QTest::newRow("1") << 1 << QString();
        QTest::newRow("2") << 2 << QStringLiteral("Wechseldatenträger");
        QTest::newRow("3") << 3 << QStringLiteral("Festplatte");
        QTest::newRow("4") << 4 << QStringLiteral("Remote-Disk");
        QTest::newRow("5") << 5 << QStringLiteral("CD-Laufwerk");
        QTest::newRow("6") << 6 << QStringLiteral("Ram-Disk");
        QTest::newRow("7") << 7 << QString();
        QTest::newRow("-1") << -1 << QString();
    }
    void typtexte() {
        QFETCH(int, typ);
        QFETCH(QString, text);
        QCOMPARE(laufwerkstypText(typ), text);
    }

    void echteVolumesOhnePseudo() {
        // Whatever this machine mounts: no kernel interface is offered, every name is a folder.
        const QStringList namen = GetAllDrives(0);
        for (const QString& name : namen) {
            QVERIFY2(!name.startsWith(QStringLiteral("/proc")) && !name.startsWith(QStringLiteral("/sys/")),
                     qPrintable(name));
            QVERIFY2(name.startsWith(QLatin1Char('/')), qPrintable(name));
        }
    }
};

QTEST_GUILESS_MAIN(TstLaufwerke)
#include "tst_laufwerke.moc"
