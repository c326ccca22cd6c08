/*
 * Writes an `ERechnung` as Cross Industry Invoice XML and returns the finished bytes. `Cii` holds
 * a reference to the invoice and one `XmlAusgabe`. `schreiben` registers the four namespace
 * prefixes, then opens the root and walks the invoice in document order: the context, the document
 * header, the line items, then the agreement, delivery and settlement groups. Every helper that
 * calls `start` closes with a matching `ende`, so each helper leaves the nesting depth as it found
 * it. The profile decides which guideline identifier is written and whether a business process
 * parameter appears at all.
 */
#include "einvoice/cii.h"

#include "einvoice/xmlausgabe.h"

namespace {

const QString Rsm = QStringLiteral("urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100");
const QString Ram =
    QStringLiteral("urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100");
const QString Qdt = QStringLiteral("urn:un:unece:uncefact:data:standard:QualifiedDataType:100");
const QString Udt = QStringLiteral("urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100");

using Attribute = XmlAusgabe::Attribute;

// Meant for one pass. `ciiSchreiben` builds a fresh instance for each call, so the namespaces and
// the written elements of one call never mix with another.
class Cii {
public:
    explicit Cii(const ERechnung& r) : m_r(r) {}

    // The elements appear in the order these calls run. Moving a call moves its element in the
    // XML, and the CII schema fixes that order. The line items come before the agreement, delivery
    // and settlement groups, which come after them inside the same transaction.
    QByteArray schreiben(CiiProfil profil) {
        m_x.namensraum(Rsm, QStringLiteral("rsm"));
        m_x.namensraum(Ram, QStringLiteral("ram"));
        m_x.namensraum(Qdt, QStringLiteral("qdt"));
        m_x.namensraum(Udt, QStringLiteral("udt"));
        m_x.start(Rsm, QStringLiteral("CrossIndustryInvoice"));

        m_x.start(Rsm, QStringLiteral("ExchangedDocumentContext"));
        // Only the XRechnung profile writes the business process parameter. The other profiles
        // leave it out.
        if (profil == CiiProfil::XRechnung)
            umschlossen(QStringLiteral("BusinessProcessSpecifiedDocumentContextParameter"),
                        QStringLiteral("ID"), m_r.geschaeftsprozess);
        // With the EN16931 profile, the fixed specification constant replaces whatever identifier
        // the invoice carries. Any other profile writes the invoice's own `spezifikation` as it
        // stands.
        umschlossen(QStringLiteral("GuidelineSpecifiedDocumentContextParameter"), QStringLiteral("ID"),
                    profil == CiiProfil::EN16931 ? erechnung::SpezifikationEN16931 : m_r.spezifikation);
        m_x.ende();

        m_x.start(Rsm, QStringLiteral("ExchangedDocument"));
        ram(QStringLiteral("ID"), m_r.nummer);
        ram(QStringLiteral("TypeCode"), m_r.art);
        datum(QStringLiteral("IssueDateTime"), m_r.datum);
        for (const Bemerkung& b : m_r.bemerkungen) {
            m_x.start(Ram, QStringLiteral("IncludedNote"));
            ram(QStringLiteral("Content"), b.text);
            ram(QStringLiteral("SubjectCode"), b.thema);
            m_x.ende();
        }
        m_x.ende();

        m_x.start(Rsm, QStringLiteral("SupplyChainTradeTransaction"));
        for (const Position& p : m_r.positionen)
            position(p);
        vereinbarung();
        lieferung();
        abrechnung();
        m_x.ende();

        m_x.ende();
        return m_x.fertig();
    }

private:
    // A reference, not a copy: the invoice must outlive this object. `ciiSchreiben` keeps both
    // within a single expression.
    const ERechnung& m_r;
    XmlAusgabe m_x;

    void ram(const QString& name, const QString& text) { m_x.text(Ram, name, text); }
    void ram(const QString& name, const QString& text, const QList<Attribute>& attribute) {
        m_x.text(Ram, name, text, attribute);
    }
    // Amounts are written through `punktText(2)`. The optional overload below writes nothing when
    // the amount is absent, so an absent total produces no element.
    void betrag(const QString& name, Geld g) { ram(name, g.punktText(2)); }
    void betrag(const QString& name, const std::optional<Geld>& g) {
        if (g) betrag(name, *g);
    }
    // The identifier's schema is passed as the `schemeID` attribute exactly as it stands.
    void kennung(const QString& name, const Kennung& k) {
        ram(name, k.wert, {{QStringLiteral("schemeID"), k.schema}});
    }
    void umschlossen(const QString& aussen, const QString& innen, const QString& text) {
        m_x.umschlossen(Ram, aussen, Ram, innen, text);
    }

