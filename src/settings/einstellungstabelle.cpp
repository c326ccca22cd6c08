/*
 * Builds the single settings key table and applies its load rules. tabelleAufbauen lists one
 * Einstellung per Schluessel value in enum order, einstellungstabelle builds it once, and
 * einstellung looks a key up by its enum value. gespeichert and speichern read and write a profile
 * through that section and name. ladewert turns the stored text into a field's content by the
 * key's Laderegel, using ausQuelle for keys that follow another key, and
 * einstellungsdateiSpeichern hands the NeuEins defaults to every write.
 */
#include "settings/einstellungstabelle.h"

#include "amounts/betrag.h"
#include "documents/nummern.h"
#include "printing/briefkopf.h"
#include "settings/profil.h"

#include <algorithm>

namespace {

// A longer term is no payment term; the cap also keeps the count far from any overflow.
constexpr long long TageMax = 3650;

// Entries must keep the order and number of Schluessel, because einstellung indexes the array by
// the enum value; a shorter list still compiles and leaves the trailing entries empty.
std::array<Einstellung, SchluesselAnzahl> tabelleAufbauen() {
    const QString e = QStringLiteral("Einstellungen");
    using R = Laderegel;
    // QString::fromUtf8 keeps the non-ASCII name "Große" intact; text entries default to rule
    // Kopieren and an empty default.
    auto text = [&](const char* name, R regel = R::Kopieren, const QString& vorgabe = {}) {
        return Einstellung{e, QString::fromUtf8(name), regel, vorgabe};
    };
    // Boxes default to "0", unticked.
    auto kasten = [&](const char* name, R regel) {
        return Einstellung{e, QString::fromUtf8(name), regel, kastentext(false)};
    };
    // quelle defaults to Drucker, which matters only for the two rules that follow a source key.
    auto zusatz = [](const QString& abschnitt, const QString& name, R regel = R::Kopieren,
                     const QString& vorgabe = {}, Schluessel quelle = Schluessel::Drucker) {
        return Einstellung{abschnitt, name, regel, vorgabe, quelle};
    };
    const QString null = QStringLiteral("0");
    namespace b = briefkopfschluessel;
    namespace z = zusatzschluessel;
    namespace r = erechnungsschluessel;
    namespace m = mahnschluessel;
    return {{
        text("Drucker"),
        text("IBAN"),
        text("BIC"),
        text("INHABER"),
        text("Steuerbegriff", R::WennNichtLeer, QStringLiteral("MWSt.")),
        text("Wert"),
        kasten("Vorbelegung", R::EinsNull),
        kasten("Netto", R::EinsNull),
        text("USTID_Name", R::WennNichtLeer, QStringLiteral("UST-ID:")),
        text("USTID", R::WennNichtLeer),
        kasten("USTID_sichtbar", R::Eins),
        text("Steuer_Nr_name", R::WennNichtLeer, QStringLiteral("Steuer-Nr:")),
        text("Steuer_Nr", R::WennNichtLeer),
        kasten("Steuer_Nr_sichtbar", R::Eins),
        kasten("Regelung", R::Eins),
        text("Sondertext"),
        text("Zahlungsziel"),
        text("SZeile1"),
        kasten("ZZanzeigen", R::OrtszahlEins),
        text("Rech-Nr"),
        text("Waehrung", R::LeerGibtVorgabe, QStringLiteral("EUR")),
        text("Schriftart", R::LeerGibtVorgabe, QStringLiteral("Arial")),
        text("Große", R::LeerGibtVorgabe, QStringLiteral("20")),
        text("R-Text", R::LeerGibtVorgabe, QStringLiteral("Wir berechnen Ihnen folgende Positionen")),
        text("Adress-v", R::WennNichtLeer, null),
        text("Rand", R::WennNichtLeer, QStringLiteral("2")),
        text("links", R::WennNichtLeer, null),
        text("oben", R::WennNichtLeer, null),
        kasten("Grafik", R::GenauEins),
        text("Firmentext0", R::WennNichtLeer, null),
        text("Firmentext1", R::WennNichtLeer, null),
        text("Firmentext2", R::WennNichtLeer, null),
        text("Firmentext3", R::WennNichtLeer, null),

        zusatz(b::Abschnitt, b::Firmenname),
        zusatz(b::Abschnitt, b::Zeile2),
        zusatz(b::Abschnitt, b::Anschrift),
        zusatz(b::Abschnitt, b::Kontakt),
        zusatz(b::Abschnitt, b::Absender),

        zusatz(z::Abschnitt, z::Leistungsdatum, R::LeerGibtVorgabe, z::LeistungsdatumStandard),
        zusatz(z::Abschnitt, z::LeistungsdatumDrucken, R::EinsSonstNicht, kastentext(false)),
        // Once an IBAN is set, the GiroCode is printed unless the user says otherwise.
        zusatz(z::Abschnitt, z::GiroCode, R::KastenNachQuelle, kastentext(false), Schluessel::IBAN),
        // A new installation locks issued invoices; an existing one behaves as before until its
        // owner switches it on.
        zusatz(z::Abschnitt, z::Festschreiben, R::NeuEins, kastentext(true)),

        // The company defaults to the letterhead's name.
        zusatz(r::Abschnitt, r::Firma, R::TextNachQuelle, QString(), Schluessel::Firmenname),
        zusatz(r::Abschnitt, r::Strasse),
        zusatz(r::Abschnitt, r::PLZ),
        zusatz(r::Abschnitt, r::Ort),
        zusatz(r::Abschnitt, r::Land, R::LeerGibtVorgabe, r::LandStandard),
        zusatz(r::Abschnitt, r::Kontakt),
        zusatz(r::Abschnitt, r::Telefon),
        zusatz(r::Abschnitt, r::EMail),
        zusatz(r::Abschnitt, r::Zahlungsfrist, R::Tage),

        zusatz(m::Abschnitt, m::Gebuehr0, R::LeerGibtVorgabe, QStringLiteral("0,00")),
        zusatz(m::Abschnitt, m::Gebuehr1, R::LeerGibtVorgabe, QStringLiteral("5,00")),
        zusatz(m::Abschnitt, m::Gebuehr2, R::LeerGibtVorgabe, QStringLiteral("10,00")),
        zusatz(m::Abschnitt, m::Frist, R::LeerGibtVorgabe, QStringLiteral("14")),
        // The rates the Bundesbank announced up to the time of writing; each half-year's new one is
        // added by the owner (a reminder says when it is missing).
        zusatz(m::Abschnitt, m::Basiszins, R::LeerGibtVorgabe,
               QStringLiteral("2016-07-01:-0,88 2023-01-01:1,62 2023-07-01:3,12 2024-01-01:3,62 "
                              "2024-07-01:3,37 2025-01-01:2,27 2025-07-01:1,27")),
    }};
}

} // namespace

