#pragma once

#include <QString>

// Where an installed copy keeps the user's files, and the hint that tells the user so once.

/// True when the program lies below /usr, the package manager's tree: an installed copy never
/// writes there, not even when run by root.
bool imSystemordner(const QString& programmordner);

/// The hint shown on the first start of an installed copy, which keeps its files in
/// `arbeitsordner` instead of beside the program: where that folder is. Empty when the files lie
/// beside the program or the hint was already shown for that folder.
QString ersterStartHinweis(const QString& programmordner, const QString& arbeitsordner);

/// Notes in `arbeitsordner` that the hint was shown; 0 or the classic error number.
int ersterStartHinweisVermerken(const QString& arbeitsordner);
