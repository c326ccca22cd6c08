/*
 * Drives the export window through a user's steps with Qt Test and checks what it writes and
 * reports. Before each test, init builds a fresh program folder with year subfolders and copied
 * invoices, plus a separate target folder. It then starts a Programm with a fixed locale and date
 * and a fake volume list, and shows the window. Helper methods click through year, invoice, format
 * button and first volume to reach the folder view. Tests then press the export button and check
 * the files under the target's Export folder, the single message Programm recorded, and which
 * frame is visible. cleanup clears the borrowed window pointer before destroying the Programm that
 * owns it.
 */
#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "app/ui/steuerelemente.h"
#include "base/dateihilfen.h"
#include "base/dateizugriff.h"
#include "export/mdbexport.h"
#include "export/mdbwerkzeug.h"
#include "export/ui/gob.h"
#include "pdfwerkzeuge.h"
#include "settings/ui/einstellungen.h"
#include "sheet/ui/flexgrid.h"
#include "testdateien.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <cerrno>
#include <memory>
#include <unistd.h>

namespace {
using testdateien::lesen;

// Folder of reference invoices and expected export files. The trailing slash lets file names be
// appended directly.
const QString Daten = QStringLiteral(KONTORIX_TESTDATEN "/export/daten/");

// Replaces any content at pfad. A failing QVERIFY here returns only from this helper and marks the
// test failed; the caller then runs on.
void schreiben(const QString& pfad, const QByteArray& inhalt) {
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

// Item texts in index order, so QCOMPARE also checks ordering.
QStringList eintraege(const QComboBox* c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

// Same as the combo overload, for list widgets such as the invoice and volume lists.
QStringList eintraege(const QListWidget* w) {
    QStringList l;
    for (int i = 0; i < w->count(); ++i)
        l << w->item(i)->text();
    return l;
}

/// Everything below a folder, as relative paths.
QStringList inhalt(const QString& ordner) {
    // Recurses depth-first with name sorting, hidden entries included; each folder is followed by
    // its contents prefixed with its name. For example, a target holding Export/R100.csv yields
    // {"Export", "Export/R100.csv"}, and an untouched target yields an empty list, which tests use
    // to prove nothing was written.
    QStringList l;
    QDir d(ordner);
    for (const QFileInfo& i :
         d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        l << i.fileName();
        if (i.isDir())
            for (const QString& u : inhalt(i.filePath()))
                l << i.fileName() + QLatin1Char('/') + u;
    }
    return l;
}

} // namespace

// Qt Test runs init before and cleanup after every private slot, so each test starts from fresh
// folders and a freshly built window.
class TstGob : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> prog;
    // prog is the program's data folder and ziel stands in for an external volume. Both are
    // deleted with their contents when the QTemporaryDir objects are destroyed in cleanup.
    std::unique_ptr<QTemporaryDir> ziel;
    // Owns the windows; p->fenster<T>() hands out references into it.
    std::unique_ptr<Programm> p;
    // Non-owning; it must not be used after p is reset.
    GOB* g = nullptr;

    // --- what a user does --------------------------------------------------------------------

    void jahrWaehlen(const QString& jahr) {
        // setCurrentIndex alone does not emit activated, which Qt only sends on user interaction.
        // Emitting it by hand lets the window react as if the user picked the year.
        const int i = g->Combo1->findText(jahr);
        QVERIFY2(i >= 0, qPrintable(jahr));
        g->Combo1->setCurrentIndex(i);
        emit g->Combo1->activated(i);
    }
    void rechnungWaehlen(const QString& name) {
        // Exactly one match is required; a real mouse click lets the window's click handling run,
        // not just the selection.
        const auto treffer = g->File1->findItems(name, Qt::MatchExactly);
        QVERIFY2(treffer.size() == 1, qPrintable(name));
        const QRect r = g->File1->visualItemRect(treffer.first());
        QTest::mouseClick(g->File1->viewport(), Qt::LeftButton, {}, r.center());
        QVERIFY(treffer.first()->isSelected());
    }
    void laufwerkKlicken(int zeile) {
        // Rows follow the fake volume list minus entries the window leaves out; row 0 is the
        // target folder.
        QListWidgetItem* e = g->List1->item(zeile);
        QVERIFY(e);
        QTest::mouseClick(g->List1->viewport(), Qt::LeftButton, {}, g->List1->visualItemRect(e).center());
    }
    void klicken(QPushButton* k) { QTest::mouseClick(k, Qt::LeftButton); }
    // The shared path into the folder view: year 2020, the given invoice, a format button, then
    // volume row 0, which must set Text2 to the target path.
    void bisZumOrdner(const QString& rechnung, QPushButton* format) {
        jahrWaehlen(QStringLiteral("2020"));
        rechnungWaehlen(rechnung);
        klicken(format);
        QVERIFY(g->Frame13->isVisible());
        laufwerkKlicken(0);
        QCOMPARE(g->Text2->text(), ziel->path());
    }
    // Where the window places export files: an Export subfolder below the chosen folder.
    QString export_(const QString& name) const { return ziel->path() + QStringLiteral("/Export/") + name; }

private slots:
    // Of these folders, the tests expect 1999 and 2051 to be left out of the year list and journal
    // never to count as a year.
    void init() {
        prog = std::make_unique<QTemporaryDir>();
        ziel = std::make_unique<QTemporaryDir>();
        QVERIFY(prog->isValid() && ziel->isValid());
        QDir d(prog->path());
        for (const char* ordner : {"1999", "2000", "2020", "2050", "2051", "journal"})
            QVERIFY(d.mkdir(QString::fromLatin1(ordner)));
        for (const char* name : {"R100.rcn", "R101.rcn", "R102.rcn", "R103.rcn"})
            QVERIFY(QFile::copy(Daten + QString::fromLatin1(name),
                                d.filePath(QStringLiteral("2020/") + QString::fromLatin1(name))));
        // R7.RCN is a copy of R100 with an upper-case extension; notiz.txt is a non-invoice file;
        // 2000/R1.rcn holds only a short info line.
        QVERIFY(QFile::copy(Daten + QStringLiteral("R100.rcn"), d.filePath(QStringLiteral("2020/R7.RCN"))));
        schreiben(d.filePath(QStringLiteral("2020/notiz.txt")), "x");
        schreiben(d.filePath(QStringLiteral("2000/R1.rcn")), ";1;;;;;;;;\r\n");

        // Fixed locale and date keep number formats and the year list independent of the machine
        // running the test.
        p = std::make_unique<Programm>(prog->path(), Gebietsschema::deutschland(), QDate(2026, 12, 16));
        g = &p->fenster<GOB>();
        const QString zielpfad = ziel->path();
        // The path is captured by value because the lambda is kept by Programm after init returns.
        // The list mixes a real folder with a process file system, a missing removable drive, a
        // network mount and an unknown file system type; laufwerksliste shows how each is listed.
        p->setDatentraeger([zielpfad] {
            return QList<Datentraeger>{{zielpfad, "ext4", false},
                                       {QStringLiteral("/proc"), "proc", false},
                                       {QStringLiteral("/gibt/es/nicht"), "vfat", true},
                                       {QStringLiteral("/mnt/netz"), "nfs4", false},
                                       {QStringLiteral("/mnt/fremd"), "fuse.irgendwas", false}};
        });
        // Waiting for exposure makes item rectangles valid, so mouse clicks land on the intended
        // rows.
        g->show();
        QVERIFY(QTest::qWaitForWindowExposed(g));
    }
    // g is cleared first because it points into the window owned by p; the temporary folders go
    // last, after nothing refers to them.
    void cleanup() {
        g = nullptr;
        p.reset();
        prog.reset();
        ziel.reset();
    }

    // --- list view ---------------------------------------------------------------------------

    void fensterAufbau() {
        // Before any choice, the list frame is visible, the folder frame is hidden, and the file
        // type pattern still reads *.xml.
        QCOMPARE(g->windowTitle(), QStringLiteral("Daten-Export"));
        QVERIFY(g->Frame12->isVisible());
        QVERIFY(!g->Frame13->isVisible());
        QCOMPARE(g->Command3->text(), QStringLiteral("Export als Datenbank (MDB)"));
        QCOMPARE(g->Command4->text(), QStringLiteral("Export als Text ( ; )"));
        QCOMPARE(g->Command1[0]->text(), QStringLiteral("Exportieren/Speichern"));
        QCOMPARE(g->Command1[1]->text(), QStringLiteral("Schließen"));
        QCOMPARE(g->Command1[2]->text(), QStringLiteral("Abbrechen"));
        QCOMPARE(g->Text3->text(), QStringLiteral("*.xml"));
        QVERIFY(g->Text2->text().isEmpty());
        QVERIFY(g->Text4->isHidden());
        QCOMPARE(g->Text2->accessibleName(), QStringLiteral("Ordnername"));
        QCOMPARE(g->Text3->accessibleName(), QStringLiteral("Dateityp:"));
        QCOMPARE(g->Combo1->accessibleName(), QStringLiteral("Jahr"));
        QCOMPARE(g->File1->accessibleName(), QStringLiteral("Rechnungen"));
        QCOMPARE(g->Command4->accessibleName(), QStringLiteral("Export als Text ( ; )"));
    }

    // Of the folders made in init, only 2000, 2020 and 2050 are expected, each once, even after
    // hiding and showing again.
    void jahreNurImBereichUndEinmal() {
        const QStringList erwartet{QStringLiteral("2000"), QStringLiteral("2020"), QStringLiteral("2050")};
        QCOMPARE(eintraege(g->Combo1), erwartet);
        QVERIFY(g->Combo1->currentText().isEmpty());
        jahrWaehlen(QStringLiteral("2020"));
        g->hide();
        g->show();
        QCOMPARE(eintraege(g->Combo1), erwartet);
        // A year folder made while the window was hidden takes its place; the chosen year stays.
        g->hide();
        QVERIFY(QDir(prog->path()).mkdir(QStringLiteral("2010")));
        g->show();
        QCOMPARE(eintraege(g->Combo1), (QStringList{QStringLiteral("2000"), QStringLiteral("2010"),
                                                    QStringLiteral("2020"), QStringLiteral("2050")}));
        QCOMPARE(g->Combo1->currentText(), QStringLiteral("2020"));
    }

    // A year folder the program cannot write into must not be offered.
    void schreibgeschuetztesJahrFehlt() {
        const QString jahr = prog->path() + QStringLiteral("/2030");
        // As root, permission bits do not block writing, so the year is made a link to a process
        // file system folder instead.
        if (geteuid() == 0) {
            // Permission bits do not stop root; a folder of the process file system takes no file.
            QVERIFY(QFile::link(QStringLiteral("/proc/self"), jahr));
        } else {
            QVERIFY(QDir().mkdir(jahr));
            QVERIFY(QFile::setPermissions(jahr, QFile::ReadOwner | QFile::ExeOwner));
        }
        QVERIFY(QFileInfo(jahr).isDir());
        // Refills directly instead of hiding and showing, so only the unwritable check decides the
        // result.
        g->jahreFuellen();
        QVERIFY(!eintraege(g->Combo1).contains(QStringLiteral("2030")));
        QVERIFY(eintraege(g->Combo1).contains(QStringLiteral("2020")));
        // Restores write access so QTemporaryDir can delete the folder in cleanup.
        QFile::setPermissions(jahr, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void rechnungenDesJahres() {
        jahrWaehlen(QStringLiteral("2020"));
        // Upper-case extensions are invoices too; other files are not listed.
        QCOMPARE(eintraege(g->File1), (QStringList{QStringLiteral("R7.RCN"), QStringLiteral("R100.rcn"),
                                                   QStringLiteral("R101.rcn"), QStringLiteral("R102.rcn"),
                                                   QStringLiteral("R103.rcn")}));
        rechnungWaehlen(QStringLiteral("R101.rcn"));
        // The hidden Text4 holds the full path of the chosen invoice, built from program folder,
        // year and file name.
        QCOMPARE(g->Text4->text(), prog->path() + QStringLiteral("/2020/R101.rcn"));
        jahrWaehlen(QStringLiteral("2000"));
        QCOMPARE(eintraege(g->File1), QStringList{QStringLiteral("R1.rcn")});
        // An invoice of the same name in another year is not chosen by switching the year.
        QVERIFY(
            QFile::copy(Daten + QStringLiteral("R101.rcn"), prog->path() + QStringLiteral("/2000/R101.rcn")));
        jahrWaehlen(QStringLiteral("2020"));
        rechnungWaehlen(QStringLiteral("R101.rcn"));
        jahrWaehlen(QStringLiteral("2000"));
        // Switching the year drops the invoice choice, so the format button below must leave the
        // list frame in place.
        QVERIFY(g->File1->selectedItems().isEmpty());
        klicken(g->Command4);
        QVERIFY(g->Frame12->isVisible());
    }

    // Typed text counts as a year only as a whole year folder name. Surrounding blanks are
    // ignored, a prefix like 200 matches nothing, 1999 exists but is out of range, and a relative
    // path to a real year is rejected.
    void jahrEintippen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rechnungen");
        QTest::newRow("jahr") << QStringLiteral("2000") << QStringList{QStringLiteral("R1.rcn")};
        QTest::newRow("mit blanks") << QStringLiteral(" 2000 ") << QStringList{QStringLiteral("R1.rcn")};
        QTest::newRow("halbes jahr") << QStringLiteral("200") << QStringList{};
        QTest::newRow("ausserhalb") << QStringLiteral("1999") << QStringList{};
        QTest::newRow("anderer ordner") << QStringLiteral("journal") << QStringList{};
        QTest::newRow("pfad") << QStringLiteral("../2020") << QStringList{};
    }
    void jahrEintippen() {
        QFETCH(QString, text);
        QFETCH(QStringList, rechnungen);
        // 2020 is chosen first so the invoice list is non-empty; each row then proves the typed
        // text replaces it.
        jahrWaehlen(QStringLiteral("2020"));
        g->Combo1->lineEdit()->clear();
        QTest::keyClicks(g->Combo1->lineEdit(), text);
        QCOMPARE(eintraege(g->File1), rechnungen);
    }

    // Format buttons do nothing without a year and without an invoice; the frame and file type
    // pattern stay unchanged.
    void formatNurMitRechnung() {
        klicken(g->Command4);
        klicken(g->Command3);
        QVERIFY(g->Frame12->isVisible());
        jahrWaehlen(QStringLiteral("2020"));
        klicken(g->Command4);
        QVERIFY(g->Frame12->isVisible());
        QCOMPARE(g->Text3->text(), QStringLiteral("*.xml"));
    }

    void textformatExportiertNichtSofort() {
        // Also with the first invoice of the list chosen, the button only opens the folder view.
        jahrWaehlen(QStringLiteral("2020"));
        rechnungWaehlen(QStringLiteral("R7.RCN"));
        // R7.RCN is row 0 in the expected order, so this covers the case where the chosen invoice
        // is the first entry.
        QCOMPARE(g->File1->currentRow(), 0);
        klicken(g->Command4);
        QVERIFY(g->Frame13->isVisible());
        QVERIFY(!g->Frame12->isVisible());
        QCOMPARE(g->Text3->text(), QStringLiteral("*.CSV"));
        // No message and an empty target show that choosing a format only switches views and
        // writes nothing yet.
        QVERIFY(p->meldungen().isEmpty());
        QVERIFY(inhalt(ziel->path()).isEmpty());
    }

    void formateAusDerListe() {
        // One button per format of the list, in its order, then the e-invoice.
        QStringList namen;
        // The buttons are built from this list, so the window and the list must agree in count,
        // order and names.
        for (const auto& f : exportformate(Exportumgebung{}))
            namen << f->name();
        QCOMPARE(namen,
                 (QStringList{QStringLiteral("Export als Datenbank (MDB)"),
                              QStringLiteral("Export als Text ( ; )"), QStringLiteral("Export als PDF")}));
        QCOMPARE(g->formatknoepfe.size(), namen.size());
        for (int i = 0; i < namen.size(); ++i) {
            QCOMPARE(g->formatknoepfe[i]->text(), namen[i]);
            QCOMPARE(g->formatknoepfe[i]->accessibleName(), namen[i]);
        }
        // The first two generated buttons are the same objects as Command3 and Command4, so tests
        // using those pointers reach the list's formats.
        QCOMPARE(g->formatknoepfe[0], g->Command3);
        QCOMPARE(g->formatknoepfe[1], g->Command4);
        QCOMPARE(g->erechnungKnopf->accessibleName(), QStringLiteral("E-Rechnung erstellen"));
    }

    void pdfUeberDieListe() {
        // Reading the PDF back needs the pdftotext tool.
        PDFWERKZEUGE_NOETIG("pdftotext");
        // Button 2 is the PDF format, the third entry of the format list.
        bisZumOrdner(QStringLiteral("R100.rcn"), g->formatknoepfe[2]);
        QCOMPARE(g->Text3->text(), QStringLiteral("*.PDF"));
        klicken(g->Command1[0]);
        const QString pdf = export_(QStringLiteral("R100.pdf"));
        QCOMPARE(p->meldungen().size(), 1);
        QCOMPARE(p->meldungen().first().text,
                 QStringLiteral("Erfolgreich als ") + pdf + QStringLiteral(" gespeichert."));
        // Text from all pages is joined with spaces, so the checks do not depend on where page or
        // line breaks fall.
        const QString text = pdfwerkzeuge::seitentexte(pdf).join(QLatin1Char(' '));
        QVERIFY2(text.contains(QStringLiteral("Rechnung Nr. :100")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("RECHNUNGSBETRAG = 105,00 EUR")), qPrintable(text));
    }

    // --- folder view -------------------------------------------------------------------------

    void laufwerksliste() {
        // Each entry is path, a tab, then a kind label. The process file system is left out, a
        // missing removable drive is still listed, and an unknown file system type gets an empty
        // label.
        QCOMPARE(eintraege(g->List1),
                 (QStringList{ziel->path() + QStringLiteral("\tFestplatte"),
                              QStringLiteral("/gibt/es/nicht\tWechseldatenträger"),
                              QStringLiteral("/mnt/netz\tRemote-Disk"), QStringLiteral("/mnt/fremd\t")}));
        // The list is read once per run.
        p->setDatentraeger({});
        g->hide();
        g->show();
        QCOMPARE(g->List1->count(), 4);
    }

    // Clicking a volume sets the chosen folder (Text2), Text1[9], and the tree's current folder
    // together.
    void laufwerkVerschiebtBaum() {
        jahrWaehlen(QStringLiteral("2020"));
        rechnungWaehlen(QStringLiteral("R100.rcn"));
        klicken(g->Command4);
        laufwerkKlicken(0);
        QCOMPARE(g->Text2->text(), ziel->path());
        QCOMPARE(g->Text1[9]->text(), ziel->path());
        auto* modell = qobject_cast<QFileSystemModel*>(g->Dir1->model());
        QCOMPARE(modell->filePath(g->Dir1->currentIndex()), ziel->path());
        // A volume that is gone leaves the tree and the chosen folder as they were.
        laufwerkKlicken(1);
        QCOMPARE(g->Text2->text(), ziel->path());
        QCOMPARE(modell->filePath(g->Dir1->currentIndex()), ziel->path());
    }

    void ohneLaufwerkeBaumAbHeim() {
        // The old Programm goes first so its windows are gone before new ones are built over the
        // same folder.
        p.reset();
        p = std::make_unique<Programm>(prog->path(), Gebietsschema::deutschland(), QDate(2026, 12, 16));
        g = &p->fenster<GOB>();
        p->setDatentraeger([] { return QList<Datentraeger>{}; });
        g->show();
        QCOMPARE(g->List1->count(), 0);
        auto* modell = qobject_cast<QFileSystemModel*>(g->Dir1->model());
        QCOMPARE(modell->filePath(g->Dir1->currentIndex()), QDir::homePath());
        QVERIFY(g->Text2->text().isEmpty());
        // Clicking the folder the tree opened at chooses it.
        g->show();
        QVERIFY(QTest::qWaitForWindowExposed(g));
        // Switching frames by hand makes the tree visible, so its current row has a valid
        // rectangle to click.
        g->Frame12->hide();
        g->Frame13->show();
        const QRect r = g->Dir1->visualRect(g->Dir1->currentIndex());
        QVERIFY(r.isValid());
        QTest::mouseClick(g->Dir1->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(g->Text2->text(), QDir::homePath());
        // Choosing a folder in the tree is a chosen folder.
        g->Dir1->setCurrentIndex(modell->index(ziel->path()));
        QCOMPARE(g->Text2->text(), ziel->path());
    }

    // Exporting before any folder is chosen reports it, keeps the folder view open, and must not
    // fall back to writing below the home folder.
    void ohneGewaehltenOrdner() {
        jahrWaehlen(QStringLiteral("2020"));
        rechnungWaehlen(QStringLiteral("R100.rcn"));
        klicken(g->Command4);
        klicken(g->Command1[0]);
        QCOMPARE(p->meldungen().size(), 1);
        QCOMPARE(p->meldungen().first().text, QStringLiteral("Kein Verzeichnis gewählt"));
        QCOMPARE(p->meldungen().first().titel, QStringLiteral("Kontorix"));
        QVERIFY(g->Frame13->isVisible());
        QVERIFY(g->isVisible());
        QVERIFY(!QFileInfo::exists(QDir::homePath() + QStringLiteral("/Export/R100.csv")));
    }

    // Cancel (index 2) returns to the list frame; Close (index 1) hides the window. Neither writes
    // a file nor reports.
    void abbrechenUndSchliessenSchreibenNichts() {
        bisZumOrdner(QStringLiteral("R100.rcn"), g->Command4);
        klicken(g->Command1[2]);
        QVERIFY(g->Frame12->isVisible());
        QVERIFY(!g->Frame13->isVisible());
        QVERIFY(g->isVisible());
        klicken(g->Command4);
        QVERIFY(g->Frame13->isVisible());
        klicken(g->Command1[2]);
        klicken(g->Command1[1]);
        QVERIFY(!g->isVisible());
        QVERIFY(inhalt(ziel->path()).isEmpty());
        QVERIFY(p->meldungen().isEmpty());
        // Choices stay from one showing to the next.
        g->show();
        QCOMPARE(g->Combo1->currentText(), QStringLiteral("2020"));
        QCOMPARE(g->File1->currentItem()->text(), QStringLiteral("R100.rcn"));
        QCOMPARE(g->Text2->text(), ziel->path());
    }

    // --- export ------------------------------------------------------------------------------

    void csvExport_data() {
        QTest::addColumn<QString>("rechnung");
        QTest::addColumn<QString>("erwartet");
        QTest::addColumn<QString>("datei");
        QTest::newRow("drei positionen")
            << QStringLiteral("R100.rcn") << QStringLiteral("R100.csv") << QStringLiteral("R100.csv");
        QTest::newRow("nur infozeile")
            << QStringLiteral("R101.rcn") << QStringLiteral("R101.csv") << QStringLiteral("R101.csv");
        QTest::newRow("leeres dokument")
            << QStringLiteral("R102.rcn") << QStringLiteral("R102.csv") << QStringLiteral("R102.csv");
        QTest::newRow("endung gross")
            << QStringLiteral("R7.RCN") << QStringLiteral("R100.csv") << QStringLiteral("R7.RCN.csv");
    }
    // After success, exactly one file is in Export and is byte-identical to the reference. The
    // message names the folder, its title is the file name, and control returns to the main form.
    // Reopening starts again at the list frame.
    void csvExport() {
        QFETCH(QString, rechnung);
        QFETCH(QString, erwartet);
        QFETCH(QString, datei);
        bisZumOrdner(rechnung, g->Command4);
        klicken(g->Command1[0]);
        QCOMPARE(inhalt(ziel->path()),
                 (QStringList{QStringLiteral("Export"), QStringLiteral("Export/") + datei}));
        QCOMPARE(lesen(export_(datei)), lesen(Daten + erwartet));
        QCOMPARE(p->meldungen().size(), 1);
        QCOMPARE(p->meldungen().first().text, QStringLiteral("Die Rechnung wurde im Ordner ") + ziel->path() +
                                                  QStringLiteral("/Export/ gespeichert"));
        QCOMPARE(p->meldungen().first().titel, datei);
        QVERIFY(!g->isVisible());
        QVERIFY(p->fenster<Form1>().isVisible());
        g->show();
        QVERIFY(g->Frame12->isVisible());
        QVERIFY(!g->Frame13->isVisible());
    }

    // Text2 becomes the tax column heading and Text6 the currency written at the end of the header
    // line, in the file's encoding.
    void steuerbegriffUndWaehrungAusEinstellungen() {
        // The dialog's fields count as they stand, also before they are saved.
        Einstellungen& e = p->fenster<Einstellungen>();
        e.Text2->setText(QStringLiteral("USt."));
        e.Text6->setText(QStringLiteral("€"));
        bisZumOrdner(QStringLiteral("R101.rcn"), g->Command4);
        klicken(g->Command1[0]);
        QVERIFY(lesen(export_(QStringLiteral("R101.csv")))
                    .startsWith("Pos;Bezeichnung;Anzahl;Preis;USt.;Steuer;Gesamt;\x80\r\n"));
    }

    // vollstaendig says whether every position fits the database table; otherwise a warning is
    // expected.
    void mdbExport_data() {
        QTest::addColumn<QString>("rechnung");
        QTest::addColumn<QString>("datei");
        QTest::addColumn<bool>("vollstaendig");
        QTest::newRow("vollstaendig") << QStringLiteral("R103.rcn") << QStringLiteral("R103.mdb") << true;
        // Position 3 has empty number cells, which the table cannot hold: reported, left out.
        QTest::newRow("leere zahlen") << QStringLiteral("R100.rcn") << QStringLiteral("R100.mdb") << false;
        // Only a lower-case ".rcn" is replaced, so this target has no ".mdb".
        QTest::newRow("endung gross") << QStringLiteral("R7.RCN") << QStringLiteral("R7.RCN") << false;
    }
    // Reading the database back needs the MDB tools. Both cases must yield two Artikel rows; the
    // last row's Steuer value differs with the source invoice.
    void mdbExport() {
        QFETCH(QString, rechnung);
        QFETCH(QString, datei);
        QFETCH(bool, vollstaendig);
        MDBTOOLS_NOETIG();
        bisZumOrdner(rechnung, g->Command3);
        QCOMPARE(g->Text3->text(), QStringLiteral("*.MDB"));
        klicken(g->Command1[0]);
        QCOMPARE(inhalt(ziel->path()),
                 (QStringList{QStringLiteral("Export"), QStringLiteral("Export/") + datei}));
        QCOMPARE(p->meldungen().size(), 1);
        const Programm::Meldung m = p->meldungen().first();
        if (vollstaendig) {
            QCOMPARE(m.text,
                     QStringLiteral("Erfolgreich als ") + export_(datei) + QStringLiteral(" gespeichert."));
            QCOMPARE(m.symbol, Programm::Symbol::Keins);
        } else {
            QVERIFY2(m.text.startsWith(QStringLiteral("Gespeichert als ") + export_(datei) +
                                       QStringLiteral(", aber 1 Position")),
                     qPrintable(m.text));
            QCOMPARE(m.symbol, Programm::Symbol::Warnung);
        }
        QCOMPARE(m.titel, QStringLiteral("Speichern"));
        QVERIFY(!g->isVisible());
        QVERIFY(p->fenster<Form1>().isVisible());
        // exportname holds the target file name the window chose.
        QCOMPARE(g->exportname, datei);
        QString fehler;
        const QList<QJsonObject> zeilen = mdbZeilen(export_(datei), QStringLiteral("Artikel"), &fehler);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        QCOMPARE(zeilen.size(), 2);
        QCOMPARE(zeilen[0].value(QStringLiteral("Bezeichnung")).toString(), QStringLiteral("Beratung"));
        QCOMPARE(zeilen[0].value(QStringLiteral("Anzahl")).toDouble(), 2.0);
        QCOMPARE(zeilen[1].value(QStringLiteral("Steuer")).toDouble(), vollstaendig ? 19.0 : 0.95);
        // Exporting again replaces the file: its rows once, not twice.
        g->show();
        // Year, invoice and folder are kept after the window is hidden, so the format button and
        // export button alone repeat the export.
        klicken(g->Command3);
        klicken(g->Command1[0]);
        QCOMPARE(mdbZeilen(export_(datei), QStringLiteral("Artikel")).size(), 2);
        g->show();
        QVERIFY(g->Frame12->isVisible());
    }

    // Probe keeps MdbExport's behaviour except ausgeben, which records its input and returns a
    // hint result. The target therefore still ends in .mdb, and the hint shows up as a warning
    // titled Speichern. formatliste must be replaced before the buttons are used, so it is set
    // before bisZumOrdner.
    void formatGetrennt() {
        // The window hands the chosen format the invoice read as the file stands (in the program's
        // locale) and the target, and shows the format's report.
        struct Gesehen {
            std::optional<Beleg> beleg;
            QString ziel;
        } gesehen;
        struct Probe : MdbExport {
            Gesehen& g;
            explicit Probe(Gesehen& gesehen) : g(gesehen) {}
            Exportergebnis ausgeben(const Beleg& b, const QString& pfad) override {
                g.beleg = b;
                g.ziel = pfad;
                return Exportergebnis::hinweis(QStringLiteral("Gespeichert, aber 1 Position fehlt"));
            }
        };
        g->formatliste = [&gesehen](const Exportumgebung&) {
            Exportformate f;
            f.push_back(std::make_unique<Probe>(gesehen));
            return f;
        };
        bisZumOrdner(QStringLiteral("R100.rcn"), g->Command3);
        klicken(g->Command1[0]);
        QVERIFY(gesehen.beleg);
        QCOMPARE(gesehen.beleg->nummer, QStringLiteral("100"));
        // The Beleg must carry its storage data and the program's locale, not just the parsed
        // number.
        QVERIFY(gesehen.beleg->ablage);
        QCOMPARE(gesehen.beleg->gebiet, Gebietsschema::deutschland());
        QCOMPARE(gesehen.ziel, export_(QStringLiteral("R100.mdb")));
        QCOMPARE(p->meldungen().size(), 1);
        QCOMPARE(p->meldungen().first().text, QStringLiteral("Gespeichert, aber 1 Position fehlt"));
        QCOMPARE(p->meldungen().first().titel, QStringLiteral("Speichern"));
        QCOMPARE(p->meldungen().first().symbol, Programm::Symbol::Warnung);
        QVERIFY(!g->isVisible());
    }

    // The invoice disappears after it was chosen. Export must fail with the path-not-found code,
    // leave only the created empty Export folder, and keep the folder view open for another try.
    void mdbDokumentFehlt() {
        bisZumOrdner(QStringLiteral("R100.rcn"), g->Command3);
        QVERIFY(QFile::remove(prog->path() + QStringLiteral("/2020/R100.rcn")));
        klicken(g->Command1[0]);
        QCOMPARE(p->meldungen().size(), 1);
        QVERIFY(p->meldungen().first().text.startsWith(QStringLiteral("Export fehlgeschlagen") +
                                                       fehler_code(76) + QStringLiteral("\n\n")));
        QCOMPARE(p->meldungen().first().symbol, Programm::Symbol::Fehler);
        QCOMPARE(inhalt(ziel->path()), QStringList{QStringLiteral("Export")});
        QVERIFY(g->isVisible());
        QVERIFY(g->Frame13->isVisible());
    }

    void fehlschlagLaesstNichtsHalbes_data() {
        QTest::addColumn<bool>("datenbank");
        QTest::newRow("CSV") << false;
        QTest::newRow("MDB") << true;
    }
    // An older file of the same name is put in place first, so the test can prove it survives a
    // failed overwrite.
    void fehlschlagLaesstNichtsHalbes() {
        // The disk runs full halfway through the export: the previous export stays, nothing else is left.
        QFETCH(bool, datenbank);
        const QString datei = datenbank ? QStringLiteral("R100.mdb") : QStringLiteral("R100.csv");
        QVERIFY(QDir(ziel->path()).mkdir(QStringLiteral("Export")));
        schreiben(export_(datei), "vorher");
        int schreibvorgaenge = 0;
        // Only Schreiben steps count, since && stops before incrementing on other steps. CSV fails
        // on its first write; MDB lets writes 1 to 4 through and fails on the fifth with ENOSPC.
        schreibstoerungSetzen([&](const QString&, Schreibschritt s) {
            return s == Schreibschritt::Schreiben && ++schreibvorgaenge > (datenbank ? 4 : 0) ? ENOSPC : 0;
        });
        bisZumOrdner(QStringLiteral("R100.rcn"), datenbank ? g->Command3 : g->Command4);
        klicken(g->Command1[0]);
        // The hook is cleared right after the click so reading the results, and later tests, are
        // not disturbed.
        schreibstoerungSetzen({});
        QCOMPARE(p->meldungen().size(), 1);
        QVERIFY2(p->meldungen().first().text.startsWith(
                     QStringLiteral("Export fehlgeschlagen  61 Der Datenträger ist voll ")),
                 qPrintable(p->meldungen().first().text));
        QCOMPARE(p->meldungen().first().symbol, Programm::Symbol::Fehler);
        QCOMPARE(inhalt(ziel->path()),
                 (QStringList{QStringLiteral("Export"), QStringLiteral("Export/") + datei}));
        // The old content remains byte for byte, and no temporary or partial file is left beside
        // it.
        QCOMPARE(lesen(export_(datei)), QByteArray("vorher"));
        QVERIFY(g->isVisible());
        QVERIFY(g->Frame13->isVisible());
    }

    // A plain file named Export blocks the folder. Export must fail and leave that file untouched.
    void exportordnerNichtAnlegbar() {
        // A file named "Export" stands where the folder should go.
        schreiben(ziel->path() + QStringLiteral("/Export"), "x");
        bisZumOrdner(QStringLiteral("R100.rcn"), g->Command4);
        klicken(g->Command1[0]);
        QCOMPARE(p->meldungen().size(), 1);
        QVERIFY(p->meldungen().first().text.startsWith(QStringLiteral("Export fehlgeschlagen")));
        QCOMPARE(lesen(ziel->path() + QStringLiteral("/Export")), QByteArray("x"));
        QVERIFY(g->Frame13->isVisible());
    }

    // An empty byte array means the deleted invoice is not recreated. Short lines and arbitrary
    // bytes must fail; only the 200000-character description must export.
    void kaputtesDokument_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("gelingt");
        QTest::newRow("fehlt") << QByteArray() << false;
        QTest::newRow("kurze positionszeile") << QByteArray(";1;1,00;A;B;C;D;E;F;\r\n;1;Teil;2\r\n") << false;
        QTest::newRow("kurze infozeile") << QByteArray(";1;1,00;A\r\n") << false;
        QByteArray binaer;
        for (int i = 0; i < 4096; ++i)
            binaer.append(static_cast<char>((i * 37) % 256));
        QTest::newRow("binaer") << binaer << false;
        QTest::newRow("lange zeile") << QByteArray(";1;2;3;4;5;6;7;8;9\r\n;") + QByteArray(200000, 'x') +
                                            ";;;;;;;\r\n"
                                     << true;
    }
    void kaputtesDokument() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, gelingt);
        const QString dokument = prog->path() + QStringLiteral("/2020/R100.rcn");
        bisZumOrdner(QStringLiteral("R100.rcn"), g->Command4);
        QVERIFY(QFile::remove(dokument));
        // Removing and rewriting after reaching the folder view replaces the invoice the window
        // already chose.
        if (!bytes.isEmpty()) schreiben(dokument, bytes);
        klicken(g->Command1[0]);
        QCOMPARE(p->meldungen().size(), 1);
        if (gelingt) {
            QVERIFY(QFileInfo::exists(export_(QStringLiteral("R100.csv"))));
            return;
        }
        QVERIFY(p->meldungen().first().text.startsWith(QStringLiteral("Export fehlgeschlagen")));
        // A failed read leaves the Export folder empty and the window open.
        QCOMPARE(inhalt(ziel->path()), QStringList{QStringLiteral("Export")});
        QVERIFY(g->isVisible());
    }

