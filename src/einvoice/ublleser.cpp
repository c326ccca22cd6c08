/*
 * Reads a parsed UBL Invoice or CreditNote element tree into an ERechnung. ublLesen wraps a fresh
 * ERechnung in a temporary UblLeser and calls lesen once on the root. lesen walks the root's
 * children in a fixed order and hands each group to a private helper, and every helper writes into
 * the same m_r. The Lesehilfe m_h, built over that same ERechnung, reads dates, amounts and
 * percentages, each tagged with a business term code and an optional location text, and notes
 * groups that are present but empty. The order matters: payment data read later only fills fields
 * that are still unset, and steuern compares against currencies read before it.
 */
#include "einvoice/lesehilfe.h"
#include "einvoice/syntaxleser.h"

#include <QRegularExpression>

namespace {

// Holds a reference to the target invoice, so the ERechnung passed in must outlive the reader.
class UblLeser {
public:
    explicit UblLeser(ERechnung& r) : m_r(r), m_h(r) {}

    void lesen(const XmlKnoten& w) {
        // Any root name other than "CreditNote" is read as an invoice; the flag picks the type
        // code element here and the line element names further down.
        const bool gutschrift = w.name == QStringLiteral("CreditNote");
        m_r.spezifikation = text(w.kind(u"CustomizationID"));
        m_r.geschaeftsprozess = text(w.kind(u"ProfileID"));
        m_r.nummer = text(w.kind(u"ID"));
        m_r.datum = m_h.isoDatum(w.kind(u"IssueDate"), QStringLiteral("BT-2"));
        // This is read before the PaymentMeans, so a DueDate in the header takes precedence over
        // any PaymentDueDate that zahlungsmittel finds later.
        m_r.faellig = m_h.isoDatum(w.kind(u"DueDate"), QStringLiteral("BT-9"));
        m_r.art = text(w.kind(gutschrift ? u"CreditNoteTypeCode" : u"InvoiceTypeCode"));
        // Each Note is trimmed before the subject code is split off, so leading blanks do not stop
        // the "#AAI#" prefix from matching.
        for (const XmlKnoten* n : w.alle(u"Note"))
            m_r.bemerkungen.push_back(bemerkung(n->text.trimmed()));
        m_r.steuerdatum = m_h.isoDatum(w.kind(u"TaxPointDate"), QStringLiteral("BT-7"));
        m_r.waehrung = text(w.kind(u"DocumentCurrencyCode"));
        m_r.steuerwaehrung = text(w.kind(u"TaxCurrencyCode"));
        m_r.buchungsreferenz = text(w.kind(u"AccountingCost"));
        m_r.kaeuferReferenz = text(w.kind(u"BuyerReference"));
        if (const XmlKnoten* z = w.kind(u"InvoicePeriod")) {
            m_r.zeitraum = zeitraum(*z, QStringLiteral("BG-14"));
            // In UBL the tax point date code sits inside the header's InvoicePeriod, so it is only
            // read when that period exists.
            m_r.steuerdatumCode = text(z->kind(u"DescriptionCode"));
        }
        if (const XmlKnoten* o = w.kind(u"OrderReference")) {
            m_r.bestellung = text(o->kind(u"ID"));
            m_r.auftrag = text(o->kind(u"SalesOrderID"));
            // A sales order alone stands with the placeholder "NA" as order reference.
            if (m_r.bestellung == QStringLiteral("NA") && !m_r.auftrag.isEmpty()) m_r.bestellung.clear();
        }
        for (const XmlKnoten* b : w.alle(u"BillingReference")) {
            const XmlKnoten* d = b->kind(u"InvoiceDocumentReference");
            // An entry is pushed for every BillingReference, even one without an
            // InvoiceDocumentReference; it then gets no ID node and a default QDate.
            m_r.vorrechnungen.push_back(
                {text(d ? d->kind(u"ID") : nullptr),
                 d ? m_h.isoDatum(d->kind(u"IssueDate"), QStringLiteral("BT-26")) : QDate()});
        }
        m_r.versandanzeige = text(w.pfad({u"DespatchDocumentReference", u"ID"}));
        m_r.wareneingang = text(w.pfad({u"ReceiptDocumentReference", u"ID"}));
        m_r.vergabe = text(w.pfad({u"OriginatorDocumentReference", u"ID"}));
        m_r.vertrag = text(w.pfad({u"ContractDocumentReference", u"ID"}));
        // Not every AdditionalDocumentReference becomes an attachment: dokument routes type 130 to
        // the invoiced object and type 50 to the project.
        for (const XmlKnoten* d : w.alle(u"AdditionalDocumentReference"))
            dokument(*d);
        // This runs after the additional references, so a non-empty ProjectReference overrides a
        // project taken from a type 50 reference, while an empty one leaves it in place.
        if (const QString p = text(w.pfad({u"ProjectReference", u"ID"})); !p.isEmpty()) m_r.projekt = p;
        // The seller is checked for empty address and contact groups, the buyer only for its
        // address. Any party identifier with scheme "SEPA" goes to the creditor identifier instead
        // of the party.
        m_r.verkaeufer = partei(w.pfad({u"AccountingSupplierParty", u"Party"}), "BG-5", "BG-6");
        m_r.kaeufer = partei(w.pfad({u"AccountingCustomerParty", u"Party"}), "BG-8");
        if (const XmlKnoten* e = w.kind(u"PayeeParty")) empfaenger(*e);
        if (const XmlKnoten* v = w.kind(u"TaxRepresentativeParty")) {
            // Only the VAT identifier and the address of the parsed party are kept. The name comes
            // from PartyName, and BG-11 is noted when the element is there but yields nothing.
            const Partei p = partei(v, "BG-12");
            m_r.vertreter = {text(v->pfad({u"PartyName", u"Name"})), p.ustid, p.anschrift};
            m_h.gruppe(v, !m_r.vertreter.leer(), QStringLiteral("BG-11"));
        }
        if (const XmlKnoten* l = w.kind(u"Delivery")) lieferung(*l);
        // All PaymentMeans merge into the single m_r.zahlung. Code and payment reference come from
        // the first that has them, and every payee account is collected.
        for (const XmlKnoten* z : w.alle(u"PaymentMeans"))
            zahlungsmittel(*z);
        // The empty check runs once, after all PaymentMeans are read, and is tied to the first
        // PaymentMeans element.
        m_h.gruppe(w.kind(u"PaymentMeans"), !m_r.zahlung.leer(), QStringLiteral("BG-16"));
        QStringList bedingungen;
        for (const XmlKnoten* b : w.alle(u"PaymentTerms"))
            for (const XmlKnoten* n : b->alle(u"Note"))
                if (!n->text.trimmed().isEmpty()) bedingungen << n->text;
        m_r.zahlungsbedingungen = bedingungen.join(QLatin1Char('\n'));
        // Allowances and charges are numbered separately for location texts: allowance, charge,
        // allowance get the numbers 1, 1, 2.
        int abschlaege = 0, zuschlaege = 0;
        for (const XmlKnoten* a : w.alle(u"AllowanceCharge"))
            m_r.abUndZuschlaege.push_back(abUndZuschlag(*a, true, {}, abschlaege, zuschlaege));
        for (const XmlKnoten* t : w.alle(u"TaxTotal"))
            steuern(*t);
        if (const XmlKnoten* s = w.kind(u"LegalMonetaryTotal")) summen(*s);
        for (const XmlKnoten* p : w.alle(gutschrift ? u"CreditNoteLine" : u"InvoiceLine"))
            position(*p, gutschrift);
    }

private:
    ERechnung& m_r;
    Lesehilfe m_h;

