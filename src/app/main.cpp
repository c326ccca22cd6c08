#include "app/ui/form1.h"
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
    startform& start = programm.fenster<startform>();
    start.hauptfensterZeigen = [&programm] { programm.fenster<Form1>().show(); };
    start.show();
    return app.exec();
}
