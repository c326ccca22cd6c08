#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "app/ui/steuerelemente.h"
#include "documents/schreibschutz.h"
#include "masterdata/adressen.h"
#include "masterdata/ui/adressen.h"
#include "testdateien.h"
#include "umgebung.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {
using testdateien::lesen;
using testdateien::schreiben;

QByteArray fixture(const char* name) {
    return lesen(QStringLiteral(KONTORIX_TESTDATEN "/masterdata/daten/") + QLatin1String(name));
}
QByteArray le32(qint32 n) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<char>((n >> (8 * i)) & 0xff);
    return b;
}
/// Header of the file: highest index, type tag, one dimension, element count, lower bound 0.
QByteArray kopf(qint32 anzahl) {
    return le32(anzahl - 1) + QByteArray("\x08\x20\x01\x00", 4) + le32(anzahl) + le32(0);
}

/// A started main window over a program folder, optionally holding an address file.
struct Sitzung {
    QTemporaryDir dir;
    QTemporaryDir desktop;
    std::unique_ptr<Programm> p;
    Form1* f = nullptr;

    explicit Sitzung(const QByteArray& datei = {}) {
        if (!datei.isNull()) (void)schreiben(pfad(), datei);
        p = std::make_unique<Programm>(dir.path(), Gebietsschema::deutschland(), QDate(2026, 12, 16));
        f = &p->fenster<Form1>();
        f->bildschirmVorgabe = QSize(1024, 768);
        f->setWindowState(Qt::WindowNoState);
        f->show();
        f->activateWindow();
        (void)QTest::qWaitForWindowActive(f);
    }
    QString pfad() const { return dir.filePath(QStringLiteral("Adressen.dat")); }
    Adressen& a() const {
        Adressen& w = p->fenster<Adressen>();
        w.desktopOrdner = desktop.path();
        return w;
    }
    void kunde(const QStringList& felder) const {
        for (int i = 0; i < 6; ++i)
            f->Text4[static_cast<std::size_t>(i)]->setText(felder.value(i));
    }
    QStringList kunde() const {
        QStringList k;
        for (const Textfeld* t : f->Text4)
            k << t->text();
        return k;
    }
    /// Opens the address book as the main window's button does.
    Adressen& zeigen() const {
        f->Command3[1]->click();
        return a();
    }
    QStringList meldungen() const {
        QStringList m;
        for (const auto& x : p->meldungen())
            m << x.titel + QStringLiteral(": ") + x.text;
        return m;
    }
};

QString gepolstert(const QStringList& felder, int breite) {
    QString z;
    for (const QString& f : felder)
        z += f.leftJustified(breite, QLatin1Char(' '));
    return z;
}

const QStringList Neu{"Kaffeerösterei Süd", "Eva Bohne", "Am Markt 3",
                      "80331 München",      "K-17",      "Lieferung Tor 2"};
const QString Gespeichert = QStringLiteral("Adresse speichern: Adresseliste aktualisiert");

} // namespace

