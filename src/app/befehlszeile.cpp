#include "app/befehlszeile.h"

#include "amounts/gebiet.h"
#include "documents/belegdatei.h"
#include "documents/dateihilfen.h"
#include "documents/dateizugriff.h"
#include "documents/nummern.h"
#include "einvoice/ansicht.h"
#include "einvoice/erechnungsexport.h"
#include "einvoice/pruefbericht.h"
#include "journal/ausgabefreigabe.h"
#include "journal/jahresuebersicht.h"
#include "journal/mahnlauf.h"
#include "journal/rechnungsbuch.h"
#include "journal/stornierung.h"
#include "printing/druckdatei.h"
#include "printing/mahnschreiben.h"
#include "settings/ini.h"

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
                          "       kontorix --mahnung <datei.rcn> [--stufe 0|1|2] [-o <ziel.pdf>]");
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
    case Befehl::Art::Hilfe:
        ausgabe << befehlHilfe() << Qt::endl;
        return befehlscode::Erledigt;
    case Befehl::Art::Keiner:
        break;
    }
    return befehlscode::Erledigt;
}
