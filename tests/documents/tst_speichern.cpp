// The save command of the main window: year folder, overwrite question, invoice counter, refused
// numbers and failed saves; and the round trip through the open dialog.
#include "app/tastatur.h"
#include "base/dateihilfen.h"
#include "documents/nummern.h"
#include "documents/schreibschutz.h"
#include "documents/ui/lad_rech.h"
#include "export/csv.h"
#include "export/mdbexport.h"
#include "hauptfenster.h"
#include "masterdata/kunden.h"
#include "documents/belegdatei.h"
#include "journal/belegausstellung.h"
#include "journal/rechnungsbuch.h"
#include "printing/ui/druckdaten_sammeln.h"
#include "umgebung.h"
#include "volldatentraeger.h"

#include <QCoreApplication>

#include <QCheckBox>
#include <QComboBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

namespace {
// The title every save message carries, except the empty-number message, which uses
// Programm::StandardTitel.
const QString Titel = QStringLiteral("Rechnung speichern");
const QString Keine =
    QStringLiteral("Es wurde keine Rechnungsnummer vergeben. Ohne Rechnungsnummer kann ich nicht speichern");

// KONTORIX_TESTDATEN is a string literal supplied at build time, so the two literals join into one
// path. A name such as "rundreise.rcn" yields ".../documents/daten/rundreise.rcn".
QString fixture(const char* name) {
    return QStringLiteral(KONTORIX_TESTDATEN "/documents/daten/") + QLatin1String(name);
}

// Fills a four-row sheet: priced positions in rows 1 and 3, a text-only row 2 containing "€", and
// an empty row 4, plus the six customer fields, the total 14,97 (9,00 + 5,97) and the date.
// rundreise and angebotOhneFrageUndZaehler compare the saved file byte for byte with
// rundreise.rcn, so that file must change along with any value here. The tax columns follow gross
// prices: 9,00 × 19 / 119 = 1,437 and 5,97 × 7 / 107 = 0,391.
void beispielBlatt(const Hauptfenster& h) {
    h.g().setRows(4);
    h.zeile(1, {"1", "Beratung Müller & Söhne", "2,00", "4,50", "19,00", "1,437", "9,00", "EUR"});
    h.zeile(2, {"", "Text ohne Preis €", "", "", "", "", "", ""});
    h.zeile(3, {"2", "Kabel", "3,00", "1,99", "7,00", "0,391", "5,97", "EUR"});
    h.kunde({"Müller GmbH", "Hans Müller", "Hauptstraße 5", "12345 Berlin", "K-9", "z. Hd. Frau Öz"});
    h.f->Text5->setText(QStringLiteral("14,97"));
    h.f->Text7->setText(QStringLiteral("16.12.2026"));
}
} // namespace

// QTest runs the slots in the order they are declared here. The definitions may follow QTEST_MAIN
// further down, because only the declarations need to come before the moc include.
class TestSpeichern : public QObject {
    Q_OBJECT
private slots:
    void rundreise();
    void ueberschreiben_data();
    void ueberschreiben();
    void ausgestellteRechnung_data();
    void ausgestellteRechnung();
    void leereNummer_data();
    void leereNummer();
    void abgewieseneNummer_data();
    void abgewieseneNummer();
    void angebotOhneFrageUndZaehler();
    void fehlschlag_data();
    void fehlschlag();
    void zaehlerNichtSchreibbar();
    void vollerDatentraeger();
    void nummernfenster_data();
    void nummernfenster();
    void semikolonInBezeichnung();
    void zeilenumbruchEingefuegt();
    void nummerFremderSchriftOderZuLang();
    void getipptOhneZelleZuVerlassen_data();
    void einstellungenAbbrechenBehaeltDokument_data();
    void einstellungenAbbrechenBehaeltDokument();
    void getipptOhneZelleZuVerlassen();
    void ohnePreis_data();
    void ohnePreis();
    void fremdeZeichenBeiDerEingabe();
    void fremdeZeichenBeimSpeichern_data();
    void fremdeZeichenBeimSpeichern();
    void leeresDokumentLaden_data();
    void leeresDokumentLaden();
    void stornierenImHauptfenster();
    void steuerfallImHauptfenster();
};

// Saves with counter 17 and checks the file against the stored fixture, the single success message
// and the counter moving to 18. It then clears the sheet, overwrites the customer, and reopens
// 17.rcn through the load window, checking that rows, customer, number, date and total all come
// back.
void TestSpeichern::rundreise() {
    Hauptfenster h("Rech-Nr=17\r\n");
    QCOMPARE(h.f->Text6->text(), QStringLiteral("17"));
    beispielBlatt(h);
    const QList<QStringList> zeilen = {h.zeileLesen(1), h.zeileLesen(2), h.zeileLesen(3)};

    // Command1_Click is the save command. Saved under number 17, the file lands in the year folder
    // as 17.rcn.
    h.f->Command1_Click();
    const QString pfad = h.jahr() + QStringLiteral("/17.rcn");
    QCOMPARE(lesen(pfad), lesen(fixture("rundreise.rcn")));
    QCOMPARE(h.p->meldungen().size(), 1);
    QCOMPARE(h.p->meldungen()[0].text,
             QStringLiteral("Rechnung unter ") + pfad + QStringLiteral(" erfolgreich gespeichert."));
    QCOMPARE(h.p->meldungen()[0].titel, Titel);
    QCOMPARE(h.zaehler(), QStringLiteral("18"));

    // New sheet: the next number; then other customer data that loading must replace.
    h.f->Command3_Click(4);
    QCOMPARE(h.f->Text6->text(), QStringLiteral("18"));
    QCOMPARE(h.zeileLesen(1), QStringList(8, QString()));
    h.kunde({"x", "x", "x", "x", "x", "x"});
    h.f->Text5->clear();
    h.f->Text7->setText(QStringLiteral("01.01.2000"));

    // Command2_Click brings up the load window. Form_Activate is called directly to fill its file
    // list before File1_Waehlen selects the file, and Command1_Click(0) loads it and hides the
    // window.
    h.f->Command2_Click();
    lad_rech& l = h.p->fenster<lad_rech>();
    l.Form_Activate();
    QVERIFY(l.File1_Waehlen(QStringLiteral("17.rcn")));
    l.Command1_Click(0);
    QVERIFY(!l.isVisible());
    for (int r = 1; r <= 3; ++r)
        QCOMPARE(h.zeileLesen(r), zeilen[r - 1]);
    // The file holds three rows. After loading, the grid has five rows, with an empty row 4 and
    // the cursor on it at column 1, ready for the next position.
    QCOMPARE(h.g().Rows(), 5);
    QCOMPARE(h.zeileLesen(4), QStringList(8, QString()));
    QCOMPARE(h.kundeLesen(), QStringList({"Müller GmbH", "Hans Müller", "Hauptstraße 5", "12345 Berlin",
                                          "K-9", "z. Hd. Frau Öz"}));
    QCOMPARE(h.f->Text6->text(), QStringLiteral("17"));
    QCOMPARE(h.f->Text7->text(), QStringLiteral("16.12.2026"));
    QCOMPARE(h.f->Text5->text(), QStringLiteral("14,97"));
    QVERIFY(!h.f->Check1[1]->isChecked());
    QCOMPARE(h.g().Row(), 4);
    QCOMPARE(h.g().Col(), 1);
}

// Only Ja replaces the file and advances the counter again, to 19. Nein and Abbrechen leave the
// file and the counter at 18.
void TestSpeichern::ueberschreiben_data() {
    QTest::addColumn<int>("antwort");
    QTest::addColumn<QString>("zaehler");
    QTest::addColumn<bool>("ersetzt");
    QTest::newRow("Ja") << int(Programm::Antwort::Ja) << "19" << true;
    QTest::newRow("Nein") << int(Programm::Antwort::Nein) << "18" << false;
    QTest::newRow("Abbrechen") << int(Programm::Antwort::Abbrechen) << "18" << false;
}

