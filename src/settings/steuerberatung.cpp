/*
 * Maps each `Buchungskonto` to its key, its display text and its SKR03/SKR04 standard number
 * through one table indexed by the enum. It also reads a `Steuerberatung` from section "DATEV" of
 * a `Profil` or sets it there. Reading trims every value and keeps the struct's defaults where a
 * key is empty; setting writes every key, each account's number and its "-BU" key included.
 */
#include "settings/steuerberatung.h"

#include "settings/profil.h"

namespace {

namespace s = steuerberatungsschluessel;

// One table row: the key in the file, the text shown, and the standard account in SKR03 and SKR04.
struct Kontoangabe {
    const char* schluessel;
    const char* text;
    const char* skr03;
    const char* skr04;
};

// DATEV's standard charts SKR03 and SKR04. Revenue and discounts of the taxed rates and of the
// tax-free and § 13b cases are automatic accounts (the tax follows from the account); revenue as a
// Kleinunternehmer and the bank carry no tax. A document of the normal case without tax (before the
// tax cases were recorded, a § 19 invoice was one) goes to the Kleinunternehmer's accounts unless
// another is set.
constexpr Kontoangabe Konten[BuchungskontoAnzahl] = {
    {"Erloese19", "Erlöse 19 %", "8400", "4400"},
    {"Erloese7", "Erlöse 7 %", "8300", "4300"},
    {"Erloese0", "Erlöse ohne Umsatzsteuer (0 %)", "8195", "4185"},
    {"ErloeseIGL", "Erlöse innergemeinschaftliche Lieferungen", "8125", "4125"},
    {"ErloeseAusfuhr", "Erlöse Ausfuhrlieferungen", "8120", "4120"},
    {"Erloese13b", "Erlöse § 13b UStG", "8337", "4337"},
    {"Erloese19UStG", "Erlöse als Kleinunternehmer (§ 19 UStG)", "8195", "4185"},
    {"Skonti19", "Gewährte Skonti 19 %", "8736", "4736"},
    {"Skonti7", "Gewährte Skonti 7 %", "8731", "4731"},
    {"Skonti0", "Gewährte Skonti ohne Umsatzsteuer (0 %)", "8730", "4730"},
    {"SkontiIGL", "Gewährte Skonti innergemeinschaftliche Lieferungen", "8743", "4743"},
    {"SkontiAusfuhr", "Gewährte Skonti Ausfuhrlieferungen", "8705", "4705"},
    {"Skonti13b", "Gewährte Skonti § 13b UStG", "8741", "4741"},
    {"Skonti19UStG", "Gewährte Skonti als Kleinunternehmer", "8730", "4730"},
    {"Bank", "Bank", "1200", "1800"},
};

// The table rows follow the enum's order, so the enum value is the row index; the two must stay in
// the same order and count.
const Kontoangabe& angabe(Buchungskonto k) {
    return Konten[static_cast<int>(k)];
}

// Only "1" counts as checked once blanks are trimmed; "0", "" or "ja" read as false.
bool alsKasten(const QString& wert) {
    return wert.trimmed() == QLatin1String("1");
}

} // namespace

QString buchungskontoText(Buchungskonto k) {
    return QString::fromUtf8(angabe(k).text);
}

QString buchungskontoSchluessel(Buchungskonto k) {
    return QString::fromUtf8(angabe(k).schluessel);
}

// Any chart name but exactly "SKR04" gives the SKR03 number: "skr04" or "" give "8400" for
// Erloese19.
QString standardkonto(const QString& kontenrahmen, Buchungskonto k) {
    return QString::fromUtf8(kontenrahmen == QLatin1String("SKR04") ? angabe(k).skr04 : angabe(k).skr03);
}

QString Steuerberatung::konto(Buchungskonto k) const {
    const QString& n = konten[static_cast<std::size_t>(k)].konto;
    // An empty stored number falls back to the chart: SKR04 with nothing set gives "1800" for
    // Bank.
    return n.isEmpty() ? standardkonto(kontenrahmen, k) : n;
}

Steuerberatung steuerberatungLesen(const Profil& p) {
    Steuerberatung b;
    auto wert = [&p](const QString& name) { return p.wert(s::Abschnitt, name).trimmed(); };
    b.beraternummer = wert(s::Beraternummer);
    b.mandantennummer = wert(s::Mandantennummer);
    // Empty values keep the defaults ("0101", and "10000" below).
    if (const QString w = wert(s::WJBeginn); !w.isEmpty()) b.wjBeginn = w;
    if (const QString w = wert(s::Sachkontenlaenge); !w.isEmpty()) {
        bool ok = false;
        // Text such as "4a" fails to convert and gives 0, while "" keeps the default 4.
        const int n = w.toInt(&ok);
        b.sachkontenlaenge = ok ? n : 0; // an unusable length is refused when a batch is made
    }
    // Only exactly "SKR04" switches the chart; any other stored text keeps "SKR03".
    if (wert(s::Kontenrahmen) == QLatin1String("SKR04")) b.kontenrahmen = QStringLiteral("SKR04");
    b.debitorNachKundennummer = wert(s::Debitoren) == QLatin1String("Kundennummer");
    if (const QString w = wert(s::Sammeldebitor); !w.isEmpty()) b.sammeldebitor = w;
    if (const QString w = wert(s::Debitorenbasis); !w.isEmpty()) b.debitorenbasis = w;
    b.istVersteuerung = alsKasten(wert(s::IstVersteuerung));
    for (int i = 0; i < BuchungskontoAnzahl; ++i) {
        const QString name = buchungskontoSchluessel(static_cast<Buchungskonto>(i));
        // Each account reads two keys, e.g. "Erloese19" and "Erloese19-BU"; empty stays empty, so
        // `konto` supplies the standard.
        b.konten[static_cast<std::size_t>(i)] = {wert(name), wert(name + QStringLiteral("-BU"))};
    }
    return b;
}

void steuerberatungSetzen(Profil& p, const Steuerberatung& b) {
    auto setze = [&p](const QString& name, const QString& wert) { p.setzen(s::Abschnitt, name, wert); };
    setze(s::Beraternummer, b.beraternummer);
    setze(s::Mandantennummer, b.mandantennummer);
    setze(s::WJBeginn, b.wjBeginn);
    // The length is always written as a number, so a 0 read from unusable text is stored as "0".
    setze(s::Sachkontenlaenge, QString::number(b.sachkontenlaenge));
    setze(s::Kontenrahmen, b.kontenrahmen);
    // Reading tests only for "Kundennummer"; anything else means the collective account.
    setze(s::Debitoren, b.debitorNachKundennummer ? QStringLiteral("Kundennummer") : QStringLiteral("Sammelkonto"));
    setze(s::Sammeldebitor, b.sammeldebitor);
    setze(s::Debitorenbasis, b.debitorenbasis);
    setze(s::IstVersteuerung, b.istVersteuerung ? QStringLiteral("1") : QStringLiteral("0"));
    for (int i = 0; i < BuchungskontoAnzahl; ++i) {
        const QString name = buchungskontoSchluessel(static_cast<Buchungskonto>(i));
        const Kontoeinstellung& k = b.konten[static_cast<std::size_t>(i)];
        setze(name, k.konto);
        setze(name + QStringLiteral("-BU"), k.bu);
    }
}
