#include "app/dateiaufruf.h"
#include "app/datenordner.h"
#include "app/ui/form1.h"
#include "app/ui/hilfe.h"
#include "app/ui/programm.h"
#include "app/ui/startform.h"
#include "printing/ui/vorschau.h"
#include "settings/ini.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(Dateiart)

class TstStart : public QObject {
    Q_OBJECT
private slots:
    void merkmaleSindAchtZeilen() {
        const QString m = startform::merkmale();
        QCOMPARE(m.split(QStringLiteral("\r\n")).size(), 8);
        QVERIFY(!m.endsWith(QStringLiteral("\r\n")));
        QVERIFY(m.startsWith(QStringLiteral("Beliebige Umsatzsteuer pro Zeile\r\n")));
        QVERIFY(m.endsWith(QStringLiteral("\r\nLogofunktion")));
    }

    void nurWeiterFuehrtWeiter() {
        QTemporaryDir dir;
        Programm p(dir.path(), Gebietsschema::deutschland(), QDate(2026, 12, 16));
        const QString ini = iniPfadFuer(dir.path(), p.programmname());
        QVERIFY(ini_schreiben(QStringLiteral("Briefkopf"), QStringLiteral("Firmenname"),
                              QStringLiteral("Malerbetrieb Müller"), ini));
        startform& s = p.fenster<startform>();
        // Loading the start screen put the letterhead text into its holder.
        QCOMPARE(p.fenster<vorschau>().Text2->text(), QStringLiteral("Malerbetrieb Müller"));
        QVERIFY(!(s.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(s.windowFlags() & Qt::WindowSystemMenuHint));
        int gezeigt = 0;
        s.hauptfensterZeigen = [&] { ++gezeigt; };
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        QVERIFY(!s.close());
        QTest::keyClick(&s, Qt::Key_Escape);
        QVERIFY(s.isVisible());
        QCOMPARE(gezeigt, 0);
        QTest::mouseClick(s.Command1, Qt::LeftButton);
        QVERIFY(!s.isVisible());
        QCOMPARE(gezeigt, 1);
        QCOMPARE(s.Command1->accessibleName(), QStringLiteral("Weiter"));
    }

    void hilfeZeigtBeimZweitenMalDasselbe() {
        QTemporaryDir dir;
        Programm p(dir.path(), Gebietsschema::deutschland(), QDate(2026, 12, 16));
        Hilfe& h = p.fenster<Hilfe>();
        QCOMPARE(h.windowTitle(), QStringLiteral("Hilfe / Anleitung"));
        h.show();
        const QString t1 = h.Label1->text(), t2 = h.Label2->text();
        h.close();
        Hilfe& wieder = p.fenster<Hilfe>();
        QCOMPARE(&wieder, &h);
        wieder.show();
        QCOMPARE(wieder.Label1->text(), t1);
        QCOMPARE(wieder.Label2->text(), t2);
        QVERIFY(Hilfe::text1().contains(QStringLiteral("Natürlich  können")));
        QVERIFY(Hilfe::text1().endsWith(QStringLiteral("Auto-Artikel.\r\n\r\n\r\n")));
        QVERIFY(Hilfe::text2().endsWith(
            QStringLiteral("Entertaste bewirkt eine neue zusätzliche Zeile.\r\n\r\n"
                           "Autoartikel funktioniert nur in der Spalte 'BEZEICHNUNG'")));
    }

    void arbeitsordner() {
        QTemporaryDir dir;
        const QString programm = dir.filePath(QStringLiteral("bin"));
        const QString daten = dir.filePath(QStringLiteral("daten/Kontorix"));
        QDir().mkpath(programm);
        QString fehler;
        // A writable program folder keeps the files beside the program.
        QCOMPARE(Programm::arbeitsordnerWaehlen(programm, daten, &fehler), programm);
        QVERIFY(!QFileInfo::exists(daten));
        // An installed copy (no files can be created beside it) uses the data folder, created now.
        QFile blockiert(dir.filePath(QStringLiteral("datei")));
        QVERIFY(blockiert.open(QIODevice::WriteOnly));
        blockiert.close();
        const QString unbeschreibbar = dir.filePath(QStringLiteral("datei/bin"));
        QCOMPARE(Programm::arbeitsordnerWaehlen(unbeschreibbar, daten, &fehler), daten);
        QVERIFY(QFileInfo(daten).isDir());
        QVERIFY(fehler.isEmpty());
        // Neither usable: say so.
        QCOMPARE(
            Programm::arbeitsordnerWaehlen(unbeschreibbar, dir.filePath(QStringLiteral("datei/x")), &fehler),
            unbeschreibbar);
        QVERIFY(fehler.startsWith(QStringLiteral("Der Ordner für die Daten von Kontorix")));
    }

    void installiertesProgramm() {
        QTemporaryDir dir;
        const QString daten = dir.filePath(QStringLiteral("daten/Kontorix"));
        // The package manager's tree is never the data folder, even where root could write to it.
        QCOMPARE(Programm::arbeitsordnerWaehlen(QStringLiteral("/usr/bin"), daten), daten);
        QVERIFY(imSystemordner(QStringLiteral("/usr/bin")));
        QVERIFY(imSystemordner(QStringLiteral("/usr/local/bin/")));
        QVERIFY(imSystemordner(QStringLiteral("/usr/bin/../lib")));
        QVERIFY(imSystemordner(QStringLiteral("/usr")));
        QVERIFY(!imSystemordner(QStringLiteral("/usrx/bin")));
        QVERIFY(!imSystemordner(QStringLiteral("/opt/kontorix")));
        QVERIFY(!imSystemordner(dir.path()));
    }

    void ersterStartNenntDenDatenordnerEinmal() {
        QTemporaryDir dir;
        const QString programm = dir.filePath(QStringLiteral("bin"));
        const QString daten = dir.filePath(QStringLiteral("daten/Kontorix"));
        QVERIFY(QDir().mkpath(daten));
        const QString hinweis = ersterStartHinweis(programm, daten);
        QVERIFY2(hinweis.contains(QLatin1Char('\n') + QDir::toNativeSeparators(daten) + QLatin1Char('\n')),
                 qPrintable(hinweis));
        QVERIFY(hinweis.contains(QStringLiteral("deinstalliert")));
        QCOMPARE(ersterStartHinweisVermerken(daten), 0);
        QCOMPARE(ersterStartHinweis(programm, daten), QString());
        // Files kept beside the program: nothing to tell.
        QCOMPARE(ersterStartHinweis(programm, programm), QString());

        // The test program keeps its files beside itself: the start shows the start screen only.
        Programm p(programm, Gebietsschema::deutschland(), QDate(2026, 12, 16));
        QVERIFY(p.starten());
        QVERIFY(p.fenster<startform>().isVisible());
        QVERIFY(p.meldungen().isEmpty());
    }

    void dateiAusArgumenten_data() {
        QTest::addColumn<QStringList>("argumente");
        QTest::addColumn<QString>("datei");
        QTest::addColumn<Dateiart>("art");
        QTest::newRow("keine") << QStringList{} << "" << Dateiart::Unbekannt;
        QTest::newRow("Rechnung") << QStringList{"/home/a/2026/1001.rcn"} << "/home/a/2026/1001.rcn"
                                  << Dateiart::Beleg;
        QTest::newRow("Angebot gross") << QStringList{"1001.ANG"} << "1001.ANG" << Dateiart::Beleg;
        QTest::newRow("nach Angaben")
            << QStringList{"--x", "-y", "b.ang", "c.rcn"} << "b.ang" << Dateiart::Beleg;
        QTest::newRow("URL") << QStringList{"file:///tmp/mein%20Ordner/1.rcn"} << "/tmp/mein Ordner/1.rcn"
                             << Dateiart::Beleg;
        QTest::newRow("XRechnung") << QStringList{"1001-xrechnung.xml"} << "1001-xrechnung.xml"
                                   << Dateiart::ERechnung;
        QTest::newRow("ZUGFeRD") << QStringList{"a.PDF"} << "a.PDF" << Dateiart::ERechnung;
        QTest::newRow("fremd") << QStringList{"brief.txt"} << "brief.txt" << Dateiart::Unbekannt;
        QTest::newRow("Ordner mit Endung")
            << QStringList{"/x.rcn/brief"} << "/x.rcn/brief" << Dateiart::Unbekannt;
    }

    void dateiAusArgumenten() {
        QFETCH(QStringList, argumente);
        QFETCH(QString, datei);
        QFETCH(Dateiart, art);
        QCOMPARE(::dateiAusArgumenten(argumente), datei);
        QCOMPARE(dateiartVon(datei), art);
    }

    void dateiDieNichtGeoeffnetWird_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("meldung");
        QTest::addColumn<QString>("titel");
        QTest::addColumn<bool>("fenster");
        QTest::newRow("fehlt") << ""
                               << "Die Datei %1 wurde nicht gefunden."
                               << "Kontorix" << true;
        QTest::newRow("fremd") << "brief.txt"
                               << "Kontorix öffnet Rechnungen (*.rcn), Angebote (*.ang) und E-Rechnungen "
                                  "(*.xml, *.pdf). Die Datei %1 ist nichts davon."
                               << "Kontorix" << true;
        // An .xml that is no e-invoice: the reader's reason follows the sentence.
        QTest::newRow("E-Rechnung") << "1001-xrechnung.xml"
                                    << "Die Datei %1 kann nicht als E-Rechnung gelesen werden.\n\n"
                                    << "E-Rechnung ansehen" << true;
    }

