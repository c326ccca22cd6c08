#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The file boundary: every file the program writes is Windows-1252 with CR LF line ends; readers
// also take LF alone. Characters Windows-1252 cannot hold are written as "?".

QByteArray nachAnsi(const QString& text);
/// A text for one line of a file or a single-line box: every line break (CR LF, CR or LF) becomes
/// one blank.
QString einzeilig(QString text);
QString ausAnsi(const QByteArray& bytes);

/// Each line followed by CR LF.
QByteArray zeilenNachAnsi(const QStringList& zeilen);
/// Splits at CR LF or LF (a CR directly before the LF is dropped). A last line without line end is
/// kept; an empty input gives no lines.
QStringList zeilenAusAnsi(const QByteArray& bytes);