class TstAdressenfenster : public QObject {
    Q_OBJECT
private slots:
    void speichernUebernehmenLoeschenExportieren() {
        Sitzung s(fixture("Adressen.dat"));
        s.kunde(Neu);
        s.f->Command3[0]->click();
        QCOMPARE(s.meldungen(), QStringList{Gespeichert});
        // The stored customer is appended behind the three lines of the older layouts.
        const QByteArray neueZeile = gepolstert(Neu, 31).toLatin1();
        QCOMPARE(neueZeile.size(), 186);
        const QByteArray erwartet =
            kopf(4) + fixture("Adressen.dat").mid(16) + QByteArray("\xba\x00", 2) + neueZeile;
        QCOMPARE(lesen(s.pfad()), erwartet);
        QVERIFY(!s.a().isVisible());

        Adressen& a = s.zeigen();
        QVERIFY(a.isVisible());
        QCOMPARE(a.List1->count(), 4);
        QCOMPARE(a.List1->item(3)->text(), gepolstert(Neu, 31));

        // Exported: four columns of every line, the new one last.
        a.Command1->click();
        QCOMPARE(s.meldungen().last(),
                 QStringLiteral("Speichern: Datei als Adressen.csv auf dem Desktop gespeichert"));
        QCOMPARE(lesen(s.desktop.filePath(QStringLiteral("Adressen.csv"))),
                 fixture("Adressen.csv") +
                     QStringLiteral("Kaffeerösterei Süd,Eva Bohne,Am Markt 3,80331 München\r\n").toLatin1());

        // The 155-character line into the customer block: the optional line stays empty.
        s.kunde({"x", "x", "x", "x", "x", "x"});
        a.List1->setCurrentRow(1);
        a.Command2->click();
        QVERIFY(!a.isVisible());
        QCOMPARE(s.kunde(), (QStringList{"Alt & Co, KG", "Erna Alt", "Weg 1", "99999 Dorf", "77", ""}));

        // Deleted down to the placeholder.
        s.p->meldungenLeeren();
        s.zeigen();
        for (int i = 0; i < 4; ++i) {
            a.List1->setCurrentRow(0);
            a.button1->click();
        }
        QCOMPARE(s.meldungen(), QStringList(4, Gespeichert));
        QCOMPARE(a.List1->count(), 1);
        QCOMPARE(a.List1->item(0)->text(), QStringLiteral(" "));
        QCOMPARE(lesen(s.pfad()), kopf(1) + QByteArray("\x01\x00 ", 3));

        // The placeholder exports three commas and takes nothing into the invoice.
        a.Command1->click();
        QCOMPARE(lesen(s.desktop.filePath(QStringLiteral("Adressen.csv"))), QByteArray(",,,\r\n"));
        a.List1->setCurrentRow(0);
        a.Command2->click();
        QCOMPARE(s.kunde(), QStringList(6, QString()));
        QVERIFY(!a.isVisible());
    }

    void uebernehmen_data() {
        QTest::addColumn<int>("zeile");
        QTest::addColumn<QString>("weg");
        QTest::addColumn<QStringList>("kunde");
        const QStringList z186{"Müller GmbH",  "Hans Müller", "Hauptstraße 5",
                               "12345 Berlin", "K-9",         "Hinterhaus"};
        const QStringList z155{"Alt & Co, KG", "Erna Alt", "Weg 1", "99999 Dorf", "77", ""};
        const QStringList z130{"Uralt", "Otto", "Gasse 2", "1010 Wien", "1", ""};
        QTest::newRow("186 Doppelklick") << 0 << "Doppelklick" << z186;
        QTest::newRow("155 Enter") << 1 << "Enter" << z155;
        QTest::newRow("130 Knopf") << 2 << "Knopf" << z130;
        QTest::newRow("130 Doppelklick") << 2 << "Doppelklick" << z130;
        QTest::newRow("Enter ohne Auswahl") << -1 << "Enter" << QStringList(6, QString());
    }
    void uebernehmen() {
        QFETCH(int, zeile);
        QFETCH(QString, weg);
        QFETCH(QStringList, kunde);
        Sitzung s(fixture("Adressen.dat"));
        s.kunde({"a", "b", "c", "d", "e", "f"});
        Adressen& a = s.zeigen();
        QVERIFY(QTest::qWaitForWindowActive(&a));
        QCOMPARE(a.List1->count(), 3);
        if (zeile >= 0)
            a.List1->setCurrentRow(zeile);
        else
            a.List1->clearSelection();
        if (weg == QStringLiteral("Doppelklick")) {
            const QPoint mitte = a.List1->visualItemRect(a.List1->item(zeile)).center();
            QTest::mouseClick(a.List1->viewport(), Qt::LeftButton, {}, mitte);
            QTest::mouseDClick(a.List1->viewport(), Qt::LeftButton, {}, mitte);
        } else if (weg == QStringLiteral("Enter")) {
            QTest::keyClick(a.List1, Qt::Key_Return);
        } else {
            a.Command2->click();
        }
        QCOMPARE(s.kunde(), kunde);
        QVERIFY(!a.isVisible());
        QVERIFY(s.meldungen().isEmpty());
    }

