#pragma once

// Runs a command-line call through the program's own parser and runner, as main() does, and keeps
// its exit code and both outputs.

#include "app/befehlszeile.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

struct Befehlslauf {
    int code = 0;
    QString aus, fehler;
};

/// The arguments after the program name, with the settings of `verzeichnis`/kontorix.ini.
inline Befehlslauf befehlLaufen(const QStringList& argumente, const QString& verzeichnis) {
    Befehlslauf l;
    QTextStream aus(&l.aus), fehler(&l.fehler);
    l.code = befehlAusfuehren(befehlLesen(argumente), verzeichnis, QStringLiteral("kontorix"), aus, fehler);
    return l;
}
