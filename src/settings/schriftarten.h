#pragma once

#include <QString>
#include <QStringList>

// The fonts offered for the company-name line of the letterhead.

/// The family name without a foundry suffix (" [urw]"), as the font database lists a family that
/// several foundries provide.
QString schriftfamilie(const QString& name);

/// True for a name that sorts at or before "Symbol" in code-unit order (letter case counts), so
/// "Arial" and "Symbol" pass and "Tahoma" or "cantarell" do not.
bool schriftartAngeboten(const QString& name);

/// The list order: letter case ignored, then code-unit order for names that differ only in case.
bool schriftartVor(const QString& a, const QString& b);

/// The screen's fonts, then those of the printer that are not yet there (letter case ignored),
/// each only when offered, without foundry suffixes, sorted.
QStringList schriftartenAuswahl(const QStringList& bildschirm, const QStringList& drucker);

/// The installed font families (screen and printer share one font database here).
QStringList schriftartenInstalliert();
