#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

// The program without windows, for batch use: "kontorix --pdf <datei.rcn> [-o <ziel.pdf>]" writes a
// saved document as printed to a PDF file, "kontorix --e-rechnung <datei.rcn> [--format …] [-o
// <ziel>]" a saved invoice as e-invoice, "kontorix --pruefen <datei.xml|datei.pdf>" checks a received
// e-invoice. Settings, letterhead, logo and Kunden.ini come from the program's folder as always.

struct Befehl {
    enum class Art { Keiner, Pdf, ERechnung, Pruefen, Hilfe };
    Art art = Art::Keiner;
    QString datei;  ///< the document file
    QString ziel;   ///< "-o": the file to write; empty: the default beside the document
    QString format; ///< "--format" of "--e-rechnung": "xrechnung-cii" (default), "xrechnung-ubl", "zugferd"
    QString fehler; ///< German message when the arguments cannot be used
};

/// The command in the arguments after the program's name; `Art::Keiner` when they name none (the
/// program then starts its windows).
Befehl befehlLesen(const QStringList& argumente);

/// Runs the command with the settings of `programmverzeichnis`/`programmname`.ini. Messages go to
/// `fehlerausgabe`, the written file's path to `ausgabe`. Answers the exit code: 0, or 1 on failure;
/// "--pruefen" prints its findings to `ausgabe` and answers 0, 1 (the invoice has errors) or 2 (the
/// file is no readable e-invoice).
int befehlAusfuehren(const Befehl& befehl, const QString& programmverzeichnis, const QString& programmname,
                     QTextStream& ausgabe, QTextStream& fehlerausgabe);

/// Usage text ("--help" or "-h" prints it).
QString befehlHilfe();
