/*
 * The address book window: a list of address lines from the address file, with buttons to take a
 * line into the main form, delete it, export it as CSV, or hide the window. The list is reloaded
 * from the file on activation and after a failed save, so it shows what is stored.
 * speicher_adresse appends the main form's customer unless loeschen is 1, then writes every line.
 * The window hides itself when focus moves to another window of the program. A damaged file is
 * reported once for each size and modification time it has.
 */
#include "masterdata/ui/adressen.h"

#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "app/ui/steuerelemente.h"
#include "masterdata/adressen.h"
#include "masterdata/kunden.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardPaths>

namespace {
// The list is kept this much narrower than the window (10 twips).
constexpr int ListenRand = 1;
} // namespace

Adressen::Adressen(Programm& programm) : QWidget(nullptr), p(programm), f(programm.fenster<Form1>()) {
    setWindowTitle(QStringLiteral("Adressen"));
    setAccessibleName(QStringLiteral("Adressen"));
    // Twips divided by 15 give 16425/15 = 1095 by 8985/15 = 599 pixels.
    resize(16425 / 15, 8985 / 15);
    // The window itself can hold the focus (a click on its free area); losing it hides the window.
    setFocusPolicy(Qt::ClickFocus);
    desktopOrdner = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);

    List1 = new QListWidget(this);
    List1->setAccessibleName(QStringLiteral("Adressliste"));
    List1->setToolTip(QStringLiteral("Doppelklick oder Enter übernimmt Adresse in das Rechnungsformular"));
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPointSizeF(9.75);
    List1->setFont(courier);
    // Key events arrive at the list, but mouse double-clicks arrive at its viewport, so both need
    // the filter.
    List1->installEventFilter(this);
    List1->viewport()->installEventFilter(this);

    auto knopf = [this](const QString& titel) {
        auto* k = new QPushButton(titel, this);
        k->setAccessibleName(titel);
        return k;
    };
    Command2 = knopf(QStringLiteral("Diese Adresse in die Rechnung eintragen"));
    button1 = knopf(QStringLiteral("Adresse löschen"));
    Command1 = knopf(QStringLiteral("Exportieren"));
    Command1->setToolTip(QStringLiteral("Export als CVS-Datei"));
    button2 = knopf(QStringLiteral("Abbrechen"));

    connect(Command2, &QPushButton::clicked, this, &Adressen::Command2_Click);
    connect(button1, &QPushButton::clicked, this, &Adressen::button1_Click);
    connect(button2, &QPushButton::clicked, this, &Adressen::button2_Click);
    connect(Command1, &QPushButton::clicked, this, &Adressen::Command1_Click);

    anpassen();
    // Lays out the widgets first, then fills the list from the file.
    adressen_laden();
}

Adressen::~Adressen() = default;

void Adressen::anpassen() {
    // The buttons sit in one row 8 px above the bottom, and the list fills the space above with an
    // 8 px gap. At a height of 599, unten is 551 and the list is 543 px high. std::max keeps the
    // list at least 1 px in each direction.
    const int knopfHoehe = 40;
    const int unten = height() - knopfHoehe - 8;
    List1->setGeometry(0, 0, std::max(1, width() - ListenRand), std::max(1, unten - 8));
    Command2->setGeometry(8, unten, 320, knopfHoehe);
    button1->setGeometry(336, unten, 180, knopfHoehe);
    Command1->setGeometry(524, unten, 180, knopfHoehe);
    // Cancel is right-aligned, 8 px from the window's right edge.
    button2->setGeometry(width() - 188, unten, 180, knopfHoehe);
}

QString Adressen::dateipfad() const {
    return adressenPfad(p.programmverzeichnis());
}

QStringList Adressen::zeilen() const {
    QStringList z;
    z.reserve(List1->count());
    for (int i = 0; i < List1->count(); ++i)
        z.append(List1->item(i)->text());
    return z;
}

void Adressen::speicher_adresse() {
    if (loeschen != 1) {
        Kundenfelder k;
        for (std::size_t i = 0; i < k.size(); ++i)
            k[i] = f.Text4[i]->text();
        // A customer with characters the file cannot hold is refused before it is added, so the
        // list and the file stay as they were.
        if (const QString fehler = adressZeichenFehler(k); !fehler.isEmpty()) {
            p.meldung(fehler + QStringLiteral(" Die Adresse wurde nicht gespeichert."),
                      AdressenGespeichertTitel, Programm::Knoepfe::OK, Programm::Symbol::Warnung);
            return;
        }
        List1->addItem(adresszeile(k));
    }
    // An empty list gets the placeholder line, so the file written always holds at least one line.
    if (List1->count() == 0) List1->addItem(AdressPlatzhalter);
    QString aufbewahrt;
    // When SaveArray fills aufbewahrt, the success message adds the hint that
    // adressenAufbewahrtHinweis builds from it.
    const int fehler = SaveArray(dateipfad(), zeilen(), &aufbewahrt);
    if (fehler != 0) {
        // The file stays as it was; the list shows it again instead of a state never stored.
        p.meldung(adressenSpeicherfehler(fehler), AdressenGespeichertTitel, Programm::Knoepfe::OK,
                  Programm::Symbol::Fehler);
        adressen_laden();
        return;
    }
    // After a successful write, the file holds the list, so it no longer counts as damaged.
    m_defekt = false;
    p.meldung(aufbewahrt.isEmpty()
                  ? AdressenGespeichert
                  : AdressenGespeichert + QStringLiteral("\n") + adressenAufbewahrtHinweis(aufbewahrt),
              AdressenGespeichertTitel);
}

