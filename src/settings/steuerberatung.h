#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class Profil;

// What the tax adviser's export and the VAT return figures need to know about the business, kept in
// section "DATEV" of the settings file: consultant and client number, fiscal year, chart of
// accounts, the accounts the bookings use, how customers become accounts, and whether the business
// is taxed by amounts received (Ist-Versteuerung).

namespace steuerberatungsschluessel {
inline const QString Abschnitt = QStringLiteral("DATEV");
inline const QString Beraternummer = QStringLiteral("Beraternummer");
inline const QString Mandantennummer = QStringLiteral("Mandantennummer");
inline const QString WJBeginn = QStringLiteral("WJ-Beginn");
inline const QString Sachkontenlaenge = QStringLiteral("Sachkontenlaenge");
inline const QString Kontenrahmen = QStringLiteral("Kontenrahmen");
inline const QString Debitoren = QStringLiteral("Debitoren");
inline const QString Sammeldebitor = QStringLiteral("Sammeldebitor");
inline const QString Debitorenbasis = QStringLiteral("Debitorenbasis");
inline const QString IstVersteuerung = QStringLiteral("Ist-Versteuerung");
} // namespace steuerberatungsschluessel

/// The accounts the bookings use, in the order the settings show them.
enum class Buchungskonto {
    Erloese19,
    Erloese7,
    Erloese0, ///< taxable documents at 0 % (invoices without tax from before the tax cases)
    ErloeseInnergemeinschaftlich,
    ErloeseAusfuhr,
    ErloeseSteuerschuldnerschaft,
    ErloeseKleinunternehmer,
    Skonti19,
    Skonti7,
    Skonti0,
    SkontiInnergemeinschaftlich,
    SkontiAusfuhr,
    SkontiSteuerschuldnerschaft,
    SkontiKleinunternehmer,
    Bank,
};
inline constexpr int BuchungskontoAnzahl = static_cast<int>(Buchungskonto::Bank) + 1;

/// What an account is for, as the settings show it ("Erlöse 19 %").
QString buchungskontoText(Buchungskonto k);
/// The key of the account in section "DATEV" ("Erloese19"); its BU key is stored under the same
/// name with "-BU".
QString buchungskontoSchluessel(Buchungskonto k);
/// The account of the standard chart "SKR03" or "SKR04" (every one an account DATEV books the tax
/// of automatically, or one that takes no tax).
QString standardkonto(const QString& kontenrahmen, Buchungskonto k);

/// An account as set: its number and the BU key written on bookings to it ("" for an automatic
/// account, which must carry none).
struct Kontoeinstellung {
    QString konto;
    QString bu;
};

struct Steuerberatung {
    QString beraternummer;            ///< as typed; checked when a batch is made
    QString mandantennummer;
    QString wjBeginn = QStringLiteral("0101"); ///< first day of the fiscal year as TTMM
    int sachkontenlaenge = 4;
    QString kontenrahmen = QStringLiteral("SKR03"); ///< "SKR03" or "SKR04"
    bool debitorNachKundennummer = false; ///< else one collective account
    QString sammeldebitor = QStringLiteral("10000");
    QString debitorenbasis = QStringLiteral("10000");
    bool istVersteuerung = false;
    /// Per `Buchungskonto`; an empty number means the chart's standard account.
    std::vector<Kontoeinstellung> konten = std::vector<Kontoeinstellung>(BuchungskontoAnzahl);

    /// The number in use for `k`: the one set, else the chart's.
    QString konto(Buchungskonto k) const;
    QString bu(Buchungskonto k) const { return konten[static_cast<std::size_t>(k)].bu; }
};

Steuerberatung steuerberatungLesen(const Profil& p);
/// Sets every key of section "DATEV" in `p` (written by `Profil::speichern`).
void steuerberatungSetzen(Profil& p, const Steuerberatung& s);