// The first save writes 17.rcn and advances the counter. The second save of the same number must
// ask before writing. The answerer gives every message the row's answer, so after Ja the success
// message makes a second entry.
void TestSpeichern::ueberschreiben() {
    QFETCH(int, antwort);
    QFETCH(QString, zaehler);
    QFETCH(bool, ersetzt);
    Hauptfenster h("Rech-Nr=17\r\n");
    h.zeile(1, {"1", "Erste Fassung", "1,00", "2,00", "19,00", "0,319", "2,00", "EUR"});
    h.f->Command1_Click();
    QCOMPARE(h.zaehler(), QStringLiteral("18"));
    const QString pfad = h.jahr() + QStringLiteral("/17.rcn");
    const QByteArray alt = lesen(pfad);
    QVERIFY(alt.contains("Erste Fassung"));

    h.zeile(1, {"1", "Zweite Fassung", "1,00", "2,00", "19,00", "0,319", "2,00", "EUR"});
    h.p->meldungenLeeren();
    // The answer travels through the data row as an int and is cast back to Programm::Antwort
    // inside the answerer.
    h.p->setAntwortgeber([antwort](const Programm::Meldung&) { return Programm::Antwort(antwort); });
    h.f->Command1_Click();
    const Programm::Meldung frage = h.p->meldungen().value(0);
    QCOMPARE(frage.text,
             QStringLiteral("Die Rechnung Nr.:17 existiert bereits möchten sie Diese ersetzen ?"));
    QCOMPARE(frage.titel, QStringLiteral("Rechnung 17 speichern"));
    QCOMPARE(frage.knoepfe, Programm::Knoepfe::JaNeinAbbrechen);
    QCOMPARE(h.p->meldungen().size(), ersetzt ? 2 : 1);
    QCOMPARE(h.zaehler(), zaehler);
    QCOMPARE(lesen(pfad).contains("Zweite Fassung"), ersetzt);
    if (!ersetzt) QCOMPARE(lesen(pfad), alt);

    // The number box keeps the saved number; the next sheet offers the counter (18 skipped after Yes).
    QCOMPARE(h.f->Text6->text(), QStringLiteral("17"));
    // The new sheet offers the counter. After Ja the replacing save counted once more, so 19 is
    // offered and 18 is skipped.
    h.f->Command3_Click(4);
    QCOMPARE(h.f->Text6->text(), zaehler);
}

// Each row gives whether issued invoices are locked, the answer to the question when saving over
// 17, the number the changed sheet ends up under (empty means it is not saved), and the PDFs found
// in the archive after a second output.
void TestSpeichern::ausgestellteRechnung_data() {
    QTest::addColumn<bool>("festschreiben");
    QTest::addColumn<int>("antwort"); ///< to the question after saving over the issued invoice
    QTest::addColumn<QString>("gespeichertAls");
    QTest::addColumn<QStringList>("archiv"); ///< after "Als PDF speichern" of the saved sheet
    QTest::newRow("festgeschrieben: als neue Rechnung")
        << true << int(Programm::Antwort::Nein) << "18" << QStringList{"17.pdf", "18.pdf"};
    // Cancelled by the Stornorechnung 18 (archived with its PDF), the changed sheet saved as 19.
    QTest::newRow("festgeschrieben: stornieren")
        << true << int(Programm::Antwort::Ja) << "19" << QStringList{"17.pdf", "18.pdf", "19.pdf"};
    QTest::newRow("festgeschrieben: abbrechen")
        << true << int(Programm::Antwort::Abbrechen) << "" << QStringList{"17.pdf"};
    QTest::newRow("offen: ersetzen") << false << int(Programm::Antwort::Ja) << "17"
                                     << QStringList{"17-v2.pdf", "17.pdf"};
}

void TestSpeichern::ausgestellteRechnung() {
    // An issued invoice is locked: saving over it is refused with the two ways on (cancel it, or
    // save the sheet as the next free number). Unlocked, the described overwrite question stays
    // and the changed invoice's next output is a new version.
    QFETCH(bool, festschreiben);
    QFETCH(int, antwort);
    QFETCH(QString, gespeichertAls);
    // The settings hold the counter line and a [Zusatz] section whose Festschreiben value switches
    // locking on (1) or off (0).
    Hauptfenster h(QByteArray("Rech-Nr=17\r\n[Zusatz]\r\nFestschreiben=") + (festschreiben ? "1" : "0") + "\r\n");
    beispielBlatt(h);
    // Works the totals out, as leaving a cell does; the editor holds what its cell shows.
    h.f->Text1->setText(h.g().TextMatrix(h.g().Row(), h.g().Col()));
    h.f->MSFlexGrid1_LeaveCell();
    h.f->Text6->setText(QStringLiteral("17"));
    h.f->Command1_Click();
    const QString pfad = h.jahr() + QStringLiteral("/17.rcn");
    const QByteArray alt = lesen(pfad);
    // Command8_Click outputs the saved sheet as a PDF into the year's Archiv folder. That output
    // issues invoice 17, and the question on the next save depends on it. If the output fails, the
    // assertion prints the messages.
    h.f->Command8_Click();
    QVERIFY2(QFile::exists(h.jahr() + QStringLiteral("/Archiv/17.pdf")), qPrintable(h.meldungstexte().join('|')));

    h.kunde({"Schmidt KG", "", "Weg 1", "12345 Berlin", "K-10", ""});
    h.p->meldungenLeeren();
    // Only the three-button question gets the row's answer. Every other message is answered Ja, so
    // the follow-up steps of cancelling go ahead unasked.
    h.p->setAntwortgeber([antwort](const Programm::Meldung& m) {
        return m.knoepfe == Programm::Knoepfe::JaNeinAbbrechen ? Programm::Antwort(antwort) : Programm::Antwort::Ja;
    });
    h.f->Command1_Click();
    const Programm::Meldung frage = h.p->meldungen().value(0);
    QCOMPARE(frage.knoepfe, Programm::Knoepfe::JaNeinAbbrechen);
    QCOMPARE(frage.titel, QStringLiteral("Rechnung 17 speichern"));
    // A locked invoice is refused with the text naming its issue date and the GoBD rule, and its
    // file stays byte for byte. An unlocked one gets the plain overwrite question and, answered
    // Ja, the file takes the new customer.
    if (festschreiben) {
        QVERIFY2(frage.text.startsWith(QStringLiteral("Die Rechnung 17 wurde am ")), qPrintable(frage.text));
        QVERIFY(frage.text.contains(QStringLiteral("ist festgeschrieben (GoBD): sie kann nicht mehr überschrieben, "
                                                   "geändert oder gelöscht werden.")));
        QCOMPARE(lesen(pfad), alt);
    } else {
        QCOMPARE(frage.text, QStringLiteral("Die Rechnung Nr.:17 existiert bereits möchten sie Diese ersetzen ?"));
        QVERIFY(lesen(pfad).contains("Schmidt KG"));
    }
    if (antwort == int(Programm::Antwort::Ja) && festschreiben)
        QCOMPARE(h.p->meldungen().value(1).titel, QStringLiteral("Stornieren"));
    // The number box shows the number the changed sheet was saved under, or still 17 when nothing
    // was saved. On failure the message prints the box and all messages.
    QVERIFY2(h.f->Text6->text() == (gespeichertAls.isEmpty() ? QStringLiteral("17") : gespeichertAls),
             qPrintable(h.f->Text6->text() + QStringLiteral(" | ") + h.meldungstexte().join(QStringLiteral(" | "))));
    // When saved under a new number, that file holds the changes, the counter stands one above it,
    // and 17 is untouched. For example, in "stornieren" the Stornorechnung takes 18, the sheet
    // takes 19 and the counter becomes 20.
    if (!gespeichertAls.isEmpty() && gespeichertAls != QStringLiteral("17")) {
        QVERIFY(lesen(h.jahr() + QStringLiteral("/") + gespeichertAls + QStringLiteral(".rcn")).contains("Schmidt KG"));
        QCOMPARE(h.zaehler(), QString::number(gespeichertAls.toInt() + 1));
        QCOMPARE(lesen(pfad), alt);
    }
    if (antwort == int(Programm::Antwort::Ja) && festschreiben) {
        // The original is cancelled by 18, which refers to it and holds none of the changed sheet.
        const QByteArray storno = lesen(h.jahr() + QStringLiteral("/18.rcn"));
        QVERIFY2(storno.contains("#Bezug Stornorechnung 17 "), storno.constData());
        QVERIFY(!storno.contains("Schmidt KG"));
        QVERIFY(h.f->Text6->text() != QStringLiteral("18"));
    }
    // The saved sheet output: a new invoice, a new version, or refused while it is 17 and locked.
    h.p->meldungenLeeren();
    h.f->Command8_Click();
    // QTEST compares the listing with the row's "archiv" column. Unlocked, the second output of
    // the changed 17 adds "17-v2.pdf" next to "17.pdf".
    QTEST(QDir(h.jahr() + QStringLiteral("/Archiv")).entryList(QDir::Files, QDir::Name), "archiv");
    // Locked and not saved again, the sheet still reads 17 but differs from the issued invoice, so
    // the output is refused with this text.
    if (festschreiben && gespeichertAls.isEmpty())
        QVERIFY(h.p->meldungen().last().text.contains(QStringLiteral("ist festgeschrieben; die geänderte Fassung "
                                                                     "wird nicht ausgegeben.")));
}

