/*
 * Turns a saved invoice into an e-invoice file in one of three formats, driven by a fixed table
 * that pairs each format kind with its id, caption, file filter and file-name ending.
 * ERechnungsformat looks up its own row for the simple queries. ausgeben builds and checks the
 * model with the stored seller and buyer data, serializes it as CII, UBL or a PDF carrying CII,
 * has the bytes archived through ausgabeAusstellen, and only then writes the file.
 * erechnungAusDatei uses a first, data-less instance to read the document, then builds a second
 * one with seller data from the settings and buyer data derived from the invoice.
 */
#include "einvoice/erechnungsexport.h"

#include "base/dateizugriff.h"
#include "documents/nummern.h"
#include "einvoice/cii.h"
#include "einvoice/ubl.h"
#include "einvoice/zugferd.h"
#include "export/pdfexport.h"
#include "masterdata/kunden.h"

#include <QFileInfo>

namespace {

/// The invoice number as part of a file name, or the document file's base name when it cannot be.
QString namensteil(const QString& nummer, const QString& dokumentname) {
    // nummerPruefen gives an empty text for an acceptable number. Example: " RE17 " is trimmed to
    // "RE17" and used when accepted; otherwise completeBaseName drops only the last suffix, so
    // "Kunde.Mai.x" gives "Kunde.Mai".
    const QString n = nummer.trimmed();
    if (!n.isEmpty() && nummerPruefen(n).isEmpty()) return n;
    return QFileInfo(dokumentname).completeBaseName();
}

/// The list of e-invoice formats: id, caption, file filter and the ending of its file name.
struct Angabe {
    ERechnungsformat::Art art;
    QString kennung;
    QString name;
    QString filter;
    QString endung;
};

// Built once on first use. The order is the order erechnungsformate hands out, and angabe falls
// back to the first row, so the default format must stay first.
const std::vector<Angabe>& angaben() {
    static const std::vector<Angabe> liste{
        {ERechnungsformat::Art::XRechnungCii, QStringLiteral("xrechnung-cii"),
         QStringLiteral("XRechnung CII"), QStringLiteral("*.xml"), QStringLiteral("-xrechnung.xml")},
        {ERechnungsformat::Art::XRechnungUbl, QStringLiteral("xrechnung-ubl"),
         QStringLiteral("XRechnung UBL"), QStringLiteral("*.xml"), QStringLiteral("-xrechnung-ubl.xml")},
        {ERechnungsformat::Art::Zugferd, QStringLiteral("zugferd"), QStringLiteral("ZUGFeRD PDF"),
         QStringLiteral("*.pdf"), QStringLiteral("-zugferd.pdf")},
    };
    return liste;
}

// A linear search over three rows; an Art without a row yields the first row (XRechnung CII)
// instead of failing.
const Angabe& angabe(ERechnungsformat::Art art) {
    for (const Angabe& a : angaben())
        if (a.art == art) return a;
    return angaben().front();
}

} // namespace

QString ERechnungsformat::kennung() const {
    return angabe(m_art).kennung;
}

QString ERechnungsformat::name() const {
    return angabe(m_art).name;
}

QString ERechnungsformat::namensfilter() const {
    return angabe(m_art).filter;
}

QString ERechnungsformat::dateinameFuer(const QString& nummer, const QString& dokumentname) const {
    return namensteil(nummer, dokumentname) + angabe(m_art).endung;
}

Exportergebnis ERechnungsformat::pruefen(const Beleg& beleg) const {
    const ERechnungsPruefung p = erechnungPruefen(beleg, m_firma, m_kaeufer);
    // The default-constructed result is the success case; a failure carries number 0 and the
    // check's collected message.
    return p.ok() ? Exportergebnis{} : Exportergebnis::fehlschlag(0, p.meldung());
}

std::pair<QString, QString> ERechnungsformat::erfolgsmeldung(const QString& pfad) const {
    return {QStringLiteral("Die E-Rechnung wurde unter ") + pfad + QStringLiteral(" gespeichert."),
            QStringLiteral("E-Rechnung erstellen")};
}

