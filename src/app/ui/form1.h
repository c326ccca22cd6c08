#pragma once

#include "documents/bezug.h"
#include "documents/steuerfall.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class FlexGrid;
struct Druckdaten;
class Programm;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class Rechenspeicher;
class Textfeld;

/// The main window: the invoice sheet. The document is the set of its fields; other windows read
/// and write them directly. Controls carry the classic names; control arrays are std::array.
class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(Programm& programm);
    ~Form1() override;

    // --- The sheet ---------------------------------------------------------------------------
    FlexGrid* MSFlexGrid1 = nullptr;
    /// The cell editor laid over the current cell.
    Textfeld* Text1 = nullptr;

    // Customer block (frame "Kunde"): 0 company, 1 owner, 2 street, 3 postcode and town,
    // 4 customer number, 5 optional line. Label1 are their captions.
    QGroupBox* Frame1 = nullptr;
    std::array<Textfeld*, 6> Text4{};
    std::array<QLabel*, 6> Label1{};

    // Document fields.
    Textfeld* Text5 = nullptr; ///< document amount
    Textfeld* Text6 = nullptr; ///< document number
    Textfeld* Text7 = nullptr; ///< document date "dd.mm.yyyy"
    Textfeld* Text8 = nullptr; ///< clerk
    QLabel* Label2 = nullptr;  ///< "Rechnungsbetrag"
    QLabel* Label3 = nullptr;  ///< "Rechn.-Nr.,"
    QLabel* Label6 = nullptr;  ///< "Rechn.-Datum"
    QLabel* Label7 = nullptr;  ///< "Bearbeiter"
    QLabel* Label8 = nullptr;  ///< "Version 3.0"
    /// One line at start naming the overdue invoices of every year ("" when none is overdue).
    QLabel* Ueberfaellig = nullptr;
    /// Document kind: "Rechnung", "Nettorechnung" or "Angebot"; printing decides by it.
    QLabel* Label4 = nullptr;

    // Hidden totals (never shown): 0 Gesamt, 1 Netto, 2 BruttoRechn, 3 Steuer; Label9 their labels.
    QGroupBox* Frame2 = nullptr;
    std::array<Textfeld*, 4> Text3{};
    std::array<QLabel*, 4> Label9{};
    /// Calculation mode as the settings load sets it ("Rechnung" / "Nettorechnung"); lives in the
    /// hidden frame.
    QLabel* Label5 = nullptr;

    // Buttons: Command3 0 "Diesen Kunden speichern", 1 "Einen Kunden laden", 2 "Einstellungen",
    // 3 "Alles drucken", 4 "Neu / Blatt leeren".
    std::array<QPushButton*, 5> Command3{};
    QPushButton* Command1 = nullptr; ///< "aktuelle Rechnung speichern" / "aktuelles Angebot speichern"
    QPushButton* Command2 = nullptr; ///< "Rechnung / Angebot laden"
    QPushButton* Command4 = nullptr; ///< "Artikel - Verwaltung"
    QPushButton* Command5 = nullptr; ///< "Extras"
    QPushButton* Command6 = nullptr; ///< "Letzte Zeile entfernen"
    QPushButton* Command7 = nullptr; ///< "Hilfe/Anleitung"
    QPushButton* Command8 = nullptr; ///< "Als PDF speichern"
    QPushButton* Command9 = nullptr; ///< "E-Rechnung ansehen"
    QPushButton* Command10 = nullptr; ///< "Stornieren"
    QPushButton* Command11 = nullptr; ///< "Rechnungsbuch"
    QPushButton* Command12 = nullptr; ///< "Rechnungskorrektur"
    /// 0 "Autoartikel", 1 "Angebot / Rechnung" (ticked: the document is an offer).
    std::array<QCheckBox*, 2> Check1{};

    // The document's tax case (below the grid): Combo1 "Steuerfall" with its caption Label10, and
    // the customer's VAT ID Text9 "USt-IdNr. Kunde" with its caption Label11.
    QLabel* Label10 = nullptr;
    QComboBox* Combo1 = nullptr;
    QLabel* Label11 = nullptr;
    Textfeld* Text9 = nullptr;

    // --- Public state ------------------------------------------------------------------------
    QString land;     ///< country of the user's locale; "Schweiz" changes the arithmetic
    QString waehrung; ///< currency written into every priced line
    int bereit = 0;   ///< 1 once start-up has prepared the grid; until then cell events do nothing
    /// The number the last settings load offered in `Text6`, while the sheet has not been saved
    /// under it: when the number box still shows it and the number has been taken meanwhile (by
    /// another program on the folder), saving offers the next free number instead of asking to
    /// replace the other invoice. Empty after loading a document and after a save.
    QString angeboteneNummer;
    /// The document file the sheet was opened from or last saved to; empty for a new sheet.
    QString datei;
    /// The sheet is a Stornorechnung or Rechnungskorrektur (from its file): the invoice it refers
    /// to. Saving keeps it in the file, printing shows it.
    std::optional<Rechnungsbezug> bezug;

    /// The article list's target-row field: the grid row the article list inserts into, as text;
    /// empty until the grid first reports a row. Written by the grid and editor handlers.
    QString artikelZielzeile;
    /// Called after every write of the target row (the article list mirrors it in its own field).
    std::function<void(const QString&)> zielzeileGeschrieben;

    /// Logo refresh: receives the picture "logo.gif" of the program folder, or a null picture when
    /// there is none. The preview's logo holder takes it (size of the picture, 1 x 1 twip when null,
    /// cut to 1485 twips in height).
    std::function<void(const QImage&)> logoHalter;
    /// Screen size in pixels used by the start-up scaling; the primary screen when not set.
    std::optional<QSize> bildschirmVorgabe;

    // --- Procedures --------------------------------------------------------------------------
    /// Composes the letterhead and gathers what printing reads (the editor's text committed first).
    Druckdaten druckdatenFuerAusgabe();
    /// Start-up sequence; runs once, when the window is first shown.
    void Form_Load();
    /// Fills `Ueberfaellig` from the journals of every year folder.
    void ueberfaelligZeigen();
    /// Writes the header row and centres the header cells of columns 2, 1, 3, 4, 5 and 6.
    void flex_kopf();
    /// Scales the window and its controls, laid out for 1024 x 768, by the two factors; fonts by
    /// factorY; grid columns by factorX rounded to whole twips (halves to even).
    void form_anpassen(float faktorX, float faktorY);
    /// Scale factors for a screen of the given size in pixels (1 on 1024 x 768).
    static std::pair<float, float> skalierung(QSize bildschirmPixel);
    /// Loads "logo.gif" from the program folder and hands it to `logoHalter`.
    void logo_laden();
    /// Commits the editor into the cell being left and recalculates the sheet and the totals.
    void MSFlexGrid1_LeaveCell();
    /// What was typed into the cell editor and not yet committed goes into its cell, as leaving the
    /// cell would do: saving, printing and the preview run on the sheet as the user sees it.
    void eingabeFestschreiben();
    /// Placement handler: lays the editor over the current cell when that cell changed.
    void MSFlexGrid1_RowColChange();
    void editor_platzieren();
    /// Key handling of the editor; `KeyCode` is changed in place (0: swallowed). Classic key codes:
    /// 8 Backspace, 13 Enter, 37 Left, 38 Up, 39 Right, 40 Down.
    void Text1_KeyDown(int& KeyCode, int Shift);
    void Text1_KeyPress(int& KeyAscii);
    /// The tax case the sheet shows and the customer's VAT ID (normalised).
    Steuerangabe steuerangabe() const;
    /// Shows the case and the VAT ID and recalculates the sheet under the case.
    void steuerangabeSetzen(const Steuerangabe& s);

