// "Alles drucken" in the main window on a 125-line invoice, to the CUPS queue "PDF" that the test
// services set up: the time until the window answers again (the job itself is CUPS's affair then).
#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "app/ui/steuerelemente.h"
#include "bench/benchmarks.h"
#include "printing/ui/vorschau.h"
#include "settings/ini.h"
#include "sheet/ui/flexgrid.h"
#include "tests/printing/cupspdf.h"

#include <QApplication>
#include <QFile>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

namespace {

/// Waits (untimed) for cups-pdf to write the job's file and removes it, so that the next round does
/// not share the two cores with the conversion and no files are left behind.
void aufraeumen(const QString& kennung, const QDateTime& seit) {
    QElapsedTimer uhr;
    uhr.start();
    while (uhr.elapsed() < 30000) {
        const QString pdf = cupspdf::suchen(kennung, seit);
        if (!pdf.isEmpty()) {
            QThread::msleep(300); // cups-pdf may still be closing it
            QFile::remove(pdf);
            return;
        }
        QThread::msleep(100);
    }
}

QString lauf() {
    if (!QPrinterInfo::availablePrinterNames().contains(QStringLiteral("PDF")))
        return QStringLiteral("übersprungen: keine CUPS-Warteschlange \"PDF\" (scripts/dienste.sh)");
    QTemporaryDir dir;
    QFile ini(iniPfadFuer(dir.path(), QStringLiteral("kontorix")));
    if (!ini.open(QIODevice::WriteOnly)) return QStringLiteral("FEHLER: kontorix.ini");
    ini.write("[Einstellungen]\r\nWert=19\r\nDrucker=PDF\r\nIBAN=DE02 1203 0000 0000 2020 51\r\n"
              "[Briefkopf]\r\nFirmenname=Tischlerei Holzwurm\r\nZeile2=Möbel nach Maß\r\n"
              "Absender=Tischlerei Holzwurm, Hobelweg 3, 12345 Spanfeld\r\n");
    ini.close();

    Programm p(dir.path(), Gebietsschema::deutschland(), QDate(2026, 12, 16));
    p.fenster<vorschau>().briefkopfLaden(ini.fileName());
    Form1& f = p.fenster<Form1>();
    f.bildschirmVorgabe = QSize(1024, 768);
    f.show();
    QApplication::processEvents();
    FlexGrid& g = *f.MSFlexGrid1;
    const int posten = 125;
    g.setRows(posten + 1);
    for (int r = 1; r <= posten; ++r) {
        g.setTextMatrix(r, spalte::Bezeichnung, QStringLiteral("Schrauben M4 Edelstahl, Päckchen %1").arg(r));
        g.setTextMatrix(r, spalte::Anzahl, QStringLiteral("2,00"));
        g.setTextMatrix(r, spalte::Einzelpreis, QStringLiteral("%1,50").arg(r));
        g.setTextMatrix(r, spalte::MWST, r % 4 == 0 ? QStringLiteral("7,00") : QStringLiteral("19,00"));
    }
    f.editor_platzieren();
    f.MSFlexGrid1_LeaveCell();

    messen::Zeitreihe zeit;
    for (int i = 0; i < runden(11); ++i) {
        // The number is the job's mark in the shared cups-pdf folder.
        const QString kennung = cupspdf::kennung();
        f.Text6->setText(kennung);
        const QDateTime start = QDateTime::currentDateTime();
        zeit.lauf([&] {
            f.Command3[3]->click();
            QApplication::processEvents();
        });
        aufraeumen(kennung, start);
    }
    if (!p.meldungen().isEmpty()) return QStringLiteral("FEHLER: ") + p.meldungen().first().text;
    return QStringLiteral(
               "125 Zeilen auf die Warteschlange \"PDF\": Fenster antwortet nach %1; erster Druck %2 ms")
        .arg(zeit.text(1))
        .arg(zeit.wand.front(), 0, 'f', 1);
}

BenchmarkRegistrierung r{QStringLiteral("alles_drucken"), lauf};
} // namespace
