#pragma once

// What a test needs of the machine besides the program: a tool that reads the output back
// (poppler-utils, qpdf, zbar-tools, mdbtools, xmllint), the CUPS queue "PDF" that scripts/dienste.sh
// sets up, the right to mount a small file system or to protect a folder from root. Where it is
// missing, a developer's run skips the test and says why. A CI run (environment variable CI set)
// fails it with the same reason instead: there everything is installed and set up, and a green run
// must mean that every check ran.

#include <QByteArray>
#include <QStandardPaths>
#include <QString>
#include <QtGlobal>
#include <QtTest>
#include <initializer_list>

namespace umgebung {

/// True in a CI run: CI is set, and not to "false" or "0".
inline bool imCi() {
    const QByteArray ci = qgetenv("CI").trimmed().toLower();
    return qEnvironmentVariableIsSet("CI") && ci != "false" && ci != "0";
}

/// The first of the named programs that is not installed; empty when all are.
inline QString fehlendesProgramm(std::initializer_list<const char*> namen) {
    for (const char* name : namen)
        if (QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty())
            return QString::fromLatin1(name);
    return {};
}

} // namespace umgebung

/// The test cannot run here, for the reason given (a QString or a string literal): skipped, or in a
/// CI run failed. Like QSKIP it ends the test function it stands in.
#define UMGEBUNG_FEHLT(grund)                                                                                \
    do {                                                                                                     \
        const QString umgebungGrund_ = QString(grund);                                                       \
        if (umgebung::imCi())                                                                                \
            QFAIL(qPrintable(QStringLiteral("CI: ") + umgebungGrund_));                                      \
        else                                                                                                 \
            QSKIP(qPrintable(umgebungGrund_));                                                               \
    } while (0)

/// Ends the test (skipped, or failed in CI) when `bedingung` does not hold.
#define UMGEBUNG_NOETIG(bedingung, grund)                                                                    \
    do {                                                                                                     \
        if (!(bedingung)) UMGEBUNG_FEHLT(grund);                                                             \
    } while (0)

/// Ends the test (skipped, or failed in CI) when one of the named programs is not installed; `paket`
/// names the Debian package(s) that bring them.
#define PROGRAMME_NOETIG(paket, ...)                                                                         \
    do {                                                                                                     \
        const QString umgebungFehlt_ = umgebung::fehlendesProgramm({__VA_ARGS__});                           \
        if (!umgebungFehlt_.isEmpty())                                                                       \
            UMGEBUNG_FEHLT(                                                                                  \
                QStringLiteral("%1 fehlt (Paket %2)").arg(umgebungFehlt_, QStringLiteral(paket)));           \
    } while (0)
