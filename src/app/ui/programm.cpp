/*
 * Implements the program object: its two constructors, the teardown of the window registry, the
 * callbacks wired into windows, and the flows that route Rechnungsbuch actions, command-line files
 * and e-invoices to the right windows. Every message box goes through meldung, which in test mode
 * records the message and answers without a dialog. Windows are reached with fenster<T>(), which
 * creates a window on first use, so even a call whose result is unused builds that window.
 * hatFenster checks for a window without creating it, so only windows that already exist are read
 * or refreshed.
 */
#include "app/ui/programm.h"

#include "app/dateiaufruf.h"
#include "app/datenordner.h"
#include "app/ui/ansehenfenster.h"
#include "app/ui/form1.h"
#include "app/ui/mahnen.h"
#include "app/ui/rechnungsbuchfenster.h"
#include "app/ui/steuerfenster.h"
#include "app/ui/startform.h"
#include "app/ui/steuerelemente.h"
#include "base/dateihilfen.h"
#include "base/dateizugriff.h"
#include "documents/ui/form1_dokumente.h"
#include "journal/belegausstellung.h"
#include "journal/stornierung.h"
#include "printing/ui/drucker.h"
#include "settings/ui/einstellungen.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

// The resources live in a static library, which the linker does not register by itself.
static void ressourcenLaden() {
    // The name is the resource file's base name; both constructors run it, so paths under
    // ":/icons" resolve.
    Q_INIT_RESOURCE(kontorix);
}

// m_heute stays invalid here, so heute() follows the real clock.
Programm::Programm()
    : m_verzeichnis(arbeitsordnerWaehlen(QCoreApplication::applicationDirPath(), benutzerDatenordner(),
                                         &m_ordnerFehler)),
      m_programmordner(QCoreApplication::applicationDirPath()),
      m_name(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()),
      m_gebiet(gebietAusSystem()) {
    ressourcenLaden();
}

// m_test sends every meldung to the recorder instead of a real box.
Programm::Programm(const QString& programmverzeichnis, const Gebietsschema& gebiet, const QDate& heute)
    : m_verzeichnis(programmverzeichnis), m_programmordner(programmverzeichnis),
      m_name(QStringLiteral("kontorix")), m_gebiet(gebiet), m_heute(heute), m_test(true) {
    ressourcenLaden();
}

// Members are destroyed after this body in reverse declaration order, so m_drucker goes only after
// the windows are gone.
Programm::~Programm() {
    // Windows go in the reverse order of their creation, so later windows never outlive those they use.
    for (auto it = m_reihenfolge.rbegin(); it != m_reihenfolge.rend(); ++it)
        m_fenster.erase(*it);
}

ERechnungAnsehenFenster::ERechnungAnsehenFenster(Programm& programm) {
    // The window passes (titel, text) while meldung takes (text, titel), hence the swapped order.
    // Only an OK button is offered; warnung picks the icon.
    meldung = [&programm](const QString& titel, const QString& text, bool warnung) {
        programm.meldung(text, titel, Programm::Knoepfe::OK,
                         warnung ? Programm::Symbol::Warnung : Programm::Symbol::Information);
    };
}

RechnungsbuchFenster::RechnungsbuchFenster(Programm& programm) {
    meldung = [&programm](const QString& titel, const QString& text, bool warnung) {
        programm.meldung(text, titel, Programm::Knoepfe::OK,
                         warnung ? Programm::Symbol::Warnung : Programm::Symbol::Information);
    };
    // Each callback captures the program by reference, which holds because the program owns this
    // window.
    oeffnen = [&programm](const journal::Uebersichtszeile& z) { programm.belegZeigen(z.datei); };
    ausstellen = [&programm](const journal::Uebersichtszeile& z) { programm.rechnungsbuchAusstellen(z); };
    stornieren = [&programm](const journal::Uebersichtszeile& z) { programm.rechnungsbuchStornieren(z); };
    korrigieren = [&programm](const journal::Uebersichtszeile& z) { programm.rechnungsbuchKorrigieren(z); };
    mahnen = [&programm](const journal::Uebersichtszeile& z) { mahnungSchreiben(programm, z); };
    steuerknoepfeEinfuegen(*this, programm);
}

bool Programm::belegZeigen(const QString& pfad) {
    // Made, not shown: loading the start screen fills the letterhead holders.
    fenster<startform>();
    Form1& f = fenster<Form1>();
    f.show();
    f.raise();
    f.activateWindow();
    return belegOeffnen(*this, pfad);
}

