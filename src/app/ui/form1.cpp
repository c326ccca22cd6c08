#include "app/ui/form1.h"

#include "app/ui/programm.h"

#include <QCloseEvent>
#include <QCoreApplication>

Form1::Form1(Programm& programm) : p(programm) {
    setWindowTitle(QStringLiteral("Kontorix"));
    resize(1024, 768);
}

void Form1::closeEvent(QCloseEvent* e) {
    // Closing the main window ends the program at once, without questions.
    e->accept();
    if (!p.istTest())
        QCoreApplication::quit();
}
