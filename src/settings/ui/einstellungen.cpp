#include "settings/ui/einstellungen.h"

#include "amounts/betrag.h"
#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "app/ui/steuerelemente.h"
#include "documents/ansi.h"
#include "documents/dateihilfen.h"
#include "documents/dateizugriff.h"
#include "documents/nummern.h"
#include "documents/sperre.h"
#include "printing/ui/druckdaten_sammeln.h"
#include "printing/ui/drucker.h"
#include "printing/ui/vorschau.h"
#include "settings/ini.h"
#include "settings/profil.h"
#include "settings/schriftarten.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

const QString CrLf = QStringLiteral("\r\n");

QString listentext(const QListWidget* l) {
    const QListWidgetItem* i = l->currentItem();
    return i && i->isSelected() ? i->text() : QString();
}

/// Selects the entry of that name; a name the list does not offer (a font not installed here) is
/// added, so that the next save writes it back instead of an empty text. The font list keeps its
/// order; the size list takes an unknown size at its end.
void listeWaehlen(QListWidget* l, const QString& name, bool sortiert) {
    for (int i = 0; i < l->count(); ++i) {
        if (l->item(i)->text().compare(name, Qt::CaseInsensitive) == 0) {
            l->setCurrentRow(i);
            return;
        }
    }
    int zeile = l->count();
    if (sortiert) {
        zeile = 0;
        while (zeile < l->count() && schriftartVor(l->item(zeile)->text(), name))
            ++zeile;
    }
    l->insertItem(zeile, name);
    l->setCurrentRow(zeile);
}

/// Twips to pixels of the screen (15 twips a pixel, as on the classic platform at 96 dpi).
int pixel(double twips) {
    return static_cast<int>(std::lround(std::clamp(twips, -1e8, 1e8) / 15.0));
}

QComboBox* auswahl(const QStringList& eintraege, const QString& start, const QString& name) {
    auto* c = new QComboBox;
    c->setEditable(true);
    c->addItems(eintraege);
    c->setCurrentText(start);
    c->setAccessibleName(name);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setCompleter(nullptr); // typed text stays as typed ("+1" is not completed to "+10")
    return c;
}

QStringList stufen(int von, int bis) {
    QStringList s;
    for (int i = von; i >= bis; --i)
        s << (i > 0 ? QStringLiteral("+%1").arg(i) : QString::number(i));
    return s;
}

int ganzzahl(double wert) {
    return static_cast<int>(std::clamp(wert, -1e9, 1e9));
}

Textfeld* textfeld(const QString& name, const QString& start = QString()) {
    auto* f = new Textfeld;
    f->setAccessibleName(name);
    f->setText(start);
    return f;
}

QCheckBox* kastenNeu(const QString& titel) {
    auto* c = new QCheckBox(titel);
    c->setAccessibleName(titel);
    return c;
}

QLabel* beschriftung(const QString& titel, QWidget* fuer) {
    auto* l = new QLabel(titel);
    l->setBuddy(fuer);
    return l;
}

QGroupBox* rahmen(const QString& titel) {
    auto* g = new QGroupBox(titel);
    g->setAccessibleName(titel);
    return g;
}

} // namespace

Einstellungen::Einstellungen(Programm& programm) : QWidget(nullptr), p(programm) {
    myinifile = iniPfadFuer(p.programmverzeichnis(), p.programmname());

    setWindowTitle(QStringLiteral("Einstellungen"));
    setAccessibleName(QStringLiteral("Einstellungen"));
    setWindowIcon(Programm::symbol());
    // Fixed border, no system menu and no minimise or maximise buttons: closed only by its cancel
    // button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    aufbauen();

    // The preview window holds the letterhead texts and the logo; it is created when first needed.
    setDrucker(p.drucker());
    logoSichtbar = [this](bool sichtbar) {
        QLabel* logo = p.fenster<vorschau>().Picture1;
        logo->setVisible(sichtbar);
        if (sichtbar) logo->update();
    };
    firmennameLesen = [this] { return p.fenster<vorschau>().Text2->text(); };
    firmennameSchreiben = [this](const QString& text) {
        vorschau& v = p.fenster<vorschau>();
        v.Text2->setText(text);
        v.update();
    };
    logoPlatzieren = [this](int l, int o) { p.fenster<vorschau>().Picture1->move(pixel(l), pixel(o)); };

    schriftarten();
}

void Einstellungen::setDrucker(Drucker& d) {
    m_drucker = &d;
    // The settings load shows what is installed now; printing then uses the list it read.
    druckerNamen = [this] {
        m_drucker->auffrischen();
        return m_drucker->installierte();
    };
    aktuellerDrucker = [this] { return m_drucker->aktueller(); };
}

