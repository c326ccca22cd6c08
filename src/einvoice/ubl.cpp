/*
 * Writes an ERechnung as a UBL 2.1 document: a CreditNote when the type code is a credit note
 * type, else an Invoice. ublSchreiben builds one UblDokument. Its schreiben walks the model in the
 * element order the UBL schemas fix and emits everything through one XmlAusgabe, opening and
 * closing aggregate elements with start and ende in matched pairs. Amounts, the tax breakdown and
 * the totals are written exactly as the model holds them and nothing is worked out here, so they
 * must already be filled in. Invoice and credit note differ in where a few elements sit: due date,
 * tax point date, and the originator and project references.
 */
#include "einvoice/ubl.h"

#include "einvoice/codes.h"
#include "einvoice/xmlausgabe.h"

namespace {

const QString NsInvoice = QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:Invoice-2");
const QString NsCreditNote = QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2");
const QString Cac =
    QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2");
const QString Cbc = QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2");

using Attribute = XmlAusgabe::Attribute;

// Rates and multiplier factors share this one text form.
QString prozentText(Geld g) {
    return g.punktTextKurz(0);
}

class UblDokument {
public:
    // m_r is a reference, so the invoice must outlive the writer; ublSchreiben keeps both within
    // one expression.
    explicit UblDokument(const ERechnung& r) : m_r(r), m_gutschrift(istGutschriftArt(r.art)) {}

    QByteArray schreiben() {
        const QString wurzel = m_gutschrift ? QStringLiteral("CreditNote") : QStringLiteral("Invoice");
        // The three namespace prefixes are declared before the root element is opened, and the
        // root's namespace follows the document kind.
        m_x.namensraum(m_gutschrift ? NsCreditNote : NsInvoice, QStringLiteral("ubl"));
        m_x.namensraum(Cac, QStringLiteral("cac"));
        m_x.namensraum(Cbc, QStringLiteral("cbc"));
        m_x.start(m_gutschrift ? NsCreditNote : NsInvoice, wurzel);
        cbc(QStringLiteral("CustomizationID"), m_r.spezifikation);
        cbc(QStringLiteral("ProfileID"), m_r.geschaeftsprozess);
        cbc(QStringLiteral("ID"), m_r.nummer);
        datum(QStringLiteral("IssueDate"), m_r.datum);
        // A credit note has TaxPointDate right after IssueDate and no document-level DueDate; its
        // due date goes into PaymentMeans instead. An invoice writes DueDate here and its
        // TaxPointDate after the notes.
        if (m_gutschrift) {
            datum(QStringLiteral("TaxPointDate"), m_r.steuerdatum);
            cbc(QStringLiteral("CreditNoteTypeCode"), m_r.art);
        } else {
            datum(QStringLiteral("DueDate"), m_r.faellig);
            cbc(QStringLiteral("InvoiceTypeCode"), m_r.art);
        }
        // A note with a subject code is written as #subject#text, e.g. thema AAI and text
        // Lieferung give "#AAI#Lieferung"; without a subject the text stands alone.
        for (const Bemerkung& b : m_r.bemerkungen)
            cbc(QStringLiteral("Note"),
                b.thema.isEmpty() ? b.text : QStringLiteral("#%1#%2").arg(b.thema, b.text));
        if (!m_gutschrift) datum(QStringLiteral("TaxPointDate"), m_r.steuerdatum);
        cbc(QStringLiteral("DocumentCurrencyCode"), m_r.waehrung);
        cbc(QStringLiteral("TaxCurrencyCode"), m_r.steuerwaehrung);
        cbc(QStringLiteral("AccountingCost"), m_r.buchungsreferenz);
        cbc(QStringLiteral("BuyerReference"), m_r.kaeuferReferenz);
        zeitraum(m_r.zeitraum, m_r.steuerdatumCode);
        // OrderReference is written when either a purchase order or a sales order reference is
        // set.
        if (!m_r.bestellung.isEmpty() || !m_r.auftrag.isEmpty()) {
            m_x.start(Cac, QStringLiteral("OrderReference"));
            // The order reference's ID is mandatory in UBL; a sales order alone goes with "NA".
            cbc(QStringLiteral("ID"), m_r.bestellung.isEmpty() ? QStringLiteral("NA") : m_r.bestellung);
            cbc(QStringLiteral("SalesOrderID"), m_r.auftrag);
            m_x.ende();
        }
        // Each preceding invoice gets its own BillingReference with its number and optional issue
        // date.
        for (const Vorrechnung& v : m_r.vorrechnungen) {
            m_x.start(Cac, QStringLiteral("BillingReference"));
            m_x.start(Cac, QStringLiteral("InvoiceDocumentReference"));
            cbc(QStringLiteral("ID"), v.nummer);
            datum(QStringLiteral("IssueDate"), v.datum);
            m_x.ende();
            m_x.ende();
        }
        referenz(QStringLiteral("DespatchDocumentReference"), m_r.versandanzeige);
        referenz(QStringLiteral("ReceiptDocumentReference"), m_r.wareneingang);
        // OriginatorDocumentReference sits before ContractDocumentReference in an invoice but
        // after the additional document references in a credit note, so it is written at one of
        // two places.
        if (!m_gutschrift) referenz(QStringLiteral("OriginatorDocumentReference"), m_r.vergabe);
        referenz(QStringLiteral("ContractDocumentReference"), m_r.vertrag);
        dokumente();
        // A credit note has no ProjectReference here; dokumente has already written its project as
        // an additional document reference with type code 50.
        if (m_gutschrift) {
            referenz(QStringLiteral("OriginatorDocumentReference"), m_r.vergabe);
        } else {
            referenz(QStringLiteral("ProjectReference"), m_r.projekt);
        }
        verkaeufer();
        kaeufer();
        empfaenger();
        vertreter();
        lieferung();
        zahlung();
        // Only document-level allowances and charges are written here, with their tax category; a
        // line's own are written in position.
        abUndZuschlaege(m_r.abUndZuschlaege, true);
        steuern();
        summen();
        // Lines come last, after the totals.
        for (const Position& p : m_r.positionen)
            position(p);
        // Closes the root; fertig hands back the finished document.
        m_x.ende();
        return m_x.fertig();
    }

private:
    const ERechnung& m_r;
    const bool m_gutschrift;
    XmlAusgabe m_x;

