#pragma once

#include "amounts/gebiet.h"
#include "documents/belegdatei.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// One way out: every output format of a document implements `Exportformat`. A format writes a
// `Beleg` to a path, complete or not at all, and tells what went wrong. Adding a format is one new
// class and one line in its list (`exportformate` below, or `erechnungsformate` for the formats of
// the e-invoice window).

struct Gelesen;

/// The outcome of an output as the user is told it: the classic error number of a failure (for
/// `fehler_code`, 0 when it has none) and the German text. After a success the text, when set, is
/// a note the user should read (e.g. positions the database could not take).
struct Exportergebnis {
    bool ok = true;
    int fehler = 0;
    QString text;
    bool abgebrochen = false; ///< the user chose not to replace an existing file; nothing written

    static Exportergebnis fehlschlag(int fehler, const QString& text = QString()) {
        return {false, fehler, text, false};
    }
    static Exportergebnis hinweis(const QString& text) { return {true, 0, text, false}; }
    /// `vorsatz`, the fixed text of the error number, and the text on a paragraph of its own.
    QString meldung(const QString& vorsatz) const;
};

/// A position line of a saved document that an output defined on the file's texts (CSV, database)
/// could not take, with the reasons in German.
struct AusgelassenePosition {
    int zeile = 0; ///< line number in the document file (the info line is line 1)
    QString pos;
    QString bezeichnung;
    QStringList gruende;
};
/// Why a row shifted by a ";" in an older file's text is left out; "" for a row that is not shifted.
QString verschobenGrund(const Belegzeile& zeile);
/// The message after an output that left positions out: "Gespeichert als <datei>, aber …", which
/// positions and why (at most 20 listed), and how many were taken.
QString auslassungsText(const QString& datei, int gespeichert, const QList<AusgelassenePosition>& aus);

/// What the formats take from the program besides the document.
struct Exportumgebung {
    QString myinifile;           ///< the settings file
    QString programmverzeichnis; ///< logo.gif and Kunden.ini beside it
    Gebietsschema gebiet;
    /// The CSV header's tax term and currency: the settings dialog's fields as they stand.
    QString steuerbegriff = QStringLiteral("MWSt.");
    QString waehrung = QStringLiteral("EUR");
};

/// The saved document an output is made from: its path and the SHA-256 of its bytes (for the
/// formats that issue an invoice); empty for a document not read from a file.
struct Belegquelle {
    QString dokument;
    QString sha256;
};

class Exportformat {
public:
    virtual ~Exportformat();
    Exportformat() = default;
    Exportformat(const Exportformat&) = delete;
    Exportformat& operator=(const Exportformat&) = delete;

    /// The caption that offers the format ("Export als Text ( ; )").
    virtual QString name() const = 0;
    /// The files it writes ("*.CSV").
    virtual QString namensfilter() const = 0;
    /// The file name it writes for the document `beleg` read from the file named `dokumentname`.
    virtual QString dateiname(const Beleg& beleg, const QString& dokumentname) const = 0;

    /// The document this format writes from the saved file `pfad` read into `datei`: recalculated as
    /// printed, unless the format is defined on the saved texts.
    virtual Dateibeleg belegLesen(const Gelesen& datei, const QString& pfad, const Belegvorgaben& v) const;
    /// Why `beleg` cannot be written at all (missing data), before anything is written; ok when it can.
    virtual Exportergebnis pruefen(const Beleg& beleg) const;

    /// Writes `beleg` to `pfad`; an existing file is replaced only by a complete new one. False after a
    /// failure, which `fehlertext()` describes.
    bool schreiben(const Beleg& beleg, const QString& pfad);
    /// What went wrong in the last `schreiben`, in German; "" after a success.
    QString fehlertext() const { return m_ergebnis.ok ? QString() : m_ergebnis.text; }
    /// The last outcome with its error number, or the note of a success.
    const Exportergebnis& ergebnis() const { return m_ergebnis; }
    /// The saved document the next `schreiben` writes from.
    void setQuelle(const Belegquelle& q) { m_quelle = q; }
    const Belegquelle& quelle() const { return m_quelle; }

    /// The message after a success: text and title. By default "Erfolgreich als <pfad> gespeichert."
    /// with the title "Speichern".
    virtual std::pair<QString, QString> erfolgsmeldung(const QString& pfad) const;

protected:
    /// The writing itself, for `schreiben`.
    virtual Exportergebnis ausgeben(const Beleg& beleg, const QString& pfad) = 0;

private:
    Exportergebnis m_ergebnis;
    Belegquelle m_quelle;
};

/// Issues the invoice `beleg` for the output `bytes` of format `f` (see `journal::belegAusstellen`)
/// into the Rechnungsbuch of the program folder `programmverzeichnis`, with the rules of `myinifile`
/// and the document `f.quelle()`; `zusatz` and `endung` name the archived file. A refusal or a
/// failed record gives a failure: nothing may be written.
Exportergebnis ausgabeAusstellen(const Exportformat& f, const Beleg& beleg, const QString& myinifile,
                                 const QString& programmverzeichnis, const QString& zusatz,
                                 const QString& endung, const QByteArray& bytes);

using Exportformate = std::vector<std::unique_ptr<Exportformat>>;

/// The settings a saved document is read under for an output: the net mode of the settings file.
Belegvorgaben belegvorgaben(const Exportumgebung& u);

/// The formats of the export window, in the order of its buttons: database, text, PDF.
Exportformate exportformate(const Exportumgebung& u);

/// Asked before an existing file is replaced; false keeps it. Empty: replace without asking.
using Ersetzfrage = std::function<bool(const QString& pfad)>;

/// The saved document `dokument` as format `f` writes it, read once; too large or unreadable files and
/// what the format refuses to read give `fehler` and no document.
struct Exportbeleg {
    std::optional<Beleg> beleg;
    Exportergebnis fehler;
    Belegquelle quelle;
};
Exportbeleg exportbelegLesen(const Exportformat& f, const QString& dokument, const Belegvorgaben& v);

/// Writes `beleg` in format `f` to `ziel`: the format's check first, then the question when `ziel`
/// exists, then the file.
Exportergebnis belegExportieren(Exportformat& f, const Beleg& beleg, const QString& ziel,
                                const Ersetzfrage& ersetzen = {});
/// The saved document `dokument` in format `f` at `ziel`: `exportbelegLesen`, then `belegExportieren`.
Exportergebnis dateiExportieren(Exportformat& f, const QString& dokument, const QString& ziel,
                                const Belegvorgaben& v, const Ersetzfrage& ersetzen = {});

/// The folder "Export" below `zielordner`, as the export window writes into it.
QString exportordner(const QString& zielordner);
/// The export window's export: `dokument` in format `f` into the folder "Export" below `zielordner`
/// (created first when missing), under the format's file name, replacing a file of that name.
/// `ausgabe` receives the file's path once it is known.
Exportergebnis exportieren(Exportformat& f, const QString& dokument, const QString& zielordner,
                           const Belegvorgaben& v, QString* ausgabe = nullptr);
