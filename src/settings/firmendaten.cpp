/*
 * Collects the seller's data from one settings profile into a Firmendaten value, reading each key
 * through the table's load rules so that empty keys get their defaults or follow their source
 * keys.
 */
#include "settings/firmendaten.h"

#include "settings/profil.h"

Firmendaten firmendatenAus(const Profil& profil) {
    // None of these keys is read in the locale's way, so any locale gives the same values.
    const Gebietsschema g = Gebietsschema::deutschland();
    auto text = [&](Schluessel s) { return ladewert(profil, s, g); };
    auto kasten = [&](Schluessel s) { return ladekasten(profil, s, g); };
    using S = Schluessel;
    Firmendaten f;
    // The letterhead texts are taken as stored; their rule is Kopieren, so ladewert would give the
    // same.
    f.briefkopf = briefkopfAus(profil);
    f.iban = text(S::IBAN);
    f.bic = text(S::BIC);
    f.inhaber = text(S::Inhaber);
    f.ustid = text(S::Ustid);
    f.steuerNr = text(S::SteuerNr);
    f.zahlungsziel = text(S::Zahlungsziel);
    f.schlusszeile = text(S::SZeile1);
    f.regelung = kasten(S::Regelung);
    f.sondertext = text(S::Sondertext);

    f.leistungsdatum = text(S::Leistungsdatum);
    f.leistungsdatumDrucken = kasten(S::LeistungsdatumDrucken);
    f.girocode = kasten(S::GiroCode);

    // Firma follows the letterhead's company name while its own key is empty.
    f.firma = text(S::Firma);
    f.strasse = text(S::Strasse);
    f.plz = text(S::PLZ);
    f.ort = text(S::Ort);
    f.land = text(S::Land);
    f.kontakt = text(S::ERechnungKontakt);
    f.telefon = text(S::Telefon);
    f.email = text(S::EMail);
    // The Tage rule gives digits or "", and toInt of "" is 0, the value meaning no term set.
    f.zahlungsfristTage = text(S::Zahlungsfrist).toInt();
    f.bedingungen = zahlungsbedingungenAus(profil);
    return f;
}

Firmendaten firmendatenLaden(const QString& myinifile) {
    return firmendatenAus(Profil::laden(myinifile));
}
