/*
 * Tests the settings dialog against a real settings file in a temporary folder. Umgebung
 * optionally writes a file, with an "[Einstellungen]" header and CRLF lines, before it constructs
 * Programm, so the dialog finds the file from the start. einstellungen_laden then copies the
 * file's values into the dialog's controls and mirrors some of them into the main window Form1:
 * the titles Label4/Label5, the start number Text6 and the currency. Saving through Command2[0] or
 * einstellungen_speichern writes the values back, and the tests read single keys directly from
 * disk with ini_lesen. Messages are collected in Programm::meldungen instead of being shown, and
 * callable members such as logoSichtbar or druckerNamen are replaced by lambdas to observe the
 * dialog.
 */
#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "app/ui/steuerelemente.h"
#include "base/ansi.h"
#include "settings/ini.h"
#include "settings/ui/einstellungen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// The title of the warning raised whenever the net-invoice box Check4 changes state;
// nettoMeldungen counts messages by this title.
const QString NettoTitel = QStringLiteral("Änderung der Rechnungsart");

/// A program over a fresh folder with the settings window, optionally with a settings file.
struct Umgebung {
    QTemporaryDir dir;
    std::unique_ptr<Programm> p;
    Einstellungen* e = nullptr;

    // The default argument is a null QByteArray, so no file is written; any non-null argument,
    // even one without keys, creates the file, and it must exist before Programm is built; the
    // fixed date's year matches the 2026 folder that rechnungsnummer fills.
    explicit Umgebung(const QByteArray& ini = {}) {
        if (!ini.isNull()) schreibeDatei("[Einstellungen]\r\n" + ini);
        p = std::make_unique<Programm>(dir.path(), Gebietsschema::deutschland(), QDate(2026, 12, 16));
        e = &p->fenster<Einstellungen>();
    }
    // The file path is derived from the folder and the name "kontorix"; the test pfad checks that
    // it ends in kontorix.ini.
    QString pfad() const { return iniPfadFuer(dir.path(), QStringLiteral("kontorix")); }
    // Overwrites the whole file, so a caller writing again later must include the section header
    // itself, as grafikNurGenauEins and vorschauSeiten do.
    void schreibeDatei(const QByteArray& inhalt) const {
        QFile datei(pfad());
        if (datei.open(QIODevice::WriteOnly)) datei.write(inhalt);
    }
    // Reads one key of the Einstellungen section from the file on disk, independent of what the
    // dialog currently shows.
    QString wert(const QString& key) const { return ini_lesen(QStringLiteral("Einstellungen"), key, pfad()); }
    Form1& f() const { return p->fenster<Form1>(); }
    // Each comparison adds 0 or 1, so the result is the number of net-invoice warnings seen so
    // far.
    int nettoMeldungen() const {
        int n = 0;
        for (const auto& m : p->meldungen())
            n += m.titel == NettoTitel;
        return n;
    }
};

// Returns an empty string when nothing is selected, so a missing selection fails against any
// expected name.
QString listentext(const QListWidget* l) {
    return l->currentItem() ? l->currentItem()->text() : QString();
}

} // namespace

class TstEinstellungen : public QObject {
    Q_OBJECT
private slots:
    void pfad() {
        Umgebung u;
        QCOMPARE(u.e->myinifile, u.pfad());
        QVERIFY(u.e->myinifile.startsWith(u.dir.path() + QLatin1Char('/')));
        QVERIFY(u.e->myinifile.endsWith(QStringLiteral("kontorix.ini")));
    }

