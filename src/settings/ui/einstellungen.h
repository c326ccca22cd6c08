#pragma once

#include "app/ui/aktivierung.h"
#include "settings/einstellungstabelle.h"
#include "settings/firmendaten.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>

class Drucker;
class Mehrzeilenfeld;
class Profil;
class Programm;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class Textfeld;

/// The settings window. Its fields are the program's current settings: other windows read a setting
/// from its field, so an unsaved edit is seen at once. Created hidden at start-up, never destroyed.
class Einstellungen : public QWidget {
    Q_OBJECT
public:
    explicit Einstellungen(Programm& programm);
    ~Einstellungen() override;

    /// Settings file path (program folder, program name, ".ini"); set on creation.
    QString myinifile;
    /// Text of the "Info" button, rebuilt each time the window becomes active.
    QString info;

    // Fields, by the key they hold (section "Einstellungen").
    /// 0 "IBAN", 1 "BIC", 2 "INHABER", 3 "Wert" (default tax rate), 14 "Drucker" (disabled, the
    /// chosen printer). Entries 4 to 13 do not exist and are null.
    std::array<Textfeld*, 15> Text1{};
    Textfeld* Text2 = nullptr;              ///< "Steuerbegriff"
    Textfeld* Text3 = nullptr;              ///< "Sondertext"
    std::array<Mehrzeilenfeld*, 2> Text4{}; ///< 0 "Zahlungsziel" (80), 1 "SZeile1" (140)
    Textfeld* Text5 = nullptr;              ///< "Rech-Nr" (next invoice number)
    Textfeld* Text6 = nullptr;              ///< "Waehrung"
    Mehrzeilenfeld* Text7 = nullptr;        ///< "R-Text" (50)
    std::array<Textfeld*, 2> Text8{};       ///< 0 "USTID", 1 "Steuer_Nr"
    QCheckBox* Check1 = nullptr;            ///< "Vorbelegung"
    QCheckBox* Check2 = nullptr;            ///< "Regelung"
    std::array<QCheckBox*, 2> Check3{};     ///< "USTID_sichtbar", "Steuer_Nr_sichtbar"
    QCheckBox* Check4 = nullptr;            ///< "Netto": net-price mode, read by every recalculation
    QCheckBox* Check5 = nullptr;            ///< "Grafik"
    QCheckBox* Check6 = nullptr;            ///< "ZZanzeigen"
    std::array<QLabel*, 2> Label6{};        ///< captions "USTID_Name", "Steuer_Nr_name"
    /// The company's letterhead texts (section "Briefkopf"): 0 company name, 1 second line,
    /// 2 address line, 3 contact line, 4 sender line.
    std::array<Textfeld*, 5> Kopftext{};
    QListWidget* List1 = nullptr;       ///< "Schriftart"
    QListWidget* List2 = nullptr;       ///< "Große"
    QComboBox* Combo1 = nullptr;        ///< printer list
    QComboBox* Combo2 = nullptr;        ///< "Adress-v"
    QComboBox* Combo3 = nullptr;        ///< "Rand"
    std::array<QComboBox*, 4> Combo4{}; ///< "Firmentext0" .. "Firmentext3"
    Textfeld* links = nullptr;          ///< "links"
    Textfeld* oben = nullptr;           ///< "oben"

    // Additions for the lawful invoice (section "Zusatz").
    Textfeld* leistungsdatum = nullptr;         ///< "Leistungsdatum": the date-of-supply line
    QCheckBox* leistungsdatumDrucken = nullptr; ///< "LeistungsdatumDrucken"
    QCheckBox* giroCode = nullptr;              ///< "GiroCode": follows the IBAN until set
    QCheckBox* festschreiben = nullptr;         ///< "Festschreiben": issued invoices are locked
    /// The seller's e-invoice data (section "ERechnung"): 0 "Firma" (follows the letterhead's
    /// company name until set), 1 "Strasse", 2 "PLZ", 3 "Ort", 4 "Land", 5 "Kontakt",
    /// 6 "Telefon", 7 "EMail", 8 "Zahlungsfrist" (days, digits only).
    std::array<QLineEdit*, 9> erechnung{};
    /// Reminders (section "Mahnwesen"): 0 … 2 the fee of the Zahlungserinnerung, 1. and 2. Mahnung,
    /// 3 "Frist" (days), 4 "Basiszins" (dates and rates).
    std::array<QLineEdit*, 5> mahnwesen{};
    QLabel* basiszinsHinweis = nullptr; ///< whether the base-rate list is usable and current

    std::array<QPushButton*, 2> Command2{}; ///< 0 save, 1 cancel
    QPushButton* Command3 = nullptr;        ///< "Info"
    QPushButton* Command4 = nullptr;        ///< "Vorschau"
    QPushButton* Command5 = nullptr;        ///< "Info zum Logo"
    QPushButton* Command1_2 = nullptr;      ///< "Diesen Drucker verwenden" (no action)