// The counter expected after an empty-number save: an invoice still advances it from 17 to 18,
// while an offer leaves it at 17.
void TestSpeichern::leereNummer_data() {
    QTest::addColumn<bool>("angebot");
    QTest::addColumn<QString>("zaehler");
    QTest::newRow("Rechnung") << false << "18";
    QTest::newRow("Angebot") << true << "17";
}

// Clearing the number box makes the save refuse with only the Keine message and nothing written
// into the year folder.
void TestSpeichern::leereNummer() {
    QFETCH(bool, angebot);
    QFETCH(QString, zaehler);
    Hauptfenster h("Rech-Nr=17\r\n");
    beispielBlatt(h);
    h.f->Check1[1]->setChecked(angebot);
    h.f->Text6->clear();
    h.f->Command1_Click();
    QCOMPARE(h.meldungstexte(), QStringList{Keine});
    QCOMPARE(h.p->meldungen()[0].titel, Programm::StandardTitel);
    QVERIFY(QDir(h.jahr()).isEmpty());
    // As described: an invoice save with an empty number still advances the counter.
    QCOMPARE(h.zaehler(), zaehler);
}

// Numbers that would reach out of the year folder or are not plain names: parent paths,
// separators, an absolute path, a dot and a trailing blank. One offer row checks that offers are
// refused the same way.
void TestSpeichern::abgewieseneNummer_data() {
    QTest::addColumn<QString>("nummer");
    QTest::addColumn<bool>("angebot");
    QTest::newRow("Ordner darueber") << "../17" << false;
    QTest::newRow("zwei Punkte") << ".." << false;
    QTest::newRow("Schraegstrich") << "2025/17" << false;
    QTest::newRow("absolut") << "/tmp/17" << false;
    QTest::newRow("Rueckstrich") << "17\\1" << false;
    QTest::newRow("Punkt") << "17.5" << false;
    QTest::newRow("Leerzeichen") << "17 " << false;
    QTest::newRow("Angebot darueber") << "../17" << true;
}

// The file listing and the ini bytes are taken before the save, so the refusal can be shown to
// change neither the files nor the counter.
void TestSpeichern::abgewieseneNummer() {
    QFETCH(QString, nummer);
    QFETCH(bool, angebot);
    Hauptfenster h("Rech-Nr=17\r\n");
    beispielBlatt(h);
    h.f->Check1[1]->setChecked(angebot);
    h.f->Text6->setText(nummer);
    const QStringList vorher = alleDateien(h.dir.path());
    const QByteArray ini = lesen(h.ini());
    h.f->Command1_Click();
    QCOMPARE(h.p->meldungen().size(), 1);
    const Programm::Meldung m = h.p->meldungen()[0];
    QVERIFY2(m.text.startsWith(
                 QStringLiteral("Die Rechnungsnummer darf nur Ziffern, Buchstaben, - und _ enthalten.")),
             qPrintable(m.text));
    QCOMPARE(m.titel, Titel);
    QCOMPARE(alleDateien(h.dir.path()), vorher);
    QCOMPARE(lesen(h.ini()), ini);
    // "../17" relative to the year folder would land in the program folder, so that is where no
    // 17.rcn may appear.
    QVERIFY(!QFile::exists(h.dir.path() + QStringLiteral("/17.rcn")));

    // Letters, digits, "-" and "_" are fine.
    h.p->meldungenLeeren();
    // A number made of letters, digits, "-" and "_" is saved, with the extension following the
    // offer box.
    h.f->Text6->setText(QStringLiteral("R-17_b"));
    h.f->Command1_Click();
    QVERIFY(
        QFile::exists(h.jahr() + (angebot ? QStringLiteral("/R-17_b.ang") : QStringLiteral("/R-17_b.rcn"))));
}

// With the offer box checked, the button text changes and an existing 17.ang is replaced without a
// question, even though the answerer would say Nein. The only message is the success text, which
// still reads "Rechnung". The offer file equals the invoice fixture, the counter stays 17 and no
// .rcn appears.
void TestSpeichern::angebotOhneFrageUndZaehler() {
    Hauptfenster h("Rech-Nr=17\r\n");
    beispielBlatt(h);
    h.f->Check1[1]->setChecked(true);
    QCOMPARE(h.f->Command1->text(), QStringLiteral("aktuelles Angebot speichern"));
    const QString pfad = h.jahr() + QStringLiteral("/17.ang");
    QVERIFY(schreiben(pfad, ";17;altes Angebot\r\n"));
    h.p->setAntwortgeber([](const Programm::Meldung&) { return Programm::Antwort::Nein; });
    h.f->Command1_Click();
    QCOMPARE(h.p->meldungen().size(), 1);
    QCOMPARE(h.p->meldungen()[0].text,
             QStringLiteral("Rechnung unter ") + pfad + QStringLiteral(" erfolgreich gespeichert."));
    QCOMPARE(lesen(pfad), lesen(fixture("rundreise.rcn")));
    QCOMPARE(h.zaehler(), QStringLiteral("17"));
    QVERIFY(!QFile::exists(h.jahr() + QStringLiteral("/17.rcn")));
}

// Four ways the file cannot be written: the year folder is missing, the year folder is a file,
// 17.rcn is a folder, or the year folder is locked.
void TestSpeichern::fehlschlag_data() {
    QTest::addColumn<QString>("fall");
    QTest::newRow("Jahresordner fehlt") << "fehlt";
    QTest::newRow("Jahresordner ist eine Datei") << "datei";
    QTest::newRow("Rechnung ist ein Ordner") << "ordner";
    QTest::newRow("Jahresordner gesperrt") << "gesperrt";
}

// Each case prepares the disk so that writing 17.rcn must fail. "fehlt" removes the year folder,
// "datei" puts a file in its place, "ordner" makes 17.rcn a non-empty folder, and "gesperrt"
// writes an old 17.rcn and then locks the folder. If ordnerSperren fails, the row goes to
// UMGEBUNG_FEHLT with SperreFehlt.
void TestSpeichern::fehlschlag() {
    QFETCH(QString, fall);
    Hauptfenster h("Rech-Nr=17\r\n");
    beispielBlatt(h);
    const QString pfad = h.jahr() + QStringLiteral("/17.rcn");
    const QByteArray alt = ";17;alte Rechnung;;;;;;16.12.2026;\r\n;1;Alt;1,00;1,00;19,00;0,160;1,00;EUR\r\n";
    if (fall == QLatin1String("fehlt")) {
        QVERIFY(QDir(h.jahr()).removeRecursively());
    } else if (fall == QLatin1String("datei")) {
        QVERIFY(QDir(h.jahr()).removeRecursively());
        QVERIFY(schreiben(h.jahr(), alt));
    } else if (fall == QLatin1String("ordner")) {
        QVERIFY(QDir().mkpath(pfad + QStringLiteral("/inhalt")));
    } else {
        QVERIFY(schreiben(pfad, alt));
        if (!ordnerSperren(h.jahr())) UMGEBUNG_FEHLT(SperreFehlt);
    }
    const QStringList vorher = alleDateien(h.dir.path());

    h.f->Command1_Click();
    // The folder is unlocked right after the save, before any assertion can return early, so that
    // it can be read and removed afterwards.
    if (fall == QLatin1String("gesperrt")) ordnerFreigeben(h.jahr());

    const QList<Programm::Meldung>& m = h.p->meldungen();
    // Other messages, such as the overwrite question in "gesperrt", may come first, so the last
    // message is the one checked as the error.
    const Programm::Meldung fehler = m.last();
    QVERIFY2(fehler.text.startsWith(QStringLiteral("Rechnung konnte nicht gespeichert werden ! ")),
             qPrintable(fehler.text));
    // The error text must carry something after its fixed opening. For the missing folder, that is
    // exactly fehler_code(76).
    QVERIFY(fehler.text.size() > QStringLiteral("Rechnung konnte nicht gespeichert werden ! ").size());
    QCOMPARE(fehler.titel, Titel);
    QCOMPARE(fehler.knoepfe, Programm::Knoepfe::OK);
    if (fall == QLatin1String("fehlt"))
        QCOMPARE(fehler.text,
                 QStringLiteral("Rechnung konnte nicht gespeichert werden ! ") + fehler_code(76));
    // Nothing changed on disk but the counter, which advances as after a success.
    QStringList nachher = alleDateien(h.dir.path());
    QCOMPARE(nachher, vorher);
    if (fall == QLatin1String("datei")) QCOMPARE(lesen(h.jahr()), alt);
    if (fall == QLatin1String("gesperrt")) QCOMPARE(lesen(pfad), alt);
    if (fall == QLatin1String("ordner")) QVERIFY(QFileInfo(pfad).isDir());
    QCOMPARE(h.zaehler(), QStringLiteral("18"));
}