    // Without a file every control shows its default; the dialog shows the start number as " 0"
    // with a leading space and the main window as "0"; loading neither creates the file nor raises
    // a message.
    void ohneDateiAlleVorgaben() {
        Umgebung u;
        Einstellungen& e = *u.e;
        e.einstellungen_laden();
        for (int i : {0, 1, 2, 3, 14})
            QCOMPARE(e.Text1[i]->text(), QString());
        QCOMPARE(e.Text2->text(), QStringLiteral("MWSt."));
        QCOMPARE(e.Text3->text(), QString());
        QCOMPARE(e.Text4[0]->text(), QString());
        QCOMPARE(e.Text4[1]->text(), QString());
        QCOMPARE(e.Label6[0]->text(), QStringLiteral("UST-ID:"));
        QCOMPARE(e.Label6[1]->text(), QStringLiteral("Steuer-Nr:"));
        for (QCheckBox* c : {e.Check1, e.Check2, e.Check3[0], e.Check3[1], e.Check4, e.Check5, e.Check6})
            QVERIFY2(!c->isChecked(), qPrintable(c->text()));
        QCOMPARE(u.f().Label4->text(), QStringLiteral("Rechnung"));
        QCOMPARE(u.f().Label5->text(), QStringLiteral("Rechnung"));
        QCOMPARE(e.Text6->text(), QStringLiteral("EUR"));
        QCOMPARE(listentext(e.List1), QStringLiteral("Arial"));
        QCOMPARE(listentext(e.List2), QStringLiteral("20"));
        QCOMPARE(e.Text7->text(), QStringLiteral("Wir berechnen Ihnen folgende Positionen"));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(e.Combo4[i]->currentText(), QStringLiteral("0"));
        QCOMPARE(e.Combo2->currentText(), QStringLiteral("0"));
        QCOMPARE(e.Combo3->currentText(), QStringLiteral("2"));
        QCOMPARE(e.links->text(), QStringLiteral("0"));
        QCOMPARE(e.oben->text(), QStringLiteral("0"));
        QCOMPARE(e.Text5->text(), QStringLiteral(" 0"));
        QCOMPARE(u.f().Text6->text(), QStringLiteral("0"));
        QVERIFY(!QFile::exists(u.pfad()));
        QVERIFY(u.p->meldungen().isEmpty());
    }

    void werteWerdenGelesen() {
        // Keys such as "bic" and "STEUERBEGRIFF" differ in case from the names that are saved, so
        // the lookup is expected to ignore case; the size key is written in the file's single-byte
        // encoding, with the literal split so the 'e' is not read as another hex digit.
        Umgebung u(
            QByteArrayLiteral("IBAN=DE12 3456\r\nbic=ABCDEFXX\r\nSTEUERBEGRIFF=USt.\r\nWert=7\r\n"
                              "Gro\xDF"
                              "e=14\r\nSchriftart=Courier New\r\nR-Text=Wir liefern\r\nWaehrung=CHF\r\n"
                              "Adress-v=-3\r\nRand=+5\r\nlinks=120\r\noben=40\r\nFirmentext1=+2\r\n"
                              "USTID=DE999\r\nUSTID_sichtbar=1\r\nZahlungsziel=In 14 Tagen\r\n"));
        Einstellungen& e = *u.e;
        e.einstellungen_laden();
        QCOMPARE(e.Text1[0]->text(), QStringLiteral("DE12 3456"));
        QCOMPARE(e.Text1[1]->text(), QStringLiteral("ABCDEFXX"));
        QCOMPARE(e.Text2->text(), QStringLiteral("USt."));
        QCOMPARE(e.Text1[3]->text(), QStringLiteral("7"));
        QCOMPARE(listentext(e.List2), QStringLiteral("14"));
        QCOMPARE(listentext(e.List1), QStringLiteral("Courier New"));
        QCOMPARE(e.Text7->text(), QStringLiteral("Wir liefern"));
        QCOMPARE(e.Text6->text(), QStringLiteral("CHF"));
        QCOMPARE(e.Combo2->currentText(), QStringLiteral("-3"));
        QCOMPARE(e.Combo3->currentText(), QStringLiteral("+5"));
        QCOMPARE(e.links->text(), QStringLiteral("120"));
        QCOMPARE(e.oben->text(), QStringLiteral("40"));
        QCOMPARE(e.Combo4[1]->currentText(), QStringLiteral("+2"));
        QCOMPARE(e.Text8[0]->text(), QStringLiteral("DE999"));
        QVERIFY(e.Check3[0]->isChecked());
        QCOMPARE(e.Text4[0]->text(), QStringLiteral("In 14 Tagen"));
    }

