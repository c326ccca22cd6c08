#include "app/ui/form1.h"
#include "app/ui/programm.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kontorix"));
    QApplication::setOrganizationName(QStringLiteral("Kontorix"));
    Programm programm;
    programm.fenster<Form1>().show();
    return app.exec();
}
