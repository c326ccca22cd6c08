// The settings window as the user meets it: its layout, the field rules, save and cancel, the
// printer and font lists, the preview button and a settings file that cannot be written.

#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "app/ui/steuerelemente.h"
#include "base/ansi.h"
#include "printing/ui/drucker.h"
#include "printing/ui/vorschau.h"
#include "settings/ini.h"
#include "settings/ui/einstellungen.h"
#include "umgebung.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include <unistd.h>

namespace {

// Title of the message raised when the net-price option changes. Tests count messages by this
// title, so net warnings can be told apart from every other message the program records.
const QString NettoTitel = QStringLiteral("Änderung der Rechnungsart");

// Builds the path of a fixture under the test data root, which comes from the KONTORIX_TESTDATEN
// macro at build time. The settings fixtures live in its "settings/daten" subfolder.
QString daten(const QString& name) {
    return QStringLiteral(KONTORIX_TESTDATEN) + QStringLiteral("/settings/daten/") + name;
}

// Returns the whole file, or an empty QByteArray when it cannot be opened. A missing file
// therefore compares equal to empty content instead of failing the open, and the byte comparisons
// of saved files rely on this.
QByteArray lies(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// A program over a fresh folder with the settings window, optionally with a settings file, and
/// a fixed printer list unless the system's is wanted.
struct Umgebung {
    // The program's working folder. Each Umgebung gets a new one, and it is deleted with its
    // contents at the end, so no test sees a settings file left by another.
    QTemporaryDir dir;
    // Declared after dir, so the program is destroyed before its folder is deleted.
    std::unique_ptr<Programm> p;
    // Fixed printer list with "Laser" as the default. The constructor hands it to the window
    // unless the system's list is asked for, so results do not depend on the machine's printers.
    Drucker drucker{{QStringLiteral("Laser"), QStringLiteral("PDF")}, QStringLiteral("Laser")};
    // Points at the settings window owned by the program and is valid only while the program
    // lives. Nothing is owned here.
    Einstellungen* e = nullptr;

    // A null QByteArray (the default) means no settings file at all. Any non-null array, even an
    // empty one, writes a file holding at least the section header.
    explicit Umgebung(const QByteArray& ini = {}, bool systemDrucker = false) {
        // Adds the section header with CRLF so fixtures list only key lines. The file is written
        // before the program is built, so the program finds it from the start.
        if (!ini.isNull()) schreibeDatei("[Einstellungen]\r\n" + ini);
        // The program runs over the temporary folder with the German locale and a fixed QDate
        // argument instead of the current day.
        p = std::make_unique<Programm>(dir.path(), Gebietsschema::deutschland(), QDate(2026, 12, 16));
        e = &p->fenster<Einstellungen>();
        // The printer source must be replaced before any load or GetPrinters call fills the
        // printer list. Tests that need another list call setDrucker again with their own Drucker.
        if (!systemDrucker) e->setDrucker(drucker);
    }
    // The settings file path, derived by iniPfadFuer from the folder and "kontorix".
    // schreibeDatei, wert and the byte comparisons all use this path, so they see the same file as
    // the program.
    QString pfad() const { return iniPfadFuer(dir.path(), QStringLiteral("kontorix")); }
    // Replaces the whole file, because WriteOnly truncates it. Unlike the constructor it adds no
    // section header, and when the file cannot be opened it silently writes nothing.
    void schreibeDatei(const QByteArray& inhalt) const {
        QFile datei(pfad());
        if (datei.open(QIODevice::WriteOnly)) datei.write(inhalt);
    }
    // Reads one key through the program's own ini_lesen, so a test sees a value as the program
    // reads it and not as raw bytes. Use lies for byte-level checks.
    QString wert(const QString& key, const QString& abschnitt = QStringLiteral("Einstellungen")) const {
        return ini_lesen(abschnitt, key, pfad());
    }
    Form1& f() const { return p->fenster<Form1>(); }
    vorschau& v() const { return p->fenster<vorschau>(); }
    // Counts the recorded messages whose title matches exactly. Each comparison adds 1 when true
    // and 0 when false.
    int anzahl(const QString& titel) const {
        int n = 0;
        for (const auto& m : p->meldungen())
            n += m.titel == titel;
        return n;
    }
};

// Text of the current item, or an empty string when the list has none. A list without a current
// item therefore compares equal to QString().
QString listentext(const QListWidget* l) {
    return l->currentItem() ? l->currentItem()->text() : QString();
}

// All item texts of the combo box in list order. This ignores the current index and any text typed
// into an editable box.
QStringList eintraege(const QComboBox* c) {
    QStringList s;
    for (int i = 0; i < c->count(); ++i)
        s << c->itemText(i);
    return s;
}

/// Makes a folder unwritable also for root (immutable attribute) and undoes it at the end.
struct Schreibschutz {
    // Folder to protect. The destructor gives it owner read, write and execute again, so
    // QTemporaryDir can delete it afterwards.
    QString ordner;
    // True only when this object set the immutable attribute, so the destructor removes only what
    // was added here.
    bool chattr = false;
    // First drops the owner's write bit. If the folder can still be written, as happens for root,
    // it tries "chattr +i" and records success when the exit code is 0. Afterwards beschreibbar
    // tells whether either way worked.
    explicit Schreibschutz(const QString& o) : ordner(o) {
        QFile::setPermissions(ordner, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (beschreibbar() &&
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), ordner}) == 0)
            chattr = true;
    }
    // The immutable attribute is removed first, because a folder that still carries it cannot have
    // its mode changed or its contents deleted.
    ~Schreibschutz() {
        if (chattr) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), ordner});
        QFile::setPermissions(ordner,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Probes by really creating a file instead of reading permission bits, so root and the
    // immutable attribute are taken into account. A probe file that was created is removed again.
    bool beschreibbar() const {
        QFile probe(ordner + QStringLiteral("/probe.tmp"));
        const bool ok = probe.open(QIODevice::WriteOnly);
        if (ok) probe.remove();
        return ok;
    }
};

} // namespace

// Each private slot is one test case, run by QTest in declaration order. Each case builds its own
// Umgebung and so starts from a new program and folder.
class TstEinstellungenDialog : public QObject {
    Q_OBJECT
private slots:
    // ---- The window ------------------------------------------------------------------------