    // A 300-character value comes back cut to 254 characters.
    void langerWert() {
        const QByteArray lang(300, 'x');
        Umgebung u("INHABER=" + lang + "\r\n");
        u.e->einstellungen_laden();
        QCOMPARE(u.e->Text1[2]->text(), QString(254, QLatin1Char('x')));
    }

    // Vorbelegung: "1" and "1abc" tick the box, "0" and empty untick it, and "2" leaves it as it
    // was before loading; so only the leading number counts.
    void kastenRegeln_data() {
        QTest::addColumn<QByteArray>("zeile");
        QTest::addColumn<bool>("vorher");
        QTest::addColumn<bool>("nachher");
        QTest::newRow("Vorbelegung 1") << QByteArray("Vorbelegung=1") << false << true;
        QTest::newRow("Vorbelegung 0") << QByteArray("Vorbelegung=0") << true << false;
        QTest::newRow("Vorbelegung leer") << QByteArray("Vorbelegung=") << true << false;
        QTest::newRow("Vorbelegung 2 lässt an") << QByteArray("Vorbelegung=2") << true << true;
        QTest::newRow("Vorbelegung 2 lässt aus") << QByteArray("Vorbelegung=2") << false << false;
        QTest::newRow("Vorbelegung 1abc") << QByteArray("Vorbelegung=1abc") << false << true;
    }
    void kastenRegeln() {
        QFETCH(QByteArray, zeile);
        QFETCH(bool, vorher);
        Umgebung u(zeile + "\r\n");
        // The box is set before loading so that the "leave unchanged" rows can tell the
        // difference.
        u.e->Check1->setChecked(vorher);
        u.e->einstellungen_laden();
        QTEST(u.e->Check1->isChecked(), "nachher");
    }

    // The titles follow the box (Nettorechnung or Rechnung); a warning is counted only when
    // loading actually flips the box; "2" leaves both box and titles untouched.
    void netto_data() {
        QTest::addColumn<QByteArray>("wert");
        QTest::addColumn<bool>("vorher");
        QTest::addColumn<bool>("nachher");
        QTest::addColumn<QString>("titel");
        QTest::addColumn<int>("meldungen");
        QTest::newRow("1 schaltet ein") << QByteArray("1") << false << true << "Nettorechnung" << 1;
        QTest::newRow("1 schon an") << QByteArray("1") << true << true << "Nettorechnung" << 0;
        QTest::newRow("0 schaltet aus") << QByteArray("0") << true << false << "Rechnung" << 1;
        QTest::newRow("2 ändert nichts") << QByteArray("2") << true << true << "Titel" << 0;
        QTest::newRow("2 ändert nichts aus") << QByteArray("2") << false << false << "Titel" << 0;
    }
    void netto() {
        QFETCH(QByteArray, wert);
        QFETCH(bool, vorher);
        Umgebung u("Netto=" + wert + "\r\n");
        // Ticking the box here can itself raise a warning, so the messages are cleared afterwards,
        // and the titles are set to the placeholder "Titel" to detect whether loading rewrites
        // them.
        u.e->Check4->setChecked(vorher);
        u.p->meldungenLeeren();
        u.f().Label4->setText(QStringLiteral("Titel"));
        u.f().Label5->setText(QStringLiteral("Titel"));
        u.e->einstellungen_laden();
        QTEST(u.e->Check4->isChecked(), "nachher");
        QTEST(u.f().Label4->text(), "titel");
        QTEST(u.f().Label5->text(), "titel");
        QTEST(u.nettoMeldungen(), "meldungen");
    }

    void nettoWarnungWortlaut() {
        Umgebung u;
        // One click toggles the unticked box once and yields exactly one warning with only an OK
        // button; the long text is checked only at its start, middle and end, with its double
        // space kept.
        u.e->Check4->click();
        QCOMPARE(u.p->meldungen().size(), 1);
        const Programm::Meldung m = u.p->meldungen().first();
        QCOMPARE(m.titel, NettoTitel);
        QCOMPARE(m.knoepfe, Programm::Knoepfe::OK);
        QVERIFY(
            m.text.startsWith(QStringLiteral("ACHTUNG\r\nÄnderung der Rechnungsart wirkt sich auch auf")));
        QVERIFY(m.text.contains(
            QStringLiteral("Die Endsumme der Rechnung kann sich ändern.\r\nWenn sie ständig")));
        QVERIFY(m.text.endsWith(QStringLiteral("Verzeichnis und  verwenden sie die Programm mit den anderen "
                                               "Einstellungen.")));
    }