    // An invalid date writes nothing, not even the outer element. A valid date such as 7 March
    // 2025 is written as "20250307" with format "102". `ns` selects the namespace of the inner
    // `DateTimeString`. It is udt by default, and the preceding-invoice references pass qdt.
    void datum(const QString& element, const QDate& d, const QString& ns = Udt) {
        if (!d.isValid()) return;
        m_x.start(Ram, element);
        m_x.text(ns, QStringLiteral("DateTimeString"), d.toString(QStringLiteral("yyyyMMdd")),
                 {{QStringLiteral("format"), QStringLiteral("102")}});
        m_x.ende();
    }

    // An empty period writes nothing. Each bound goes through `datum`, so a bound with an invalid
    // date is dropped while the other bound is still written.
    void zeitraum(const Zeitraum& z) {
        if (z.leer()) return;
        m_x.start(Ram, QStringLiteral("BillingSpecifiedPeriod"));
        datum(QStringLiteral("StartDateTime"), z.von);
        datum(QStringLiteral("EndDateTime"), z.bis);
        m_x.ende();
    }

    // The category is written unconditionally. The rate element appears only when a rate is set,
    // and is formatted with `punktTextKurz(0)`.
    void steuer(const QString& kategorie, const std::optional<Geld>& satz) {
        ram(QStringLiteral("CategoryCode"), kategorie);
        if (satz) ram(QStringLiteral("RateApplicablePercent"), satz->punktTextKurz(0));
    }

    /// A party's identifiers: without a scheme as ID, with one as GlobalID.
    void kennungen(const std::vector<Kennung>& liste) {
        // Two passes put all scheme-less identifiers before all scheme-bearing ones, whatever the
        // input order. For example, a list holding a scheme-bearing identifier and then "K1"
        // without a scheme is written as ID "K1" first and the GlobalID second.
        for (const Kennung& k : liste)
            if (k.schema.isEmpty()) ram(QStringLiteral("ID"), k.wert);
        for (const Kennung& k : liste)
            if (!k.schema.isEmpty()) kennung(QStringLiteral("GlobalID"), k);
    }

    // `dokument` separates document-level entries from line-level ones. Only document-level
    // allowances and charges carry their own `CategoryTradeTax`. A line's entries rely on the tax
    // block that `position` writes for the whole line. The indicator is "true" for a charge and
    // "false" for an allowance.
    void abUndZuschlag(const AbUndZuschlag& a, bool dokument) {
        m_x.start(Ram, QStringLiteral("SpecifiedTradeAllowanceCharge"));
        m_x.start(Ram, QStringLiteral("ChargeIndicator"));
        m_x.text(Udt, QStringLiteral("Indicator"),
                 a.zuschlag ? QStringLiteral("true") : QStringLiteral("false"));
        m_x.ende();
        if (a.prozent) ram(QStringLiteral("CalculationPercent"), a.prozent->punktTextKurz(0));
        betrag(QStringLiteral("BasisAmount"), a.basis);
        betrag(QStringLiteral("ActualAmount"), a.betrag);
        ram(QStringLiteral("ReasonCode"), a.grundCode);
        ram(QStringLiteral("Reason"), a.grund);
        if (dokument) {
            m_x.start(Ram, QStringLiteral("CategoryTradeTax"));
            ram(QStringLiteral("TypeCode"), QStringLiteral("VAT"));
            steuer(a.kategorie, a.satz);
            m_x.ende();
        }
        m_x.ende();
    }

