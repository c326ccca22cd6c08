#pragma once

#include <QString>

/// Cell texts of the position grid as the sheet arithmetic and the document files see them:
/// row 0 is the header, rows 1 .. zeilen()-1 are the document's lines, 8 columns.
class Zellen {
public:
    virtual ~Zellen() = default;
    virtual int zeilen() const = 0;
    virtual QString text(int zeile, int spalte) const = 0;
    virtual void setText(int zeile, int spalte, const QString& text) = 0;
};

/// Column numbers of the position grid.
namespace spalte {
constexpr int Pos = 0;
constexpr int Bezeichnung = 1;
constexpr int Anzahl = 2;
constexpr int Einzelpreis = 3;
constexpr int MWST = 4;
constexpr int St = 5;
constexpr int Gesamt = 6;
constexpr int W = 7;
constexpr int Anzahl_Spalten = 8;
} // namespace spalte