    void anfangsinhalte() {
        // No load runs here, so the fields show the values the window has right after
        // construction.
        Umgebung u;
        Einstellungen& e = *u.e;
        QCOMPARE(e.windowTitle(), QStringLiteral("Einstellungen"));
        // The window has no system menu, close or min/max buttons, so only its own buttons can
        // close it (see nurAbbrechenSchliesst).
        const Qt::WindowFlags f = e.windowFlags();
        QVERIFY(!(f & Qt::WindowSystemMenuHint));
        QVERIFY(!(f & Qt::WindowCloseButtonHint));
        QVERIFY(!(f & Qt::WindowMinMaxButtonsHint));
        QCOMPARE(e.Text2->text(), QStringLiteral("MWSt."));
        QCOMPARE(e.Text2->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        // The long tooltip is checked in three pieces: start, middle and end. The double spaces
        // are part of the expected text.
        QVERIFY(e.Text1[3]->toolTip().startsWith(
            QStringLiteral("Der Begriff für die Steuer kann beliebig geändert werden. Dieser wird dann auf "
                           "der Rechnung  in der aktuellen Einstellung verwendet.")));
        QVERIFY(e.Text1[3]->toolTip().contains(QStringLiteral("vorbelegt.  Wenn Sie ohne USt.")));
        QVERIFY(e.Text1[3]->toolTip().endsWith(QStringLiteral("Der Satz ist ebenfall beliebig änderbar.")));
        // Currency and small-business sentence defaults. ohneDateiVorgaben shows that loading
        // without a file empties Text3 again.
        QCOMPARE(e.Text6->text(), QStringLiteral("EUR"));
        QCOMPARE(e.Text3->text(),
                 QStringLiteral("Diese Rechnung enthält gemäß §19 UStG keine Umsatzsteuer."));
        QCOMPARE(e.Text4[0]->text(),
                 QStringLiteral(
                     "Der Rechnungsbetrag ist zahlbar spätestens 10 Tage \r\nnach Rechnungsdatum.\r\n"));
        QCOMPARE(e.Text4[1]->text(), QStringLiteral("Vielen Dank für Ihren Auftrag."));
        QCOMPARE(e.Text7->text(), QStringLiteral("Wir berechnen Ihnen folgende Positionen.\r\n"));
        // The logo offsets start at "0" before any load.
        QCOMPARE(e.links->text(), QStringLiteral("0"));
        QCOMPARE(e.oben->text(), QStringLiteral("0"));
        // Text1[14] shows the chosen printer. It is disabled, so it changes only through the
        // printer selection and never by typing.
        QVERIFY(!e.Text1[14]->isEnabled());

        // Size list from 10 to 40 in steps of 2, which gives 16 entries. Row n is therefore size
        // 10 + 2n; row 2 is 14 and row 10 is 30.
        QStringList groessen;
        for (int i = 0; i < e.List2->count(); ++i)
            groessen << e.List2->item(i)->text();
        QCOMPARE(groessen, (QStringList{"10", "12", "14", "16", "18", "20", "22", "24", "26", "28", "30",
                                        "32", "34", "36", "38", "40"}));
        // Four Combo4 boxes, one per letterhead line, each with 13 offsets from +6 to -6. They
        // start at "0" and are editable, so other texts may be typed.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(eintraege(e.Combo4[i]), (QStringList{"+6", "+5", "+4", "+3", "+2", "+1", "0", "-1", "-2",
                                                          "-3", "-4", "-5", "-6"}));
            QCOMPARE(e.Combo4[i]->currentText(), QStringLiteral("0"));
            QCOMPARE(e.Label11[i]->text(), QStringLiteral("Zeile%1").arg(i + 1));
            QVERIFY(e.Combo4[i]->isEditable());
        }
        // Combo2 stops at -5, and Combo3 has only non-negative offsets. Combo3's current text
        // starts as "2", written without a plus sign, while its list entry reads "+2".
        QCOMPARE(eintraege(e.Combo2),
                 (QStringList{"+6", "+5", "+4", "+3", "+2", "+1", "0", "-1", "-2", "-3", "-4", "-5"}));
        QCOMPARE(e.Combo2->currentText(), QStringLiteral("0"));
        QCOMPARE(eintraege(e.Combo3),
                 (QStringList{"+10", "+9", "+8", "+7", "+6", "+5", "+4", "+3", "+2", "+1", "0"}));
        QCOMPARE(e.Combo3->currentText(), QStringLiteral("2"));
        QCOMPARE(e.Text9[0]->text(), QStringLiteral("Vertikale Verschiebung Adressfeld"));
        QCOMPARE(e.Text9[1]->text(), QStringLiteral("Linker Rand der Rechnung"));
        QCOMPARE(e.Text9[1]->toolTip(), QStringLiteral("Zahl=Zeichenbreite"));
        QCOMPARE(e.Label10->text(), QStringLiteral("Links 0 = ganz Links 5000 ca Blattmitte  "));

        // Every caption of the layout is on the window, once each where the layout has it once.
        QStringList titel;
        for (const QLabel* l : e.findChildren<QLabel*>())
            titel << l->text();
        for (const QAbstractButton* k : e.findChildren<QAbstractButton*>())
            titel << k->text();
        for (const QWidget* w : e.findChildren<QWidget*>())
            if (w->inherits("QGroupBox")) titel << w->property("title").toString();
        // Each caption here must appear at least once. Neither order nor repeats are checked,
        // except for "anzeigen" below.
        for (const char* t : {"Umsatz-Steuer",
                              "Als Festeinstellung verwenden",
                              "UST-ID:",
                              "Steuer-Nr:",
                              "Währung:",
                              "Info",
                              "Rechnung ist Netto-Rechnung",
                              "Diesen Satz statt USt.-Ausweisung aufdrucken.",
                              "Schlusszeilen - Zahlungsziel",
                              "Zahlungsziel (max. 80 Zeichen)",
                              "Zahlungsziel anzeigen",
                              "Schlusszeile 1",
                              "Bankverbindung",
                              "IBAN:",
                              "BIC:",
                              "Inhaber:",
                              "Die aktuellen Einstellungen speichern",
                              "Abbrechen / Zurück",
                              "Aussehen der Rechnung",
                              "Schriftart für den Firmenname auswählen",
                              "Größe",
                              "Horizontale Verschiebung Firmenanschrift",
                              "Satz zu Beginn der Rechnung",
                              "Vorschau",
                              "Drucker auswählen",
                              "Diesen Drucker verwenden",
                              "Aktuelle Rechnungsnummer",
                              "Rechn.Startnummer",
                              "Grafik",
                              "Links",
                              "Oben",
                              "Grafik anzeigen",
                              "Info zum Logo",
                              "Briefkopf",
                              "Firmenname",
                              "Zweite Zeile",
                              "Anschrift",
                              "Kontakt",
                              "Absenderzeile"})
            QVERIFY2(titel.contains(QString::fromUtf8(t)), t);
        // "anzeigen" is the one caption the layout uses twice, so its count is checked exactly.
        QCOMPARE(titel.count(QStringLiteral("anzeigen")), 2);
    }

    // Field 0 and 1 are the two Text4 boxes, field 2 is Text7. The limits are 80, 140 and 50
    // characters.
    void grenzenBeimTippen_data() {
        QTest::addColumn<int>("feld");
        QTest::addColumn<int>("grenze");
        QTest::newRow("Zahlungsziel") << 0 << 80;
        QTest::newRow("Schlusszeile") << 1 << 140;
        QTest::newRow("Einleitungssatz") << 2 << 50;
    }
    void grenzenBeimTippen() {
        QFETCH(int, feld);
        Umgebung u;
        // Field index 2 is not an index into Text4, so it selects Text7 instead.
        Mehrzeilenfeld* f = feld < 2 ? u.e->Text4[feld] : u.e->Text7;
        // Cleared first, so default text does not count toward the limit.
        f->setText(QString());
        // 200 typed characters exceed every limit. The field must stop accepting keys at its limit
        // while typing, not only when saving.
        QTest::keyClicks(f, QString(200, QLatin1Char('x')));
        QTEST(static_cast<int>(f->text().size()), "grenze");
    }

    void passtAufKleinenBildschirm() {
        Umgebung u;
        u.e->show();
        QVERIFY(QTest::qWaitForWindowExposed(u.e));
        // Loaded after showing, so the size checks below apply to the filled window.
        u.e->einstellungen_laden();
        // KONTORIX_BILDSCHIRMFOTO=<file.png> keeps a picture of the filled window (for the docs).
        const QString foto = qEnvironmentVariable("KONTORIX_BILDSCHIRMFOTO");
        if (!foto.isEmpty()) {
            Einstellungen& e = *u.e;
            e.Text1[0]->setText(QStringLiteral("DE02 1203 0000 0000 2020 51"));
            e.Text1[1]->setText(QStringLiteral("BYLADEM1001"));
            e.Text1[2]->setText(QStringLiteral("Muster GmbH"));
            e.Text1[3]->setText(QStringLiteral("19"));
            e.Text8[0]->setText(QStringLiteral("DE123456789"));
            e.Text4[0]->setText(QStringLiteral("Der Rechnungsbetrag ist zahlbar innerhalb von 14 Tagen."));
            e.Text4[1]->setText(QStringLiteral("Vielen Dank für Ihren Auftrag."));
            e.Text5->setText(QStringLiteral("17"));
            e.Kopftext[0]->setText(QStringLiteral("Muster GmbH"));
            e.Kopftext[1]->setText(QStringLiteral("Büromaschinen seit 1982"));
            e.Kopftext[2]->setText(QStringLiteral("Hauptstraße 1, 12345 Musterstadt"));
            e.Kopftext[3]->setText(QStringLiteral("Tel. 01234 56789, info@muster.example"));
            e.Kopftext[4]->setText(QStringLiteral("Muster GmbH, Hauptstraße 1, 12345 Musterstadt"));
            // Cursors go to the start so the picture shows the beginning of each text instead of
            // its end.
            for (Textfeld* t : e.findChildren<Textfeld*>())
                t->setCursorPosition(0);
            QTest::qWait(100);
            QVERIFY(e.grab().save(foto));

            // The second page beside it: "<name>-zusatz.png".
            e.leistungsdatumDrucken->setChecked(true);
            // One text per field of erechnung, in its order. There are eleven of them.
            const char* verkaeufer[11] = {"Muster GmbH", "Hauptstraße 1", "12345",       "Musterstadt",
                                          "DE",          "Erika Muster",  "01234 56789", "info@muster.example",
                                          "14",          "2",             "10"};
            for (std::size_t i = 0; i < e.erechnung.size(); ++i) {
                e.erechnung[i]->setText(QString::fromUtf8(verkaeufer[i]));
                e.erechnung[i]->setCursorPosition(0);
            }
            auto* seiten = e.findChild<QTabWidget*>();
            QVERIFY(seiten);
            seiten->setCurrentIndex(1);
            QTest::qWait(100);
            QString zweites = foto;
            // Inserts before the last dot, so "bild.png" becomes "bild-zusatz.png".
            zweites.insert(foto.lastIndexOf(QLatin1Char('.')), QStringLiteral("-zusatz"));
            QVERIFY(e.grab().save(zweites));
        }
        // A 1024 x 768 screen less a title bar and a panel.
        QVERIFY2(u.e->width() <= 1024, qPrintable(QString::number(u.e->width())));
        QVERIFY2(u.e->height() <= 700, qPrintable(QString::number(u.e->height())));
        // Fixed size: the window cannot be resized.
        QCOMPARE(u.e->minimumSize(), u.e->maximumSize());
    }

    void nurAbbrechenSchliesst() {
        Umgebung u;
        u.e->show();
        QVERIFY(QTest::qWaitForWindowExposed(u.e));
        // close() returns false because the window refuses a close request. The cancel button
        // Command2[1] is the only way out tried here.
        QVERIFY(!u.e->close());
        QVERIFY(u.e->isVisible());
        u.e->Command2[1]->click();
        QVERIFY(!u.e->isVisible());
    }

    // The font and size lists always keep their chosen entry (Ctrl+click does not take it away).
    void listenBehaltenAuswahl() {
        Umgebung u;
        u.e->show();
        u.e->einstellungen_laden();
        // After loading, a size is both current and selected.
        QListWidgetItem* groesse = u.e->List2->currentItem();
        QVERIFY(groesse && groesse->isSelected());
        const QPoint mitte = u.e->List2->visualItemRect(groesse).center();
        // In a QListWidget a Ctrl+click on the selected row normally clears the selection. Here
        // the row must stay selected and current.
        QTest::mouseClick(u.e->List2->viewport(), Qt::LeftButton, Qt::ControlModifier, mitte);
        QVERIFY(groesse->isSelected());
        QCOMPARE(listentext(u.e->List2), groesse->text());
    }

    // Enter on a focused button presses it, as the Space key does.
    void enterDruecktKnopf() {
        Umgebung u;
        // Command3[2] of the main window opens the settings window, as hauptfensterZeigtDialog
        // shows with a click.
        u.f().Command3[2]->setFocus();
        QTest::keyClick(u.f().Command3[2], Qt::Key_Return);
        QVERIFY(u.e->isVisible());
        u.e->Command2[1]->setFocus();
        // Keypad Enter arrives with KeypadModifier. Both Return and keypad Enter must press the
        // focused button.
        QTest::keyClick(u.e->Command2[1], Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(u.e->isHidden());
    }

    void hauptfensterZeigtDialog() {
        Umgebung u;
        u.f().Command3[2]->click();
        QVERIFY(u.e->isVisible());
        // Modeless: the main window stays usable.
        QVERIFY(!u.e->isModal());
        QCOMPARE(u.e->windowModality(), Qt::NonModal);
    }

    // Activation reloads the fields when it comes from a window of this program, but not when the
    // user returns from another program: what was typed meanwhile stays.
    void rueckkehrAusAnderemProgrammBehaeltEingaben() {
        // The file stores rate 16, so every reload shows "16". A shown "7" after a step proves
        // that no reload happened.
        Umgebung u("Wert=16\r\n");
        u.f().show();
        u.f().Command3[2]->click();
        u.e->activateWindow();
        // QTRY_COMPARE keeps processing events until the window system reports the activation or
        // the timeout ends.
        QTRY_COMPARE(QApplication::activeWindow(), u.e);
        // "16" shows that the first activation, coming from the main window, loaded the file.
        QCOMPARE(u.e->Text1[3]->text(), QStringLiteral("16"));
        u.e->Text1[3]->setText(QStringLiteral("7"));

        // A message box of the window (as "Info" or the net-price warning show) is no other window
        // of the program either.
        QMessageBox box(QMessageBox::Information, QStringLiteral("Info"), QStringLiteral("Text"),
                        QMessageBox::Ok, u.e);
        box.setWindowModality(Qt::ApplicationModal); // as while it runs its own loop
        box.show();
        box.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &box);
        // The box takes activation away from the settings window. When the settings window gets it
        // back, the typed "7" must survive.
        QVERIFY(!u.e->isActiveWindow());
        box.hide();
        u.e->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), u.e);
        QCOMPARE(u.e->Text1[3]->text(), QStringLiteral("7"));

        // Another program takes the focus and gives it back; the platform's own focus window does
        // not change meanwhile, so both steps go to the application directly.
        QApplication::setActiveWindow(nullptr);
        QVERIFY(!u.e->isActiveWindow());
        QApplication::setActiveWindow(u.e);
        QVERIFY(u.e->isActiveWindow());
        QCOMPARE(u.e->Text1[3]->text(), QStringLiteral("7"));

        // Going main window, then settings window, is an activation from within the program, so
        // the file is read again and "7" becomes "16".
        u.f().activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &u.f());
        u.e->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), u.e);
        QCOMPARE(u.e->Text1[3]->text(), QStringLiteral("16"));

        // Away to another program and back through the main window, where the file may have
        // changed (a saved invoice advances the counter): that is an activation again.
        u.e->Text1[3]->setText(QStringLiteral("7"));
        QApplication::setActiveWindow(nullptr);
        // The file changes while the application is inactive. Returning through the main window
        // must then show the new rate, 21.
        u.schreibeDatei("[Einstellungen]\r\nWert=21\r\n");
        QApplication::setActiveWindow(&u.f());
        QApplication::setActiveWindow(u.e);
        QCOMPARE(u.e->Text1[3]->text(), QStringLiteral("21"));
    }

    // ---- Load and save ---------------------------------------------------------------------

    void ohneDateiVorgaben() {
        // Without a file, loading gives empty letterhead, rate and printer, font Arial and size
        // 20, and it must not create the file.
        Umgebung u;
        u.e->einstellungen_laden();
        for (Textfeld* t : u.e->Kopftext)
            QCOMPARE(t->text(), QString());
        QCOMPARE(u.e->Text1[3]->text(), QString());
        QCOMPARE(u.e->Text3->text(), QString());
        QCOMPARE(listentext(u.e->List1), QStringLiteral("Arial"));
        QCOMPARE(listentext(u.e->List2), QStringLiteral("20"));
        QCOMPARE(u.e->Text1[14]->text(), QString());
        QVERIFY(!QFile::exists(u.pfad()));
    }

    void speichernGegenVorlage() {
        Umgebung u;
        Einstellungen& e = *u.e;
        e.einstellungen_laden();
        // setCurrentIndex does not emit activated, so the test emits it by hand; only activated
        // counts as a user's printer choice (see druckerTippenWaehltNichts). Index 1 is "PDF" in
        // the fixed list.
        e.Combo1->setCurrentIndex(1);
        emit e.Combo1->activated(1);
        e.Text1[0]->setText(QStringLiteral("DE02 1203 0000 0000 2020 51"));
        e.Text1[1]->setText(QStringLiteral("BYLADEM1001"));
        e.Text1[2]->setText(QStringLiteral("Muster GmbH"));
        e.Text2->setText(QStringLiteral("USt."));
        e.Text1[3]->setText(QStringLiteral("19"));
        e.Check1->setChecked(true);
        e.Text8[0]->setText(QStringLiteral("DE123456789"));
        e.Check3[0]->setChecked(true);
        e.Text4[0]->setText(QStringLiteral("Zahlbar innerhalb von 14 Tagen"));
        e.Text4[1]->setText(QStringLiteral("Vielen Dank für Ihren Auftrag."));
        e.Check6->setChecked(true);
        e.Text5->setText(QStringLiteral("17"));
        // Row 2 is size 14.
        e.List2->setCurrentRow(2);
        e.Combo2->setCurrentText(QStringLiteral("-2"));
        e.Combo3->setCurrentText(QStringLiteral("+3"));
        e.links->setText(QStringLiteral("120"));
        e.oben->setText(QStringLiteral("40"));
        e.Check5->setChecked(true);
        e.Combo4[1]->setCurrentText(QStringLiteral("+2"));
        e.Combo4[3]->setCurrentText(QStringLiteral("-1"));
        e.Kopftext[0]->setText(QStringLiteral("Muster GmbH"));
        e.Kopftext[1]->setText(QStringLiteral("Büromaschinen seit 1982"));
        e.Kopftext[2]->setText(QStringLiteral("Hauptstraße 1, 12345 Musterstadt"));
        e.Kopftext[3]->setText(QStringLiteral("Tel. 01234 56789, info@muster.example"));
        e.Kopftext[4]->setText(QStringLiteral("Muster GmbH, Hauptstraße 1, 12345 Musterstadt"));
        // Command2[0] saves.
        e.Command2[0]->click();

        // Compared byte for byte with a fixture, so key order, line endings and encoding all
        // count. Any change to what saving writes needs the fixture updated too.
        QCOMPARE(lies(u.pfad()), lies(daten(QStringLiteral("einstellungen_gespeichert.ini"))));
        QVERIFY(u.p->meldungen().isEmpty());
        // The window stays open with what was saved; printing finds the letterhead.
        QCOMPARE(e.Text1[14]->text(), QStringLiteral("PDF"));
        QCOMPARE(e.Kopftext[1]->text(), QStringLiteral("Büromaschinen seit 1982"));
        // Saving also hands the letterhead to the preview window's fields, without opening the
        // preview.
        QCOMPARE(u.v().Text4->text(), QStringLiteral("Hauptstraße 1, 12345 Musterstadt"));
        QCOMPARE(u.v().Text2->text(), QStringLiteral("Muster GmbH"));
    }

    void briefkopfEinzeilig() {
        Umgebung u;
        u.e->einstellungen_laden();
        // A line break typed into a letterhead field that is stored as a single line.
        u.e->Kopftext[2]->setText(QStringLiteral("Hauptstraße 1\r\n12345 Musterstadt"));
        // einstellungen_speichern returns true when the file was written.
        QVERIFY(u.e->einstellungen_speichern());
        // The CRLF becomes one space: "Hauptstraße 1\r\n12345 Musterstadt" is stored as
        // "Hauptstraße 1 12345 Musterstadt".
        QCOMPARE(u.wert(QStringLiteral("Anschrift"), QStringLiteral("Briefkopf")),
                 QStringLiteral("Hauptstraße 1 12345 Musterstadt"));
        // Nothing leaked into a line of its own.
        QVERIFY(!lies(u.pfad()).contains("\r\n12345"));
    }

    // Cancel writes only the four Combo4 line offsets. The IBAN, the logo box, the firm name and
    // the size are dropped, and the fields are loaded again.
    void abbrechenSpeichertNurVerschiebungen() {
        Umgebung u;
        Einstellungen& e = *u.e;
        e.show();
        e.einstellungen_laden();
        e.Text1[0]->setText(QStringLiteral("DE00"));
        e.Check5->setChecked(true);
        e.Kopftext[0]->setText(QStringLiteral("Neue Firma"));
        e.List2->setCurrentRow(0);
        e.Combo4[1]->setCurrentText(QStringLiteral("+4"));
        e.Command2[1]->click();
        QVERIFY(e.isHidden());
        // The file is new: it also gets the locking of issued invoices a new installation starts with.
        QCOMPARE(lies(u.pfad()), QByteArray("[Einstellungen]\r\nFirmentext0=0\r\nFirmentext1=+4\r\n"
                                            "Firmentext2=0\r\nFirmentext3=0\r\n[Zusatz]\r\nFestschreiben=1\r\n"));
        // After cancel the fields show the file's state again, which is empty because it has no
        // such keys.
        QCOMPARE(e.Text1[0]->text(), QString());
        QCOMPARE(e.Kopftext[0]->text(), QString());
    }

    // ---- Field rules -----------------------------------------------------------------------

    void regelungMitNettoEineWarnung() {
        // Netto=1 in the file makes Check4 start ticked after the load.
        Umgebung u("Netto=1\r\n");
        Einstellungen& e = *u.e;
        e.einstellungen_laden();
        QVERIFY(e.Check4->isChecked());
        // Messages from loading are cleared, so the counts below cover only the click.
        u.p->meldungenLeeren();
        e.Text1[3]->setText(QStringLiteral("19"));
        // Ticking the rule box Check2 sets the rate to "0", ticks Check1 and unticks Check4. The
        // change of Check4 raises exactly one net warning and no other message.
        e.Check2->click();
        QCOMPARE(e.Text1[3]->text(), QStringLiteral("0"));
        QVERIFY(e.Check1->isChecked());
        QVERIFY(!e.Check4->isChecked());
        QCOMPARE(u.anzahl(NettoTitel), 1);
        QCOMPARE(u.p->meldungen().size(), 1);
        // Ticking the rule leaves the main window's labels alone.
        QCOMPARE(u.f().Label4->text(), QStringLiteral("Nettorechnung"));
        QCOMPARE(u.f().Label5->text(), QStringLiteral("Nettorechnung"));
    }

    // Check4 starts unticked without a file, so the rule changes nothing there and no warning
    // follows.
    void regelungOhneNettoKeineWarnung() {
        Umgebung u;
        u.e->einstellungen_laden();
        u.e->Check2->click();
        QCOMPARE(u.e->Text1[3]->text(), QStringLiteral("0"));
        QVERIFY(u.e->Check1->isChecked());
        QVERIFY(u.p->meldungen().isEmpty());
    }

    // Columns: file lines written between ticking and unticking the rule, then the expected rate,
    // Check1, Check4, the title on both main-window labels, and the number of net warnings.
    void regelungAusHoltGespeichertes_data() {
        QTest::addColumn<QByteArray>("datei");
        QTest::addColumn<QString>("wert");
        QTest::addColumn<bool>("vorbelegung");
        QTest::addColumn<bool>("netto");
        QTest::addColumn<QString>("titel");
        QTest::addColumn<int>("warnungen");
        // Netto=1 ticks Check4 again and raises one warning. Vorbelegung=0 unticks Check1.
        QTest::newRow("netto gespeichert") << QByteArray("Wert=19\r\nVorbelegung=0\r\nNetto=1\r\n") << "19"
                                           << false << true << "Nettorechnung" << 1;
        QTest::newRow("brutto gespeichert") << QByteArray("Wert=7\r\nVorbelegung=1\r\nNetto=0\r\n") << "7"
                                            << true << false << "Rechnung" << 0;
        // A null array still writes the header. Without keys the rate is empty, both boxes are
        // unticked and the title is "Rechnung".
        QTest::newRow("nichts gespeichert") << QByteArray() << "" << false << false << "Rechnung" << 0;
        // The value 2 changes nothing. Check1 stays ticked from the rule, Check4 stays unticked,
        // and the labels keep "Titel" set by the test, so only 0 and 1 act on them.
        QTest::newRow("Werte 2 lassen alles")
            << QByteArray("Wert=5\r\nVorbelegung=2\r\nNetto=2\r\n") << "5" << true << false << "Titel" << 0;
    }
    void regelungAusHoltGespeichertes() {
        QFETCH(QByteArray, datei);
        Umgebung u;
        Einstellungen& e = *u.e;
        e.einstellungen_laden();
        // The file is written after ticking, so unticking must read the file as it is at that
        // moment, not values kept from the load.
        e.Check2->click();
        u.schreibeDatei("[Einstellungen]\r\n" + datei);
        // Edits made in between do not survive the unticking.
        e.Text1[3]->setText(QStringLiteral("99"));
        u.f().Label4->setText(QStringLiteral("Titel"));
        u.f().Label5->setText(QStringLiteral("Titel"));
        u.p->meldungenLeeren();
        e.Check2->click();
        QVERIFY(!e.Check2->isChecked());
        QTEST(e.Text1[3]->text(), "wert");
        QTEST(e.Check1->isChecked(), "vorbelegung");
        QTEST(e.Check4->isChecked(), "netto");
        QTEST(u.f().Label4->text(), "titel");
        QTEST(u.f().Label5->text(), "titel");
        QTEST(u.anzahl(NettoTitel), "warnungen");
    }

    // Every change of Check4 warns, by click or by setChecked: on, off and on again make 3
    // warnings. The repeated setChecked(true) is no change and adds none.
    void nettoWarntBeiJederAenderung() {
        Umgebung u;
        u.e->Check4->click();
        u.e->Check4->click();
        u.e->Check4->setChecked(true);
        u.e->Check4->setChecked(true); // no change, no message
        QCOMPARE(u.anzahl(NettoTitel), 3);
        QCOMPARE(u.p->meldungen().size(), 3);
    }

    // The rate field keeps digits and the comma and rejects every other key.
    void steuersatzTasten_data() {
        QTest::addColumn<QString>("vorher");
        QTest::addColumn<QString>("getippt");
        QTest::addColumn<QString>("nachher");
        QTest::newRow("Buchstabe") << "19"
                                   << "a"
                                   << "19";
        QTest::newRow("Buchstaben und Zeichen") << ""
                                                << "x%Q "
                                                << "";
        // "7b,5" becomes "7,5": the letter is dropped and the comma kept.
        QTest::newRow("Ziffern zwischen Buchstaben") << ""
                                                     << "7b,5"
                                                     << "7,5";
    }
    void steuersatzTasten() {
        QFETCH(QString, vorher);
        QFETCH(QString, getippt);
        Umgebung u;
        u.e->Text1[3]->setText(vorher);
        QTest::keyClicks(u.e->Text1[3], getippt);
        QTEST(u.e->Text1[3]->text(), "nachher");
        // Pasting the same text adds nothing, even "7b,5" after "7,5". A paste containing any
        // rejected character is refused as a whole, while typed keys are judged one by one.
        QGuiApplication::clipboard()->setText(getippt);
        QTest::keyClick(u.e->Text1[3], Qt::Key_V, Qt::ControlModifier);
        QTEST(u.e->Text1[3]->text(), "nachher");
        // The other boxes take any key.
        u.e->Text1[2]->setText(QString());
        QTest::keyClicks(u.e->Text1[2], getippt);
        QCOMPARE(u.e->Text1[2]->text(), getippt);
    }

    void infoTexte() {
        Umgebung u;
        // Form_Activate is called directly, so activation runs without a window system.
        u.e->Form_Activate();
        u.e->Command3->click();
        // The message from the click is the last one recorded.
        const Programm::Meldung info = u.p->meldungen().last();
        QCOMPARE(info.titel, QStringLiteral("Info"));
        QCOMPARE(
            info.text,
            QStringLiteral(
                "Die Begriffe für die Steuerbezeichnungen können beliebig geändert werden. Dieser wird dann "
                "auf der Rechnung  in der aktuellen Einstellung verwendet. Die Steuer kann für jede Position "
                "separat angegeben werden. Wenn sie immer mit dem gleichen Satz arbeiten, können Sie die "
                "Festeinstellung aktivieren. Dann wird der Satz automatisch vorbelegt.  Wenn Sie ohne USt. "
                "arbeiten z.B. Kleinunternehmerregelung, dann können sie die untere Option verwenden. Der "
                "Satz ist ebenfall beliebig änderbar.\r\n\r\nWenn Sie Netto-Rechnung aktivieren, dann sind "
                "die eingegebenen Positionen Nettopreise. Die USt. wird dann zu dem Preis hinzu gerechnet. "
                "Ohne Aktivierung wird mit Bruttopreisen gerechnet."));
        u.e->Command5->click();
        const Programm::Meldung logo = u.p->meldungen().last();
        QCOMPARE(logo.titel, QStringLiteral("LOGO"));
        // The logo message uses the OK button set. The buttons of the info message are not
        // checked.
        QCOMPARE(logo.knoepfe, Programm::Knoepfe::OK);
        QCOMPARE(
            logo.text,
            QStringLiteral(
                "Sie können der Rechnung ein Logo hinzufügen. Das Logo kann maximal 108x776 Pixel groß sein "
                "(oder kleiner). Die Platzierung können sie über die Einstellungen Links und Oben "
                "durchführen. "
                "Die Grafik muß 'Logo' benannt werden und im Gif-Format vorliegen. (Logo.gif) Sie muß im "
                "Programmverzeichnis liegen.\r\nEs ist möglich mit dem Logo die oberen 2 Zeilen teilweise "
                "oder "
                "vollständig zu überdecken. Die Gestaltung der Rechnung ist damit sehr flexibel. Die "
                "weiteren "
                "Zeilen Strasse / Ort / Email / Telefon können nicht überdeckt werden und sind immer "
                "sichtbar."));
    }

    // ---- Printer list ----------------------------------------------------------------------

    void druckerlisteOhneDoppelte_data() {
        QTest::addColumn<bool>("system");
        QTest::addColumn<QStringList>("installiert");
        QTest::newRow("feste Liste") << false << QStringList{"Laser", "PDF"};
        QTest::newRow("kein Drucker") << false << QStringList{};
        QTest::newRow("System (CUPS)") << true << QStringList{};
    }
    void druckerlisteOhneDoppelte() {
        QFETCH(bool, system);
        QFETCH(QStringList, installiert);
        // Without a PDF queue the system row is handed to UMGEBUNG_NOETIG with the reason text.
        if (system)
            UMGEBUNG_NOETIG(QPrinterInfo::availablePrinterNames().contains(QStringLiteral("PDF")),
                            "keine CUPS-Warteschlange \"PDF\" (scripts/dienste.sh richtet sie ein)");
        // The file stores "PDF" in every row. The empty list still shows it, so a stored name
        // appears even when it is not installed.
        Umgebung u("Drucker=PDF\r\n", system);
        // value(0) gives an empty string for an empty list, so that list has an empty default.
        Drucker fest(installiert, installiert.value(0));
        if (!system) u.e->setDrucker(fest);
        const QStringList soll = system ? QPrinterInfo::availablePrinterNames() : installiert;
        // Five loads, an activation, a save, a cancel and a second activation each may refill
        // Combo1. The list must end with exactly the installed names, once each and in their
        // order.
        for (int i = 0; i < 5; ++i)
            u.e->einstellungen_laden();
        u.e->Form_Activate();
        u.e->einstellungen_speichern();
        u.e->Command2[1]->click();
        u.e->Form_Activate();
        QStringList liste = eintraege(u.e->Combo1);
        QCOMPARE(liste.size(), soll.size());
        // A set as large as the list proves the list has no duplicates.
        QCOMPARE(QSet<QString>(liste.begin(), liste.end()).size(), liste.size());
        QCOMPARE(liste, soll);
        QCOMPARE(u.e->Text1[14]->text(), QStringLiteral("PDF"));
    }

    void druckerAktuellerAusgewaehlt() {
        Umgebung u;
        // GetPrinters alone selects the default, "Laser", and shows it. The later load replaces
        // the shown name with the stored one, which is empty because no file exists.
        u.e->GetPrinters();
        QCOMPARE(u.e->Combo1->currentText(), QStringLiteral("Laser"));
        QCOMPARE(u.e->Text1[14]->text(), QStringLiteral("Laser"));
        // The load then shows the stored printer, here none.
        u.e->einstellungen_laden();
        QCOMPARE(u.e->Text1[14]->text(), QString());
    }

    void druckerTippenWaehltNichts() {
        Umgebung u;
        u.e->show();
        QVERIFY(QTest::qWaitForWindowExposed(u.e));
        u.e->einstellungen_laden();
        // Text typed into the editable Combo1 and confirmed with Return must not select a printer.
        QLineEdit* zeile = u.e->Combo1->lineEdit();
        zeile->setFocus();
        zeile->selectAll();
        QTest::keyClicks(zeile, QStringLiteral("PDF"));
        QTest::keyClick(zeile, Qt::Key_Return);
        u.e->Text1[0]->setFocus();
        QCOMPARE(u.e->Text1[14]->text(), QString());
        // Picking with the keyboard is a choice.
        u.e->Combo1->setFocus();
        // Down from index 0 ("Laser") moves to "PDF". A choice made with the keyboard does set the
        // printer.
        u.e->Combo1->setCurrentIndex(0);
        QTest::keyClick(u.e->Combo1, Qt::Key_Down);
        QCOMPARE(u.e->Text1[14]->text(), QStringLiteral("PDF"));
        // "Diesen Drucker verwenden" does nothing.
        u.e->Command1_2->click();
        QCOMPARE(u.e->Text1[14]->text(), QStringLiteral("PDF"));
        QVERIFY(!QFile::exists(u.pfad()));
    }

    // ---- Font list -------------------------------------------------------------------------

    void schriftlisteSortiertOhneDoppelte() {
        Umgebung u;
        u.e->schriftarten();
        QStringList namen;
        for (int i = 0; i < u.e->List1->count(); ++i)
            namen << u.e->List1->item(i)->text();
        QVERIFY(!namen.isEmpty());
        QSet<QString> klein;
        for (int i = 0; i < namen.size(); ++i) {
            // Each name must compare case-sensitively at or below "Symbol", and none may carry a
            // bracket, as foundry-qualified family names do.
            QVERIFY2(namen[i].compare(QStringLiteral("Symbol"), Qt::CaseSensitive) <= 0,
                     qPrintable(namen[i]));
            QVERIFY2(!namen[i].contains(QLatin1Char('[')), qPrintable(namen[i]));
            // Sorted without regard to case. The lowered set checks that no two names differ only
            // in case.
            if (i > 0) QVERIFY(namen[i - 1].compare(namen[i], Qt::CaseInsensitive) <= 0);
            klein.insert(namen[i].toLower());
        }
        QCOMPARE(klein.size(), namen.size());
        // A stored face the system lacks is shown in its place and saved back.
        u.schreibeDatei("[Einstellungen]\r\nSchriftart=Aaa Nicht Da\r\n");
        u.e->Form_Activate();
        QCOMPARE(u.e->List1->item(0)->text(), QStringLiteral("Aaa Nicht Da"));
        QCOMPARE(listentext(u.e->List1), QStringLiteral("Aaa Nicht Da"));
    }

    // ---- Preview ---------------------------------------------------------------------------

    void vorschauLaesstDateiUnveraendert_data() {
        QTest::addColumn<QByteArray>("datei");
        QTest::addColumn<QString>("schriftNachher");
        QTest::addColumn<QString>("groesseNachher");
        // The literal is split right after the hex escape, so the following 'e' is not read as
        // part of the escape.
        QTest::newRow("gespeichert") << QByteArray("Schriftart=Courier New\r\nGro\xDF"
                                                   "e=12\r\nDrucker=PDF\r\n")
                                     << "Courier New"
                                     << "12";
        QTest::newRow("nicht gespeichert") << QByteArray("Drucker=PDF\r\n") << "Arial"
                                           << "20";
    }
    void vorschauLaesstDateiUnveraendert() {
        QFETCH(QByteArray, datei);
        // The file holds the row's lines under the section header.
        Umgebung u(datei);
        Einstellungen& e = *u.e;
        // A one-printer list with PDF as default replaces the fixed list, so the preview has a
        // printer to draw for.
        Drucker pdf({QStringLiteral("PDF")}, QStringLiteral("PDF"));
        e.setDrucker(pdf);
        e.einstellungen_laden();
        // Row 0 of the font list and row 10 of the sizes, which is 30, are chosen without saving.
        e.List1->setCurrentRow(0);
        const QString gewaehlt = listentext(e.List1);
        e.List2->setCurrentRow(10);
        e.Combo4[0]->setCurrentText(QStringLiteral("+2"));
        e.Kopftext[0]->setText(QStringLiteral("Ungespeichert GmbH"));
        // Command4 opens the preview with the unsaved values from the window.
        e.Command4->click();

        vorschau& v = u.v();
        QVERIFY(v.isVisible());
        // The preview takes the font, size and letterhead from the window, not from the file.
        QCOMPARE(v.briefkopf.firmenschrift.name, gewaehlt);
        QCOMPARE(v.briefkopf.firmenschrift.groesse, 30.0);
        QCOMPARE(v.briefkopf.zeile[0], QString(14, QLatin1Char(' ')) + QStringLiteral("Ungespeichert GmbH") +
                                           QString(9, QLatin1Char(' ')));
        // The file keeps its stored font and size, so the choice made for the preview is not
        // saved.
        QTEST(u.wert(QStringLiteral("Schriftart")), "schriftNachher");
        QTEST(u.wert(QStringLiteral("Große")), "groesseNachher");
        QVERIFY2(u.p->meldungen().isEmpty(),
                 qPrintable(u.p->meldungen().isEmpty() ? QString() : u.p->meldungen().first().text));
        // Something was drawn on the page.
        const QImage& seite = v.seitenbild();
        bool gezeichnet = false;
        for (int y = 0; y < seite.height() && !gezeichnet; y += 2)
            for (int x = 0; x < seite.width() && !gezeichnet; x += 2)
                gezeichnet = seite.pixel(x, y) != qRgb(255, 255, 255);
        QVERIFY(gezeichnet);
        // The dialog itself still shows the choice.
        QCOMPARE(listentext(e.List1), gewaehlt);
        QCOMPARE(listentext(e.List2), QStringLiteral("30"));
    }

    void vorschauLogoHalter() {
        // Logo offsets 300 and 150, with the logo switched on.
        Umgebung u("links=300\r\noben=150\r\nGrafik=1\r\n");
        // A tall test picture becomes logo.gif in the program's folder.
        QVERIFY(
            QFile::copy(daten(QStringLiteral("logo_hoch.gif")), u.dir.filePath(QStringLiteral("logo.gif"))));
        u.e->einstellungen_laden();
        u.e->Command4->click();
        QLabel* halter = u.v().Picture1;
        QCOMPARE(halter->width(), 40);
        QCOMPARE(halter->height(), 99);          // 1485 twips
        // 370 / 15 is 24.67 and the expected value is 25, so the result is rounded, not truncated.
        QCOMPARE(halter->pos(), QPoint(22, 25)); // (300 + 30) / 15, (150 + 220) / 15
        QCOMPARE(u.v().logo().height(), 150);    // the picture itself is not cut
        // Without the file the holder shrinks to one point; a broken file counts as none.
        QFile kaputt(u.dir.filePath(QStringLiteral("logo.gif")));
        QVERIFY(kaputt.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A GIF signature followed by one byte, which cannot be read as a picture.
        kaputt.write("GIF89a\x01");
        kaputt.close();
        u.e->Command4->click();
        QCOMPARE(halter->size(), QSize(1, 1));
        QVERIFY(QFile::remove(u.dir.filePath(QStringLiteral("logo.gif"))));
        u.e->Command4->click();
        QCOMPARE(halter->size(), QSize(1, 1));
        // A preview without a stored printer draws nothing and says so.
        QCOMPARE(u.p->meldungen().size(), 3);
        QCOMPARE(u.p->meldungen().first().text, QStringLiteral("Kein Drucker verfügbar - Druckfehler"));
    }

    // Cancel after a preview of unsaved text puts the saved letterhead back into both the preview
    // window and the dialog.
    void abbrechenNachVorschauDrucktGespeichertenBriefkopf() {
        Umgebung u;
        u.e->einstellungen_laden();
        u.e->Kopftext[0]->setText(QStringLiteral("Firma A"));
        QVERIFY(u.e->einstellungen_speichern());
        u.e->Kopftext[0]->setText(QStringLiteral("Firma B"));
        u.e->Command4->click();
        QCOMPARE(u.v().Text2->text(), QStringLiteral("Firma B"));
        u.e->Command2[1]->click();
        QCOMPARE(u.v().Text2->text(), QStringLiteral("Firma A"));
        QCOMPARE(u.e->Kopftext[0]->text(), QStringLiteral("Firma A"));
    }

    // ---- A settings file that cannot be written --------------------------------------------

    void pfadNichtBeschreibbar() {
        Umgebung u("IBAN=alt\r\n");
        Einstellungen& e = *u.e;
        e.einstellungen_laden();
        // A file stands where the folder of the settings file would be.
        QFile hindernis(u.dir.filePath(QStringLiteral("kein_ordner")));
        QVERIFY(hindernis.open(QIODevice::WriteOnly));
        hindernis.close();
        // The settings path is redirected beneath a plain file, so its folder neither exists nor
        // can be created.
        e.myinifile = u.dir.filePath(QStringLiteral("kein_ordner/kontorix.ini"));
        e.Text1[0]->setText(QStringLiteral("neu"));
        e.Command2[0]->click();
        // Saving through the button reports exactly one message, marked with the error symbol.
        QCOMPARE(u.p->meldungen().size(), 1);
        const Programm::Meldung m = u.p->meldungen().first();
        QVERIFY2(m.text.startsWith(QStringLiteral("Die Einstellungen konnten nicht gespeichert werden.")),
                 qPrintable(m.text));
        QVERIFY2(m.text.endsWith(QStringLiteral("76 Der Pfad wurde nicht gefunden")), qPrintable(m.text));
        QCOMPARE(m.symbol, Programm::Symbol::Fehler);
        // The edit is still there for another try.
        QCOMPARE(e.Text1[0]->text(), QStringLiteral("neu"));
    }

    void schreibgeschuetzterOrdner() {
        Umgebung u("IBAN=alt\r\nWert=19\r\n");
        Einstellungen& e = *u.e;
        e.einstellungen_laden();
        // A copy of the file taken before protection, to prove afterwards that nothing changed.
        const QByteArray vorher = lies(u.pfad());
        Schreibschutz schutz(u.dir.path());
        // If the folder can still be written, neither the mode bits nor chattr worked, and the
        // case is handed to UMGEBUNG_FEHLT.
        if (schutz.beschreibbar())
            UMGEBUNG_FEHLT("Der Ordner lässt sich hier nicht schreibschützen (Rechte; als root chattr +i)");
        e.Text1[0]->setText(QStringLiteral("neu"));
        // The offsets, which cancel alone would write, are changed too. The save still fails as a
        // whole.
        e.Combo4[0]->setCurrentText(QStringLiteral("+1"));
        QVERIFY(!e.einstellungen_speichern());
        QCOMPARE(u.p->meldungen().size(), 1);
        QVERIFY2(u.p->meldungen().first().text.contains(QStringLiteral("75 Datei mit Schreibschutz")),
                 qPrintable(u.p->meldungen().first().text));
        // The file stays byte for byte as before.
        QCOMPARE(lies(u.pfad()), vorher);
        QCOMPARE(e.Text1[0]->text(), QStringLiteral("neu"));
    }
};

// QTEST_MAIN creates the QApplication and runs the private slots. The moc include supplies the
// meta-object for the Q_OBJECT class declared in this file.
QTEST_MAIN(TstEinstellungenDialog)
#include "tst_einstellungen_dialog.moc"
