// The settings dialog over the key table: every key loads into its field and is saved from it;
// the fields for the date of supply, the GiroCode and the e-invoice seller; what printing and the
// e-invoice take from the dialog; and how often the settings file is read.
#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "app/ui/steuerelemente.h"
#include "printing/ui/druckdaten_sammeln.h"
#include "printing/ui/drucker.h"
#include "journal/mahnwesen.h"
#include "settings/firmendaten.h"
#include "settings/ini.h"
#include "settings/profil.h"
#include "settings/ui/einstellungen.h"
#include "testdateien.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

using S = Schluessel;

struct Umgebung {
    QTemporaryDir dir;
    std::unique_ptr<Programm> p;
    Drucker drucker{{QStringLiteral("Laser"), QStringLiteral("PDF")}, QStringLiteral("Laser")};
    Einstellungen* e = nullptr;

    explicit Umgebung(const QByteArray& ini = {}) {
        if (!ini.isNull()) testdateien::schreiben(pfad(), ini);
        p = std::make_unique<Programm>(dir.path(), Gebietsschema::deutschland(), QDate(2026, 12, 16));
        e = &p->fenster<Einstellungen>();
        e->setDrucker(drucker);
    }
    QString pfad() const { return iniPfadFuer(dir.path(), QStringLiteral("kontorix")); }
    QString wert(S s) const {
        const Einstellung& k = einstellung(s);
        return ini_lesen(k.abschnitt, k.schluessel, pfad());
    }
    QByteArray datei() const { return testdateien::lesen(pfad()); }
};

/// Puts a text into a field as the user would leave it there.
void setzeFeld(QWidget* w, const QString& wert) {
    if (auto* t = qobject_cast<Textfeld*>(w))
        t->setText(wert);
    else if (auto* z = qobject_cast<QLineEdit*>(w))
        z->setText(wert);
    else if (auto* m = qobject_cast<Mehrzeilenfeld*>(w))
        m->setText(wert);
    else if (auto* c = qobject_cast<QCheckBox*>(w))
        c->setChecked(wert == QStringLiteral("1"));
    else if (auto* c = qobject_cast<QComboBox*>(w))
        c->setCurrentText(wert);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(wert);
    else if (auto* l = qobject_cast<QListWidget*>(w)) {
        const QList<QListWidgetItem*> da = l->findItems(wert, Qt::MatchExactly);
        if (da.isEmpty()) l->addItem(wert);
        l->setCurrentItem(da.isEmpty() ? l->item(l->count() - 1) : da.first());
    } else
        QFAIL("unbekannte Feldart");
}

/// A stored text for the key and another one the user types over it.
std::pair<QString, QString> probe(S s) {
    const Einstellung& e = einstellung(s);
    if (e.vorgabe == QStringLiteral("0") && e.regel != Laderegel::WennNichtLeer) return {"1", "0"};
    switch (s) {
    case S::Drucker:
        return {"PDF", "Laser"};
    case S::Wert:
        return {"7", "19"};
    case S::RechNr:
        return {"17", "25"};
    case S::Waehrung:
        return {"CHF", "EUR"};
    case S::Schriftart:
        return {"Courier New", "Arial"};
    case S::Groesse:
        return {"14", "30"};
    case S::AdressV:
        return {"-3", "+2"};
    case S::Rand:
        return {"+5", "+1"};
    case S::Links:
    case S::Oben:
        return {"120", "40"};
    case S::Firmentext0:
    case S::Firmentext1:
    case S::Firmentext2:
    case S::Firmentext3:
        return {"+2", "-1"};
    case S::Land:
        return {"AT", "CH"};
    case S::PLZ:
        return {"12345", "54321"};
    case S::Zahlungsfrist:
        return {"14", "30"};
    case S::Festschreiben:
        return {"1", "0"};
    case S::Mahngebuehr0:
    case S::Mahngebuehr1:
    case S::Mahngebuehr2:
        return {"2,50", "7,50"};
    case S::Mahnfrist:
        return {"10", "21"};
    default:
        return {QStringLiteral("Alt ") + e.schluessel, QStringLiteral("Neu ") + e.schluessel};
    }
}

} // namespace

Q_DECLARE_METATYPE(Schluessel)

