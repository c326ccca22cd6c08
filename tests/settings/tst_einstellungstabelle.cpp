// The table of settings keys: every key's default, and each load rule on stored texts.
#include "documents/nummern.h"
#include "printing/druckdatei.h"
#include "settings/einstellungstabelle.h"
#include "settings/firmendaten.h"
#include "settings/ini.h"
#include "settings/profil.h"
#include "testdateien.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {
using S = Schluessel;
// Marks a key with no line at all in the stored column, so a missing line stays apart from a line
// with an empty value; laderegeln then skips storing the key, and folgtQuelle treats missing and
// empty alike.
const QString Nichts = QStringLiteral("<fehlt>");
} // namespace

// Lets the Schluessel enum travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(Schluessel)

class TstEinstellungstabelle : public QObject {
    Q_OBJECT
private slots:
    // Each key is found by exactly one row: two rows for one key would read and write the same
    // line under different rules.
    void jederSchluesselEinmal() {
        QSet<QString> gesehen;
        for (const Einstellung& e : einstellungstabelle()) {
            QVERIFY(!e.schluessel.isEmpty());
            // Section and key are lowered before joining, so two rows that differ only in letter
            // case count as one key, while one key name in two sections stays two keys.
            const QString name = e.abschnitt.toLower() + QLatin1Char('/') + e.schluessel.toLower();
            QVERIFY2(!gesehen.contains(name), qPrintable(name));
            gesehen.insert(name);
        }
        // With duplicates already ruled out, the set size ties the table to the enum: a missing or
        // extra row changes the count.
        QCOMPARE(gesehen.size(), SchluesselAnzahl);
    }

    // With nothing stored, every key gives its default, and the defaults are the dialog's.
    void vorgaben_data() {
        QTest::addColumn<Schluessel>("schluessel");
        QTest::addColumn<QString>("vorgabe");
        QTest::newRow("Steuerbegriff") << S::Steuerbegriff << "MWSt.";
        QTest::newRow("USTID_Name") << S::UstidName << "UST-ID:";
        QTest::newRow("Steuer_Nr_name") << S::SteuerNrName << "Steuer-Nr:";
        QTest::newRow("Waehrung") << S::Waehrung << "EUR";
        QTest::newRow("Schriftart") << S::Schriftart << "Arial";
        QTest::newRow("Große") << S::Groesse << "20";
        QTest::newRow("R-Text") << S::RText << "Wir berechnen Ihnen folgende Positionen";
        QTest::newRow("Rand") << S::Rand << "2";
        QTest::newRow("Adress-v") << S::AdressV << "0";
        QTest::newRow("Firmentext3") << S::Firmentext3 << "0";
        QTest::newRow("Netto") << S::Netto << "0";
        QTest::newRow("Leistungsdatum") << S::Leistungsdatum << "Leistungsdatum entspricht Rechnungsdatum";
        QTest::newRow("LeistungsdatumDrucken") << S::LeistungsdatumDrucken << "0";
        // The table's default must match what an empty profile loads, and an empty profile has no
        // IBAN, so GiroCode defaults to "0" even though a stored IBAN switches it on when the key
        // is absent.
        QTest::newRow("GiroCode ohne IBAN") << S::GiroCode << "0";
        QTest::newRow("Festschreiben ohne Datei") << S::Festschreiben << "1";
        // With no letterhead name stored there is nothing to take over, so Firma defaults to
        // empty.
        QTest::newRow("Firma ohne Briefkopf") << S::Firma << "";
        QTest::newRow("Land") << S::Land << "DE";
        QTest::newRow("Zahlungsfrist") << S::Zahlungsfrist << "";
        QTest::newRow("IBAN") << S::IBAN << "";
    }
    // The loop casts 0 to SchluesselAnzahl - 1 to Schluessel, so it relies on the enum values
    // running from 0 without gaps.
    void vorgaben() {
        QFETCH(Schluessel, schluessel);
        QFETCH(QString, vorgabe);
        // First the static table entry, then the value loaded from a default-constructed Profil,
        // which holds no lines; both must give the row's default.
        QCOMPARE(einstellung(schluessel).vorgabe, vorgabe);
        const Profil leer;
        QCOMPARE(ladewert(leer, schluessel, Gebietsschema::deutschland()), vorgabe);
        // Every other key as well: an empty file loads as the table says.
        for (int i = 0; i < SchluesselAnzahl; ++i)
            QCOMPARE(ladewert(leer, static_cast<S>(i), Gebietsschema::deutschland()),
                     einstellung(static_cast<S>(i)).vorgabe);
    }