void Einstellungen::aufbauen() {
    auto mehrzeilig = [](const QString& name, int max, const QString& start, int zeilen) {
        auto* f = new Mehrzeilenfeld;
        f->setMaxLaenge(max);
        f->setText(start);
        f->setAccessibleName(name);
        f->setTabChangesFocus(true);
        const QFontMetrics fm(f->font());
        // Room for one line more than the text usually has, so no scroll bar shows for it.
        f->setFixedHeight((zeilen + 1) * fm.lineSpacing() +
                          2 * static_cast<int>(f->document()->documentMargin()) + 2 * f->frameWidth());
        return f;
    };
    auto knopf = [](const QString& titel) {
        auto* k = new QPushButton(titel);
        k->setAccessibleName(titel);
        return k;
    };

    // "Umsatz-Steuer"
    using S = Schluessel;
    auto vorgabe = [](S s) { return einstellung(s).vorgabe; };
    Text2 = textfeld(QStringLiteral("Steuerbegriff"), vorgabe(S::Steuerbegriff));
    Text2->setAlignment(Qt::AlignRight);
    Text2->setFixedWidth(80);
    Text1[3] = textfeld(QStringLiteral("Steuersatz"));
    Text1[3]->setZahlenfeld([] { return true; }, [this] { return p.gebiet().land; });
    Text1[3]->setToolTip(QStringLiteral(
        "Der Begriff für die Steuer kann beliebig geändert werden. Dieser wird dann auf der Rechnung  in der "
        "aktuellen Einstellung verwendet. Die Steuer kann für jede Position separat angegeben werden. Wenn "
        "sie immer mit dem gleichen Satz arbeiten, können Sie die Festeinstellung aktivieren. Dann wird der "
        "Satz automatisch vorbelegt.  Wenn Sie ohne USt. arbeiten z.B. Kleinunternehmerregelung, dann können "
        "sie die untere Option verwenden. Der Satz ist ebenfall beliebig änderbar."));
    Text1[3]->setFixedWidth(60);
    Text1[3]->installEventFilter(this);
    Check1 = kastenNeu(QStringLiteral("Als Festeinstellung verwenden"));
    // The captions are settings of their own ("USTID_Name", "Steuer_Nr_name").
    Text8[0] = textfeld(vorgabe(S::UstidName));
    Text8[1] = textfeld(vorgabe(S::SteuerNrName));
    Label6[0] = beschriftung(vorgabe(S::UstidName), Text8[0]);
    Label6[1] = beschriftung(vorgabe(S::SteuerNrName), Text8[1]);
    Check3[0] = kastenNeu(QStringLiteral("anzeigen"));
    Check3[1] = kastenNeu(QStringLiteral("anzeigen"));
    Check3[0]->setAccessibleName(QStringLiteral("UST-ID anzeigen"));
    Check3[1]->setAccessibleName(QStringLiteral("Steuer-Nr anzeigen"));
    Text6 = textfeld(QStringLiteral("Währung:"), vorgabe(S::Waehrung));
    Label7 = beschriftung(QStringLiteral("Währung:"), Text6);
    Command3 = knopf(QStringLiteral("Info"));
    Check4 = kastenNeu(QStringLiteral("Rechnung ist Netto-Rechnung"));
    Check2 = kastenNeu(QStringLiteral("Diesen Satz statt USt.-Ausweisung aufdrucken."));
    Text3 = textfeld(QStringLiteral("Sondertext"),
                     QStringLiteral("Diese Rechnung enthält gemäß §19 UStG keine Umsatzsteuer."));
    Text3->setCursorPosition(0);

    auto* steuer = rahmen(QStringLiteral("Umsatz-Steuer"));
    auto* gs = new QGridLayout(steuer);
    auto* satz = new QHBoxLayout;
    satz->addWidget(Text2);
    satz->addWidget(Text1[3]);
    satz->addStretch(1);
    gs->addLayout(satz, 0, 0, 1, 3);
    gs->addWidget(Check1, 1, 0, 1, 3);
    for (int i = 0; i < 2; ++i) {
        gs->addWidget(Label6[i], 2 + i, 0);
        gs->addWidget(Text8[i], 2 + i, 1);
        gs->addWidget(Check3[i], 2 + i, 2);
    }
    gs->addWidget(Label7, 4, 0);
    gs->addWidget(Text6, 4, 1);
    gs->addWidget(Command3, 4, 2);
    gs->addWidget(Check4, 5, 0, 1, 3);
    gs->addWidget(Check2, 6, 0, 1, 3);
    gs->addWidget(Text3, 7, 0, 1, 3);
    gs->setColumnStretch(1, 1);

    // "Schlusszeilen - Zahlungsziel"
    Text4[0] = mehrzeilig(QStringLiteral("Zahlungsziel (max. 80 Zeichen)"), 80,
                          QStringLiteral("Der Rechnungsbetrag ist zahlbar spätestens 10 Tage ") + CrLf +
                              QStringLiteral("nach Rechnungsdatum.") + CrLf,
                          3);
    Check6 = kastenNeu(QStringLiteral("Zahlungsziel anzeigen"));
    Text4[1] = mehrzeilig(QStringLiteral("Schlusszeile 1"), 140,
                          QStringLiteral("Vielen Dank für Ihren Auftrag."), 3);
    Label3[0] = beschriftung(QStringLiteral("Zahlungsziel (max. 80 Zeichen)"), Text4[0]);
    Label3[1] = beschriftung(QStringLiteral("Schlusszeile 1"), Text4[1]);
    auto* schluss = rahmen(QStringLiteral("Schlusszeilen - Zahlungsziel"));
    auto* vs = new QVBoxLayout(schluss);
    vs->addWidget(Label3[0]);
    vs->addWidget(Text4[0]);
    vs->addWidget(Check6);
    vs->addWidget(Label3[1]);
    vs->addWidget(Text4[1]);

    // "Bankverbindung"
    auto* bank = rahmen(QStringLiteral("Bankverbindung"));
    auto* gb = new QGridLayout(bank);
    const QString bankTitel[3] = {QStringLiteral("IBAN:"), QStringLiteral("BIC:"),
                                  QStringLiteral("Inhaber:")};
    for (int i = 0; i < 3; ++i) {
        Text1[i] = textfeld(bankTitel[i]);
        Label1[i] = beschriftung(bankTitel[i], Text1[i]);
        gb->addWidget(Label1[i], i, 0);
        gb->addWidget(Text1[i], i, 1);
    }

    Command2[0] = knopf(QStringLiteral("Die aktuellen Einstellungen speichern"));
    Command2[1] = knopf(QStringLiteral("Abbrechen / Zurück"));

    // "Aussehen der Rechnung"
    List1 = new QListWidget;
    List1->setAccessibleName(QStringLiteral("Schriftart für den Firmenname auswählen"));
    List1->setMinimumHeight(150);
    List2 = new QListWidget;
    for (int g = 10; g <= 40; g += 2)
        List2->addItem(QString::number(g));
    List2->setAccessibleName(QStringLiteral("Größe"));
    List2->setFixedWidth(60);
    for (QListWidget* l : {List1, List2}) {
        // A list box always keeps its chosen entry: Ctrl+click must not leave it without one.
        connect(l, &QListWidget::itemSelectionChanged, l, [l] {
            if (l->selectedItems().isEmpty() && l->currentItem()) l->currentItem()->setSelected(true);
        });
    }
    Label4 = beschriftung(QStringLiteral("Schriftart für den Firmenname auswählen"), List1);
    Label4->setWordWrap(true);
    Label5[0] = beschriftung(QStringLiteral("Größe"), List2);
    auto* verschiebung = rahmen(QStringLiteral("Horizontale Verschiebung Firmenanschrift"));
    auto* gv = new QGridLayout(verschiebung);
    for (int i = 0; i < 4; ++i) {
        const QString zeile = QStringLiteral("Zeile%1").arg(i + 1);
        Combo4[i] = auswahl(stufen(6, -6), vorgabe(S::Firmentext0), zeile);
        Combo4[i]->setMaximumWidth(70);
        Label11[i] = beschriftung(zeile, Combo4[i]);
        gv->addWidget(Label11[i], 0, i);
        gv->addWidget(Combo4[i], 1, i);
    }
    Text7 = mehrzeilig(QStringLiteral("Satz zu Beginn der Rechnung"), 50,
                       QStringLiteral("Wir berechnen Ihnen folgende Positionen.") + CrLf, 2);
    Label5[1] = beschriftung(QStringLiteral("Satz zu Beginn der Rechnung"), Text7);
    Combo2 = auswahl(stufen(6, -5), vorgabe(S::AdressV), QStringLiteral("Vertikale Verschiebung Adressfeld"));
    Combo3 = auswahl(stufen(10, 0), vorgabe(S::Rand), QStringLiteral("Linker Rand der Rechnung"));
    // Grey boxes used as captions, as the classic window has them.
    const QString text9[2] = {QStringLiteral("Vertikale Verschiebung Adressfeld"),
                              QStringLiteral("Linker Rand der Rechnung")};
    for (int i = 0; i < 2; ++i) {
        Text9[i] = textfeld(text9[i], text9[i]);
        Text9[i]->setReadOnly(true);
        Text9[i]->setFrame(false);
        Text9[i]->setFocusPolicy(Qt::NoFocus);
        Text9[i]->setCursorPosition(0);
        QPalette grau = Text9[i]->palette();
        grau.setColor(QPalette::Base, grau.color(QPalette::Button));
        Text9[i]->setPalette(grau);
    }
    Text9[1]->setToolTip(QStringLiteral("Zahl=Zeichenbreite"));
    Command4 = knopf(QStringLiteral("Vorschau"));
    auto* aussehen = rahmen(QStringLiteral("Aussehen der Rechnung"));
    auto* ga = new QGridLayout(aussehen);
    ga->addWidget(Label4, 0, 0);
    ga->addWidget(Label5[0], 0, 1);
    ga->addWidget(List1, 1, 0);
    ga->addWidget(List2, 1, 1);
    ga->addWidget(verschiebung, 2, 0, 1, 2);
    ga->addWidget(Label5[1], 3, 0, 1, 2);
    ga->addWidget(Text7, 4, 0, 1, 2);
    ga->addWidget(Text9[0], 5, 0);
    ga->addWidget(Combo2, 5, 1);
    ga->addWidget(Text9[1], 6, 0);
    ga->addWidget(Combo3, 6, 1);
    ga->addWidget(Command4, 7, 0, 1, 2);
    ga->setRowStretch(1, 1);

    // "Drucker auswählen". Only picking an entry chooses a printer; typing does not.
    Combo1 = new QComboBox;
    auto* druckerzeile = new QLineEdit;
    // Runs before the box's own handler, which would pick an entry equal to the typed text.
    connect(druckerzeile, &QLineEdit::editingFinished, this, [this] { m_tippEnde = true; });
    Combo1->setLineEdit(druckerzeile);
    connect(druckerzeile, &QLineEdit::editingFinished, this, [this] { m_tippEnde = false; });
    Combo1->setCompleter(nullptr);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setAccessibleName(QStringLiteral("Drucker auswählen"));
    Text1[14] = textfeld(QStringLiteral("Gewählter Drucker"));
    Text1[14]->setEnabled(false);
    Command1_2 = knopf(QStringLiteral("Diesen Drucker verwenden"));
    auto* drucker = rahmen(QStringLiteral("Drucker auswählen"));
    auto* vd = new QVBoxLayout(drucker);
    vd->addWidget(Combo1);
    vd->addWidget(Text1[14]);
    vd->addWidget(Command1_2);

    // "Aktuelle Rechnungsnummer"
    Text5 = textfeld(QStringLiteral("Rechn.Startnummer"));
    Label1[3] = beschriftung(QStringLiteral("Rechn.Startnummer"), Text5);
    auto* nummer = rahmen(QStringLiteral("Aktuelle Rechnungsnummer"));
    auto* gn = new QGridLayout(nummer);
    gn->addWidget(Label1[3], 0, 0);
    gn->addWidget(Text5, 0, 1);

    // "Grafik"
    links = textfeld(QStringLiteral("Links"), vorgabe(S::Links));
    oben = textfeld(QStringLiteral("Oben"), vorgabe(S::Oben));
    Label8 = beschriftung(QStringLiteral("Links"), links);
    Label9 = beschriftung(QStringLiteral("Oben"), oben);
    Label10 = new QLabel(QStringLiteral("Links 0 = ganz Links 5000 ca Blattmitte  "));
    Check5 = kastenNeu(QStringLiteral("Grafik anzeigen"));
    Command5 = knopf(QStringLiteral("Info zum Logo"));
    auto* grafik = rahmen(QStringLiteral("Grafik"));
    auto* gg = new QGridLayout(grafik);
    gg->addWidget(Label8, 0, 0);
    gg->addWidget(links, 0, 1, 1, 2);
    gg->addWidget(Label9, 1, 0);
    gg->addWidget(oben, 1, 1, 1, 2);
    gg->addWidget(Label10, 2, 0, 1, 3);
    gg->addWidget(Check5, 3, 0, 1, 2);
    gg->addWidget(Command5, 3, 2);

    // "Briefkopf": the company's own texts at the top of the first page.
    const QString kopfTitel[5] = {QStringLiteral("Firmenname"), QStringLiteral("Zweite Zeile"),
                                  QStringLiteral("Anschrift"), QStringLiteral("Kontakt"),
                                  QStringLiteral("Absenderzeile")};
    const QString kopfHinweis[5] = {
        QStringLiteral("Erste Zeile des Briefkopfs, in der gewählten Schriftart und Größe"),
        QStringLiteral("Zweite Zeile des Briefkopfs, z.B. Zusatz oder Inhaber"),
        QStringLiteral("Straße und Hausnummer, PLZ und Ort"),
        QStringLiteral("Telefon, Fax, E-Mail, Internet"),
        QStringLiteral("Kleine Zeile über der Anschrift des Kunden")};
    auto* kopf = rahmen(QStringLiteral("Briefkopf"));
    auto* gk = new QGridLayout(kopf);
    for (int i = 0; i < 5; ++i) {
        Kopftext[i] = textfeld(kopfTitel[i]);
        Kopftext[i]->setToolTip(kopfHinweis[i]);
        gk->addWidget(beschriftung(kopfTitel[i], Kopftext[i]), i, 0);
        gk->addWidget(Kopftext[i], i, 1);
    }

    // Three columns, so that the window also fits a screen of 1024 x 768.
    auto* allgemein = new QWidget;
    auto* haupt = new QGridLayout(allgemein);
    // Narrow margins: the pages and the buttons must still fit a screen 1024 points wide.
    haupt->setContentsMargins(4, 4, 4, 4);
    auto* spalte1 = new QVBoxLayout;
    spalte1->addWidget(steuer);
    spalte1->addWidget(bank);
    spalte1->addWidget(drucker);
    spalte1->addWidget(nummer);
    spalte1->addStretch(1);
    auto* spalte2 = new QVBoxLayout;
    spalte2->addWidget(schluss);
    spalte2->addWidget(kopf);
    spalte2->addWidget(grafik);
    spalte2->addStretch(1);
    haupt->addLayout(spalte1, 0, 0);
    haupt->addLayout(spalte2, 0, 1);
    haupt->addWidget(aussehen, 0, 2);
    for (int c = 0; c < 3; ++c) {
        haupt->setColumnMinimumWidth(c, 290);
        haupt->setColumnStretch(c, 1);
    }

    // The additions get a page of their own; the buttons stay below both pages, so that either
    // page can be saved or left.
    auto* seiten = new QTabWidget;
    seiten->setAccessibleName(QStringLiteral("Einstellungen"));
    seiten->addTab(allgemein, QStringLiteral("Allgemein"));
    seiten->addTab(zusaetzeAufbauen(), QStringLiteral("Leistungsdatum, GiroCode und E-Rechnung"));
    seiten->addTab(mahnwesenAufbauen(), QStringLiteral("Mahnwesen"));
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    knoepfe->addWidget(Command2[0]);
    knoepfe->addWidget(Command2[1]);
    auto* fenster = new QVBoxLayout(this);
    fenster->setSizeConstraint(QLayout::SetFixedSize);
    fenster->setContentsMargins(6, 6, 6, 6);
    fenster->addWidget(seiten);
    fenster->addLayout(knoepfe);

    std::array<std::pair<S, QWidget*>, SchluesselAnzahl> felder{{
        {S::Drucker, Text1[14]},
        {S::IBAN, Text1[0]},
        {S::BIC, Text1[1]},
        {S::Inhaber, Text1[2]},
        {S::Steuerbegriff, Text2},
        {S::Wert, Text1[3]},
        {S::Vorbelegung, Check1},
        {S::Netto, Check4},
        {S::UstidName, Label6[0]},
        {S::Ustid, Text8[0]},
        {S::UstidSichtbar, Check3[0]},
        {S::SteuerNrName, Label6[1]},
        {S::SteuerNr, Text8[1]},
        {S::SteuerNrSichtbar, Check3[1]},
        {S::Regelung, Check2},
        {S::Sondertext, Text3},
        {S::Zahlungsziel, Text4[0]},
        {S::SZeile1, Text4[1]},
        {S::ZZanzeigen, Check6},
        {S::RechNr, Text5},
        {S::Waehrung, Text6},
        {S::Schriftart, List1},
        {S::Groesse, List2},
        {S::RText, Text7},
        {S::AdressV, Combo2},
        {S::Rand, Combo3},
        {S::Links, links},
        {S::Oben, oben},
        {S::Grafik, Check5},
        {S::Firmentext0, Combo4[0]},
        {S::Firmentext1, Combo4[1]},
        {S::Firmentext2, Combo4[2]},
        {S::Firmentext3, Combo4[3]},
        {S::Firmenname, Kopftext[0]},
        {S::Zeile2, Kopftext[1]},
        {S::Anschrift, Kopftext[2]},
        {S::Kontakt, Kopftext[3]},
        {S::Absender, Kopftext[4]},
        {S::Leistungsdatum, leistungsdatum},
        {S::LeistungsdatumDrucken, leistungsdatumDrucken},
        {S::GiroCode, giroCode},
        {S::Festschreiben, festschreiben},
        {S::Firma, erechnung[0]},
        {S::Strasse, erechnung[1]},
        {S::PLZ, erechnung[2]},
        {S::Ort, erechnung[3]},
        {S::Land, erechnung[4]},
        {S::ERechnungKontakt, erechnung[5]},
        {S::Telefon, erechnung[6]},
        {S::EMail, erechnung[7]},
        {S::Zahlungsfrist, erechnung[8]},
        {S::Mahngebuehr0, mahnwesen[0]},
        {S::Mahngebuehr1, mahnwesen[1]},
        {S::Mahngebuehr2, mahnwesen[2]},
        {S::Mahnfrist, mahnwesen[3]},
        {S::Basiszins, mahnwesen[4]},
    }};
    for (const auto& [schluessel, w] : felder)
        m_feld[static_cast<std::size_t>(schluessel)] = w;
    for (const auto& [schluessel, w] : felder)
        quelleVerbinden(schluessel);

    for (int i = 0; i < 2; ++i)
        connect(Command2[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    connect(Command3, &QPushButton::clicked, this, &Einstellungen::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Einstellungen::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &Einstellungen::Command5_Click);
    connect(Combo1, &QComboBox::activated, this, &Einstellungen::Combo1_Click);
    // The change rules follow every change of the box's state, by the user or by a load.
    connect(Check2, &QCheckBox::toggled, this, &Einstellungen::Check2_Click);
    connect(Check4, &QCheckBox::toggled, this, &Einstellungen::Check4_Click);
}

Einstellungen::~Einstellungen() {
    // The printer box's line edit reports the end of typing when it loses the focus while the
    // window is torn down; by then this object is no longer whole.
    if (Combo1 && Combo1->lineEdit()) Combo1->lineEdit()->disconnect(this);
}

QWidget* Einstellungen::zusaetzeAufbauen() {
    using S = Schluessel;
    auto hinweis = [](const QString& text) {
        auto* l = new QLabel(text);
        l->setWordWrap(true);
        return l;
    };

    // Section "Zusatz": the date of supply and the payment code of the lawful invoice.
    leistungsdatum = textfeld(QStringLiteral("Leistungsdatum"), einstellung(S::Leistungsdatum).vorgabe);
    // The line stands beside the address window in a small type; longer texts run off the page.
    leistungsdatum->setMaxLaenge(50);
    leistungsdatum->setToolTip(
        QStringLiteral("Wird unter dem Rechnungsdatum gedruckt, z.B. „Leistungsdatum: März 2026“"));
    leistungsdatumDrucken = kastenNeu(QStringLiteral("Leistungsdatum drucken"));
    giroCode = kastenNeu(QStringLiteral("GiroCode drucken"));
    giroCode->setToolTip(QStringLiteral("QR-Code zum Bezahlen mit der Banking-App"));
    festschreiben = kastenNeu(QStringLiteral("Ausgestellte Rechnungen festschreiben (GoBD)"));
    festschreiben->setToolTip(QStringLiteral(
        "Eine ausgegebene Rechnung kann nicht mehr überschrieben, geändert oder gelöscht werden; "
        "berichtigt wird sie durch eine Stornorechnung und eine neue Rechnung."));
    auto* zusatz = rahmen(QStringLiteral("Leistungsdatum und GiroCode"));
    auto* gz = new QGridLayout(zusatz);
    gz->addWidget(beschriftung(QStringLiteral("Leistungsdatum"), leistungsdatum), 0, 0);
    gz->addWidget(leistungsdatum, 0, 1);
    gz->addWidget(leistungsdatumDrucken, 1, 0, 1, 2);
    gz->addWidget(giroCode, 2, 0, 1, 2);
    gz->addWidget(
        hinweis(QStringLiteral("Der GiroCode wird gedruckt, wenn eine IBAN eingetragen ist, die Rechnung in "
                               "EUR lautet und ein Betrag zu zahlen ist; Angebote erhalten keinen.")),
        3, 0, 1, 2);
    gz->addWidget(festschreiben, 4, 0, 1, 2);
    gz->addWidget(hinweis(QStringLiteral("Ohne Festschreiben wird eine geänderte Rechnung bei jeder neuen "
                                         "Ausgabe als weitere Fassung ins Rechnungsbuch eingetragen.")),
                  5, 0, 1, 2);
    gz->setColumnStretch(1, 1);

    // Section "ERechnung": the seller as an electronic invoice names it.
    struct Angabe {
        const char* titel;
        int laenge;
        const char* muster; ///< characters the field takes; nullptr: any
    };
    const Angabe angaben[9] = {
        {"Firma", 70, nullptr},   {"Straße + Nr.", 70, nullptr}, {"PLZ", 10, nullptr},
        {"Ort", 50, nullptr},     {"Land", 2, "[A-Za-z]{0,2}"},  {"Ansprechpartner", 70, nullptr},
        {"Telefon", 30, nullptr}, {"E-Mail", 100, nullptr},      {"Zahlungsfrist (Tage)", 4, "[0-9]{0,4}"}};
    auto* verkaeufer = rahmen(QStringLiteral("E-Rechnung (Verkäufer)"));
    auto* ge = new QGridLayout(verkaeufer);
    for (std::size_t i = 0; i < erechnung.size(); ++i) {
        const Angabe& a = angaben[i];
        const QString titel = QString::fromUtf8(a.titel);
        QLineEdit* f = nullptr;
        if (a.muster) {
            // Codes and numbers: the validator keeps out what the e-invoice could not use.
            f = new QLineEdit;
            f->setMaxLength(a.laenge);
            f->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(a.muster)), f));
            f->setMaximumWidth(80);
        } else {
            auto* t = textfeld(titel);
            t->setMaxLaenge(a.laenge);
            f = t;
        }
        f->setAccessibleName(titel);
        erechnung[i] = f;
        const int zeile = static_cast<int>(i);
        ge->addWidget(beschriftung(titel, f), zeile, 0);
        ge->addWidget(f, zeile, 1);
    }
    auto* land = erechnung[4];
    land->setToolTip(QStringLiteral("Ländercode nach ISO 3166, z.B. DE, AT, CH"));
    connect(land, &QLineEdit::textEdited, land, [land](const QString& t) {
        if (t != t.toUpper()) {
            const int pos = land->cursorPosition();
            land->setText(t.toUpper());
            land->setCursorPosition(pos);
        }
    });
    erechnung[0]->setToolTip(QStringLiteral("Ohne eigene Angabe der Firmenname aus dem Briefkopf"));
    erechnung[7]->setToolTip(QStringLiteral("Auch die elektronische Adresse des Verkäufers"));
    erechnung[8]->setToolTip(QStringLiteral("Tage bis zur Fälligkeit, für das Fälligkeitsdatum"));
    ge->addWidget(hinweis(QStringLiteral("UST-ID, Steuer-Nr., IBAN, BIC, Inhaber und "
                                         "Zahlungsziel kommen von der Seite „Allgemein“.")),
                  static_cast<int>(erechnung.size()), 0, 1, 2);
    ge->setColumnStretch(1, 1);

    auto* seite = new QWidget;
    auto* spalten = new QHBoxLayout(seite);
    auto* links = new QVBoxLayout;
    links->addWidget(zusatz);
    links->addStretch(1);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(verkaeufer);
    rechts->addStretch(1);
    spalten->addLayout(links, 1);
    spalten->addLayout(rechts, 1);
    return seite;
}

