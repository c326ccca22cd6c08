#include "export/erechnung/ubl.h"

#include "export/erechnung/xmlausgabe.h"

namespace {

const QString Ubl = QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:Invoice-2");
const QString Cac =
    QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2");
const QString Cbc = QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2");

class UblInvoice {
public:
    explicit UblInvoice(const ERechnung& r) : m_r(r) {}

    QByteArray schreiben() {
        m_x.namensraum(Ubl, QStringLiteral("ubl"));
        m_x.namensraum(Cac, QStringLiteral("cac"));
        m_x.namensraum(Cbc, QStringLiteral("cbc"));
        m_x.start(Ubl, QStringLiteral("Invoice"));
        cbc(QStringLiteral("CustomizationID"), erechnung::SpezifikationXRechnung);
        cbc(QStringLiteral("ProfileID"), erechnung::Geschaeftsprozess);
        cbc(QStringLiteral("ID"), m_r.nummer);
        datum(QStringLiteral("IssueDate"), m_r.datum);
        datum(QStringLiteral("DueDate"), m_r.zahlung.faellig);
        cbc(QStringLiteral("InvoiceTypeCode"), erechnung::Rechnungsart);
        for (const QString& b : m_r.bemerkungen)
            cbc(QStringLiteral("Note"), b);
        cbc(QStringLiteral("DocumentCurrencyCode"), m_r.waehrung);
        cbc(QStringLiteral("BuyerReference"), m_r.kaeuferReferenz);
        if (m_r.zeitraumVon.isValid()) {
            m_x.start(Cac, QStringLiteral("InvoicePeriod"));
            datum(QStringLiteral("StartDate"), m_r.zeitraumVon);
            datum(QStringLiteral("EndDate"), m_r.zeitraumBis);
            m_x.ende();
        }
        verkaeufer();
        kaeufer();
        m_x.start(Cac, QStringLiteral("Delivery"));
        datum(QStringLiteral("ActualDeliveryDate"), m_r.leistungsdatum);
        m_x.ende();
        zahlung();
        steuern();
        summen();
        for (const ERechnungsPosition& p : m_r.positionen)
            position(p);
        m_x.ende();
        return m_x.fertig();
    }

private:
    const ERechnung& m_r;
    XmlAusgabe m_x;

    void cbc(const QString& name, const QString& text) { m_x.text(Cbc, name, text); }
    void cbc(const QString& name, const QString& text, const QString& attribut, const QString& wert) {
        m_x.text(Cbc, name, text, attribut, wert);
    }
    void betrag(const QString& name, Geld g) {
        cbc(name, g.punktText(2), QStringLiteral("currencyID"), m_r.waehrung);
    }
    void datum(const QString& name, const QDate& d) {
        if (d.isValid()) cbc(name, d.toString(Qt::ISODate));
    }
    void umschlossen(const QString& aussen, const QString& innen, const QString& text) {
        m_x.umschlossen(Cac, aussen, Cbc, innen, text);
    }

    void steuerkategorie(const QString& element, Steuerkategorie k, Geld satz, const QString& grund) {
        m_x.start(Cac, element);
        cbc(QStringLiteral("ID"), kategorieCode(k));
        cbc(QStringLiteral("Percent"), satz.punktTextKurz(0));
        cbc(QStringLiteral("TaxExemptionReason"), grund);
        umschlossen(QStringLiteral("TaxScheme"), QStringLiteral("ID"), QStringLiteral("VAT"));
        m_x.ende();
    }

    void anschrift(const ERechnungsAnschrift& a) {
        m_x.start(Cac, QStringLiteral("PostalAddress"));
        cbc(QStringLiteral("StreetName"), a.strasse);
        cbc(QStringLiteral("AdditionalStreetName"), a.zusatz);
        cbc(QStringLiteral("CityName"), a.ort);
        cbc(QStringLiteral("PostalZone"), a.plz);
        umschlossen(QStringLiteral("Country"), QStringLiteral("IdentificationCode"), a.land);
        m_x.ende();
    }

    void steuernummer(const QString& nummer, const QString& schema) {
        if (nummer.isEmpty()) return;
        m_x.start(Cac, QStringLiteral("PartyTaxScheme"));
        cbc(QStringLiteral("CompanyID"), nummer);
        umschlossen(QStringLiteral("TaxScheme"), QStringLiteral("ID"), schema);
        m_x.ende();
    }

    void kontakt(const QString& name, const QString& telefon, const QString& email) {
        if (name.isEmpty() && telefon.isEmpty() && email.isEmpty()) return;
        m_x.start(Cac, QStringLiteral("Contact"));
        cbc(QStringLiteral("Name"), name);
        cbc(QStringLiteral("Telephone"), telefon);
        cbc(QStringLiteral("ElectronicMail"), email);
        m_x.ende();
    }