    // Each row stores an optional IBAN and company name, then the key's text (or nothing for
    // Nichts), and loads it into a field that held "vorher"; "feld" is the expected result. Row
    // names give the key's load rule.
    void laderegeln_data() {
        QTest::addColumn<Schluessel>("schluessel");
        QTest::addColumn<QString>("gespeichert"); ///< Nichts: no line for the key
        QTest::addColumn<QString>("vorher");      ///< the field before the load
        QTest::addColumn<QString>("feld");        ///< the field after it
        QTest::addColumn<QString>("iban");
        QTest::addColumn<QString>("firmenname");

        auto zeile = [](const char* name, S s, const QString& gespeichert, const QString& vorher,
                        const QString& feld, const QString& iban = {}, const QString& firma = {}) {
            QTest::newRow(name) << s << gespeichert << vorher << feld << iban << firma;
        };
        // Copy rule: the stored text replaces the field as it is, an empty one included, and a
        // missing line also gives an empty field.
        zeile("kopieren", S::IBAN, "DE02 1203", "alt", "DE02 1203");
        zeile("kopieren leer", S::IBAN, "", "alt", "");
        zeile("kopieren fehlt", S::Sondertext, Nichts, "alt", "");
        // Only a non-empty stored text replaces the field; an empty or missing line keeps what the
        // field held, e.g. "Steuer" and "+5".
        zeile("wenn nicht leer", S::Steuerbegriff, "USt.", "MWSt.", "USt.");
        zeile("wenn nicht leer: leer lässt", S::Steuerbegriff, "", "Steuer", "Steuer");
        zeile("wenn nicht leer: fehlt lässt", S::Rand, Nichts, "+5", "+5");
        // An empty stored text gives the table default "EUR" whatever the field held, while a real
        // value such as "CHF" is taken.
        zeile("leer gibt Vorgabe", S::Waehrung, "", "CHF", "EUR");
        zeile("leer gibt Vorgabe: Wert", S::Waehrung, "CHF", "EUR", "CHF");
        // One/zero rule: the leading number decides, so " 1abc" switches on and empty counts as 0;
        // any other number such as 2 leaves the box as it was, on or off.
        zeile("eins/null: 1", S::Netto, "1", "0", "1");
        zeile("eins/null: führende 1", S::Vorbelegung, " 1abc", "0", "1");
        zeile("eins/null: 0", S::Netto, "0", "1", "0");
        zeile("eins/null: leer ist 0", S::Vorbelegung, "", "1", "0");
        zeile("eins/null: 2 lässt an", S::Netto, "2", "1", "1");
        zeile("eins/null: 2 lässt aus", S::Netto, "2", "0", "0");
        // One rule: only the number 1 switches on; 0 leaves an on box on, and "1.5" is not 1, so
        // the field stays 0.
        zeile("eins: 1", S::UstidSichtbar, "1", "0", "1");
        zeile("eins: 0 lässt an", S::UstidSichtbar, "0", "1", "1");
        zeile("eins: 1,5 ist nicht 1", S::Regelung, "1.5", "0", "0");
        // Exactly-one rule: only the text "1" itself switches on; "01" does not, and "0" leaves an
        // on box on.
        zeile("genau eins", S::Grafik, "1", "0", "1");
        zeile("genau eins: 01 lässt", S::Grafik, "01", "0", "0");
        zeile("genau eins: 0 lässt an", S::Grafik, "0", "1", "1");
        // Read as a number in the given locale, so "1,0" is one under the German locale; text that
        // is not wholly a number, such as "1x", or an empty value switches off.
        zeile("ortszahl: 1,0", S::ZZanzeigen, "1,0", "0", "1");
        zeile("ortszahl: 1x aus", S::ZZanzeigen, "1x", "1", "0");
        zeile("ortszahl: leer aus", S::ZZanzeigen, "", "1", "0");
        // Otherwise-off rule: "1" switches on and any other text, here "2", switches off.
        zeile("sonst nicht: 1", S::LeistungsdatumDrucken, "1", "0", "1");
        zeile("sonst nicht: 2 aus", S::LeistungsdatumDrucken, "2", "1", "0");
        zeile("Leistungsdatum", S::Leistungsdatum, "Leistung im Mai", "", "Leistung im Mai");
        // An empty service-date text falls back to the default sentence instead of staying empty
        // or keeping "x".
        zeile("Leistungsdatum leer", S::Leistungsdatum, "", "x", "Leistungsdatum entspricht Rechnungsdatum");
        // GiroCode: a missing line follows the IBAN, so with an IBAN it is on; an empty line
        // without IBAN is off. A stored 0 or 1 wins over the IBAN either way, and an unknown text
        // like "ja" is off even with one.
        zeile("GiroCode folgt IBAN", S::GiroCode, Nichts, "0", "1", "DE02120300000000202051");
        zeile("GiroCode ohne IBAN", S::GiroCode, "", "1", "0");
        zeile("GiroCode abgewählt", S::GiroCode, "0", "1", "0", "DE02120300000000202051");
        zeile("GiroCode gewählt ohne IBAN", S::GiroCode, "1", "0", "1");
        zeile("GiroCode unbekannt ist aus", S::GiroCode, "ja", "1", "0", "DE02120300000000202051");
        // A missing Firma takes the letterhead's company name with its surrounding blanks trimmed;
        // a stored Firma is kept as written.
        zeile("Firma folgt Briefkopf", S::Firma, Nichts, "", "Malerei Muster", {}, "  Malerei Muster  ");
        zeile("Firma eigene", S::Firma, "Muster GmbH", "", "Muster GmbH", {}, "Malerei Muster");
        zeile("Land", S::Land, "AT", "DE", "AT");
        // An empty country falls back to DE rather than keeping "AT".
        zeile("Land leer", S::Land, "", "AT", "DE");
        zeile("Frist", S::Zahlungsfrist, "14", "", "14");
        // The period takes the leading digits after blanks (" 30 Tage" gives 30). Zero or no
        // digits leave the field empty, and a huge number is capped at 3650.
        zeile("Frist mit Text", S::Zahlungsfrist, " 30 Tage", "", "30");
        zeile("Frist 0 ist keine", S::Zahlungsfrist, "0", "7", "");
        zeile("Frist ohne Ziffern", S::Zahlungsfrist, "vierzehn", "7", "");
        zeile("Frist riesig", S::Zahlungsfrist, "99999999999999999999999", "", "3650");
    }
    void laderegeln() {
        QFETCH(Schluessel, schluessel);
        QFETCH(QString, gespeichert);
        QFETCH(QString, vorher);
        QFETCH(QString, iban);
        QFETCH(QString, firmenname);
        // IBAN and company name go in before the key itself, so rules that follow another key see
        // that key stored.
        Profil p;
        if (!iban.isEmpty()) speichern(p, S::IBAN, iban);
        if (!firmenname.isEmpty()) speichern(p, S::Firmenname, firmenname);
        if (gespeichert != Nichts) speichern(p, schluessel, gespeichert);
        QTEST(ladewert(p, schluessel, vorher, Gebietsschema::deutschland()), "feld");
        // folgtQuelle must be true only for the two following rules, and only when the key's own
        // line is missing or empty; a stored value, even "0", ends the following.
        const Laderegel regel = einstellung(schluessel).regel;
        const bool mitQuelle = regel == Laderegel::KastenNachQuelle || regel == Laderegel::TextNachQuelle;
        QCOMPARE(folgtQuelle(p, schluessel), mitQuelle && (gespeichert == Nichts || gespeichert.isEmpty()));
    }