void Einstellungen::quelleVerbinden(Schluessel s) {
    const Einstellung& e = einstellung(s);
    if (e.regel != Laderegel::KastenNachQuelle && e.regel != Laderegel::TextNachQuelle) return;
    const std::size_t i = static_cast<std::size_t>(s);
    auto* quelle = qobject_cast<QLineEdit*>(feld(e.quelle));
    if (!quelle) return;
    // While nothing is stored for the key, its field shows what the source gives, until the user
    // changes it.
    connect(quelle, &QLineEdit::textChanged, this, [this, s, i](const QString& t) {
        if (m_folgt[i]) feldSetzen(s, ausQuelle(s, t));
    });
    if (auto* kasten = qobject_cast<QCheckBox*>(feld(s)))
        connect(kasten, &QCheckBox::clicked, this, [this, i] { m_folgt[i] = false; });
    else if (auto* zeile = qobject_cast<QLineEdit*>(feld(s)))
        connect(zeile, &QLineEdit::textEdited, this, [this, i] { m_folgt[i] = false; });
}

QString Einstellungen::feldtext(Schluessel s) const {
    const QWidget* w = feld(s);
    if (auto* t = qobject_cast<const QLineEdit*>(w)) return t->text();
    if (auto* m = qobject_cast<const Mehrzeilenfeld*>(w)) return m->text();
    if (auto* c = qobject_cast<const QCheckBox*>(w)) return kastentext(c->isChecked());
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
    if (auto* l = qobject_cast<const QListWidget*>(w)) return listentext(l);
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    return {};
}