// The setup runs before the window is built and puts a folder where the settings file belongs. The
// invoice is still written, and a second message then reports that the counter could not be
// stored.
void TestSpeichern::zaehlerNichtSchreibbar() {
    // The settings file's place is taken by a folder: the counter cannot be stored, and says so.
    Hauptfenster h({},
                   [](const QString& dir) { QDir().mkpath(iniPfadFuer(dir, QStringLiteral("kontorix"))); });
    beispielBlatt(h);
    h.f->Text6->setText(QStringLiteral("5"));
    h.f->Command1_Click();
    QVERIFY(QFile::exists(h.jahr() + QStringLiteral("/5.rcn")));
    QCOMPARE(h.p->meldungen().size(), 2);
    QVERIFY(h.p->meldungen()[1].text.startsWith(QStringLiteral("Die nächste Rechnungsnummer konnte nicht")));
    QCOMPARE(h.p->meldungen()[1].titel, Titel);
}

void TestSpeichern::vollerDatentraeger() {
    // The program folder lies on a full disk: saving over invoice 17 ("Ja") reports 61, the old
    // invoice stays as it was, and so does the counter, whose update reports 61 as well.
    Hauptfenster h;
    // VollerDatentraeger prepares a full disk for the program folder. When it is not ready, the
    // test goes to UMGEBUNG_FEHLT with its reason.
    VollerDatentraeger traeger(h.dir.path());
    if (!traeger.bereit()) UMGEBUNG_FEHLT(traeger.grund());
    QVERIFY(QDir().mkpath(h.jahr()));
    QVERIFY(schreiben(h.ini(), "[Einstellungen]\r\nRech-Nr=17\r\n"));
    // The ini is written after the window was built, so the new-sheet command is what reads
    // counter 17 into the number box.
    h.f->Command3_Click(4);
    QCOMPARE(h.f->Text6->text(), QStringLiteral("17"));
    h.zeile(1, {"1", "Erste Fassung", "1,00", "5,00", "19,00", "0,798", "5,00", "EUR"});
    h.f->Command1_Click();
    const QString pfad = h.jahr() + QStringLiteral("/17.rcn");
    const QByteArray alt = lesen(pfad);
    QVERIFY(alt.contains("Erste Fassung"));
    QCOMPARE(h.zaehler(), QStringLiteral("18"));

    // The disk is filled only after the first save, so the first version of 17 and counter 18
    // exist before writing fails.
    QVERIFY(traeger.fuellen());
    const QStringList vorher = alleDateien(h.dir.path());
    h.zeile(1, {"1", "Zweite Fassung", "1,00", "5,00", "19,00", "0,798", "5,00", "EUR"});
    h.p->meldungenLeeren();
    h.p->setAntwortgeber([](const Programm::Meldung&) { return Programm::Antwort::Ja; });
    h.f->Command1_Click();
    const QStringList texte = h.meldungstexte();
    // Three messages are expected: the overwrite question, the save error with code 61, and the
    // counter update's error with the same code.
    QCOMPARE(texte.size(), 3);
    QCOMPARE(texte[0], ueberschreibenFrage(QStringLiteral("17")));
    QCOMPARE(texte[1],
             QStringLiteral("Rechnung konnte nicht gespeichert werden !   61 Der Datenträger ist voll "));
    QVERIFY2(texte[2].contains(QStringLiteral("  61 Der Datenträger ist voll ")), qPrintable(texte[2]));
    QCOMPARE(lesen(pfad), alt);
    QCOMPARE(h.zaehler(), QStringLiteral("18"));
    QCOMPARE(alleDateien(h.dir.path()), vorher);
}

// Each row gives the settings text, the files under the 2026 folder, the number the main window
// shows, and the start number the settings window shows with its leading blank.
void TestSpeichern::nummernfenster_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QStringList>("dateien");
    QTest::addColumn<QString>("hauptfenster");
    QTest::addColumn<QString>("startnummer");
    QTest::newRow("17 belegt, 18 frei") << QByteArray("Rech-Nr=17\r\n") << QStringList{"17.rcn"} << "18"
                                        << " 18";
    QTest::newRow("beide belegt") << QByteArray("Rech-Nr=17\r\n") << QStringList{"17.rcn", "18.rcn"} << "19"
                                  << " 19";
    QTest::newRow("ohne Zaehler, 0 und 1 belegt") << QByteArray() << QStringList{"0.rcn", "1.rcn"} << "2"
                                                  << " 2";
    QTest::newRow("17 frei") << QByteArray("Rech-Nr=17\r\n") << QStringList{"18.rcn"} << "17"
                             << " 17";
    QTest::newRow("Angebote zaehlen nicht") << QByteArray("Rech-Nr=17\r\n") << QStringList{"17.ang"} << "17"
                                            << " 17";
    QTest::newRow("ohne Zaehler") << QByteArray() << QStringList{} << "0"
                                  << " 0";
    QTest::newRow("ohne Zaehler, 0 belegt") << QByteArray() << QStringList{"0.rcn"} << "1"
                                            << " 1";
    QTest::newRow("Ziffern und Buchstaben") << QByteArray("Rech-Nr=17abc\r\n") << QStringList{} << "17"
                                            << " 17";
    QTest::newRow("keine Zahl") << QByteArray("Rech-Nr=abc\r\n") << QStringList{} << "0"
                                << " 0";
    QTest::newRow("riesig") << QByteArray("Rech-Nr=99999999999999999999999\r\n") << QStringList{}
                            << "999999999999999"
                            << " 999999999999999";
}

// The setup creates the folder 2026 and its files before the window opens, so the number offered
// at start already sees them. Each file holds ";\r\n".
void TestSpeichern::nummernfenster() {
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, dateien);
    QFETCH(QString, hauptfenster);
    QFETCH(QString, startnummer);
    Hauptfenster h(ini, [&dateien](const QString& dir) {
        QDir().mkpath(dir + QStringLiteral("/2026"));
        for (const QString& d : dateien)
            schreiben(dir + QStringLiteral("/2026/") + d, ";\r\n");
    });
    // The main window's box shows the number without the blank, and the settings window's Text5
    // shows the search result as it is.
    QCOMPARE(h.f->Text6->text(), hauptfenster);
    QCOMPARE(h.p->fenster<Einstellungen>().Text5->text(), startnummer);
}

void TestSpeichern::semikolonInBezeichnung() {
    // An older file whose description held ";": read back, the text after it moves into the
    // quantity column and the rest one column right, as before.
    Hauptfenster h("Rech-Nr=3\r\n");
    QVERIFY(
        schreiben(h.jahr() + QStringLiteral("/3.rcn"),
                  ";3;9,00;a;b;c;d;e;16.12.2026;\r\n;1;Schrauben; M4;2,00;4,50;19,00;1,437;9,00;EUR\r\n"));
    lad_rech& l = h.p->fenster<lad_rech>();
    l.Form_Activate();
    QVERIFY(l.File1_Waehlen(QStringLiteral("3.rcn")));
    l.Command1_Click(0);
    QCOMPARE(h.g().TextMatrix(1, 1), QStringLiteral("Schrauben"));
    QCOMPARE(h.g().TextMatrix(1, 2), QStringLiteral(" M4"));
    QCOMPARE(h.g().TextMatrix(1, 3), QStringLiteral("2,00"));
    QCOMPARE(h.g().TextMatrix(1, 4), QStringLiteral("4,50"));
}

