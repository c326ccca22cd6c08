#pragma once

#include "documents/bezug.h"
#include "documents/steuerfall.h"
#include "sheet/zellen.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <functional>
#include <optional>

// The document file (".rcn" invoice, ".ang" offer): an info line and one line per described grid row,
// every field preceded by ";", Windows-1252, every line ended by CR LF. The writer keeps what the
// file cannot hold out of every field, as the main window's boxes do: a ";" becomes ",", a line
// break or another control character a blank; a character Windows-1252 cannot hold is refused.
// An older file whose text held a ";" reads back shifted: the text after it moves one field on.

struct Gelesen;
class Felder;

/// What the info line holds, by main-window field.
struct Dokumentkopf {
    QString nummer;               ///< Text6
    QString betrag;               ///< Text5
    std::array<QString, 6> kunde; ///< Text4(0..5); index 5 is the optional line
    QString datum;                ///< Text7
};

/// A text for a field of a document line: the file cannot hold ";" inside a field (it would split
/// it), so it becomes ",".
QString ohneFeldtrenner(QString text);
/// A field as the writer stores it: ";" becomes ",", line breaks and the other control characters
/// (except the tab) become blanks.
QString dokumentfeld(const QString& text);

/// ";" number ";" amount ";" company ";" owner ";" street ";" place ";" customer number ";" date ";"
/// optional line: nine separators, each field as `dokumentfeld` stores it.
QString infozeile(const Dokumentkopf& kopf);

/// The file content: the info line (line breaks and control characters as blanks), then ";" + the
/// eight cells of every row 1.. whose description (column 1) is not empty, each as `dokumentfeld`.
/// A character Windows-1252 cannot hold becomes "?" here; `dokumentSpeichern` refuses it first.
QByteArray dokumentInhalt(const QString& infozeile, const Zellen& z);
/// The same followed, for a Stornorechnung or Rechnungskorrektur, by the line `bezugszeile(*bezug)`;
/// without a reference the bytes are those above; then, for a case other than Normal, the line
/// `steuerfallzeile(steuer)`.
QByteArray dokumentInhalt(const QString& infozeile, const Zellen& z, const std::optional<Rechnungsbezug>& bezug,
                          const Steuerangabe& steuer = {});

/// Where the document holds a character Windows-1252 cannot hold, as the German sentence that
/// names the field and the character ("Die Zelle „Bezeichnung“ in Zeile 2 enthält das Zeichen
/// „…“, das die Rechnungsdatei nicht speichern kann …"); "" when the file can hold every text. The
/// info line's fields are named after the main window's boxes.
QString dokumentZeichenFehler(const QString& infozeile, const Zellen& z);

/// Told when a box of the main window refuses a character Windows-1252 cannot hold.
QString fremdzeichenMeldung(const QString& zeichen);

/// True when a row that saving writes (it has a description) has a price: a priced position as the
/// sheet numbers and totals it.
bool hatBepreistePosition(const Zellen& z);
/// Asked before an invoice without a priced position is saved (Yes, No).
QString ohnePreisFrage(const QString& nummer);

enum class Speicherstatus {
    Gespeichert,
    OhneZeilen, ///< the grid has no rows: nothing done, nothing to show
    OhneName,   ///< empty file name: nothing written, refusal message
    Fehler,     ///< not written; the previous file is untouched; `fehler` holds the classic number
    Zeichen     ///< a text holds a character the file cannot hold: nothing written, `text` says which
};
struct Speicherergebnis {
    Speicherstatus status = Speicherstatus::Gespeichert;
    int fehler = 0;
    QString text; ///< `Zeichen`: `dokumentZeichenFehler`
};

/// `flex_save` without its message boxes: writes the document atomically.
Speicherergebnis dokumentSpeichern(const QString& dateiname, const Dokumentkopf& kopf, const Zellen& z);
/// The same with a ready-made info line.
Speicherergebnis dokumentSpeichern(const QString& dateiname, const QString& infozeile, const Zellen& z);
/// The same for a document that may be a Stornorechnung or Rechnungskorrektur (`bezug`).
Speicherergebnis dokumentSpeichern(const QString& dateiname, const QString& infozeile, const Zellen& z,
                                   const std::optional<Rechnungsbezug>& bezug, const Steuerangabe& steuer = {});

struct Meldungstext {
    QString text;
    QString titel; ///< empty: the program's standard title
};
/// The message `flex_save` shows for a result; nullopt for `OhneZeilen`.
std::optional<Meldungstext> speicherMeldung(const Speicherergebnis& e, const QString& dateiname);

/// What reading a document changed besides the cells. Fields the file did not reach stay nullopt
/// (the main window keeps their boxes as they are); the customer block is always emptied first.
struct Ladeergebnis {
    std::optional<QString> nummer;   ///< Text6
    std::optional<QString> betrag;   ///< Text5
    std::array<QString, 6> kunde;    ///< Text4(0..5)
    std::optional<QString> datum;    ///< Text7: info line with exactly eight or nine separators
    std::optional<QString> waehrung; ///< from the first position line's W field, "EUR" when empty
    int zeile = 0;                   ///< row for the cursor (column 1): lines read, or the failing line
    bool vollstaendig = false;       ///< false when the file could not be opened or a line was short
    /// A Stornorechnung or Rechnungskorrektur: its kind and reference, from the file's last line.
    std::optional<Rechnungsbezug> bezug;
    /// The tax case from the file's last line (`steuerfallzeile`); Normal when there is none.
    Steuerangabe steuer;
};

/// The info line `zeile` (split into `f`) as the open dialog takes it: number, amount and the
/// customer fields in order until the first one missing; the date only with exactly eight or nine
/// separators, the optional line only with nine.
void infozeileLesen(QStringView zeile, const Felder& f, Ladeergebnis& e);

/// Header texts of row 0.
const std::array<QString, spalte::Anzahl_Spalten>& kopfzeile();

/// `flex_laden` without the window: empties every cell, rewrites the header texts, and fills the
/// grid from the file. Rows are only ever added, through `zeilenSetzen(neue Anzahl)`, so that the
/// grid ends with max(previous rows, lines + 1) rows (the caller sets three rows first). Stops
/// silently at the first line with too few fields, keeping what was read. A last line that is a
/// `bezugszeile` is no position: it gives `Ladeergebnis::bezug` and the file counts as complete; so
/// is a last line `steuerfallzeile` (after the `bezugszeile`, where there is one).
Ladeergebnis dokumentLaden(const QString& datei, Zellen& z, const std::function<void(int)>& zeilenSetzen);
/// The same over bytes already read (`geoeffnet` false: as for a file that cannot be opened).
Ladeergebnis dokumentLaden(const QByteArray& bytes, bool geoeffnet, Zellen& z,
                           const std::function<void(int)>& zeilenSetzen);

/// Most lines a document file may have: more is no document of this program (a sheet of that size
/// would no longer fit in memory).
constexpr int MaxDokumentzeilen = 100000;
/// True for bytes a document holds: anything but NUL and the control characters other than CR, LF
/// and Tab.
bool dokumentzeichen(QByteArrayView bytes);
/// Why a file read with `dateiLesen` is refused as a document, in German ("" when it may be read):
/// no regular file, too large, bytes no document holds, or more than `MaxDokumentzeilen` lines. A
/// file that could not be opened is not refused here; reading it keeps its described outcome.
QString dokumentPruefen(const Gelesen& datei);

/// Preview of the open dialog: fields 1..8 of the first line, each set only when the line has it
/// (the date only for exactly eight or nine separators). Unreadable or empty files give nothing.
std::array<std::optional<QString>, 8> infoVorschau(const QString& datei);
