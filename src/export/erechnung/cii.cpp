#include "export/erechnung/cii.h"

#include "export/erechnung/xmlausgabe.h"

namespace {

const QString Rsm = QStringLiteral("urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100");
const QString Ram =
    QStringLiteral("urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100");
const QString Qdt = QStringLiteral("urn:un:unece:uncefact:data:standard:QualifiedDataType:100");
const QString Udt = QStringLiteral("urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100");

class Cii {
public:
    explicit Cii(const ERechnung& r) : m_r(r) {}

    QByteArray schreiben(CiiProfil profil) {
        m_x.namensraum(Rsm, QStringLiteral("rsm"));
        m_x.namensraum(Ram, QStringLiteral("ram"));
        m_x.namensraum(Qdt, QStringLiteral("qdt"));
        m_x.namensraum(Udt, QStringLiteral("udt"));
        m_x.start(Rsm, QStringLiteral("CrossIndustryInvoice"));

        m_x.start(Rsm, QStringLiteral("ExchangedDocumentContext"));
        if (profil == CiiProfil::XRechnung)
            umschlossen(QStringLiteral("BusinessProcessSpecifiedDocumentContextParameter"),
                        QStringLiteral("ID"), erechnung::Geschaeftsprozess);
        umschlossen(QStringLiteral("GuidelineSpecifiedDocumentContextParameter"), QStringLiteral("ID"),
                    profil == CiiProfil::XRechnung ? erechnung::SpezifikationXRechnung
                                                   : erechnung::SpezifikationEN16931);
        m_x.ende();

        m_x.start(Rsm, QStringLiteral("ExchangedDocument"));
        ram(QStringLiteral("ID"), m_r.nummer);
        ram(QStringLiteral("TypeCode"), erechnung::Rechnungsart);
        datum(QStringLiteral("IssueDateTime"), m_r.datum);
        for (const QString& b : m_r.bemerkungen)
            umschlossen(QStringLiteral("IncludedNote"), QStringLiteral("Content"), b);
        m_x.ende();

        m_x.start(Rsm, QStringLiteral("SupplyChainTradeTransaction"));
        for (const ERechnungsPosition& p : m_r.positionen)
            position(p);
        vereinbarung();
        lieferung();
        abrechnung();
        m_x.ende();

        m_x.ende();
        return m_x.fertig();
    }

private:
    const ERechnung& m_r;
    XmlAusgabe m_x;

    void ram(const QString& name, const QString& text) { m_x.text(Ram, name, text); }
    void betrag(const QString& name, Geld g) { ram(name, g.punktText(2)); }

    void datum(const QString& element, const QDate& d) {
        if (!d.isValid()) return;
        m_x.start(Ram, element);
        m_x.text(Udt, QStringLiteral("DateTimeString"), d.toString(QStringLiteral("yyyyMMdd")),
                 QStringLiteral("format"), QStringLiteral("102"));
        m_x.ende();
    }

    void steuer(Steuerkategorie kategorie, Geld satz) {
        ram(QStringLiteral("CategoryCode"), kategorieCode(kategorie));
        ram(QStringLiteral("RateApplicablePercent"), satz.punktTextKurz(0));
    }