void Programm::rechnungsbuchZeigen() {
    int jahr = heute().year();
    bool netto = false;
    // The sheet's date is read only if the main window already exists, so this never creates it.
    // An unparsable date keeps the current year.
    if (hatFenster<Form1>()) {
        if (const QDate d = journal::datumAusText(fenster<Form1>().Text7->text()); d.isValid())
            jahr = d.year();
    }
    // The netto flag is false unless the settings window exists.
    if (hatFenster<Einstellungen>()) netto = fenster<Einstellungen>().Check4->isChecked();
    RechnungsbuchFenster& f = fenster<RechnungsbuchFenster>();
    f.zeigen(m_verzeichnis, jahr, {netto, m_gebiet});
    f.show();
    f.raise();
    f.activateWindow();
}

void Programm::rechnungsbuchAusstellen(const journal::Uebersichtszeile& z) {
    // Issuing is an output: the invoice opens on the sheet and is saved as PDF, which records it in
    // the Rechnungsbuch and archives the PDF, with every question and message of that output.
    if (z.datei.isEmpty() || !belegZeigen(z.datei)) return;
    fenster<Form1>().Command8_Click();
    // Refreshed only if the Rechnungsbuch window exists, so none is created here.
    if (hatFenster<RechnungsbuchFenster>()) fenster<RechnungsbuchFenster>().neuLaden();
}

void Programm::rechnungsbuchStornieren(const journal::Uebersichtszeile& z) {
    // The list is reloaded even when the user said No or the cancellation was refused.
    stornierenNachFrage(z.datei, z.nummer);
    if (hatFenster<RechnungsbuchFenster>()) fenster<RechnungsbuchFenster>().neuLaden();
}

void Programm::rechnungsbuchKorrigieren(const journal::Uebersichtszeile& z) {
    if (z.datei.isEmpty()) {
        meldung(QStringLiteral("Zu Rechnung %1 gibt es keine gespeicherte Datei im Jahresordner.").arg(z.nummer),
                QStringLiteral("Rechnungskorrektur"), Knoepfe::OK, Symbol::Warnung);
        return;
    }
    korrekturBeginnen(z.datei);
}

bool Programm::korrekturBeginnen(const QString& datei) {
    const QString titel = QStringLiteral("Rechnungskorrektur");
    // Made, not shown: loading the start screen fills the letterhead holders.
    fenster<startform>();
    Form1& f = fenster<Form1>();
    journal::Stornoumgebung u;
    u.programmverzeichnis = m_verzeichnis;
    // This may create the settings window just to learn the settings file path.
    u.inipfad = fenster<Einstellungen>().myinifile;
    u.gebiet = m_gebiet;
    u.heute = heute();
    const journal::Korrekturvorlage k = journal::korrekturVorbereiten(datei, u);
    // Refusals leave the main window unshown and the sheet untouched.
    if (!k.ok()) {
        meldung(k.meldung, titel, Knoepfe::OK, Symbol::Warnung);
        return false;
    }
    f.show();
    f.raise();
    f.activateWindow();
    // A new sheet: the settings offer the next free number; the correction fills the rest.
    f.Check1[1]->setChecked(false);
    f.Command3_Click(4); // "Neu / Blatt leeren"
    // The freshly offered number is kept, because flex_laden replaces it with the corrected
    // invoice's own values.
    const QString nummer = f.Text6->text();
    const QString angeboten = f.angeboteneNummer;
    Gelesen inhalt;
    // Marked as opened and complete, so flex_laden takes the prepared bytes as a fully read file.
    inhalt.geoeffnet = true;
    inhalt.vollstaendig = true;
    inhalt.bytes = k.inhalt;
    flex_laden(f, inhalt);
    f.Text6->setText(nummer);
    f.angeboteneNummer = angeboten;
    // The sheet no longer names the original's file.
    f.datei.clear();
    f.MSFlexGrid1_LeaveCell();
    meldung(QStringLiteral("Das Blatt ist jetzt eine Rechnungskorrektur zu Rechnung %1 mit allen Positionen und "
                           "umgekehrter Anzahl. Behalten Sie die Positionen, die gutgeschrieben oder berichtigt "
                           "werden, passen Sie sie an und speichern Sie die Rechnungskorrektur; mit ihrer ersten "
                           "Ausgabe wird sie ausgestellt und die Rechnung %1 im Rechnungsbuch als korrigiert "
                           "vermerkt.")
                .arg(k.nummer),
            titel, Knoepfe::OK, Symbol::Information);
    return true;
}

QString Programm::stornierenNachFrage(const QString& datei, const QString& nummer) {
    if (meldung(QStringLiteral("Soll die Rechnung %1 storniert werden?\n\nDazu wird eine Stornorechnung mit der "
                               "nächsten Rechnungsnummer und dem heutigen Datum geschrieben, als PDF-Datei "
                               "gespeichert und ins Rechnungsbuch eingetragen. Die Rechnung %1 selbst bleibt "
                               "unverändert.")
                    .arg(nummer),
                QStringLiteral("Stornieren"), Knoepfe::JaNein, Symbol::Frage) != Antwort::Ja)
        return {};
    return stornieren(datei);
}