    // One `IncludedSupplyChainTradeLineItem` per line, built from five groups in fixed order: line
    // document, product, agreement, delivery and settlement.
    void position(const Position& p) {
        m_x.start(Ram, QStringLiteral("IncludedSupplyChainTradeLineItem"));
        m_x.start(Ram, QStringLiteral("AssociatedDocumentLineDocument"));
        ram(QStringLiteral("LineID"), p.id);
        // The note wrapper is written only for a non-empty note.
        if (!p.notiz.isEmpty())
            umschlossen(QStringLiteral("IncludedNote"), QStringLiteral("Content"), p.notiz);
        m_x.ende();

        m_x.start(Ram, QStringLiteral("SpecifiedTradeProduct"));
        kennung(QStringLiteral("GlobalID"), p.standardKennung);
        ram(QStringLiteral("SellerAssignedID"), p.verkaeuferNummer);
        ram(QStringLiteral("BuyerAssignedID"), p.kaeuferNummer);
        ram(QStringLiteral("Name"), p.name);
        ram(QStringLiteral("Description"), p.beschreibung);
        for (const Eigenschaft& e : p.eigenschaften) {
            m_x.start(Ram, QStringLiteral("ApplicableProductCharacteristic"));
            ram(QStringLiteral("Description"), e.name);
            ram(QStringLiteral("Value"), e.wert);
            m_x.ende();
        }
        for (const Kennung& k : p.klassifikationen) {
            m_x.start(Ram, QStringLiteral("DesignatedProductClassification"));
            ram(QStringLiteral("ClassCode"), k.wert, {{QStringLiteral("listID"), k.schema}});
            m_x.ende();
        }
        umschlossen(QStringLiteral("OriginTradeCountry"), QStringLiteral("ID"), p.herkunftsland);
        m_x.ende();

        m_x.start(Ram, QStringLiteral("SpecifiedLineTradeAgreement"));
        umschlossen(QStringLiteral("BuyerOrderReferencedDocument"), QStringLiteral("LineID"),
                    p.bestellposition);
        // The gross price block appears only when there is a gross price or a line discount. With
        // a discount but no gross price, `ChargeAmount` takes the text of a default-constructed
        // `Dezimal`.
        if (p.bruttopreis || p.nachlass) {
            m_x.start(Ram, QStringLiteral("GrossPriceProductTradePrice"));
            ram(QStringLiteral("ChargeAmount"), p.bruttopreis.value_or(Dezimal{}).text());
            // The same basis quantity and unit go both here and into the net price below, so both
            // prices refer to the same quantity.
            if (p.basismenge)
                ram(QStringLiteral("BasisQuantity"), p.basismenge->text(0),
                    {{QStringLiteral("unitCode"), p.basiseinheit}});
            // The line discount is written as a single allowance. Its indicator is fixed to
            // "false" and it has no percentage, base or reason.
            if (p.nachlass) {
                m_x.start(Ram, QStringLiteral("AppliedTradeAllowanceCharge"));
                m_x.start(Ram, QStringLiteral("ChargeIndicator"));
                m_x.text(Udt, QStringLiteral("Indicator"), QStringLiteral("false"));
                m_x.ende();
                ram(QStringLiteral("ActualAmount"), p.nachlass->text());
                m_x.ende();
            }
            m_x.ende();
        }
        // The net price block is written for every line, whether or not a gross price exists.
        m_x.start(Ram, QStringLiteral("NetPriceProductTradePrice"));
        ram(QStringLiteral("ChargeAmount"), p.preis.text());
        if (p.basismenge)
            ram(QStringLiteral("BasisQuantity"), p.basismenge->text(0),
                {{QStringLiteral("unitCode"), p.basiseinheit}});
        m_x.ende();
        m_x.ende();

        m_x.start(Ram, QStringLiteral("SpecifiedLineTradeDelivery"));
        // The quantity goes through `text(0)`, with the line's unit as `unitCode`.
        ram(QStringLiteral("BilledQuantity"), p.menge.text(0), {{QStringLiteral("unitCode"), p.einheit}});
        m_x.ende();

        m_x.start(Ram, QStringLiteral("SpecifiedLineTradeSettlement"));
        m_x.start(Ram, QStringLiteral("ApplicableTradeTax"));
        ram(QStringLiteral("TypeCode"), QStringLiteral("VAT"));
        steuer(p.kategorie, p.satz);
        m_x.ende();
        zeitraum(p.zeitraum);
        for (const AbUndZuschlag& a : p.abUndZuschlaege)
            abUndZuschlag(a, false);
        m_x.start(Ram, QStringLiteral("SpecifiedTradeSettlementLineMonetarySummation"));
        betrag(QStringLiteral("LineTotalAmount"), p.betrag);
        m_x.ende();
        // The line's object reference is written only when its value is non-empty. It is given
        // type code "130", and its schema is passed as `ReferenceTypeCode`.
        if (!p.objekt.wert.isEmpty()) {
            m_x.start(Ram, QStringLiteral("AdditionalReferencedDocument"));
            ram(QStringLiteral("IssuerAssignedID"), p.objekt.wert);
            ram(QStringLiteral("TypeCode"), QStringLiteral("130"));
            ram(QStringLiteral("ReferenceTypeCode"), p.objekt.schema);
            m_x.ende();
        }
        umschlossen(QStringLiteral("ReceivableSpecifiedTradeAccountingAccount"), QStringLiteral("ID"),
                    p.buchungsreferenz);
        m_x.ende();
        m_x.ende();
    }

