// "E-Rechnung erstellen", reached from the export window: what a user sees and does, and the files
// it writes, read back with independent readers.
#include "app/ui/programm.h"
#include "einvoice/erechnungsdatei.h"
#include "masterdata/kunden.h"
#include "export/ui/erechnungsfenster.h"
#include "export/ui/gob.h"
#include "settings/ini.h"
#include "testdateien.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace erechnungsdatei;

// Qt Test class that drives the e-invoice window the way a user would. Each test slot builds its
// own program folder with anlegen, opens the window with oeffnen and then works on the shared
// members prog, p and e, which cleanup clears after every slot.
class TstERechnungsfenster : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> prog;
    // Declared after prog, so it is destroyed first here too: the program never outlives the
    // folder it reads.
    std::unique_ptr<Programm> p;
    // Non-owning pointer to the window that p hands out; cleared in cleanup so it never points
    // into a program that is already gone.
    ERechnungsfenster* e = nullptr;

    QString jahr() const { return prog->filePath(QStringLiteral("2026")); }
    QString ini() const { return iniPfadFuer(prog->path(), QStringLiteral("kontorix")); }
    // Only files, sorted by name, so the Archiv subfolder never shows up in the lists the tests
    // compare.
    QStringList dateien() const { return QDir(jahr()).entryList(QDir::Files, QDir::Name); }

    /// The program's folder with settings, Kunden.ini and the invoice `name` in the year 2026.
    void anlegen(bool netto, const QByteArray& dokument = Dokument, const QByteArray& kunden = KundenIni,
                 const QString& name = QStringLiteral("4711.rcn")) {
        // Each call replaces the whole folder, so no file from an earlier slot can leak into the
        // next one.
        prog = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(prog->path()).mkdir(QStringLiteral("2026")));
        QVERIFY(testdateien::schreiben(ini(), einstellungen(netto)));
        QVERIFY(testdateien::schreiben(prog->filePath(QStringLiteral("Kunden.ini")), kunden));
        QVERIFY(testdateien::schreiben(jahr() + QLatin1Char('/') + name, dokument));
        // Created only after every file is written, so the program finds them from its first read;
        // the fixed date keeps results independent of the day the tests run.
        p = std::make_unique<Programm>(prog->path(), Gebietsschema::deutschland(), QDate(2026, 12, 16));
    }

    /// Year and invoice chosen in the export window, then "E-Rechnung erstellen".
    void oeffnen(const QString& name = QStringLiteral("4711.rcn")) {
        GOB& g = p->fenster<GOB>();
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        const int i = g.Combo1->findText(QStringLiteral("2026"));
        QVERIFY(i >= 0);
        // setCurrentIndex does not emit activated in Qt, so the signal is emitted by hand to make
        // the export window load that year's files, as a user's pick would.
        g.Combo1->setCurrentIndex(i);
        emit g.Combo1->activated(i);
        // Exactly one exact match is required, so the click below cannot land on a similar name.
        const auto treffer = g.File1->findItems(name, Qt::MatchExactly);
        QCOMPARE(treffer.size(), 1);
        // Clicks the item's centre through the viewport, selecting it the same way a mouse user
        // does.
        QTest::mouseClick(g.File1->viewport(), Qt::LeftButton, {},
                          g.File1->visualItemRect(treffer.first()).center());
        // The caption check makes sure the next click starts the e-invoice action and not some
        // other button.
        QCOMPARE(g.erechnungKnopf->text(), QStringLiteral("E-Rechnung erstellen"));
        QTest::mouseClick(g.erechnungKnopf, Qt::LeftButton);
        // The window opened by the click is fetched from the program and must be on screen before
        // any field is read.
        e = &p->fenster<ERechnungsfenster>();
        QVERIFY(QTest::qWaitForWindowExposed(e));
    }

    void formatWaehlen(const QString& kennung) {
        // findData matches the format key stored with each entry, not the visible caption.
        const int i = e->formatWahl->findData(kennung);
        QVERIFY(i >= 0);
        e->formatWahl->setCurrentIndex(i);
    }

