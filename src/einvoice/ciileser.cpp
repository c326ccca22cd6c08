/*
 * Turns a parsed Cross Industry Invoice XML tree into the ERechnung model. ciiLesen hands an empty
 * ERechnung to a CiiLeser, whose lesen reads the document context and header, then the trade
 * transaction's agreement, delivery and settlement, then the line items. Each of these writes
 * straight into the one shared model. Plain element text goes through Lesehilfe::text. Dates,
 * amounts, numbers and percentages go through the member m_h, built on the same model, together
 * with a BT label and, where given, a location string for a line, tax breakdown or allowance.
 * Absent elements are either guarded by null checks or handed to those helpers as null pointers.
 */
#include "einvoice/syntaxleser.h"

#include "einvoice/cii.h"
#include "einvoice/lesehilfe.h"

namespace {

// Keeps a reference to the model it fills, so it must not outlive the ERechnung it was given.
// Later reading steps rely on fields that earlier steps wrote, such as the currencies and the
// count of lines already read.
class CiiLeser {
public:
    explicit CiiLeser(ERechnung& r) : m_r(r), m_h(r) {}

    // Expects the root element of the CII document; children are looked up by local name through
    // kind, pfad and alle. Lists are appended to and never reset, so reading twice into the same
    // model would duplicate notes, attachments, tax breakdowns and lines.
    void lesen(const XmlKnoten& w) {
        // Business process (BT-23) and guideline (BT-24) come from the two context parameters;
        // without a context element both fields keep whatever the model already held.
        if (const XmlKnoten* kontext = w.kind(u"ExchangedDocumentContext")) {
            m_r.geschaeftsprozess =
                text(kontext->pfad({u"BusinessProcessSpecifiedDocumentContextParameter", u"ID"}));
            m_r.spezifikation = text(kontext->pfad({u"GuidelineSpecifiedDocumentContextParameter", u"ID"}));
        }
        if (const XmlKnoten* dok = w.kind(u"ExchangedDocument")) {
            m_r.nummer = text(dok->kind(u"ID"));
            m_r.art = text(dok->kind(u"TypeCode"));
            m_r.datum = m_h.ciiDatum(dok->kind(u"IssueDateTime"), QStringLiteral("BT-2"));
            // Each IncludedNote becomes one pair of content and subject code, in document order.
            for (const XmlKnoten* n : dok->alle(u"IncludedNote"))
                m_r.bemerkungen.push_back({text(n->kind(u"Content")), text(n->kind(u"SubjectCode"))});
        } else {
            // Without a document header the type code is emptied rather than left at whatever the
            // model held.
            m_r.art.clear();
        }
        const XmlKnoten* t = w.kind(u"SupplyChainTradeTransaction");
        // Without a transaction only the context and header fields are filled; parties, totals and
        // lines stay untouched.
        if (!t) return;
        // The header first, so the lines know the currency and the notes come out in order.
        if (const XmlKnoten* v = t->kind(u"ApplicableHeaderTradeAgreement")) vereinbarung(*v);
        if (const XmlKnoten* l = t->kind(u"ApplicableHeaderTradeDelivery")) lieferung(*l);
        if (const XmlKnoten* a = t->kind(u"ApplicableHeaderTradeSettlement")) abrechnung(*a);
        for (const XmlKnoten* p : t->alle(u"IncludedSupplyChainTradeLineItem"))
            position(*p);
    }

private:
    ERechnung& m_r;
    Lesehilfe m_h;

    static QString text(const XmlKnoten* k) { return Lesehilfe::text(k); }

    // A null address node yields a default Anschrift, so callers can pass kind() results without
    // checking them.
    static Anschrift anschrift(const XmlKnoten* k) {
        Anschrift a;
        if (!k) return a;
        a.plz = text(k->kind(u"PostcodeCode"));
        a.strasse = text(k->kind(u"LineOne"));
        a.zusatz = text(k->kind(u"LineTwo"));
        a.zeile3 = text(k->kind(u"LineThree"));
        a.ort = text(k->kind(u"CityName"));
        a.land = text(k->kind(u"CountryID"));
        a.region = text(k->kind(u"CountrySubDivisionName"));
        return a;
    }

