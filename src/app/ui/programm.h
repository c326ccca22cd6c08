#pragma once

#include "amounts/gebiet.h"
#include "export/laufwerke.h"

#include <QDate>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

class Drucker;
namespace journal {
struct Uebersichtszeile;
}

/// The program object: platform services (folder, locale, clock, message boxes, printers, logical
/// disks) and the window registry. Every window is created once, on
/// first use, and then only handed out; windows reach each other through it. Tests build one over a
/// temporary program directory with a fixed date, a pinned locale and scripted message boxes.
class Programm : public QObject {
    Q_OBJECT
public:
    enum class Knoepfe { OK, OKAbbrechen, JaNein, JaNeinAbbrechen };
    enum class Symbol { Keins, Fehler, Frage, Warnung, Information };
    enum class Antwort { OK = 1, Abbrechen = 2, Ja = 6, Nein = 7 };
    struct Meldung {
        QString text;
        QString titel;
        Knoepfe knoepfe = Knoepfe::OK;
        Symbol symbol = Symbol::Keins;
    };
    using Antwortgeber = std::function<Antwort(const Meldung&)>;

    static inline const QString StandardTitel = QStringLiteral("Kontorix");

    /// Services of the running program: the executable's folder, the system locale, the real
    /// clock and real message boxes.
    Programm();
    /// Test services: the given folder and program name, a pinned locale and a fixed date; message
    /// boxes are not shown, only recorded, and answered by `setAntwortgeber` (default: OK / Yes).
    Programm(const QString& programmverzeichnis, const Gebietsschema& gebiet, const QDate& heute);
    ~Programm() override;

    /// Starts the windows of the running program: warns when no folder for the files could be set
    /// up, shows an installed copy's first-run hint, then opens `datei` (a file named on the command
    /// line, see `dateiOeffnen`) or, without one, the start screen. Answers whether a window is open.
    bool starten(const QString& datei = {});
    /// Opens a file handed to the program: a saved invoice or offer in the main window as
    /// "Rechnung / Angebot laden" does (the start screen is left out: the user asked for that
    /// document), an electronic invoice through `eRechnungOeffnen`. A missing or unknown file is
    /// reported and the start screen shown. Answers whether a window is open.
    bool dateiOeffnen(const QString& datei);
    /// An incoming electronic invoice (XRechnung as XML, ZUGFeRD as PDF) handed to the program: read,
    /// checked and shown in "E-Rechnung ansehen"; a file that is no readable e-invoice is reported.
    /// Answers whether the window is open.
    bool eRechnungOeffnen(const QString& datei);
    /// Asks for an e-invoice file (the button "E-Rechnung ansehen" of the main window and the start
    /// screen) and opens it through `eRechnungOeffnen`.
    void eRechnungAuswaehlen(QWidget* eltern);
    /// Cancels the issued invoice saved in `datei` with a Stornorechnung (the same as "kontorix
    /// --stornieren"): saved with the next number in this year's folder, its PDF beside it, issued
    /// into the Rechnungsbuch. Refused with a message; done, the Stornorechnung opens in the main
    /// window (unless `oeffnen` is false: the sheet holds what the user is about to save) and a
    /// message names its file. Asks nothing before: the caller does. Answers the new file's path,
    /// empty when refused.
    QString stornieren(const QString& datei, bool oeffnen = true);
    /// `stornieren` after the question whether the invoice `nummer` is to be cancelled.
    QString stornierenNachFrage(const QString& datei, const QString& nummer);
    /// Starts a Rechnungskorrektur of the issued invoice saved in `datei`: the main sheet becomes a
    /// new document referring to it, with the next free number, today's date, the same customer and
    /// every position with negated quantity, for the user to edit and save. Nothing is written
    /// here; its first output issues it and marks the original "korrigiert". Refused with a
    /// message (an offer, an invoice not issued or cancelled, a Stornorechnung). Answers whether the
    /// sheet holds the correction.
    bool korrekturBeginnen(const QString& datei);
    /// Replaces the file dialog of `eRechnungAuswaehlen` (tests).
    std::function<QString()> eRechnungsauswahl;

