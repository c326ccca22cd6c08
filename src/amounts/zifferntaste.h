#pragma once

#include <QString>

/// What the key filter needs to know of the text box being typed into.
struct TextfeldZustand {
    QString text;
    int cursor = 0;          ///< caret position
    int auswahlStart = 0;    ///< start of the selection
    int auswahlLaenge = 0;   ///< length of the selection (0: none)
};

/// Decides on one typed character for a numeric text field. Returns the key code to use: unchanged,
/// converted (point and comma to the locale's separator) or 0 when the key is swallowed.
/// `oText` is null when there is no text box.
int Check_NumericKey(int KeyAscii, bool bAllowDecimal, bool bAllowNegative, const TextfeldZustand* oText,
                     const QString& land);
