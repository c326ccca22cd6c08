#pragma once

#include "einvoice/modell.h"
#include "einvoice/xmlbaum.h"

// What both XML readers share: texts, numbers and dates from nodes, noting in the model what it
// cannot carry (Lesebefund).

class Lesehilfe {
public:
    explicit Lesehilfe(ERechnung& r) : m_r(r) {}

    /// The node's text without surrounding white space; "" for nullptr.
    static QString text(const XmlKnoten* k);
    /// Text and attribute as an identifier with its scheme.
    static Kennung kennung(const XmlKnoten* k, QStringView schemaAttribut = u"schemeID");

    /// An amount (at most two decimals allowed: more are noted for `feld` at `ort`). Unset for a
    /// missing node; a text that is no number is noted and gives unset.
    std::optional<Geld> betrag(const XmlKnoten* k, const QString& feld, const QString& ort = {});
    /// A mandatory amount: a missing one is noted as missing and reads 0.
    Geld pflichtbetrag(const XmlKnoten* k, const QString& feld, const QString& ort = {});
    /// A percentage or other number that fits `Geld`.
    std::optional<Geld> prozent(const XmlKnoten* k, const QString& feld, const QString& ort = {});
    /// A quantity or price as written.
    std::optional<Dezimal> zahl(const XmlKnoten* k, const QString& feld, const QString& ort = {});
    /// A mandatory quantity or price: a missing one is noted as missing and reads 0.
    Dezimal pflichtzahl(const XmlKnoten* k, const QString& feld, const QString& ort = {});
    /// A date "yyyy-MM-dd" (UBL, with an optional time zone); a wrong one is noted.
    QDate isoDatum(const XmlKnoten* k, const QString& feld, const QString& ort = {});
    /// A CII date: a node holding udt:DateTimeString / qdt:DateTimeString / udt:DateString with
    /// format 102 ("yyyyMMdd").
    QDate ciiDatum(const XmlKnoten* k, const QString& feld, const QString& ort = {});
    /// A group that is there but carries none of its terms.
    void leereGruppe(const QString& gruppe, const QString& ort = {});
    /// A group that is there: noted as empty when `gefuellt` is false.
    void gruppe(const XmlKnoten* k, bool gefuellt, const QString& gruppe) {
        if (k && !gefuellt) leereGruppe(gruppe);
    }
    /// A total given a second time: the first value stays unless the two differ, then neither does.
    void zweiterBetrag(std::optional<Geld>& erster, const XmlKnoten* k, const QString& feld);

    /// The business terms of an allowance's or charge's amount and base amount: BT-92/93 and
    /// BT-99/100 on the document, BT-136/137 and BT-141/142 on a line.
    static std::pair<QString, QString> azFelder(bool dokument, bool zuschlag);
    static QString positionsOrt(const QString& id, std::size_t index);
    static QString azOrt(bool zuschlag, int nummer);

private:
    ERechnung& m_r;
    void vermerken(Lesebefund::Art art, const QString& feld, const QString& ort, const QString& text);
};
