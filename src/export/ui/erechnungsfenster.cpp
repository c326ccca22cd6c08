/*
 * Builds the window that turns one saved invoice into an e-invoice. rechnungZeigen reads only the
 * invoice's info line for its number and customer block, fills the buyer fields from the
 * suggestions for that customer and flags any postcode or country the block cannot supply.
 * zielZeigen derives the target path from the format chosen. erstellen collects the edited buyer
 * data, stores it for the customer and then passes the document to erechnungAusDatei with the
 * export environment of the GOB window, reporting success, cancel or failure through
 * Programm::meldung.
 */
#include "export/ui/erechnungsfenster.h"

#include "app/ui/programm.h"
#include "documents/dokument.h"
#include "einvoice/erechnungsexport.h"
#include "masterdata/kunden.h"
#include "export/ui/gob.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Used both as the window title and as the title of every message this window shows.
const QString Titel = QStringLiteral("E-Rechnung erstellen");

// Adds a labelled row: the label becomes the field's buddy, and the field takes the label text as
// its accessible name.
QLineEdit* feld(QFormLayout* form, const QString& beschriftung, QWidget* eltern, bool nurLesen = false) {
    auto* f = new QLineEdit(eltern);
    f->setReadOnly(nurLesen);
    f->setAccessibleName(beschriftung);
    auto* l = new QLabel(beschriftung, eltern);
    l->setBuddy(f);
    form->addRow(l, f);
    return f;
}

QPushButton* knopf(const QString& text, QWidget* eltern) {
    auto* k = new QPushButton(text, eltern);
    k->setAccessibleName(text);
    return k;
}

} // namespace

ERechnungsfenster::ERechnungsfenster(Programm& programm) : QWidget(nullptr), p(programm) {
    setWindowTitle(Titel);
    // Title bar and close button only, with no minimize or maximize.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* oben = new QFormLayout;
    rechnungFeld = feld(oben, QStringLiteral("Rechnung"), this, true);
    kundeFeld = feld(oben, QStringLiteral("Kunde"), this, true);
    formatWahl = new QComboBox(this);
    formatWahl->setAccessibleName(QStringLiteral("Format"));
    // Each item stores its format's kennung as data, which kennung() reads back; the first format
    // listed is the one selected at start.
    for (const auto& f : erechnungsformate(Exportumgebung{}))
        formatWahl->addItem(f->name(), f->kennung());
    auto* formatText = new QLabel(QStringLiteral("Format"), this);
    formatText->setBuddy(formatWahl);
    oben->addRow(formatText, formatWahl);

    kaeuferRahmen = new QGroupBox(QStringLiteral("Käufer"), this);
    auto* kaeufer = new QFormLayout(kaeuferRahmen);
    referenzFeld = feld(kaeufer, QStringLiteral("Käuferreferenz (Leitweg-ID)"), kaeuferRahmen);
    emailFeld = feld(kaeufer, QStringLiteral("E-Mail-Adresse des Käufers"), kaeuferRahmen);
    plzFeld = feld(kaeufer, QStringLiteral("PLZ"), kaeuferRahmen);
    ortFeld = feld(kaeufer, QStringLiteral("Ort"), kaeuferRahmen);
    landFeld = feld(kaeufer, QStringLiteral("Land (z. B. DE)"), kaeuferRahmen);
    // Two characters for a country code; erstellen also upper-cases it.
    landFeld->setMaxLength(2);
    hinweis = new QLabel(kaeuferRahmen);
    hinweis->setWordWrap(true);
    hinweis->hide();
    kaeufer->addRow(hinweis);

    auto* unten = new QFormLayout;
    zielFeld = feld(unten, QStringLiteral("Zieldatei"), this, true);

    erstellenKnopf = knopf(QStringLiteral("Erstellen"), this);
    erstellenKnopf->setDefault(true);
    schliessenKnopf = knopf(QStringLiteral("Schließen"), this);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    knoepfe->addWidget(erstellenKnopf);
    knoepfe->addWidget(schliessenKnopf);

    auto* aussen = new QVBoxLayout(this);
    aussen->addLayout(oben);
    aussen->addWidget(kaeuferRahmen);
    aussen->addLayout(unten);
    aussen->addStretch(1);
    aussen->addLayout(knoepfe);
    // Width fixed at 560, height just what the layout needs.
    resize(560, sizeHint().height());

    // A different format gives a different target file name, so the path is shown again.
    connect(formatWahl, &QComboBox::currentIndexChanged, this, [this] { zielZeigen(); });
    connect(erstellenKnopf, &QPushButton::clicked, this, [this] { erstellen(); });
    connect(schliessenKnopf, &QPushButton::clicked, this, [this] { hide(); });
}

