// Printing: a whole invoice to a PDF writer (layout in the printer's metrics, page fitting, drawing)
// and the preview page.
#include "app/ui/programm.h"
#include "bench/benchmarks.h"
#include "printing/druck.h"
#include "printing/pdfausgabe.h"
#include "printing/ui/drucker.h"
#include "printing/ui/vorschau.h"
#include "tests/printing/druckdaten.h"
#include "tests/testzellen.h"

#include <QElapsedTimer>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

namespace {
struct Druckbeleg {
    TestZellen zellen = TestZellen::mitKopf();
    Druckdaten d;
    Summen summen;
    /// The print data with the grid and totals taken into the document.
    Druckdaten daten() const { return mitBeleg(d, zellen, summen); }
    explicit Druckbeleg(int posten) {
        d.beleg.kunde = {QStringLiteral("Kunde AG"),    QStringLiteral("Frau Meier"),
                         QStringLiteral("Hauptstr. 1"), QStringLiteral("12345 Musterstadt"),
                         QStringLiteral("K-77"),        QString()};
        d.beleg.nummer = QStringLiteral("1001");
        d.beleg.datum = QStringLiteral("16.12.2026");
        for (int i = 1; i <= posten; ++i)
            zellen.posten(i, QStringLiteral("10,00"));
        summen.gesamt = QStringLiteral("%1,00").arg(10 * posten);
        summen.netto = summen.gesamt;
        summen.steuer = QStringLiteral("0,00");
        d.einstellungen.drucker = QStringLiteral("PDF");
        d.einstellungen.iban = QStringLiteral("DE02100100100006820101");
        d.briefkopf = briefkopf_setzen({QStringLiteral("Muster GmbH"), QStringLiteral("Werkzeuge aller Art"),
                                        QStringLiteral("Weg 5, 10115 Berlin"),
                                        QStringLiteral("Tel. 030 1234"), QString()},
                                       {}, QStringLiteral("Arial"), QStringLiteral("28"));
        d.absender = QStringLiteral("Muster GmbH - Weg 5 - 10115 Berlin");
    }
};

template <class F> double median_ms(int laeufe, F f) {
    std::vector<double> zeiten;
    for (int i = 0; i < laeufe; ++i) {
        QElapsedTimer uhr;
        uhr.start();
        f();
        zeiten.push_back(static_cast<double>(uhr.nsecsElapsed()) / 1e6);
    }
    std::sort(zeiten.begin(), zeiten.end());
    return zeiten[zeiten.size() / 2];
}

QString drucken() {
    QTemporaryDir dir;
    QString ergebnis;
    for (const auto& [posten, laeufe] :
         groessen({std::pair{10, 9}, std::pair{1000, 7}, std::pair{30000, 1}})) {
        const Druckbeleg b(posten);
        int seiten = 0;
        const double ms = median_ms(runden(laeufe), [&] {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath(QStringLiteral("bench.pdf")));
            seiten = aufDruckerAusgeben(printer, [&b](Seite& s) { rechnungSetzen(s, b.daten()); });
        });
        ergebnis += QStringLiteral("%1 Zeilen (%2 Seiten) nach PDF %3 ms; ")
                        .arg(posten)
                        .arg(seiten)
                        .arg(ms, 0, 'f', 1);
    }
    return ergebnis;
}

// The PDF/A file of "Als PDF speichern": drawn by Qt's PDF writer, then its metadata rewritten by qpdf.
QString pdfDatei() {
    QString ergebnis;
    for (const auto& [posten, laeufe] :
         groessen({std::pair{10, 9}, std::pair{1000, 7}, std::pair{10000, 3}})) {
        const Druckbeleg b(posten);
        qsizetype bytes = 0;
        messen::Zeitreihe zeit;
        for (int i = 0; i < runden(laeufe); ++i)
            zeit.lauf([&] {
                bytes = pdfErzeugen([&b](Seite& s) { rechnungSetzen(s, b.daten()); },
                                    QStringLiteral("Rechnung 1001"), QStringLiteral("Muster GmbH"))
                            .size();
            });
        ergebnis += QStringLiteral("%1 Zeilen (%2 kB) %3; ").arg(posten).arg(bytes / 1024).arg(zeit.text(1));
    }
    return ergebnis;
}

QString vorschau_zeichnen() {
    QTemporaryDir dir;
    Programm p(dir.path(), Gebietsschema::deutschland(), QDate(2026, 12, 16));
    Drucker drucker({QStringLiteral("PDF")}, QStringLiteral("PDF"));
    vorschau v(p);
    v.setDrucker(drucker);
    const Druckbeleg b(20);
    const double ms = median_ms(runden(21), [&] {
        v.seiteLeeren();
        v.Druckvorschau(b.daten());
    });
    return QStringLiteral("Seite mit 20 Zeilen und Summen %1 ms").arg(ms, 0, 'f', 1);
}

BenchmarkRegistrierung r1{QStringLiteral("druck_pdf"), drucken};
BenchmarkRegistrierung r3{QStringLiteral("pdfdatei"), pdfDatei};
BenchmarkRegistrierung r2{QStringLiteral("druck_vorschau"), vorschau_zeichnen};
} // namespace