bool Programm::eRechnungOeffnen(const QString& datei) {
    ERechnungAnsehenFenster& f = fenster<ERechnungAnsehenFenster>();
    // On failure the answer is whether the window was already open, for instance still showing an
    // earlier e-invoice.
    if (!f.oeffnen(datei)) return f.isVisible();
    f.show();
    f.raise();
    f.activateWindow();
    return true;
}

void Programm::eRechnungAuswaehlen(QWidget* eltern) {
    const QString datei =
        eRechnungsauswahl ? eRechnungsauswahl()
                          : QFileDialog::getOpenFileName(eltern, QStringLiteral("E-Rechnung ansehen"), m_verzeichnis,
                                                         QStringLiteral("E-Rechnungen (*.xml *.pdf);;Alle Dateien (*)"));
    // A cancelled dialog yields an empty name, and nothing opens.
    if (!datei.isEmpty()) eRechnungOeffnen(datei);
}

Drucker& Programm::drucker() {
    // The printer object is created lazily; setDrucker may replace it.
    if (!m_drucker) m_drucker = std::make_unique<Drucker>();
    return *m_drucker;
}

void Programm::setDrucker(std::unique_ptr<Drucker> d) {
    m_drucker = std::move(d);
}

QString Programm::benutzerDatenordner() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Kontorix");
}

QString Programm::arbeitsordnerWaehlen(const QString& programmordner, const QString& datenordner,
                                       QString* fehler) {
    // The program folder is used only when it is outside the system folders and passes
    // FolderExists2.
    if (!imSystemordner(programmordner) && FolderExists2(programmordner)) return programmordner;
    // The result of mkpath is ignored; the check that follows decides.
    QDir().mkpath(datenordner);
    if (FolderExists2(datenordner)) return datenordner;
    if (fehler)
        *fehler = QStringLiteral("Der Ordner für die Daten von Kontorix konnte nicht angelegt werden:\n%1\n\n"
                                 "Rechnungen und Einstellungen können nicht gespeichert werden.")
                      .arg(QDir::toNativeSeparators(datenordner));
    // Falling back, the program folder is returned even though it failed the test above.
    return programmordner;
}

bool Programm::starten(const QString& datei) {
    // The folder warning comes first, then the first-run hint. The hint is recorded in the working
    // folder after it has been shown.
    if (!m_ordnerFehler.isEmpty()) meldung(m_ordnerFehler, StandardTitel, Knoepfe::OK, Symbol::Warnung);
    if (const QString hinweis = ersterStartHinweis(m_programmordner, m_verzeichnis); !hinweis.isEmpty()) {
        meldung(hinweis, StandardTitel, Knoepfe::OK, Symbol::Information);
        ersterStartHinweisVermerken(m_verzeichnis);
    }
    // With a file given, the start screen appears only if that file cannot be shown.
    if (!datei.isEmpty()) return dateiOeffnen(datei);
    fenster<startform>().show();
    return true;
}

// Always answers true: each failure path ends by showing the start screen.
bool Programm::dateiOeffnen(const QString& datei) {
    const QFileInfo info(datei);
    const QString anzeige = QDir::toNativeSeparators(info.absoluteFilePath());
    if (!info.isFile()) {
        meldung(QStringLiteral("Die Datei %1 wurde nicht gefunden.").arg(anzeige), StandardTitel, Knoepfe::OK,
                Symbol::Warnung);
    } else {
        switch (dateiartVon(datei)) {
        case Dateiart::Beleg:
            // belegZeigen's result is ignored, because the main window is visible either way.
            belegZeigen(info.absoluteFilePath());
            return true;
        case Dateiart::ERechnung:
            // One that cannot be read is reported; the start screen follows.
            if (eRechnungOeffnen(info.absoluteFilePath())) return true;
            break;
        case Dateiart::Unbekannt:
            meldung(QStringLiteral("Kontorix öffnet Rechnungen (*.rcn), Angebote (*.ang) und E-Rechnungen "
                                   "(*.xml, *.pdf). Die Datei %1 ist nichts davon.")
                        .arg(anzeige),
                    StandardTitel, Knoepfe::OK, Symbol::Warnung);
            break;
        }
    }
    fenster<startform>().show();
    return true;
}

