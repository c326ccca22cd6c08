#pragma once

#include "export/jet/jetformat.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

class SichereDatei;

namespace jet {

/// A column of the user table: a Double or a Text of at most `zeichen` characters (1 to 255).
struct Spalte {
    enum class Art { Double, Text };
    QString name;
    Art art = Art::Double;
    int zeichen = 0;
};

struct Tabelle {
    QString name; ///< letters A-Z only
    QList<Spalte> spalten;
};

/// Writes a new Jet 4 database (Access 2000-2003 format; page size 4096, general sort order, code
/// page 1252) with the full system catalogue and one user table, then appends rows to that table.
/// The file appears under its name only when `abschliessen` succeeds; until then an existing file
/// of that name stays untouched.
///
///     JetSchreiber s;
///     if (!s.anlegen(pfad, tabelle)) ... s.errorString()
///     s.zeileAnhaengen({1.0, QStringLiteral("Abc"), ...});
///     if (!s.abschliessen()) ... s.errorString()
class JetSchreiber {
public:
    /// `erstellt` is the creation time written into the header and the catalogue.
    explicit JetSchreiber(const QDateTime& erstellt = QDateTime::currentDateTime());
    ~JetSchreiber();
    JetSchreiber(const JetSchreiber&) = delete;
    JetSchreiber& operator=(const JetSchreiber&) = delete;

    bool anlegen(const QString& pfad, const Tabelle& tabelle);
    /// One value per column: std::monostate (NULL), double for Double, QString for Text. A row that
    /// does not fit its columns is refused (false, errorString says why) and the writer goes on;
    /// after a write failure every further call fails.
    bool zeileAnhaengen(const std::vector<Wert>& werte);
    /// Writes the catalogue and the maps and puts the file in place.
    bool abschliessen();
    /// Drops the unfinished file.
    void abbrechen();

    QString errorString() const { return m_fehler; }
    /// Classic error number (`fehler_code`) of a failed file operation, 0 for any other failure.
    int fehlernummer() const { return m_fehlernummer; }
    /// True between a successful `anlegen` and the end (finished, dropped or failed).
    bool offen() const { return m_datei && !m_kaputt; }
    qint64 zeilen() const { return m_zeilen; }
    /// Pages of the finished file (after `abschliessen`).
    int seiten() const { return m_seitenGesamt; }

private:
    bool seiteSchreiben(const QByteArray& seite);
    bool dateiFehler(const QString& was);
    bool datenseiteAbschliessen();

    double m_erstellt;
    std::unique_ptr<SichereDatei> m_datei;
    Tabelle m_tabelle;
    QList<SpaltenDef> m_spalten;
    std::unique_ptr<Datenseite> m_seite;
    std::uint32_t m_naechsteSeite = 0;
    std::uint32_t m_letzteDatenseite = 0;
    qint64 m_zeilen = 0;
    int m_seitenGesamt = 0;
    bool m_kaputt = false;
    QString m_fehler;
    int m_fehlernummer = 0;
};

} // namespace jet