    void position(const ERechnungsPosition& p) {
        m_x.start(Ram, QStringLiteral("IncludedSupplyChainTradeLineItem"));
        m_x.start(Ram, QStringLiteral("AssociatedDocumentLineDocument"));
        ram(QStringLiteral("LineID"), p.id);
        m_x.ende();
        m_x.start(Ram, QStringLiteral("SpecifiedTradeProduct"));
        ram(QStringLiteral("Name"), p.name);
        m_x.ende();
        m_x.start(Ram, QStringLiteral("SpecifiedLineTradeAgreement"));
        m_x.start(Ram, QStringLiteral("NetPriceProductTradePrice"));
        ram(QStringLiteral("ChargeAmount"), p.preis.text());
        if (p.basismenge)
            m_x.text(Ram, QStringLiteral("BasisQuantity"), p.basismenge->punktTextKurz(0),
                     QStringLiteral("unitCode"), erechnung::Einheit);
        m_x.ende();
        m_x.ende();
        m_x.start(Ram, QStringLiteral("SpecifiedLineTradeDelivery"));
        m_x.text(Ram, QStringLiteral("BilledQuantity"), p.menge.punktTextKurz(0), QStringLiteral("unitCode"),
                 erechnung::Einheit);
        m_x.ende();
        m_x.start(Ram, QStringLiteral("SpecifiedLineTradeSettlement"));
        m_x.start(Ram, QStringLiteral("ApplicableTradeTax"));
        ram(QStringLiteral("TypeCode"), QStringLiteral("VAT"));
        steuer(p.kategorie, p.satz);
        m_x.ende();
        m_x.start(Ram, QStringLiteral("SpecifiedTradeSettlementLineMonetarySummation"));
        betrag(QStringLiteral("LineTotalAmount"), p.betrag);
        m_x.ende();
        m_x.ende();
        m_x.ende();
    }

    void anschrift(const ERechnungsAnschrift& a) {
        m_x.start(Ram, QStringLiteral("PostalTradeAddress"));
        ram(QStringLiteral("PostcodeCode"), a.plz);
        ram(QStringLiteral("LineOne"), a.strasse);
        ram(QStringLiteral("LineTwo"), a.zusatz);
        ram(QStringLiteral("CityName"), a.ort);
        ram(QStringLiteral("CountryID"), a.land);
        m_x.ende();
    }

    void elektronischeAdresse(const QString& email) {
        if (email.isEmpty()) return;
        m_x.start(Ram, QStringLiteral("URIUniversalCommunication"));
        m_x.text(Ram, QStringLiteral("URIID"), email, QStringLiteral("schemeID"), erechnung::AdressSchema);
        m_x.ende();
    }

    void steuernummer(const QString& nummer, const QString& schema) {
        if (nummer.isEmpty()) return;
        m_x.start(Ram, QStringLiteral("SpecifiedTaxRegistration"));
        m_x.text(Ram, QStringLiteral("ID"), nummer, QStringLiteral("schemeID"), schema);
        m_x.ende();
    }

    void umschlossen(const QString& aussen, const QString& innen, const QString& text) {
        m_x.umschlossen(Ram, aussen, Ram, innen, text);
    }

    void kontakt(const QString& name, const QString& telefon, const QString& email) {
        if (name.isEmpty() && telefon.isEmpty() && email.isEmpty()) return;
        m_x.start(Ram, QStringLiteral("DefinedTradeContact"));
        ram(QStringLiteral("PersonName"), name);
        umschlossen(QStringLiteral("TelephoneUniversalCommunication"), QStringLiteral("CompleteNumber"),
                    telefon);
        umschlossen(QStringLiteral("EmailURIUniversalCommunication"), QStringLiteral("URIID"), email);
        m_x.ende();
    }

    void verkaeufer() {
        const ERechnungsVerkaeufer& v = m_r.verkaeufer;
        m_x.start(Ram, QStringLiteral("SellerTradeParty"));
        ram(QStringLiteral("ID"), v.kennung);
        ram(QStringLiteral("Name"), v.name);
        kontakt(v.kontakt, v.telefon, v.email);
        anschrift(v.anschrift);
        elektronischeAdresse(v.email);
        steuernummer(v.ustid, QStringLiteral("VA"));
        steuernummer(v.steuernummer, QStringLiteral("FC"));
        m_x.ende();
    }

    void kaeufer() {
        const ERechnungsKaeufer& k = m_r.kaeufer;
        m_x.start(Ram, QStringLiteral("BuyerTradeParty"));
        ram(QStringLiteral("ID"), k.kennung);
        ram(QStringLiteral("Name"), k.name);
        kontakt(k.kontakt, {}, {});
        anschrift(k.anschrift);
        elektronischeAdresse(k.email);
        m_x.ende();
    }

