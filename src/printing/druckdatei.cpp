#include "printing/druckdatei.h"

#include "base/dateizugriff.h"
#include "printing/pdfausgabe.h"
#include "settings/profil.h"

Druckdaten druckdatenAusDateien(const QString& myinifile, const QString& programmverzeichnis, Beleg beleg) {
    Druckdaten d;
    const Gebietsschema g = beleg.gebiet;
    d.beleg = std::move(beleg);
    const Profil profil = Profil::laden(myinifile);
    d.einstellungen = druckeinstellungenAus(profil, g);
    Briefkopftexte texte = briefkopfAus(profil);
    // As after the settings load: the held company name trimmed and shifted by line 1's setting.
    texte.firmenname = firmennameNachLaden(texte.firmenname, d.einstellungen.firmentext[0], g);
    d.briefkopf = briefkopf_setzen(texte, d.einstellungen);
    d.absender = texte.absender;
    d.logo = bildLesen(programmverzeichnis + QStringLiteral("/logo.gif"));
    return d;
}

QString pdfDateiname(const Beleg& beleg) {
    return beleg.nummer + (beleg.istAngebot() ? QStringLiteral("-Angebot.pdf") : QStringLiteral(".pdf"));
}

namespace {
QString pdfTitel(const Beleg& beleg) {
    return belegtitel(beleg) + QLatin1Char(' ') + beleg.nummer;
}
// The company name may carry the blanks that shift it on the letterhead; the author has none.
QString pdfAutor(const Druckdaten& d) {
    return d.einstellungen.firmenname.trimmed();
}
} // namespace

QByteArray belegPdf(const Druckdaten& d) {
    return pdfErzeugen([&d](Seite& s) { rechnungSetzen(s, d); }, pdfTitel(d.beleg), pdfAutor(d));
}

int belegAlsPdf(const Druckdaten& d, const QString& pfad) {
    return pdfSpeichern(pfad, [&d](Seite& s) { rechnungSetzen(s, d); }, pdfTitel(d.beleg), pdfAutor(d));
}