void Adressen::adressen_laden() {
    List1->clear();
    const Adressliste l = adressenLesen(dateipfad());
    List1->addItems(l.zeilen);
    m_defekt = l.defekt;
}

void Adressen::defektMelden() {
    if (!m_defekt) return;
    const QFileInfo datei(dateipfad());
    // The file's state is its size and its modification time in milliseconds, joined with "/".
    const QString stand = QString::number(datei.size()) + QLatin1Char('/') +
                          QString::number(datei.lastModified().toMSecsSinceEpoch());
    // The same state is not reported twice; once the file's size or time changes, a damaged file
    // is reported again.
    if (stand == m_gemeldet) return;
    m_gemeldet = stand;
    p.meldung(adressenDefektMeldung(dateipfad()), QStringLiteral("Adressen"), Programm::Knoepfe::OK,
              Programm::Symbol::Warnung);
}

void Adressen::zeigen() {
    adressen_laden();
    defektMelden();
    show();
    raise();
    activateWindow();
}

void Adressen::List1_DblClick() {
    const QList<QListWidgetItem*> gewaehlt = List1->selectedItems();
    // With no selection, an empty text is split, so the main form's fields are set from that.
    const Kundenfelder k = adresseAufteilen(gewaehlt.isEmpty() ? QString() : gewaehlt.first()->text());
    for (std::size_t i = 0; i < k.size(); ++i)
        f.Text4[i]->setText(k[i]);
    // The customer's tax case and VAT ID, where Kunden.ini keeps them.
    f.steuerangabeSetzen(kundensteuerLesen(kundenIniPfad(p.programmverzeichnis()), k));
    hide();
}

void Adressen::Command2_Click() {
    if (!List1->selectedItems().isEmpty()) List1_DblClick();
}

void Adressen::button1_Click() {
    const QList<QListWidgetItem*> gewaehlt = List1->selectedItems();
    if (List1->count() == 0 || gewaehlt.isEmpty()) return;
    // takeItem removes the row and returns its item, and delete frees it. Setting loeschen to 1
    // makes speicher_adresse write the list without appending the main form's customer; it is
    // reset to 0 afterwards.
    delete List1->takeItem(List1->row(gewaehlt.first()));
    loeschen = 1;
    speicher_adresse();
    loeschen = 0;
}

void Adressen::button2_Click() {
    hide();
}

void Adressen::Command1_Click() {
    const int fehler = adressenCsvSpeichern(desktopOrdner, zeilen());
    if (fehler != 0) {
        p.meldung(adressenCsvFehler(fehler), CsvGespeichertTitel, Programm::Knoepfe::OK,
                  Programm::Symbol::Fehler);
        return;
    }
    p.meldung(CsvGespeichert, CsvGespeichertTitel);
}

bool Adressen::event(QEvent* e) {
    // Runs only when m_aktivierung.aktiviert() reports true for this activation change.
    if (e->type() == QEvent::ActivationChange && m_aktivierung.aktiviert()) {
        // The list mirrors the file whenever the window is in use.
        adressen_laden();
        anpassen();
        defektMelden();
    } else if (e->type() == QEvent::Hide) {
        // Hiding resets m_aktivierung, so the next activation after showing the window counts
        // again.
        m_aktivierung.zuruecksetzen();
    } else if (e->type() == QEvent::Resize) {
        anpassen();
    }
    return QWidget::event(e);
}

void Adressen::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    // Only the focus leaving the window counts, not a click into its own list or buttons.
    const QWidget* neu = QApplication::focusWidget();
    // Focus going to a popup or to one of the window's own children does not hide it.
    if (e->reason() == Qt::PopupFocusReason || (neu && isAncestorOf(neu))) return;
    // Switching to another program is no loss of the focus within this one.
    if (e->reason() == Qt::ActiveWindowFocusReason && QApplication::activeWindow() == nullptr) return;
    hide();
}

bool Adressen::eventFilter(QObject* o, QEvent* e) {
    // A left-button double-click on the list area is handled here and consumed, so the list does
    // not process it further.
    if (o == List1->viewport() && e->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        List1_DblClick();
        return true;
    }
    if (o == List1 && e->type() == QEvent::KeyRelease) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // Holding the key sends a release with every repeat; only letting it go counts.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !k->isAutoRepeat()) List1_DblClick();
    }
    return QWidget::eventFilter(o, e);
}