    // flex_save writes the info line, then one line per grid row that has a description. Each line
    // ends in CRLF, and a row with only a count (row 2) is skipped. A row with just a description
    // (row 3) is written with empty fields.
    void dokumentHinUndZurueck() {
        Form1& f = p->fenster<Form1>();
        FlexGrid& grid = *f.MSFlexGrid1;
        grid.setRows(4);
        const QStringList zeile1{"1", "Beratung", "2,00", "50,00", "19", "19,000", "119,00", "EUR"};
        for (int k = 0; k < 8; ++k)
            grid.setTextMatrix(1, k, zeile1[k]);
        grid.setTextMatrix(2, 2, QStringLiteral("5")); // no description: not written
        grid.setTextMatrix(3, 1, QStringLiteral("Versand"));
        const QString datei = prog->path() + QStringLiteral("/2020/R200.rcn");
        g->flex_save(grid, datei,
                     QStringLiteral(";200;119,00;Firma;Inhaber;Weg 1;12345 Ort;K1;16.12.2026;Zusatz"));
        QCOMPARE(p->meldungen().size(), 1);
        QCOMPARE(p->meldungen().first().text,
                 QStringLiteral("Rechnung unter ") + datei + QStringLiteral(" erfolgreich gespeichert."));
        QCOMPARE(p->meldungen().first().titel, QStringLiteral("Rechnung speichern"));
        QCOMPARE(lesen(datei), QByteArray(";200;119,00;Firma;Inhaber;Weg 1;12345 Ort;K1;16.12.2026;Zusatz\r\n"
                                          ";1;Beratung;2,00;50,00;19;19,000;119,00;EUR\r\n"
                                          ";;Versand;;;;;;\r\n"));

        // An empty path is refused with a message, so last() is that second message.
        g->flex_save(grid, QString(), QStringLiteral(";1"));
        QCOMPARE(
            p->meldungen().last().text,
            QStringLiteral(
                "Es wurde keine Rechnungsnummer vergeben. Ohne Rechnungsnummer kann ich nicht speichern"));

        grid.Clear();
        grid.setRows(3);
        // A stale value in the last customer field proves that loading overwrites it.
        f.Text4[5]->setText(QStringLiteral("alt"));
        // Loading fills the invoice number, customer fields and date on the main form, takes the
        // currency from the position lines, and restores the header row. The cursor ends on row 3,
        // column 1.
        g->flex_laden(datei, grid);
        QCOMPARE(f.Text6->text(), QStringLiteral("200"));
        QCOMPARE(f.Text4[0]->text(), QStringLiteral("Firma"));
        QCOMPARE(f.Text4[4]->text(), QStringLiteral("K1"));
        QCOMPARE(f.Text4[5]->text(), QStringLiteral("Zusatz"));
        QCOMPARE(f.Text7->text(), QStringLiteral("16.12.2026"));
        QCOMPARE(f.waehrung, QStringLiteral("EUR"));
        QCOMPARE(grid.TextMatrix(0, 1), QStringLiteral("Bezeichnung"));
        QCOMPARE(grid.TextMatrix(1, 1), QStringLiteral("Beratung"));
        QCOMPARE(grid.TextMatrix(2, 1), QStringLiteral("Versand"));
        QCOMPARE(grid.Row(), 3);
        QCOMPARE(grid.Col(), 1);

        // A file that is not there empties the customer block and puts the cursor on row 0.
        g->flex_laden(prog->path() + QStringLiteral("/2020/fehlt.rcn"), grid);
        QVERIFY(f.Text4[0]->text().isEmpty());
        QVERIFY(grid.TextMatrix(1, 1).isEmpty());
        QCOMPARE(grid.Row(), 0);
    }

    void dateihelferDesFensters() {
        QVERIFY(g->FolderExists2(ziel->path()));
        QVERIFY(!g->FileExists(QString()));
        // Field 0 is the empty text before the first separator, so index 1 yields 12.
        QCOMPARE(g->trennen(QStringLiteral(";12;A"), QStringLiteral(";"), 1), QStringLiteral("12"));
        QCOMPARE(g->CountChar(QStringLiteral(";;;"), QStringLiteral(";")), short(3));
        // Error text is two spaces, the code, a space, then the message text; failure messages
        // above are built from it.
        QCOMPARE(g->fehler_code(76), QStringLiteral("  76 Der Pfad wurde nicht gefunden"));
    }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because this Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TstGob)
#include "tst_gob.moc"
