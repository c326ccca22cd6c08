#pragma once

// File helpers the tests share: whole files in and out, no encoding involved.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace testdateien {

/// The whole file, empty when it cannot be read.
inline QByteArray lesen(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// Writes the bytes as the whole file; false when that fails.
inline bool schreiben(const QString& pfad, const QByteArray& inhalt) {
    QFile f(pfad);
    return f.open(QIODevice::WriteOnly) && f.write(inhalt) == inhalt.size();
}

} // namespace testdateien