void Einstellungen::feldSetzen(Schluessel s, const QString& wert) {
    QWidget* w = feld(s);
    if (auto* t = qobject_cast<Textfeld*>(w)) {
        t->setText(wert);
        t->setCursorPosition(0);
    } else if (auto* z = qobject_cast<QLineEdit*>(w)) {
        z->setText(wert);
    } else if (auto* m = qobject_cast<Mehrzeilenfeld*>(w)) {
        m->setText(wert);
    } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
        c->setChecked(wert == kastentext(true));
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        c->setCurrentText(wert);
    } else if (auto* l = qobject_cast<QListWidget*>(w)) {
        listeWaehlen(l, wert, l == List1);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(wert);
    }
}

void Einstellungen::feldLaden(const Profil& profil, Schluessel s) {
    const QString vorher = feldtext(s);
    const QString wert = ladewert(profil, s, vorher, p.gebiet());
    // An unchanged field is left alone: a box's change rule runs only when its state changes.
    if (wert != vorher) feldSetzen(s, wert);
}

void Einstellungen::nettoLaden(const Profil& profil) {
    // Only a stored 0 or 1 says which kind of invoice this is; any other text changes nothing.
    const QString wert = ladewert(profil, Schluessel::Netto, QString(), p.gebiet());
    if (wert.isEmpty()) return;
    Form1& f = p.fenster<Form1>();
    Check4->setChecked(wert == kastentext(true));
    const QString titel = Check4->isChecked() ? QStringLiteral("Nettorechnung") : QStringLiteral("Rechnung");
    f.Label4->setText(titel);
    f.Label5->setText(titel);
}

