#pragma once

#include "export/exportformat.h"

#include <QByteArray>
#include <QString>

// Text export of one saved invoice: header, the position rows, a separator row and seven labelled
// summary rows (number, amount under "Gesamt", company, owner, street, place, customer number). It
// is defined on the file's texts: it reads the document as the file stands.

struct CsvInhalt {
    QByteArray bytes;                        ///< Windows-1252, CR LF; complete only when `fehler` is 0
    int fehler = 0;                          ///< 9 when a position line or the info line lacks a field
    QString text;                            ///< which line lacks fields, in German
    int positionen = 0;                      ///< position rows written
    QList<AusgelassenePosition> ausgelassen; ///< rows shifted by a ";" in an older file's text
};
/// The export of a document. The header takes the current tax term and currency (a ";" in them
/// becomes ",", a line break a blank, so the header keeps its columns); the file's date and
/// optional line are not exported. A row shifted by a ";" in its text is left out and listed.
CsvInhalt csvInhalt(const Beleg& beleg, const QString& steuerbegriff, const QString& waehrung);

/// File name without ".rcn" (case-sensitive, as the classic export does).
QString csvBasisname(const QString& dokumentname);

class CsvExport : public Exportformat {
public:
    CsvExport(const QString& steuerbegriff, const QString& waehrung)
        : m_steuerbegriff(steuerbegriff), m_waehrung(waehrung) {}

    QString name() const override { return QStringLiteral("Export als Text ( ; )"); }
    QString namensfilter() const override { return QStringLiteral("*.CSV"); }
    /// "<base name>.csv"
    QString dateiname(const Beleg& beleg, const QString& dokumentname) const override;
    Dateibeleg belegLesen(const Gelesen& datei, const QString& pfad, const Belegvorgaben& v) const override;
    /// "Die Rechnung wurde im Ordner <folder>/ gespeichert", titled with the file name. Rows left
    /// out make a success whose note (`auslassungsText`) replaces it.
    std::pair<QString, QString> erfolgsmeldung(const QString& pfad) const override;

protected:
    Exportergebnis ausgeben(const Beleg& beleg, const QString& pfad) override;

private:
    QString m_steuerbegriff;
    QString m_waehrung;
};