    // Captions.
    std::array<QLabel*, 4> Label1{};  ///< "IBAN:", "BIC:", "Inhaber:", "Rechn.Startnummer"
    std::array<QLabel*, 2> Label3{};  ///< "Zahlungsziel (max. 80 Zeichen)", "Schlusszeile 1"
    QLabel* Label4 = nullptr;         ///< "Schriftart für den Firmenname auswählen"
    std::array<QLabel*, 2> Label5{};  ///< "Größe", "Satz zu Beginn der Rechnung"
    QLabel* Label7 = nullptr;         ///< "Währung:"
    QLabel* Label8 = nullptr;         ///< "Links"
    QLabel* Label9 = nullptr;         ///< "Oben"
    QLabel* Label10 = nullptr;        ///< hint on the logo position
    std::array<QLabel*, 4> Label11{}; ///< "Zeile1" .. "Zeile4"
    std::array<Textfeld*, 2> Text9{}; ///< grey caption boxes of `Combo2` and `Combo3`

    // --- Seams to parts built elsewhere --------------------------------------------------------
    /// Installed printers in the system's order, and the program's current printer (load step 1).
    std::function<QStringList()> druckerNamen;
    std::function<QString()> aktuellerDrucker;
    /// The preview's logo holder: shown and redrawn (true) or hidden (load step 17).
    std::function<void(bool)> logoSichtbar;
    /// The preview's company-name text (first letterhead line): read, and written with a redraw
    /// (load step 19).
    std::function<QString()> firmennameLesen;
    std::function<void(const QString&)> firmennameSchreiben;
    /// Places the preview's logo holder, in twips (load step 20).
    std::function<void(int links, int oben)> logoPlatzieren;
    /// Replaces the preview button's own steps when set (tests).
    std::function<void()> vorschauZeigen;

    /// The printers `GetPrinters` lists and the preview selects (the program-wide list unless set).
    void setDrucker(Drucker& d);

    // --- Procedures --------------------------------------------------------------------------
    /// File to fields, with the side effects on the main window and the preview.
    void einstellungen_laden();
    /// The same, leaving the main window's open document as it is: its number and title stay (the
    /// load when the window becomes active and after cancelling).
    void einstellungenLadenOhneDokument();
    /// Fields to file (keys in table order, the letterhead texts, the four shifts) in one
    /// replacement of the file, then the rest of the common tail. A start number left as the load
    /// showed it keeps the counter the file holds when it is written (another program may have
    /// advanced it); a changed one is written as typed. When the file cannot be written
    /// the user is told, the file keeps its old content and the fields keep their edits; answers
    /// false then.
    bool einstellungen_speichern();
    /// Runs each time the window becomes active: font list, load, info text.
    void Form_Activate();
    /// Fills the printer list and selects the program's current printer.
    void GetPrinters();
    /// Fills the font list with the fonts that sort at or before "Symbol".
    void schriftarten();
    /// Company name shifted by n blanks: in front for n > 0, behind for n < 0 (after trimming).
    static QString firmennameVerschieben(const QString& text, int n);

    /// The seller's data as the fields hold them now, saved or not: what saving and loading them
    /// again would give (for an e-invoice made from the window).
    Firmendaten firmendaten() const;
    /// The field that holds a key (null for none).
    QWidget* feld(Schluessel s) const { return m_feld[static_cast<std::size_t>(s)]; }
    /// A field's content as the save writes it (boxes "0" or "1", lists their chosen entry).
    QString feldtext(Schluessel s) const;

public slots:
    void Command2_Click(int index); ///< 0 save, 1 cancel
    void Command3_Click();          ///< "Info"
    void Command4_Click();          ///< "Vorschau"
    void Command5_Click();          ///< "Info zum Logo"
    void Combo1_Click();            ///< a printer picked: it becomes the chosen one
    void Check2_Click();            ///< the §19 rule
    void Check4_Click();            ///< the net-invoice warning

protected:
    void changeEvent(QEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void aufbauen();
    QWidget* zusaetzeAufbauen();
    QWidget* mahnwesenAufbauen();
    void feldSetzen(Schluessel s, const QString& wert);
    void feldLaden(const Profil& profil, Schluessel s);
    void quelleVerbinden(Schluessel s);
    void gemeinsamerSchluss();
    void briefkopfNeuLaden(const Profil& profil);
    void nettoLaden(const Profil& profil);

    Programm& p;
    std::array<QWidget*, SchluesselAnzahl> m_feld{};
    /// Fields that follow their source key (nothing stored for them, not changed by the user).
    std::array<bool, SchluesselAnzahl> m_folgt{};
    Drucker* m_drucker = nullptr;
    Aktivierung m_aktivierung{this};
    /// The counter text "Rech-Nr" the last load read, and the start number it showed in `Text5`.
    QString m_zaehlerGeladen;
    QString m_nummerGeladen;
    bool m_tippEnde = false;  ///< `Combo1`'s text is being committed after typing
    bool m_platziert = false; ///< centred on the screen at the first showing
};
