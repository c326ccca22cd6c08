#pragma once

#include <QByteArray>
#include <QString>

// Whole-file reading with a size bound and atomic whole-file writing, shared by the file formats.

/// Upper bound for reading one of the program's small data files. A larger file is read up to the
/// last line end within the bound, as if the rest were unreadable.
constexpr qint64 LeseGrenze = 64 * 1024 * 1024;

struct Gelesen {
    bool geoeffnet = false; ///< false when the file could not be opened
    QByteArray bytes;
};

/// The file's bytes, at most `grenze`; when the file is longer, cut after the last LF within the bound.
Gelesen datei_lesen(const QString& pfad, qint64 grenze = LeseGrenze);

/// Replaces the file with `inhalt` only once everything is written (temporary file in the same
/// folder, renamed over the old one). Returns 0, or the classic error number for `fehler_code`; on
/// failure the previous file stays as it was.
int datei_speichern(const QString& pfad, const QByteArray& inhalt);