void TestSpeichern::zeilenumbruchEingefuegt() {
    // Line breaks pasted (context menu) into customer boxes, also length-limited ones, and into the
    // cell editor arrive as blanks: the saved invoice reopens with all its lines.
    Hauptfenster h("Rech-Nr=3\r\n");
    // CR-LF and LF in pasted text each end up as a single blank. The trailing CR of the second
    // text leaves a trailing blank: "z. Hd. Frau Öz ".
    QGuiApplication::clipboard()->setText(QStringLiteral("Müller\r\n[GmbH]"));
    h.f->Text4[0]->paste();
    QGuiApplication::clipboard()->setText(QStringLiteral("z. Hd.\nFrau Öz\r"));
    h.f->Text4[5]->paste();
    // setText on a customer box is filtered too, so "K\r\n9" becomes "K 9".
    h.f->Text4[4]->setText(QStringLiteral("K\r\n9"));
    h.g().setCol(1);
    h.g().setRow(1);
    QGuiApplication::clipboard()->setText(QStringLiteral("Kaffee\nBohnen"));
    h.f->Text1->selectAll();
    h.f->Text1->paste();
    QCOMPARE(h.f->Text1->text(), QStringLiteral("Kaffee Bohnen"));
    int runter = 40; // Down appends a row and leaves the cell, which commits it
    h.f->Text1_KeyDown(runter, 0);
    QCOMPARE(h.kundeLesen(), QStringList({"Müller [GmbH]", "", "", "", "K 9", "z. Hd. Frau Öz "}));

    h.f->Command1_Click();
    const QByteArray datei = lesen(h.jahr() + QStringLiteral("/3.rcn"));
    // Exactly two line breaks, for the info line and the one position, each ending in CR-LF. No
    // break has leaked into a field, which would split a record on reading.
    QCOMPARE(datei.count('\n'), 2);
    QCOMPARE(datei.count('\r'), 2);
    // A new sheet comes first, so the customer and cell checks after loading show what the file
    // brought back.
    h.f->Command3_Click(4);
    lad_rech& l = h.p->fenster<lad_rech>();
    l.Form_Activate();
    QVERIFY(l.File1_Waehlen(QStringLiteral("3.rcn")));
    l.Command1_Click(0);
    QCOMPARE(h.kundeLesen(), QStringList({"Müller [GmbH]", "", "", "", "K 9", "z. Hd. Frau Öz "}));
    QCOMPARE(h.g().TextMatrix(1, 1), QStringLiteral("Kaffee Bohnen"));
    QCOMPARE(h.f->Text6->text(), QStringLiteral("3"));
}

void TestSpeichern::nummerFremderSchriftOderZuLang() {
    // A number in letters the document file cannot hold is refused before anything is written.
    Hauptfenster h("Rech-Nr=17\r\n");
    beispielBlatt(h);
    const QByteArray ini = lesen(h.ini());
    // The refusal names the first foreign character, 发. No file is written and the ini bytes stay
    // the same, so the counter did not advance.
    h.f->Text6->setText(QStringLiteral("发票17"));
    h.f->Command1_Click();
    QCOMPARE(h.p->meldungen().size(), 1);
    QVERIFY2(
        h.p->meldungen()[0].text.startsWith(QStringLiteral("Die Rechnungsnummer enthält das Zeichen „发“")),
        qPrintable(h.p->meldungen()[0].text));
    QVERIFY(QDir(h.jahr()).isEmpty());
    QCOMPARE(lesen(h.ini()), ini);

    // A number too long for a file name fails with the file-name error's text.
    h.p->meldungenLeeren();
    // Three hundred digits pass the character check, but creating the file fails with the text of
    // code 52, and the year folder stays empty.
    h.f->Text6->setText(QString(300, QLatin1Char('1')));
    h.f->Command1_Click();
    QCOMPARE(h.meldungstexte().value(0),
             QStringLiteral("Rechnung konnte nicht gespeichert werden !   52 Dateiname oder -nummer falsch"));
    QVERIFY(QDir(h.jahr()).isEmpty());
}

// The four ways the typed sheet is used: saving, printing, the preview and the exports.
void TestSpeichern::getipptOhneZelleZuVerlassen_data() {
    QTest::addColumn<QString>("weg");
    QTest::newRow("speichern") << "speichern";
    QTest::newRow("drucken") << "drucken";
    QTest::newRow("Vorschau") << "Vorschau";
    QTest::newRow("Export") << "Export";
}

void TestSpeichern::getipptOhneZelleZuVerlassen() {
    // A price typed into the editor and not committed by leaving the cell is what saving, printing,
    // the preview and the exports see.
    QFETCH(QString, weg);
    // The settings give an empty Drucker, so the printing row meets no printer.
    Hauptfenster h("Rech-Nr=17\r\nWert=19\r\nDrucker=\r\n");
    h.g().setCol(1);
    h.g().setRow(1);
    tastatur::tippen(h.f->Text1, QStringLiteral("Kaffee"));
    // Right moves the editor to the next column, which puts "Kaffee" and "2" into the grid. The
    // final "4,5" stays only in the editor, as the empty cell check shows.
    QTest::keyClick(h.f->Text1, Qt::Key_Right);
    tastatur::tippen(h.f->Text1, QStringLiteral("2"));
    QTest::keyClick(h.f->Text1, Qt::Key_Right);
    tastatur::tippen(h.f->Text1, QStringLiteral("4,5"));
    QCOMPARE(h.g().TextMatrix(1, 3), QString());

    if (weg == QLatin1String("speichern") || weg == QLatin1String("Export")) {
        h.f->Command1_Click();
        const QByteArray datei = lesen(h.jahr() + QStringLiteral("/17.rcn"));
        // The saved position carries 4,5 as "4,50" and the derived values: 2 × 4,50 = 9,00, and
        // 9,00 × 19 / 119 = 1,437 tax. The info line carries the total 9,00.
        QVERIFY2(datei.endsWith(";1;Kaffee;2,00;4,50;19,00;1,437;9,00;EUR\r\n"), datei.constData());
        QVERIFY(datei.startsWith(";17;9,00;"));
        // The exports read the saved file, not the window. The CSV must hold the position line,
        // and the MDB export must succeed with no message text.
        if (weg == QLatin1String("Export")) {
            QTemporaryDir ziel;
            const Belegvorgaben v{false, Gebietsschema::deutschland()};
            CsvExport csv(QStringLiteral("MWSt."), QStringLiteral("EUR"));
            const Exportergebnis e = dateiExportieren(csv, h.jahr() + QStringLiteral("/17.rcn"),
                                                      ziel.filePath(QStringLiteral("17.csv")), v);
            QVERIFY(e.ok);
            QVERIFY(lesen(ziel.filePath(QStringLiteral("17.csv")))
                        .contains("1;Kaffee;2,00;4,50;19,00;1,437;9,00;EUR"));
            MdbExport datenbank;
            const Exportergebnis mdb = dateiExportieren(datenbank, h.jahr() + QStringLiteral("/17.rcn"),
                                                        ziel.filePath(QStringLiteral("17.mdb")), v);
            QVERIFY(mdb.ok && mdb.text.isEmpty());
        }
        return;
    }
    if (weg == QLatin1String("drucken")) {
        // No printer is set up: the job stops with its message, after taking the sheet as it is.
        h.f->Command3_Click(3);
        QCOMPARE(h.meldungstexte(), QStringList{QStringLiteral("Kein Drucker verfügbar - Druckfehler")});
    } else {
        // The Vorschau row goes through the settings window's Command4_Click.
        h.p->fenster<Einstellungen>().Command4_Click();
    }
    // After printing or the preview, the editor's text has reached the grid and the total box, and
    // druckdatenSammeln reads the same price and total.
    QCOMPARE(h.g().TextMatrix(1, 3), QStringLiteral("4,50"));
    QCOMPARE(h.f->Text5->text(), QStringLiteral("9,00"));
    const Druckdaten d = druckdatenSammeln(*h.p);
    QCOMPARE(d.beleg.zeilen[0].text(3), QStringLiteral("4,50"));
    QCOMPARE(d.beleg.summen.gesamt.text(2, d.beleg.gebiet), QStringLiteral("9,00"));
}