class TstEinstellungenFelder : public QObject {
    Q_OBJECT
private slots:
    // Missing key: the table's default; stored text: the field shows it; typed text: the save
    // writes it. One row per key of the table.
    void tabelleLaedtUndSpeichert_data() {
        QTest::addColumn<Schluessel>("schluessel");
        for (int i = 0; i < SchluesselAnzahl; ++i) {
            const Einstellung& e = einstellungstabelle()[static_cast<std::size_t>(i)];
            QTest::addRow("%s/%s", qPrintable(e.abschnitt), qPrintable(e.schluessel)) << static_cast<S>(i);
        }
    }
    void tabelleLaedtUndSpeichert() {
        QFETCH(Schluessel, schluessel);
        const Einstellung& k = einstellung(schluessel);
        const auto [alt, neu] = probe(schluessel);
        {
            Umgebung u;
            QVERIFY(u.e->feld(schluessel));
            u.e->einstellungen_laden();
            // The counter's field shows the number offered next.
            QCOMPARE(u.e->feldtext(schluessel), schluessel == S::RechNr ? QStringLiteral(" 0") : k.vorgabe);
        }
        Umgebung u(QByteArray('[' + k.abschnitt.toUtf8() + "]\r\n") + k.schluessel.toLatin1() + '=' +
                   alt.toLatin1() + "\r\n");
        u.e->einstellungen_laden();
        QCOMPARE(u.e->feldtext(schluessel), schluessel == S::RechNr ? QStringLiteral(" 17") : alt);
        setzeFeld(u.e->feld(schluessel), neu);
        QVERIFY(u.e->einstellungen_speichern());
        QCOMPARE(u.wert(schluessel), neu);
    }

    // The additions go to sections of their own; a key whose field shows what the file would give
    // anyway is not written, so the described section stays as it is.
    void zusaetzeByteGenau() {
        Umgebung u;
        Einstellungen& e = *u.e;
        e.einstellungen_laden();
        e.Kopftext[0]->setText(QStringLiteral("Muster GmbH"));
        e.Text1[0]->setText(QStringLiteral("DE02 1203 0000 0000 2020 51"));
        e.leistungsdatum->setText(QStringLiteral("Leistung im Mai 2026"));
        e.leistungsdatumDrucken->setChecked(true);
        const char* werte[9] = {nullptr, "Hauptstraße 1", "12345",         "Musterstadt",
                                nullptr, "Erika Muster",  "+49 30 123456", "rechnung@muster.example",
                                "14"};
        for (std::size_t i = 0; i < 9; ++i)
            if (werte[i]) e.erechnung[i]->setText(QString::fromUtf8(werte[i]));
        QVERIFY(e.giroCode->isChecked()); // follows the IBAN
        QCOMPARE(e.erechnung[0]->text(), QStringLiteral("Muster GmbH"));
        QVERIFY(e.einstellungen_speichern());

        const QByteArray zusaetze =
            "[Zusatz]\r\nLeistungsdatum=Leistung im Mai 2026\r\nLeistungsdatumDrucken=1\r\n"
            // The file is new: issued invoices are locked from the start.
            "Festschreiben=1\r\n"
            "[ERechnung]\r\nStrasse=Hauptstra\xDF"
            "e 1\r\nPLZ=12345\r\nOrt=Musterstadt\r\nKontakt=Erika Muster\r\n"
            "Telefon=+49 30 123456\r\nEMail=rechnung@muster.example\r\nZahlungsfrist=14\r\n";
        QVERIFY2(u.datei().endsWith(QByteArray("Firmenname=Muster GmbH\r\n" + zusaetze)), u.datei().constData());
        // After the reload the defaults still follow their sources.
        QVERIFY(e.giroCode->isChecked());
        QCOMPARE(e.erechnung[0]->text(), QStringLiteral("Muster GmbH"));
        QCOMPARE(e.erechnung[4]->text(), QStringLiteral("DE"));
        QCOMPARE(e.leistungsdatum->text(), QStringLiteral("Leistung im Mai 2026"));

        // The user's own choice is stored, at the end of its section.
        e.giroCode->click();
        e.erechnung[0]->setText(QStringLiteral("Muster GmbH & Co. KG"));
        QVERIFY(e.einstellungen_speichern());
        QVERIFY(u.datei().contains("LeistungsdatumDrucken=1\r\nFestschreiben=1\r\nGiroCode=0\r\n[ERechnung]\r\n"));
        QVERIFY(u.datei().endsWith("Zahlungsfrist=14\r\nFirma=Muster GmbH & Co. KG\r\n"));
        QVERIFY(!e.giroCode->isChecked());
        e.Text1[0]->setText(QString());
        e.Text1[0]->setText(QStringLiteral("DE02 1203 0000 0000 2020 51"));
        QVERIFY(!e.giroCode->isChecked()); // a stored choice no longer follows
    }