// Compares with Drucker's section, so the keys of "Einstellungen" answer true and all others
// false.
bool Einstellung::immerSchreiben() const {
    return abschnitt == einstellung(Schluessel::Drucker).abschnitt;
}

const std::array<Einstellung, SchluesselAnzahl>& einstellungstabelle() {
    // The function-local static builds the table once, on the first call, and the language makes
    // that first build thread-safe.
    static const std::array<Einstellung, SchluesselAnzahl> tabelle = tabelleAufbauen();
    return tabelle;
}

const Einstellung& einstellung(Schluessel s) {
    // There is no range check: s must be a real enumerator, which the table order maps to its
    // entry.
    return einstellungstabelle()[static_cast<std::size_t>(s)];
}

QString gespeichert(const Profil& p, Schluessel s) {
    const Einstellung& e = einstellung(s);
    return p.wert(e.abschnitt, e.schluessel);
}

void speichern(Profil& p, Schluessel s, const QString& wert) {
    const Einstellung& e = einstellung(s);
    p.setzen(e.abschnitt, e.schluessel, wert);
}

QString kastentext(bool an) {
    return an ? QStringLiteral("1") : QStringLiteral("0");
}

QString ausQuelle(Schluessel s, const QString& quellwert) {
    const Einstellung& e = einstellung(s);
    // Example for GiroCode: a stored IBAN gives "1", an empty one "0".
    if (e.regel == Laderegel::KastenNachQuelle) return kastentext(!quellwert.isEmpty());
    // Example for Firma: a company name "  Beispiel  " gives "Beispiel"; rules without a source
    // fall back to the default.
    if (e.regel == Laderegel::TextNachQuelle) return quellwert.trimmed();
    return e.vorgabe;
}

