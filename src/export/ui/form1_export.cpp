// "Extras" of the main window: the export window.
#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "export/ui/gob.h"

void Form1::Command5_Click() {
    GOB& g = p.fenster<GOB>();
    g.show();
    g.raise();
    g.activateWindow();
}