    void cbc(const QString& name, const QString& text) { m_x.text(Cbc, name, text); }
    void cbc(const QString& name, const QString& text, const QList<Attribute>& attribute) {
        m_x.text(Cbc, name, text, attribute);
    }
    // Every amount carries the document currency as currencyID; only the tax-currency total in
    // steuern uses a different one.
    void betrag(const QString& name, Geld g) {
        cbc(name, g.punktText(2), {{QStringLiteral("currencyID"), m_r.waehrung}});
    }
    // An unset amount writes no element.
    void betrag(const QString& name, const std::optional<Geld>& g) {
        if (g) betrag(name, *g);
    }
    // An invalid date, as a default-constructed QDate is, writes no element.
    void datum(const QString& name, const QDate& d) {
        if (d.isValid()) cbc(name, d.toString(Qt::ISODate));
    }
    void kennung(const QString& name, const Kennung& k) {
        cbc(name, k.wert, {{QStringLiteral("schemeID"), k.schema}});
    }
    void umschlossen(const QString& aussen, const QString& innen, const QString& text) {
        m_x.umschlossen(Cac, aussen, Cbc, innen, text);
    }
    void referenz(const QString& element, const QString& id) {
        umschlossen(element, QStringLiteral("ID"), id);
    }

    // The period is skipped only when it has no dates and there is no description code; lines pass
    // no code.
    void zeitraum(const Zeitraum& z, const QString& code = {}) {
        if (z.leer() && code.isEmpty()) return;
        m_x.start(Cac, QStringLiteral("InvoicePeriod"));
        datum(QStringLiteral("StartDate"), z.von);
        datum(QStringLiteral("EndDate"), z.bis);
        cbc(QStringLiteral("DescriptionCode"), code);
        m_x.ende();
    }