    void regelung() {
        // The rule overrides the file: the rate becomes "0", Check1 is ticked and Check4 unticked
        // despite Netto=1 and Vorbelegung=0.
        Umgebung u("Regelung=1\r\nWert=19\r\nNetto=1\r\nVorbelegung=0\r\n");
        Einstellungen& e = *u.e;
        e.einstellungen_laden();
        QVERIFY(e.Check2->isChecked());
        QCOMPARE(e.Text1[3]->text(), QStringLiteral("0"));
        QVERIFY(e.Check1->isChecked());
        QVERIFY(!e.Check4->isChecked());
        // Netto ticked the box, the rule unticked it: the warning came twice.
        QCOMPARE(u.nettoMeldungen(), 2);
        // Unticking brings back the stored values.
        e.Check2->click();
        // The stored rate 19, the unticked Check1, the ticked Check4 and the title Nettorechnung
        // all return when the rule is unticked.
        QCOMPARE(e.Text1[3]->text(), QStringLiteral("19"));
        QVERIFY(!e.Check1->isChecked());
        QVERIFY(e.Check4->isChecked());
        QCOMPARE(u.f().Label4->text(), QStringLiteral("Nettorechnung"));
    }

    // Unlike Vorbelegung, "1,0" counts as on, as a German decimal one, while "1x" counts as off;
    // "0" and empty turn the display off even though the box starts ticked.
    void zahlungszielAnzeigen_data() {
        QTest::addColumn<QByteArray>("wert");
        QTest::addColumn<bool>("an");
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("1,0") << QByteArray("1,0") << true;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("leer") << QByteArray("") << false;
        QTest::newRow("1x") << QByteArray("1x") << false;
    }
    void zahlungszielAnzeigen() {
        QFETCH(QByteArray, wert);
        Umgebung u("ZZanzeigen=" + wert + "\r\n");
        u.e->Check6->setChecked(true);
        u.e->einstellungen_laden();
        QTEST(u.e->Check6->isChecked(), "an");
    }

    // Only a value of exactly 1, with surrounding spaces ignored, ticks Check5; "Grafik=0" leaves
    // an already ticked box ticked; logoSichtbar is called once per load, with true both times.
    void grafikNurGenauEins() {
        Umgebung u("Grafik=0\r\n");
        QList<bool> sichtbar;
        u.e->logoSichtbar = [&](bool s) { sichtbar << s; };
        u.e->Check5->setChecked(true);
        u.e->einstellungen_laden();
        QVERIFY(u.e->Check5->isChecked());
        u.schreibeDatei("[Einstellungen]\r\nGrafik= 1 \r\n");
        u.e->Check5->setChecked(false);
        u.e->einstellungen_laden();
        QVERIFY(u.e->Check5->isChecked());
        QCOMPARE(sichtbar, (QList<bool>{true, true}));
    }