bool folgtQuelle(const Profil& p, Schluessel s) {
    const Laderegel r = einstellung(s).regel;
    // True only when the rule has a source and the key itself is empty, so any stored value, even
    // "0", breaks the link.
    return (r == Laderegel::KastenNachQuelle || r == Laderegel::TextNachQuelle) &&
           gespeichert(p, s).isEmpty();
}

QString ladewert(const Profil& p, Schluessel s, const QString& vorher, const Gebietsschema& g) {
    const Einstellung& e = einstellung(s);
    const QString wert = gespeichert(p, s);
    const QString an = kastentext(true);
    const QString aus = kastentext(false);
    switch (e.regel) {
    case Laderegel::Kopieren:
        return wert;
    case Laderegel::WennNichtLeer:
        // Example with vorher "MWSt.": a stored "" keeps "MWSt.", a stored "VAT" gives "VAT".
        return wert.isEmpty() ? vorher : wert;
    case Laderegel::LeerGibtVorgabe:
        return wert.isEmpty() ? e.vorgabe : wert;
    case Laderegel::EinsNull: {
        // Only the leading number counts: 1 ticks, 0 unticks, and for example 2 keeps what the box
        // held.
        const double n = fuehrendeZahl(wert);
        return n == 1 ? an : n == 0 ? aus : vorher;
    }
    case Laderegel::Eins:
        // Nothing unticks under this rule: any value other than a leading 1 keeps the box as it
        // was.
        return fuehrendeZahl(wert) == 1 ? an : vorher;
    case Laderegel::GenauEins:
        // The comparison is exact, so " 1" or "1.0" keeps the previous state.
        return wert == an ? an : vorher;
    case Laderegel::OrtszahlEins:
        // An unreadable text gives an empty optional, which is not equal to 1, so the box is
        // unticked.
        return gebietsZahl(wert, g) == std::optional<double>(1.0) ? an : aus;
    case Laderegel::EinsSonstNicht:
        return wert == an ? an : aus;
    case Laderegel::KastenNachQuelle:
        // An empty key takes its state from the source key; a stored value decides by itself, and
        // anything other than "1" unticks.
        if (wert.isEmpty()) return ausQuelle(s, gespeichert(p, e.quelle));
        return wert == an ? an : aus;
    case Laderegel::TextNachQuelle:
        return wert.isEmpty() ? ausQuelle(s, gespeichert(p, e.quelle)) : wert;
    case Laderegel::Tage: {
        // The cap keeps the count at most 3650: a stored 30 gives "30", 9999 gives "3650", and a
        // result of 0 or below gives "".
        const long long tage = std::min(nummerLesen(wert), TageMax);
        return tage > 0 ? QString::number(tage) : QString();
    }
    case Laderegel::NeuEins:
        // A missing key in an existing file gives "0"; with no file yet it gives the default, "1"
        // for Festschreiben; a present key ticks only when it is "1".
        if (!p.enthaelt(e.abschnitt, e.schluessel)) return p.vorhanden() ? aus : e.vorgabe;
        return wert == an ? an : aus;
    }
    // Reached only by a Laderegel value outside the listed enumerators, since every named rule
    // returns inside the switch.
    return vorher;
}

QString ladewert(const Profil& p, Schluessel s, const Gebietsschema& g) {
    // Passing the default as the previous content makes WennNichtLeer and the box rules that keep
    // the field fall back to the default, e.g. an empty Steuerbegriff gives "MWSt.".
    return ladewert(p, s, einstellung(s).vorgabe, g);
}

bool ladekasten(const Profil& p, Schluessel s, const Gebietsschema& g) {
    // A box is ticked only when the loaded text is exactly "1".
    return ladewert(p, s, g) == kastentext(true);
}

int einstellungsdateiSpeichern(Profil& p, const QString& datei) {
    QList<Profil::Eintrag> neu;
    // The NeuEins defaults are gathered with their sections and names on every call and handed to
    // Profil::speichern, whose result is returned as is; briefkopfSpeichern treats 0 as success.
    for (const Einstellung& e : einstellungstabelle())
        if (e.regel == Laderegel::NeuEins) neu.append({e.abschnitt, e.schluessel, e.vorgabe});
    return p.speichern(datei, neu);
}
