// "Alles drucken" and "Hilfe/Anleitung" on the real main window: what the windows hand to printing.
#include "app/ui/form1.h"
#include "app/ui/hilfe.h"
#include "app/ui/programm.h"
#include "app/ui/steuerelemente.h"
#include "base/sperre.h"
#include "pdfwerkzeuge.h"
#include "printing/ui/druckdaten_sammeln.h"
#include "printing/ui/drucker.h"
#include "printing/ui/vorschau.h"
#include "settings/ini.h"
#include "settings/ui/einstellungen.h"
#include "sheet/ui/flexgrid.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class TstAllesDrucken : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<Programm> p;
    Form1* f = nullptr;

    void starten(const QByteArray& ini, std::unique_ptr<Drucker> drucker = {}) {
        p.reset();
        QFile datei(iniPfadFuer(dir.path(), QStringLiteral("kontorix")));
        QVERIFY(datei.open(QIODevice::WriteOnly));
        datei.write("[Einstellungen]\r\n" + ini);
        datei.close();
        p = std::make_unique<Programm>(dir.path(), Gebietsschema::deutschland(), QDate(2026, 12, 16));
        if (drucker) p->setDrucker(std::move(drucker));
        f = &p->fenster<Form1>();
        f->bildschirmVorgabe = QSize(1024, 768);
        f->setWindowState(Qt::WindowNoState);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
    }