    // IDs are collected before GlobalIDs, so callers that keep only front() prefer a plain ID. For
    // example, a party with one GlobalID and one ID yields the ID.
    static std::vector<Kennung> kennungen(const XmlKnoten& p) {
        std::vector<Kennung> k;
        for (const XmlKnoten* id : p.alle(u"ID"))
            k.push_back(Lesehilfe::kennung(id));
        for (const XmlKnoten* id : p.alle(u"GlobalID"))
            k.push_back(Lesehilfe::kennung(id));
        return k;
    }

    /// A party; `anschriftGruppe` and `kontaktGruppe` name the groups noted when there but empty.
    Partei partei(const XmlKnoten* k, const char* anschriftGruppe = nullptr,
                  const char* kontaktGruppe = nullptr) {
        Partei p;
        // A missing party node returns an empty Partei without noting any group, even when group
        // names are given.
        if (!k) return p;
        p.kennungen = kennungen(*k);
        p.name = text(k->kind(u"Name"));
        p.rechtlicheAngaben = text(k->kind(u"Description"));
        if (const XmlKnoten* org = k->kind(u"SpecifiedLegalOrganization")) {
            p.registrierung = Lesehilfe::kennung(org->kind(u"ID"));
            p.handelsname = text(org->kind(u"TradingBusinessName"));
        }
        if (const XmlKnoten* c = k->kind(u"DefinedTradeContact")) {
            p.kontakt.name = text(c->kind(u"PersonName"));
            // The department name stands in for the contact name only when no person name is
            // given.
            if (p.kontakt.name.isEmpty()) p.kontakt.name = text(c->kind(u"DepartmentName"));
            p.kontakt.telefon = text(c->pfad({u"TelephoneUniversalCommunication", u"CompleteNumber"}));
            p.kontakt.email = text(c->pfad({u"EmailURIUniversalCommunication", u"URIID"}));
        }
        p.anschrift = anschrift(k->kind(u"PostalTradeAddress"));
        if (anschriftGruppe)
            m_h.gruppe(k->kind(u"PostalTradeAddress"), !p.anschrift.leer(),
                       QString::fromLatin1(anschriftGruppe));
        if (kontaktGruppe)
            m_h.gruppe(k->kind(u"DefinedTradeContact"), !p.kontakt.leer(),
                       QString::fromLatin1(kontaktGruppe));
        p.elektronischeAdresse = Lesehilfe::kennung(k->pfad({u"URIUniversalCommunication", u"URIID"}));
        // Only schemeID VA (into ustid) and FC (into steuernummer) are kept, both compared after
        // trimming. Registrations with another scheme or without an ID are skipped, and a later
        // registration of the same scheme overwrites an earlier one.
        for (const XmlKnoten* reg : k->alle(u"SpecifiedTaxRegistration")) {
            const XmlKnoten* id = reg->kind(u"ID");
            const QString schema = id ? id->attribut(u"schemeID").trimmed() : QString();
            if (schema == QStringLiteral("VA"))
                p.ustid = text(id);
            else if (schema == QStringLiteral("FC"))
                p.steuernummer = text(id);
        }
        return p;
    }