    // Locking issued invoices: on in a new installation, off in an existing settings file that
    // lacks the key, so that it behaves as before until its owner switches it on. The file the
    // program creates holds the key, whichever write creates it (the dialog, the invoice counter);
    // an existing file is not given it.
    void festschreibenNeuOderVorhanden_data() {
        // The marker is compared against the byte data in the test body, so "<fehlt>" writes no
        // file, while an empty QByteArray still writes an empty file.
        QTest::addColumn<QByteArray>("datei"); ///< "<fehlt>": no file
        QTest::addColumn<bool>("an");
        QTest::addColumn<bool>("geschrieben"); ///< the file holds "Festschreiben=1" after a write
        QTest::newRow("neue Datei") << QByteArray("<fehlt>") << true << true;
        QTest::newRow("vorhandene Datei ohne Schlüssel") << QByteArray("[Einstellungen]\r\nRech-Nr=5\r\n") << false
                                                       << false;
        // An existing file with zero bytes counts as an existing installation, so locking stays
        // off.
        QTest::newRow("leere vorhandene Datei") << QByteArray() << false << false;
        QTest::newRow("eingeschaltet") << QByteArray("[Zusatz]\r\nFestschreiben=1\r\n") << true << true;
        QTest::newRow("ausgeschaltet") << QByteArray("[Zusatz]\r\nFestschreiben=0\r\n") << false << false;
        QTest::newRow("unbekannter Wert ist aus") << QByteArray("[Zusatz]\r\nFestschreiben=ja\r\n") << false
                                                  << false;
    }
    void festschreibenNeuOderVorhanden() {
        QFETCH(QByteArray, datei);
        QFETCH(bool, an);
        QFETCH(bool, geschrieben);
        QTemporaryDir dir;
        const QString ini = dir.filePath("kontorix.ini");
        if (datei != "<fehlt>") QVERIFY(testdateien::schreiben(ini, datei));
        // Loaded before any write, so this is the state the program finds on start.
        QCOMPARE(ladekasten(Profil::laden(ini), S::Festschreiben, Gebietsschema::deutschland()), an);
        // The counter is the first key many installations ever write.
        QCOMPARE(zaehlerWeiterschalten(ini), 0);
        const Profil danach = Profil::laden(ini);
        // The counter's write adds "Festschreiben=1" only when it creates the file; an existing
        // file is left without the key, and a stored 0 or "ja" is not turned into 1.
        QCOMPARE(danach.wert("Zusatz", "Festschreiben") == "1", geschrieben);
        // Loading after the counter's write must give the same on/off as before it.
        QCOMPARE(ladekasten(danach, S::Festschreiben, Gebietsschema::deutschland()), an);
        // The dialog's way of writing: nothing else changes in a file that lacks the key.
        Profil p = Profil::laden(ini);
        speichern(p, S::Sondertext, "x");
        QCOMPARE(einstellungsdateiSpeichern(p, ini), 0);
        // After the dialog-style save the key is present only where it was before, or where the
        // counter had just created the file; "Fest" matches each of the three rows that hold the
        // key.
        QCOMPARE(Profil::laden(ini).enthaelt("Zusatz", "Festschreiben"), datei == "<fehlt>" || datei.contains("Fest"));
    }

