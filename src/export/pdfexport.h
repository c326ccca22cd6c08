#pragma once

#include "export/exportformat.h"

#include <QByteArray>

// The printed document as a PDF/A-1b file: the layout of "Alles drucken" with the settings,
// letterhead and logo of the program's files, as for a document printed after the program started.

/// The printed document as PDF/A-1b in memory, titled "Rechnung <Nummer>" ("Angebot <Nummer>") with
/// the seller's company as author. On failure empty, with the failure in `fehler`.
QByteArray druckPdf(const Beleg& beleg, const QString& myinifile, const QString& programmverzeichnis,
                    Exportergebnis& fehler);

class PdfExport : public Exportformat {
public:
    PdfExport(const QString& myinifile, const QString& programmverzeichnis)
        : m_myinifile(myinifile), m_programmverzeichnis(programmverzeichnis) {}

    QString name() const override { return QStringLiteral("Export als PDF"); }
    QString namensfilter() const override { return QStringLiteral("*.PDF"); }
    /// The document's file name without ".rcn" (only a lower-case one) + ".pdf".
    QString dateiname(const Beleg& beleg, const QString& dokumentname) const override;

protected:
    Exportergebnis ausgeben(const Beleg& beleg, const QString& pfad) override;

private:
    QString m_myinifile;
    QString m_programmverzeichnis;
};
