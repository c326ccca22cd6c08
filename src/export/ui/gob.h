#pragma once

#include "export/exportweg.h"
#include "export/laufwerke.h"

#include <QString>
#include <QWidget>
#include <array>
#include <functional>

class FlexGrid;
class Programm;
class QComboBox;
class QFileSystemModel;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTreeView;

/// "Daten-Export": exports one saved invoice as text or database file into a folder "Export" below a
/// folder the user picks. Two views share one place: the list view (year, invoice, format) and the
/// folder view (drive, folder, export). The window also hosts the file helpers other windows call.
class GOB : public QWidget {
    Q_OBJECT
public:
    explicit GOB(Programm& programm);
    ~GOB() override;

    // List view.
    QFrame* Frame12 = nullptr;
    QGroupBox* Frame1 = nullptr; ///< "Jahr"
    QComboBox* Combo1 = nullptr;
    QGroupBox* Frame2 = nullptr;  ///< "Rechnungen"
    QListWidget* File1 = nullptr; ///< the invoices ("*.rcn") of the chosen year folder
    std::array<QLabel*, 3> Label1{};
    QPushButton* Command3 = nullptr;        ///< "Export als Datenbank (MDB)"
    QPushButton* Command4 = nullptr;        ///< "Export als Text ( ; )"
    std::array<QPushButton*, 3> Command1{}; ///< 0 "Exportieren/Speichern", 1 "Schließen", 2 "Abbrechen"
    QLineEdit* Text4 = nullptr;             ///< hidden: full path of the invoice chosen last

    // Folder view.
    QFrame* Frame13 = nullptr;
    QListWidget* List1 = nullptr; ///< mount point, tab, type text
    QTreeView* Dir1 = nullptr;
    QLineEdit* Text2 = nullptr;         ///< chosen folder
    QLineEdit* Text3 = nullptr;         ///< chosen format, "*.MDB" or "*.CSV"
    std::array<QLineEdit*, 10> Text1{}; ///< only Text1[9] exists: the tree's folder as a path line

    QString exportname;

    // Event handlers, named after control and event.
    void Combo1_Click();
    void Combo1_Change();
    void File1_Click();
    void Command3_Click();
    void Command4_Click();
    void Command1_Click(int index);
    void List1_Click();
    void Dir1_Change();

    /// Fills the drive list from the volume source (done once, when the window is first shown).
    void laufwerke_fuellen();
    /// Adds the year folders 2000 to 2050 that pass the folder test (each time the window is shown).
    void jahre_fuellen();

    /// Text export of `dokument` into Text2's "Export" folder (created when missing); reports, hides
    /// the window and shows the main window. False after a failure, which has been reported.
    bool exportieren_csv(const QString& dokument);
    /// Database export of the invoice `org` into the file `datei` (its folder must exist); reports,
    /// hides the window and shows the main window. False after a failure, which has been reported.
    bool exportieren_mdb(const QString& datei, const QString& org);

    /// Writes the grid's described rows after the info line `Infos` to `dateiname` and reports
    /// success or failure ("Rechnung speichern").
    void flex_save(FlexGrid& flex, const QString& dateiname, const QString& Infos);
    /// Reads a document file into the main window: customer block, number, amount, date, currency and
    /// the grid `flex` (its grid); silent, keeps what was read up to a damaged line.
    void flex_laden(const QString& datei, FlexGrid& flex);

    // File helpers, hosted here for the other windows.
    bool FileExists(const QString& sFile) const;
    bool FolderExists2(const QString& sFolder) const;
    QString trennen(const QString& strText, const QString& strDelim, int nr) const;
    short CountChar(const QString& SourceString, const QString& strChar) const;
    QString fehler_code(int fehler) const;

    /// The current "Steuerbegriff" and "Waehrung": by default the settings dialog's fields.
    struct Steuerangaben {
        QString steuerbegriff;
        QString waehrung;
    };
    std::function<Steuerangaben()> steuerangaben;

    /// Where the logical disks come from (tests inject their own).
    Datentraegerquelle datentraegerquelle = eingehaengteDatentraeger;

    /// The format writers; tests may replace them.
    std::function<Exportergebnis(const QString&, const QString&, const QString&, const QString&)>
        csvSchreiber = csvExportSchreiben;
    std::function<Exportergebnis(const QString&, const QString&, const Gebietsschema&)> mdbSchreiber =
        mdbExportSchreiben;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void listenansicht();
    void ordneransicht(const QString& format);
    void rechnungenZeigen(const QString& ordner);
    bool rechnungGewaehlt() const;
    QString exportordner() const;
    bool exportordnerAnlegen();
    void fehlschlag(int fehler, const QString& einzelheiten = QString());
    void nachExport();

    Programm& p;
    QFileSystemModel* m_ordnermodell = nullptr;
    bool m_laufwerkeGefuellt = false;
};
