// A received e-invoice opened, checked and laid out for the window "E-Rechnung ansehen", and a
// folder of e-invoices checked as "kontorix --pruefen" does, one after the other.
#include "bench/benchmarks.h"
#include "einvoice/ansicht.h"
#include "einvoice/cii.h"
#include "einvoice/leser.h"
#include "einvoice/pruefbericht.h"
#include "einvoice/rechner.h"
#include "einvoice/ui/erechnungansehen.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

using messen::median;
using messen::prozessorMs;

namespace {

/// The hand-written invoice with allowances, charges, a cash discount and an attachment, its lines
/// repeated to `zeilen` and its figures worked out again, written as CII.
QByteArray grosseRechnung(int zeilen) {
    QFile f(QStringLiteral(KONTORIX_QUELLEN "/tests/einvoice/daten/abschlaege-zuschlaege-cii.xml"));
    if (!f.open(QIODevice::ReadOnly)) qFatal("Beispielrechnung fehlt");
    const ERechnungGelesen g = erechnungLesen(f.readAll());
    if (!g.rechnung) qFatal("Beispielrechnung unlesbar");
    ERechnung r = *g.rechnung;
    const std::vector<Position> vorlage = r.positionen;
    r.positionen.clear();
    for (int i = 0; i < zeilen; ++i) {
        Position p = vorlage[size_t(i) % vorlage.size()];
        p.id = QString::number(i + 1);
        r.positionen.push_back(p);
    }
    r.steuern = steuergruppen(r);
    r.summen = summenBerechnen(r);
    return ciiSchreiben(r);
}

QString oeffnenPruefenAnzeigen() {
    QStringList teile;
    for (int zeilen : groessen({10, 1000, 10000})) {
        const QByteArray xml = grosseRechnung(zeilen);
        // Whole path, then its parts: read, check, page text, text document, layout.
        std::vector<double> zeiten, cpu, teil[5];
        int hoehe = 0;
        for (int i = 0; i < runden(zeilen >= 10000 ? 3 : 9); ++i) {
            QElapsedTimer t, s;
            const double cpu0 = prozessorMs();
            t.start();
            s.start();
            const ERechnungGelesen g = erechnungLesen(xml);
            teil[0].push_back(double(s.nsecsElapsed()) / 1e6);
            s.restart();
            const std::vector<Befund> b = regelnPruefen(*g.rechnung, g.pruefsyntax);
            teil[1].push_back(double(s.nsecsElapsed()) / 1e6);
            s.restart();
            const ERechnungsansicht a = erechnungsansicht(*g.rechnung, b, g.syntax);
            teil[2].push_back(double(s.nsecsElapsed()) / 1e6);
            s.restart();
            ERechnungsdokument d(a, 0, false);
            teil[3].push_back(double(s.nsecsElapsed()) / 1e6);
            s.restart();
            // Laid out whole as the window shows it: the page with a rim of 12 pixels.
            d.setDocumentMargin(12);
            d.setTextWidth(ERechnungsdokument::seitenbreite() + 24);
            hoehe = int(d.documentLayout()->documentSize().height());
            teil[4].push_back(double(s.nsecsElapsed()) / 1e6);
            zeiten.push_back(double(t.nsecsElapsed()) / 1e6);
            cpu.push_back(prozessorMs() - cpu0);
            if (anzahlFehler(b) != 0)
                qFatal("Benchmarkrechnung fehlerhaft: %s", qPrintable(befundZeile(b[0])));
        }
        teile << QStringLiteral("%1 Zeilen (%2 kB, %3 px hoch): %4 ms, cpu %10 ms (lesen %5, prüfen %6, "
                                "Seite %7, Dokument %8, "
                                "Umbruch %9)")
                     .arg(zeilen)
                     .arg(xml.size() / 1024)
                     .arg(hoehe)
                     .arg(median(zeiten), 0, 'f', 1)
                     .arg(median(teil[0]), 0, 'f', 1)
                     .arg(median(teil[1]), 0, 'f', 1)
                     .arg(median(teil[2]), 0, 'f', 1)
                     .arg(median(teil[3]), 0, 'f', 1)
                     .arg(median(teil[4]), 0, 'f', 1)
                     .arg(median(cpu), 0, 'f', 1);
    }
    return teile.join(QStringLiteral("; "));
}

QString hundertDateienPruefen() {
    QTemporaryDir dir;
    const int anzahl = probelauf() ? 2 : 100;
    QStringList dateien;
    for (int i = 0; i < anzahl; ++i) {
        const QString pfad = dir.filePath(QStringLiteral("r%1.xml").arg(i));
        QFile f(pfad);
        if (!f.open(QIODevice::WriteOnly)) qFatal("kann nicht schreiben");
        f.write(grosseRechnung(10 + i % 40));
        dateien << pfad;
    }
    std::vector<double> zeiten, cpu;
    for (int r = 0; r < runden(5); ++r) {
        QElapsedTimer t;
        const double cpu0 = prozessorMs();
        t.start();
        for (const QString& d : dateien) {
            QString aus, fehler;
            QTextStream a(&aus), e(&fehler);
            if (erechnungsdateiPruefen(d, a, e) != 0) qFatal("Prüfung: %s", qPrintable(aus + fehler));
        }
        zeiten.push_back(double(t.nsecsElapsed()) / 1e6);
        cpu.push_back(prozessorMs() - cpu0);
    }
    return QStringLiteral("%1 Dateien zu 10 bis 49 Zeilen: %2 ms (cpu %3 ms)")
        .arg(anzahl)
        .arg(median(zeiten), 0, 'f', 1)
        .arg(median(cpu), 0, 'f', 1);
}

/// The window's path: the file opened, checked and laid out, the window shown and painted once
/// (the text layout goes on in steps while the window already answers).
QString fensterOeffnen() {
    QStringList teile;
    QTemporaryDir dir;
    for (int zeilen : groessen({10, 1000, 10000})) {
        const QString pfad = dir.filePath(QStringLiteral("r%1.xml").arg(zeilen));
        QFile f(pfad);
        if (!f.open(QIODevice::WriteOnly)) qFatal("kann nicht schreiben");
        f.write(grosseRechnung(zeilen));
        f.close();
        std::vector<double> zeiten, cpu;
        for (int i = 0; i < runden(zeilen >= 10000 ? 3 : 9); ++i) {
            ERechnungAnsehen w;
            w.resize(900, 800);
            QElapsedTimer t;
            const double cpu0 = prozessorMs();
            t.start();
            if (!w.oeffnen(pfad)) qFatal("nicht geöffnet");
            w.show();
            w.repaint();
            zeiten.push_back(double(t.nsecsElapsed()) / 1e6);
            cpu.push_back(prozessorMs() - cpu0);
            QCoreApplication::processEvents();
        }
        teile << QStringLiteral("%1 Zeilen: %2 ms (cpu %3 ms)")
                     .arg(zeilen)
                     .arg(median(zeiten), 0, 'f', 1)
                     .arg(median(cpu), 0, 'f', 1);
    }
    return teile.join(QStringLiteral("; "));
}

BenchmarkRegistrierung fenster{QStringLiteral("erechnung-fenster"), fensterOeffnen};
BenchmarkRegistrierung ansicht{QStringLiteral("erechnung-ansicht"), oeffnenPruefenAnzeigen};
BenchmarkRegistrierung pruefen{QStringLiteral("erechnung-pruefen-100"), hundertDateienPruefen};

} // namespace