    // Additional document references come in a fixed order: the invoiced object (type 130), then
    // each attachment, then a credit note's project (type 50).
    void dokumente() {
        if (!m_r.objekt.wert.isEmpty()) {
            m_x.start(Cac, QStringLiteral("AdditionalDocumentReference"));
            kennung(QStringLiteral("ID"), m_r.objekt);
            cbc(QStringLiteral("DocumentTypeCode"), QStringLiteral("130"));
            m_x.ende();
        }
        for (const Anhang& a : m_r.anhaenge) {
            m_x.start(Cac, QStringLiteral("AdditionalDocumentReference"));
            cbc(QStringLiteral("ID"), a.id);
            cbc(QStringLiteral("DocumentDescription"), a.beschreibung);
            // Attachment is opened only when there is embedded content or an external URI;
            // embedded bytes go out Base64-encoded with mimeCode and filename attributes.
            if (!a.inhalt.isEmpty() || !a.adresse.isEmpty()) {
                m_x.start(Cac, QStringLiteral("Attachment"));
                if (!a.inhalt.isEmpty())
                    cbc(QStringLiteral("EmbeddedDocumentBinaryObject"),
                        QString::fromLatin1(a.inhalt.toBase64()),
                        {{QStringLiteral("mimeCode"), a.mimeCode},
                         {QStringLiteral("filename"), a.dateiname}});
                umschlossen(QStringLiteral("ExternalReference"), QStringLiteral("URI"), a.adresse);
                m_x.ende();
            }
            m_x.ende();
        }
        if (m_gutschrift && !m_r.projekt.isEmpty()) {
            m_x.start(Cac, QStringLiteral("AdditionalDocumentReference"));
            cbc(QStringLiteral("ID"), m_r.projekt);
            cbc(QStringLiteral("DocumentTypeCode"), QStringLiteral("50"));
            m_x.ende();
        }
    }

    // Percent is written only when a rate is set. Exemption code and reason default to empty,
    // which is what lines and allowances pass, and the tax scheme is always VAT.
    void steuerkategorie(const QString& element, const QString& kategorie, const std::optional<Geld>& satz,
                         const QString& code = {}, const QString& grund = {}) {
        m_x.start(Cac, element);
        cbc(QStringLiteral("ID"), kategorie);
        if (satz) cbc(QStringLiteral("Percent"), prozentText(*satz));
        cbc(QStringLiteral("TaxExemptionReasonCode"), code);
        cbc(QStringLiteral("TaxExemptionReason"), grund);
        umschlossen(QStringLiteral("TaxScheme"), QStringLiteral("ID"), QStringLiteral("VAT"));
        m_x.ende();
    }

    // An empty address writes no address element at all.
    void anschrift(const QString& element, const Anschrift& a) {
        if (a.leer()) return;
        m_x.start(Cac, element);
        cbc(QStringLiteral("StreetName"), a.strasse);
        cbc(QStringLiteral("AdditionalStreetName"), a.zusatz);
        cbc(QStringLiteral("CityName"), a.ort);
        cbc(QStringLiteral("PostalZone"), a.plz);
        cbc(QStringLiteral("CountrySubentity"), a.region);
        umschlossen(QStringLiteral("AddressLine"), QStringLiteral("Line"), a.zeile3);
        umschlossen(QStringLiteral("Country"), QStringLiteral("IdentificationCode"), a.land);
        m_x.ende();
    }

    // The scheme tells the two numbers apart: VAT for the VAT identifier, FC for the tax number.
    // An empty number writes nothing.
    void steuernummer(const QString& nummer, const QString& schema) {
        if (nummer.isEmpty()) return;
        m_x.start(Cac, QStringLiteral("PartyTaxScheme"));
        cbc(QStringLiteral("CompanyID"), nummer);
        umschlossen(QStringLiteral("TaxScheme"), QStringLiteral("ID"), schema);
        m_x.ende();
    }

