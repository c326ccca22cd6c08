#include "app/ui/hilfe.h"
#include "app/ui/programm.h"
#include "app/ui/startform.h"
#include "printing/ui/vorschau.h"
#include "settings/ini.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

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
        QVERIFY(Hilfe::text2().endsWith(QStringLiteral("Entertaste bewirkt eine neue zusätzliche Zeile.\r\n\r\n"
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
        QCOMPARE(Programm::arbeitsordnerWaehlen(unbeschreibbar, dir.filePath(QStringLiteral("datei/x")), &fehler),
                 unbeschreibbar);
        QVERIFY(fehler.startsWith(QStringLiteral("Der Ordner für die Daten von Kontorix")));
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
