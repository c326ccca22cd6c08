#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

/// Why a test could not protect its folder (for UMGEBUNG_FEHLT).
inline const QString SperreFehlt =
    QStringLiteral("Der Ordner lässt sich hier nicht sperren (Rechte; als root chattr +i, Paket e2fsprogs)");

/// Makes a folder refuse new files for a test: by its rights, and where those do not bind (root) by
/// the immutable attribute. False when neither works on this machine.
inline bool ordnerSperren(const QString& ordner) {
    QFile::setPermissions(ordner, QFile::ReadOwner | QFile::ExeOwner);
    auto schreibbar = [&ordner] {
        QFile probe(ordner + QStringLiteral("/.probe"));
        if (!probe.open(QIODevice::WriteOnly)) return false;
        probe.close();
        probe.remove();
        return true;
    };
    if (!schreibbar()) return true;
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), ordner});
    return !schreibbar();
}

inline void ordnerFreigeben(const QString& ordner) {
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), ordner});
    QFile::setPermissions(ordner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
