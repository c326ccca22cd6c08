#pragma once

#include "journal/mahnlauf.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

/// "Mahnung schreiben": the level proposed for the invoice, a preview of fee, interest and total,
/// and the two ways out. Either records the reminder in the Rechnungsbuch with its letter archived
/// before the letter leaves; a refusal is shown in the dialog and nothing is written.
class Mahndialog : public QDialog {
    Q_OBJECT
public:
    Mahndialog(const QString& datei, const journal::Mahnumgebung& u, QWidget* eltern = nullptr);

    QComboBox* Stufe;           ///< "Mahnstufe"
    QLabel* Vorschau;           ///< fee, interest, total and deadline of the chosen level
    QLabel* Meldung;            ///< why no reminder can be written, shown only then
    QPushButton* AlsPdf;        ///< "Als PDF speichern"
    QPushButton* Drucken;       ///< "Drucken"
    QPushButton* Abbrechen;     ///< "Abbrechen"

    /// The level chosen (0 Zahlungserinnerung … 2).
    int stufe() const;

    /// Where the PDF goes (title, suggested path); empty when the user cancels. Tests replace the
    /// file dialog.
    std::function<QString(const QString&, const QString&)> speicherortWaehlen;
    /// Prints the letter; calls `freigabe` once the pages are laid out and a printer is there, which
    /// records the reminder (false: nothing is printed). Answers true when printed.
    std::function<bool(const journal::Mahnentwurf&, const std::function<bool()>& freigabe)> drucken;
    /// Shows a German message (title, text, whether it is a warning). Tests record it instead.
    std::function<void(const QString&, const QString&, bool)> meldung;

public slots:
    void AlsPdf_Click();
    void Drucken_Click();

private:
    void stufeGewaehlt();
    bool eintragen(const journal::Mahnentwurf& e);
    void melden(const QString& titel, const QString& text, bool warnung);

    QString m_datei;
    journal::Mahnumgebung m_umgebung;
    bool m_fuellen = false;
};