    void vereinbarung(const XmlKnoten& v) {
        m_r.kaeuferReferenz = text(v.kind(u"BuyerReference"));
        // Seller address and contact are checked as BG-5 and BG-6; for the buyer only the address
        // group BG-8 is checked.
        m_r.verkaeufer = partei(v.kind(u"SellerTradeParty"), "BG-5", "BG-6");
        m_r.kaeufer = partei(v.kind(u"BuyerTradeParty"), "BG-8");
        if (const XmlKnoten* s = v.kind(u"SellerTaxRepresentativeTradeParty")) {
            // The representative is read as a full party, but only name, VAT ID and address are
            // kept. BG-11 is noted when the element exists and the kept representative is empty by
            // its leer().
            const Partei p = partei(s, "BG-12");
            m_r.vertreter = {p.name, p.ustid, p.anschrift};
            m_h.gruppe(s, !m_r.vertreter.leer(), QStringLiteral("BG-11"));
        }
        m_r.auftrag = text(v.pfad({u"SellerOrderReferencedDocument", u"IssuerAssignedID"}));
        m_r.bestellung = text(v.pfad({u"BuyerOrderReferencedDocument", u"IssuerAssignedID"}));
        m_r.vertrag = text(v.pfad({u"ContractReferencedDocument", u"IssuerAssignedID"}));
        // Type code 50 fills the tender reference and 130 the invoiced object with its scheme.
        // Every other type code, including a missing one, becomes an attachment. Repeated 50 or
        // 130 entries overwrite each other, so the last one wins.
        for (const XmlKnoten* d : v.alle(u"AdditionalReferencedDocument")) {
            const QString art = text(d->kind(u"TypeCode"));
            const QString id = text(d->kind(u"IssuerAssignedID"));
            if (art == QStringLiteral("50")) {
                m_r.vergabe = id;
            } else if (art == QStringLiteral("130")) {
                m_r.objekt = {id, text(d->kind(u"ReferenceTypeCode"))};
            } else {
                Anhang a;
                a.id = id;
                a.adresse = text(d->kind(u"URIID"));
                a.beschreibung = text(d->kind(u"Name"));
                if (const XmlKnoten* bin = d->kind(u"AttachmentBinaryObject")) {
                    // Embedded content arrives as Base64 element text and is decoded into raw
                    // bytes; mime code and filename are trimmed attribute values.
                    a.inhalt = QByteArray::fromBase64(bin->text.toLatin1());
                    a.mimeCode = bin->attribut(u"mimeCode").trimmed();
                    a.dateiname = bin->attribut(u"filename").trimmed();
                }
                m_r.anhaenge.push_back(a);
            }
        }
        m_r.projekt = text(v.pfad({u"SpecifiedProcuringProject", u"ID"}));
    }

    void lieferung(const XmlKnoten& l) {
        if (const XmlKnoten* s = l.kind(u"ShipToTradeParty")) {
            const std::vector<Kennung> k = kennungen(*s);
            // Only the first identifier becomes the delivery location; by kennungen's order a
            // plain ID beats a GlobalID.
            if (!k.empty()) m_r.lieferung.ort = k.front();
            m_r.lieferung.name = text(s->kind(u"Name"));
            m_r.lieferung.anschrift = anschrift(s->kind(u"PostalTradeAddress"));
            m_h.gruppe(s->kind(u"PostalTradeAddress"), !m_r.lieferung.anschrift.leer(),
                       QStringLiteral("BG-15"));
        }
        // The event path may be missing; the null result is still passed to ciiDatum with BT-72 as
        // its label.
        m_r.lieferung.datum = m_h.ciiDatum(l.pfad({u"ActualDeliverySupplyChainEvent", u"OccurrenceDateTime"}),
                                           QStringLiteral("BT-72"));
        m_r.versandanzeige = text(l.pfad({u"DespatchAdviceReferencedDocument", u"IssuerAssignedID"}));
        m_r.wareneingang = text(l.pfad({u"ReceivingAdviceReferencedDocument", u"IssuerAssignedID"}));
    }

    // The labels depend on the group name. BG-14, the invoice period, maps to BT-73/BT-74; any
    // other group, here only the line period BG-26, maps to BT-134/BT-135.
    Zeitraum zeitraum(const XmlKnoten* k, const QString& gruppe, const QString& ort = {}) {
        Zeitraum z;
        if (!k) return z;
        z.von = m_h.ciiDatum(
            k->kind(u"StartDateTime"),
            gruppe == QStringLiteral("BG-14") ? QStringLiteral("BT-73") : QStringLiteral("BT-134"), ort);
        z.bis = m_h.ciiDatum(
            k->kind(u"EndDateTime"),
            gruppe == QStringLiteral("BG-14") ? QStringLiteral("BT-74") : QStringLiteral("BT-135"), ort);
        // A period element with neither start nor end is reported as an empty group at the given
        // location; a period with only one of the two is not reported.
        if (!k->kind(u"StartDateTime") && !k->kind(u"EndDateTime")) m_h.leereGruppe(gruppe, ort);
        return z;
    }

