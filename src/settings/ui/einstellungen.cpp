#include "settings/ui/einstellungen.h"

#include "amounts/betrag.h"
#include "amounts/zifferntaste.h"
#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "app/ui/steuerelemente.h"
#include "documents/nummern.h"
#include "settings/ini.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

const QString Abschnitt = QStringLiteral("Einstellungen");
const QString CrLf = QStringLiteral("\r\n");

QString kasten(const QCheckBox* c) {
    return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

QString listentext(const QListWidget* l) {
    const QListWidgetItem* i = l->currentItem();
    return i && i->isSelected() ? i->text() : QString();
}

/// Selects the entry of that name; a name the list does not offer (a font not installed here) is
/// added, so that the next save writes it back instead of an empty text.
void listeWaehlen(QListWidget* l, const QString& name) {
    for (int i = 0; i < l->count(); ++i) {
        if (l->item(i)->text().compare(name, Qt::CaseInsensitive) == 0) {
            l->setCurrentRow(i);
            return;
        }
    }
    const bool sortiert = l->isSortingEnabled();
    auto* neu = new QListWidgetItem(name);
    l->addItem(neu);
    if (sortiert) l->sortItems();
    l->setCurrentItem(neu);
}

QComboBox* auswahl(const QStringList& eintraege, const QString& start, const QString& name) {
    auto* c = new QComboBox;
    c->setEditable(true);
    c->addItems(eintraege);
    c->setCurrentText(start);
    c->setAccessibleName(name);
    c->setInsertPolicy(QComboBox::NoInsert);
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

} // namespace

Einstellungen::Einstellungen(Programm& programm) : QWidget(nullptr), p(programm) {
    myinifile = iniPfadFuer(p.programmverzeichnis(), p.programmname());

    setWindowTitle(QStringLiteral("Einstellungen"));
    setAccessibleName(QStringLiteral("Einstellungen"));
    // Closed only by its cancel button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(11790 / 15, 10965 / 15);

    auto feld = [](const QString& name, const QString& start = QString()) {
        auto* f = new Textfeld;
        f->setAccessibleName(name);
        f->setText(start);
        return f;
    };
    auto kastenNeu = [](const QString& titel) {
        auto* c = new QCheckBox(titel);
        c->setAccessibleName(titel);
        return c;
    };
    auto knopf = [](const QString& titel) {
        auto* k = new QPushButton(titel);
        k->setAccessibleName(titel);
        return k;
    };
    auto beschriftet = [](QGridLayout* g, int zeile, const QString& titel, QWidget* w,
                          QWidget* dazu = nullptr) {
        auto* l = new QLabel(titel);
        l->setBuddy(w);
        g->addWidget(l, zeile, 0);
        g->addWidget(w, zeile, 1, 1, dazu ? 1 : 2);
        if (dazu) g->addWidget(dazu, zeile, 2);
        return l;
    };

    // "Umsatz-Steuer"
    Text2 = feld(QStringLiteral("Steuerbegriff"), QStringLiteral("MWSt."));
    Text2->setAlignment(Qt::AlignRight);
    Text1[3] = feld(QStringLiteral("Steuersatz"));
    Text1[3]->setToolTip(QStringLiteral(
        "Der Begriff für die Steuer kann beliebig geändert werden. Dieser wird dann auf der Rechnung  in der "
        "aktuellen Einstellung verwendet. Die Steuer kann für jede Position separat angegeben werden. Wenn "
        "sie "
        "immer mit dem gleichen Satz arbeiten, können Sie die Festeinstellung aktivieren. Dann wird der Satz "
        "automatisch vorbelegt.  Wenn Sie ohne USt. arbeiten z.B. Kleinunternehmerregelung, dann können sie "
        "die "
        "untere Option verwenden. Der Satz ist ebenfall beliebig änderbar."));
    Text1[3]->installEventFilter(this);
    Check1 = kastenNeu(QStringLiteral("Als Festeinstellung verwenden"));
    Label6[0] = new QLabel(QStringLiteral("UST-ID:"));
    Label6[1] = new QLabel(QStringLiteral("Steuer-Nr:"));
    Text8[0] = feld(QStringLiteral("UST-ID"));
    Text8[1] = feld(QStringLiteral("Steuer-Nr"));
    Check3[0] = kastenNeu(QStringLiteral("anzeigen"));
    Check3[1] = kastenNeu(QStringLiteral("anzeigen"));
    Check3[0]->setAccessibleName(QStringLiteral("UST-ID anzeigen"));
    Check3[1]->setAccessibleName(QStringLiteral("Steuer-Nr anzeigen"));
    Text6 = feld(QStringLiteral("Währung"), QStringLiteral("EUR"));
    Command3 = knopf(QStringLiteral("Info"));
    Check4 = kastenNeu(QStringLiteral("Rechnung ist Netto-Rechnung"));
    Check2 = kastenNeu(QStringLiteral("Diesen Satz statt USt.-Ausweisung aufdrucken."));
    Text3 = feld(QStringLiteral("Sondertext"),
                 QStringLiteral("Diese Rechnung enthält gemäß §19 UStG keine Umsatzsteuer."));

    auto* steuer = new QGroupBox(QStringLiteral("Umsatz-Steuer"));
    auto* gs = new QGridLayout(steuer);
    gs->addWidget(Text2, 0, 0);
    gs->addWidget(Text1[3], 0, 1);
    gs->addWidget(Check1, 0, 2);
    for (int i = 0; i < 2; ++i) {
        gs->addWidget(Label6[i], 1 + i, 0);
        gs->addWidget(Text8[i], 1 + i, 1);
        gs->addWidget(Check3[i], 1 + i, 2);
        Label6[i]->setBuddy(Text8[i]);
    }
    beschriftet(gs, 3, QStringLiteral("Währung:"), Text6, Command3);
    gs->addWidget(Check4, 4, 0, 1, 3);
    gs->addWidget(Check2, 5, 0, 1, 3);
    gs->addWidget(Text3, 6, 0, 1, 3);

    // "Schlusszeilen - Zahlungsziel"
    Text4[0] = new Mehrzeilenfeld;
    Text4[0]->setMaxLaenge(80);
    Text4[0]->setText(QStringLiteral("Der Rechnungsbetrag ist zahlbar spätestens 10 Tage ") + CrLf +
                      QStringLiteral("nach Rechnungsdatum.") + CrLf);
    Text4[0]->setAccessibleName(QStringLiteral("Zahlungsziel (max. 80 Zeichen)"));
    Text4[0]->setFixedHeight(48);
    Check6 = kastenNeu(QStringLiteral("Zahlungsziel anzeigen"));
    Text4[1] = new Mehrzeilenfeld;
    Text4[1]->setMaxLaenge(140);
    Text4[1]->setText(QStringLiteral("Vielen Dank für Ihren Auftrag."));
    Text4[1]->setAccessibleName(QStringLiteral("Schlusszeile 1"));
    Text4[1]->setFixedHeight(48);
    auto* schluss = new QGroupBox(QStringLiteral("Schlusszeilen - Zahlungsziel"));
    auto* vs = new QVBoxLayout(schluss);
    vs->addWidget(new QLabel(QStringLiteral("Zahlungsziel (max. 80 Zeichen)")));
    vs->addWidget(Text4[0]);
    vs->addWidget(Check6);
    vs->addWidget(new QLabel(QStringLiteral("Schlusszeile 1")));
    vs->addWidget(Text4[1]);

    // "Bankverbindung"
    Text1[0] = feld(QStringLiteral("IBAN"));
    Text1[1] = feld(QStringLiteral("BIC"));
    Text1[2] = feld(QStringLiteral("Inhaber"));
    auto* bank = new QGroupBox(QStringLiteral("Bankverbindung"));
    auto* gb = new QGridLayout(bank);
    beschriftet(gb, 0, QStringLiteral("IBAN:"), Text1[0]);
    beschriftet(gb, 1, QStringLiteral("BIC:"), Text1[1]);
    beschriftet(gb, 2, QStringLiteral("Inhaber:"), Text1[2]);

    Command2[0] = knopf(QStringLiteral("Die aktuellen Einstellungen speichern"));
    Command2[1] = knopf(QStringLiteral("Abbrechen / Zurück"));

    // "Aussehen der Rechnung"
    List1 = new QListWidget;
    List1->setSortingEnabled(true);
    List1->setAccessibleName(QStringLiteral("Schriftart für den Firmenname auswählen"));
    List2 = new QListWidget;
    for (int g = 10; g <= 40; g += 2)
        List2->addItem(QString::number(g));
    List2->setAccessibleName(QStringLiteral("Größe"));
    List2->setMaximumWidth(60);
    auto* verschiebung = new QGroupBox(QStringLiteral("Horizontale Verschiebung Firmenanschrift"));
    auto* gv = new QGridLayout(verschiebung);
    for (int i = 0; i < 4; ++i) {
        const QString zeile = QStringLiteral("Zeile%1").arg(i + 1);
        Combo4[i] = auswahl(stufen(6, -6), QStringLiteral("0"), zeile);
        auto* l = new QLabel(zeile);
        l->setBuddy(Combo4[i]);
        gv->addWidget(l, 0, i);
        gv->addWidget(Combo4[i], 1, i);
    }
    Text7 = new Mehrzeilenfeld;
    Text7->setMaxLaenge(50);
    Text7->setText(QStringLiteral("Wir berechnen Ihnen folgende Positionen.") + CrLf);
    Text7->setAccessibleName(QStringLiteral("Satz zu Beginn der Rechnung"));
    Text7->setFixedHeight(40);
    Combo2 = auswahl(stufen(6, -5), QStringLiteral("0"), QStringLiteral("Vertikale Verschiebung Adressfeld"));
    Combo3 = auswahl(stufen(10, 0), QStringLiteral("2"), QStringLiteral("Linker Rand der Rechnung"));
    Combo3->setToolTip(QStringLiteral("Zahl=Zeichenbreite"));
    Command4 = knopf(QStringLiteral("Vorschau"));
    auto* aussehen = new QGroupBox(QStringLiteral("Aussehen der Rechnung"));
    auto* ga = new QGridLayout(aussehen);
    ga->addWidget(new QLabel(QStringLiteral("Schriftart für den Firmenname auswählen")), 0, 0);
    ga->addWidget(new QLabel(QStringLiteral("Größe")), 0, 1);
    ga->addWidget(List1, 1, 0);
    ga->addWidget(List2, 1, 1);
    ga->addWidget(verschiebung, 2, 0, 1, 2);
    ga->addWidget(new QLabel(QStringLiteral("Satz zu Beginn der Rechnung")), 3, 0, 1, 2);
    ga->addWidget(Text7, 4, 0, 1, 2);
    ga->addWidget(new QLabel(QStringLiteral("Vertikale Verschiebung Adressfeld")), 5, 0);
    ga->addWidget(Combo2, 5, 1);
    ga->addWidget(new QLabel(QStringLiteral("Linker Rand der Rechnung")), 6, 0);
    ga->addWidget(Combo3, 6, 1);
    ga->addWidget(Command4, 7, 0, 1, 2);

    // "Drucker auswählen"
    Combo1 = new QComboBox;
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setAccessibleName(QStringLiteral("Drucker auswählen"));
    Text1[14] = feld(QStringLiteral("Gewählter Drucker"));
    Text1[14]->setEnabled(false);
    Command1_2 = knopf(QStringLiteral("Diesen Drucker verwenden"));
    auto* drucker = new QGroupBox(QStringLiteral("Drucker auswählen"));
    auto* vd = new QVBoxLayout(drucker);
    vd->addWidget(Combo1);
    vd->addWidget(Text1[14]);
    vd->addWidget(Command1_2);

    // "Aktuelle Rechnungsnummer"
    Text5 = feld(QStringLiteral("Rechn.Startnummer"));
    auto* nummer = new QGroupBox(QStringLiteral("Aktuelle Rechnungsnummer"));
    auto* gn = new QGridLayout(nummer);
    beschriftet(gn, 0, QStringLiteral("Rechn.Startnummer"), Text5);

    // "Grafik"
    links = feld(QStringLiteral("Links"), QStringLiteral("0"));
    oben = feld(QStringLiteral("Oben"), QStringLiteral("0"));
    Check5 = kastenNeu(QStringLiteral("Grafik anzeigen"));
    Command5 = knopf(QStringLiteral("Info zum Logo"));
    auto* grafik = new QGroupBox(QStringLiteral("Grafik"));
    auto* gg = new QGridLayout(grafik);
    beschriftet(gg, 0, QStringLiteral("Links"), links);
    beschriftet(gg, 1, QStringLiteral("Oben"), oben);
    gg->addWidget(new QLabel(QStringLiteral("Links 0 = ganz Links 5000 ca Blattmitte  ")), 2, 0, 1, 3);
    gg->addWidget(Check5, 3, 0, 1, 2);
    gg->addWidget(Command5, 3, 2);

    auto* linksSpalte = new QVBoxLayout;
    linksSpalte->addWidget(steuer);
    linksSpalte->addWidget(schluss);
    linksSpalte->addWidget(bank);
    linksSpalte->addWidget(Command2[0]);
    linksSpalte->addWidget(Command2[1]);
    auto* rechtsSpalte = new QVBoxLayout;
    rechtsSpalte->addWidget(aussehen);
    rechtsSpalte->addWidget(drucker);
    rechtsSpalte->addWidget(nummer);
    rechtsSpalte->addWidget(grafik);
    auto* haupt = new QHBoxLayout(this);
    haupt->addLayout(linksSpalte, 1);
    haupt->addLayout(rechtsSpalte, 1);

    for (int i = 0; i < 2; ++i)
        connect(Command2[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    connect(Command3, &QPushButton::clicked, this, &Einstellungen::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Einstellungen::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &Einstellungen::Command5_Click);
    connect(Combo1, &QComboBox::activated, this, &Einstellungen::Combo1_Click);
    // The change rules follow every change of the box's state, by the user or by a load.
    connect(Check2, &QCheckBox::toggled, this, &Einstellungen::Check2_Click);
    connect(Check4, &QCheckBox::toggled, this, &Einstellungen::Check4_Click);

    schriftarten();
}

Einstellungen::~Einstellungen() = default;

QString Einstellungen::lesen(const QString& key) const {
    return ini_lesen(Abschnitt, key, myinifile);
}

void Einstellungen::schreiben(const QString& key, const QString& value) const {
    // A failed write is not reported: the next load shows what the file holds.
    ini_schreiben(Abschnitt, key, value, myinifile);
}

void Einstellungen::vorbelegung_laden() {
    const double n = fuehrendeZahl(lesen(QStringLiteral("Vorbelegung")));
    if (n == 1)
        Check1->setChecked(true);
    else if (n == 0)
        Check1->setChecked(false);
}

void Einstellungen::netto_laden() {
    const double n = fuehrendeZahl(lesen(QStringLiteral("Netto")));
    if (n != 1 && n != 0) return;
    Form1& f = p.fenster<Form1>();
    Check4->setChecked(n == 1);
    const QString titel = n == 1 ? QStringLiteral("Nettorechnung") : QStringLiteral("Rechnung");
    f.Label4->setText(titel);
    f.Label5->setText(titel);
}

void Einstellungen::einstellungen_laden() {
    GetPrinters();

    Text1[14]->setText(lesen(QStringLiteral("Drucker")));
    if (!Text1[14]->text().isEmpty()) Combo1->setCurrentText(Text1[14]->text());

    Text1[0]->setText(lesen(QStringLiteral("IBAN")));
    Text1[1]->setText(lesen(QStringLiteral("BIC")));
    Text1[2]->setText(lesen(QStringLiteral("INHABER")));

    if (const QString s = lesen(QStringLiteral("Steuerbegriff")); !s.isEmpty()) Text2->setText(s);
    Text1[3]->setText(lesen(QStringLiteral("Wert")));
    vorbelegung_laden();
    netto_laden();

    if (const QString s = lesen(QStringLiteral("USTID_Name")); !s.isEmpty()) Label6[0]->setText(s);
    if (const QString s = lesen(QStringLiteral("USTID")); !s.isEmpty()) Text8[0]->setText(s);
    if (fuehrendeZahl(lesen(QStringLiteral("USTID_sichtbar"))) == 1) Check3[0]->setChecked(true);
    if (const QString s = lesen(QStringLiteral("Steuer_Nr_name")); !s.isEmpty()) Label6[1]->setText(s);
    if (const QString s = lesen(QStringLiteral("Steuer_Nr")); !s.isEmpty()) Text8[1]->setText(s);
    if (fuehrendeZahl(lesen(QStringLiteral("Steuer_Nr_sichtbar"))) == 1) Check3[1]->setChecked(true);

    if (fuehrendeZahl(lesen(QStringLiteral("Regelung"))) == 1) Check2->setChecked(true);

    Text3->setText(lesen(QStringLiteral("Sondertext")));
    Text4[0]->setText(lesen(QStringLiteral("Zahlungsziel")));
    Text4[1]->setText(lesen(QStringLiteral("SZeile1")));

    Check6->setChecked(false);
    if (gebietsZahl(lesen(QStringLiteral("ZZanzeigen")), p.gebiet()) == 1.0) Check6->setChecked(true);

    Text5->setText(lesen(QStringLiteral("Rech-Nr")));
    const QString waehrung = lesen(QStringLiteral("Waehrung"));
    Text6->setText(waehrung.isEmpty() ? QStringLiteral("EUR") : waehrung);

    const QString nummer =
        naechste_nummer(Text5->text(), myinifile, jahresordner_pfad(p.programmverzeichnis(), p.heute()));
    Text5->setText(nummer);
    p.fenster<Form1>().Text6->setText(nummer_fuer_hauptfenster(nummer));

    const QString groesse = lesen(QStringLiteral("Große"));
    listeWaehlen(List2, groesse.isEmpty() ? QStringLiteral("20") : groesse);
    const QString schrift = lesen(QStringLiteral("Schriftart"));
    listeWaehlen(List1, schrift.isEmpty() ? QStringLiteral("Arial") : schrift);

    const QString rText = lesen(QStringLiteral("R-Text"));
    Text7->setText(rText.isEmpty() ? QStringLiteral("Wir berechnen Ihnen folgende Positionen") : rText);

    if (const QString s = lesen(QStringLiteral("Adress-v")); !s.isEmpty()) Combo2->setCurrentText(s);
    if (const QString s = lesen(QStringLiteral("Rand")); !s.isEmpty()) Combo3->setCurrentText(s);
    if (const QString s = lesen(QStringLiteral("links")); !s.isEmpty()) links->setText(s);
    if (const QString s = lesen(QStringLiteral("oben")); !s.isEmpty()) oben->setText(s);

    if (lesen(QStringLiteral("Grafik")) == QStringLiteral("1")) Check5->setChecked(true);
    if (logoSichtbar) logoSichtbar(Check5->isChecked());

    for (int i = 0; i < 4; ++i)
        if (const QString s = lesen(QStringLiteral("Firmentext%1").arg(i)); !s.isEmpty())
            Combo4[i]->setCurrentText(s);

    if (firmennameLesen && firmennameSchreiben) {
        const double n = gebietsZahl(Combo4[0]->currentText(), p.gebiet()).value_or(0);
        firmennameSchreiben(firmenname_verschieben(firmennameLesen(), ganzzahl(std::nearbyint(n))));
    }

    if (logoPlatzieren)
        logoPlatzieren(ganzzahl(10 * fuehrendeZahl(links->text())),
                       ganzzahl(10 * fuehrendeZahl(oben->text())));
}

QString Einstellungen::firmenname_verschieben(const QString& text, int n) {
    // The letterhead line is a few dozen characters wide; a larger shift only wastes memory.
    n = std::clamp(n, -1000, 1000);
    const QString t = text.trimmed();
    if (n > 0) return QString(n, QLatin1Char(' ')) + t;
    if (n < 0) return t + QString(-n, QLatin1Char(' '));
    return t;
}

void Einstellungen::einstellungen_speichern() {
    schreiben(QStringLiteral("Drucker"), Text1[14]->text());
    schreiben(QStringLiteral("IBAN"), Text1[0]->text());
    schreiben(QStringLiteral("BIC"), Text1[1]->text());
    schreiben(QStringLiteral("INHABER"), Text1[2]->text());
    schreiben(QStringLiteral("Steuerbegriff"), Text2->text());
    schreiben(QStringLiteral("Wert"), Text1[3]->text());
    schreiben(QStringLiteral("Vorbelegung"), kasten(Check1));
    schreiben(QStringLiteral("Netto"), kasten(Check4));
    schreiben(QStringLiteral("USTID_Name"), Label6[0]->text());
    schreiben(QStringLiteral("USTID"), Text8[0]->text());
    schreiben(QStringLiteral("USTID_sichtbar"), kasten(Check3[0]));
    schreiben(QStringLiteral("Steuer_Nr_name"), Label6[1]->text());
    schreiben(QStringLiteral("Steuer_Nr"), Text8[1]->text());
    schreiben(QStringLiteral("Steuer_Nr_sichtbar"), kasten(Check3[1]));
    schreiben(QStringLiteral("Regelung"), kasten(Check2));
    schreiben(QStringLiteral("Sondertext"), Text3->text());
    schreiben(QStringLiteral("Zahlungsziel"), Text4[0]->text());
    schreiben(QStringLiteral("SZeile1"), Text4[1]->text());
    schreiben(QStringLiteral("ZZanzeigen"), kasten(Check6));
    schreiben(QStringLiteral("Rech-Nr"), Text5->text());
    schreiben(QStringLiteral("Waehrung"), Text6->text());
    schreiben(QStringLiteral("Schriftart"), listentext(List1));
    schreiben(QStringLiteral("Große"), listentext(List2));
    schreiben(QStringLiteral("R-Text"), Text7->text());
    schreiben(QStringLiteral("Adress-v"), Combo2->currentText());
    schreiben(QStringLiteral("Rand"), Combo3->currentText());
    schreiben(QStringLiteral("links"), links->text());
    schreiben(QStringLiteral("oben"), oben->text());
    schreiben(QStringLiteral("Grafik"), kasten(Check5));
    gemeinsamer_schluss();
}

void Einstellungen::gemeinsamer_schluss() {
    p.fenster<Form1>().waehrung = Text6->text();
    for (int i = 0; i < 4; ++i)
        schreiben(QStringLiteral("Firmentext%1").arg(i), Combo4[i]->currentText());
    einstellungen_laden();
}

void Einstellungen::Command2_Click(int index) {
    if (index == 0) {
        einstellungen_speichern();
    } else if (index == 1) {
        hide();
        gemeinsamer_schluss();
    }
}

void Einstellungen::Form_Activate() {
    schriftarten();
    einstellungen_laden();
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
    const QString grenze = QStringLiteral("Symbol");
    // Screen and printer share one font database here, so one pass offers the printer's fonts too.
    for (const QString& name : QFontDatabase::families()) {
        if (name.compare(grenze, Qt::CaseSensitive) > 0) continue;
        if (List1->findItems(name, Qt::MatchFixedString).isEmpty()) List1->addItem(name);
    }
    if (!letzte.isEmpty()) listeWaehlen(List1, letzte);
}

void Einstellungen::Combo1_Click() {
    Text1[14]->setText(Combo1->currentText());
}

void Einstellungen::Check2_Click() {
    if (Check2->isChecked()) {
        Text1[3]->setText(QStringLiteral("0"));
        Check1->setChecked(true);
        Check4->setChecked(false);
    } else {
        Text1[3]->setText(lesen(QStringLiteral("Wert")));
        vorbelegung_laden();
        netto_laden();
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
    if (vorschauZeigen) vorschauZeigen();
}

void Einstellungen::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() != QEvent::ActivationChange) return;
    // Activation runs the reload only when it comes from another window of this program (or the
    // first showing), not when the user returns from another program: that would drop edits.
    if (isActiveWindow()) {
        if (!m_vonAussen) Form_Activate();
        m_vonAussen = false;
    } else if (isVisible()) {
        m_vonAussen = QApplication::activeWindow() == nullptr;
    }
}

void Einstellungen::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    m_vonAussen = false;
}

bool Einstellungen::eventFilter(QObject* o, QEvent* e) {
    if (o == Text1[3] && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        if (t.size() != 1 || k->modifiers() & (Qt::ControlModifier | Qt::AltModifier) || !t.at(0).isPrint())
            return false;
        TextfeldZustand z;
        z.text = Text1[3]->text();
        z.cursor = Text1[3]->cursorPosition();
        z.auswahlStart = Text1[3]->hasSelectedText() ? Text1[3]->selectionStart() : z.cursor;
        z.auswahlLaenge = static_cast<int>(Text1[3]->selectedText().size());
        const int vorher = t.at(0).unicode();
        const int code = Check_NumericKey(vorher, true, true, &z, p.gebiet().land);
        if (code == 0) return true;
        if (code != vorher) {
            Text1[3]->insert(QString(QChar(code)));
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
