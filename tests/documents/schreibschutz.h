#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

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