    static QString text(const XmlKnoten* k) { return Lesehilfe::text(k); }

    /// UBL writes a note's subject code in front of its text: "#AAI#Text".
    static Bemerkung bemerkung(const QString& note) {
        // The subject code must be exactly three capital letters between hashes. "#AAI#Text" gives
        // text "Text" with code "AAI", and the dot option lets the text span several lines; a note
        // without the prefix is kept whole with an empty code.
        static const QRegularExpression muster(QStringLiteral("^#([A-Z]{3})#(.*)$"),
                                               QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch m = muster.match(note);
        if (m.hasMatch()) return {m.captured(2), m.captured(1)};
        return {note, {}};
    }

    static Anschrift anschrift(const XmlKnoten* k) {
        Anschrift a;
        // A missing address element gives an empty Anschrift, which callers then test with leer().
        if (!k) return a;
        a.strasse = text(k->kind(u"StreetName"));
        a.zusatz = text(k->kind(u"AdditionalStreetName"));
        a.ort = text(k->kind(u"CityName"));
        a.plz = text(k->kind(u"PostalZone"));
        a.region = text(k->kind(u"CountrySubentity"));
        // Only the AddressLine found along this path fills the third address line.
        a.zeile3 = text(k->pfad({u"AddressLine", u"Line"}));
        a.land = text(k->pfad({u"Country", u"IdentificationCode"}));
        return a;
    }

    /// A party; `anschriftGruppe` and `kontaktGruppe` name the groups noted when there but empty.
    Partei partei(const XmlKnoten* k, const char* anschriftGruppe = nullptr,
                  const char* kontaktGruppe = nullptr) {
        Partei p;
        if (!k) return p;
        p.elektronischeAdresse = Lesehilfe::kennung(k->kind(u"EndpointID"));
        for (const XmlKnoten* i : k->alle(u"PartyIdentification")) {
            const Kennung id = Lesehilfe::kennung(i->kind(u"ID"));
            // The bank assigned creditor identifier stands among the seller's identifiers.
            if (id.schema == QStringLiteral("SEPA"))
                m_r.zahlung.glaeubigerId = id.wert;
            else
                p.kennungen.push_back(id);
        }
        p.handelsname = text(k->pfad({u"PartyName", u"Name"}));
        p.anschrift = anschrift(k->kind(u"PostalAddress"));
        for (const XmlKnoten* s : k->alle(u"PartyTaxScheme")) {
            const QString schema = text(s->pfad({u"TaxScheme", u"ID"}));
            // The scheme is compared case-insensitively. Any non-VAT scheme counts as the tax
            // number, and with several entries of one kind the last one wins.
            if (schema.compare(QStringLiteral("VAT"), Qt::CaseInsensitive) == 0)
                p.ustid = text(s->kind(u"CompanyID"));
            else
                p.steuernummer = text(s->kind(u"CompanyID"));
        }
        if (const XmlKnoten* l = k->kind(u"PartyLegalEntity")) {
            p.name = text(l->kind(u"RegistrationName"));
            p.registrierung = Lesehilfe::kennung(l->kind(u"CompanyID"));
            p.rechtlicheAngaben = text(l->kind(u"CompanyLegalForm"));
        }
        if (const XmlKnoten* c = k->kind(u"Contact")) {
            p.kontakt.name = text(c->kind(u"Name"));
            p.kontakt.telefon = text(c->kind(u"Telephone"));
            p.kontakt.email = text(c->kind(u"ElectronicMail"));
        }
        // The group checks run only when a group code was passed, so parties read without codes
        // are never reported as empty.
        if (anschriftGruppe)
            m_h.gruppe(k->kind(u"PostalAddress"), !p.anschrift.leer(), QString::fromLatin1(anschriftGruppe));
        if (kontaktGruppe)
            m_h.gruppe(k->kind(u"Contact"), !p.kontakt.leer(), QString::fromLatin1(kontaktGruppe));
        return p;
    }

    // Reads the payee. The first non-SEPA identifier is kept and later ones are dropped. Because
    // this runs after the seller, a SEPA identifier here replaces the seller's creditor
    // identifier.
    void empfaenger(const XmlKnoten& e) {
        for (const XmlKnoten* i : e.alle(u"PartyIdentification")) {
            const Kennung id = Lesehilfe::kennung(i->kind(u"ID"));
            if (id.schema == QStringLiteral("SEPA"))
                m_r.zahlung.glaeubigerId = id.wert;
            else if (m_r.empfaenger.kennung.leer())
                m_r.empfaenger.kennung = id;
        }
        m_r.empfaenger.name = text(e.pfad({u"PartyName", u"Name"}));
        m_r.empfaenger.registrierung = Lesehilfe::kennung(e.pfad({u"PartyLegalEntity", u"CompanyID"}));
        m_h.gruppe(&e, !m_r.empfaenger.leer(), QStringLiteral("BG-10"));
    }

    void dokument(const XmlKnoten& d) {
        const QString art = text(d.kind(u"DocumentTypeCode"));
        const QString id = text(d.kind(u"ID"));
        // Type 130 is the invoiced object and keeps the identifier's scheme through kennung; type
        // 50 is the project. Neither is added to the attachments.
        if (art == QStringLiteral("130")) {
            m_r.objekt = Lesehilfe::kennung(d.kind(u"ID"));
            return;
        }
        if (art == QStringLiteral("50")) {
            m_r.projekt = id;
            return;
        }
        Anhang a;
        a.id = id;
        a.beschreibung = text(d.kind(u"DocumentDescription"));
        if (const XmlKnoten* at = d.kind(u"Attachment")) {
            if (const XmlKnoten* bin = at->kind(u"EmbeddedDocumentBinaryObject")) {
                // The embedded content is base64 text; it is converted to Latin-1 bytes before
                // decoding. A reference without an Attachment keeps only its ID and description.
                a.inhalt = QByteArray::fromBase64(bin->text.toLatin1());
                a.mimeCode = bin->attribut(u"mimeCode").trimmed();
                a.dateiname = bin->attribut(u"filename").trimmed();
            }
            a.adresse = text(at->pfad({u"ExternalReference", u"URI"}));
        }
        m_r.anhaenge.push_back(a);
    }

    void lieferung(const XmlKnoten& l) {
        m_r.lieferung.datum = m_h.isoDatum(l.kind(u"ActualDeliveryDate"), QStringLiteral("BT-72"));
        if (const XmlKnoten* o = l.kind(u"DeliveryLocation")) {
            m_r.lieferung.ort = Lesehilfe::kennung(o->kind(u"ID"));
            m_r.lieferung.anschrift = anschrift(o->kind(u"Address"));
            // BG-15 is noted only when the Address element exists but gives an empty address.
            m_h.gruppe(o->kind(u"Address"), !m_r.lieferung.anschrift.leer(), QStringLiteral("BG-15"));
        }
        m_r.lieferung.name = text(l.pfad({u"DeliveryParty", u"PartyName", u"Name"}));
    }

    void zahlungsmittel(const XmlKnoten& z) {
        Zahlungsanweisung& zahlung = m_r.zahlung;
        const XmlKnoten* code = z.kind(u"PaymentMeansCode");
        // The code is taken from the first PaymentMeans with a non-empty code, together with that
        // element's name attribute; an empty first code lets a later element supply it.
        if (zahlung.code.isEmpty()) {
            zahlung.code = text(code);
            if (code) zahlung.text = code->attribut(u"name").trimmed();
        }
        if (!m_r.faellig.isValid())
            m_r.faellig = m_h.isoDatum(z.kind(u"PaymentDueDate"), QStringLiteral("BT-9"));
        if (m_r.verwendungszweck.isEmpty()) m_r.verwendungszweck = text(z.kind(u"PaymentID"));
        if (const XmlKnoten* karte = z.kind(u"CardAccount")) {
            // Card and mandate data are overwritten by each later PaymentMeans that has them, so
            // the last one wins.
            zahlung.kartennummer = text(karte->kind(u"PrimaryAccountNumberID"));
            zahlung.karteninhaber = text(karte->kind(u"HolderName"));
        }
        if (const XmlKnoten* k = z.kind(u"PayeeFinancialAccount")) {
            Konto konto;
            konto.iban = text(k->kind(u"ID"));
            konto.name = text(k->kind(u"Name"));
            konto.bic = text(k->pfad({u"FinancialInstitutionBranch", u"ID"}));
            zahlung.konten.push_back(konto);
        }
        if (const XmlKnoten* m = z.kind(u"PaymentMandate")) {
            zahlung.mandat = text(m->kind(u"ID"));
            zahlung.belastetesKonto = text(m->pfad({u"PayerFinancialAccount", u"ID"}));
        }
    }

    Zeitraum zeitraum(const XmlKnoten& k, const QString& gruppe, const QString& ort = {}) {
        // The group code decides the business terms: BG-14 is the header period (BT-73/74),
        // anything else a line period (BT-134/135).
        const bool kopf = gruppe == QStringLiteral("BG-14");
        Zeitraum z;
        z.von = m_h.isoDatum(k.kind(u"StartDate"), kopf ? QStringLiteral("BT-73") : QStringLiteral("BT-134"),
                             ort);
        z.bis =
            m_h.isoDatum(k.kind(u"EndDate"), kopf ? QStringLiteral("BT-74") : QStringLiteral("BT-135"), ort);
        // The header's period may carry only the tax point date code.
        if (!k.kind(u"StartDate") && !k.kind(u"EndDate") && !(kopf && k.kind(u"DescriptionCode")))
            m_h.leereGruppe(gruppe, ort);
        return z;
    }

    AbUndZuschlag abUndZuschlag(const XmlKnoten& k, bool dokument, const QString& ortVorsatz, int& abschlaege,
                                int& zuschlaege) {
        AbUndZuschlag a;
        // Only the exact text "true" marks a charge; a missing indicator or "TRUE" is read as an
        // allowance.
        a.zuschlag = text(k.kind(u"ChargeIndicator")) == QStringLiteral("true");
        const QString ort =
            ortVorsatz + Lesehilfe::azOrt(a.zuschlag, a.zuschlag ? ++zuschlaege : ++abschlaege);
        // The business term codes for amount and base depend on document versus line level and on
        // allowance versus charge.
        const auto [bt, btBasis] = Lesehilfe::azFelder(dokument, a.zuschlag);
        a.grundCode = text(k.kind(u"AllowanceChargeReasonCode"));
        a.grund = text(k.kind(u"AllowanceChargeReason"));
        a.prozent = m_h.prozent(k.kind(u"MultiplierFactorNumeric"), QStringLiteral("Prozentsatz"), ort);
        a.betrag = m_h.pflichtbetrag(k.kind(u"Amount"), bt, ort);
        a.basis = m_h.betrag(k.kind(u"BaseAmount"), btBasis, ort);
        if (const XmlKnoten* s = k.kind(u"TaxCategory")) {
            a.kategorie = text(s->kind(u"ID"));
            a.satz = m_h.prozent(s->kind(u"Percent"), QStringLiteral("Steuersatz"), ort);
        }
        return a;
    }

    void steuern(const XmlKnoten& t) {
        const XmlKnoten* betrag = t.kind(u"TaxAmount");
        const QString waehrung = betrag ? betrag->attribut(u"currencyID").trimmed() : QString();
        // With document currency EUR and tax currency SEK, a TaxTotal in SEK only sets BT-111 and
        // its subtotals are skipped, while one in EUR feeds BT-110 and the breakdown. If both
        // currencies are equal, every TaxTotal takes the second route.
        if (!m_r.steuerwaehrung.isEmpty() && waehrung == m_r.steuerwaehrung && waehrung != m_r.waehrung) {
            m_r.summen.steuerBuchung = m_h.betrag(betrag, QStringLiteral("BT-111"));
            return;
        }
        m_h.zweiterBetrag(m_r.summen.steuer, betrag, QStringLiteral("BT-110"));
        for (const XmlKnoten* s : t.alle(u"TaxSubtotal")) {
            // The location number counts the breakdowns already collected, so numbering continues
            // across several TaxTotal elements.
            const QString ort = QStringLiteral("Steueraufschlüsselung %1").arg(m_r.steuern.size() + 1);
            Steueraufschluesselung st;
            st.basis = m_h.pflichtbetrag(s->kind(u"TaxableAmount"), QStringLiteral("BT-116"), ort);
            st.steuer = m_h.pflichtbetrag(s->kind(u"TaxAmount"), QStringLiteral("BT-117"), ort);
            if (const XmlKnoten* k = s->kind(u"TaxCategory")) {
                st.kategorie = text(k->kind(u"ID"));
                st.satz = m_h.prozent(k->kind(u"Percent"), QStringLiteral("BT-119"), ort);
                st.befreiungsCode = text(k->kind(u"TaxExemptionReasonCode"));
                st.befreiungsgrund = text(k->kind(u"TaxExemptionReason"));
            }
            m_r.steuern.push_back(st);
        }
    }

    void summen(const XmlKnoten& s) {
        ERechnungsSummen& z = m_r.summen;
        z.positionen = m_h.betrag(s.kind(u"LineExtensionAmount"), QStringLiteral("BT-106"));
        z.ohneSteuer = m_h.betrag(s.kind(u"TaxExclusiveAmount"), QStringLiteral("BT-109"));
        z.mitSteuer = m_h.betrag(s.kind(u"TaxInclusiveAmount"), QStringLiteral("BT-112"));
        z.abschlaege = m_h.betrag(s.kind(u"AllowanceTotalAmount"), QStringLiteral("BT-107"));
        z.zuschlaege = m_h.betrag(s.kind(u"ChargeTotalAmount"), QStringLiteral("BT-108"));
        z.vorausbezahlt = m_h.betrag(s.kind(u"PrepaidAmount"), QStringLiteral("BT-113"));
        z.rundung = m_h.betrag(s.kind(u"PayableRoundingAmount"), QStringLiteral("BT-114"));
        z.zahlbar = m_h.betrag(s.kind(u"PayableAmount"), QStringLiteral("BT-115"));
    }

    void position(const XmlKnoten& k, bool gutschrift) {
        Position p;
        p.id = text(k.kind(u"ID"));
        // The location text is built from the line's ID and the number of lines read so far,
        // before this line is appended.
        const QString ort = Lesehilfe::positionsOrt(p.id, m_r.positionen.size());
        p.notiz = text(k.kind(u"Note"));
        const XmlKnoten* menge = k.kind(gutschrift ? u"CreditedQuantity" : u"InvoicedQuantity");
        // BT-129 stands for the quantity of both invoice and credit note lines; only the element
        // name differs.
        p.menge = m_h.pflichtzahl(menge, QStringLiteral("BT-129"), ort);
        if (menge) p.einheit = menge->attribut(u"unitCode").trimmed();
        p.betrag = m_h.pflichtbetrag(k.kind(u"LineExtensionAmount"), QStringLiteral("BT-131"), ort);
        p.buchungsreferenz = text(k.kind(u"AccountingCost"));
        if (const XmlKnoten* z = k.kind(u"InvoicePeriod"))
            p.zeitraum = zeitraum(*z, QStringLiteral("BG-26"), ort);
        p.bestellposition = text(k.pfad({u"OrderLineReference", u"LineID"}));
        // Only type 130 references are kept, as the line's object identifier; with several, the
        // last one wins.
        for (const XmlKnoten* d : k.alle(u"DocumentReference"))
            if (text(d->kind(u"DocumentTypeCode")) == QStringLiteral("130"))
                p.objekt = Lesehilfe::kennung(d->kind(u"ID"));
        // The counters restart for each line, and locations are prefixed with the line's location
        // and ", ".
        int abschlaege = 0, zuschlaege = 0;
        for (const XmlKnoten* a : k.alle(u"AllowanceCharge"))
            p.abUndZuschlaege.push_back(
                abUndZuschlag(*a, false, ort + QStringLiteral(", "), abschlaege, zuschlaege));
        if (const XmlKnoten* w = k.kind(u"Item")) {
            p.beschreibung = text(w->kind(u"Description"));
            p.name = text(w->kind(u"Name"));
            p.kaeuferNummer = text(w->pfad({u"BuyersItemIdentification", u"ID"}));
            p.verkaeuferNummer = text(w->pfad({u"SellersItemIdentification", u"ID"}));
            p.standardKennung = Lesehilfe::kennung(w->pfad({u"StandardItemIdentification", u"ID"}));
            p.herkunftsland = text(w->pfad({u"OriginCountry", u"IdentificationCode"}));
            for (const XmlKnoten* c : w->alle(u"CommodityClassification"))
                p.klassifikationen.push_back(
                    Lesehilfe::kennung(c->kind(u"ItemClassificationCode"), u"listID"));
            if (const XmlKnoten* s = w->kind(u"ClassifiedTaxCategory")) {
                p.kategorie = text(s->kind(u"ID"));
                p.satz = m_h.prozent(s->kind(u"Percent"), QStringLiteral("BT-152"), ort);
            }
            for (const XmlKnoten* e : w->alle(u"AdditionalItemProperty"))
                p.eigenschaften.push_back({text(e->kind(u"Name")), text(e->kind(u"Value"))});
        }
        const XmlKnoten* preis = k.kind(u"Price");
        p.preis =
            m_h.pflichtzahl(preis ? preis->kind(u"PriceAmount") : nullptr, QStringLiteral("BT-146"), ort);
        if (preis) {
            if (const XmlKnoten* basis = preis->kind(u"BaseQuantity")) {
                p.basismenge = m_h.zahl(basis, QStringLiteral("BT-149"), ort);
                p.basiseinheit = basis->attribut(u"unitCode").trimmed();
            }
            if (const XmlKnoten* a = preis->kind(u"AllowanceCharge")) {
                // An allowance inside Price gives the discount (BT-147) and the gross price
                // (BT-148), read as plain numbers rather than amounts.
                p.nachlass = m_h.zahl(a->kind(u"Amount"), QStringLiteral("BT-147"), ort);
                p.bruttopreis = m_h.zahl(a->kind(u"BaseAmount"), QStringLiteral("BT-148"), ort);
            }
        }
        m_r.positionen.push_back(std::move(p));
    }
};

} // namespace

// The reader is a temporary that only lives for this call; the filled invoice is returned by
// value.
ERechnung ublLesen(const XmlKnoten& wurzel) {
    ERechnung r;
    UblLeser(r).lesen(wurzel);
    return r;
}
