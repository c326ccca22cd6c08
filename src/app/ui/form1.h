#pragma once

#include <QWidget>

class Programm;

/// The main window: the invoice sheet.
class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(Programm& programm);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    Programm& p;
};
