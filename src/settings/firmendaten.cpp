#include "settings/firmendaten.h"

#include "amounts/geld.h"
#include "documents/nummern.h"
#include "settings/ini.h"

#include <algorithm>

Firmendaten firmendaten_laden(const QString& myinifile) {
    const QString einst = QStringLiteral("Einstellungen");
    auto lies = [&](const QString& abschnitt, const QString& key) {
        return ini_lesen(abschnitt, key, myinifile);
    };
    Firmendaten f;
    f.briefkopf = briefkopf_laden(myinifile);
    f.iban = lies(einst, QStringLiteral("IBAN"));
    f.bic = lies(einst, QStringLiteral("BIC"));
    f.inhaber = lies(einst, QStringLiteral("INHABER"));
    f.ustid = lies(einst, QStringLiteral("USTID"));
    f.steuerNr = lies(einst, QStringLiteral("Steuer_Nr"));
    f.zahlungsziel = lies(einst, QStringLiteral("Zahlungsziel"));
    f.schlusszeile = lies(einst, QStringLiteral("SZeile1"));
    f.regelung = Geld::ausFuehrenderZahl(lies(einst, QStringLiteral("Regelung"))) == Geld::ausGanz(1);
    f.sondertext = lies(einst, QStringLiteral("Sondertext"));

    {
        using namespace zusatzschluessel;
        const QString leistung = lies(Abschnitt, Leistungsdatum);
        if (!leistung.isEmpty()) f.leistungsdatum = leistung;
        f.leistungsdatumDrucken = lies(Abschnitt, LeistungsdatumDrucken) == QStringLiteral("1");
        const QString giro = lies(Abschnitt, GiroCode);
        f.girocode = giro.isEmpty() ? !f.iban.isEmpty() : giro == QStringLiteral("1");
    }
    {
        using namespace erechnungsschluessel;
        f.firma = lies(Abschnitt, Firma);
        if (f.firma.isEmpty()) f.firma = f.briefkopf.firmenname.trimmed();
        f.strasse = lies(Abschnitt, Strasse);
        f.plz = lies(Abschnitt, PLZ);
        f.ort = lies(Abschnitt, Ort);
        const QString land = lies(Abschnitt, Land);
        if (!land.isEmpty()) f.land = land;
        f.kontakt = lies(Abschnitt, Kontakt);
        f.telefon = lies(Abschnitt, Telefon);
        f.email = lies(Abschnitt, EMail);
        f.zahlungsfristTage =
            static_cast<int>(std::min<long long>(nummer_lesen(lies(Abschnitt, Zahlungsfrist)), 3650));
    }
    return f;
}