public slots:
    void Command1_Click(); ///< save the document
    void Command2_Click(); ///< show the open dialog
    /// Logo refresh, then: 0 store customer, 1 address book, 2 settings, 3 print, 4 new sheet.
    void Command3_Click(int index);
    void Command4_Click(); ///< show the article list
    void Command5_Click(); ///< show the export window
    void Command6_Click(); ///< remove the last row (never below 2 rows)
    void Command7_Click(); ///< show the help window
    void Command8_Click(); ///< save the document as printed to a PDF file in the year folder
    void Command9_Click(); ///< choose a received e-invoice and show it
    /// Cancels the open, saved and issued invoice (asked first) and opens its Stornorechnung.
    void Command10_Click();
    void Command11_Click(); ///< the window "Rechnungsbuch" with the year of the sheet
    void Command12_Click(); ///< a Rechnungskorrektur of the opened, issued invoice
    /// Title switch: the offer box decides the title and the save button's caption.
    void Check1_Click(int index);
    /// Another tax case chosen: the sheet is recalculated (a case without tax shows no tax).
    void Combo1_Click();

    // Actions of Command3 and the editor that other windows fill in.
    void kundeSpeichern();     ///< store the customer block in the address book
    void adressbuchZeigen();   ///< make the address book visible
    void allesDrucken();       ///< compose the letterhead and print the document
    void artikellisteZeigen(); ///< make the article list visible

    void MSFlexGrid1_Click();
    void MSFlexGrid1_GotFocus();
    void MSFlexGrid1_LostFocus();
    void Text1_DblClick();
    void Text1_LostFocus();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    /// An e-invoice file dropped on the window opens in "E-Rechnung ansehen".
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    /// Design geometry of a control in twips (relative to its parent) and its design font size.
    struct Steuerelement {
        QWidget* w;
        double links, oben, breite, hoehe;
        double schrift;
    };
    template <class T> T* anlegen(QWidget* eltern, double links, double oben, double breite, double hoehe);
    void anwenden(const Steuerelement& s);
    void beschriftungenEinpassen();
    void editorZuschneiden();
    void editorMitrollen();
    void zielzeileSchreiben();
    void blattLeeren();
    /// Recalculates the sheet and the totals; `zelleVerlassen`: the editor is committed into the cell
    /// being left first (and a rate filled in), as leaving a cell does.
    void blattRechnen(bool zelleVerlassen);

    Programm& p;
    std::vector<Steuerelement> m_elemente;
    /// Conversions of earlier recalculations of this grid, so unchanged lines cost little.
    std::unique_ptr<Rechenspeicher> m_rechenspeicher;
    double m_breite = 15240, m_hoehe = 11460;
    bool m_geladen = false;
    // Placement handler state: the cell the editor was last placed on, and the re-entry guard.
    int m_zeile = 0, m_spalte = 0;
    bool m_beschaeftigt = false;
};