private slots:
    void cleanup() { p.reset(); }

    void ohneDruckerWirdNichtsGedruckt() {
        starten("Drucker=\r\n");
        QTest::mouseClick(f->Command3[3], Qt::LeftButton);
        QCOMPARE(p->meldungen().size(), 1);
        QCOMPARE(p->meldungen().first().text, QStringLiteral("Kein Drucker verfügbar - Druckfehler"));
    }

    // The job is drawn and handed to the print system in the background: the window answers at
    // once, a failed job is reported when it is through, and a second print waits for the first.
    void druckfehlerKommtNachDemAuftrag() {
        // A printer the print system does not know becomes a PDF writer without a file: it fails.
        starten("Drucker=Kaputt\r\n",
                std::make_unique<Drucker>(QStringList{QStringLiteral("Kaputt")}, QString()));
        f->MSFlexGrid1->setTextMatrix(1, 1, QStringLiteral("Regal Eiche"));
        f->Text6->setText(QStringLiteral("4711"));
        QTest::mouseClick(f->Command3[3], Qt::LeftButton);
        QTest::mouseClick(f->Command3[3], Qt::LeftButton);
        QTRY_COMPARE(p->meldungen().size(), 2);
        for (const Programm::Meldung& m : p->meldungen()) {
            QCOMPARE(m.text, QStringLiteral("Druckfehler   482 Druckerfehler "));
            QCOMPARE(m.titel, QStringLiteral("Druckfehler"));
        }
    }

    void druckdatenAusDenFenstern() {
        starten("Drucker=PDF\r\nRand=+4\r\nSteuerbegriff=USt.\r\n");
        f->Text4[0]->setText(QStringLiteral("Bäckerei Korn"));
        f->Text4[5]->setText(QStringLiteral("z. Hd. Frau Korn"));
        f->Text6->setText(QStringLiteral("4711"));
        f->MSFlexGrid1->setTextMatrix(1, 1, QStringLiteral("Brötchen"));
        Einstellungen& e = p->fenster<Einstellungen>();
        // An unsaved edit in the dialog is what printing sees; file keys come from the file.
        e.Text2->setText(QStringLiteral("MwSt"));
        e.Check4->setChecked(false);
        const Druckdaten d = druckdatenSammeln(*p);
        QCOMPARE(d.beleg.kunde[0], QStringLiteral("Bäckerei Korn"));
        QCOMPARE(d.beleg.kunde[5], QStringLiteral("z. Hd. Frau Korn"));
        QCOMPARE(d.beleg.nummer, QStringLiteral("4711"));
        QCOMPARE(d.beleg.datum, QStringLiteral("16.12.2026"));
        QCOMPARE(belegtitel(d.beleg.art), QStringLiteral("Rechnung"));
        QVERIFY(!d.beleg.zeilen.empty());
        QCOMPARE(d.beleg.zeilen[0].text(1), QStringLiteral("Brötchen"));
        QCOMPARE(d.einstellungen.drucker, QStringLiteral("PDF"));
        QCOMPARE(d.einstellungen.rand, QStringLiteral("+4"));
        QCOMPARE(d.einstellungen.steuerbegriff, QStringLiteral("MwSt"));
        QCOMPARE(d.beleg.waehrung, QStringLiteral("EUR"));
    }

    // The invoice is issued before the printer gets it: the journal records it and the archive
    // keeps the same pages as a PDF, also when the job then fails. An invoice without a number,
    // or one whose record cannot be written (the lock held), reaches no printer.
    void druckenStelltAus() {
        PDFWERKZEUGE_NOETIG("pdftotext");
        starten("Drucker=Kaputt\r\n", std::make_unique<Drucker>(QStringList{QStringLiteral("Kaputt")}, QString()));
        f->Text4[0]->setText(QStringLiteral("Bäckerei Korn"));
        f->MSFlexGrid1->setTextMatrix(1, 1, QStringLiteral("Regal Eiche"));
        f->Text6->setText(QStringLiteral("4720"));
        QTest::mouseClick(f->Command3[3], Qt::LeftButton);
        const QString archiv = dir.path() + QStringLiteral("/2026/Archiv/4720.pdf");
        QVERIFY(QFile::exists(archiv));
        const QString text = pdfwerkzeuge::seitentexte(archiv).join(QLatin1Char(' '));
        QVERIFY2(text.contains(QStringLiteral("Rechnung Nr. :4720")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Bäckerei Korn")));
        QTRY_COMPARE(p->meldungen().size(), 1);
        QCOMPARE(p->meldungen().first().titel, QStringLiteral("Druckfehler"));

        f->Text6->clear();
        QTest::mouseClick(f->Command3[3], Qt::LeftButton);
        QCOMPARE(p->meldungen().size(), 2);
        QCOMPARE(p->meldungen().last().titel, QStringLiteral("Alles drucken"));

        QLockFile sperre(dir.path() + QLatin1Char('/') + Sperrdateiname);
        QVERIFY(sperre.tryLock(0));
        sperrwartezeitSetzen(300);
        f->Text6->setText(QStringLiteral("4721"));
        QTest::mouseClick(f->Command3[3], Qt::LeftButton);
        sperrwartezeitSetzen(10000);
        QCOMPARE(p->meldungen().size(), 3);
        QVERIFY2(p->meldungen().last().text.contains(QStringLiteral("Ein anderes Kontorix-Programm")),
                 qPrintable(p->meldungen().last().text));
        QTest::qWait(200);
        QCOMPARE(p->meldungen().size(), 3); // no job, so no failed job either
        QVERIFY(!QFile::exists(dir.path() + QStringLiteral("/2026/Archiv/4721.pdf")));
    }

    void hilfeZeigtDieKnoepfeDesHauptfensters() {
        starten({});
        QTest::mouseClick(f->Command7, Qt::LeftButton);
        Hilfe& h = p->fenster<Hilfe>();
        QVERIFY(h.isVisible());
        QVERIFY(!h.Image1->pixmap().isNull());
        // KONTORIX_BILDSCHIRMFOTO=<folder> keeps pictures of the windows for looking at them.
        const QString foto = qEnvironmentVariable("KONTORIX_BILDSCHIRMFOTO");
        if (!foto.isEmpty()) {
            h.grab().save(foto + QStringLiteral("/hilfe.png"));
            f->grab().save(foto + QStringLiteral("/hauptfenster-start.png"));
        }
        h.close();
        QTest::mouseClick(f->Command7, Qt::LeftButton);
        QVERIFY(h.isVisible());
    }
};

QTEST_MAIN(TstAllesDrucken)
#include "tst_alles_drucken.moc"
