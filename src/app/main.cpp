#include "app/ui/programm.h"
#include "app/ui/startform.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kontorix"));
    QApplication::setWindowIcon(Programm::symbol());
    Programm programm;
    if (!programm.ordnerFehler().isEmpty())
        programm.meldung(programm.ordnerFehler(), Programm::StandardTitel, Programm::Knoepfe::OK,
                         Programm::Symbol::Warnung);
    programm.fenster<startform>().show();
    return app.exec();
}
