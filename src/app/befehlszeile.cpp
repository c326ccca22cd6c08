#include "app/befehlszeile.h"

#include "amounts/gebiet.h"
#include "documents/belegdatei.h"
#include "base/dateihilfen.h"
#include "base/dateizugriff.h"
#include "documents/nummern.h"
#include "einvoice/ansicht.h"
#include "einvoice/erechnungsexport.h"
#include "einvoice/pruefbericht.h"
#include "export/datevexport.h"
#include "journal/ausgabefreigabe.h"
#include "journal/jahresuebersicht.h"
#include "journal/mahnlauf.h"
#include "journal/offeneposten.h"
#include "journal/rechnungsbuch.h"
#include "journal/stornierung.h"
#include "journal/umsatzausjournal.h"
#include "journal/ustva.h"
#include "printing/druckdatei.h"
#include "printing/mahnschreiben.h"
#include "settings/ini.h"
#include "settings/profil.h"
#include "settings/steuerberatung.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <vector>

namespace {

/// The options Qt reads itself from the arguments of a window start (QGuiApplication, QApplication,
/// the X11 platform), and whether a value follows them; "-style=fusion" is the same as "-style fusion".
struct Fensteroption {
    QLatin1StringView name;
    bool wert;
};
constexpr Fensteroption Fensteroptionen[] = {
    {QLatin1StringView("-platform"), true},      {QLatin1StringView("-platformpluginpath"), true},
    {QLatin1StringView("-platformtheme"), true}, {QLatin1StringView("-plugin"), true},
    {QLatin1StringView("-qmljsdebugger"), true}, {QLatin1StringView("-qwindowgeometry"), true},
    {QLatin1StringView("-qwindowicon"), true},   {QLatin1StringView("-qwindowtitle"), true},
    {QLatin1StringView("-reverse"), false},      {QLatin1StringView("-session"), true},
    {QLatin1StringView("-style"), true},         {QLatin1StringView("-stylesheet"), true},
    {QLatin1StringView("-widgetcount"), false},  {QLatin1StringView("-display"), true},
    {QLatin1StringView("-geometry"), true},      {QLatin1StringView("-title"), true},
    {QLatin1StringView("-name"), true},          {QLatin1StringView("-nograb"), false},
    {QLatin1StringView("-dograb"), false},
};

/// A year as the commands take it: four digits.
bool jahrGueltig(const QString& jahr) {
    return jahr.size() == 4 && std::all_of(jahr.begin(), jahr.end(), [](QChar c) {
               return c >= QLatin1Char('0') && c <= QLatin1Char('9');
           });
}

/// How many arguments from `a` on form an option of the window system (0: none).
int fensteroption(const QString& a, bool wertFolgt) {
    for (const Fensteroption& o : Fensteroptionen) {
        if (a == o.name) return o.wert && wertFolgt ? 2 : (o.wert ? 0 : 1);
        if (o.wert && a.startsWith(o.name + QLatin1Char('='))) return 1;
    }
    return 0;
}

} // namespace

