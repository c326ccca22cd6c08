#pragma once

// Reading e-invoices back through xmllint, an independent XML reader: the schema check and XPath
// queries. Paths are written with plain element names ("//LineTotalAmount"); they are matched by
// local name, so one query serves CII and UBL prefixes alike.

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "umgebung.h"

/// Ends the test when xmllint is not installed: skipped, or failed in a CI run (umgebung.h).
#define XMLLINT_NOETIG() PROGRAMME_NOETIG("libxml2-utils", "xmllint")

struct XmllintAusgabe {
    int code = -1;
    QString aus;
    QString fehler;
};

inline XmllintAusgabe xmllint(const QStringList& argumente) {
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("xmllint")), argumente);
    XmllintAusgabe a;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        a.fehler = QStringLiteral("timeout");
        return a;
    }
    a.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    a.aus = QString::fromUtf8(p.readAllStandardOutput());
    a.fehler = QString::fromUtf8(p.readAllStandardError());
    return a;
}

/// "" when the file passes the schema, else xmllint's complaint.
inline QString schemaFehler(const QString& datei, const QString& schema) {
    const XmllintAusgabe a = xmllint({QStringLiteral("--noout"), QStringLiteral("--schema"), schema, datei});
    return a.code == 0 ? QString() : (a.fehler.isEmpty() ? QStringLiteral("xmllint failed") : a.fehler);
}

/// "//A/B[2]/@x" → "//*[local-name()='A']/*[local-name()='B'][2]/@x": every capitalised name is an
/// element (attributes and XPath functions are written in lower case).
inline QString lokalerPfad(const QString& pfad) {
    static const QRegularExpression name(QStringLiteral("(?<![@'\\w-])([A-Z][A-Za-z0-9]*)"));
    QString aus = pfad;
    aus.replace(name, QStringLiteral("*[local-name()='\\1']"));
    return aus;
}

/// The text of every node the path selects, in document order (xmllint prints one per line); the
/// value of an expression such as "string(...)" or "count(...)" as one entry.
inline QStringList xpath(const QString& datei, const QString& pfad) {
    const XmllintAusgabe a = xmllint({QStringLiteral("--xpath"), lokalerPfad(pfad), datei});
    if (a.code != 0) return {};
    QString aus = a.aus;
    if (aus.endsWith(QLatin1Char('\n'))) aus.chop(1);
    return aus.split(QLatin1Char('\n'));
}

inline QString xpathText(const QString& datei, const QString& pfad) {
    return xpath(datei, QStringLiteral("string(") + pfad + QLatin1Char(')')).value(0);
}

/// The string values of several paths below `basis` in one call, in the order given (the values
/// must not contain "|").
inline QStringList xpathFelder(const QString& datei, const QString& basis, const QStringList& pfade) {
    QStringList teile;
    for (const QString& p : pfade)
        teile << QStringLiteral("string(") + basis + p + QLatin1Char(')');
    const QString ausdruck = teile.size() == 1 ? teile.front()
                                               : QStringLiteral("concat(") +
                                                     teile.join(QStringLiteral(", '|', ")) + QLatin1Char(')');
    QStringList werte = xpath(datei, ausdruck).value(0).split(QLatin1Char('|'));
    while (werte.size() < pfade.size())
        werte << QString();
    return werte;
}