    void ohneAuswahlNichts() {
        Sitzung s(fixture("Adressen.dat"));
        s.kunde({"a", "b", "c", "d", "e", "f"});
        Adressen& a = s.zeigen();
        a.List1->clearSelection();
        a.Command2->click();
        a.button1->click();
        QVERIFY(a.isVisible());
        QCOMPARE(a.List1->count(), 3);
        QCOMPARE(s.kunde(), (QStringList{"a", "b", "c", "d", "e", "f"}));
        QCOMPARE(lesen(s.pfad()), fixture("Adressen.dat"));
        QVERIFY(s.meldungen().isEmpty());
        a.button2->click();
        QVERIFY(!a.isVisible());
    }

    void speichernRandfaelle() {
        Sitzung s;
        // Nothing in the first four fields: nothing is stored.
        s.kunde({"", "", "", "", "K-1", "x"});
        s.f->Command3[0]->click();
        QVERIFY(!QFile::exists(s.pfad()));
        QVERIFY(s.meldungen().isEmpty());
        // 10 + 21 blanks, 10 + 21 blanks, then 124 blanks; stored twice gives two equal lines.
        s.kunde({"0123456789", "abcdefghij", "", "", "", ""});
        s.f->Command3[0]->click();
        s.f->Command3[0]->click();
        const QString z = QStringLiteral("0123456789") + QString(21, QLatin1Char(' ')) +
                          QStringLiteral("abcdefghij") + QString(21 + 124, QLatin1Char(' '));
        QCOMPARE(s.a().zeilen(), (QStringList{z, z}));
        QCOMPARE(lesen(s.pfad()), kopf(2) + QByteArray("\xba\x00", 2) + z.toLatin1() +
                                      QByteArray("\xba\x00", 2) + z.toLatin1());
        // A company name with a comma gives five columns in the export.
        s.kunde({"Meier, Sohn", "Otto", "Weg 2", "1 Ort", "", ""});
        s.f->Command3[0]->click();
        s.a().Command1->click();
        const QByteArray csv = lesen(s.desktop.filePath(QStringLiteral("Adressen.csv")));
        QCOMPARE(csv.split('\n').value(2), QByteArray("Meier, Sohn,Otto,Weg 2,1 Ort\r"));
        // A field longer than 30 characters is cut so that the columns stay in place.
        s.kunde({QString(35, QLatin1Char('L')), "Ende", "", "", "", ""});
        s.f->Command3[0]->click();
        QCOMPARE(s.a().zeilen().last().size(), 186);
        QCOMPARE(s.a().zeilen().last().mid(31, 4), QStringLiteral("Ende"));
    }

