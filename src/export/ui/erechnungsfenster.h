#pragma once

#include "masterdata/adressen.h"

#include <QString>
#include <QWidget>

class Programm;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

/// "E-Rechnung erstellen": the e-invoice of one saved invoice, reached from the export window. The
/// user picks the format (XRechnung CII, XRechnung UBL or ZUGFeRD PDF) and checks the buyer's data,
/// which are offered from Kunden.ini and the customer block and remembered there per customer. The
/// file goes into the invoice's year folder; nothing is written while data is missing.
class ERechnungsfenster : public QWidget {
    Q_OBJECT
public:
    explicit ERechnungsfenster(Programm& programm);

    QLineEdit* rechnungFeld = nullptr;      ///< "Rechnung": the invoice file (read-only)
    QLineEdit* kundeFeld = nullptr;         ///< "Kunde": company or name of the customer block (read-only)
    QComboBox* formatWahl = nullptr;        ///< "Format": the e-invoice formats, XRechnung CII first
    QGroupBox* kaeuferRahmen = nullptr;     ///< "Käufer"
    QLineEdit* referenzFeld = nullptr;      ///< "Käuferreferenz (Leitweg-ID)"
    QLineEdit* emailFeld = nullptr;         ///< "E-Mail-Adresse des Käufers"
    QLineEdit* plzFeld = nullptr;           ///< "PLZ"
    QLineEdit* ortFeld = nullptr;           ///< "Ort"
    QLineEdit* landFeld = nullptr;          ///< "Land (z. B. DE)"
    QLabel* hinweis = nullptr;              ///< asks for postcode, town or country the block does not give
    QLineEdit* zielFeld = nullptr;          ///< "Zieldatei" (read-only)
    QPushButton* erstellenKnopf = nullptr;  ///< "Erstellen"
    QPushButton* schliessenKnopf = nullptr; ///< "Schließen"

    /// Shows the invoice `dokument` with the buyer data offered for its customer.
    void rechnungZeigen(const QString& dokument);
    /// "Erstellen": remembers the buyer data, checks, asks before replacing a file and writes.
    void erstellen();

private:
    void zielZeigen();
    QString kennung() const;

    Programm& p;
    QString m_dokument;
    QString m_nummer;
    Kundenfelder m_kunde;
};
