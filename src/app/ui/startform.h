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
    QPushButton* Command2; ///< "E-Rechnung ansehen"

    /// Replaces showing the main window after "Weiter" (tests).
    std::function<void()> hauptfensterZeigen;

    static QString merkmale();

public slots:
    void Command1_Click();
    void Command2_Click(); ///< choose a received e-invoice and show it

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    /// An e-invoice file dropped on the start screen opens in "E-Rechnung ansehen".
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    Programm& p;
    bool m_weiter = false;
};
