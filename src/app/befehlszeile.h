#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

// The program without windows, for batch use: "kontorix --pdf <datei.rcn> [-o <ziel.pdf>]" writes a
// saved document as printed to a PDF file, "kontorix --e-rechnung <datei.rcn> [--format …] [-o
// <ziel>]" a saved invoice as e-invoice, "kontorix --pruefen <datei.xml|datei.pdf>" checks a received
// e-invoice, "kontorix --anzeigen <datei.xml|datei.pdf> [-o <ziel.pdf>]" writes it as a readable PDF,
// "kontorix --journal <Jahr>" prints the year's documents as CSV (as the window "Rechnungsbuch"
// lists them), "kontorix --journal-pruefen [<Jahr>]" checks the Rechnungsbuch of a year folder (of
// every one without a year) and its archive, "kontorix --stornieren <datei.rcn>" cancels an issued
// invoice with a Stornorechnung (saved, printed to PDF and issued; its path is printed), "kontorix
// --mahnung <datei.rcn> [--stufe N] [-o <ziel.pdf>]" writes the next (or the given) reminder of an
// issued invoice as PDF and records it in the Rechnungsbuch. Settings,
// letterhead, logo and Kunden.ini come from the
// program's folder as always.
//
// Every argument that starts with "-" must be known: a mistyped option is refused with the usage
// (exit code 2) rather than taken for a window start. Plain arguments (a document to open) and the
// window system's own options (`-style fusion`, `-platform …`) belong to the window start.

struct Befehl {
    enum class Art { Keiner, Pdf, ERechnung, Pruefen, Anzeigen, Journal, JournalPruefen, Stornieren, Mahnung, Hilfe };
    Art art = Art::Keiner;
    int jahr = 0;   ///< "--journal": the year; "--journal-pruefen": the year folder, 0 every one
    QString datei;  ///< the document file
    QString ziel;   ///< "-o": the file to write; empty: the default beside the document
    QString format; ///< "--format" of "--e-rechnung": "xrechnung-cii" (default), "xrechnung-ubl", "zugferd"
    QString fehler; ///< German message when the arguments cannot be used
    int stufe = -1; ///< "--stufe" of "--mahnung": the level asked for; -1 the next one

    /// Everything but the window start runs without a window: the commands, the help and a call
    /// that cannot be used.
    bool ohneFenster() const { return art != Art::Keiner || !fehler.isEmpty(); }
};

/// Exit codes of a command: 0 done, 1 refused (a file that cannot be read or used, a failed write, a
/// journal or archive that is not as it was written), 2 arguments that cannot be used.
namespace befehlscode {
constexpr int Erledigt = 0;
constexpr int Abgelehnt = 1;
constexpr int FalscherAufruf = 2;
} // namespace befehlscode

/// The command in the arguments after the program's name; `Art::Keiner` when they name none (the
/// program then starts its windows).
Befehl befehlLesen(const QStringList& argumente);

/// Runs the command with the settings of `programmverzeichnis`/`programmname`.ini. Messages go to
/// `fehlerausgabe`, the written file's path to `ausgabe`. Answers the exit code (`befehlscode`);
/// "--pruefen" prints its findings to `ausgabe` and answers 0 (no error), 1 (the invoice has errors)
/// or 2 (the file is no readable e-invoice); "--anzeigen" answers 0, 1 (refused) or 2 (no readable
/// e-invoice).
int befehlAusfuehren(const Befehl& befehl, const QString& programmverzeichnis, const QString& programmname,
                     QTextStream& ausgabe, QTextStream& fehlerausgabe);

/// Usage text ("--help" or "-h" prints it).
QString befehlHilfe();
