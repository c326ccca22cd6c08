#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>

class Form1;
class Programm;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class Textfeld;

/// The article list "Artikelliste": the entries of "artikel.dat" in the current directory, kept
/// sorted; inserts the selected entry into the main window's sheet at the target row. Created on
/// first use, modeless; "Schließen" only hides it, the close box discards its state so that the next
/// use reads the file again.
class Form5 : public QWidget {
    Q_OBJECT
public:
    explicit Form5(Programm& programm);
    ~Form5() override;

    QListWidget* List1 = nullptr;    ///< the entries, sorted
    QPushButton* Command4 = nullptr; ///< "Artikel auswählen und in die Rechnung einfügen"
    QPushButton* Command1 = nullptr; ///< "&Schließen"
    QGroupBox* Frame1 = nullptr;     ///< "Artikel hinzufügen"
    QGroupBox* Frame2 = nullptr;     ///< "Artikel löschen"
    Textfeld* Text1 = nullptr;       ///< "Bezeichnung" (40)
    Textfeld* Text2 = nullptr;       ///< "Preis" (10, key-filtered)
    Textfeld* Text4 = nullptr;       ///< "MWST" (5, key-filtered)
    QPushButton* Command2 = nullptr; ///< "Jetzt hinzufügen"
    QPushButton* Command3 = nullptr; ///< "&Markierten Artikel löschen"
    /// The target row: the main window's grid row as text, mirrored from `Form1::artikelZielzeile`.
    Textfeld* Text3 = nullptr;
    std::array<QLabel*, 3> Label1{}; ///< "Bezeichnung", "Preis", "MWST"

    /// The file: current directory + "/artikel.dat", decided on every read and write.
    static QString dateipfad();
    /// Refills the list from the file (no message when it is missing or unreadable).
    void artikel_laden();
    /// Writes the whole list; a message when that fails (the previous file then stays).
    bool artikel_speichern();
    /// The list's entries from first to last.
    QStringList eintraege() const;

    /// Shows the window; after the close box it starts over and reads the file again.
    void zeigen();

public slots:
    void Command1_Click(); ///< hide
    void Command2_Click(); ///< add the entry built from the three fields
    void Command3_Click(); ///< delete the selected entry
    void Command4_Click(); ///< insert the selected entry
    void List1_DblClick();
    void Text2_LostFocus();
    void Text4_LostFocus();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void einfuegen();
    void zuruecksetzen();

    Programm& p;
    Form1& f;
    bool m_entladen = false;
};