Befehl befehlLesen(const QStringList& argumente) {
    Befehl b;
    const auto fehlt = [&b](const QString& text) {
        b.fehler = text + QLatin1Char('\n') + befehlHilfe();
        return b;
    };
    QString fensterangabe; // the first argument that only a window start takes
    QString frei;          // the first plain argument
    for (qsizetype i = 0; i < argumente.size(); ++i) {
        const QString& a = argumente[i];
        if (a == QStringLiteral("--help") || a == QStringLiteral("-h")) {
            b = Befehl{};
            b.art = Befehl::Art::Hilfe;
            return b;
        }
        if (a == QStringLiteral("--pdf") || a == QStringLiteral("--e-rechnung")) {
            if (b.art != Befehl::Art::Keiner) return fehlt(QStringLiteral("Nur ein Befehl auf einmal."));
            b.art = a == QStringLiteral("--pdf") ? Befehl::Art::Pdf : Befehl::Art::ERechnung;
            if (i + 1 >= argumente.size()) return fehlt(QStringLiteral("Nach %1 fehlt die Datei.").arg(a));
            b.datei = argumente[++i];
        } else if (a == QStringLiteral("--stornieren")) {
            if (b.art != Befehl::Art::Keiner) return fehlt(QStringLiteral("Nur ein Befehl auf einmal."));
            b.art = Befehl::Art::Stornieren;
            if (i + 1 >= argumente.size()) return fehlt(QStringLiteral("Nach %1 fehlt die Datei.").arg(a));
            b.datei = argumente[++i];
        } else if (a == QStringLiteral("--pruefen") || a == QStringLiteral("--anzeigen")) {
            if (b.art != Befehl::Art::Keiner) return fehlt(QStringLiteral("Nur ein Befehl auf einmal."));
            b.art = a == QStringLiteral("--pruefen") ? Befehl::Art::Pruefen : Befehl::Art::Anzeigen;
            if (i + 1 >= argumente.size()) return fehlt(QStringLiteral("Nach %1 fehlt die Datei.").arg(a));
            b.datei = argumente[++i];
        } else if (a == QStringLiteral("--journal")) {
            if (b.art != Befehl::Art::Keiner) return fehlt(QStringLiteral("Nur ein Befehl auf einmal."));
            b.art = Befehl::Art::Journal;
            if (i + 1 >= argumente.size() || argumente[i + 1].startsWith(QLatin1Char('-')))
                return fehlt(QStringLiteral("Nach --journal fehlt das Jahr."));
            const QString jahr = argumente[++i];
            if (!jahrGueltig(jahr))
                return fehlt(QStringLiteral("Das Jahr muss vierstellig sein: %1").arg(jahr));
            b.jahr = jahr.toInt();
        } else if (a == QStringLiteral("--journal-pruefen")) {
            if (b.art != Befehl::Art::Keiner) return fehlt(QStringLiteral("Nur ein Befehl auf einmal."));
            b.art = Befehl::Art::JournalPruefen;
            if (i + 1 < argumente.size() && !argumente[i + 1].startsWith(QLatin1Char('-'))) {
                const QString jahr = argumente[++i];
                if (!jahrGueltig(jahr))
                    return fehlt(QStringLiteral("Das Jahr muss vierstellig sein: %1").arg(jahr));
                b.jahr = jahr.toInt();
            }
        } else if (a == QStringLiteral("--mahnung")) {
            if (b.art != Befehl::Art::Keiner) return fehlt(QStringLiteral("Nur ein Befehl auf einmal."));
            b.art = Befehl::Art::Mahnung;
            if (i + 1 >= argumente.size()) return fehlt(QStringLiteral("Nach %1 fehlt die Datei.").arg(a));
            b.datei = argumente[++i];
        } else if (a == QStringLiteral("--stufe")) {
            const QString n = i + 1 < argumente.size() ? argumente[++i] : QString();
            if (n.size() != 1 || n[0] < QLatin1Char('0') || n[0] > QLatin1Char('2'))
                return fehlt(QStringLiteral("Nach --stufe muss 0 (Zahlungserinnerung), 1 (1. Mahnung) oder 2 "
                                            "(2. Mahnung) stehen."));
            b.stufe = n.toInt();
        } else if (a == QStringLiteral("--datev")) {
            if (b.art != Befehl::Art::Keiner) return fehlt(QStringLiteral("Nur ein Befehl auf einmal."));
            b.art = Befehl::Art::Datev;
        } else if (a == QStringLiteral("--von") || a == QStringLiteral("--bis")) {
            if (i + 1 >= argumente.size()) return fehlt(QStringLiteral("Nach %1 fehlt das Datum.").arg(a));
            const QString text = argumente[++i];
            const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
            if (!d.isValid())
                return fehlt(QStringLiteral("Das Datum nach %1 muss die Form JJJJ-MM-TT haben: %2").arg(a, text));
            (a == QStringLiteral("--von") ? b.von : b.bis) = d;
        } else if (a == QStringLiteral("--ustva")) {
            if (b.art != Befehl::Art::Keiner) return fehlt(QStringLiteral("Nur ein Befehl auf einmal."));
            b.art = Befehl::Art::Ustva;
            if (i + 1 >= argumente.size() || argumente[i + 1].startsWith(QLatin1Char('-')))
                return fehlt(QStringLiteral("Nach --ustva fehlt der Zeitraum (JJJJ-MM oder JJJJ-Qn)."));
            b.zeitraum = argumente[++i];
            if (!umsatz::zeitraumAus(b.zeitraum))
                return fehlt(QStringLiteral("Der Zeitraum muss ein Monat (JJJJ-MM) oder ein Quartal (JJJJ-Qn) sein: %1")
                                 .arg(b.zeitraum));
        } else if (a == QStringLiteral("--zahlung")) {
            if (b.art != Befehl::Art::Keiner) return fehlt(QStringLiteral("Nur ein Befehl auf einmal."));
            b.art = Befehl::Art::Zahlung;
            if (i + 2 >= argumente.size())
                return fehlt(QStringLiteral("Nach --zahlung fehlen die Datei und der Betrag."));
            b.datei = argumente[++i];
            b.betrag = argumente[++i];
        } else if (a == QStringLiteral("--offene-posten")) {
            if (b.art != Befehl::Art::Keiner) return fehlt(QStringLiteral("Nur ein Befehl auf einmal."));
            b.art = Befehl::Art::OffenePosten;
        } else if (a == QStringLiteral("--datum") || a == QStringLiteral("--stichtag")) {
            if (i + 1 >= argumente.size()) return fehlt(QStringLiteral("Nach %1 fehlt das Datum.").arg(a));
            const QString text = argumente[++i];
            const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
            if (!d.isValid())
                return fehlt(QStringLiteral("Das Datum muss die Form JJJJ-MM-TT haben: %1").arg(text));
            (a == QStringLiteral("--datum") ? b.datum : b.stichtag) = d;
        } else if (a == QStringLiteral("--format")) {
            if (i + 1 >= argumente.size()) return fehlt(QStringLiteral("Nach --format fehlt das Format."));
            b.format = argumente[++i];
        } else if (a == QStringLiteral("-o")) {
            if (i + 1 >= argumente.size()) return fehlt(QStringLiteral("Nach -o fehlt die Zieldatei."));
            b.ziel = argumente[++i];
        } else if (const int n = fensteroption(a, i + 1 < argumente.size()); n > 0) {
            if (fensterangabe.isEmpty()) fensterangabe = a;
            i += n - 1;
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return fehlt(QStringLiteral("Unbekannte Option: ") + a);
        } else if (frei.isEmpty()) {
            frei = a;
        }
    }
    // The window system's options and a document to open belong to the window start.
    if (b.art != Befehl::Art::Keiner && !fensterangabe.isEmpty())
        return fehlt(QStringLiteral("Unbekannte Option: ") + fensterangabe);
    if (b.art != Befehl::Art::Keiner && !frei.isEmpty())
        return fehlt(QStringLiteral("Überzählige Angabe: ") + frei);
    if (b.art == Befehl::Art::Keiner && !b.ziel.isEmpty()) return fehlt(QStringLiteral("-o ohne Befehl."));
    if (b.art == Befehl::Art::Pruefen && !b.ziel.isEmpty())
        return fehlt(QStringLiteral("-o gilt nicht für --pruefen."));
    if (b.art == Befehl::Art::JournalPruefen && !b.ziel.isEmpty())
        return fehlt(QStringLiteral("-o gilt nicht für --journal-pruefen."));
    if (b.art == Befehl::Art::Stornieren && !b.ziel.isEmpty())
        return fehlt(QStringLiteral("-o gilt nicht für --stornieren."));
    if (b.art == Befehl::Art::Journal && !b.ziel.isEmpty())
        return fehlt(QStringLiteral("-o gilt nicht für --journal: die Liste geht auf die Standardausgabe."));
    if (b.art != Befehl::Art::Mahnung && b.stufe >= 0)
        return fehlt(QStringLiteral("--stufe gilt nur für --mahnung."));
    if (b.art == Befehl::Art::Ustva && !b.ziel.isEmpty())
        return fehlt(QStringLiteral("-o gilt nicht für --ustva: die Zahlen gehen auf die Standardausgabe."));
    if (b.art != Befehl::Art::Datev && (b.von.isValid() || b.bis.isValid()))
        return fehlt(QStringLiteral("--von und --bis gelten nur für --datev."));
    if (b.art == Befehl::Art::Datev && (!b.von.isValid() || !b.bis.isValid()))
        return fehlt(QStringLiteral("--datev braucht den Zeitraum: --von JJJJ-MM-TT --bis JJJJ-MM-TT."));
    if (b.datum.isValid() && b.art != Befehl::Art::Zahlung)
        return fehlt(QStringLiteral("--datum gilt nur für --zahlung."));
    if (b.stichtag.isValid() && b.art != Befehl::Art::OffenePosten)
        return fehlt(QStringLiteral("--stichtag gilt nur für --offene-posten."));
    if ((b.art == Befehl::Art::Zahlung || b.art == Befehl::Art::OffenePosten) && !b.ziel.isEmpty())
        return fehlt(QStringLiteral("-o gilt nicht für --zahlung und --offene-posten."));
    if (b.art != Befehl::Art::ERechnung && !b.format.isEmpty())
        return fehlt(QStringLiteral("--format gilt nur für --e-rechnung."));
    if (b.art == Befehl::Art::ERechnung && b.format.isEmpty()) b.format = QStringLiteral("xrechnung-cii");
    return b;
}