void TestSpeichern::einstellungenAbbrechenBehaeltDokument_data() {
    QTest::addColumn<bool>("angebot");
    QTest::newRow("Rechnung") << false;
    QTest::newRow("Angebot") << true;
}

void TestSpeichern::einstellungenAbbrechenBehaeltDokument() {
    // An opened invoice keeps its number and title while the settings are looked at and cancelled;
    // saving it again replaces it (after the question) instead of writing it a second time.
    QFETCH(bool, angebot);
    Hauptfenster h("Rech-Nr=17\r\n");
    const QString datei = angebot ? QStringLiteral("1001.ang") : QStringLiteral("1001.rcn");
    QVERIFY(schreiben(h.jahr() + QLatin1Char('/') + datei,
                      ";1001;5,00;Kunde;;;;;16.12.2026;\r\n;1;Alt;1,00;5,00;19,00;0,798;5,00;EUR\r\n"));
    lad_rech& l = h.p->fenster<lad_rech>();
    l.Form_Activate();
    l.Check1->setChecked(angebot);
    QVERIFY(l.File1_Waehlen(datei));
    l.Command1_Click(0);
    // Loading sets the number box to the file's number and Label4 to the document kind, "Angebot"
    // or "Rechnung".
    QCOMPARE(h.f->Text6->text(), QStringLiteral("1001"));
    const QString titel = h.f->Label4->text();
    QCOMPARE(titel, angebot ? QStringLiteral("Angebot") : QStringLiteral("Rechnung"));

    // Command3_Click(2) opens the settings. Command2_Click(1) leaves them without saving, and it
    // must not replace the opened document's number or title with the offered next number.
    h.f->Command3_Click(2);
    Einstellungen& e = h.p->fenster<Einstellungen>();
    e.Form_Activate(); // as becoming the active window does
    QCOMPARE(h.f->Text6->text(), QStringLiteral("1001"));
    e.Command2_Click(1);
    QCOMPARE(h.f->Text6->text(), QStringLiteral("1001"));
    QCOMPARE(h.f->Label4->text(), titel);

    h.p->meldungenLeeren();
    h.f->Command1_Click();
    // The second save finds the document it came from, so the year folder still holds just that
    // one file. An invoice asks the overwrite question first; an offer is replaced unasked.
    QCOMPARE(alleDateien(h.jahr()), QStringList{h.jahr() + QLatin1Char('/') + datei});
    if (!angebot) QCOMPARE(h.meldungstexte().value(0), ueberschreibenFrage(QStringLiteral("1001")));

    // Saving the settings still shows the next number: the invoice saved again advanced the counter
    // (an offer does not), and the start number the dialog showed before does not set it back.
    e.Command2_Click(0);
    QCOMPARE(h.f->Text6->text(), angebot ? QStringLiteral("17") : QStringLiteral("18"));
}


void TestSpeichern::stornierenImHauptfenster() {
    // "Stornieren" on the opened, issued invoice: asked first, then the Stornorechnung is saved,
    // issued and opened on the sheet; saved again it stays one, and printing shows it as one.
    Hauptfenster h("Rech-Nr=18\r\n");
    QCOMPARE(h.f->Command10->accessibleName(), QStringLiteral("Stornieren"));
    QVERIFY(QDir().mkpath(h.jahr()));
    const QString original = h.jahr() + QStringLiteral("/17.rcn");
    // The text is given as raw bytes, so the umlauts are already in the file's Windows-1252 form.
    // The file has an info line with total 14,97 and two positions.
    QVERIFY(schreiben(original, ";17;14,97;M\xfcller GmbH;Hans M\xfcller;Hauptstra\xdf" "e 5;12345 Berlin;K-9;01.12.2026;\r\n"
                                ";1;Beratung;2,00;4,50;19,00;1,437;9,00;EUR\r\n"
                                ";2;Kabel;3,00;1,99;7,00;0,391;5,97;EUR\r\n"));

    // Not yet issued: refused, nothing written.
    QVERIFY(belegOeffnen(*h.p, original));
    QCOMPARE(h.f->datei, original);
    h.p->meldungenLeeren();
    h.f->Command10->click();
    QCOMPARE(h.p->meldungen().size(), 2);
    QVERIFY2(h.p->meldungen().at(1).text.contains(QStringLiteral("noch nicht ausgestellt: Sie können sie ändern")),
             qPrintable(h.p->meldungen().at(1).text));
    QCOMPARE(QDir(h.jahr()).entryList(QDir::Files), QStringList{QStringLiteral("17.rcn")});

    // Issued, then cancelled; answering No to the question does nothing.
    const Dateibeleg d = belegAusDatei(original, {false, Gebietsschema::deutschland()});
    QVERIFY(d.beleg);
    const journal::Rechnungsbuch buch(h.dir.path(), 2026);
    QVERIFY(buch.ausstellen(*journal::ausstellungAus(*d.beleg).ausstellung, {{QString(), "pdf", "%PDF-1.7"}}).ok());
    h.p->setAntwortgeber([](const Programm::Meldung&) { return Programm::Antwort::Nein; });
    h.f->Command10->click();
    QCOMPARE(QDir(h.jahr()).entryList(QDir::Files), (QStringList{"17.rcn", "Rechnungsbuch.csv"}));
    // With the answerer cleared, the question no longer gets Nein, and the cancellation goes ahead
    // with its report as the second message.
    h.p->setAntwortgeber({});
    h.p->meldungenLeeren();
    h.f->Command10->click();
    QVERIFY2(h.p->meldungen().size() == 2 && h.p->meldungen().at(1).text.startsWith(QStringLiteral("Die Stornorechnung 18 wurde")),
             qPrintable(h.meldungstexte().join('\n')));
    // The Stornorechnung takes the counter's 18 and is opened on the sheet: quantities negated
    // (-2,00 at the same 4,50), the total -14,97, and a reference to 17 with its date and year.
    // Invoice 17 is marked Storniert, and 18 was issued with 18.pdf.
    const QString storno = h.jahr() + QStringLiteral("/18.rcn");
    QCOMPARE(h.f->datei, storno);
    QCOMPARE(h.f->Text6->text(), QStringLiteral("18"));
    QCOMPARE(h.f->Text7->text(), QStringLiteral("16.12.2026"));
    QCOMPARE(h.zeileLesen(1).mid(1, 3), (QStringList{"Beratung", "-2,00", "4,50"}));
    QCOMPARE(h.f->Text5->text(), QStringLiteral("-14,97"));
    QVERIFY(h.f->bezug);
    QCOMPARE(*h.f->bezug, (Rechnungsbezug{Korrekturart::Stornorechnung, "17", "01.12.2026", 2026}));
    QCOMPARE(buch.belegauskunft(QStringLiteral("17")).stand->status, journal::Belegstatus::Storniert);
    QVERIFY(QFile::exists(h.jahr() + QStringLiteral("/18.pdf")));

    // Printing from the window shows it as a Stornorechnung; saving keeps its reference line.
    QCOMPARE(belegtitel(druckdatenSammeln(*h.p).beleg), QStringLiteral("Stornorechnung"));
    // Saving the opened Stornorechnung again leaves its bytes as they were, and the file ends with
    // the reference line.
    const QByteArray gespeichert = lesen(storno);
    h.f->Command1_Click();
    QCOMPARE(lesen(storno), gespeichert);
    QVERIFY(gespeichert.endsWith("#Bezug Stornorechnung 17 01.12.2026 2026\r\n"));
    // A new sheet is no Stornorechnung.
    h.f->Command3_Click(4);
    QVERIFY(!h.f->bezug);
    QVERIFY(h.f->datei.isEmpty());
}

// QTEST_MAIN creates a full application, which the widgets, the clipboard and grab need.
QTEST_MAIN(TestSpeichern)
#include "tst_speichern.moc"