    // An address for which `leer()` holds writes no `PostalTradeAddress` at all.
    void anschrift(const Anschrift& a) {
        if (a.leer()) return;
        m_x.start(Ram, QStringLiteral("PostalTradeAddress"));
        ram(QStringLiteral("PostcodeCode"), a.plz);
        ram(QStringLiteral("LineOne"), a.strasse);
        ram(QStringLiteral("LineTwo"), a.zusatz);
        ram(QStringLiteral("LineThree"), a.zeile3);
        ram(QStringLiteral("CityName"), a.ort);
        ram(QStringLiteral("CountryID"), a.land);
        ram(QStringLiteral("CountrySubDivisionName"), a.region);
        m_x.ende();
    }

    // The electronic address is skipped when its value is empty. Otherwise its schema is passed
    // through as `schemeID`.
    void elektronischeAdresse(const Kennung& k) {
        if (k.wert.isEmpty()) return;
        m_x.start(Ram, QStringLiteral("URIUniversalCommunication"));
        kennung(QStringLiteral("URIID"), k);
        m_x.ende();
    }

    // An empty number writes nothing. Callers pass "VA" with the VAT ID and "FC" with the tax
    // number, so a party can carry both registrations.
    void steuernummer(const QString& nummer, const QString& schema) {
        if (nummer.isEmpty()) return;
        m_x.start(Ram, QStringLiteral("SpecifiedTaxRegistration"));
        ram(QStringLiteral("ID"), nummer, {{QStringLiteral("schemeID"), schema}});
        m_x.ende();
    }

    // A contact for which `leer()` holds is skipped as a whole.
    void kontakt(const Kontakt& k) {
        if (k.leer()) return;
        m_x.start(Ram, QStringLiteral("DefinedTradeContact"));
        ram(QStringLiteral("PersonName"), k.name);
        umschlossen(QStringLiteral("TelephoneUniversalCommunication"), QStringLiteral("CompleteNumber"),
                    k.telefon);
        umschlossen(QStringLiteral("EmailURIUniversalCommunication"), QStringLiteral("URIID"), k.email);
        m_x.ende();
    }

    void rechtlich(const Kennung& registrierung, const QString& handelsname) {
        // The legal organization element is written when either the registration or the trading
        // name is present.
        if (registrierung.wert.isEmpty() && handelsname.isEmpty()) return;
        m_x.start(Ram, QStringLiteral("SpecifiedLegalOrganization"));
        kennung(QStringLiteral("ID"), registrierung);
        ram(QStringLiteral("TradingBusinessName"), handelsname);
        m_x.ende();
    }

    // `rolle` becomes the element name, so the same layout serves both seller and buyer. The order
    // of the calls below is the order of the children in the XML.
    void partei(const QString& rolle, const Partei& p) {
        m_x.start(Ram, rolle);
        kennungen(p.kennungen);
        ram(QStringLiteral("Name"), p.name);
        ram(QStringLiteral("Description"), p.rechtlicheAngaben);
        rechtlich(p.registrierung, p.handelsname);
        kontakt(p.kontakt);
        anschrift(p.anschrift);
        elektronischeAdresse(p.elektronischeAdresse);
        steuernummer(p.ustid, QStringLiteral("VA"));
        steuernummer(p.steuernummer, QStringLiteral("FC"));
        m_x.ende();
    }

    void referenz(const QString& element, const QString& id) {
        umschlossen(element, QStringLiteral("IssuerAssignedID"), id);
    }