QString befehlHilfe() {
    return QStringLiteral("Aufruf: kontorix --pdf <datei.rcn> [-o <ziel.pdf>]\n"
                          "       kontorix --e-rechnung <datei.rcn> [--format "
                          "xrechnung-cii|xrechnung-ubl|zugferd] [-o <ziel>]\n"
                          "       kontorix --pruefen <datei.xml|datei.pdf>\n"
                          "       kontorix --anzeigen <datei.xml|datei.pdf> [-o <ziel.pdf>]\n"
                          "       kontorix --journal <Jahr>\n"
                          "       kontorix --journal-pruefen [<Jahr>]\n"
                          "       kontorix --stornieren <datei.rcn>\n"
                          "       kontorix --mahnung <datei.rcn> [--stufe 0|1|2] [-o <ziel.pdf>]\n"
                          "       kontorix --datev --von <JJJJ-MM-TT> --bis <JJJJ-MM-TT> [-o <ziel.csv>]\n"
                          "       kontorix --ustva <JJJJ-MM|JJJJ-Qn>\n"
                          "       kontorix --zahlung <datei.rcn> <Betrag> [--datum JJJJ-MM-TT]\n"
                          "       kontorix --offene-posten [--stichtag JJJJ-MM-TT]");
}

namespace {

int pdfSchreiben(const Befehl& b, const QString& verzeichnis, const QString& name, QTextStream& aus,
                 QTextStream& err) {
    const QString ini = iniPfadFuer(verzeichnis, name);
    const Gebietsschema g = gebietAusSystem();
    const Druckeinstellungen einstellungen = druckeinstellungenLaden(ini, g);
    // Read once: the document and the hash of its bytes come from the same file.
    const Gelesen datei = dateiLesen(b.datei);
    const Dateibeleg gelesen = belegAusDatei(datei, b.datei, {einstellungen.netto, g});
    if (!gelesen.beleg) {
        err << gelesen.text << Qt::endl;
        return befehlscode::Abgelehnt;
    }
    const Druckdaten d = druckdatenAusDateien(ini, verzeichnis, *gelesen.beleg);
    QString ziel = b.ziel;
    if (ziel.isEmpty()) {
        if (const QString grund = nummerPruefen(d.beleg.nummer);
            !grund.isEmpty() || d.beleg.nummer.isEmpty()) {
            err << (grund.isEmpty()
                        ? QStringLiteral("Das Dokument hat keine Nummer; bitte ein Ziel mit -o angeben.")
                        : grund)
                << Qt::endl;
            return befehlscode::Abgelehnt;
        }
        ziel = QFileInfo(b.datei).absoluteDir().filePath(pdfDateiname(d.beleg));
    }
    QByteArray pdf;
    int n = 0;
    try {
        pdf = belegPdf(d);
    } catch (const Druckfehler& f) {
        n = f.nummer;
    }
    if (n == 0) {
        // An invoice is issued before its PDF is written: the archive keeps exactly these bytes.
        const journal::Ausgabefreigabe f = journal::dateibelegAusstellen(
            verzeichnis, ini, b.datei, journal::sha256Hex(datei.bytes), d.beleg,
            {{QString(), QStringLiteral("pdf"), pdf}});
        if (!f.freigegeben) {
            err << f.meldung << Qt::endl;
            return befehlscode::Abgelehnt;
        }
        if (!f.warnung.isEmpty()) err << f.warnung << Qt::endl;
        n = dateiSpeichern(ziel, pdf);
    }
    if (n != 0) {
        err << QStringLiteral("PDF konnte nicht gespeichert werden ! ") + fehler_code(n) << Qt::endl;
        return befehlscode::Abgelehnt;
    }
    aus << QDir::toNativeSeparators(ziel) << Qt::endl;
    return befehlscode::Erledigt;
}

int erechnungSchreiben(const Befehl& b, const QString& verzeichnis, const QString& name, QTextStream& aus,
                       QTextStream& err) {
    Exportumgebung u;
    u.myinifile = iniPfadFuer(verzeichnis, name);
    u.programmverzeichnis = verzeichnis;
    u.gebiet = gebietAusSystem();
    QString ziel;
    const Exportergebnis e = erechnungAusDatei(b.datei, b.format, b.ziel, u, std::nullopt, {}, &ziel);
    if (!e.ok) {
        err << (e.fehler != 0 ? e.meldung(QStringLiteral("Die E-Rechnung konnte nicht erstellt werden"))
                              : e.text)
            << Qt::endl;
        return befehlscode::Abgelehnt;
    }
    aus << QDir::toNativeSeparators(ziel) << Qt::endl;
    return befehlscode::Erledigt;
}

/// The documents of the year `b.jahr` as CSV on stdout, as the window "Rechnungsbuch" lists them; a
/// damaged journal is named on stderr (the list shows what can still be read).
int journalAuflisten(const Befehl& b, const QString& verzeichnis, const QString& name, QTextStream& aus,
                     QTextStream& err) {
    const QString ordner = journal::Rechnungsbuch(verzeichnis, b.jahr).jahresordner();
    if (!QFileInfo(ordner).isDir()) {
        err << QStringLiteral("Für das Jahr %1 gibt es keinen Jahresordner: %2")
                   .arg(QString::number(b.jahr).rightJustified(4, QLatin1Char('0')),
                        QDir::toNativeSeparators(ordner))
            << Qt::endl;
        return befehlscode::Abgelehnt;
    }
    const Gebietsschema g = gebietAusSystem();
    const Druckeinstellungen einstellungen = druckeinstellungenLaden(iniPfadFuer(verzeichnis, name), g);
    const journal::Jahresuebersicht u =
        journal::jahresuebersichtLaden(verzeichnis, b.jahr, {einstellungen.netto, g});
    if (!u.journalhinweis.isEmpty()) err << u.journalhinweis << Qt::endl;
    std::vector<int> alle(u.zeilen.size());
    for (std::size_t i = 0; i < alle.size(); ++i)
        alle[i] = static_cast<int>(i);
    aus << QString::fromUtf8(journal::uebersichtCsv(u.zeilen, alle, g));
    aus.flush();
    return befehlscode::Erledigt;
}

/// Checks the journal and archive of the year folder `b.jahr`, or of every year folder: each result
/// on its own line, those in order on stdout, the others on stderr.
int journalPruefen(const Befehl& b, const QString& verzeichnis, QTextStream& aus, QTextStream& err) {
    const std::vector<int> jahre = b.jahr > 0 ? std::vector<int>{b.jahr} : journal::jahresordnerIn(verzeichnis);
    if (jahre.empty()) {
        aus << QStringLiteral("Im Ordner %1 gibt es noch kein Jahr: nichts zu prüfen – in Ordnung.")
                   .arg(QDir::toNativeSeparators(verzeichnis))
            << Qt::endl;
        return befehlscode::Erledigt;
    }
    int code = befehlscode::Erledigt;
    for (const int jahr : jahre) {
        const journal::Pruefergebnis p = journal::Rechnungsbuch(verzeichnis, jahr).pruefen();
        if (p.inOrdnung) {
            aus << p.text << Qt::endl;
        } else {
            err << p.text << Qt::endl;
            code = befehlscode::Abgelehnt;
        }
    }
    return code;
}

/// Cancels the invoice `b.datei`: the Stornorechnung's path on stdout, what failed after its issue
/// on stderr.
int stornieren(const Befehl& b, const QString& verzeichnis, const QString& name, QTextStream& aus,
               QTextStream& err) {
    journal::Stornoumgebung u;
    u.programmverzeichnis = verzeichnis;
    u.inipfad = iniPfadFuer(verzeichnis, name);
    u.gebiet = gebietAusSystem();
    u.heute = QDate::currentDate();
    const journal::Stornoergebnis e = journal::stornieren(b.datei, u);
    if (!e.ok()) {
        err << e.meldung << Qt::endl;
        return befehlscode::Abgelehnt;
    }
    aus << QDir::toNativeSeparators(e.pfad) << Qt::endl;
    if (!e.warnung.isEmpty()) err << e.warnung << Qt::endl;
    return befehlscode::Erledigt;
}

/// Writes the next (or the asked) reminder of the invoice `b.datei` as PDF, recorded in its
/// Rechnungsbuch with the letter archived; the PDF's path on stdout.
int mahnen(const Befehl& b, const QString& verzeichnis, const QString& name, QTextStream& aus, QTextStream& err) {
    journal::Mahnumgebung u;
    u.programmverzeichnis = verzeichnis;
    u.inipfad = iniPfadFuer(verzeichnis, name);
    u.gebiet = gebietAusSystem();
    u.heute = QDate::currentDate();
    const journal::Mahnergebnis e =
        journal::mahnungErstellen(b.datei, u, b.stufe >= 0 ? std::optional<int>(b.stufe) : std::nullopt);
    if (!e.ok()) {
        err << e.meldung << Qt::endl;
        return befehlscode::Abgelehnt;
    }
    if (!e.warnung.isEmpty()) err << e.warnung << Qt::endl;
    const QString ziel = !b.ziel.isEmpty() ? b.ziel
                                           : QFileInfo(b.datei).absoluteDir().filePath(
                                                 mahnschreibenDateiname(e.nummer, e.vorschlag.stufe));
    // The reminder is recorded and archived; only the copy for sending is missing.
    if (const int n = dateiSpeichern(ziel, e.pdf)) {
        err << QStringLiteral("Die %1 ist eingetragen und im Archiv abgelegt, aber %2 konnte nicht gespeichert "
                              "werden ! ")
                       .arg(journal::mahnstufeText(e.vorschlag.stufe), QDir::toNativeSeparators(ziel)) +
                   fehler_code(n)
            << Qt::endl;
        return befehlscode::Abgelehnt;
    }
    aus << QDir::toNativeSeparators(ziel) << Qt::endl;
    return befehlscode::Erledigt;
}

/// The DATEV booking batch of the period `b.von` to `b.bis`: the file's path on stdout, notes on
/// stderr.
int datevSchreiben(const Befehl& b, const QString& verzeichnis, const QString& name, QTextStream& aus,
                   QTextStream& err) {
    const Steuerberatung s = steuerberatungLesen(Profil::laden(iniPfadFuer(verzeichnis, name)));
    const datev::Exportlauf l =
        datev::datevExport(umsatz::umsatzAusOrdner(verzeichnis), s, b.von, b.bis, QDateTime::currentDateTime());
    if (!l.ok()) {
        err << QStringLiteral("Der DATEV-Export ist nicht möglich: ") << l.fehler << Qt::endl;
        return befehlscode::Abgelehnt;
    }
    const QString ziel = b.ziel.isEmpty() ? QDir(verzeichnis).filePath(datev::dateiname(l.kopf)) : b.ziel;
    if (const int n = dateiSpeichern(ziel, l.bytes); n != 0) {
        err << QStringLiteral("Der DATEV-Export konnte nicht gespeichert werden ! ") + fehler_code(n) << Qt::endl;
        return befehlscode::Abgelehnt;
    }
    for (const QString& h : l.hinweise)
        err << h << Qt::endl;
    aus << QDir::toNativeSeparators(ziel) << Qt::endl;
    return befehlscode::Erledigt;
}

/// The figures of the advance VAT return for `b.zeitraum` on stdout.
int ustvaAusgeben(const Befehl& b, const QString& verzeichnis, const QString& name, QTextStream& aus,
                  QTextStream& err) {
    const Steuerberatung s = steuerberatungLesen(Profil::laden(iniPfadFuer(verzeichnis, name)));
    const umsatz::Umsatzdaten d = umsatz::umsatzAusOrdner(verzeichnis);
    if (!d.ok()) {
        err << d.fehler << Qt::endl;
        return befehlscode::Abgelehnt;
    }
    const umsatz::Voranmeldung v =
        umsatz::voranmeldung(d.belege, d.zahlungen, *umsatz::zeitraumAus(b.zeitraum),
                             s.istVersteuerung ? umsatz::Versteuerung::Ist : umsatz::Versteuerung::Soll);
    if (!v.ok()) {
        err << v.fehler << Qt::endl;
        return befehlscode::Abgelehnt;
    }
    for (const QString& h : d.hinweise)
        err << h << Qt::endl;
    aus << umsatz::voranmeldungText(v);
    aus.flush();
    return befehlscode::Erledigt;
}

/// Records a payment on the invoice `b.datei`: what was booked and what stays open on stdout.
int zahlungBuchen(const Befehl& b, const QString& verzeichnis, QTextStream& aus, QTextStream& err) {
    const QFileInfo info(b.datei);
    if (info.suffix().compare(QStringLiteral("rcn"), Qt::CaseInsensitive) != 0 || !info.isFile()) {
        err << QStringLiteral("Die Rechnung %1 gibt es nicht (erwartet wird eine Datei *.rcn).")
                   .arg(QDir::toNativeSeparators(b.datei))
            << Qt::endl;
        return befehlscode::Abgelehnt;
    }
    const Gebietsschema g = gebietAusSystem();
    const std::optional<Geld> betrag = Geld::ausGebietsText(b.betrag, g);
    if (!betrag || !betrag->gueltig()) {
        err << QStringLiteral("Der Betrag „%1“ ist keine Zahl (etwa %2).").arg(b.betrag, Geld::ausGanz(200).text(2, g))
            << Qt::endl;
        return befehlscode::Abgelehnt;
    }
    const QDate heute = QDate::currentDate();
    const int jahr = journal::belegjahr(verzeichnis, b.datei, heute);
    const QString nummer = info.completeBaseName();
    const journal::Buchungsergebnis e =
        journal::zahlungErfassen(verzeichnis, jahr, nummer, *betrag, b.datum.isValid() ? b.datum : heute);
    if (!e.ok()) {
        err << e.meldung << Qt::endl;
        return befehlscode::Abgelehnt;
    }
    const journal::Belegstaende staende = journal::alleBelegstaende(verzeichnis);
    QString text = QStringLiteral("Zahlung von %1 zur Rechnung %2 gebucht.").arg(betrag->text(2, g), nummer);
    if (const journal::Belegstand* s = journal::belegstandVon(staende, jahr, nummer)) {
        const journal::OffenerPosten p = journal::offenerPosten(*s, staende);
        const QString w = p.waehrung.isEmpty() ? QString() : QLatin1Char(' ') + p.waehrung;
        Geld skonto;
        for (const journal::Ereignis& z : e.ereignisse)
            for (const journal::Satzbetrag& t : z.skonto)
                skonto += t.netto + t.steuer;
        if (!skonto.istNull()) text += QStringLiteral(" Skonto abgezogen: %1%2.").arg(skonto.text(2, g), w);
        if (p.ueberzahlt() > Geld())
            text += QStringLiteral(" Überzahlt um %1%2.").arg(p.ueberzahlt().text(2, g), w);
        else
            text += QStringLiteral(" Offen: %1%2.").arg(p.offen.text(2, g), w);
    }
    aus << text << Qt::endl;
    if (!e.warnung.isEmpty()) err << e.warnung << Qt::endl;
    return befehlscode::Erledigt;
}

/// The open invoices of every year folder as CSV on stdout; damaged journals on stderr.
int offenePostenAuflisten(const Befehl& b, const QString& verzeichnis, QTextStream& aus, QTextStream& err) {
    QStringList hinweise;
    const journal::Belegstaende staende = journal::alleBelegstaende(verzeichnis, &hinweise);
    for (const QString& h : hinweise)
        err << h << Qt::endl;
    const QDate stichtag = b.stichtag.isValid() ? b.stichtag : QDate::currentDate();
    aus << QString::fromUtf8(journal::offenePostenCsv(journal::offenePosten(staende), stichtag, gebietAusSystem()));
    aus.flush();
    return befehlscode::Erledigt;
}

} // namespace