void Einstellungen::einstellungen_laden() {
    using S = Schluessel;
    GetPrinters();

    // The file is read, and the number chosen, while no other program sharing the folder saves: a
    // counter advanced in between would put the search window behind the counter. When that takes
    // long, the choice goes on without the lock (saving checks the number again).
    Profil profil;
    QString nummer;
    {
        const Ordnersperre sperre(p.programmverzeichnis(), 2000);
        profil = Profil::laden(myinifile);
        m_zaehlerGeladen = gespeichert(profil, S::RechNr);
        nummer = angeboteneNummer(m_zaehlerGeladen, jahresordnerPfad(p.programmverzeichnis(), p.heute()));
    }

    // Every key by its rule, in the table's order, which is the load's: the change rule of `Check2`
    // runs after "Wert", "Vorbelegung" and "Netto" are in their fields.
    for (int i = 0; i < SchluesselAnzahl; ++i) {
        const S s = static_cast<S>(i);
        if (s == S::Netto)
            nettoLaden(profil);
        else
            feldLaden(profil, s);

        if (s == S::Drucker && !Text1[14]->text().isEmpty()) Combo1->setCurrentText(Text1[14]->text());
        if (s == S::RechNr) {
            Text5->setText(nummer);
            m_nummerGeladen = nummer;
            // No free number at all leaves the box empty, which saving refuses, rather than "0".
            Form1& f = p.fenster<Form1>();
            f.Text6->setText(nummer.isEmpty() ? QString() : nummerFuerHauptfenster(nummer));
            f.angeboteneNummer = f.Text6->text();
        }
        if (s == S::Grafik && logoSichtbar) logoSichtbar(Check5->isChecked());
        if (s == S::Firmentext3) {
            if (firmennameLesen && firmennameSchreiben) {
                const double n = gebietsZahl(Combo4[0]->currentText(), p.gebiet()).value_or(0);
                firmennameSchreiben(firmennameVerschieben(firmennameLesen(), ganzzahl(std::nearbyint(n))));
            }
            if (logoPlatzieren)
                logoPlatzieren(ganzzahl(10 * fuehrendeZahl(links->text())),
                               ganzzahl(10 * fuehrendeZahl(oben->text())));
        }
    }
    for (int i = 0; i < SchluesselAnzahl; ++i)
        m_folgt[static_cast<std::size_t>(i)] = folgtQuelle(profil, static_cast<S>(i));
}

