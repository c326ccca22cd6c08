#pragma once

#include "export/exportformat.h"
#include "export/laufwerke.h"

#include <QList>
#include <QString>
#include <QStringList>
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

/// "Daten-Export": exports one saved invoice in one of the formats of `exportformate` (database,
/// text, PDF) into a folder "Export" below a folder the user picks, and opens "E-Rechnung erstellen"
/// for it. Two views share one place: the list view (year, invoice, format) and the folder view
/// (drive, folder, export). The window also hosts the file helpers other windows call.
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
    /// One button per format of the list, captioned with its name: the first two are the database
    /// (`Command3`, "Export als Datenbank (MDB)") and the text format (`Command4`, "Export als Text
    /// ( ; )").
    QList<QPushButton*> formatknoepfe;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* erechnungKnopf = nullptr;  ///< "E-Rechnung erstellen"
    std::array<QPushButton*, 3> Command1{}; ///< 0 "Exportieren/Speichern", 1 "Schließen", 2 "Abbrechen"
    QLineEdit* Text4 = nullptr;             ///< hidden: full path of the invoice chosen last

    // Folder view.
    QFrame* Frame13 = nullptr;
    QListWidget* List1 = nullptr; ///< mount point, tab, type text
    QTreeView* Dir1 = nullptr;
    QLineEdit* Text2 = nullptr;         ///< chosen folder
    QLineEdit* Text3 = nullptr;         ///< chosen format: its name filter ("*.MDB", "*.CSV", …)
    std::array<QLineEdit*, 10> Text1{}; ///< only Text1[9] exists: the tree's folder as a path line

    QString exportname;

    // Event handlers, named after control and event.
    void Combo1_Click();
    void Combo1_Change();
    void File1_Click();
    void Command3_Click();
    void Command4_Click();
    /// The format button `index` of the list: with an invoice chosen, on to the folder view.
    void formatWaehlen(int index);
    /// "E-Rechnung erstellen": the e-invoice window for the chosen invoice.
    void erechnungKnopf_Click();
    void Command1_Click(int index);
    void List1_Click();
    void Dir1_Change();

    /// Fills the drive list from the volume source (done once, when the window is first shown).
    void laufwerkeFuellen();
    /// Adds the year folders 2000 to 2050 that pass the folder test (each time the window is shown).
    void jahreFuellen();

    /// Exports the invoice `dokument` in the chosen format into Text2's "Export" folder (created when
    /// missing), reports, hides the window and shows the main window. False after a failure, which
    /// has been reported.
    bool exportieren(const QString& dokument);

    /// `flex_save` of documents/ui/form1_dokumente.h, where the other windows reach it.
    void flex_save(FlexGrid& flex, const QString& dateiname, const QString& Infos);
    /// `flex_laden` of documents/ui/form1_dokumente.h into the main window; `flex` is its grid.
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

    /// The formats, made for each export with what the program holds then; tests may replace them.
    std::function<Exportformate(const Exportumgebung&)> formatliste = exportformate;
    /// What the formats take from the program: the settings file, the program directory, the locale,
    /// and the tax term and currency of `steuerangaben`.
    Exportumgebung exportumgebung() const;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void listenansicht();
    void ordneransicht(const QString& format);
    void rechnungenZeigen(const QString& ordner);
    bool rechnungGewaehlt() const;
    void fehlschlag(const Exportergebnis& e);

    Programm& p;
    QStringList m_formatfilter; ///< name filter of the format of each button
    int m_format = -1;          ///< the format chosen last (index in the list)
    QFileSystemModel* m_ordnermodell = nullptr;
    bool m_laufwerkeGefuellt = false;
};
