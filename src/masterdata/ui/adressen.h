#pragma once

#include "app/ui/aktivierung.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class Form1;
class Programm;
class QListWidget;
class QPushButton;

/// The address book window: the customers of "Adressen.dat" in the program folder, one padded line
/// each. Created on first use (the main window's store or show button) and then only hidden; the list
/// is read again from the file every time the window becomes active.
class Adressen : public QWidget {
    Q_OBJECT
public:
    explicit Adressen(Programm& programm);
    ~Adressen() override;

    QListWidget* List1 = nullptr;    ///< the address lines in file order
    QPushButton* Command2 = nullptr; ///< "Diese Adresse in die Rechnung eintragen"
    QPushButton* button1 = nullptr;  ///< "Adresse löschen"
    QPushButton* button2 = nullptr;  ///< "Abbrechen"
    QPushButton* Command1 = nullptr; ///< "Exportieren"

    /// 1 while a deletion stores the list: the main window's customer is then not appended.
    int loeschen = 0;
    /// Folder the CSV export writes "Adressen.csv" into; the user's desktop unless set otherwise.
    QString desktopOrdner;

    /// "Adressen.dat" in the program folder.
    QString dateipfad() const;
    /// Appends the main window's customer (unless a deletion is storing) and writes the list.
    void speicher_adresse();
    /// Refills the list from the file; a missing or unfit file gives an empty list.
    void adressen_laden();
    /// The list's lines from first to last.
    QStringList zeilen() const;
    /// Shows the window with the list as the file holds it.
    void zeigen();

public slots:
    void List1_DblClick(); ///< take the selected line into the invoice
    void Command2_Click(); ///< the same, only with a line selected
    void button1_Click();  ///< delete the selected line
    void button2_Click();  ///< hide
    void Command1_Click(); ///< CSV export

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void anpassen();
    /// Tells once per state of a damaged file that it could not be read.
    void defektMelden();

    Programm& p;
    Form1& f;
    Aktivierung m_aktivierung{this};
    bool m_defekt = false; ///< the file the list was read from is damaged
    QString m_gemeldet;    ///< the damaged file's state last told about
};
