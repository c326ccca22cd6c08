#pragma once

#include <QString>
#include <QStringList>

// A file handed to the program on start, as a file manager does on a double-click
// ("kontorix /pfad/1001.rcn").

/// What kind of file the program was asked to open, by its name.
enum class Dateiart {
    Beleg,     ///< a saved invoice (.rcn) or offer (.ang): opens in the main window
    ERechnung, ///< an incoming electronic invoice (.xml, .pdf)
    Unbekannt, ///< anything else
};

Dateiart dateiartVon(const QString& pfad);

/// The file among the arguments after the program's name: the first that is not an option ("-…"),
/// a file: URL turned into its local path. Empty when there is none.
QString dateiAusArgumenten(const QStringList& argumente);
