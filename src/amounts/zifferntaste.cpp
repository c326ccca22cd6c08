#include "amounts/zifferntaste.h"

int Check_NumericKey(int KeyAscii, bool bAllowDecimal, bool bAllowNegative, const TextfeldZustand* oText,
                     const QString& land) {
    const bool schweiz = land == QStringLiteral("Schweiz");
    if (KeyAscii >= '0' && KeyAscii <= '9') return KeyAscii;
    if (KeyAscii == 8 || KeyAscii == 13) return KeyAscii;
    if (KeyAscii == '-') {
        if (!bAllowNegative || !oText) return 0;
        // The caret of a selection is its start: the minus then lands at the front either way.
        const int stelle = oText->auswahlLaenge > 0 ? oText->auswahlStart : oText->cursor;
        if (oText->auswahlLaenge == oText->text.size() || stelle == 0) return KeyAscii;
        return 0;
    }
    if (KeyAscii == ',' || KeyAscii == '.') {
        if (!bAllowDecimal) return 0;
        if (!schweiz && KeyAscii == '.')
            KeyAscii = ',';
        else if (schweiz && KeyAscii == ',')
            KeyAscii = '.';
        if (!oText) return KeyAscii;
        // The whole text counts, also a selected part that the key would replace.
        if (oText->text.contains(QLatin1Char(schweiz ? '.' : ','))) return 0;
        return KeyAscii;
    }
    return 0;
}