void TestSpeichern::ohnePreis_data() {
    QTest::addColumn<bool>("angebot");
    QTest::addColumn<QStringList>("zeile");
    // Each row gives the offer flag, the one row put on the sheet (empty means a blank sheet), the
    // expected answer to the price question (0 means no question is expected) and whether a file
    // results.
    QTest::addColumn<int>("antwort"); // 0: no question
    QTest::addColumn<bool>("gespeichert");
    const QStringList nurText{"", "Nur Text", "", "", "", "", "", ""};
    const QStringList mitPreis{"1", "Kaffee", "2,00", "4,50", "19,00", "1,437", "9,00", "EUR"};
    const QStringList preisOhneBezeichnung{"1", "", "2,00", "4,50", "19,00", "1,437", "9,00", "EUR"};
    QTest::newRow("nur Text, Nein") << false << nurText << int(Programm::Antwort::Nein) << false;
    QTest::newRow("nur Text, Ja") << false << nurText << int(Programm::Antwort::Ja) << true;
    QTest::newRow("leeres Blatt, Nein") << false << QStringList() << int(Programm::Antwort::Nein) << false;
    // A row with a price but no description counts as having no priced position.
    QTest::newRow("Preis ohne Bezeichnung wird nicht gespeichert")
        << false << preisOhneBezeichnung << int(Programm::Antwort::Nein) << false;
    QTest::newRow("mit Preis") << false << mitPreis << 0 << true;
    QTest::newRow("Angebot ohne Preis") << true << nurText << 0 << true;
}

void TestSpeichern::ohnePreis() {
    // An invoice takes its number for good: one without a priced position is saved only when the
    // user says so. An offer may be saved empty.
    QFETCH(bool, angebot);
    QFETCH(QStringList, zeile);
    QFETCH(int, antwort);
    QFETCH(bool, gespeichert);
    Hauptfenster h("Rech-Nr=17\r\n");
    if (angebot) h.f->Check1[1]->setChecked(true);
    if (!zeile.isEmpty()) h.zeile(1, zeile);
    // Only the Ja/Nein price question gets the row's answer. Every other message is answered OK.
    h.p->setAntwortgeber([antwort](const Programm::Meldung& m) {
        return m.knoepfe == Programm::Knoepfe::JaNein ? Programm::Antwort(antwort) : Programm::Antwort::OK;
    });
    h.p->meldungenLeeren();
    h.f->Command1_Click();
    const QList<Programm::Meldung> m = h.p->meldungen();
    if (antwort != 0) {
        QVERIFY(!m.isEmpty());
        QCOMPARE(m[0].text, QStringLiteral("Die Rechnung 17 enthält keine Position mit Preis.\n\nSoll sie "
                                           "trotzdem gespeichert werden? Sie erhält damit die "
                                           "Rechnungsnummer 17."));
        QCOMPARE(m[0].titel, Titel);
        QCOMPARE(m[0].knoepfe, Programm::Knoepfe::JaNein);
        QCOMPARE(m[0].symbol, Programm::Symbol::Frage);
    } else {
        for (const Programm::Meldung& x : m)
            QVERIFY2(x.knoepfe == Programm::Knoepfe::OK, qPrintable(x.text));
    }
    // Saving after the question gives the question plus the success message (2). Saving unasked
    // gives only the success message (1). A refusal leaves only the question (1).
    QCOMPARE(m.size(), gespeichert ? (antwort != 0 ? 2 : 1) : 1);
    const QString datei = h.jahr() + (angebot ? QStringLiteral("/17.ang") : QStringLiteral("/17.rcn"));
    QCOMPARE(QFile::exists(datei), gespeichert);
    // Only a saved invoice moves the counter to 18. An offer, or a save that did not happen,
    // leaves it at 17.
    QCOMPARE(h.zaehler(), QString::number(gespeichert && !angebot ? 18 : 17));
}

void TestSpeichern::fremdeZeichenBeiDerEingabe() {
    // A character the document file cannot hold is refused where it is put in, with a message that
    // names it; everything Windows-1252 holds is taken.
    Hauptfenster h("Rech-Nr=17\r\n");
    const auto meldung = [](const QString& zeichen) -> QString {
        return QStringLiteral("Das Zeichen „") + zeichen +
               QStringLiteral("“ kann die Rechnungsdatei nicht speichern; es wurde nicht übernommen. "
                              "Möglich sind die Zeichen des westeuropäischen Zeichensatzes Windows-1252, "
                              "auch Umlaute und €.");
    };
    h.g().setCol(1);
    h.g().setRow(1);
    tastatur::tippen(h.f->Text1, QStringLiteral("Kaffee"));
    // For each field, " mit 😀" is pasted at the end. The whole paste is refused, so the field
    // keeps its previous text. QTRY_COMPARE polls until the warning arrives, since it need not be
    // there when paste returns.
    for (Textfeld* feld : {h.f->Text1, h.f->Text4[0], h.f->Text4[4], h.f->Text4[5]}) {
        const QString vorher = feld->text();
        h.p->meldungenLeeren();
        QGuiApplication::clipboard()->setText(QStringLiteral(" mit \U0001F600"));
        feld->end(false);
        feld->paste();
        QCOMPARE(feld->text(), vorher);
        QTRY_COMPARE(h.p->meldungen().size(), 1);
        QCOMPARE(h.p->meldungen()[0].text, meldung(QStringLiteral("\U0001F600")));
        QCOMPARE(h.p->meldungen()[0].symbol, Programm::Symbol::Warnung);
    }
    h.p->meldungenLeeren();
    // Typed text is filtered one character at a time. Only "Ł" is dropped from "Łukasz" and the
    // rest is kept, with one warning naming it.
    tastatur::tippen(h.f->Text4[1], QStringLiteral("Łukasz"));
    QCOMPARE(h.f->Text4[1]->text(), QStringLiteral("ukasz"));
    QTRY_COMPARE(h.p->meldungen().size(), 1);
    QCOMPARE(h.p->meldungen()[0].text, meldung(QStringLiteral("Ł")));
    h.p->meldungenLeeren();
    // „, “, Ö, ß and € are all in Windows-1252 and kept. processEvents lets any pending warning
    // arrive before the check that none came.
    tastatur::tippen(h.f->Text4[2], QStringLiteral("Straße „Ö“ 5 €"));
    QCOMPARE(h.f->Text4[2]->text(), QStringLiteral("Straße „Ö“ 5 €"));
    QCoreApplication::processEvents();
    QVERIFY(h.p->meldungen().isEmpty());
}

void TestSpeichern::fremdeZeichenBeimSpeichern_data() {
    // Each row gives where the foreign text goes (0 means customer field Text4[0], otherwise that
    // grid row's description column), the text itself, and how the refusal names the place.
    QTest::addColumn<int>("zeile"); // 0: the customer block
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("wo");
    QTest::newRow("Bezeichnung") << 1 << QStringLiteral("Kaffee \U0001F600")
                                 << QStringLiteral("Die Zelle „Bezeichnung“ in Zeile 1");
    QTest::newRow("Firmenname") << 0 << QStringLiteral("Müller \u0141ódź")
                                << QStringLiteral("Das Feld „Firmenname“");
}

void TestSpeichern::fremdeZeichenBeimSpeichern() {
    // Put in by the program (another window, an older version), such a text is refused by the save
    // before anything is asked, written or counted: never stored as "?".
    QFETCH(int, zeile);
    QFETCH(QString, text);
    QFETCH(QString, wo);
    Hauptfenster h("Rech-Nr=17\r\n");
    beispielBlatt(h);
    // setText and setTextMatrix set the text directly rather than by typing or pasting, so the
    // foreign character reaches the sheet and only the save can catch it.
    if (zeile == 0)
        h.f->Text4[0]->setText(text);
    else
        h.g().setTextMatrix(zeile, 1, text);
    const QStringList vorher = alleDateien(h.dir.path());
    h.p->meldungenLeeren();
    h.f->Command1_Click();
    QCOMPARE(h.p->meldungen().size(), 1);
    // The refusal names the first character the file cannot hold: "Ł" in "Müller Łódź", since ü
    // and ó pass, and the emoji in the cell.
    const QString zeichen = zeile == 0 ? QStringLiteral("\u0141") : QStringLiteral("\U0001F600");
    QCOMPARE(h.p->meldungen()[0].text,
             wo + QStringLiteral(" enthält das Zeichen „") + zeichen +
                 QStringLiteral("“, das die Rechnungsdatei nicht speichern kann (möglich sind die Zeichen "
                                "des westeuropäischen Zeichensatzes Windows-1252, auch Umlaute und €). Es "
                                "wurde nichts gespeichert."));
    QCOMPARE(h.p->meldungen()[0].titel, Titel);
    QCOMPARE(alleDateien(h.dir.path()), vorher);
    QCOMPARE(h.zaehler(), QStringLiteral("17"));
}