    // The counters are passed by reference, so allowances and charges are numbered separately and
    // keep counting across all calls on the same level. For allowance, charge, allowance the
    // locations get the numbers 1, 1 and 2.
    AbUndZuschlag abUndZuschlag(const XmlKnoten& k, bool dokument, const QString& ortVorsatz, int& abschlaege,
                                int& zuschlaege) {
        AbUndZuschlag a;
        // Only the exact text true marks a charge; false, a missing indicator or any other text is
        // read as an allowance.
        a.zuschlag = text(k.pfad({u"ChargeIndicator", u"Indicator"})) == QStringLiteral("true");
        const QString ort =
            ortVorsatz + Lesehilfe::azOrt(a.zuschlag, a.zuschlag ? ++zuschlaege : ++abschlaege);
        // azFelder picks the BT labels for amount and basis from the level (document or line) and
        // the kind.
        const auto [bt, btBasis] = Lesehilfe::azFelder(dokument, a.zuschlag);
        a.betrag = m_h.pflichtbetrag(k.kind(u"ActualAmount"), bt, ort);
        a.basis = m_h.betrag(k.kind(u"BasisAmount"), btBasis, ort);
        a.prozent = m_h.prozent(k.kind(u"CalculationPercent"), QStringLiteral("Prozentsatz"), ort);
        a.grundCode = text(k.kind(u"ReasonCode"));
        a.grund = text(k.kind(u"Reason"));
        // Tax category and rate come only from the element's CategoryTradeTax; without it both
        // keep their defaults.
        if (const XmlKnoten* s = k.kind(u"CategoryTradeTax")) {
            a.kategorie = text(s->kind(u"CategoryCode"));
            a.satz = m_h.prozent(s->kind(u"RateApplicablePercent"), QStringLiteral("Steuersatz"), ort);
        }
        return a;
    }

