#pragma once

// Reading database files back through mdbtools, an independent reader. Any output on standard
// error counts as a failure: mdbtools warns about damaged pages and still exits 0.

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "umgebung.h"

struct MdbAusgabe {
    bool ok = false;
    QString aus;
    QString fehler;
};

inline QString mdbProgramm(const QString& name) {
    return QStandardPaths::findExecutable(name);
}

/// Ends the test when mdbtools is not installed: skipped, or failed in a CI run (umgebung.h).
#define MDBTOOLS_NOETIG()                                                                                    \
    PROGRAMME_NOETIG("mdbtools", "mdb-ver", "mdb-tables", "mdb-schema", "mdb-count", "mdb-json")

inline MdbAusgabe mdbLauf(const QString& programm, const QStringList& argumente) {
    QProcess p;
    p.start(mdbProgramm(programm), argumente);
    MdbAusgabe a;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        a.fehler = QStringLiteral("timeout");
        return a;
    }
    a.aus = QString::fromUtf8(p.readAllStandardOutput());
    a.fehler = QString::fromUtf8(p.readAllStandardError());
    a.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && a.fehler.isEmpty();
    return a;
}

/// Every row of a table as mdb-json gives it (NULL fields are absent).
inline QList<QJsonObject> mdbZeilen(const QString& datei, const QString& tabelle, QString* fehler = nullptr) {
    const MdbAusgabe a = mdbLauf(QStringLiteral("mdb-json"), {datei, tabelle});
    QList<QJsonObject> zeilen;
    if (!a.ok) {
        if (fehler) *fehler = a.fehler.isEmpty() ? QStringLiteral("mdb-json failed") : a.fehler;
        return zeilen;
    }
    const QStringList liste = a.aus.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& z : liste) {
        QJsonParseError pe;
        const QJsonDocument d = QJsonDocument::fromJson(z.toUtf8(), &pe);
        if (pe.error != QJsonParseError::NoError || !d.isObject()) {
            if (fehler) *fehler = QStringLiteral("unreadable line: ") + z;
            return {};
        }
        zeilen.append(d.object());
    }
    return zeilen;
}