    void kontakt(const Kontakt& k) {
        if (k.leer()) return;
        m_x.start(Cac, QStringLiteral("Contact"));
        cbc(QStringLiteral("Name"), k.name);
        cbc(QStringLiteral("Telephone"), k.telefon);
        cbc(QStringLiteral("ElectronicMail"), k.email);
        m_x.ende();
    }

    void parteiKennung(const Kennung& k) {
        if (k.wert.isEmpty()) return;
        m_x.start(Cac, QStringLiteral("PartyIdentification"));
        kennung(QStringLiteral("ID"), k);
        m_x.ende();
    }

    // Writes seller or buyer; PartyLegalEntity is always opened, unlike the optional parts around
    // it.
    void partei(const QString& rolle, const Partei& p, bool verkaeufer) {
        m_x.start(Cac, rolle);
        m_x.start(Cac, QStringLiteral("Party"));
        kennung(QStringLiteral("EndpointID"), p.elektronischeAdresse);
        for (const Kennung& k : p.kennungen)
            parteiKennung(k);
        // The SEPA creditor identifier goes under the seller only when there is no separate payee;
        // with a payee, empfaenger writes it into PayeeParty, so it appears once.
        if (verkaeufer && !m_r.zahlung.glaeubigerId.isEmpty() && m_r.empfaenger.leer())
            parteiKennung({m_r.zahlung.glaeubigerId, QStringLiteral("SEPA")});
        umschlossen(QStringLiteral("PartyName"), QStringLiteral("Name"), p.handelsname);
        anschrift(QStringLiteral("PostalAddress"), p.anschrift);
        steuernummer(p.ustid, QStringLiteral("VAT"));
        steuernummer(p.steuernummer, QStringLiteral("FC"));
        m_x.start(Cac, QStringLiteral("PartyLegalEntity"));
        cbc(QStringLiteral("RegistrationName"), p.name);
        kennung(QStringLiteral("CompanyID"), p.registrierung);
        cbc(QStringLiteral("CompanyLegalForm"), p.rechtlicheAngaben);
        m_x.ende();
        kontakt(p.kontakt);
        m_x.ende();
        m_x.ende();
    }

    void verkaeufer() { partei(QStringLiteral("AccountingSupplierParty"), m_r.verkaeufer, true); }
    void kaeufer() { partei(QStringLiteral("AccountingCustomerParty"), m_r.kaeufer, false); }

    // A payee is written only when it has data, and its legal entity only when it has a
    // registration id.
    void empfaenger() {
        const Zahlungsempfaenger& e = m_r.empfaenger;
        if (e.leer()) return;
        m_x.start(Cac, QStringLiteral("PayeeParty"));
        parteiKennung(e.kennung);
        if (!m_r.zahlung.glaeubigerId.isEmpty())
            parteiKennung({m_r.zahlung.glaeubigerId, QStringLiteral("SEPA")});
        umschlossen(QStringLiteral("PartyName"), QStringLiteral("Name"), e.name);
        if (!e.registrierung.wert.isEmpty()) {
            m_x.start(Cac, QStringLiteral("PartyLegalEntity"));
            kennung(QStringLiteral("CompanyID"), e.registrierung);
            m_x.ende();
        }
        m_x.ende();
    }

    void vertreter() {
        const Steuervertreter& v = m_r.vertreter;
        if (v.leer()) return;
        m_x.start(Cac, QStringLiteral("TaxRepresentativeParty"));
        umschlossen(QStringLiteral("PartyName"), QStringLiteral("Name"), v.name);
        anschrift(QStringLiteral("PostalAddress"), v.anschrift);
        steuernummer(v.ustid, QStringLiteral("VAT"));
        m_x.ende();
    }