void Einstellungen::einstellungenLadenOhneDokument() {
    // Looking at the settings or cancelling them must not renumber the open invoice: saved again,
    // it would be written a second time under the new number.
    Form1& f = p.fenster<Form1>();
    const QString nummer = f.Text6->text();
    const QString angeboten = f.angeboteneNummer;
    const QString titel = f.Label4->text();
    einstellungen_laden();
    f.Text6->setText(nummer);
    f.angeboteneNummer = angeboten;
    f.Label4->setText(titel);
}

QString Einstellungen::firmennameVerschieben(const QString& text, int n) {
    // The letterhead line is a few dozen characters wide; a larger shift only wastes memory.
    n = std::clamp(n, -1000, 1000);
    const QString t = text.trimmed();
    if (n > 0) return QString(n, QLatin1Char(' ')) + t;
    if (n < 0) return t + QString(-n, QLatin1Char(' '));
    return t;
}

bool Einstellungen::einstellungen_speichern() {
    // The keys of the other sections are compared with the file as it is now.
    Profil profil = Profil::laden(myinifile);
    for (int i = 0; i < SchluesselAnzahl; ++i) {
        const Schluessel s = static_cast<Schluessel>(i);
        if (s == Schluessel::RechNr && feldtext(s) == m_nummerGeladen) {
            // A start number the user left as it was shown does not set the counter back: another
            // program sharing the folder may have advanced it since, and that value is kept (checked
            // again under the folder's lock when the file is written).
            const Einstellung& e = einstellung(s);
            profil.setzenFallsUnveraendert(e.abschnitt, e.schluessel, m_zaehlerGeladen, feldtext(s));
            continue;
        }
        if (einstellung(s).immerSchreiben()) {
            speichern(profil, s, feldtext(s));
            continue;
        }
        // Written only when the reload would not show the field's content anyway: a program that
        // never used these keys keeps a file without them, and a default keeps following its source.
        const QString wert = einzeilig(feldtext(s));
        if (wert != ladewert(profil, s, p.gebiet())) speichern(profil, s, wert);
    }

    // All keys are written in one replacement of the file: a failure leaves the old file whole,
    // and the fields keep the user's edits for another try.
    if (const int nummer = einstellungsdateiSpeichern(profil, myinifile); nummer != 0) {
        p.meldung(QStringLiteral("Die Einstellungen konnten nicht gespeichert werden.") + fehler_code(nummer),
                  Programm::StandardTitel, Programm::Knoepfe::OK, Programm::Symbol::Fehler);
        return false;
    }
    p.fenster<Form1>().waehrung = Text6->text();
    briefkopfNeuLaden(profil);
    einstellungen_laden();
    return true;
}

