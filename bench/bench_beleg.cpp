// The document value an output reads: taken from the main window's grid, and from a saved file.
#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "app/ui/steuerelemente.h"
#include "bench/benchmarks.h"
#include "documents/belegdatei.h"
#include "documents/dokument.h"
#include "printing/ui/druckdaten_sammeln.h"
#include "sheet/ui/flexgrid.h"
#include "sheet/ui/flexzellen.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

/// A sheet as typed: every 10th line a text line, the others at 19 % or 7 %; then recalculated, so
/// numbers, tax, totals and currency stand as the sheet writes them.
void blattFuellen(Form1& f, int posten) {
    FlexGrid& g = *f.MSFlexGrid1;
    g.setRows(posten + 1);
    for (int r = 1; r <= posten; ++r) {
        g.setTextMatrix(r, spalte::Bezeichnung, QStringLiteral("Artikel Nummer %1").arg(r));
        if (r % 10 == 0) continue;
        g.setTextMatrix(r, spalte::Anzahl, QStringLiteral("%1,00").arg(1 + r % 7));
        g.setTextMatrix(r, spalte::Einzelpreis, QStringLiteral("%1,99").arg(r % 100));
        g.setTextMatrix(r, spalte::MWST, r % 3 == 0 ? QStringLiteral("7,00") : QStringLiteral("19,00"));
    }
    f.editor_platzieren();
    f.MSFlexGrid1_LeaveCell();
}

QString lauf(int posten) {
    QTemporaryDir dir;
    Programm p(dir.path(), Gebietsschema::deutschland(), QDate(2026, 12, 16));
    Form1& f = p.fenster<Form1>();
    f.bildschirmVorgabe = QSize(1024, 768);
    f.show();
    blattFuellen(f, posten);
    f.Text6->setText(QStringLiteral("1"));
    f.Command1_Click();
    const QString pfad = dir.path() + QStringLiteral("/2026/1.rcn");

    const int anzahl = runden(posten >= 10000 ? 21 : 51);
    messen::Zeitreihe zeilen, fenster, datei;
    // Every way must give the whole document (the sheet may keep an empty row at its end).
    std::size_t wenigste = SIZE_MAX;
    const auto zaehlen = [&wenigste](std::size_t n) { wenigste = std::min(wenigste, n); };
    for (int i = 0; i < anzahl; ++i) {
        zeilen.lauf([&] {
            Beleg b;
            zeilenUebernehmen(b, FlexZellen(*f.MSFlexGrid1));
            zaehlen(b.zeilen.size());
        });
        fenster.lauf([&] { zaehlen(belegAusHauptfenster(p).zeilen.size()); });
        datei.lauf([&] {
            const Dateibeleg d = belegAusDatei(pfad, {false, Gebietsschema::deutschland()});
            zaehlen(d.beleg ? d.beleg->zeilen.size() : 0);
        });
    }
    if (wenigste < std::size_t(posten))
        return QStringLiteral("%1 Positionen: FEHLER, Beleg unvollständig").arg(posten);
    return QStringLiteral("%1 Positionen: zeilenUebernehmen aus dem Raster %2, belegAusHauptfenster %3, "
                          "belegAusDatei %4")
        .arg(posten)
        .arg(zeilen.text(3), fenster.text(3), datei.text(3));
}

// The largest size is the largest document a file holds: the info line and 99,999 positions.
BenchmarkRegistrierung r{QStringLiteral("beleg"), [] {
                             return jeGroesse({10, 1000, 10000, MaxDokumentzeilen - 1}, lauf);
                         }};
} // namespace