    // The start number is the stored counter unless "<n>.rcn" exists in the 2026 folder; then the
    // first number without an .rcn file follows, e.g. 17–21 taken gives 22 even though 23 is
    // taken; ".ang" files do not count; the dialog shows a leading space.
    void rechnungsnummer_data() {
        QTest::addColumn<QByteArray>("zaehler");
        QTest::addColumn<QStringList>("dateien");
        QTest::addColumn<QString>("startnummer");
        QTest::addColumn<QString>("hauptfenster");
        QTest::newRow("frei") << QByteArray("17") << QStringList{} << " 17"
                              << "17";
        QTest::newRow("vergeben") << QByteArray("17") << QStringList{"17.rcn"} << " 18"
                                  << "18";
        QTest::newRow("angebot zählt nicht") << QByteArray("17") << QStringList{"17.ang"} << " 17"
                                             << "17";
        // A search that finds both numbers taken goes on to the first free one, never to "0".
        QTest::newRow("beide vergeben") << QByteArray("17") << QStringList{"17.rcn", "18.rcn"} << " 19"
                                        << "19";
        QTest::newRow("bis 21 vergeben")
            << QByteArray("17") << QStringList{"17.rcn", "18.rcn", "19.rcn", "20.rcn", "21.rcn", "23.rcn"}
            << " 22"
            << "22";
        QTest::newRow("kein zähler") << QByteArray() << QStringList{} << " 0"
                                     << "0";
    }
    void rechnungsnummer() {
        QFETCH(QByteArray, zaehler);
        QFETCH(QStringList, dateien);
        // An empty counter yields a null QByteArray, so this row runs with no settings file at
        // all.
        Umgebung u(zaehler.isEmpty() ? QByteArray() : "Rech-Nr=" + zaehler + "\r\n");
        QDir(u.dir.path()).mkdir(QStringLiteral("2026"));
        for (const QString& d : dateien) {
            QFile datei(u.dir.filePath(QStringLiteral("2026/") + d));
            QVERIFY(datei.open(QIODevice::WriteOnly));
        }
        u.e->einstellungen_laden();
        QTEST(u.e->Text5->text(), "startnummer");
        QTEST(u.f().Text6->text(), "hauptfenster");
    }

    void vorschauSeiten() {
        // Firmentext0 trims the name and then shifts it: +3 gives three leading spaces, −2 gives
        // two trailing ones and "abc" gives none; links=12 places the logo at 120, and the
        // non-numeric oben gives 0.
        Umgebung u("Firmentext0=+3\r\nlinks=12\r\noben=x\r\n");
        QString name = QStringLiteral("  Firma  ");
        QPoint logo(-1, -1);
        u.e->firmennameLesen = [&] { return name; };
        u.e->firmennameSchreiben = [&](const QString& s) { name = s; };
        u.e->logoPlatzieren = [&](int l, int o) { logo = QPoint(l, o); };
        u.e->einstellungen_laden();
        QCOMPARE(name, QStringLiteral("   Firma"));
        QCOMPARE(logo, QPoint(120, 0));
        u.schreibeDatei("[Einstellungen]\r\nFirmentext0=-2\r\n");
        u.e->einstellungen_laden();
        QCOMPARE(name, QStringLiteral("Firma  "));
        u.schreibeDatei("[Einstellungen]\r\nFirmentext0=abc\r\n");
        u.e->einstellungen_laden();
        QCOMPARE(name, QStringLiteral("Firma"));
        // The shift is capped, so a one-character name becomes at most 1001 characters long.
        QCOMPARE(Einstellungen::firmennameVerschieben(QStringLiteral("F"), 99999999).size(), 1001);
    }

    // Three loads still give three entries, so reloading replaces the list rather than appending
    // to it; the stored printer "Buero" is selected over the current "Lager".
    void druckerliste() {
        Umgebung u("Drucker=Buero\r\n");
        u.e->druckerNamen = [] { return QStringList{"PDF", "Buero", "Lager"}; };
        u.e->aktuellerDrucker = [] { return QStringLiteral("Lager"); };
        for (int i = 0; i < 3; ++i)
            u.e->einstellungen_laden();
        QCOMPARE(u.e->Combo1->count(), 3);
        QCOMPARE(u.e->Text1[14]->text(), QStringLiteral("Buero"));
        QCOMPARE(u.e->Combo1->currentText(), QStringLiteral("Buero"));
        u.e->Combo1->setCurrentIndex(0);
        // The signal is emitted by hand because setCurrentIndex does not emit activated; the
        // chosen name is then copied into Text1[14].
        emit u.e->Combo1->activated(0);
        QCOMPARE(u.e->Text1[14]->text(), QStringLiteral("PDF"));
    }