    void abrechnung(const XmlKnoten& a) {
        m_r.zahlung.glaeubigerId = text(a.kind(u"CreditorReferenceID"));
        m_r.verwendungszweck = text(a.kind(u"PaymentReference"));
        m_r.steuerwaehrung = text(a.kind(u"TaxCurrencyCode"));
        m_r.waehrung = text(a.kind(u"InvoiceCurrencyCode"));
        if (const XmlKnoten* e = a.kind(u"PayeeTradeParty")) {
            const std::vector<Kennung> k = kennungen(*e);
            if (!k.empty()) m_r.empfaenger.kennung = k.front();
            m_r.empfaenger.name = text(e->kind(u"Name"));
            m_r.empfaenger.registrierung =
                Lesehilfe::kennung(e->pfad({u"SpecifiedLegalOrganization", u"ID"}));
            m_h.gruppe(e, !m_r.empfaenger.leer(), QStringLiteral("BG-10"));
        }
        // Several payment means merge into one Zahlungsanweisung. Code and text come from the
        // first non-empty values. Card and debtor account come from the last element that has
        // them. Every creditor account is appended as its own Konto.
        for (const XmlKnoten* z : a.alle(u"SpecifiedTradeSettlementPaymentMeans")) {
            Zahlungsanweisung& zahlung = m_r.zahlung;
            if (zahlung.code.isEmpty()) zahlung.code = text(z->kind(u"TypeCode"));
            if (zahlung.text.isEmpty()) zahlung.text = text(z->kind(u"Information"));
            if (const XmlKnoten* karte = z->kind(u"ApplicableTradeSettlementFinancialCard")) {
                zahlung.kartennummer = text(karte->kind(u"ID"));
                zahlung.karteninhaber = text(karte->kind(u"CardholderName"));
            }
            if (const XmlKnoten* d = z->kind(u"PayerPartyDebtorFinancialAccount")) {
                // The IBAN is preferred; a proprietary account ID fills in only when no IBAN is
                // given.
                zahlung.belastetesKonto = text(d->kind(u"IBANID"));
                if (zahlung.belastetesKonto.isEmpty())
                    zahlung.belastetesKonto = text(d->kind(u"ProprietaryID"));
            }
            if (const XmlKnoten* c = z->kind(u"PayeePartyCreditorFinancialAccount")) {
                Konto k;
                k.iban = text(c->kind(u"IBANID"));
                if (k.iban.isEmpty()) k.iban = text(c->kind(u"ProprietaryID"));
                k.name = text(c->kind(u"AccountName"));
                // The BIC is read from the same payment means element as the account, so each
                // Konto pairs with that element's institution.
                k.bic = text(z->pfad({u"PayeeSpecifiedCreditorFinancialInstitution", u"BICID"}));
                zahlung.konten.push_back(k);
            }
        }
        // BG-16 is judged on the merged result of all payment means, not on each element.
        m_h.gruppe(a.kind(u"SpecifiedTradeSettlementPaymentMeans"), !m_r.zahlung.leer(),
                   QStringLiteral("BG-16"));
        // n numbers the tax breakdowns from 1 for locations such as Steueraufschlüsselung 1,
        // Steueraufschlüsselung 2.
        int n = 0;
        for (const XmlKnoten* s : a.alle(u"ApplicableTradeTax")) {
            const QString ort = QStringLiteral("Steueraufschlüsselung %1").arg(++n);
            Steueraufschluesselung st;
            st.steuer = m_h.pflichtbetrag(s->kind(u"CalculatedAmount"), QStringLiteral("BT-117"), ort);
            st.befreiungsgrund = text(s->kind(u"ExemptionReason"));
            st.basis = m_h.pflichtbetrag(s->kind(u"BasisAmount"), QStringLiteral("BT-116"), ort);
            st.kategorie = text(s->kind(u"CategoryCode"));
            st.befreiungsCode = text(s->kind(u"ExemptionReasonCode"));
            st.satz = m_h.prozent(s->kind(u"RateApplicablePercent"), QStringLiteral("BT-119"), ort);
            // Tax point date and its code are invoice-level fields read from any breakdown; with
            // several breakdowns, the last one that carries them wins.
            if (const XmlKnoten* d = s->kind(u"TaxPointDate"))
                m_r.steuerdatum = m_h.ciiDatum(d, QStringLiteral("BT-7"));
            if (const QString c = text(s->kind(u"DueDateTypeCode")); !c.isEmpty())
                m_r.steuerdatumCode = steuerdatumCodeAusCii(c);
            m_r.steuern.push_back(st);
        }
        m_r.zeitraum = zeitraum(a.kind(u"BillingSpecifiedPeriod"), QStringLiteral("BG-14"));
        // One pair of counters spans all document-level allowances and charges, so their numbering
        // runs through the whole header.
        int abschlaege = 0, zuschlaege = 0;
        for (const XmlKnoten* k : a.alle(u"SpecifiedTradeAllowanceCharge"))
            m_r.abUndZuschlaege.push_back(abUndZuschlag(*k, true, {}, abschlaege, zuschlaege));
        QStringList bedingungen;
        // Payment terms are merged. Each non-empty description becomes one line of the joined
        // text; two terms with descriptions A and B give A, a newline, then B. The due date comes
        // from the first term that yields a valid date, and the mandate from the first non-empty
        // one.
        for (const XmlKnoten* b : a.alle(u"SpecifiedTradePaymentTerms")) {
            if (const QString d = text(b->kind(u"Description")); !d.isEmpty())
                bedingungen << b->kind(u"Description")->text;
            if (!m_r.faellig.isValid())
                m_r.faellig = m_h.ciiDatum(b->kind(u"DueDateDateTime"), QStringLiteral("BT-9"));
            if (m_r.zahlung.mandat.isEmpty()) m_r.zahlung.mandat = text(b->kind(u"DirectDebitMandateID"));
        }
        m_r.zahlungsbedingungen = bedingungen.join(QLatin1Char('\n'));
        // This must come after both currency codes are read above, because summen sorts the tax
        // totals by comparing their currency against them.
        if (const XmlKnoten* s = a.kind(u"SpecifiedTradeSettlementHeaderMonetarySummation")) summen(*s);
        // Each preceding invoice reference is appended with its number and issue date (BT-26), in
        // document order.
        for (const XmlKnoten* v : a.alle(u"InvoiceReferencedDocument"))
            m_r.vorrechnungen.push_back(
                {text(v->kind(u"IssuerAssignedID")),
                 m_h.ciiDatum(v->kind(u"FormattedIssueDateTime"), QStringLiteral("BT-26"))});
        m_r.buchungsreferenz = text(a.pfad({u"ReceivableSpecifiedTradeAccountingAccount", u"ID"}));
    }