    void vereinbarung() {
        m_x.start(Ram, QStringLiteral("ApplicableHeaderTradeAgreement"));
        ram(QStringLiteral("BuyerReference"), m_r.kaeuferReferenz);
        partei(QStringLiteral("SellerTradeParty"), m_r.verkaeufer);
        partei(QStringLiteral("BuyerTradeParty"), m_r.kaeufer);
        // The tax representative block appears only when `leer()` is false. It carries just a
        // name, an address and a VAT ID.
        const Steuervertreter& v = m_r.vertreter;
        if (!v.leer()) {
            m_x.start(Ram, QStringLiteral("SellerTaxRepresentativeTradeParty"));
            ram(QStringLiteral("Name"), v.name);
            anschrift(v.anschrift);
            steuernummer(v.ustid, QStringLiteral("VA"));
            m_x.ende();
        }
        referenz(QStringLiteral("SellerOrderReferencedDocument"), m_r.auftrag);
        referenz(QStringLiteral("BuyerOrderReferencedDocument"), m_r.bestellung);
        referenz(QStringLiteral("ContractReferencedDocument"), m_r.vertrag);
        // One `AdditionalReferencedDocument` with type "916" per attachment. The content is
        // embedded as Base64 only when it is non-empty. Otherwise only the identifier, the address
        // and the description are written.
        for (const Anhang& a : m_r.anhaenge) {
            m_x.start(Ram, QStringLiteral("AdditionalReferencedDocument"));
            ram(QStringLiteral("IssuerAssignedID"), a.id);
            ram(QStringLiteral("URIID"), a.adresse);
            ram(QStringLiteral("TypeCode"), QStringLiteral("916"));
            ram(QStringLiteral("Name"), a.beschreibung);
            if (!a.inhalt.isEmpty())
                ram(QStringLiteral("AttachmentBinaryObject"), QString::fromLatin1(a.inhalt.toBase64()),
                    {{QStringLiteral("mimeCode"), a.mimeCode}, {QStringLiteral("filename"), a.dateiname}});
            m_x.ende();
        }
        // The tender reference is written as a separate document reference with type "50", and
        // only when it is set.
        if (!m_r.vergabe.isEmpty()) {
            m_x.start(Ram, QStringLiteral("AdditionalReferencedDocument"));
            ram(QStringLiteral("IssuerAssignedID"), m_r.vergabe);
            ram(QStringLiteral("TypeCode"), QStringLiteral("50"));
            m_x.ende();
        }
        // The invoiced object is written with the same type code "130" as the line-level object,
        // and only when its value is non-empty.
        if (!m_r.objekt.wert.isEmpty()) {
            m_x.start(Ram, QStringLiteral("AdditionalReferencedDocument"));
            ram(QStringLiteral("IssuerAssignedID"), m_r.objekt.wert);
            ram(QStringLiteral("TypeCode"), QStringLiteral("130"));
            ram(QStringLiteral("ReferenceTypeCode"), m_r.objekt.schema);
            m_x.ende();
        }
        if (!m_r.projekt.isEmpty()) {
            m_x.start(Ram, QStringLiteral("SpecifiedProcuringProject"));
            ram(QStringLiteral("ID"), m_r.projekt);
            // The project's name is mandatory in CII and has no business term of its own.
            ram(QStringLiteral("Name"), QStringLiteral("Projekt"));
            m_x.ende();
        }
        m_x.ende();
    }

    // The ship-to party appears when a name, a location identifier or a non-empty address is
    // present. The location identifier goes through `kennungen`, so it becomes an ID or a GlobalID
    // depending on whether it has a schema.
    void lieferung() {
        const Lieferung& l = m_r.lieferung;
        m_x.start(Ram, QStringLiteral("ApplicableHeaderTradeDelivery"));
        if (!l.name.isEmpty() || !l.ort.wert.isEmpty() || !l.anschrift.leer()) {
            m_x.start(Ram, QStringLiteral("ShipToTradeParty"));
            kennungen(l.ort.wert.isEmpty() ? std::vector<Kennung>{} : std::vector<Kennung>{l.ort});
            ram(QStringLiteral("Name"), l.name);
            anschrift(l.anschrift);
            m_x.ende();
        }
        // The delivery event wrapper is written only for a valid date, so no empty event element
        // can appear.
        if (l.datum.isValid()) {
            m_x.start(Ram, QStringLiteral("ActualDeliverySupplyChainEvent"));
            datum(QStringLiteral("OccurrenceDateTime"), l.datum);
            m_x.ende();
        }
        referenz(QStringLiteral("DespatchAdviceReferencedDocument"), m_r.versandanzeige);
        referenz(QStringLiteral("ReceivingAdviceReferencedDocument"), m_r.wareneingang);
        m_x.ende();
    }