    // Command2[0] saves and then reloads; the keys are written in a fixed order and the defaults
    // are filled in, e.g. Netto 0, Arial and size 20.
    void speichernInTabellenfolge() {
        Umgebung u;
        Einstellungen& e = *u.e;
        e.einstellungen_laden();
        e.Text1[0]->setText(QStringLiteral("DE00"));
        e.Text1[3]->setText(QStringLiteral("19"));
        e.Check5->setChecked(true);
        e.Text6->setText(QStringLiteral("EUR"));
        e.Command2[0]->click();
        QFile datei(u.pfad());
        QVERIFY(datei.open(QIODevice::ReadOnly));
        const QByteArray inhalt = datei.readAll();
        QVERIFY(inhalt.startsWith("[Einstellungen]\r\n"));
        QStringList schluessel;
        // Splitting at '\n' leaves the '\r' on each line; the key is everything left of '=',
        // converted back from the file's single-byte encoding so that "Große" compares correctly.
        for (const QByteArray& zeile : inhalt.split('\n').mid(1)) {
            if (zeile.startsWith('[')) break; // the new file's other sections follow
            if (!zeile.trimmed().isEmpty()) schluessel << ausAnsi(zeile.left(zeile.indexOf('=')));
        }
        // The program created the file: issued invoices are locked from the start.
        QVERIFY(inhalt.endsWith("[Zusatz]\r\nFestschreiben=1\r\n"));
        const QStringList soll{"Drucker",
                               "IBAN",
                               "BIC",
                               "INHABER",
                               "Steuerbegriff",
                               "Wert",
                               "Vorbelegung",
                               "Netto",
                               "USTID_Name",
                               "USTID",
                               "USTID_sichtbar",
                               "Steuer_Nr_name",
                               "Steuer_Nr",
                               "Steuer_Nr_sichtbar",
                               "Regelung",
                               "Sondertext",
                               "Zahlungsziel",
                               "SZeile1",
                               "ZZanzeigen",
                               "Rech-Nr",
                               "Waehrung",
                               "Schriftart",
                               "Große",
                               "R-Text",
                               "Adress-v",
                               "Rand",
                               "links",
                               "oben",
                               "Grafik",
                               "Firmentext0",
                               "Firmentext1",
                               "Firmentext2",
                               "Firmentext3"};
        QCOMPARE(schluessel, soll);
        QCOMPARE(u.wert(QStringLiteral("IBAN")), QStringLiteral("DE00"));
        QCOMPARE(u.wert(QStringLiteral("Grafik")), QStringLiteral("1"));
        QCOMPARE(u.wert(QStringLiteral("Netto")), QStringLiteral("0"));
        QCOMPARE(u.wert(QStringLiteral("USTID_Name")), QStringLiteral("UST-ID:"));
        QCOMPARE(u.wert(QStringLiteral("Schriftart")), QStringLiteral("Arial"));
        QCOMPARE(u.wert(QStringLiteral("Große")), QStringLiteral("20"));
        // The reload after saving shows what was saved.
        QCOMPARE(e.Text1[3]->text(), QStringLiteral("19"));
        QVERIFY(e.Check5->isChecked());
    }

    // Command2[1] hides the dialog and reloads from the file, yet Firmentext2 is written even so;
    // IBAN and currency keep their stored values.
    void abbrechenSpeichertFirmentext() {
        Umgebung u("Waehrung=EUR\r\nIBAN=alt\r\n");
        Einstellungen& e = *u.e;
        e.einstellungen_laden();
        e.Combo4[2]->setCurrentText(QStringLiteral("+3"));
        e.Text6->setText(QStringLiteral("CHF"));
        e.Text1[0]->setText(QStringLiteral("neu"));
        e.Command2[1]->click();
        QVERIFY(e.isHidden());
        QCOMPARE(u.wert(QStringLiteral("Firmentext2")), QStringLiteral("+3"));
        QCOMPARE(u.wert(QStringLiteral("Firmentext0")), QStringLiteral("0"));
        QCOMPARE(u.wert(QStringLiteral("IBAN")), QStringLiteral("alt"));
        QCOMPARE(u.wert(QStringLiteral("Waehrung")), QStringLiteral("EUR"));
        // The currency reached the main window unsaved; the reload restored the dialog.
        QCOMPARE(u.f().waehrung, QStringLiteral("CHF"));
        QCOMPARE(e.Text6->text(), QStringLiteral("EUR"));
        QCOMPARE(e.Text1[0]->text(), QStringLiteral("alt"));
        QCOMPARE(e.Combo4[2]->currentText(), QStringLiteral("+3"));
    }