    void summen(const XmlKnoten& s) {
        ERechnungsSummen& z = m_r.summen;
        z.positionen = m_h.betrag(s.kind(u"LineTotalAmount"), QStringLiteral("BT-106"));
        z.zuschlaege = m_h.betrag(s.kind(u"ChargeTotalAmount"), QStringLiteral("BT-108"));
        z.abschlaege = m_h.betrag(s.kind(u"AllowanceTotalAmount"), QStringLiteral("BT-107"));
        z.ohneSteuer = m_h.betrag(s.kind(u"TaxBasisTotalAmount"), QStringLiteral("BT-109"));
        // BT-110 in the invoice's currency, BT-111 in the tax currency; another currency is neither.
        for (const XmlKnoten* t : s.alle(u"TaxTotalAmount")) {
            const QString w = t->attribut(u"currencyID").trimmed();
            // With invoice currency EUR and tax currency SEK, a SEK amount goes to steuerBuchung
            // (BT-111), while EUR or no currencyID goes to steuer (BT-110); USD is dropped. When
            // the tax currency equals the invoice currency, the first branch never applies and the
            // amount counts as BT-110.
            if (!m_r.steuerwaehrung.isEmpty() && w == m_r.steuerwaehrung && w != m_r.waehrung)
                z.steuerBuchung = m_h.betrag(t, QStringLiteral("BT-111"));
            else if (w.isEmpty() || w == m_r.waehrung)
                m_h.zweiterBetrag(z.steuer, t, QStringLiteral("BT-110"));
        }
        z.rundung = m_h.betrag(s.kind(u"RoundingAmount"), QStringLiteral("BT-114"));
        z.mitSteuer = m_h.betrag(s.kind(u"GrandTotalAmount"), QStringLiteral("BT-112"));
        z.vorausbezahlt = m_h.betrag(s.kind(u"TotalPrepaidAmount"), QStringLiteral("BT-113"));
        z.zahlbar = m_h.betrag(s.kind(u"DuePayableAmount"), QStringLiteral("BT-115"));
    }

