#include "export/erechnung/erechnungsexport.h"

#include "documents/dateizugriff.h"
#include "documents/nummern.h"
#include "export/erechnung/cii.h"
#include "export/erechnung/kunden.h"
#include "export/erechnung/ubl.h"
#include "export/erechnung/zugferd.h"
#include "export/pdfexport.h"

#include <QFileInfo>

namespace {

/// The invoice number as part of a file name, or the document file's base name when it cannot be.
QString namensteil(const QString& nummer, const QString& dokumentname) {
    const QString n = nummer.trimmed();
    if (!n.isEmpty() && nummerPruefen(n).isEmpty()) return n;
    return QFileInfo(dokumentname).completeBaseName();
}

} // namespace

Exportergebnis ERechnungsformat::pruefen(const Beleg& beleg) const {
    const ERechnungsPruefung p = erechnungPruefen(beleg, m_firma, m_kaeufer);
    return p.ok() ? Exportergebnis{} : Exportergebnis::fehlschlag(0, p.meldung());
}

std::pair<QString, QString> ERechnungsformat::erfolgsmeldung(const QString& pfad) const {
    return {QStringLiteral("Die E-Rechnung wurde unter ") + pfad + QStringLiteral(" gespeichert."),
            QStringLiteral("E-Rechnung erstellen")};
}

std::optional<ERechnung> ERechnungsformat::modell(const Beleg& beleg, Exportergebnis& fehler) const {
    ERechnungsPruefung p;
    std::optional<ERechnung> r = erechnungErstellen(beleg, m_firma, m_kaeufer, &p);
    if (!r) fehler = Exportergebnis::fehlschlag(0, p.meldung());
    return r;
}

Exportergebnis ERechnungsformat::speichern(const QString& pfad, const QByteArray& inhalt) {
    const int n = dateiSpeichern(pfad, inhalt);
    return n == 0 ? Exportergebnis{} : Exportergebnis::fehlschlag(n);
}

QString XRechnungCii::dateinameFuer(const QString& nummer, const QString& dokumentname) const {
    return namensteil(nummer, dokumentname) + QStringLiteral("-xrechnung.xml");
}

Exportergebnis XRechnungCii::ausgeben(const Beleg& beleg, const QString& pfad) {
    Exportergebnis fehler;
    const std::optional<ERechnung> r = modell(beleg, fehler);
    return r ? speichern(pfad, ciiSchreiben(*r, CiiProfil::XRechnung)) : fehler;
}

QString XRechnungUbl::dateinameFuer(const QString& nummer, const QString& dokumentname) const {
    return namensteil(nummer, dokumentname) + QStringLiteral("-xrechnung-ubl.xml");
}

Exportergebnis XRechnungUbl::ausgeben(const Beleg& beleg, const QString& pfad) {
    Exportergebnis fehler;
    const std::optional<ERechnung> r = modell(beleg, fehler);
    return r ? speichern(pfad, ublSchreiben(*r)) : fehler;
}

QString ZugferdPdfFormat::dateinameFuer(const QString& nummer, const QString& dokumentname) const {
    return namensteil(nummer, dokumentname) + QStringLiteral("-zugferd.pdf");
}

Exportergebnis ZugferdPdfFormat::ausgeben(const Beleg& beleg, const QString& pfad) {
    Exportergebnis fehler;
    const std::optional<ERechnung> r = modell(beleg, fehler);
    if (!r) return fehler;
    const QByteArray pdf = druckPdf(beleg, m_umgebung.myinifile, m_umgebung.programmverzeichnis, fehler);
    if (!fehler.ok) return fehler;
    const ZugferdPdf z = zugferdErzeugen(pdf, ciiSchreiben(*r, CiiProfil::EN16931));
    if (!z.fehler.isEmpty()) return Exportergebnis::fehlschlag(0, z.fehler);
    return speichern(pfad, z.pdf);
}

ERechnungsformate erechnungsformate(const Exportumgebung& u, const Firmendaten& firma,
                                    const Kaeuferangaben& kaeufer) {
    ERechnungsformate f;
    f.push_back(std::make_unique<XRechnungCii>(u, firma, kaeufer));
    f.push_back(std::make_unique<XRechnungUbl>(u, firma, kaeufer));
    f.push_back(std::make_unique<ZugferdPdfFormat>(u, firma, kaeufer));
    return f;
}

std::unique_ptr<ERechnungsformat> erechnungsformat(const QString& kennung, const Exportumgebung& u,
                                                   const Firmendaten& firma, const Kaeuferangaben& kaeufer) {
    for (auto& f : erechnungsformate(u, firma, kaeufer))
        if (f->kennung() == kennung) return std::move(f);
    return nullptr;
}

Exportergebnis erechnungAusDatei(const QString& dokument, const QString& kennung, const QString& ziel,
                                 const Exportumgebung& u, const std::optional<Kaeuferangaben>& kaeufer,
                                 const Ersetzfrage& ersetzen, QString* ausgabe) {
    const std::unique_ptr<ERechnungsformat> leser = erechnungsformat(kennung, u);
    if (!leser) {
        QStringList kennungen;
        for (const auto& f : erechnungsformate(u))
            kennungen << f->kennung();
        return Exportergebnis::fehlschlag(0, QStringLiteral("Unbekanntes Format „%1“. Möglich sind: %2.")
                                                 .arg(kennung, kennungen.join(QStringLiteral(", "))));
    }
    // Only the document tells whose buyer data apply, so the format is made once it is read.
    const Exportbeleg gelesen = exportbelegLesen(*leser, dokument, belegvorgaben(u));
    if (!gelesen.beleg) return gelesen.fehler;
    const Beleg& beleg = *gelesen.beleg;
    const Kaeuferangaben k =
        kaeufer ? *kaeufer : kaeuferangabenVorschlag(beleg.kunde, kundenIniPfad(u.programmverzeichnis));
    const std::unique_ptr<ERechnungsformat> f =
        erechnungsformat(kennung, u, firmendatenLaden(u.myinifile), k);
    const QFileInfo info(dokument);
    const QString pfad =
        !ziel.isEmpty() ? ziel : info.path() + QLatin1Char('/') + f->dateiname(beleg, info.fileName());
    if (ausgabe) *ausgabe = pfad;
    return belegExportieren(*f, beleg, pfad, ersetzen);
}