    void dateiDieNichtGeoeffnetWird() {
        // What the file manager hands over and the main window cannot take is named in a message;
        // the program then starts as usual, or ends when nothing is left to show.
        QFETCH(QString, name);
        QFETCH(QString, meldung);
        QFETCH(QString, titel);
        QFETCH(bool, fenster);
        QTemporaryDir dir;
        const QString pfad = dir.filePath(name.isEmpty() ? QStringLiteral("weg.rcn") : name);
        if (!name.isEmpty()) {
            QFile f(pfad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<?xml version=\"1.0\"?>\n");
        }
        Programm p(dir.path(), Gebietsschema::deutschland(), QDate(2026, 12, 16));
        QCOMPARE(p.starten(pfad), fenster);
        QCOMPARE(p.meldungen().size(), 1);
        const QString text = p.meldungen().first().text;
        QVERIFY2(text.startsWith(meldung.arg(QDir::toNativeSeparators(pfad))), qPrintable(text));
        QVERIFY(text.size() > meldung.arg(QDir::toNativeSeparators(pfad)).size() || !meldung.endsWith(u'\n'));
        QCOMPARE(p.meldungen().first().titel, titel);
        QCOMPARE(p.hatFenster<startform>() && p.fenster<startform>().isVisible(), fenster);
        QVERIFY(!p.hatFenster<Form1>());
    }

    void hilfeBildAusSteuerelementen() {
        QTemporaryDir dir;
        Programm p(dir.path(), Gebietsschema::deutschland(), QDate(2026, 12, 16));
        QWidget fenster;
        fenster.resize(400, 300);
        auto* a = new QPushButton(QStringLiteral("Extras"), &fenster);
        a->setGeometry(200, 150, 100, 30);
        auto* b = new QPushButton(QStringLiteral("Hilfe/Anleitung"), &fenster);
        b->setGeometry(200, 190, 100, 40);
        fenster.show();
        Hilfe& h = p.fenster<Hilfe>();
        h.bildSetzen({a, b});
        QVERIFY(!h.Image1->pixmap().isNull());
        QCOMPARE(h.Image1->pixmap().size() / h.Image1->pixmap().devicePixelRatio(), QSize(108, 88));
    }
};

QTEST_MAIN(TstStart)
#include "tst_start.moc"