int befehlAusfuehren(const Befehl& befehl, const QString& programmverzeichnis, const QString& programmname,
                     QTextStream& ausgabe, QTextStream& fehlerausgabe) {
    if (!befehl.fehler.isEmpty()) {
        fehlerausgabe << befehl.fehler << Qt::endl;
        return befehlscode::FalscherAufruf;
    }
    switch (befehl.art) {
    case Befehl::Art::Pdf:
        return pdfSchreiben(befehl, programmverzeichnis, programmname, ausgabe, fehlerausgabe);
    case Befehl::Art::ERechnung:
        return erechnungSchreiben(befehl, programmverzeichnis, programmname, ausgabe, fehlerausgabe);
    case Befehl::Art::Pruefen:
        return erechnungsdateiPruefen(befehl.datei, ausgabe, fehlerausgabe);
    case Befehl::Art::Anzeigen:
        return erechnungsdateiAnzeigen(befehl.datei, befehl.ziel, ausgabe, fehlerausgabe);
    case Befehl::Art::Journal:
        return journalAuflisten(befehl, programmverzeichnis, programmname, ausgabe, fehlerausgabe);
    case Befehl::Art::JournalPruefen:
        return journalPruefen(befehl, programmverzeichnis, ausgabe, fehlerausgabe);
    case Befehl::Art::Stornieren:
        return stornieren(befehl, programmverzeichnis, programmname, ausgabe, fehlerausgabe);
    case Befehl::Art::Mahnung:
        return mahnen(befehl, programmverzeichnis, programmname, ausgabe, fehlerausgabe);
    case Befehl::Art::Datev:
        return datevSchreiben(befehl, programmverzeichnis, programmname, ausgabe, fehlerausgabe);
    case Befehl::Art::Ustva:
        return ustvaAusgeben(befehl, programmverzeichnis, programmname, ausgabe, fehlerausgabe);
    case Befehl::Art::Zahlung:
        return zahlungBuchen(befehl, programmverzeichnis, ausgabe, fehlerausgabe);
    case Befehl::Art::OffenePosten:
        return offenePostenAuflisten(befehl, programmverzeichnis, ausgabe, fehlerausgabe);
    case Befehl::Art::Hilfe:
        ausgabe << befehlHilfe() << Qt::endl;
        return befehlscode::Erledigt;
    case Befehl::Art::Keiner:
        break;
    }
    return befehlscode::Erledigt;
}
