#pragma once

#include "settings/steuerberatung.h"

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

/// "DATEV und Umsatzsteuer": what the tax adviser's export and the VAT return figures need, kept in
/// section "DATEV" of the settings file. The accounts show the chart's standard account where none
/// is set; a BU key is entered only for an account without automatic function.
class Steuerberatungsdialog : public QDialog {
    Q_OBJECT
public:
    explicit Steuerberatungsdialog(QWidget* eltern = nullptr);

    QLineEdit* Beraternummer;
    QLineEdit* Mandantennummer;
    QLineEdit* WJBeginn;        ///< "Beginn des Wirtschaftsjahres (TTMM)"
    QSpinBox* Sachkontenlaenge; ///< 4 to 8
    QComboBox* Kontenrahmen;    ///< "SKR03", "SKR04"
    QComboBox* Debitoren;       ///< "Ein Sammelkonto für alle Kunden", "Kundennummer + Basis"
    QLineEdit* Sammelkonto;
    QLineEdit* Debitorenbasis;
    QCheckBox* IstVersteuerung; ///< "Ist-Versteuerung (nach vereinnahmten Entgelten)"
    QTableWidget* Konten;       ///< per account: Zweck, Konto, BU-Schlüssel
    QPushButton* Speichern;
    QPushButton* Abbrechen;

    /// Shows the values of the settings file `inidatei`.
    void laden(const QString& inidatei);
    /// The values as the fields hold them.
    Steuerberatung werte() const;
    /// "Speichern": writes section "DATEV"; answers the classic error number (0 on success).
    int speichern();

    /// Shows a German message (title, text). Tests record it instead.
    std::function<void(const QString&, const QString&)> meldung;

private:
    void rahmenGewaehlt();
    QString m_inidatei;
};
