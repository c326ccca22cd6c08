// The Rechnungsbuch: issuing an invoice into a journal that already holds many lines (read, check,
// archive, append, all synced to disk), reading and checking a journal, and the year overview of
// many invoices, from the journal or from the invoice files.
#include "bench/benchmarks.h"
#include "documents/belegdatei.h"
#include "journal/ausgabefreigabe.h"
#include "journal/jahresuebersicht.h"
#include "journal/offeneposten.h"
#include "journal/uebersichtsmodell.h"
#include "journal/ui/rechnungsbuchansicht.h"
#include "printing/druckdatei.h"
#include "journal/rechnungsbuch.h"
#include "tests/journal/journalhilfen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

namespace {

using namespace journal;
using namespace journalhilfen;

bool schreiben(const QString& pfad, const QByteArray& inhalt) {
    QFile f(pfad);
    return f.open(QIODevice::WriteOnly) && f.write(inhalt) == inhalt.size();
}

/// A journal of `n` issue lines for invoices 1 .. n of 2026.
QByteArray journalMit(int n) {
    std::vector<Ereignis> e;
    e.reserve(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i)
        e.push_back(ereignisVon(rechnung(QString::number(i), QDate(2026, 1 + i % 12, 1 + i % 28))));
    return journalBytes(std::move(e));
}

/// Invoice file `nr` with three positions at 19 % and 7 %.
QByteArray rechnungsdatei(int nr) {
    return ";" + QByteArray::number(nr) + ";142,90;Firma " + QByteArray::number(nr % 97) +
           ";Hans Meier;Weg 1;12345 Ort;K-" + QByteArray::number(nr % 500) + ";02.03.2026;\r\n" +
           ";1;Buch;2,00;10,70;7,00;1,400;21,40;EUR\r\n"
           ";2;Stift;1,00;121,50;19,00;19,399;121,50;EUR\r\n"
           ";3;Versand;1,00;0,00;19,00;0,000;0,00;EUR\r\n";
}

QString ausstellen() {
    const QByteArray pdfBytes(30 * 1024, 'p'); // about the size of a one-page invoice PDF
    return jeGroesse({10, 1000, 10000}, [&pdfBytes](int n) -> QString {
        QTemporaryDir dir;
        const Rechnungsbuch b(dir.path(), 2026);
        QDir().mkpath(b.jahresordner());
        if (!schreiben(b.pfad(), journalMit(n))) return QStringLiteral("FEHLER: Journal");
        messen::Zeitreihe lesen, buchen;
        for (int i = 0; i < runden(7); ++i) {
            lesen.lauf([&b] { (void)b.lesen(); });
            Buchungsergebnis r;
            buchen.lauf([&] {
                r = b.ausstellen(rechnung(QStringLiteral("N%1").arg(i)),
                                 {{QString(), QStringLiteral("pdf"), pdfBytes}});
            });
            if (!r.ok()) return QStringLiteral("FEHLER: ") + r.meldung;
        }
        return QStringLiteral("%1 Zeilen (%2 KB): lesen und prüfen %3, ausstellen %4")
            .arg(n)
            .arg(QFileInfo(b.pfad()).size() / 1024)
            .arg(lesen.text(), buchen.text());
    });
}

QString uebersicht() {
    return jeGroesse({10, 1000, 10000}, [](int n) -> QString {
        QTemporaryDir dir;
        const Rechnungsbuch b(dir.path(), 2026);
        QDir().mkpath(b.jahresordner());
        for (int i = 1; i <= n; ++i)
            if (!schreiben(b.jahresordner() + QStringLiteral("/%1.rcn").arg(i), rechnungsdatei(i)))
                return QStringLiteral("FEHLER: Datei");
        Belegvorgaben v;
        v.gebiet = Gebietsschema::deutschland();
        messen::Zeitreihe ausDateien, ausJournal, filtern;
        std::size_t zeilen = 0;
        for (int i = 0; i < runden(7); ++i)
            ausDateien.lauf([&] { zeilen = jahresuebersichtLaden(dir.path(), 2026, v).zeilen.size(); });
        if (zeilen != std::size_t(n)) return QStringLiteral("FEHLER: %1 Zeilen").arg(zeilen);
        // The same year once every invoice is issued: the figures come from the journal.
        if (!schreiben(b.pfad(), journalMit(n))) return QStringLiteral("FEHLER: Journal");
        Jahresuebersicht u;
        for (int i = 0; i < runden(7); ++i)
            ausJournal.lauf([&] { u = jahresuebersichtLaden(dir.path(), 2026, v); });
        if (u.zeilen.size() != std::size_t(n) || u.zeilen.back().status != Belegstatus::Ausgestellt)
            return QStringLiteral("FEHLER: Übersicht aus dem Journal");
        Uebersichtsfilter f;
        f.text = QStringLiteral("firma 1");
        f.monat = 3;
        for (int i = 0; i < runden(7); ++i)
            filtern.lauf([&] {
                const std::vector<int> gezeigt = gefiltert(u.zeilen, f);
                (void)summieren(u.zeilen, gezeigt);
                (void)uebersichtCsv(u.zeilen, gezeigt, v.gebiet);
            });
        return QStringLiteral(
                   "%1 Rechnungen: aus den Dateien %2, aus dem Journal %3, filtern + summieren + CSV %4")
            .arg(n)
            .arg(ausDateien.text(), ausJournal.text(), filtern.text());
    });
}

/// What issuing adds to an output of an invoice read from its file, in a year of n issued
/// invoices: `belegAusstellen` (the settings read, the question to the journal, the record with the
/// archived PDF). "Alles drucken" also renders the pages once more as a PDF in memory for the
/// archive (`belegPdf`); the PDF outputs render it anyway.
QString ausgabe() {
    return jeGroesse({10, 1000, 10000}, [](int n) -> QString {
        QTemporaryDir dir;
        const Rechnungsbuch b(dir.path(), 2026);
        QDir().mkpath(b.jahresordner());
        if (!schreiben(b.pfad(), journalMit(n))) return QStringLiteral("FEHLER: Journal");
        const QString ini = dir.filePath(QStringLiteral("kontorix.ini"));
        if (!schreiben(ini, "[Einstellungen]\r\nINHABER=Malerei Muster\r\n[Zusatz]\r\nFestschreiben=1\r\n"
                            "[ERechnung]\r\nZahlungsfrist=14\r\n"))
            return QStringLiteral("FEHLER: Einstellungen");
        messen::Zeitreihe rendern, ausstellen;
        for (int i = 0; i < runden(7); ++i) {
            const QString datei = b.jahresordner() + QStringLiteral("/%1.rcn").arg(n + 1 + i);
            if (!schreiben(datei, rechnungsdatei(n + 1 + i))) return QStringLiteral("FEHLER: Datei");
            Belegvorgaben v;
            v.gebiet = Gebietsschema::deutschland();
            const Dateibeleg d = belegAusDatei(datei, v);
            if (!d.beleg) return QStringLiteral("FEHLER: ") + d.text;
            QByteArray pdf;
            rendern.lauf([&] { pdf = belegPdf(druckdatenAusDateien(ini, dir.path(), *d.beleg)); });
            Ausgabefreigabe f;
            ausstellen.lauf([&] {
                f = dateibelegAusstellen(dir.path(), ini, datei, QString(), *d.beleg,
                                         {{QString(), QStringLiteral("pdf"), pdf}});
            });
            if (!f.freigegeben) return QStringLiteral("FEHLER: ") + f.meldung;
        }
        return QStringLiteral("%1 Rechnungen im Jahr: ausstellen %2, PDF im Speicher setzen %3")
            .arg(n)
            .arg(ausstellen.text(), rendern.text());
    });
}

/// The window "Rechnungsbuch" over a year of n saved invoices of which every other one is issued
/// (its figures from the journal, the others' from their files): reading the year into the table
/// model, and the whole window from the call to the first painted list; then sorting by customer
/// and filtering by text as the user does.
QString fenster() {
    return jeGroesse({10, 1000, 10000}, [](int n) -> QString {
        QTemporaryDir dir;
        const Rechnungsbuch b(dir.path(), 2026);
        QDir().mkpath(b.jahresordner());
        std::vector<Ereignis> e;
        for (int i = 1; i <= n; ++i) {
            if (!schreiben(b.jahresordner() + QStringLiteral("/%1.rcn").arg(i), rechnungsdatei(i)))
                return QStringLiteral("FEHLER: Datei");
            if (i % 2 == 0)
                e.push_back(ereignisVon(rechnung(QString::number(i), QDate(2026, 1 + i % 12, 1 + i % 28))));
        }
        if (!schreiben(b.pfad(), journalBytes(std::move(e)))) return QStringLiteral("FEHLER: Journal");
        Belegvorgaben v;
        v.gebiet = Gebietsschema::deutschland();
        messen::Zeitreihe modell, oeffnen, sortieren, filtern;
        for (int i = 0; i < runden(7); ++i) {
            Uebersichtsmodell m;
            modell.lauf([&] {
                m.setGebiet(v.gebiet);
                m.setUebersicht(jahresuebersichtLaden(dir.path(), 2026, v));
            });
            if (m.rowCount() != n) return QStringLiteral("FEHLER: %1 Zeilen").arg(m.rowCount());
        }
        for (int i = 0; i < runden(5); ++i) {
            Rechnungsbuchansicht a;
            oeffnen.lauf([&] {
                a.zeigen(dir.path(), 2026, v);
                a.show();
                a.Tabelle->viewport()->repaint();
                QApplication::processEvents();
            });
            if (a.modell().rowCount() != n) return QStringLiteral("FEHLER: Fenster");
            sortieren.lauf([&] {
                a.Tabelle->sortByColumn(Uebersichtsmodell::Kunde, Qt::AscendingOrder);
                a.Tabelle->viewport()->repaint();
            });
            filtern.lauf([&] {
                Uebersichtsfilter f;
                f.text = QStringLiteral("firma 1");
                a.modell().setFilter(f);
                a.Tabelle->viewport()->repaint();
            });
        }
        return QStringLiteral("%1 Rechnungen (die Hälfte ausgestellt): Jahr ins Modell %2, Fenster bis zur "
                              "gemalten Liste %3, nach Kunde sortieren %4, Text filtern %5")
            .arg(n)
            .arg(modell.text(), oeffnen.text(), sortieren.text(), filtern.text());
    });
}

/// The hint at start: open items of three year folders of n issued invoices each, read quickly (no
/// hash of every line, as the main window does) and in full (as `kontorix --offene-posten` does).
QString offenePostenBeimStart() {
    return jeGroesse({10, 1000, 10000}, [](int n) -> QString {
        QTemporaryDir dir;
        for (int jahr : {2024, 2025, 2026}) {
            const Rechnungsbuch b(dir.path(), jahr);
            QDir().mkpath(b.jahresordner());
            std::vector<Ereignis> e;
            for (int i = 1; i <= n; ++i)
                e.push_back(ereignisVon(rechnung(QString::number(i), QDate(jahr, 1 + i % 12, 1 + i % 28))));
            if (!schreiben(b.pfad(), journalBytes(std::move(e), jahr))) return QStringLiteral("FEHLER: Journal");
        }
        messen::Zeitreihe schnell, voll;
        QString hinweis;
        for (int i = 0; i < runden(7); ++i) {
            schnell.lauf([&] {
                hinweis = ueberfaelligHinweis(offenePosten(alleBelegstaende(dir.path(), nullptr, true)),
                                              QDate(2027, 1, 1), Gebietsschema::deutschland());
            });
            voll.lauf([&] { (void)offenePosten(alleBelegstaende(dir.path())); });
        }
        if (hinweis.isEmpty()) return QStringLiteral("FEHLER: kein Hinweis");
        return QStringLiteral("3 Jahre je %1 Rechnungen: Hinweis beim Start %2, ganz geprüft %3")
            .arg(n)
            .arg(schnell.text(), voll.text());
    });
}

BenchmarkRegistrierung r1{QStringLiteral("rechnungsbuch_ausstellen"), ausstellen};
BenchmarkRegistrierung r2{QStringLiteral("rechnungsbuch_uebersicht"), uebersicht};
BenchmarkRegistrierung r3{QStringLiteral("rechnungsbuch_ausgabe"), ausgabe};
BenchmarkRegistrierung r4{QStringLiteral("rechnungsbuch_fenster"), fenster};
BenchmarkRegistrierung r5{QStringLiteral("offene_posten_start"), offenePostenBeimStart};

} // namespace
