// "Hilfe/Anleitung" of the main window.
#include "app/ui/form1.h"
#include "app/ui/hilfe.h"
#include "app/ui/programm.h"

#include <QCheckBox>
#include <QPushButton>

void Form1::Command7_Click() {
    Hilfe& h = p.fenster<Hilfe>();
    // The picture is taken from this window as it looks now, so it always matches.
    h.bildSetzen({Command6, Command5, Command7, Check1[0], Check1[1]});
    h.show();
    h.raise();
    h.activateWindow();
}
