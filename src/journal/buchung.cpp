/*
 * Converts between the journal's enums and the German words a journal line holds, using one table
 * per enum and two generic lookups over those tables. It also builds the issue event from an
 * Ausstellung. An enum value without a table entry gets an empty text from the text functions and
 * can never be read back.
 */
#include "journal/buchung.h"

#include <algorithm>
#include <array>
#include <utility>

namespace journal {

namespace {

// Linear, exact and case-sensitive: "Storniert" does not match "storniert". Unknown text gives
// nullopt.
template <class E, std::size_t N>
std::optional<E> aus(const std::array<std::pair<E, const char16_t*>, N>& tabelle, QStringView text) {
    for (const auto& [wert, name] : tabelle)
        if (text == QStringView(name)) return wert;
    return std::nullopt;
}

// The name of the first entry holding the value is returned, or an empty QString when no entry
// holds it.
template <class E, std::size_t N>
QString text(const std::array<std::pair<E, const char16_t*>, N>& tabelle, E wert) {
    for (const auto& [w, name] : tabelle)
        if (w == wert) return QString::fromUtf16(name);
    return {};
}

constexpr std::array<std::pair<Rechnungsart, const char16_t*>, 4> Arten{{
    {Rechnungsart::Rechnung, u"Rechnung"},
    {Rechnungsart::Stornorechnung, u"Stornorechnung"},
    {Rechnungsart::Rechnungskorrektur, u"Rechnungskorrektur"},
    {Rechnungsart::Gutschrift, u"Gutschrift"},
}};

constexpr std::array<std::pair<Steuerfall, const char16_t*>, 5> Faelle{{
    {Steuerfall::Normal, u"Normal"},
    {Steuerfall::Kleinunternehmer, u"§19"},
    {Steuerfall::Steuerschuldnerschaft, u"§13b"},
    {Steuerfall::Innergemeinschaftlich, u"innergemeinschaftlich"},
    {Steuerfall::Ausfuhr, u"Ausfuhr"},
}};

constexpr std::array<std::pair<Ereignisart, const char16_t*>, 9> Ereignisse{{
    {Ereignisart::Ausgestellt, u"ausgestellt"},
    {Ereignisart::ErneutAusgestellt, u"erneut ausgestellt"},
    {Ereignisart::WeitereAusgabe, u"weitere Ausgabe"},
    {Ereignisart::Storniert, u"storniert"},
    {Ereignisart::Korrigiert, u"korrigiert"},
    {Ereignisart::Zahlung, u"Zahlung"},
    {Ereignisart::ZahlungStorniert, u"Zahlung storniert"},
    {Ereignisart::Mahnung, u"Mahnung"},
    {Ereignisart::Neubeginn, u"neu begonnen"},
}};

} // namespace

// Takes the vector by value and returns it sorted ascending by rate: 19 and 7 become 7, 19.
// std::sort keeps no particular order among equal rates.
std::vector<Satzbetrag> nachSatzGeordnet(std::vector<Satzbetrag> saetze) {
    std::sort(saetze.begin(), saetze.end(),
              [](const Satzbetrag& x, const Satzbetrag& y) { return x.satz < y.satz; });
    return saetze;
}

// Every field of the Ausstellung that a line records is copied, except festgeschrieben, which no
// event holds. The rates are sorted so the line always lists them ascending.
Ereignis ausgabeEreignis(const Ausstellung& a) {
    Ereignis e;
    e.art = Ereignisart::Ausgestellt;
    e.nummer = a.nummer;
    e.belegart = a.art;
    e.datum = a.datum;
    e.steuerfall = a.steuerfall;
    e.kundennummer = a.kundennummer;
    e.kunde = a.kunde;
    e.netto = a.netto;
    e.steuer = a.steuer;
    e.brutto = a.brutto;
    e.saetze = nachSatzGeordnet(a.saetze);
    e.waehrung = a.waehrung;
    e.faellig = a.faellig;
    e.bezug = a.bezug;
    e.belegSha256 = a.belegSha256;
    e.text = a.text;
    return e;
}

QString rechnungsartText(Rechnungsart a) {
    return text(Arten, a);
}
QString steuerfallText(Steuerfall f) {
    return text(Faelle, f);
}
QString ereignisText(Ereignisart a) {
    return text(Ereignisse, a);
}
std::optional<Rechnungsart> rechnungsartAus(QStringView t) {
    return aus(Arten, t);
}
std::optional<Steuerfall> steuerfallAus(QStringView t) {
    return aus(Faelle, t);
}
std::optional<Ereignisart> ereignisAus(QStringView t) {
    return aus(Ereignisse, t);
}

} // namespace journal