    void lieferung() {
        const Lieferung& l = m_r.lieferung;
        if (l.leer()) return;
        m_x.start(Cac, QStringLiteral("Delivery"));
        datum(QStringLiteral("ActualDeliveryDate"), l.datum);
        if (!l.ort.wert.isEmpty() || !l.anschrift.leer()) {
            m_x.start(Cac, QStringLiteral("DeliveryLocation"));
            kennung(QStringLiteral("ID"), l.ort);
            anschrift(QStringLiteral("Address"), l.anschrift);
            m_x.ende();
        }
        if (!l.name.isEmpty()) {
            m_x.start(Cac, QStringLiteral("DeliveryParty"));
            umschlossen(QStringLiteral("PartyName"), QStringLiteral("Name"), l.name);
            m_x.ende();
        }
        m_x.ende();
    }

    // Writes one PaymentMeans per account. Card data and the direct-debit mandate go into the
    // first one only, and konto is null when the payment has no accounts.
    void zahlungsmittel(const Konto* konto, bool erstes) {
        const Zahlungsanweisung& z = m_r.zahlung;
        m_x.start(Cac, QStringLiteral("PaymentMeans"));
        // The payment means text goes into the code's name attribute.
        cbc(QStringLiteral("PaymentMeansCode"), z.code, {{QStringLiteral("name"), z.text}});
        // A credit note's due date is repeated in every PaymentMeans.
        if (m_gutschrift) datum(QStringLiteral("PaymentDueDate"), m_r.faellig);
        cbc(QStringLiteral("PaymentID"), m_r.verwendungszweck);
        if (erstes && z.karte()) {
            m_x.start(Cac, QStringLiteral("CardAccount"));
            cbc(QStringLiteral("PrimaryAccountNumberID"), z.kartennummer);
            // The card network is mandatory in UBL and has no business term.
            cbc(QStringLiteral("NetworkID"), QStringLiteral("NA"));
            cbc(QStringLiteral("HolderName"), z.karteninhaber);
            m_x.ende();
        }
        if (konto) {
            m_x.start(Cac, QStringLiteral("PayeeFinancialAccount"));
            cbc(QStringLiteral("ID"), konto->iban);
            cbc(QStringLiteral("Name"), konto->name);
            umschlossen(QStringLiteral("FinancialInstitutionBranch"), QStringLiteral("ID"), konto->bic);
            m_x.ende();
        }
        if (erstes && (!z.mandat.isEmpty() || !z.belastetesKonto.isEmpty())) {
            m_x.start(Cac, QStringLiteral("PaymentMandate"));
            cbc(QStringLiteral("ID"), z.mandat);
            umschlossen(QStringLiteral("PayerFinancialAccount"), QStringLiteral("ID"), z.belastetesKonto);
            m_x.ende();
        }
        m_x.ende();
    }

    // Without accounts, a single PaymentMeans without PayeeFinancialAccount is written. When there
    // are no payment details at all but a credit note has a due date, a PaymentMeans with code "1"
    // carries just that date.
    void zahlung() {
        const Zahlungsanweisung& z = m_r.zahlung;
        if (!z.leer()) {
            if (z.konten.empty()) {
                zahlungsmittel(nullptr, true);
            } else {
                for (std::size_t i = 0; i < z.konten.size(); ++i)
                    zahlungsmittel(&z.konten[i], i == 0);
            }
        } else if (m_gutschrift && m_r.faellig.isValid()) {
            // A credit note keeps its due date in the payment means only.
            m_x.start(Cac, QStringLiteral("PaymentMeans"));
            cbc(QStringLiteral("PaymentMeansCode"), QStringLiteral("1"));
            datum(QStringLiteral("PaymentDueDate"), m_r.faellig);
            m_x.ende();
        }
        // PaymentTerms comes after every PaymentMeans, on each path.
        umschlossen(QStringLiteral("PaymentTerms"), QStringLiteral("Note"), m_r.zahlungsbedingungen);
    }

