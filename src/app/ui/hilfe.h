#pragma once

#include <QLabel>
#include <QWidget>
#include <array>

class Programm;

/// The help window: two fixed texts and a picture of the main window's lower right buttons with
/// an arrow pointing at "Autoartikel".
class Hilfe : public QWidget {
    Q_OBJECT
public:
    explicit Hilfe(Programm& programm);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Image1;

    static QString text1();
    static QString text2();

    /// Takes the picture from the live main window: the smallest rectangle holding the given
    /// controls, so the help always shows what the main window shows.
    void bildSetzen(const QList<QWidget*>& steuerelemente);

private:
    Programm& p;
};