void Einstellungen::gemeinsamerSchluss() {
    p.fenster<Form1>().waehrung = Text6->text();
    Profil profil = Profil::laden(myinifile);
    for (const Schluessel s :
         {Schluessel::Firmentext0, Schluessel::Firmentext1, Schluessel::Firmentext2, Schluessel::Firmentext3})
        speichern(profil, s, feldtext(s));
    // As in the classic program, a failed write here is not reported: the next load shows the file.
    einstellungsdateiSpeichern(profil, myinifile);
    briefkopfNeuLaden(profil);
    einstellungenLadenOhneDokument();
}

void Einstellungen::briefkopfNeuLaden(const Profil& profil) {
    // A preview holds the dialog's unsaved letterhead texts; printing uses the stored ones again.
    p.fenster<vorschau>().setBriefkopftexte(briefkopfAus(profil));
}

Firmendaten Einstellungen::firmendaten() const {
    Profil profil;
    for (int i = 0; i < SchluesselAnzahl; ++i) {
        const Schluessel s = static_cast<Schluessel>(i);
        if (feld(s)) speichern(profil, s, feldtext(s));
    }
    return firmendatenAus(profil);
}

void Einstellungen::Command2_Click(int index) {
    if (index == 0) {
        einstellungen_speichern();
    } else if (index == 1) {
        hide();
        gemeinsamerSchluss();
    }
}

void Einstellungen::Form_Activate() {
    schriftarten();
    einstellungenLadenOhneDokument();
    info =
        QStringLiteral(
            "Die Begriffe für die Steuerbezeichnungen können beliebig geändert werden. Dieser wird "
            "dann auf der Rechnung  in der aktuellen Einstellung verwendet.") +
        QStringLiteral(" Die Steuer kann für jede Position separat angegeben werden. Wenn sie immer mit dem "
                       "gleichen Satz arbeiten,") +
        QStringLiteral(
            " können Sie die Festeinstellung aktivieren. Dann wird der Satz automatisch vorbelegt.  "
            "Wenn Sie ohne USt. arbeiten z.B. Kleinunternehmerregelung, dann können sie die untere "
            "Option verwenden. Der Satz ist ebenfall beliebig änderbar.") +
        CrLf + CrLf +
        QStringLiteral(
            "Wenn Sie Netto-Rechnung aktivieren, dann sind die eingegebenen Positionen Nettopreise. "
            "Die USt. wird dann zu dem Preis hinzu gerechnet. Ohne Aktivierung wird mit "
            "Bruttopreisen gerechnet.");
}

void Einstellungen::GetPrinters() {
    Combo1->clear();
    if (druckerNamen) Combo1->addItems(druckerNamen());
    const QString aktuell = aktuellerDrucker ? aktuellerDrucker() : QString();
    for (int i = 0; i < Combo1->count(); ++i) {
        if (Combo1->itemText(i) == aktuell) {
            Combo1->setCurrentIndex(i);
            Combo1_Click();
            break;
        }
    }
}