    /// Endpoint and identifier, the first elements of a party.
    void parteiBeginn(const QString& rolle, const QString& email, const QString& kennung) {
        m_x.start(Cac, rolle);
        m_x.start(Cac, QStringLiteral("Party"));
        cbc(QStringLiteral("EndpointID"), email, QStringLiteral("schemeID"), erechnung::AdressSchema);
        umschlossen(QStringLiteral("PartyIdentification"), QStringLiteral("ID"), kennung);
    }

    void verkaeufer() {
        const ERechnungsVerkaeufer& v = m_r.verkaeufer;
        parteiBeginn(QStringLiteral("AccountingSupplierParty"), v.email, v.kennung);
        anschrift(v.anschrift);
        steuernummer(v.ustid, QStringLiteral("VAT"));
        steuernummer(v.steuernummer, QStringLiteral("FC"));
        umschlossen(QStringLiteral("PartyLegalEntity"), QStringLiteral("RegistrationName"), v.name);
        kontakt(v.kontakt, v.telefon, v.email);
        m_x.ende();
        m_x.ende();
    }

    void kaeufer() {
        const ERechnungsKaeufer& k = m_r.kaeufer;
        parteiBeginn(QStringLiteral("AccountingCustomerParty"), k.email, k.kennung);
        anschrift(k.anschrift);
        umschlossen(QStringLiteral("PartyLegalEntity"), QStringLiteral("RegistrationName"), k.name);
        kontakt(k.kontakt, {}, {});
        m_x.ende();
        m_x.ende();
    }

    void zahlung() {
        const ERechnungsZahlung& z = m_r.zahlung;
        m_x.start(Cac, QStringLiteral("PaymentMeans"));
        cbc(QStringLiteral("PaymentMeansCode"), erechnung::Zahlungsart);
        cbc(QStringLiteral("PaymentID"), z.verwendung);
        m_x.start(Cac, QStringLiteral("PayeeFinancialAccount"));
        cbc(QStringLiteral("ID"), z.iban);
        cbc(QStringLiteral("Name"), z.kontoinhaber);
        umschlossen(QStringLiteral("FinancialInstitutionBranch"), QStringLiteral("ID"), z.bic);
        m_x.ende();
        m_x.ende();
        umschlossen(QStringLiteral("PaymentTerms"), QStringLiteral("Note"), z.bedingungen);
    }

    void steuern() {
        m_x.start(Cac, QStringLiteral("TaxTotal"));
        betrag(QStringLiteral("TaxAmount"), m_r.summen.steuer);
        for (const ERechnungsSteuer& s : m_r.steuern) {
            m_x.start(Cac, QStringLiteral("TaxSubtotal"));
            betrag(QStringLiteral("TaxableAmount"), s.basis);
            betrag(QStringLiteral("TaxAmount"), s.steuer);
            steuerkategorie(QStringLiteral("TaxCategory"), s.kategorie, s.satz, s.befreiungsgrund);
            m_x.ende();
        }
        m_x.ende();
    }

    void summen() {
        const ERechnungsSummen& s = m_r.summen;
        m_x.start(Cac, QStringLiteral("LegalMonetaryTotal"));
        betrag(QStringLiteral("LineExtensionAmount"), s.positionen);
        betrag(QStringLiteral("TaxExclusiveAmount"), s.ohneSteuer);
        betrag(QStringLiteral("TaxInclusiveAmount"), s.mitSteuer);
        betrag(QStringLiteral("PayableAmount"), s.zahlbar);
        m_x.ende();
    }

    void position(const ERechnungsPosition& p) {
        m_x.start(Cac, QStringLiteral("InvoiceLine"));
        cbc(QStringLiteral("ID"), p.id);
        cbc(QStringLiteral("InvoicedQuantity"), p.menge.punktTextKurz(0), QStringLiteral("unitCode"),
            erechnung::Einheit);
        betrag(QStringLiteral("LineExtensionAmount"), p.betrag);
        m_x.start(Cac, QStringLiteral("Item"));
        cbc(QStringLiteral("Name"), p.name);
        steuerkategorie(QStringLiteral("ClassifiedTaxCategory"), p.kategorie, p.satz, {});
        m_x.ende();
        m_x.start(Cac, QStringLiteral("Price"));
        cbc(QStringLiteral("PriceAmount"), p.preis.text(), QStringLiteral("currencyID"), m_r.waehrung);
        if (p.basismenge)
            cbc(QStringLiteral("BaseQuantity"), p.basismenge->punktTextKurz(0), QStringLiteral("unitCode"),
                erechnung::Einheit);
        m_x.ende();
        m_x.ende();
    }
};

} // namespace

QByteArray ublSchreiben(const ERechnung& r) {
    return UblInvoice(r).schreiben();
}
