// The typical invoice from start to end, driving the real windows headless: start screen, positions
// typed, a customer stored and picked from the address book, an article inserted, the invoice saved,
// printed, a new sheet with the next number, the invoice reopened, exported as CSV and database.
#include "app/tastatur.h"
#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "app/ui/startform.h"
#include "app/ui/steuerelemente.h"
#include "documents/ui/lad_rech.h"
#include "export/ui/gob.h"
#include "masterdata/ui/adressen.h"
#include "masterdata/ui/form5.h"
#include "printing/cupspdf.h"
#include "printing/seite.h"
#include "printing/ui/druckdaten_sammeln.h"
#include "printing/ui/vorschau.h"
#include "settings/ini.h"
#include "sheet/ui/flexgrid.h"
#include "testdateien.h"
#include "umgebung.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {
using testdateien::lesen;

/// Runs a tool and answers its standard output; empty when it is not installed or fails.
QString werkzeug(const QString& programm, const QStringList& argumente) {
    if (QStandardPaths::findExecutable(programm).isEmpty()) return {};
    QProcess p;
    p.start(programm, argumente);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TstAblauf : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QTemporaryDir desktop;
    QString nr; ///< the invoice's number, unique to this run
    QTemporaryDir ziel;
    QString altesVerzeichnis;
    std::unique_ptr<Programm> p;
    Form1* f = nullptr;

    void tippen(const QString& text) { tastatur::tippen(f->Text1, text); }
    void taste(Qt::Key k) { QTest::keyClick(f->Text1, k); }
    void zeileTippen(const QString& bezeichnung, const QString& anzahl, const QString& preis) {
        tastatur::zeileTippen(f->Text1, bezeichnung, anzahl, preis);
    }
    QStringList zeile(int r) const {
        QStringList t;
        for (int c = 0; c < 8; ++c)
            t << f->MSFlexGrid1->TextMatrix(r, c);
        return t;
    }
    static void doppelklick(QListWidget* liste, const QString& anfang) {
        for (int i = 0; i < liste->count(); ++i) {
            if (liste->item(i)->text().startsWith(anfang)) {
                const QRect r = liste->visualItemRect(liste->item(i));
                QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, r.center());
                QTest::mouseDClick(liste->viewport(), Qt::LeftButton, {}, r.center());
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("kein Eintrag ") + anfang));
    }