    // The page "Mahnwesen": fees, deadline and base rates with their defaults, named by their
    // captions; a changed value goes to section "Mahnwesen" and is what the reminders read.
    void mahnwesenFelder() {
        Umgebung u;
        Einstellungen& e = *u.e;
        e.einstellungen_laden();
        const QStringList titel{"Gebühr Zahlungserinnerung", "Gebühr 1. Mahnung", "Gebühr 2. Mahnung", "Frist (Tage)",
                                "Basiszinssätze"};
        const QStringList vorgabe{"0,00", "5,00", "10,00", "14"};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(e.mahnwesen[static_cast<std::size_t>(i)]->accessibleName(), titel[i]);
            if (i < 4) QCOMPARE(e.mahnwesen[static_cast<std::size_t>(i)]->text(), vorgabe[i]);
        }
        QVERIFY(e.mahnwesen[4]->text().endsWith(QStringLiteral("2025-07-01:1,27")));
        // The program's day is 16.12.2026: the list lacks the rates of 2026.
        QVERIFY2(e.basiszinsHinweis->text().contains(QStringLiteral("zuletzt für den 01.07.2025 eingetragen")),
                 qPrintable(e.basiszinsHinweis->text()));

        e.mahnwesen[1]->setText(QStringLiteral("7,50"));
        e.mahnwesen[3]->setText(QStringLiteral("10"));
        e.mahnwesen[4]->setText(e.mahnwesen[4]->text() + QStringLiteral(" 2026-01-01:1,27 2026-07-01:1,27"));
        QVERIFY2(e.basiszinsHinweis->text().contains(QStringLiteral("ist eingetragen (1,27 %)")),
                 qPrintable(e.basiszinsHinweis->text()));
        QVERIFY(e.einstellungen_speichern());
        QVERIFY2(u.datei().contains("[Mahnwesen]\r\nGebuehr1=7,50\r\nFrist=10\r\nBasiszins=2016-07-01:-0,88 "),
                 u.datei().constData());
        QVERIFY(!u.datei().contains("Gebuehr0"));
        const journal::Mahnregeln r = journal::mahnregelnLaden(u.pfad());
        QVERIFY(r.fehler.isEmpty());
        QCOMPARE(r.gebuehr[1].punktText(2), QStringLiteral("7.50"));
        QCOMPARE(r.fristTage, 10);
        QCOMPARE(r.basiszins.back().ab, QDate(2026, 7, 1));

