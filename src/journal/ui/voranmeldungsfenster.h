#pragma once

#include "journal/ustva.h"

#include <QDate>
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

/// "Umsatzsteuer-Voranmeldung": the figures of the advance VAT return for a month or a quarter, by
/// the form's Kennzahlen, from the Rechnungsbuch of every year folder.
class Voranmeldungsfenster : public QWidget {
    Q_OBJECT
public:
    explicit Voranmeldungsfenster(QWidget* eltern = nullptr);

    QSpinBox* Jahr;         ///< "Jahr"
    QComboBox* Zeitraum;    ///< "Zeitraum": "Januar" … "Dezember", "1. Quartal" … "4. Quartal"
    QLabel* Versteuerung;   ///< how the business is taxed (a setting)
    QTableWidget* Zahlen;   ///< "Kennzahlen": Kennzahl, Bezeichnung, Betrag
    QLabel* Hinweise;       ///< notes and why there are no figures
    QPushButton* Schliessen; ///< "Schließen"

    /// Shows the previous month of `heute` for the folder `ordner` with the settings of `inidatei`.
    void zeigen(const QString& ordner, const QString& inidatei, const QDate& heute);
    /// Reads the journals again and shows the chosen period.
    void aktualisieren();
    /// "2026-03" or "2026-Q1" as chosen.
    QString zeitraumText() const;
    const umsatz::Voranmeldung& voranmeldung() const { return m_v; }

private:
    QString m_ordner;
    QString m_inidatei;
    umsatz::Voranmeldung m_v;
};