    // Serves both document and lines; only a document-level entry gets a TaxCategory. A percentage
    // goes out as MultiplierFactorNumeric in the same form as rates.
    void abUndZuschlag(const AbUndZuschlag& a, bool dokument) {
        m_x.start(Cac, QStringLiteral("AllowanceCharge"));
        cbc(QStringLiteral("ChargeIndicator"), a.zuschlag ? QStringLiteral("true") : QStringLiteral("false"));
        cbc(QStringLiteral("AllowanceChargeReasonCode"), a.grundCode);
        cbc(QStringLiteral("AllowanceChargeReason"), a.grund);
        if (a.prozent) cbc(QStringLiteral("MultiplierFactorNumeric"), prozentText(*a.prozent));
        betrag(QStringLiteral("Amount"), a.betrag);
        betrag(QStringLiteral("BaseAmount"), a.basis);
        if (dokument) steuerkategorie(QStringLiteral("TaxCategory"), a.kategorie, a.satz);
        m_x.ende();
    }

    void abUndZuschlaege(const std::vector<AbUndZuschlag>& liste, bool dokument) {
        for (const AbUndZuschlag& a : liste)
            abUndZuschlag(a, dokument);
    }

    // The first TaxTotal holds the total tax in the document currency, 0 when it is unset, with
    // one TaxSubtotal per breakdown group. A second TaxTotal, with only the amount in the tax
    // currency, follows when both the tax currency and its amount are set.
    void steuern() {
        m_x.start(Cac, QStringLiteral("TaxTotal"));
        betrag(QStringLiteral("TaxAmount"), m_r.summen.steuer.value_or(Geld()));
        for (const Steueraufschluesselung& s : m_r.steuern) {
            m_x.start(Cac, QStringLiteral("TaxSubtotal"));
            betrag(QStringLiteral("TaxableAmount"), s.basis);
            betrag(QStringLiteral("TaxAmount"), s.steuer);
            steuerkategorie(QStringLiteral("TaxCategory"), s.kategorie, s.satz, s.befreiungsCode,
                            s.befreiungsgrund);
            m_x.ende();
        }
        m_x.ende();
        if (m_r.summen.steuerBuchung && !m_r.steuerwaehrung.isEmpty()) {
            m_x.start(Cac, QStringLiteral("TaxTotal"));
            cbc(QStringLiteral("TaxAmount"), m_r.summen.steuerBuchung->punktText(2),
                {{QStringLiteral("currencyID"), m_r.steuerwaehrung}});
            m_x.ende();
        }
    }

    // Unset optional totals write no element.
    void summen() {
        const ERechnungsSummen& s = m_r.summen;
        m_x.start(Cac, QStringLiteral("LegalMonetaryTotal"));
        betrag(QStringLiteral("LineExtensionAmount"), s.positionen);
        betrag(QStringLiteral("TaxExclusiveAmount"), s.ohneSteuer);
        betrag(QStringLiteral("TaxInclusiveAmount"), s.mitSteuer);
        betrag(QStringLiteral("AllowanceTotalAmount"), s.abschlaege);
        betrag(QStringLiteral("ChargeTotalAmount"), s.zuschlaege);
        betrag(QStringLiteral("PrepaidAmount"), s.vorausbezahlt);
        betrag(QStringLiteral("PayableRoundingAmount"), s.rundung);
        betrag(QStringLiteral("PayableAmount"), s.zahlbar);
        m_x.ende();
    }