        e.mahnwesen[4]->setText(QStringLiteral("2026-07-01:1,27 2026-01-01:1,27"));
        QVERIFY(e.basiszinsHinweis->text().contains(QStringLiteral("aufsteigend")));
    }

    // The box for locking issued invoices, named by its caption: ticked for a new installation,
    // unticked for an existing file without the key, which a save leaves without it until the
    // owner ticks the box.
    void festschreibenKasten() {
        const QString titel = QStringLiteral("Ausgestellte Rechnungen festschreiben (GoBD)");
        {
            Umgebung u;
            u.e->einstellungen_laden();
            QCOMPARE(u.e->festschreiben->text(), titel);
            QCOMPARE(u.e->festschreiben->accessibleName(), titel);
            QVERIFY(u.e->festschreiben->isChecked());
        }
        Umgebung u(QByteArray("[Einstellungen]\r\nRech-Nr=5\r\n"));
        u.e->einstellungen_laden();
        QVERIFY(!u.e->festschreiben->isChecked());
        QVERIFY(u.e->einstellungen_speichern());
        QVERIFY(!u.datei().contains("Festschreiben"));
        u.e->festschreiben->click();
        QVERIFY(u.e->einstellungen_speichern());
        QCOMPARE(u.wert(S::Festschreiben), QStringLiteral("1"));
        QVERIFY(u.e->festschreiben->isChecked());
    }

    void giroCodeFolgtDerIban() {
        Umgebung u;
        Einstellungen& e = *u.e;
        e.einstellungen_laden();
        QVERIFY(!e.giroCode->isChecked());
        QTest::keyClicks(e.Text1[0], QStringLiteral("DE02"));
        QVERIFY(e.giroCode->isChecked());
        e.Text1[0]->setText(QString());
        QVERIFY(!e.giroCode->isChecked());
        // Once the user decides, the box keeps the decision.
        e.giroCode->click();
        QVERIFY(e.giroCode->isChecked());
        e.Text1[0]->setText(QStringLiteral("DE02"));
        e.Text1[0]->setText(QString());
        QVERIFY(e.giroCode->isChecked());
        QVERIFY(e.einstellungen_speichern());
        QCOMPARE(u.wert(S::GiroCode), QStringLiteral("1"));
    }

    void firmaFolgtDemBriefkopf() {
        Umgebung u("[Briefkopf]\r\nFirmenname=Alt GmbH\r\n");
        Einstellungen& e = *u.e;
        e.einstellungen_laden();
        QCOMPARE(e.erechnung[0]->text(), QStringLiteral("Alt GmbH"));
        e.Kopftext[0]->setText(QStringLiteral("  Neu GmbH "));
        QCOMPARE(e.erechnung[0]->text(), QStringLiteral("Neu GmbH"));
        e.erechnung[0]->end(false);
        QTest::keyClicks(e.erechnung[0], QStringLiteral(" & Co. KG"));
        e.Kopftext[0]->setText(QStringLiteral("Noch neuer GmbH"));
        QCOMPARE(e.erechnung[0]->text(), QStringLiteral("Neu GmbH & Co. KG"));
        QVERIFY(e.einstellungen_speichern());
        QCOMPARE(u.wert(S::Firma), QStringLiteral("Neu GmbH & Co. KG"));
        QCOMPARE(u.wert(S::Firmenname), QStringLiteral("Noch neuer GmbH"));
    }

    // Printing and the preview take the new fields as the dialog shows them, saved or not; the
    // e-invoice gets the seller as a save would store it.
    void druckdatenUndFirmendatenAusDemDialog() {
        Umgebung u(
            "[Einstellungen]\r\nIBAN=DE02120300000000202051\r\n[Briefkopf]\r\nFirmenname=Datei GmbH\r\n"
            "[Zusatz]\r\nLeistungsdatum=Aus der Datei\r\nLeistungsdatumDrucken=0\r\nGiroCode=1\r\n");
        Einstellungen& e = *u.e;
        e.einstellungen_laden();
        e.leistungsdatum->setText(QStringLiteral("Leistung im Mai 2026"));
        e.leistungsdatumDrucken->setChecked(true);
        e.giroCode->setChecked(false);
        e.erechnung[0]->setText(QStringLiteral("Dialog GmbH"));
        const Druckeinstellungen d = druckdatenSammeln(*u.p).einstellungen;
        QCOMPARE(d.leistungsdatum, QStringLiteral("Leistung im Mai 2026"));
        QVERIFY(d.leistungsdatumDrucken);
        QVERIFY(!d.girocode);
        QCOMPARE(d.firmenname, QStringLiteral("Dialog GmbH"));
        // An emptied company falls back to the letterhead as the dialog shows it.
        e.erechnung[0]->setText(QString());
        e.Kopftext[0]->setText(QStringLiteral("Briefkopf GmbH"));
        QCOMPARE(druckdatenSammeln(*u.p).einstellungen.firmenname, QStringLiteral("Briefkopf GmbH"));
        // "Als PDF speichern" gathers the same way.
        const Druckeinstellungen pdf = u.p->fenster<Form1>().druckdatenFuerAusgabe().einstellungen;
        QCOMPARE(pdf.leistungsdatum, QStringLiteral("Leistung im Mai 2026"));
        QVERIFY(pdf.leistungsdatumDrucken);
        QVERIFY(!pdf.girocode);
        QCOMPARE(pdf.firmenname, QStringLiteral("Briefkopf GmbH"));

        const char* werte[9] = {"Muster GmbH", "Hauptstraße 1", "12345",     "Musterstadt",
                                "AT",          "Erika Muster",  "+43 1 234", "rechnung@muster.example",
                                "30"};
        for (std::size_t i = 0; i < 9; ++i)
            e.erechnung[i]->setText(QString::fromUtf8(werte[i]));
        e.Text4[0]->setText(QStringLiteral("Zahlbar binnen\r\n30 Tagen."));
        e.Text8[0]->setText(QStringLiteral("ATU12345678"));
        const Firmendaten f = e.firmendaten();
        QCOMPARE(f.firma, QStringLiteral("Muster GmbH"));
        QCOMPARE(f.strasse, QStringLiteral("Hauptstraße 1"));
        QCOMPARE(f.land, QStringLiteral("AT"));
        QCOMPARE(f.email, QStringLiteral("rechnung@muster.example"));
        QCOMPARE(f.zahlungsfristTage, 30);
        QCOMPARE(f.ustid, QStringLiteral("ATU12345678"));
        QCOMPARE(f.zahlungsziel, QStringLiteral("Zahlbar binnen 30 Tagen."));
        QCOMPARE(f.leistungsdatum, QStringLiteral("Leistung im Mai 2026"));
        QVERIFY(!f.girocode);
        QCOMPARE(f.briefkopf.firmenname, QStringLiteral("Briefkopf GmbH"));
        // Nothing of it was saved; once it is, the file gives the same.
        QCOMPARE(firmendatenLaden(u.pfad()).firma, QStringLiteral("Datei GmbH"));
        QVERIFY(e.einstellungen_speichern());
        const Firmendaten g = firmendatenLaden(u.pfad());
        auto alle = [](const Firmendaten& x) {
            return QStringList{x.briefkopf.firmenname,
                               x.briefkopf.zeile2,
                               x.briefkopf.anschrift,
                               x.briefkopf.kontakt,
                               x.briefkopf.absender,
                               x.iban,
                               x.bic,
                               x.inhaber,
                               x.ustid,
                               x.steuerNr,
                               x.zahlungsziel,
                               x.schlusszeile,
                               QString::number(x.regelung),
                               x.sondertext,
                               x.leistungsdatum,
                               QString::number(x.leistungsdatumDrucken),
                               QString::number(x.girocode),
                               x.firma,
                               x.strasse,
                               x.plz,
                               x.ort,
                               x.land,
                               x.kontakt,
                               x.telefon,
                               x.email,
                               QString::number(x.zahlungsfristTage)};
        };
        QCOMPARE(alle(g), alle(f));
    }

    void eingabenDerNeuenFelder() {
        Umgebung u;
        Einstellungen& e = *u.e;
        QLineEdit* tage = e.erechnung[8];
        tage->clear();
        QTest::keyClicks(tage, QStringLiteral("1a4-x99"));
        QCOMPARE(tage->text(), QStringLiteral("1499"));
        QLineEdit* land = e.erechnung[4];
        land->clear();
        QTest::keyClicks(land, QStringLiteral("d1at"));
        QCOMPARE(land->text(), QStringLiteral("DA"));
        e.leistungsdatum->clear();
        QTest::keyClicks(e.leistungsdatum, QString(60, QLatin1Char('x')));
        QCOMPARE(e.leistungsdatum->text().size(), 50);
        e.erechnung[2]->clear();
        QTest::keyClicks(e.erechnung[2], QStringLiteral("123456789012"));
        QCOMPARE(e.erechnung[2]->text().size(), 10);
    }

    // A screen reader names every new field by its caption, and the page by its title.
    void neueFelderBenannt() {
        Umgebung u;
        Einstellungen& e = *u.e;
        QStringList namen;
        for (QLineEdit* f : e.erechnung)
            namen << f->accessibleName();
        QCOMPARE(namen, (QStringList{"Firma", "Straße + Nr.", "PLZ", "Ort", "Land", "Ansprechpartner",
                                     "Telefon", "E-Mail", "Zahlungsfrist (Tage)"}));
        QCOMPARE(e.leistungsdatum->accessibleName(), QStringLiteral("Leistungsdatum"));
        QCOMPARE(e.leistungsdatumDrucken->accessibleName(), QStringLiteral("Leistungsdatum drucken"));
        QCOMPARE(e.giroCode->accessibleName(), QStringLiteral("GiroCode drucken"));
        for (const QLabel* l : e.findChildren<QLabel*>())
            if (l->buddy()) QCOMPARE(l->buddy()->accessibleName(), l->text().trimmed());
        QStringList rahmen;
        for (const QGroupBox* g : e.findChildren<QGroupBox*>())
            rahmen << g->title();
        QVERIFY(rahmen.contains(QStringLiteral("E-Rechnung (Verkäufer)")));
        QVERIFY(rahmen.contains(QStringLiteral("Leistungsdatum und GiroCode")));
        // Save and cancel stay reachable from either page.
        auto* seiten = e.findChild<QTabWidget*>();
        QVERIFY(seiten);
        for (int i = 0; i < seiten->count(); ++i)
            for (QPushButton* k : e.Command2)
                QVERIFY(!seiten->widget(i)->isAncestorOf(k));
    }

    // Printing gathers its settings from one read of the file, and so does the settings load.
    void allesDruckenLiestEinmal() {
        Umgebung u("[Einstellungen]\r\nDrucker=\r\nIBAN=DE02120300000000202051\r\n");
        Form1& f = u.p->fenster<Form1>();
        u.e->einstellungen_laden();
        u.p->meldungenLeeren();
        const int vorher = Profil::dateiLesungen();
        f.allesDrucken();
        QCOMPARE(Profil::dateiLesungen() - vorher, 1);
        QCOMPARE(u.p->meldungen().size(), 1); // no printer chosen: nothing is printed
        const int vorLaden = Profil::dateiLesungen();
        u.e->einstellungen_laden();
        QCOMPARE(Profil::dateiLesungen() - vorLaden, 1);
    }
};

QTEST_MAIN(TstEinstellungenFelder)
#include "tst_einstellungen_felder.moc"
