#pragma once

#include "export/datevexport.h"

#include <QString>
#include <QWidget>
#include <functional>

class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;

/// "DATEV-Export": the booking batch of a period for the tax adviser. The window shows, for the
/// period chosen, the sums per account that the file will hold (debit, credit, balance), the number
/// of bookings and any note, and saves the file where the user says.
class DatevExportfenster : public QWidget {
    Q_OBJECT
public:
    explicit DatevExportfenster(QWidget* eltern = nullptr);

    QDateEdit* Von;             ///< "Von"
    QDateEdit* Bis;             ///< "Bis"
    QTableWidget* Kontensummen; ///< "Summen je Konto": Konto, Soll, Haben, Saldo
    QLabel* Anzahl;             ///< "12 Buchungen" or why there is no file
    QLabel* Hinweise;           ///< notes that do not stop the export
    QPushButton* Einstellungen; ///< "Einstellungen …"
    QPushButton* Speichern;     ///< "Speichern …"
    QPushButton* Schliessen;    ///< "Schließen"

    /// Shows the previous month of `heute` for the folder `ordner` (that holds the year folders) with
    /// the settings of `inidatei`.
    void zeigen(const QString& ordner, const QString& inidatei, const QDate& heute);
    /// Reads the journals and settings again and shows the sums of the period.
    void aktualisieren();
    const datev::Exportlauf& lauf() const { return m_lauf; }

    /// Where the file goes: title, suggested path, filter; empty when the user cancels. Tests
    /// replace the file dialog.
    std::function<QString(const QString&, const QString&, const QString&)> speicherortWaehlen;
    /// Shows a German message (title, text, whether it is a warning). Tests record it instead.
    std::function<void(const QString&, const QString&, bool)> meldung;
    /// Opens the settings "DATEV und Umsatzsteuer" (the window reads them again afterwards).
    std::function<void()> einstellungenOeffnen;
    /// The time the file is made (tests fix it).
    std::function<QDateTime()> uhr;

public slots:
    void Speichern_Click();

private:
    QString m_ordner;
    QString m_inidatei;
    datev::Exportlauf m_lauf;
};