    void zeilenumbruchImEinleitungssatz() {
        Umgebung u;
        u.e->einstellungen_laden();
        // The CRLF in the introductory sentence is replaced by a space when it is saved, and the
        // reload shows that single line.
        u.e->Text7->setText(QStringLiteral("Zeile eins\r\nZeile zwei"));
        u.e->einstellungen_speichern();
        // Stored as one line, the sentence comes back whole.
        QCOMPARE(u.e->Text7->text(), QStringLiteral("Zeile eins Zeile zwei"));
        // No printer was picked: the key is stored empty.
        QCOMPARE(u.wert(QStringLiteral("Drucker")), QString());
    }

    // A font missing from the list is still shown as selected and written back unchanged.
    void unbekannteSchriftBleibtErhalten() {
        Umgebung u("Schriftart=Gibt Es Nicht 123\r\n");
        u.e->einstellungen_laden();
        QCOMPARE(listentext(u.e->List1), QStringLiteral("Gibt Es Nicht 123"));
        u.e->einstellungen_speichern();
        QCOMPARE(u.wert(QStringLiteral("Schriftart")), QStringLiteral("Gibt Es Nicht 123"));
    }

    // Every name that schriftarten puts in the list sorts, case-sensitively, at or before
    // "Symbol".
    void schriftlisteBisSymbol() {
        Umgebung u;
        u.e->schriftarten();
        for (int i = 0; i < u.e->List1->count(); ++i)
            QVERIFY(u.e->List1->item(i)->text().compare(QStringLiteral("Symbol"), Qt::CaseSensitive) <= 0);
    }

    // The rate field accepts only digits, so "1a9" becomes "19", while the IBAN field takes any
    // character.
    void steuersatzNurZahlen() {
        Umgebung u;
        QTest::keyClicks(u.e->Text1[3], QStringLiteral("1a9"));
        QCOMPARE(u.e->Text1[3]->text(), QStringLiteral("19"));
        QTest::keyClicks(u.e->Text1[0], QStringLiteral("DEa"));
        QCOMPARE(u.e->Text1[0]->text(), QStringLiteral("DEa"));
    }

    // Typing stops at 50 characters in Text7; Text4[0] keeps all 100 characters given by setText.
    void langeTexteBeimTippen() {
        Umgebung u;
        u.e->Text7->setText(QString());
        QTest::keyClicks(u.e->Text7, QString(60, QLatin1Char('a')));
        QCOMPARE(u.e->Text7->text().size(), 50);
        u.e->Text4[0]->setText(QString(100, QLatin1Char('b')));
        QCOMPARE(u.e->Text4[0]->text().size(), 100);
    }

    // Activating the dialog discards unsaved edits by reloading from the file and fills the help
    // text info, which Command3 shows as a message titled "Info".
    void aktivierenLaedtNeu() {
        Umgebung u("IBAN=aus Datei\r\n");
        u.e->Text1[0]->setText(QStringLiteral("bearbeitet"));
        u.e->Form_Activate();
        QCOMPARE(u.e->Text1[0]->text(), QStringLiteral("aus Datei"));
        QVERIFY(u.e->info.startsWith(QStringLiteral("Die Begriffe für die Steuerbezeichnungen")));
        QVERIFY(u.e->info.contains(QStringLiteral("änderbar.\r\n\r\nWenn Sie Netto-Rechnung")));
        u.e->Command3->click();
        QCOMPARE(u.p->meldungen().last().titel, QStringLiteral("Info"));
        QCOMPARE(u.p->meldungen().last().text, u.e->info);
    }
};

QTEST_MAIN(TstEinstellungen)
#include "tst_einstellungen.moc"