QIcon Programm::symbol() {
    QIcon icon;
    for (int groesse : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/kontorix-%1.png").arg(groesse), QSize(groesse, groesse));
    return icon;
}

QDate Programm::heute() const {
    // A fixed date from the test constructor or setHeute wins; an invalid date means the real
    // clock.
    return m_heute.isValid() ? m_heute : QDate::currentDate();
}

Programm::Antwort Programm::meldung(const QString& text, const QString& titel, Knoepfe knoepfe,
                                    Symbol symbol) {
    const Meldung m{text, titel, knoepfe, symbol};
    if (m_test) {
        m_meldungen.append(m);
        if (m_antwortgeber) return m_antwortgeber(m);
        // Test default without an Antwortgeber: OK for the OK button sets, Ja for the Ja/Nein
        // sets.
        return knoepfe == Knoepfe::OK || knoepfe == Knoepfe::OKAbbrechen ? Antwort::OK : Antwort::Ja;
    }
    QMessageBox box;
    box.setWindowTitle(titel);
    box.setText(text);
    switch (symbol) {
    case Symbol::Keins:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Symbol::Fehler:
        box.setIcon(QMessageBox::Critical);
        break;
    case Symbol::Frage:
        box.setIcon(QMessageBox::Question);
        break;
    case Symbol::Warnung:
        box.setIcon(QMessageBox::Warning);
        break;
    case Symbol::Information:
        box.setIcon(QMessageBox::Information);
        break;
    }
    struct Knopf {
        QMessageBox::StandardButton knopf;
        QString text;
        Antwort antwort;
    };
    QList<Knopf> knoepfeListe;
    const Knopf ok{QMessageBox::Ok, QStringLiteral("OK"), Antwort::OK};
    const Knopf ja{QMessageBox::Yes, QStringLiteral("&Ja"), Antwort::Ja};
    const Knopf nein{QMessageBox::No, QStringLiteral("&Nein"), Antwort::Nein};
    const Knopf abbrechen{QMessageBox::Cancel, QStringLiteral("Abbrechen"), Antwort::Abbrechen};
    switch (knoepfe) {
    case Knoepfe::OK:
        knoepfeListe = {ok};
        break;
    case Knoepfe::OKAbbrechen:
        knoepfeListe = {ok, abbrechen};
        break;
    case Knoepfe::JaNein:
        knoepfeListe = {ja, nein};
        break;
    case Knoepfe::JaNeinAbbrechen:
        knoepfeListe = {ja, nein, abbrechen};
        break;
    }
    for (const Knopf& k : knoepfeListe) {
        box.addButton(k.knopf);
        box.button(k.knopf)->setText(k.text);
    }
    // The first button is the default one, e.g. Ja in Ja/Nein/Abbrechen.
    box.setDefaultButton(knoepfeListe.first().knopf);
    // For standard buttons, exec returns the StandardButton value, which is matched against the
    // list.
    const auto gedrueckt = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const Knopf& k : knoepfeListe)
        if (k.knopf == gedrueckt) return k.antwort;
    // Closing the box with Escape or the frame counts as its cancel (or only) button.
    return knoepfeListe.last().antwort;
}

// Only buttons present when the window is created get the filter; buttons added later do not.
void Programm::knoepfeEinrichten(QWidget& fenster) {
    for (QPushButton* k : fenster.findChildren<QPushButton*>())
        k->installEventFilter(this);
}

bool Programm::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        auto* knopf = qobject_cast<QPushButton*>(o);
        // The keypad modifier is masked off so that keypad Enter counts; Shift or Ctrl with Enter
        // does not.
        if (knopf && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            knopf->click();
            // Consumed, so the key does not also reach the button.
            return true;
        }
    }
    return QObject::eventFilter(o, e);
}

QString Programm::stornieren(const QString& datei, bool oeffnen) {
    const QString titel = QStringLiteral("Stornieren");
    journal::Stornoumgebung u;
    u.programmverzeichnis = m_verzeichnis;
    u.inipfad = fenster<Einstellungen>().myinifile;
    u.gebiet = m_gebiet;
    u.heute = heute();
    const journal::Stornoergebnis e = journal::stornieren(datei, u);
    // On refusal the journal's message is shown as a warning and the path is empty.
    if (!e.ok()) {
        meldung(e.meldung, titel, Knoepfe::OK, Symbol::Warnung);
        return {};
    }
    // Opened before the message, so the box appears over the new sheet.
    if (oeffnen) belegOeffnen(*this, e.pfad);
    QString text = QStringLiteral("Die Stornorechnung %1 wurde unter %2 gespeichert und ins Rechnungsbuch "
                                  "eingetragen; die Rechnung ist dort als storniert vermerkt.")
                       .arg(e.nummer, QDir::toNativeSeparators(e.pfad));
    if (!e.pdf.isEmpty())
        text += QStringLiteral(" Die PDF-Datei liegt daneben: %1").arg(QDir::toNativeSeparators(e.pdf));
    if (!e.warnung.isEmpty()) text += QStringLiteral("\n\n") + e.warnung;
    // The icon becomes Warnung whenever the journal returned a warning text.
    meldung(text, titel, Knoepfe::OK, e.warnung.isEmpty() ? Symbol::Information : Symbol::Warnung);
    return e.pfad;
}
