#pragma once

#include "app/ui/aktivierung.h"

#include <QString>
#include <QWidget>
#include <array>

class Programm;
class QCheckBox;
class QFileSystemModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeView;

/// The open dialog "Rechnung / Angebot  laden": a year folder, its invoice (or offer) files, a
/// preview of the chosen file's info line, and loading it into the main window. Created on first
/// use, then only shown and hidden; each activation goes back to the current year folder.
class lad_rech : public QWidget {
    Q_OBJECT
public:
    explicit lad_rech(Programm& programm);
    ~lad_rech() override;

    std::array<QLabel*, 2> Label1{}; ///< "Jahresordner wählen", "Rechnung wählen"
    /// The folder tree: the program folder's subfolders (the year folders).
    QTreeView* Dir1 = nullptr;
    /// Files of the chosen folder that match the pattern ("*.rcn", "*.ang" with the offer filter).
    QListWidget* File1 = nullptr;
    std::array<QPushButton*, 2> Command1{}; ///< 0 "Gewähltes Dokument laden", 1 "Abbrechen / Zurück"
    QGroupBox* Frame1 = nullptr;            ///< "Infos"
    QGroupBox* Frame2 = nullptr;            ///< "Filter"
    QCheckBox* Check1 = nullptr;            ///< "Angebot": list offers instead of invoices
    /// Preview of the info line: number, amount, company, name, street, place, customer number, date.
    std::array<QLineEdit*, 8> Text1{};
    std::array<QLabel*, 8> Label2{};

    /// The folder whose documents are listed (the tree's current folder).
    QString Dir1_Path() const { return m_pfad; }
    /// Moves the tree to `pfad` and lists its documents.
    void setDir1_Path(const QString& pfad);
    /// The file list's pattern.
    QString File1_Pattern() const { return m_muster; }
    /// The chosen file's name, "" when none is chosen.
    QString File1_FileName() const;
    /// Chooses the file of that name in the list (false when it is not listed).
    bool File1_Waehlen(const QString& name);

    /// Runs each time the window becomes active: back to the current year folder.
    void Form_Activate();
    void Dir1_Change();
    void Check1_Click();
    void File1_Click();
    void File1_DblClick();
    /// 0 load the chosen document, 1 hide the window.
    void Command1_Click(int index);

protected:
    void changeEvent(QEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void dateienLesen();

    Programm& p;
    QFileSystemModel* m_ordner = nullptr;
    QString m_pfad;
    QString m_muster = QStringLiteral("*.rcn");
    Aktivierung m_aktivierung{this};
    bool m_gezeigt = false;
};