    /// Opens the saved invoice or offer `pfad` on the main sheet as "Rechnung / Angebot laden"
    /// does. Answers whether it was loaded.
    bool belegZeigen(const QString& pfad);
    /// The window "Rechnungsbuch" (button of the main window) with the year of the sheet's date, or
    /// this year when the sheet holds none.
    void rechnungsbuchZeigen();
    /// "Ausstellen", "Stornieren" and "Rechnungskorrektur" of the window "Rechnungsbuch" for the chosen document.
    void rechnungsbuchAusstellen(const journal::Uebersichtszeile& z);
    void rechnungsbuchStornieren(const journal::Uebersichtszeile& z);
    /// The windows "DATEV-Export" and "Umsatzsteuer-Voranmeldung" (buttons of the window
    /// "Rechnungsbuch"), on the previous month.
    void datevExportZeigen();
    void voranmeldungZeigen();
    void rechnungsbuchKorrigieren(const journal::Uebersichtszeile& z);

    /// The folder the program keeps its files in: the program folder when files can be created there
    /// and it is not the package manager's (/usr), otherwise (an installed copy) `datenordner`,
    /// created when missing. `fehler` receives a German
    /// message when neither folder can be used; the program folder is returned then.
    static QString arbeitsordnerWaehlen(const QString& programmordner, const QString& datenordner,
                                        QString* fehler = nullptr);
    /// The user's data folder for Kontorix.
    static QString benutzerDatenordner();
    /// Message for the user when no folder for the program's files could be set up, else empty.
    QString ordnerFehler() const { return m_ordnerFehler; }
    /// The program's icon in all its sizes.
    static QIcon symbol();

    QString programmverzeichnis() const { return m_verzeichnis; }
    /// Executable base name, used for the settings file name.
    QString programmname() const { return m_name; }
    const Gebietsschema& gebiet() const { return m_gebiet; }
    QDate heute() const;
    void setHeute(const QDate& d) { m_heute = d; }
    bool istTest() const { return m_test; }

    /// Shows a message box and returns the answer. The standard title is "Kontorix".
    Antwort meldung(const QString& text, const QString& titel = StandardTitel, Knoepfe knoepfe = Knoepfe::OK,
                    Symbol symbol = Symbol::Keins);
    void setAntwortgeber(Antwortgeber a) { m_antwortgeber = std::move(a); }
    /// Every message shown so far (kept in tests only).
    const QList<Meldung>& meldungen() const { return m_meldungen; }
    void meldungenLeeren() { m_meldungen.clear(); }

    /// The installed printers and the program's current printer, made on first use (the system's
    /// printers) unless a test set its own before the first window was made (windows keep it).
    Drucker& drucker();
    void setDrucker(std::unique_ptr<Drucker> d);
    /// Where the logical disks come from: the mounted volumes, or what a test set.
    const Datentraegerquelle& datentraeger() const { return m_datentraeger; }
    void setDatentraeger(Datentraegerquelle q) { m_datentraeger = std::move(q); }

    /// The single instance of window class T (constructed as T(Programm&)), created on first use.
    template <class T> T& fenster() {
        auto it = m_fenster.find(typeid(T));
        if (it == m_fenster.end()) {
            auto f = std::make_unique<T>(*this);
            T& ref = *f;
            knoepfeEinrichten(ref);
            m_reihenfolge.push_back(typeid(T));
            m_fenster.emplace(typeid(T), std::move(f));
            return ref;
        }
        return static_cast<T&>(*it->second);
    }
    template <class T> bool hatFenster() const { return m_fenster.count(typeid(T)) != 0; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    /// Enter on a focused button presses it, as on the classic platform (Qt does so only in dialogs).
    void knoepfeEinrichten(QWidget& fenster);

    QString m_verzeichnis;
    QString m_programmordner; ///< where the executable lies (tests: the program directory)
    QString m_name;
    QString m_ordnerFehler;
    Gebietsschema m_gebiet;
    QDate m_heute;
    bool m_test = false;
    Antwortgeber m_antwortgeber;
    QList<Meldung> m_meldungen;
    Datentraegerquelle m_datentraeger = eingehaengteDatentraeger;
    // Declared before the windows, so it outlives them: they keep pointers to it.
    std::unique_ptr<Drucker> m_drucker;
    std::unordered_map<std::type_index, std::unique_ptr<QWidget>> m_fenster;
    std::vector<std::type_index> m_reihenfolge;
};