Exportergebnis ERechnungsformat::ausgeben(const Beleg& beleg, const QString& pfad) {
    ERechnungsPruefung p;
    // erechnungErstellen fills `p` and returns nothing when the model cannot be built, so the
    // message comes from `p`.
    const std::optional<ERechnung> r = erechnungErstellen(beleg, m_firma, m_kaeufer, &p);
    if (!r) return Exportergebnis::fehlschlag(0, p.meldung());
    QByteArray inhalt;
    switch (m_art) {
    case Art::XRechnungCii:
        inhalt = ciiSchreiben(*r, CiiProfil::XRechnung);
        break;
    case Art::XRechnungUbl:
        inhalt = ublSchreiben(*r);
        break;
    case Art::Zugferd: {
        Exportergebnis fehler;
        // ZUGFeRD needs the printed invoice first; druckPdf reports through its out-parameter, and
        // the export stops before anything is embedded.
        const QByteArray pdf = druckPdf(beleg, m_umgebung.myinifile, m_umgebung.programmverzeichnis, fehler);
        if (!fehler.ok) return fehler;
        // The embedded CII uses the EN 16931 profile, unlike the XRechnung profile written for the
        // plain CII file.
        const ZugferdPdf z = zugferdErzeugen(pdf, ciiSchreiben(*r, CiiProfil::EN16931));
        if (!z.fehler.isEmpty()) return Exportergebnis::fehlschlag(0, z.fehler);
        inhalt = z.pdf;
        break;
    }
    }
    // The invoice is issued before the file leaves; the archive keeps exactly its bytes.
    static const QString Zusatz[] = {QStringLiteral("xrechnung"), QStringLiteral("xrechnung-ubl"),
                                     QStringLiteral("zugferd")};
    // Zusatz is indexed by the enum's numeric value, so its order must follow Art (XRechnungCii,
    // XRechnungUbl, Zugferd). A failed archive step returns before the file is written.
    Exportergebnis e = ausgabeAusstellen(*this, beleg, m_umgebung.myinifile, m_umgebung.programmverzeichnis,
                                         Zusatz[static_cast<int>(m_art)],
                                         m_art == Art::Zugferd ? QStringLiteral("pdf") : QStringLiteral("xml"),
                                         inhalt);
    if (!e.ok) return e;
    // dateiSpeichern returns 0 on success; any other number becomes the failure, otherwise the
    // archive step's result is passed on.
    const int n = dateiSpeichern(pfad, inhalt);
    return n == 0 ? e : Exportergebnis::fehlschlag(n);
}

ERechnungsformate erechnungsformate(const Exportumgebung& u, const Firmendaten& firma,
                                    const Kaeuferangaben& kaeufer) {
    ERechnungsformate f;
    for (const Angabe& a : angaben())
        f.push_back(std::make_unique<ERechnungsformat>(a.art, u, firma, kaeufer));
    return f;
}

// Builds every format and moves out the one whose id matches; the rest are destroyed with the
// temporary list. An unknown id gives nullptr.
std::unique_ptr<ERechnungsformat> erechnungsformat(const QString& kennung, const Exportumgebung& u,
                                                   const Firmendaten& firma, const Kaeuferangaben& kaeufer) {
    for (auto& f : erechnungsformate(u, firma, kaeufer))
        if (f->kennung() == kennung) return std::move(f);
    return nullptr;
}

Exportergebnis erechnungAusDatei(const QString& dokument, const QString& kennung, const QString& ziel,
                                 const Exportumgebung& u, const std::optional<Kaeuferangaben>& kaeufer,
                                 const Ersetzfrage& ersetzen, QString* ausgabe) {
    // This first instance has no seller or buyer data; it only checks the id and reads the
    // document.
    const std::unique_ptr<ERechnungsformat> leser = erechnungsformat(kennung, u);
    if (!leser) {
        QStringList kennungen;
        // The error names every valid id in table order: "xrechnung-cii, xrechnung-ubl, zugferd".
        for (const auto& f : erechnungsformate(u))
            kennungen << f->kennung();
        return Exportergebnis::fehlschlag(0, QStringLiteral("Unbekanntes Format „%1“. Möglich sind: %2.")
                                                 .arg(kennung, kennungen.join(QStringLiteral(", "))));
    }
    // Only the document tells whose buyer data apply, so the format is made once it is read.
    const Exportbeleg gelesen = exportbelegLesen(*leser, dokument, belegvorgaben(u));
    if (!gelesen.beleg) return gelesen.fehler;
    const Beleg& beleg = *gelesen.beleg;
    // Buyer data passed by the caller win over the suggestion built from the invoice's customer
    // and the customers file.
    const Kaeuferangaben k =
        kaeufer ? *kaeufer : kaeuferangabenVorschlag(beleg.kunde, kundenIniPfad(u.programmverzeichnis));
    // Same id as above, already known to exist, so `f` is not null here.
    const std::unique_ptr<ERechnungsformat> f =
        erechnungsformat(kennung, u, firmendatenLaden(u.myinifile), k);
    f->setQuelle(gelesen.quelle);
    const QFileInfo info(dokument);
    // Example: document "/daten/a.x", invoice number "RE17", format CII gives
    // "/daten/RE17-xrechnung.xml".
    const QString pfad =
        !ziel.isEmpty() ? ziel : info.path() + QLatin1Char('/') + f->dateiname(beleg, info.fileName());
    // The path is handed out before exporting, so the caller has it even when the export fails or
    // is declined.
    if (ausgabe) *ausgabe = pfad;
    return belegExportieren(*f, beleg, pfad, ersetzen);
}