    // The seller's data follow the same rules as the dialog.
    void firmendatenNachTabelle() {
        // The profile lives in memory only, and firmendatenAus must read it by the table's rules:
        // the company name trimmed, GiroCode on from the IBAN, "14 Tage" as 14, and country and
        // service date at their defaults.
        Profil p;
        speichern(p, S::IBAN, QStringLiteral("DE02120300000000202051"));
        speichern(p, S::Firmenname, QStringLiteral(" Malerei Muster "));
        speichern(p, S::Regelung, QStringLiteral("1"));
        speichern(p, S::LeistungsdatumDrucken, QStringLiteral("1"));
        speichern(p, S::Zahlungsfrist, QStringLiteral("14 Tage"));
        speichern(p, S::ERechnungKontakt, QStringLiteral("Frau Muster"));
        speichern(p, S::Kontakt, QStringLiteral("Tel. 0123"));
        const Firmendaten f = firmendatenAus(p);
        QCOMPARE(f.firma, QStringLiteral("Malerei Muster"));
        QCOMPARE(f.briefkopf.firmenname, QStringLiteral("Malerei Muster"));
        QVERIFY(f.girocode);
        QVERIFY(f.regelung);
        QVERIFY(f.leistungsdatumDrucken);
        QCOMPARE(f.leistungsdatum, QStringLiteral("Leistungsdatum entspricht Rechnungsdatum"));
        QCOMPARE(f.zahlungsfristTage, 14);
        QCOMPARE(f.land, QStringLiteral("DE"));
        // The two "Kontakt" keys live in different sections.
        QCOMPARE(f.kontakt, QStringLiteral("Frau Muster"));
        QCOMPARE(f.briefkopf.kontakt, QStringLiteral("Tel. 0123"));
    }

