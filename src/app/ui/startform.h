#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <functional>

class Programm;

/// The start screen: title, feature list and "Weiter", the only way on to the main window.
class startform : public QDialog {
    Q_OBJECT
public:
    explicit startform(Programm& programm);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Image1;
    QPushButton* Command1;

    /// Shows the main window (which runs its start-up); set by main().
    std::function<void()> hauptfensterZeigen;

    static QString merkmale();

public slots:
    void Command1_Click();

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    Programm& p;
    bool m_weiter = false;
};