private slots:
    // Runs once, before the first test slot.
    void initTestCase() {
        XMLLINT_NOETIG();
        PDFWERKZEUGE_NOETIG("pdfdetach", "pdfinfo", "pdffonts", "qpdf", "pdftotext");
    }
    // Runs after every slot: pointer first, then the program, then the folder, so nothing is still
    // open when its files are deleted.
    void cleanup() {
        e = nullptr;
        p.reset();
        prog.reset();
    }

    void aufbauUndVorschlag() {
        anlegen(false);
        oeffnen();
        QCOMPARE(e->windowTitle(), QStringLiteral("E-Rechnung erstellen"));
        QCOMPARE(e->rechnungFeld->text(), QStringLiteral("4711.rcn"));
        QCOMPARE(e->kundeFeld->text(), QStringLiteral("Bäckerei Korn"));
        QCOMPARE(e->formatWahl->count(), 3);
        QCOMPARE(e->formatWahl->itemText(0), QStringLiteral("XRechnung CII"));
        QCOMPARE(e->formatWahl->itemText(1), QStringLiteral("XRechnung UBL"));
        QCOMPARE(e->formatWahl->itemText(2), QStringLiteral("ZUGFeRD PDF"));
        QCOMPARE(e->formatWahl->currentIndex(), 0);
        // Offered from Kunden.ini and the split of "PLZ + Ort".
        QCOMPARE(e->referenzFeld->text(), QStringLiteral("04011000-12345-03"));
        QCOMPARE(e->emailFeld->text(), QStringLiteral("einkauf@baeckerei-korn.example"));
        QCOMPARE(e->plzFeld->text(), QStringLiteral("12345"));
        QCOMPARE(e->ortFeld->text(), QStringLiteral("Musterstadt"));
        QCOMPARE(e->landFeld->text(), QStringLiteral("DE"));
        QVERIFY(e->hinweis->isHidden());
        // The target is the invoice's base name plus a format suffix: 4711.rcn gives
        // 4711-xrechnung.xml, and the two format changes below give 4711-xrechnung-ubl.xml and
        // 4711-zugferd.pdf.
        QCOMPARE(e->zielFeld->text(), jahr() + QStringLiteral("/4711-xrechnung.xml"));
        formatWaehlen(QStringLiteral("xrechnung-ubl"));
        QCOMPARE(e->zielFeld->text(), jahr() + QStringLiteral("/4711-xrechnung-ubl.xml"));
        formatWaehlen(QStringLiteral("zugferd"));
        QCOMPARE(e->zielFeld->text(), jahr() + QStringLiteral("/4711-zugferd.pdf"));

        // A screen reader names every control by its caption.
        const std::pair<QWidget*, const char*> namen[] = {{e->rechnungFeld, "Rechnung"},
                                                          {e->kundeFeld, "Kunde"},
                                                          {e->formatWahl, "Format"},
                                                          {e->referenzFeld, "Käuferreferenz (Leitweg-ID)"},
                                                          {e->emailFeld, "E-Mail-Adresse des Käufers"},
                                                          {e->plzFeld, "PLZ"},
                                                          {e->ortFeld, "Ort"},
                                                          {e->landFeld, "Land (z. B. DE)"},
                                                          {e->zielFeld, "Zieldatei"},
                                                          {e->erstellenKnopf, "Erstellen"},
                                                          {e->schliessenKnopf, "Schließen"}};
        for (const auto& [w, name] : namen)
            QCOMPARE(w->accessibleName(), QString::fromUtf8(name));
        // Covers labels beyond the fixed list: any label with a buddy must name that buddy with
        // its own trimmed text.
        for (QLabel* l : e->findChildren<QLabel*>())
            if (l->buddy()) QCOMPARE(l->buddy()->accessibleName(), l->text().trimmed());
        QCOMPARE(e->kaeuferRahmen->title(), QStringLiteral("Käufer"));

        // Back to the default format, so the screenshot shows the window as it first opens.
        formatWaehlen(QStringLiteral("xrechnung-cii"));
        // The image goes to the folder in KONTORIX_BILDER, or to the system temp folder if that is
        // unset; only a successful save is checked.
        const QString ziel =
            qEnvironmentVariable("KONTORIX_BILDER", QDir::tempPath()) + QStringLiteral("/erechnung.png");
        QVERIFY(e->grab().save(ziel));
    }

    void erstellen_data() {
        QTest::addColumn<bool>("netto");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QStringList>("saetze");
        QTest::addColumn<QString>("zahlbar");
        // Each format yields two rows: the same invoice read as gross prices and as net prices.
        for (const auto& [format, datei] :
             {std::pair{"xrechnung-cii", "4711-xrechnung.xml"},
              std::pair{"xrechnung-ubl", "4711-xrechnung-ubl.xml"}, std::pair{"zugferd", "4711-zugferd.pdf"}}) {
            // Gross: "7:9.34/0.65" pairs 7 with 9.34 and 0.65, where 9.34 + 0.65 = 9.99 and 7% of
            // 9.34 = 0.6538 rounds to 0.65; likewise 16.81 + 3.19 = 20.00, so the payable total is
            // 9.99 + 20.00 = 29.99.
            QTest::addRow("brutto %s", format)
                << false << format << datei << QStringList{"7:9.34/0.65", "19:16.81/3.19"} << "29.99";
            // Net: the same 9.99 and 20.00 now get tax on top, 0.70 (7% of 9.99 = 0.6993) and
            // 3.80, giving 10.69 + 23.80 = 34.49.
            QTest::addRow("netto %s", format)
                << true << format << datei << QStringList{"7:9.99/0.70", "19:20.00/3.80"} << "34.49";
        }
    }
    void erstellen() {
        QFETCH(bool, netto);
        QFETCH(QString, format);
        QFETCH(QString, datei);
        QFETCH(QStringList, saetze);
        QFETCH(QString, zahlbar);
        anlegen(netto);
        oeffnen();
        formatWaehlen(format);
        // Messages left over from opening the window are dropped, so the count below only sees
        // this click.
        p->meldungenLeeren();
        QTest::mouseClick(e->erstellenKnopf, Qt::LeftButton);
        const QString ziel = jahr() + QLatin1Char('/') + datei;
        // A single message means the write finished without any question or warning in between.
        QCOMPARE(p->meldungen().size(), 1);
        QCOMPARE(p->meldungen().first().text,
                 QStringLiteral("Die E-Rechnung wurde unter %1 gespeichert.").arg(ziel));
        QCOMPARE(p->meldungen().first().titel, QStringLiteral("E-Rechnung erstellen"));
        // A successful write hides the window; the failure tests below check that it stays
        // visible.
        QVERIFY(e->isHidden());
        // By name: "-" before "."; the invoice is issued into the journal of its year folder, and the
        // archive beside it keeps the e-invoice's bytes.
        QCOMPARE(dateien(), (QStringList{datei, QStringLiteral("4711.rcn"), QStringLiteral("Rechnungsbuch.csv")}));
        // The archived copy must match the written file byte for byte.
        QCOMPARE(testdateien::lesen(jahr() + QStringLiteral("/Archiv/") + datei), testdateien::lesen(ziel));
        // The extracted content goes into its own temporary folder, removed when auspacken goes
        // out of scope.
        QTemporaryDir auspacken;
        dateiPruefen(ziel, format, auspacken.path(), saetze, zahlbar,
                     gedruckteSummen(jahr() + QStringLiteral("/4711.rcn"), ini(), prog->path(), netto));
    }

    // A cleared e-mail field must stop the write before any file is created.
    void fehlendeEMailVorDemSchreiben() {
        anlegen(false);
        oeffnen();
        e->emailFeld->clear();
        p->meldungenLeeren();
        QTest::mouseClick(e->erstellenKnopf, Qt::LeftButton);
        QCOMPARE(p->meldungen().size(), 1);
        QVERIFY2(p->meldungen().first().text.startsWith(
                     QStringLiteral("Für die E-Rechnung fehlt: E-Mail-Adresse des Käufers")),
                 qPrintable(p->meldungen().first().text));
        // Neither an e-invoice nor a journal entry may appear.
        QCOMPARE(dateien(), QStringList{QStringLiteral("4711.rcn")});
        QVERIFY(e->isVisible());
    }

    void ersetzenNurNachFrage() {
        anlegen(false);
        oeffnen();
        const QString ziel = jahr() + QStringLiteral("/4711-xrechnung.xml");
        QVERIFY(testdateien::schreiben(ziel, "alt"));
        // The answer function stands in for the user's reply, so no dialog blocks the test.
        p->setAntwortgeber([](const Programm::Meldung&) { return Programm::Antwort::Nein; });
        p->meldungenLeeren();
        QTest::mouseClick(e->erstellenKnopf, Qt::LeftButton);
        QCOMPARE(p->meldungen().size(), 1);
        QCOMPARE(p->meldungen().first().text,
                 QStringLiteral("Die Datei %1 gibt es schon. Soll sie ersetzt werden?").arg(ziel));
        // Answering no leaves the existing file untouched.
        QCOMPARE(testdateien::lesen(ziel), QByteArray("alt"));
        p->setAntwortgeber([](const Programm::Meldung&) { return Programm::Antwort::Ja; });
        QTest::mouseClick(e->erstellenKnopf, Qt::LeftButton);
        // Answering yes replaces it with a CII document.
        QVERIFY(testdateien::lesen(ziel).contains("CrossIndustryInvoice"));
    }

    void ortOhnePlzWirdErfragtUndGemerkt() {
        // "Musterstadt" alone cannot be split: the window asks, and remembers the answer per customer.
        QByteArray dokument = Dokument;
        dokument.replace("12345 Musterstadt", "Musterstadt");
        // Kunden.ini holds only an e-mail for K-1 and no reference, and the address has no
        // postcode to split off.
        anlegen(false, dokument, "[K-1]\r\nEMail=einkauf@baeckerei-korn.example\r\n");
        oeffnen();
        QVERIFY(e->hinweis->isVisible());
        QVERIFY(e->plzFeld->text().isEmpty());
        QCOMPARE(e->referenzFeld->text(), QStringLiteral("K-1")); // the customer number by default
        p->meldungenLeeren();
        QTest::mouseClick(e->erstellenKnopf, Qt::LeftButton);
        // The message quotes the text that could not be split, so the user sees what to correct.
        QVERIFY2(
            p->meldungen().first().text.contains(QStringLiteral("PLZ und Ort des Käufers („Musterstadt“")),
            qPrintable(p->meldungen().first().text));
        QCOMPARE(dateien(), QStringList{QStringLiteral("4711.rcn")});

        e->plzFeld->setText(QStringLiteral("54321"));
        e->ortFeld->setText(QStringLiteral("Musterstadt"));
        // The country is typed in lower case, and the written XML and the next offer both show DE.
        e->landFeld->setText(QStringLiteral("de"));
        p->meldungenLeeren();
        QTest::mouseClick(e->erstellenKnopf, Qt::LeftButton);
        QVERIFY2(p->meldungen().first().text.startsWith(QStringLiteral("Die E-Rechnung wurde unter")),
                 qPrintable(p->meldungen().first().text));
        const QString xml = jahr() + QStringLiteral("/4711-xrechnung.xml");
        QCOMPARE(xpathText(xml, QStringLiteral("//BuyerTradeParty//PostcodeCode")), QStringLiteral("54321"));
        QCOMPARE(xpathText(xml, QStringLiteral("//BuyerTradeParty//CountryID")), QStringLiteral("DE"));

        // Offered again the next time.
        e->plzFeld->clear();
        // Loads the invoice again into the same window, as a new opening would.
        e->rechnungZeigen(jahr() + QStringLiteral("/4711.rcn"));
        QCOMPARE(e->plzFeld->text(), QStringLiteral("54321"));
        QCOMPARE(e->ortFeld->text(), QStringLiteral("Musterstadt"));
        QCOMPARE(e->landFeld->text(), QStringLiteral("DE"));
    }

    void angebotAbgelehnt() {
        anlegen(false, Dokument, KundenIni, QStringLiteral("4711.ang"));
        // The window is then opened directly for the .ang file, without going through the export
        // window.
        p = std::make_unique<Programm>(prog->path(), Gebietsschema::deutschland(), QDate(2026, 12, 16));
        e = &p->fenster<ERechnungsfenster>();
        e->rechnungZeigen(jahr() + QStringLiteral("/4711.ang"));
        e->show();
        QTest::mouseClick(e->erstellenKnopf, Qt::LeftButton);
        QVERIFY(p->meldungen().first().text.startsWith(QStringLiteral("Ein Angebot ist keine Rechnung")));
        // The refusal writes nothing next to the offer.
        QCOMPARE(dateien(), QStringList{QStringLiteral("4711.ang")});
    }
};

// The .moc include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TstERechnungsfenster)
#include "tst_erechnungsfenster.moc"