void ERechnungsfenster::rechnungZeigen(const QString& dokument) {
    m_dokument = dokument;
    // The info line is all the offer needs; the whole document is read when the e-invoice is made.
    const auto info = infoVorschau(dokument);
    // info[0] becomes m_nummer and the five entries from info[2] become the customer fields; any
    // absent entry becomes an empty string.
    m_nummer = info[0].value_or(QString());
    m_kunde = {};
    for (std::size_t i = 0; i < 5; ++i)
        m_kunde[i] = info[i + 2].value_or(QString());
    rechnungFeld->setText(QFileInfo(dokument).fileName());
    // Shows customer field 0, or field 1 when field 0 is blank, both trimmed.
    kundeFeld->setText(m_kunde[0].trimmed().isEmpty() ? m_kunde[1].trimmed() : m_kunde[0].trimmed());

    // Suggestions come from the customer's stored data and block; the fields are overwritten each
    // time an invoice is shown, so unsaved edits are lost.
    const Kaeuferangaben k = kaeuferangabenVorschlag(m_kunde, kundenIniPfad(p.programmverzeichnis()));
    referenzFeld->setText(k.referenz);
    emailFeld->setText(k.email);
    plzFeld->setText(k.plz);
    ortFeld->setText(k.ort);
    landFeld->setText(k.land);
    // Customer field 3 is the one split into postcode and town; the hint asks only for what that
    // split cannot give.
    const PlzOrt getrennt = plzOrtTrennen(m_kunde[3]);
    if (!getrennt.getrennt) {
        hinweis->setText(
            QStringLiteral("„%1“ lässt sich nicht in PLZ und Ort trennen: bitte PLZ, Ort und Land "
                           "angeben.")
                .arg(m_kunde[3].trimmed()));
        hinweis->show();
    } else if (getrennt.land.isEmpty()) {
        hinweis->setText(
            QStringLiteral("Die PLZ „%1“ nennt kein Land: bitte das Land angeben.").arg(getrennt.plz));
        hinweis->show();
    } else {
        hinweis->hide();
    }
    zielZeigen();
}

QString ERechnungsfenster::kennung() const {
    return formatWahl->currentData().toString();
}

void ERechnungsfenster::zielZeigen() {
    const auto f = erechnungsformat(kennung(), Exportumgebung{});
    // With no format for the current kennung or no invoice yet, the target field stays empty.
    if (!f || m_dokument.isEmpty()) {
        zielFeld->clear();
        return;
    }
    const QFileInfo info(m_dokument);
    // The e-invoice goes into the invoice file's folder, named by the format from the number and
    // the invoice's file name.
    zielFeld->setText(info.path() + QLatin1Char('/') + f->dateinameFuer(m_nummer, info.fileName()));
}

void ERechnungsfenster::erstellen() {
    if (m_dokument.isEmpty()) return;
    Kaeuferangaben k;
    k.referenz = referenzFeld->text().trimmed();
    k.email = emailFeld->text().trimmed();
    k.plz = plzFeld->text().trimmed();
    k.ort = ortFeld->text().trimmed();
    // Upper-cased so that a typed "de" is stored and used as "DE".
    k.land = landFeld->text().trimmed().toUpper();
    {
        // Payment term and discount cannot be edited here; they are carried over unchanged from
        // this customer's stored data.
        const Kaeuferangaben gespeichert = kaeuferangabenVorschlag(m_kunde, kundenIniPfad(p.programmverzeichnis()));
        k.zahlungsfrist = gespeichert.zahlungsfrist;
        k.skontoProzent = gespeichert.skontoProzent;
        k.skontoTage = gespeichert.skontoTage;
    }

    // Remembered for the next e-invoice of this customer, also when something else is missing now;
    // postcode, town and country only where the customer block does not tell them.
    if (!kundenAbschnitt(m_kunde).isEmpty()) {
        const PlzOrt getrennt = plzOrtTrennen(m_kunde[3]);
        Kundendaten d{k.referenz, k.email};
        if (!getrennt.getrennt) {
            d.plz = k.plz;
            d.ort = k.ort;
        }
        if (getrennt.land.isEmpty()) d.land = k.land;
        // A save error stops the whole action before any e-invoice is written.
        const QString fehler = kundendatenSpeichern(kundenIniPfad(p.programmverzeichnis()), m_kunde, d);
        if (!fehler.isEmpty()) {
            p.meldung(fehler, Titel, Programm::Knoepfe::OK, Programm::Symbol::Warnung);
            return;
        }
    }

    // Callback for the export that asks whether an existing target may be replaced; it returns
    // true only for Ja.
    const auto ersetzen = [this](const QString& pfad) {
        return p.meldung(QStringLiteral("Die Datei %1 gibt es schon. Soll sie ersetzt werden?").arg(pfad),
                         Titel, Programm::Knoepfe::JaNein, Programm::Symbol::Frage) == Programm::Antwort::Ja;
    };
    QString ausgabe;
    const Exportergebnis e = erechnungAusDatei(m_dokument, kennung(), QString(),
                                               p.fenster<GOB>().exportumgebung(), k, ersetzen, &ausgabe);
    // A cancelled export ends without a message and leaves the window open.
    if (e.abgebrochen) return;
    if (!e.ok) {
        // Error number 0 carries its own text, shown as a warning; any other number goes through
        // e.meldung with a heading and the error symbol.
        if (e.fehler == 0)
            p.meldung(e.text, Titel, Programm::Knoepfe::OK, Programm::Symbol::Warnung);
        else
            p.meldung(e.meldung(QStringLiteral("Die E-Rechnung konnte nicht erstellt werden")), Titel,
                      Programm::Knoepfe::OK, Programm::Symbol::Fehler);
        return;
    }
    // The format is looked up again only for its success message, which is built from the written
    // path in ausgabe.
    const auto f = erechnungsformat(kennung(), Exportumgebung{});
    const auto [text, titel] = f->erfolgsmeldung(ausgabe);
    p.meldung(text, titel, Programm::Knoepfe::OK, Programm::Symbol::Information);
    // The window closes only after success; after any failure it stays open with the entries kept.
    hide();
}