private slots:
    void initTestCase() {
        altesVerzeichnis = QDir::currentPath();
        QDir::setCurrent(dir.path()); // the article list lives in the current folder
        const bool pdf = QPrinterInfo::availablePrinterNames().contains(QStringLiteral("PDF"));
        QFile ini(iniPfadFuer(dir.path(), QStringLiteral("kontorix")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The invoice number is the print job's mark in the cups-pdf folder, which others print into too.
        nr = cupspdf::kennung();
        ini.write("[Einstellungen]\r\nWert=19\r\nRech-Nr=" + nr.toLatin1() +
                  "\r\nIBAN=DE02 1203 0000 0000 2020 51\r\n");
        if (pdf) ini.write("Drucker=PDF\r\n");
        ini.write("[Briefkopf]\r\nFirmenname=Tischlerei Holzwurm\r\nAbsender=Tischlerei Holzwurm, "
                  "Hobelweg 3, 12345 Spanfeld\r\n");
        ini.close();
        p = std::make_unique<Programm>(dir.path(), Gebietsschema::deutschland(), QDate(2026, 12, 16));
    }
    void cleanupTestCase() {
        p.reset();
        QDir::setCurrent(altesVerzeichnis);
    }

    void startbildschirmFuehrtZumHauptfenster() {
        startform& s = p->fenster<startform>();
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        QCOMPARE(p->fenster<vorschau>().Text2->text(), QStringLiteral("Tischlerei Holzwurm"));
        f = &p->fenster<Form1>();
        f->bildschirmVorgabe = QSize(1024, 768);
        QTest::mouseClick(s.Command1, Qt::LeftButton);
        QVERIFY(!s.isVisible());
        QVERIFY(f->isVisible());
        f->setWindowState(Qt::WindowNoState);
        f->activateWindow();
        (void)QTest::qWaitForWindowActive(f);
        QCOMPARE(f->Text6->text(), nr);
        QCOMPARE(f->Text7->text(), QStringLiteral("16.12.2026"));
        QCOMPARE(f->Label4->text(), QStringLiteral("Rechnung"));
    }

    void positionenTippen() {
        zeileTippen(QStringLiteral("Regal Eiche"), QStringLiteral("2"), QStringLiteral("10"));
        zeileTippen(QStringLiteral("Montage vor Ort"), QStringLiteral("1,5"), QStringLiteral("45"));
        QCOMPARE(zeile(1),
                 (QStringList{"1", "Regal Eiche", "2,00", "10,00", "19,00", "3,193", "20,00", "EUR"}));
        QCOMPARE(zeile(2),
                 (QStringList{"2", "Montage vor Ort", "1,50", "45,00", "19,00", "10,777", "67,50", "EUR"}));
        QCOMPARE(f->Text5->text(), QStringLiteral("87,50"));
    }

    void kundeSpeichernUndAusDemAdressbuchWaehlen() {
        const QStringList kunde{"Bäckerei Korn", "Anna Korn", "Mühlenstr. 5", "12345 Spanfeld", "K-100", ""};
        for (int i = 0; i < 6; ++i)
            f->Text4[static_cast<std::size_t>(i)]->setText(kunde[i]);
        QTest::mouseClick(f->Command3[0], Qt::LeftButton);
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Adressen.dat"))));
        for (auto* feld : f->Text4)
            feld->clear();
        QTest::mouseClick(f->Command3[1], Qt::LeftButton);
        Adressen& a = p->fenster<Adressen>();
        QVERIFY(a.isVisible());
        doppelklick(a.List1, QStringLiteral("Bäckerei Korn"));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(f->Text4[static_cast<std::size_t>(i)]->text(), kunde[i]);
        a.desktopOrdner = desktop.path();
        a.Command1_Click();
        const QByteArray csv = lesen(desktop.filePath(QStringLiteral("Adressen.csv")));
        QVERIFY2(csv.contains("Anna Korn,M\xFChlenstr. 5,12345 Spanfeld"), csv.constData());
    }

    void artikelEinfuegen() {
        QTest::mouseClick(f->Command4, Qt::LeftButton);
        Form5& l = p->fenster<Form5>();
        QVERIFY(l.isVisible());
        QTest::keyClicks(l.Text1, QStringLiteral("Leim"));
        l.Text2->setFocus();
        QTest::keyClicks(l.Text2, QStringLiteral("4,5"));
        l.Text2_LostFocus();
        QTest::keyClicks(l.Text4, QStringLiteral("19"));
        l.Text4_LostFocus();
        l.Command2->click();
        QVERIFY(lesen(dir.filePath(QStringLiteral("artikel.dat"))).startsWith("Leim"));
        l.Command1_Click();
        // A double-click into the description of line 3 with "Autoartikel" ticked opens the list.
        f->Check1[0]->setChecked(true);
        f->activateWindow();
        QCOMPARE(f->MSFlexGrid1->Row(), 3);
        QCOMPARE(f->MSFlexGrid1->Col(), 1);
        QTest::mouseDClick(f->Text1, Qt::LeftButton);
        QVERIFY(l.isVisible());
        doppelklick(l.List1, QStringLiteral("Leim"));
        QCOMPARE(zeile(3).mid(2), (QStringList{"1,00", "4,50", "19,00", "0,718", "4,50", "EUR"}));
        QVERIFY(zeile(3).at(1).startsWith(QStringLiteral("Leim")));
        QCOMPARE(f->Text5->text(), QStringLiteral("92,00"));
    }

    void speichern() {
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        const QByteArray datei = lesen(dir.filePath(QStringLiteral("2026/%1.rcn").arg(nr)));
        QVERIFY(datei.startsWith(QByteArray(";" + nr.toLatin1() +
                                            ";92,00;B\xE4"
                                            "ckerei Korn;")));
        QVERIFY(datei.contains(";Regal Eiche;2,00;10,00;19,00;3,193;20,00;EUR\r\n"));
        QCOMPARE(ini_lesen(QStringLiteral("Einstellungen"), QStringLiteral("Rech-Nr"),
                           iniPfadFuer(dir.path(), QStringLiteral("kontorix"))),
                 QString::number(nr.toLongLong() + 1));
    }

    void drucken() {
        // The layout the printer gets, on the recording surface.
        Druckdaten daten = druckdatenSammeln(*p);
        vorschau& v = p->fenster<vorschau>();
        v.holderEinsetzen(daten);
        Aufzeichnung seite;
        rechnungSetzen(seite, daten);
        QStringList texte;
        for (const auto& e : seite.eintraege())
            texte << e.text;
        const QString alles = texte.join(QLatin1Char('\n'));
        QVERIFY(alles.contains(QStringLiteral("Bäckerei Korn")));
        QVERIFY(alles.contains(QStringLiteral("Regal Eiche")));
        QVERIFY(alles.contains(QStringLiteral("92,00 EUR")));

        // And on the real CUPS queue when the test services set it up. Its PDF is known by the
        // invoice number in the job's name: other jobs print into the same folder.
        UMGEBUNG_NOETIG(QPrinterInfo::availablePrinterNames().contains(QStringLiteral("PDF")),
                        "keine CUPS-Warteschlange \"PDF\" (scripts/dienste.sh richtet sie ein)");
        PROGRAMME_NOETIG("poppler-utils", "pdftotext");
        const QDateTime start = QDateTime::currentDateTime();
        p->meldungenLeeren();
        QTest::mouseClick(f->Command3[3], Qt::LeftButton);
        QVERIFY2(p->meldungen().isEmpty(), qPrintable(p->meldungen().value(0).text));
        QString pdf;
        for (int i = 0; i < 100 && pdf.isEmpty(); ++i) {
            pdf = cupspdf::suchen(nr, start);
            if (pdf.isEmpty()) QTest::qWait(200);
        }
        if (pdf.isEmpty())
            UMGEBUNG_FEHLT(
                "cups-pdf hat keine Datei abgelegt (Ausgabeordner ~/PDF bzw. /var/spool/cups-pdf)");
        QTest::qWait(500);
        const QString text =
            werkzeug(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(text.simplified().contains(QStringLiteral("Rechnung Nr. :") + nr));
        QVERIFY(text.contains(QStringLiteral("Regal Eiche")));
        QVERIFY(text.contains(QStringLiteral("Korn")));
        QFile::remove(pdf);
    }

    void neuesBlattZeigtDieNaechsteNummer() {
        QTest::mouseClick(f->Command3[4], Qt::LeftButton);
        QCOMPARE(f->Text6->text(), QString::number(nr.toLongLong() + 1));
        QVERIFY(f->MSFlexGrid1->TextMatrix(1, 1).isEmpty());
    }

    void wiederOeffnen() {
        QTest::mouseClick(f->Command2, Qt::LeftButton);
        lad_rech& l = p->fenster<lad_rech>();
        QVERIFY(l.isVisible());
        QCOMPARE(QDir(l.Dir1_Path()).dirName(), QStringLiteral("2026"));
        QVERIFY(l.File1_Waehlen(nr + QStringLiteral(".rcn")));
        l.Command1_Click(0);
        QCOMPARE(f->Text6->text(), nr);
        QCOMPARE(f->Text4[0]->text(), QStringLiteral("Bäckerei Korn"));
        QCOMPARE(zeile(1),
                 (QStringList{"1", "Regal Eiche", "2,00", "10,00", "19,00", "3,193", "20,00", "EUR"}));
        QCOMPARE(f->Text5->text(), QStringLiteral("92,00"));
    }

    void exportieren_data() {
        QTest::addColumn<bool>("datenbank");
        QTest::newRow("CSV") << false;
        QTest::newRow("MDB") << true;
    }
    void exportieren() {
        QFETCH(bool, datenbank);
        QTest::mouseClick(f->Command5, Qt::LeftButton);
        GOB& g = p->fenster<GOB>();
        QVERIFY(g.isVisible());
        const int jahr = g.Combo1->findText(QStringLiteral("2026"));
        QVERIFY(jahr >= 0);
        g.Combo1->setCurrentIndex(jahr);
        emit g.Combo1->activated(jahr);
        const auto treffer = g.File1->findItems(nr + QStringLiteral(".rcn"), Qt::MatchExactly);
        QCOMPARE(treffer.size(), 1);
        QTest::mouseClick(g.File1->viewport(), Qt::LeftButton, {},
                          g.File1->visualItemRect(treffer.first()).center());
        QTest::mouseClick(datenbank ? g.Command3 : g.Command4, Qt::LeftButton);
        QVERIFY(g.Frame13->isVisible());
        const QString zielpfad = ziel.path();
        p->setDatentraeger([zielpfad] { return QList<Datentraeger>{{zielpfad, "ext4", false}}; });
        g.laufwerkeFuellen();
        QTest::mouseClick(g.List1->viewport(), Qt::LeftButton, {},
                          g.List1->visualItemRect(g.List1->item(0)).center());
        QCOMPARE(g.Text2->text(), zielpfad);
        p->meldungenLeeren();
        QTest::mouseClick(g.Command1[0], Qt::LeftButton);
        QCOMPARE(p->meldungen().size(), 1);
        QVERIFY(!g.isVisible());
        if (!datenbank) {
            const QByteArray csv = lesen(ziel.filePath(QStringLiteral("Export/%1.csv").arg(nr)));
            QVERIFY(csv.contains("Regal Eiche"));
            QVERIFY(csv.endsWith("\r\n"));
            return;
        }
        const QString mdb = ziel.filePath(QStringLiteral("Export/%1.mdb").arg(nr));
        QCOMPARE(p->meldungen().first().text,
                 QStringLiteral("Erfolgreich als ") + mdb + QStringLiteral(" gespeichert."));
        PROGRAMME_NOETIG("mdbtools", "mdb-export");
        const QString zeilen = werkzeug(QStringLiteral("mdb-export"), {mdb, QStringLiteral("Artikel")});
        QVERIFY(zeilen.contains(QStringLiteral("Regal Eiche")));
        QVERIFY(zeilen.contains(QStringLiteral("Montage vor Ort")));
    }
};

QTEST_MAIN(TstAblauf)
#include "tst_ablauf.moc"