    // `konto` may be null; in that case no creditor account and no BIC are written. Card data and
    // the debited account are written only when `erstes` is true. As a result they appear once
    // even when the invoice lists several accounts.
    void zahlungsmittel(const Konto* konto, bool erstes) {
        const Zahlungsanweisung& z = m_r.zahlung;
        m_x.start(Ram, QStringLiteral("SpecifiedTradeSettlementPaymentMeans"));
        ram(QStringLiteral("TypeCode"), z.code);
        ram(QStringLiteral("Information"), z.text);
        if (erstes && z.karte()) {
            m_x.start(Ram, QStringLiteral("ApplicableTradeSettlementFinancialCard"));
            ram(QStringLiteral("ID"), z.kartennummer);
            ram(QStringLiteral("CardholderName"), z.karteninhaber);
            m_x.ende();
        }
        if (erstes)
            umschlossen(QStringLiteral("PayerPartyDebtorFinancialAccount"), QStringLiteral("IBANID"),
                        z.belastetesKonto);
        if (konto) {
            m_x.start(Ram, QStringLiteral("PayeePartyCreditorFinancialAccount"));
            ram(QStringLiteral("IBANID"), konto->iban);
            ram(QStringLiteral("AccountName"), konto->name);
            m_x.ende();
            umschlossen(QStringLiteral("PayeeSpecifiedCreditorFinancialInstitution"), QStringLiteral("BICID"),
                        konto->bic);
        }
        m_x.ende();
    }