    void vereinbarung() {
        m_x.start(Ram, QStringLiteral("ApplicableHeaderTradeAgreement"));
        ram(QStringLiteral("BuyerReference"), m_r.kaeuferReferenz);
        verkaeufer();
        kaeufer();
        m_x.ende();
    }

    void lieferung() {
        m_x.start(Ram, QStringLiteral("ApplicableHeaderTradeDelivery"));
        if (m_r.leistungsdatum.isValid()) {
            m_x.start(Ram, QStringLiteral("ActualDeliverySupplyChainEvent"));
            datum(QStringLiteral("OccurrenceDateTime"), m_r.leistungsdatum);
            m_x.ende();
        }
        m_x.ende();
    }

    void abrechnung() {
        const ERechnungsZahlung& z = m_r.zahlung;
        m_x.start(Ram, QStringLiteral("ApplicableHeaderTradeSettlement"));
        ram(QStringLiteral("PaymentReference"), z.verwendung);
        ram(QStringLiteral("InvoiceCurrencyCode"), m_r.waehrung);
        m_x.start(Ram, QStringLiteral("SpecifiedTradeSettlementPaymentMeans"));
        ram(QStringLiteral("TypeCode"), erechnung::Zahlungsart);
        m_x.start(Ram, QStringLiteral("PayeePartyCreditorFinancialAccount"));
        ram(QStringLiteral("IBANID"), z.iban);
        ram(QStringLiteral("AccountName"), z.kontoinhaber);
        m_x.ende();
        umschlossen(QStringLiteral("PayeeSpecifiedCreditorFinancialInstitution"), QStringLiteral("BICID"),
                    z.bic);
        m_x.ende();
        for (const ERechnungsSteuer& s : m_r.steuern) {
            m_x.start(Ram, QStringLiteral("ApplicableTradeTax"));
            betrag(QStringLiteral("CalculatedAmount"), s.steuer);
            ram(QStringLiteral("TypeCode"), QStringLiteral("VAT"));
            ram(QStringLiteral("ExemptionReason"), s.befreiungsgrund);
            betrag(QStringLiteral("BasisAmount"), s.basis);
            steuer(s.kategorie, s.satz);
            m_x.ende();
        }
        if (m_r.zeitraumVon.isValid()) {
            m_x.start(Ram, QStringLiteral("BillingSpecifiedPeriod"));
            datum(QStringLiteral("StartDateTime"), m_r.zeitraumVon);
            datum(QStringLiteral("EndDateTime"), m_r.zeitraumBis);
            m_x.ende();
        }
        if (!z.bedingungen.isEmpty() || z.faellig.isValid()) {
            m_x.start(Ram, QStringLiteral("SpecifiedTradePaymentTerms"));
            ram(QStringLiteral("Description"), z.bedingungen);
            datum(QStringLiteral("DueDateDateTime"), z.faellig);
            m_x.ende();
        }
        const ERechnungsSummen& s = m_r.summen;
        m_x.start(Ram, QStringLiteral("SpecifiedTradeSettlementHeaderMonetarySummation"));
        betrag(QStringLiteral("LineTotalAmount"), s.positionen);
        betrag(QStringLiteral("TaxBasisTotalAmount"), s.ohneSteuer);
        m_x.text(Ram, QStringLiteral("TaxTotalAmount"), s.steuer.punktText(2), QStringLiteral("currencyID"),
                 m_r.waehrung);
        betrag(QStringLiteral("GrandTotalAmount"), s.mitSteuer);
        betrag(QStringLiteral("DuePayableAmount"), s.zahlbar);
        m_x.ende();
        m_x.ende();
    }
};

} // namespace

QByteArray ciiSchreiben(const ERechnung& r, CiiProfil profil) {
    return Cii(r).schreiben(profil);
}