// Each row gives the loaded file's bytes, and the number and date the sheet must then show. Both
// are empty for an empty file.
void TestSpeichern::leeresDokumentLaden_data() {
    QTest::addColumn<QByteArray>("datei");
    QTest::addColumn<QString>("nummer");
    QTest::addColumn<QString>("datum");
    QTest::newRow("leere Datei") << QByteArray() << QString() << QString();
    QTest::newRow("nur Infozeile") << QByteArray(";21;;Kunde;;;;;02.02.2026;\r\n") << QStringLiteral("21")
                                   << QStringLiteral("02.02.2026");
    QTest::newRow("Text ohne Preis") << QByteArray(";22;;Kunde;;;;;02.02.2026;\r\n;;Nur Text;;;;;;\r\n")
                                     << QStringLiteral("22") << QStringLiteral("02.02.2026");
}

void TestSpeichern::leeresDokumentLaden() {
    // After an invoice of 9,00 a document without a priced position is loaded: no field keeps a
    // figure or a number of the invoice before, neither the amount nor the totals printing reads.
    QFETCH(QByteArray, datei);
    QFETCH(QString, nummer);
    QFETCH(QString, datum);
    Hauptfenster h("Rech-Nr=17\r\n");
    QVERIFY(schreiben(h.jahr() + QStringLiteral("/5.rcn"),
                      ";5;9,00;Müller;;;;;16.12.2026;\r\n;1;Kaffee;2,00;4,50;19,00;1,437;9,00;EUR\r\n"));
    QVERIFY(schreiben(h.jahr() + QStringLiteral("/6.rcn"), datei));
    lad_rech& l = h.p->fenster<lad_rech>();
    l.Form_Activate();
    QVERIFY(l.File1_Waehlen(QStringLiteral("5.rcn")));
    l.Command1_Click(0);
    // The first document fills the total box and the first sum box with 9,00, which the second
    // load must clear.
    QCOMPARE(h.f->Text5->text(), QStringLiteral("9,00"));
    QCOMPARE(h.f->Text3[0]->text(), QStringLiteral("9,00"));

    l.Form_Activate();
    QVERIFY(l.File1_Waehlen(QStringLiteral("6.rcn")));
    l.Command1_Click(0);
    QCOMPARE(h.zeileLesen(1).value(6), QString());
    QCOMPARE(h.f->Text5->text(), QString());
    // The four sum boxes Text3[0] to Text3[3] must all be empty, as well as the amount column of
    // row 1 and the total.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(h.f->Text3[i]->text(), QString());
    QCOMPARE(h.f->Text6->text(), nummer);
    QCOMPARE(h.f->Text7->text(), datum);
    // The totals printing reads come from belegAusHauptfenster. After the load, the total, the
    // amount and the tax must all be null.
    const Belegsummen summen = belegAusHauptfenster(*h.p).summen;
    QVERIFY(summen.gesamt.istNull() && summen.betrag.istNull() && summen.steuer.istNull());
}

void TestSpeichern::steuerfallImHauptfenster() {
    // The tax case chosen on the sheet: no tax shown, refused without the customer's VAT ID, saved
    // as the file's last line and back on the sheet when the document is opened again.
    Hauptfenster h("Rech-Nr=17\r\nUSTID=DE123456789\r\n");
    QCOMPARE(h.f->Combo1->accessibleName(), QStringLiteral("Steuerfall"));
    QCOMPARE(h.f->Text9->accessibleName(), QStringLiteral("USt-IdNr. Kunde"));
    QCOMPARE(h.f->Label10->buddy(), h.f->Combo1);
    // Five tax cases are offered, with "Normal" as the default.
    QCOMPARE(h.f->Combo1->count(), 5);
    QCOMPARE(h.f->Combo1->currentText(), QStringLiteral("Normal"));
    beispielBlatt(h);
    h.f->Combo1->setCurrentIndex(2);
    // Combo1_Click applies the chosen case. Index 2 sets every tax rate and tax to 0,00 and 0,000
    // but keeps the amounts, so the sum is 9,00 + 5,97 = 14,97 and the tax sum Text3[3] is 0,00.
    h.f->Combo1_Click();
    QCOMPARE(h.f->Combo1->currentText(),
             QStringLiteral("Steuerschuldnerschaft des Leistungsempfängers (§ 13b UStG)"));
    QCOMPARE(h.zeileLesen(1), QStringList({"1", "Beratung Müller & Söhne", "2,00", "4,50", "0,00", "0,000", "9,00", "EUR"}));
    QCOMPARE(h.zeileLesen(3), QStringList({"2", "Kabel", "3,00", "1,99", "0,00", "0,000", "5,97", "EUR"}));
    QCOMPARE(h.f->Text3[3]->text(), QStringLiteral("0,00"));
    QCOMPARE(h.f->Text3[1]->text(), QStringLiteral("14,97"));
    QCOMPARE(h.f->Text5->text(), QStringLiteral("14,97"));

    const QString pfad = h.jahr() + QStringLiteral("/17.rcn");
    // Without the customer's VAT ID, this case is refused before writing: no file, and the counter
    // stays 17.
    h.f->Command1_Click();
    QCOMPARE(h.meldungstexte(),
             QStringList{"Für den Steuerfall „Steuerschuldnerschaft des Leistungsempfängers (§ 13b UStG)“ fehlt: "
                         "USt-IdNr. des Kunden. Es wurde nichts gespeichert."});
    QVERIFY(!QFile::exists(pfad));
    QCOMPARE(h.zaehler(), QStringLiteral("17"));

    h.p->meldungenLeeren();
    // The ID is stored in normalised form, with blanks removed and letters upper-cased: "atu 1234
    // 5678" becomes "ATU12345678". It goes into the "#Steuerfall" line after the last position.
    h.f->Text9->setText(QStringLiteral("atu 1234 5678"));
    h.f->Command1_Click();
    QVERIFY(lesen(pfad).endsWith(";2;Kabel;3,00;1,99;0,00;0,000;5,97;EUR\r\n"
                                 "#Steuerfall Steuerschuldnerschaft ATU12345678\r\n"));
    QCOMPARE(h.zaehler(), QStringLiteral("18"));

    // A screenshot is saved only when KONTORIX_BILDSCHIRMFOTO names a folder.
    const QString foto = qEnvironmentVariable("KONTORIX_BILDSCHIRMFOTO");
    if (!foto.isEmpty()) QVERIFY(h.f->grab().save(foto + QStringLiteral("/hauptfenster-steuerfall.png")));

    // The case is the customer's default once the customer is stored.
    h.f->Command3_Click(0);
    Kundenfelder kunde;
    for (std::size_t i = 0; i < kunde.size(); ++i)
        kunde[i] = h.f->Text4[i]->text();
    QCOMPARE(kundensteuerLesen(kundenIniPfad(h.dir.path()), kunde),
             (Steuerangabe{Besteuerung::Steuerschuldnerschaft, QStringLiteral("ATU12345678")}));

    // A new sheet is normal again; the saved document brings its case back.
    h.f->Command3_Click(4);
    QCOMPARE(h.f->Combo1->currentIndex(), 0);
    QVERIFY(h.f->Text9->text().isEmpty());
    flex_laden(*h.f, pfad);
    QCOMPARE(h.f->Combo1->currentIndex(), 2);
    QCOMPARE(h.f->Text9->text(), QStringLiteral("ATU12345678"));
    const Beleg b = belegAusHauptfenster(*h.p);
    QCOMPARE(b.steuer, (Steuerangabe{Besteuerung::Steuerschuldnerschaft, QStringLiteral("ATU12345678")}));

    // Back to Normal: the file is the one of every normal invoice.
    h.f->Combo1->setCurrentIndex(0);
    h.f->Combo1_Click();
    h.f->Command1_Click();
    QVERIFY(lesen(pfad).endsWith(";2;Kabel;3,00;1,99;0,00;0,000;5,97;EUR\r\n"));
}