void Einstellungen::schriftarten() {
    const QString letzte = listentext(List1);
    List1->clear();
    // Screen and printer share one font database here, so the printer adds no names of its own.
    List1->addItems(schriftartenAuswahl(schriftartenInstalliert(), {}));
    if (!letzte.isEmpty()) listeWaehlen(List1, letzte, true);
}

void Einstellungen::Combo1_Click() {
    // The box picks an entry equal to a typed text when the typing ends; that is no choice.
    if (m_tippEnde) return;
    Text1[14]->setText(Combo1->currentText());
}

void Einstellungen::Check2_Click() {
    if (Check2->isChecked()) {
        Text1[3]->setText(QStringLiteral("0"));
        Check1->setChecked(true);
        Check4->setChecked(false);
    } else {
        const Profil profil = Profil::laden(myinifile);
        feldLaden(profil, Schluessel::Wert);
        feldLaden(profil, Schluessel::Vorbelegung);
        nettoLaden(profil);
    }
}

void Einstellungen::Check4_Click() {
    p.meldung(
        QStringLiteral("ACHTUNG") + CrLf +
            QStringLiteral("Änderung der Rechnungsart wirkt sich auch auf bereits gespeicherten Rechnungen "
                           "aus. D.h. nach dem Laden einer Rechnung wird Diese nach der gewählten "
                           "Rechnungsart behandelt. Die Endsumme der Rechnung kann sich ändern.") +
            CrLf +
            QStringLiteral("Wenn sie ständig mit unterschiedlichen Rechnungsarten arbeiten müssen, dann "
                           "Installieren sie das Programm nochmals in ein anderes Verzeichnis und  verwenden "
                           "sie die Programm mit den anderen Einstellungen."),
        QStringLiteral("Änderung der Rechnungsart"), Programm::Knoepfe::OK);
}

void Einstellungen::Command3_Click() {
    p.meldung(info, QStringLiteral("Info"), Programm::Knoepfe::OK);
}

void Einstellungen::Command5_Click() {
    p.meldung(
        QStringLiteral(
            "Sie können der Rechnung ein Logo hinzufügen. Das Logo kann maximal 108x776 Pixel groß sein "
            "(oder kleiner). Die Platzierung können sie über die Einstellungen Links und Oben "
            "durchführen. Die Grafik muß 'Logo' benannt werden und im Gif-Format vorliegen. (Logo.gif) "
            "Sie muß im Programmverzeichnis liegen.") +
            CrLf +
            QStringLiteral(
                "Es ist möglich mit dem Logo die oberen 2 Zeilen teilweise oder vollständig zu überdecken. "
                "Die Gestaltung der Rechnung ist damit sehr flexibel. Die weiteren Zeilen Strasse / Ort / "
                "Email / Telefon können nicht überdeckt werden und sind immer sichtbar."),
        QStringLiteral("LOGO"), Programm::Knoepfe::OK);
}

void Einstellungen::Command4_Click() {
    if (vorschauZeigen) {
        vorschauZeigen();
        return;
    }
    vorschau& v = p.fenster<vorschau>();
    if (m_drucker) v.setDrucker(*m_drucker);
    v.seiteLeeren();
    v.show();
    v.raise();

    // The letterhead as the dialog shows it now, saved or not.
    v.setBriefkopftexte({einzeilig(Kopftext[0]->text()), einzeilig(Kopftext[1]->text()),
                         einzeilig(Kopftext[2]->text()), einzeilig(Kopftext[3]->text()),
                         einzeilig(Kopftext[4]->text())});

    // The composition takes face and size from the file: the lists' choice is stored only for it.
    const Profil gespeichertesProfil = Profil::laden(myinifile);
    const QString groesse = ladewert(gespeichertesProfil, Schluessel::Groesse, p.gebiet());
    const QString schrift = ladewert(gespeichertesProfil, Schluessel::Schriftart, p.gebiet());
    auto schriftSpeichern = [this](const QString& name, const QString& punkte) {
        Profil profil;
        speichern(profil, Schluessel::Schriftart, name);
        speichern(profil, Schluessel::Groesse, punkte);
        // A failed write is not reported: the next load shows what the file holds.
        einstellungsdateiSpeichern(profil, myinifile);
    };
    schriftSpeichern(listentext(List1), listentext(List2));
    v.briefkopf_setzen({Combo4[0]->currentText(), Combo4[1]->currentText(), Combo4[2]->currentText(),
                        Combo4[3]->currentText()},
                       myinifile);
    schriftSpeichern(schrift, groesse);

    v.logoSetzen(bildLesen(p.programmverzeichnis() + QStringLiteral("/logo.gif")));
    v.Picture1->move(pixel(fuehrendeZahl(links->text()) + 30), pixel(fuehrendeZahl(oben->text()) + 220));

    v.Druckvorschau(druckdatenSammeln(p));
}

void Einstellungen::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && m_aktivierung.aktiviert()) Form_Activate();
}

void Einstellungen::showEvent(QShowEvent* e) {
    if (!m_platziert) {
        if (const QScreen* bildschirm = screen())
            move(bildschirm->availableGeometry().center() - rect().center());
        m_platziert = true;
    }
    QWidget::showEvent(e);
}

void Einstellungen::closeEvent(QCloseEvent* e) {
    // Only "Abbrechen / Zurück" closes the window (by hiding it); every other close is refused.
    e->ignore();
}

void Einstellungen::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    m_aktivierung.zuruecksetzen();
}

bool Einstellungen::eventFilter(QObject* o, QEvent* e) {
    if (o == Text1[3] && e->type() == QEvent::KeyPress)
        return zifferntasteFiltern(Text1[3], static_cast<QKeyEvent*>(e), p.gebiet().land);
    return QWidget::eventFilter(o, e);
}