    void abrechnung() {
        const Zahlungsanweisung& z = m_r.zahlung;
        m_x.start(Ram, QStringLiteral("ApplicableHeaderTradeSettlement"));
        ram(QStringLiteral("CreditorReferenceID"), z.glaeubigerId);
        ram(QStringLiteral("PaymentReference"), m_r.verwendungszweck);
        ram(QStringLiteral("TaxCurrencyCode"), m_r.steuerwaehrung);
        ram(QStringLiteral("InvoiceCurrencyCode"), m_r.waehrung);
        const Zahlungsempfaenger& e = m_r.empfaenger;
        if (!e.leer()) {
            m_x.start(Ram, QStringLiteral("PayeeTradeParty"));
            kennungen(e.kennung.wert.isEmpty() ? std::vector<Kennung>{} : std::vector<Kennung>{e.kennung});
            ram(QStringLiteral("Name"), e.name);
            rechtlich(e.registrierung, {});
            m_x.ende();
        }
        // No payment means are written when the payment instruction is empty. With no accounts, a
        // single means without an account is written. Otherwise one means is written per account,
        // and only index 0 carries the card and the debited account.
        if (!z.leer()) {
            if (z.konten.empty()) {
                zahlungsmittel(nullptr, true);
            } else {
                for (std::size_t i = 0; i < z.konten.size(); ++i)
                    zahlungsmittel(&z.konten[i], i == 0);
            }
        }
        // The tax point date and the due date type code are repeated inside each tax breakdown.
        // The code is passed through `ciiSteuerdatumCode`, so a model value of "3" is written as
        // "5".
        for (const Steueraufschluesselung& s : m_r.steuern) {
            m_x.start(Ram, QStringLiteral("ApplicableTradeTax"));
            betrag(QStringLiteral("CalculatedAmount"), s.steuer);
            ram(QStringLiteral("TypeCode"), QStringLiteral("VAT"));
            ram(QStringLiteral("ExemptionReason"), s.befreiungsgrund);
            betrag(QStringLiteral("BasisAmount"), s.basis);
            ram(QStringLiteral("CategoryCode"), s.kategorie);
            ram(QStringLiteral("ExemptionReasonCode"), s.befreiungsCode);
            if (m_r.steuerdatum.isValid()) {
                m_x.start(Ram, QStringLiteral("TaxPointDate"));
                m_x.text(Udt, QStringLiteral("DateString"),
                         m_r.steuerdatum.toString(QStringLiteral("yyyyMMdd")),
                         {{QStringLiteral("format"), QStringLiteral("102")}});
                m_x.ende();
            }
            ram(QStringLiteral("DueDateTypeCode"), ciiSteuerdatumCode(m_r.steuerdatumCode));
            if (s.satz) ram(QStringLiteral("RateApplicablePercent"), s.satz->punktTextKurz(0));
            m_x.ende();
        }
        zeitraum(m_r.zeitraum);
        for (const AbUndZuschlag& a : m_r.abUndZuschlaege)
            abUndZuschlag(a, true);
        // Payment terms appear when there is a terms text, a valid due date or a mandate ID. Any
        // one of the three is enough.
        if (!m_r.zahlungsbedingungen.isEmpty() || m_r.faellig.isValid() || !z.mandat.isEmpty()) {
            m_x.start(Ram, QStringLiteral("SpecifiedTradePaymentTerms"));
            ram(QStringLiteral("Description"), m_r.zahlungsbedingungen);
            datum(QStringLiteral("DueDateDateTime"), m_r.faellig);
            ram(QStringLiteral("DirectDebitMandateID"), z.mandat);
            m_x.ende();
        }
        const ERechnungsSummen& s = m_r.summen;
        m_x.start(Ram, QStringLiteral("SpecifiedTradeSettlementHeaderMonetarySummation"));
        betrag(QStringLiteral("LineTotalAmount"), s.positionen);
        betrag(QStringLiteral("ChargeTotalAmount"), s.zuschlaege);
        betrag(QStringLiteral("AllowanceTotalAmount"), s.abschlaege);
        betrag(QStringLiteral("TaxBasisTotalAmount"), s.ohneSteuer);
        // `TaxTotalAmount` may be written twice. The first is in the invoice currency. The second
        // is in the tax currency, and only when both a booking amount and a tax currency are
        // present.
        if (s.steuer)
            ram(QStringLiteral("TaxTotalAmount"), s.steuer->punktText(2),
                {{QStringLiteral("currencyID"), m_r.waehrung}});
        if (s.steuerBuchung && !m_r.steuerwaehrung.isEmpty())
            ram(QStringLiteral("TaxTotalAmount"), s.steuerBuchung->punktText(2),
                {{QStringLiteral("currencyID"), m_r.steuerwaehrung}});
        betrag(QStringLiteral("RoundingAmount"), s.rundung);
        betrag(QStringLiteral("GrandTotalAmount"), s.mitSteuer);
        betrag(QStringLiteral("TotalPrepaidAmount"), s.vorausbezahlt);
        betrag(QStringLiteral("DuePayableAmount"), s.zahlbar);
        m_x.ende();
        // Each preceding invoice gets its own reference. Its date uses the qdt namespace for the
        // inner element, and `datum` skips the date when it is invalid.
        for (const Vorrechnung& v : m_r.vorrechnungen) {
            m_x.start(Ram, QStringLiteral("InvoiceReferencedDocument"));
            ram(QStringLiteral("IssuerAssignedID"), v.nummer);
            datum(QStringLiteral("FormattedIssueDateTime"), v.datum, Qdt);
            m_x.ende();
        }
        umschlossen(QStringLiteral("ReceivableSpecifiedTradeAccountingAccount"), QStringLiteral("ID"),
                    m_r.buchungsreferenz);
        m_x.ende();
    }
};

} // namespace

// Translates three model codes to the values written in CII: "3" to "5", "35" to "29" and "432" to
// "72". Any other code is returned unchanged.
QString ciiSteuerdatumCode(const QString& code) {
    if (code == QStringLiteral("3")) return QStringLiteral("5");
    if (code == QStringLiteral("35")) return QStringLiteral("29");
    if (code == QStringLiteral("432")) return QStringLiteral("72");
    return code;
}

// Reverses the three pairs of `ciiSteuerdatumCode` and passes every other code through. Because
// both functions pass unknown codes through, `ciiSteuerdatumCode("5")` yields "5", and converting
// that back here gives "3".
QString steuerdatumCodeAusCii(const QString& code) {
    if (code == QStringLiteral("5")) return QStringLiteral("3");
    if (code == QStringLiteral("29")) return QStringLiteral("35");
    if (code == QStringLiteral("72")) return QStringLiteral("432");
    return code;
}

// Builds a temporary writer over `r` and returns the finished XML from a single `schreiben` call.
QByteArray ciiSchreiben(const ERechnung& r, CiiProfil profil) {
    return Cii(r).schreiben(profil);
}