    // Printing without a window (command line, batch PDF) takes the additions from the file by the
    // same rules, in one read.
    void druckdatenAusDerDatei_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("leistungsdatum");
        QTest::addColumn<bool>("drucken");
        QTest::addColumn<bool>("girocode");
        QTest::addColumn<QString>("firma");
        // Base file with an IBAN and a letterhead name with leading blanks; without further keys
        // GiroCode is on and the company comes trimmed from the letterhead.
        const QByteArray basis = "[Einstellungen]\r\nIBAN=DE02120300000000202051\r\n"
                                 "[Briefkopf]\r\nFirmenname=  Malerei Muster\r\n";
        QTest::newRow("nichts gesetzt")
            << basis << "Leistungsdatum entspricht Rechnungsdatum" << false << true << "Malerei Muster";
        // The section is written "[zusatz]" in lower case, so these keys must be found regardless
        // of the header's letter case; GiroCode=0 switches it off despite the IBAN.
        QTest::newRow("alles gesetzt")
            << basis + "[zusatz]\r\nLeistungsdatum=Leistung im Mai 2026\r\nLeistungsdatumDrucken=1\r\n"
                       "GiroCode=0\r\n[ERechnung]\r\nFirma=Muster GmbH\r\n"
            << "Leistung im Mai 2026" << true << false << "Muster GmbH";
        // Without an IBAN GiroCode stays off, and "ja" is not 1, so the service date is not
        // printed.
        QTest::newRow("ohne IBAN kein GiroCode")
            << QByteArray("[Zusatz]\r\nLeistungsdatumDrucken=ja\r\n")
            << "Leistungsdatum entspricht Rechnungsdatum" << false << false << "";
    }
    void druckdatenAusDerDatei() {
        QFETCH(QByteArray, ini);
        QTemporaryDir dir;
        const QString pfad = iniPfadFuer(dir.path(), QStringLiteral("kontorix"));
        QVERIFY(testdateien::schreiben(pfad, ini));
        // Profil::dateiLesungen counts file reads, so a difference of exactly 1 shows that the
        // path and folder passed below lead to a single read of the settings.
        const int vorher = Profil::dateiLesungen();
        const Druckeinstellungen e = druckdatenAusDateien(pfad, dir.path(), Beleg{}).einstellungen;
        QCOMPARE(Profil::dateiLesungen() - vorher, 1);
        QTEST(e.leistungsdatum, "leistungsdatum");
        QTEST(e.leistungsdatumDrucken, "drucken");
        QTEST(e.girocode, "girocode");
        QTEST(e.firmenname, "firma");
    }
};

QTEST_GUILESS_MAIN(TstEinstellungstabelle)
#include "tst_einstellungstabelle.moc"