    void position(const XmlKnoten& k) {
        Position p;
        p.id = text(k.pfad({u"AssociatedDocumentLineDocument", u"LineID"}));
        // The location is built from the line ID and the count of lines read so far. That count is
        // this line's zero-based index, because the line is appended only at the end.
        const QString ort = Lesehilfe::positionsOrt(p.id, m_r.positionen.size());
        p.notiz = text(k.pfad({u"AssociatedDocumentLineDocument", u"IncludedNote", u"Content"}));
        if (const XmlKnoten* w = k.kind(u"SpecifiedTradeProduct")) {
            p.standardKennung = Lesehilfe::kennung(w->kind(u"GlobalID"));
            p.verkaeuferNummer = text(w->kind(u"SellerAssignedID"));
            p.kaeuferNummer = text(w->kind(u"BuyerAssignedID"));
            p.name = text(w->kind(u"Name"));
            p.beschreibung = text(w->kind(u"Description"));
            for (const XmlKnoten* e : w->alle(u"ApplicableProductCharacteristic"))
                p.eigenschaften.push_back({text(e->kind(u"Description")), text(e->kind(u"Value"))});
            for (const XmlKnoten* c : w->alle(u"DesignatedProductClassification"))
                p.klassifikationen.push_back(Lesehilfe::kennung(c->kind(u"ClassCode"), u"listID"));
            p.herkunftsland = text(w->pfad({u"OriginTradeCountry", u"ID"}));
        }
        const XmlKnoten* vereinbarung = k.kind(u"SpecifiedLineTradeAgreement");
        // The net price is looked up first, so the gross block below can tell whether the net
        // price carries its own basis quantity.
        const XmlKnoten* netto = vereinbarung ? vereinbarung->kind(u"NetPriceProductTradePrice") : nullptr;
        if (vereinbarung) {
            p.bestellposition = text(vereinbarung->pfad({u"BuyerOrderReferencedDocument", u"LineID"}));
            if (const XmlKnoten* brutto = vereinbarung->kind(u"GrossPriceProductTradePrice")) {
                p.bruttopreis = m_h.zahl(brutto->kind(u"ChargeAmount"), QStringLiteral("BT-148"), ort);
                p.nachlass = m_h.zahl(brutto->pfad({u"AppliedTradeAllowanceCharge", u"ActualAmount"}),
                                      QStringLiteral("BT-147"), ort);
                // The gross price's basis quantity is used only when the net price has none; when
                // both exist, the net one read below decides.
                if (const XmlKnoten* basis = brutto->kind(u"BasisQuantity");
                    basis && (!netto || !netto->kind(u"BasisQuantity"))) {
                    p.basismenge = m_h.zahl(basis, QStringLiteral("BT-149"), ort);
                    p.basiseinheit = basis->attribut(u"unitCode").trimmed();
                }
            }
        }
        // Without an agreement or a net price the helper receives null, labelled BT-146, and the
        // line is still appended.
        p.preis =
            m_h.pflichtzahl(netto ? netto->kind(u"ChargeAmount") : nullptr, QStringLiteral("BT-146"), ort);
        if (const XmlKnoten* basis = netto ? netto->kind(u"BasisQuantity") : nullptr) {
            p.basismenge = m_h.zahl(basis, QStringLiteral("BT-149"), ort);
            p.basiseinheit = basis->attribut(u"unitCode").trimmed();
        }
        const XmlKnoten* menge = k.pfad({u"SpecifiedLineTradeDelivery", u"BilledQuantity"});
        p.menge = m_h.pflichtzahl(menge, QStringLiteral("BT-129"), ort);
        // The unit is read only when the quantity element exists.
        if (menge) p.einheit = menge->attribut(u"unitCode").trimmed();
        const XmlKnoten* abr = k.kind(u"SpecifiedLineTradeSettlement");
        if (abr) {
            if (const XmlKnoten* s = abr->kind(u"ApplicableTradeTax")) {
                p.kategorie = text(s->kind(u"CategoryCode"));
                p.satz = m_h.prozent(s->kind(u"RateApplicablePercent"), QStringLiteral("BT-152"), ort);
            }
            p.zeitraum = zeitraum(abr->kind(u"BillingSpecifiedPeriod"), QStringLiteral("BG-26"), ort);
            // The counters restart for each line, so allowance and charge numbers are per line,
            // behind the line's location as prefix.
            int abschlaege = 0, zuschlaege = 0;
            for (const XmlKnoten* a : abr->alle(u"SpecifiedTradeAllowanceCharge"))
                p.abUndZuschlaege.push_back(
                    abUndZuschlag(*a, false, ort + QStringLiteral(", "), abschlaege, zuschlaege));
            // Only object references of type 130 are kept on a line; with several, the last one
            // wins.
            for (const XmlKnoten* d : abr->alle(u"AdditionalReferencedDocument"))
                if (text(d->kind(u"TypeCode")) == QStringLiteral("130"))
                    p.objekt = {text(d->kind(u"IssuerAssignedID")), text(d->kind(u"ReferenceTypeCode"))};
            p.buchungsreferenz = text(abr->pfad({u"ReceivableSpecifiedTradeAccountingAccount", u"ID"}));
        }
        // The line total BT-131 comes from the settlement summation; a missing settlement block
        // passes null.
        p.betrag = m_h.pflichtbetrag(
            abr ? abr->pfad({u"SpecifiedTradeSettlementLineMonetarySummation", u"LineTotalAmount"}) : nullptr,
            QStringLiteral("BT-131"), ort);
        m_r.positionen.push_back(std::move(p));
    }
};

} // namespace

// The reader lives only for this call; the filled model is returned by value.
ERechnung ciiLesen(const XmlKnoten& wurzel) {
    ERechnung r;
    CiiLeser(r).lesen(wurzel);
    return r;
}
