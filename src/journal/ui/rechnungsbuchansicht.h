#pragma once

#include "documents/belegdatei.h"
#include "journal/uebersichtsmodell.h"

#include <QDate>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

/// The window "Rechnungsbuch": every document of a year, issued, cancelled or never issued, with its
/// figures and state; filtered by text, month and state, with the sums of what is shown below the
/// list, and what each invoice still asks for (paid, open, due, days overdue, reminder level) with
/// a filter for open and overdue invoices. Payments are recorded and undone here. Opening, issuing
/// and cancelling are the program's business: the window hands the chosen
/// document to its hooks and reads the year again afterwards.
class Rechnungsbuchansicht : public QWidget {
    Q_OBJECT
public:
    explicit Rechnungsbuchansicht(QWidget* eltern = nullptr);
    ~Rechnungsbuchansicht() override;

    QComboBox* Jahr;         ///< "Jahr": the year folders, and the year asked for
    QLineEdit* Suche;        ///< "Suche": number, customer, customer number, state, reference
    QComboBox* Monat;        ///< "Monat": "alle", "Januar" … "Dezember"
    QComboBox* Status;       ///< "Status": "alle" and the states
    QComboBox* Zahlstand;    ///< "Zahlung": "alle", "offen", "überfällig"
    QTableView* Tabelle;     ///< "Belege"
    QLabel* Hinweis;         ///< a damaged journal, shown only then
    QLabel* Anzahl;          ///< "12 von 140 Belegen"
    QLabel* Summen;          ///< the sums of the shown rows
    QPushButton* Oeffnen;    ///< "Öffnen"
    QPushButton* Ausstellen; ///< "Ausstellen"
    QPushButton* Stornieren; ///< "Stornieren"
    QPushButton* Korrektur;  ///< "Rechnungskorrektur"
    QPushButton* Mahnen;     ///< "Mahnung schreiben…"
    QPushButton* ZahlungErfassen;   ///< "Zahlung erfassen…"
    QPushButton* ZahlungStornieren; ///< "Zahlung stornieren…"
    QPushButton* AlsCsv;     ///< "Als CSV exportieren"
    QPushButton* Schliessen; ///< "Schließen"

    /// Shows the year `jahr` of the folder `ordner` (the folder holding the year folders), the saved
    /// invoices read under `v`.
    void zeigen(const QString& ordner, int jahr, const Belegvorgaben& v);
    /// Reads the shown year again, keeping filter, order and the chosen document.
    void neuLaden();

    journal::Uebersichtsmodell& modell() { return *m_modell; }
    int jahr() const { return m_jahr; }
    /// The chosen document; nullptr when none.
    const journal::Uebersichtszeile* gewaehlt() const;

    /// The document goes to the main sheet.
    std::function<void(const journal::Uebersichtszeile&)> oeffnen;
    /// Issues the document (the window reads the year again afterwards).
    std::function<void(const journal::Uebersichtszeile&)> ausstellen;
    /// Cancels the document by a Stornorechnung (the window reads the year again afterwards).
    std::function<void(const journal::Uebersichtszeile&)> stornieren;
    /// Starts a Rechnungskorrektur of the document on the main sheet.
    std::function<void(const journal::Uebersichtszeile&)> korrigieren;
    /// Writes a reminder for the document (the window reads the year again afterwards).
    std::function<void(const journal::Uebersichtszeile&)> mahnen;
    /// Where the list is saved: title, suggested path, filter; empty when the user cancels. Tests
    /// replace the file dialog.
    std::function<QString(const QString&, const QString&, const QString&)> speicherortWaehlen;
    /// A payment as the user enters it.
    struct Zahlungseingabe {
        QString betrag; ///< as typed ("200,00")
        QDate datum;
        QString notiz;
    };
    /// Asks for a payment on the document (the dialog "Zahlung erfassen"); nullopt when cancelled.
    /// Tests replace the dialog.
    std::function<std::optional<Zahlungseingabe>(const journal::Uebersichtszeile&)> zahlungAbfragen;
    /// One payment of a document that can be undone: its line number in the journal and a text.
    struct Zahlungswahl {
        int lfd = 0;
        QString text; ///< "19.03.2026: 100,00 EUR (Teilzahlung)"
    };
    /// Asks which of `zahlungen` to undo and why (the dialog "Zahlung stornieren"); nullopt when
    /// cancelled, else the Lfd and the note. Tests replace the dialog.
    std::function<std::optional<std::pair<int, QString>>(const journal::Uebersichtszeile&,
                                                         const std::vector<Zahlungswahl>&)>
        zahlungsstornoAbfragen;
    /// Shows a German message (title, text, whether it is a warning). Tests record it instead.
    std::function<void(const QString&, const QString&, bool)> meldung;

public slots:
    void Oeffnen_Click();
    void Ausstellen_Click();
    void Stornieren_Click();
    void Korrektur_Click();
    void Mahnen_Click();
    void AlsCsv_Click();
    void ZahlungErfassen_Click();
    void ZahlungStornieren_Click();

private:
    void jahrGewaehlt();
    void filterGeaendert();
    void auswahlGeaendert();
    void summenZeigen();
    void laden(int jahr);
    void melden(const QString& titel, const QString& text, bool warnung);
    std::optional<Zahlungseingabe> zahlungsdialog(const journal::Uebersichtszeile& z);
    std::optional<std::pair<int, QString>> stornodialog(const journal::Uebersichtszeile& z,
                                                        const std::vector<Zahlungswahl>& zahlungen);

    journal::Uebersichtsmodell* m_modell;
    QString m_ordner;
    Belegvorgaben m_vorgaben;
    int m_jahr = 0;
    bool m_fuellen = false; ///< while the year box is filled: its signal is not a choice
};