    void fensterFolgtDerDatei() {
        Sitzung s(fixture("Adressen.dat"));
        Adressen& a = s.zeigen();
        QVERIFY(QTest::qWaitForWindowActive(&a));
        QCOMPARE(a.List1->count(), 3);
        // The window itself losing the focus hides it; its own controls taking it do not.
        a.setFocus();
        QVERIFY(a.hasFocus());
        a.List1->setFocus(Qt::MouseFocusReason);
        QVERIFY(a.isVisible());
        a.setFocus();
        s.f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.f));
        QTRY_VERIFY(!a.isVisible());
        // Shown again, it holds what the file holds now.
        QVERIFY(schreiben(s.pfad(), kopf(1) + QByteArray("\x03\x00"
                                                         "abc",
                                                         5)));
        s.zeigen();
        QCOMPARE(a.zeilen(), QStringList{"abc"});
    }

    // Coming back from another program keeps the window and its selection; coming from another
    // window of the program reloads the list.
    void rueckkehrAusAnderemProgramm() {
        Sitzung s(fixture("Adressen.dat"));
        Adressen& a = s.zeigen();
        QTRY_COMPARE(QApplication::activeWindow(), &a);
        a.List1->setCurrentRow(1);
        a.setFocus();
        QApplication::setActiveWindow(nullptr); // another program takes the focus
        QVERIFY(a.isVisible());
        QVERIFY(schreiben(s.pfad(), kopf(1) + QByteArray("\x03\x00"
                                                         "abc",
                                                         5)));
        QApplication::setActiveWindow(&a);
        QCOMPARE(a.List1->count(), 3);
        QCOMPARE(a.List1->currentRow(), 1);
        // Away again and back through the main window: the list mirrors the file.
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(s.f);
        QApplication::setActiveWindow(&a);
        QCOMPARE(a.zeilen(), QStringList{"abc"});
    }

    // Holding Enter repeats its release; only letting it go takes the line.
    void enterGehaltenWartet() {
        Sitzung s(fixture("Adressen.dat"));
        s.kunde({"a", "b", "c", "d", "e", "f"});
        Adressen& a = s.zeigen();
        a.List1->setCurrentRow(0);
        QKeyEvent wiederholt(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(a.List1, &wiederholt);
        QVERIFY(a.isVisible());
        QCOMPARE(s.kunde(), (QStringList{"a", "b", "c", "d", "e", "f"}));
        // A double-click of another button than the left one takes nothing either.
        const QPoint mitte = a.List1->visualItemRect(a.List1->item(0)).center();
        QTest::mouseDClick(a.List1->viewport(), Qt::RightButton, {}, mitte);
        QVERIFY(a.isVisible());
        QCOMPARE(s.kunde(), (QStringList{"a", "b", "c", "d", "e", "f"}));
        QTest::keyRelease(a.List1, Qt::Key_Return);
        QVERIFY(!a.isVisible());
    }

    void semikolonWirdKomma() {
        // An address line may hold ";" (typed into the book's file by hand, or stored long ago); the
        // customer boxes, which are fields of the document file, get "," instead.
        const QString zeile = gepolstert({"Meier; Sohn", "Otto", "Weg 2", "1 Ort", "K;1", ""}, 31);
        Sitzung s(kopf(1) + QByteArray("\xba\x00", 2) + zeile.toLatin1());
        Adressen& a = s.zeigen();
        a.List1->setCurrentRow(0);
        a.Command2->click();
        QCOMPARE(s.kunde(), (QStringList{"Meier, Sohn", "Otto", "Weg 2", "1 Ort", "K,1", ""}));
    }

    void kaputteDatei_data() {
        QTest::addColumn<QByteArray>("inhalt");
        QTest::newRow("leer") << QByteArray("");
        QTest::newRow("abgeschnitten") << fixture("Adressen.dat").left(300);
        QTest::newRow("zwei Milliarden") << kopf(2000000000) + QByteArray(64, ' ');
        QTest::newRow("binaer") << QByteArray("\xff\xfe\x00\x01\x02", 5).repeated(100);
    }
    void kaputteDatei() {
        // The damaged file reads as an empty list, and the user is told so when the book opens;
        // the next stored customer keeps the damaged file beside the new one.
        QFETCH(QByteArray, inhalt);
        Sitzung s(inhalt);
        Adressen& a = s.zeigen();
        QCOMPARE(a.List1->count(), 0);
        QCOMPARE(s.meldungen(), QStringList{QStringLiteral("Adressen: ") + adressenDefektMeldung(s.pfad())});
        // Opened again on the same file: told once is enough.
        a.hide();
        s.zeigen();
        QCOMPARE(s.p->meldungen().size(), 1);

        s.p->meldungenLeeren();
        s.kunde(Neu);
        s.f->Command3[0]->click();
        QCOMPARE(s.meldungen(), QStringList{Gespeichert + QStringLiteral("\n") +
                                            adressenAufbewahrtHinweis(s.pfad() + QStringLiteral(".defekt"))});
        QCOMPARE(lesen(s.pfad() + QStringLiteral(".defekt")), inhalt);
        QCOMPARE(ReadArray(s.pfad()),
                 QStringList{adresszeile({Neu[0], Neu[1], Neu[2], Neu[3], Neu[4], Neu[5]})});
        // From now on the file is whole again: no message, no further copy.
        s.p->meldungenLeeren();
        a.hide();
        s.zeigen();
        s.f->Command3[0]->click();
        QCOMPARE(s.meldungen(), QStringList{Gespeichert});
        QCOMPARE(QDir(s.dir.path()).entryList({QStringLiteral("Adressen.dat*")}),
                 (QStringList{QStringLiteral("Adressen.dat"), QStringLiteral("Adressen.dat.defekt")}));
    }

    void fremdeZeichenNichtAlsFragezeichen() {
        // A customer field holding a character Windows-1252 cannot hold (put in by the program; the
        // boxes refuse it when typed) is not stored as "?": the user is told which, nothing is stored.
        Sitzung s(fixture("Adressen.dat"));
        s.kunde({"Bäckerei Korn", "Łukasz", "", "", "", ""});
        (void)s.a();
        s.f->Command3[0]->click();
        QCOMPARE(s.meldungen(), QStringList{QStringLiteral(
                                    "Adresse speichern: Das Feld „Inhaber“ enthält das Zeichen „Ł“, das "
                                    "die Adressliste nicht speichern kann (möglich sind die Zeichen des "
                                    "westeuropäischen Zeichensatzes Windows-1252, auch Umlaute und €). "
                                    "Die Adresse wurde nicht gespeichert.")});
        QCOMPARE(lesen(s.pfad()), fixture("Adressen.dat"));
        QCOMPARE(s.a().List1->count(), 3);
    }

    void nichtSchreibbar() {
        Sitzung s(fixture("Adressen.dat"));
        s.kunde(Neu);
        (void)s.a();
        if (!ordnerSperren(s.dir.path())) UMGEBUNG_FEHLT(SperreFehlt);
        s.f->Command3[0]->click();
        ordnerFreigeben(s.dir.path());
        QCOMPARE(s.p->meldungen().size(), 1);
        QVERIFY(s.p->meldungen().first().text.startsWith(
            QStringLiteral("Die Adressliste konnte nicht gespeichert werden")));
        QCOMPARE(lesen(s.pfad()), fixture("Adressen.dat"));
        // The list shows what the file holds.
        QCOMPARE(s.a().List1->count(), 3);
    }

    void exportOhneDesktop() {
        Sitzung s(fixture("Adressen.dat"));
        Adressen& a = s.zeigen();
        a.desktopOrdner = s.desktop.filePath(QStringLiteral("gibt-es-nicht"));
        a.Command1->click();
        QCOMPARE(s.p->meldungen().size(), 1);
        QVERIFY(s.p->meldungen().first().text.startsWith(
            QStringLiteral("Adressen.csv konnte nicht auf dem Desktop gespeichert werden")));
        QCOMPARE(s.p->meldungen().first().titel, QStringLiteral("Speichern"));
        QVERIFY(!QFile::exists(a.desktopOrdner + QStringLiteral("/Adressen.csv")));
    }

    void bedienelemente() {
        Sitzung s;
        Adressen& a = s.a();
        QCOMPARE(a.windowTitle(), QStringLiteral("Adressen"));
        QCOMPARE(a.Command2->accessibleName(), QStringLiteral("Diese Adresse in die Rechnung eintragen"));
        QCOMPARE(a.button1->accessibleName(), QStringLiteral("Adresse löschen"));
        QCOMPARE(a.Command1->toolTip(), QStringLiteral("Export als CVS-Datei"));
        QCOMPARE(a.List1->toolTip(),
                 QStringLiteral("Doppelklick oder Enter übernimmt Adresse in das Rechnungsformular"));
        QCOMPARE(a.List1->font().family(), QStringLiteral("Courier New"));
        QCOMPARE(a.size(), QSize(1095, 599));
        QCOMPARE(a.List1->width(), a.width() - 1);
    }
};

QTEST_MAIN(TstAdressenfenster)
#include "tst_adressenfenster.moc"