    // A line mirrors the document kind: CreditNoteLine and CreditedQuantity for a credit note,
    // InvoiceLine and InvoicedQuantity otherwise. The line's allowances and charges come before
    // Item and carry no tax category; the line's ClassifiedTaxCategory gives it.
    void position(const Position& p) {
        m_x.start(Cac, m_gutschrift ? QStringLiteral("CreditNoteLine") : QStringLiteral("InvoiceLine"));
        cbc(QStringLiteral("ID"), p.id);
        cbc(QStringLiteral("Note"), p.notiz);
        cbc(m_gutschrift ? QStringLiteral("CreditedQuantity") : QStringLiteral("InvoicedQuantity"),
            p.menge.text(0), {{QStringLiteral("unitCode"), p.einheit}});
        betrag(QStringLiteral("LineExtensionAmount"), p.betrag);
        cbc(QStringLiteral("AccountingCost"), p.buchungsreferenz);
        zeitraum(p.zeitraum);
        umschlossen(QStringLiteral("OrderLineReference"), QStringLiteral("LineID"), p.bestellposition);
        if (!p.objekt.wert.isEmpty()) {
            m_x.start(Cac, QStringLiteral("DocumentReference"));
            kennung(QStringLiteral("ID"), p.objekt);
            cbc(QStringLiteral("DocumentTypeCode"), QStringLiteral("130"));
            m_x.ende();
        }
        abUndZuschlaege(p.abUndZuschlaege, false);
        m_x.start(Cac, QStringLiteral("Item"));
        cbc(QStringLiteral("Description"), p.beschreibung);
        cbc(QStringLiteral("Name"), p.name);
        umschlossen(QStringLiteral("BuyersItemIdentification"), QStringLiteral("ID"), p.kaeuferNummer);
        umschlossen(QStringLiteral("SellersItemIdentification"), QStringLiteral("ID"), p.verkaeuferNummer);
        if (!p.standardKennung.wert.isEmpty()) {
            m_x.start(Cac, QStringLiteral("StandardItemIdentification"));
            kennung(QStringLiteral("ID"), p.standardKennung);
            m_x.ende();
        }
        umschlossen(QStringLiteral("OriginCountry"), QStringLiteral("IdentificationCode"), p.herkunftsland);
        for (const Kennung& k : p.klassifikationen) {
            m_x.start(Cac, QStringLiteral("CommodityClassification"));
            cbc(QStringLiteral("ItemClassificationCode"), k.wert, {{QStringLiteral("listID"), k.schema}});
            m_x.ende();
        }
        steuerkategorie(QStringLiteral("ClassifiedTaxCategory"), p.kategorie, p.satz);
        for (const Eigenschaft& e : p.eigenschaften) {
            m_x.start(Cac, QStringLiteral("AdditionalItemProperty"));
            cbc(QStringLiteral("Name"), e.name);
            cbc(QStringLiteral("Value"), e.wert);
            m_x.ende();
        }
        m_x.ende();
        m_x.start(Cac, QStringLiteral("Price"));
        // Unit price, base quantity and price discount go through Dezimal::text rather than
        // betrag, so they keep the decimals the Dezimal holds.
        cbc(QStringLiteral("PriceAmount"), p.preis.text(), {{QStringLiteral("currencyID"), m_r.waehrung}});
        if (p.basismenge)
            cbc(QStringLiteral("BaseQuantity"), p.basismenge->text(0),
                {{QStringLiteral("unitCode"), p.basiseinheit}});
        // The price AllowanceCharge is written when a discount or a gross price is set; with only
        // a gross price, the discount amount is a default Dezimal.
        if (p.nachlass || p.bruttopreis) {
            m_x.start(Cac, QStringLiteral("AllowanceCharge"));
            cbc(QStringLiteral("ChargeIndicator"), QStringLiteral("false"));
            cbc(QStringLiteral("Amount"), p.nachlass.value_or(Dezimal{}).text(),
                {{QStringLiteral("currencyID"), m_r.waehrung}});
            if (p.bruttopreis)
                cbc(QStringLiteral("BaseAmount"), p.bruttopreis->text(),
                    {{QStringLiteral("currencyID"), m_r.waehrung}});
            m_x.ende();
        }
        m_x.ende();
        m_x.ende();
    }
};

} // namespace

// Each call gets a fresh writer, so no XmlAusgabe state is shared between invoices.
QByteArray ublSchreiben(const ERechnung& r) {
    return UblDokument(r).schreiben();
}
