/*
 * Builds the main editing window. The positions grid, the customer block, the buttons and the
 * totals are laid out in twips, and each control's design rectangle and font are kept in
 * m_elemente so that the whole form can be scaled to the screen on its first show. One floating
 * field, Text1, edits the grid's current cell: grid signals place it over the cell, its key
 * handlers move the current cell, and leaving a cell writes its text back and works out the sheet
 * through blattRechnen. The totals live as text in the hidden Text3 fields and in Text5. bereit
 * stays 0 until Form_Load and is set back to 0 by the destructor, and the handlers that check it
 * do nothing meanwhile.
 */
#include "app/ui/form1.h"

#include "amounts/zifferntaste.h"
#include "app/ui/programm.h"
#include "app/ui/steuerelemente.h"
#include "base/dateihilfen.h"
#include "base/dateizugriff.h"
#include "documents/dokument.h"
#include "documents/nummern.h"
#include "journal/offeneposten.h"
#include "einvoice/ui/erechnungansehen.h"
#include "printing/ui/vorschau.h"
#include "settings/ui/einstellungen.h"
#include "sheet/rechnen.h"
#include "sheet/ui/flexgrid.h"
#include "sheet/ui/flexzellen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QScreen>
#include <QScrollBar>
#include <cmath>

namespace {

// Converts a design measure in twips to whole screen pixels, rounded to the nearest one. Every
// geometry on the form passes through it.
constexpr int px(double twips) {
    return static_cast<int>(std::lround(twips / TwipsProPixel));
}

// Header captions, indexed by the spalte constants. Form_Load and flex_kopf write them into row 0.
const QString Kopf[spalte::Anzahl_Spalten] = {QStringLiteral("Pos."),   QStringLiteral("Bezeichnung"),
                                              QStringLiteral("Anzahl"), QStringLiteral("Einzelpreis"),
                                              QStringLiteral("MWST"),   QStringLiteral("St"),
                                              QStringLiteral("Gesamt"), QStringLiteral("W")};
// Design column widths in twips, in the same order as Kopf. form_anpassen scales them once with
// the horizontal factor. "St" gets 10 twips, next to nothing on screen.
constexpr int Spaltenbreiten[spalte::Anzahl_Spalten] = {600, 5000, 1000, 1500, 1000, 10, 1500, 500};

// Classic key codes the editor's handlers work with.
constexpr int vbKeyBack = 8;
constexpr int vbKeyTab = 9;
constexpr int vbKeyReturn = 13;
constexpr int vbKeyLeft = 37;
constexpr int vbKeyUp = 38;
constexpr int vbKeyRight = 39;
constexpr int vbKeyDown = 40;
// Every other key. Qt's own key numbers cannot be passed on: the characters "%", "&", "'" and "("
// carry the numbers 37 to 40 of the arrow keys there.
constexpr int andereTaste = -1;

// Colours a control in one call. Setting Button, Base and Window covers buttons, text fields and
// labels alike, and the automatic fill makes a label paint its background at all.
void farbe(QWidget* w, const char* hintergrund) {
    QPalette pal = w->palette();
    const QColor c(QString::fromLatin1(hintergrund));
    pal.setColor(QPalette::Button, c);
    pal.setColor(QPalette::Base, c);
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// Flattens a caption into one line for a screen reader. "\r\n" becomes a space, and simplified()
// folds any other line break or run of blanks, so "a\nb" reads "a b".
QString ohneUmbruch(QString s) {
    return s.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).simplified();
}

} // namespace

// Creates a control under eltern, which owns it as a Qt parent does. It records the control's
// design rectangle in twips together with its current point size, and places it at once.
template <class T>
T* Form1::anlegen(QWidget* eltern, double links, double oben, double breite, double hoehe) {
    auto* w = new T(eltern);
    m_elemente.push_back({w, links, oben, breite, hoehe, w->font().pointSizeF()});
    anwenden(m_elemente.back());
    return w;
}

// Applies a stored design rectangle and font. Sizes never fall below one pixel and fonts never
// below one point, so a small scale factor cannot collapse a control.
void Form1::anwenden(const Steuerelement& s) {
    s.w->setGeometry(px(s.links), px(s.oben), std::max(1, px(s.breite)), std::max(1, px(s.hoehe)));
    QFont f = s.w->font();
    f.setPointSizeF(std::max(1.0, s.schrift));
    s.w->setFont(f);
}

// Builds every control at its design place; scaling to the screen waits for Form_Load. The resize
// gives the window its design size before it is maximized.
Form1::Form1(Programm& programm) : p(programm), m_rechenspeicher(std::make_unique<Rechenspeicher>()) {
    setWindowTitle(QStringLiteral("Kontorix"));
    setAccessibleName(QStringLiteral("Kontorix"));
    resize(px(m_breite), px(m_hoehe));
    setWindowState(Qt::WindowMaximized);

    // Sets a control's font and makes it the control's design font for the scaling.
    auto schrift = [this](QWidget* w, const QString& name, double groesse, bool fett = false) {
        QFont f(name);
        f.setPointSizeF(groesse);
        f.setBold(fett);
        w->setFont(f);
        // Only a control already made by anlegen is found here. So schrift must follow anlegen for
        // the scaling to start from this font size.
        for (Steuerelement& s : m_elemente)
            if (s.w == w) s.schrift = groesse;
    };
    const QString arial = QStringLiteral("Arial");
    // Buttons get a one-line accessible name and 12-point Arial, both of which form_anpassen later
    // scales with the rest.
    auto knopf = [&](double l, double t, double b, double h, const QString& text, const char* hintergrund) {
        auto* k = anlegen<Befehlsknopf>(this, l, t, b, h);
        k->setText(text);
        k->setAccessibleName(ohneUmbruch(text));
        farbe(k, hintergrund);
        schrift(k, arial, 12);
        return k;
    };
    auto beschriftung = [&](QWidget* eltern, double l, double t, double b, double h, const QString& text) {
        auto* l1 = anlegen<QLabel>(eltern, l, t, b, h);
        l1->setText(text);
        l1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        schrift(l1, QStringLiteral("MS Sans Serif"), 9.75, true);
        return l1;
    };
    auto dokumentfeld = [&](double l, double t, double b, double h, const QString& name) {
        auto* f = anlegen<Textfeld>(this, l, t, b, h);
        f->setAlignment(Qt::AlignCenter);
        f->setAccessibleName(name);
        schrift(f, arial, 14.25);
        return f;
    };

    // Row 0 is the header and row 1 the first position. Further rows are added when Down or Return
    // is pressed on the last one.
    MSFlexGrid1 = anlegen<FlexGrid>(this, 0, 45, 11565, 10455);
    MSFlexGrid1->setAccessibleName(QStringLiteral("Positionen"));
    schrift(MSFlexGrid1, QStringLiteral("Courier New"), 9.75);
    MSFlexGrid1->setCols(spalte::Anzahl_Spalten);
    MSFlexGrid1->setRows(2);

    // Customer block; rows in screen order.
    Frame1 = anlegen<QGroupBox>(this, 11610, 45, 3615, 2310);
    Frame1->setTitle(QStringLiteral("Kunde"));
    Frame1->setAccessibleName(QStringLiteral("Kunde"));
    schrift(Frame1, arial, 9.75);
    // Maps a screen row to the index of its label and field, together with the most characters
    // that field takes.
    struct Kundenzeile {
        int index;
        const char* titel;
        int laenge;
    };
    // Screen row i shows the field at index. "Optional" (index 5) sits third, at 315 + 315·2 = 945
    // twips, while Label1 and Text4 stay indexed by index.
    const Kundenzeile zeilen[] = {{0, "Firmenname ", 30},    {1, "Inhaber ", 30},   {5, "Optional", 30},
                                  {2, "Strasse + Nr. ", 30}, {3, "PLZ + Ort ", 30}, {4, "Kund.-Nr ", 10}};
    for (int i = 0; i < 6; ++i) {
        const Kundenzeile& z = zeilen[i];
        const double oben = 315 + 315 * i;
        const QString titel = QString::fromUtf8(z.titel);
        auto* l = anlegen<QLabel>(Frame1, 90, oben, 1020, 285);
        l->setText(titel);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setFrameShape(QFrame::Box);
        farbe(l, "#E0E0E0");
        schrift(l, arial, 9.75);
        // The customer number's field is narrower than the others, 840 twips instead of 2430.
        auto* f = anlegen<Textfeld>(Frame1, 1125, oben, z.index == 4 ? 840 : 2430, 285);
        f->setMaxLaenge(z.laenge);
        f->setOhneFeldtrenner(true);
        f->setAccessibleName(titel.trimmed());
        farbe(f, "#FFFFC0");
        schrift(f, arial, 9.75);
        l->setBuddy(f);
        Label1[z.index] = l;
        Text4[z.index] = f;
    }
    // Command3's indices follow the switch in Command3_Click, not the screen order: 3 prints
    // everything, 2 opens the settings, and 4 clears the sheet.
    Command3[0] = knopf(11625, 2400, 1740, 960, QStringLiteral("Diesen Kunden speichern"), "#80FFFF");
    Command3[1] = knopf(13500, 2385, 1740, 960, QStringLiteral("Einen Kunden laden"), "#80FF80");
    Command1 = knopf(11625, 3420, 1740, 960, QStringLiteral("aktuelle Rechnung speichern"), "#FF80FF");
    Command2 = knopf(13500, 3420, 1740, 960, QStringLiteral("Rechnung / Angebot laden"), "#00C000");
    Command3[3] = knopf(11655, 4455, 1740, 915, QStringLiteral("Alles drucken"), "#C0C0FF");
    Command3[2] = knopf(13500, 4455, 1740, 915, QStringLiteral("Einstellungen"), "#FFE0C0");
    Command3[4] = knopf(11625, 5445, 1740, 915, QStringLiteral("Neu / Blatt leeren"), "#FF0000");
    Command4 = knopf(13500, 5445, 1740, 870, QStringLiteral("Artikel - Verwaltung"), "#8080FF");
    Command6 = knopf(11625, 6435, 1740, 825, QStringLiteral("Letzte Zeile entfernen"), "#FF8080");
    Command5 = knopf(13500, 6390, 1740, 330, QStringLiteral("Extras"), "#808000");
    Command7 = knopf(13500, 6795, 1740, 465, QStringLiteral("Hilfe/Anleitung"), "#FFFF80");
    schrift(Command7, QStringLiteral("Arial Narrow"), 12);
    // Below the grid, next to the column of commands.
    Command8 = knopf(9150, 10545, 2400, 420, QStringLiteral("Als PDF speichern"), "#C0C0FF");
    Command9 = knopf(6000, 10545, 3000, 420, QStringLiteral("E-Rechnung ansehen"), "#C0FFC0");
    Command10 = knopf(2010, 10545, 1500, 420, QStringLiteral("Stornieren"), "#FFC0C0");
    Command10->setToolTip(QStringLiteral("Storniert die geöffnete, ausgestellte Rechnung mit einer "
                                         "Stornorechnung"));
    Command11 = knopf(0, 10545, 1950, 420, QStringLiteral("Rechnungsbuch"), "#FFE0A0");
    Command12 = knopf(3570, 10545, 2370, 420, QStringLiteral("Rechnungskorrektur"), "#FFD0E0");
    schrift(Command12, arial, 11);
    Command12->setToolTip(QStringLiteral("Legt zur geöffneten, ausgestellten Rechnung eine Rechnungskorrektur "
                                         "an, deren Positionen Sie anpassen"));
    // Dragged files are judged by erechnungZiehen, and dropped ones are opened as e-invoices in
    // dropEvent.
    setAcceptDrops(true);

    Check1[0] = anlegen<QCheckBox>(this, 11700, 7335, 3465, 420);
    Check1[0]->setText(QStringLiteral("Autoartikel"));
    Check1[0]->setAccessibleName(QStringLiteral("Autoartikel"));
    Check1[0]->setToolTip(QStringLiteral("Wird diese Option aktiviert dann öffnet ein Doppelklick im Feld "
                                         "Bezeichnung die Artikelliste"));
    schrift(Check1[0], arial, 12);
    // The second box switches between offer and invoice. Check1_Click sets the title and the save
    // button from it.
    Check1[1] = anlegen<QCheckBox>(this, 11700, 7695, 3465, 420);
    Check1[1]->setText(QStringLiteral("Angebot / Rechnung"));
    Check1[1]->setAccessibleName(QStringLiteral("Angebot / Rechnung"));
    schrift(Check1[1], arial, 9.75);

    // The tax case, on a row of its own below the grid.
    Label10 = anlegen<QLabel>(this, 60, 11070, 1100, 330);
    Label10->setText(QStringLiteral("Steuerfall"));
    Label10->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    schrift(Label10, arial, 9.75);
    Combo1 = anlegen<QComboBox>(this, 1215, 11070, 5850, 330);
    // Each item carries its case as data, but steuerangabe reads the index. The index matches
    // AlleBesteuerungen because the items are added in that order.
    for (Besteuerung fall : AlleBesteuerungen)
        Combo1->addItem(besteuerungTitel(fall), static_cast<int>(fall));
    Combo1->setAccessibleName(QStringLiteral("Steuerfall"));
    Combo1->setToolTip(QStringLiteral("Wie die Rechnung besteuert wird. „Normal“ rechnet mit den Steuersätzen "
                                      "der Positionen (oder druckt den Satz der Einstellungen statt der "
                                      "Steuer); die anderen Fälle weisen keine Steuer aus."));
    schrift(Combo1, arial, 9.75);
    Label10->setBuddy(Combo1);
    Label11 = anlegen<QLabel>(this, 7200, 11070, 1700, 330);
    Label11->setText(QStringLiteral("USt-IdNr. Kunde"));
    Label11->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    schrift(Label11, arial, 9.75);
    Text9 = anlegen<Textfeld>(this, 8955, 11070, 2595, 330);
    // Up to 20 characters for the customer's VAT number. steuerangabe normalises it with
    // ustidNormiert when it reads the field.
    Text9->setMaxLaenge(20);
    Text9->setOhneFeldtrenner(true);
    Text9->setAccessibleName(QStringLiteral("USt-IdNr. Kunde"));
    Text9->setToolTip(QStringLiteral("Die USt-IdNr. des Kunden, nötig bei Steuerschuldnerschaft des "
                                     "Leistungsempfängers und innergemeinschaftlicher Lieferung"));
    farbe(Text9, "#FFFFC0");
    schrift(Text9, arial, 9.75);
    Label11->setBuddy(Text9);

    Label2 = beschriftung(this, 11700, 8205, 1965, 285, QStringLiteral("Rechnungsbetrag"));
    Label3 = beschriftung(this, 13800, 8205, 1365, 285, QStringLiteral("Rechn.-Nr.,"));
    // Text5 holds the invoice amount. blattRechnen passes it to the calculation and writes the new
    // amount back into it.
    Text5 = dokumentfeld(11700, 8475, 1965, 420, QStringLiteral("Rechnungsbetrag"));
    Text6 = dokumentfeld(13800, 8475, 1365, 420, QStringLiteral("Rechn.-Nr.,"));
    Label6 = beschriftung(this, 11700, 9000, 2040, 420, QStringLiteral("Rechn.-Datum"));
    Label7 = beschriftung(this, 13800, 9000, 1365, 285, QStringLiteral("Bearbeiter"));
    Text7 = dokumentfeld(11700, 9225, 1965, 420, QStringLiteral("Rechn.-Datum"));
    Text8 = dokumentfeld(13800, 9225, 1365, 420, QStringLiteral("Bearbeiter"));
    Text8->setText(QStringLiteral("0"));
    // Amount and date are fields of the document's info line.
    Text5->setOhneFeldtrenner(true);
    Text7->setOhneFeldtrenner(true);
    Label2->setBuddy(Text5);
    Label3->setBuddy(Text6);
    Label6->setBuddy(Text7);
    Label7->setBuddy(Text8);

    // Label4 shows the kind of document, which Check1_Click switches between "Rechnung",
    // "Nettorechnung" and "Angebot".
    Label4 = anlegen<QLabel>(this, 11700, 9765, 3465, 690);
    Label4->setText(QStringLiteral("Rechnung"));
    Label4->setAlignment(Qt::AlignCenter);
    schrift(Label4, QStringLiteral("Arial Narrow"), 26.25);
    Label8 = anlegen<QLabel>(this, 11655, 10500, 3480, 540);
    Label8->setText(QStringLiteral("Version " KONTORIX_VERSION));
    Label8->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    schrift(Label8, QStringLiteral("MS Sans Serif"), 13.5);
    // Hidden until ueberfaelligZeigen finds overdue invoices. It shares the row below the grid
    // with the lower buttons.
    Ueberfaellig = anlegen<QLabel>(this, 60, 10545, 11500, 420);
    Ueberfaellig->setAccessibleName(QStringLiteral("Überfällige Rechnungen"));
    Ueberfaellig->setStyleSheet(QStringLiteral("color: #A00000;"));
    Ueberfaellig->hide();

    // Totals between the calculation and printing; the frame is never shown.
    Frame2 = anlegen<QGroupBox>(this, 6675, 10530, 4815, 1635);
    Frame2->hide();
    // Text3 holds Gesamt, Netto, BruttoRechn and Steuer at indices 0 to 3. blattRechnen reads and
    // writes them by these indices.
    const char* summen[4] = {"Gesamt", "Netto", "BruttoRechn", "Steuer"};
    const int reihe[4] = {1, 2, 3, 0}; // Steuer first, as on the form
    for (int i = 0; i < 4; ++i) {
        const double oben = 240 + 300 * reihe[i];
        Label9[i] = anlegen<QLabel>(Frame2, 120, oben, 1300, 285);
        Label9[i]->setText(QString::fromLatin1(summen[i]));
        Text3[i] = anlegen<Textfeld>(Frame2, 1500, oben, 1500, 285);
        Text3[i]->setAccessibleName(QString::fromLatin1(summen[i]));
    }
    Label5 = anlegen<QLabel>(Frame2, 3100, 240, 1600, 285);
    Label5->setText(QStringLiteral("Rechnung"));

    // The cell editor comes last so that it lies above the grid.
    Text1 = anlegen<Textfeld>(this, 2880, 2250, 915, 285);
    // Cell text is capped at 40 characters. eventFilter keeps to this cap when it inserts a
    // character the number filter exchanged.
    Text1->setMaxLaenge(40);
    Text1->setOhneFeldtrenner(true);
    // Digits are filtered only while the current column is Anzahl or Einzelpreis, which is asked
    // anew on each key. The country is read at that moment, so the land set in Form_Load applies.
    Text1->setZahlenfeld(
        [this] {
            const int c = MSFlexGrid1 ? MSFlexGrid1->Col() : 0;
            return c == spalte::Anzahl || c == spalte::Einzelpreis;
        },
        [this] { return land; });
    Text1->setAccessibleName(QStringLiteral("Zelle"));
    Text1->setFrame(false);
    farbe(Text1, "#FFFF80");
    schrift(Text1, QStringLiteral("Courier New"), 9.75);
    // Hidden until a cell is chosen. The event filter routes its keys, its focus loss and its
    // double-clicks to the Text1_ handlers.
    Text1->hide();
    Text1->installEventFilter(this);

    // Descriptions, the customer block, amount and date go into the document file.
    for (Textfeld* feld : {Text1, Text4[0], Text4[1], Text4[2], Text4[3], Text4[4], Text4[5], Text5, Text7})
        feld->setNurAnsi([this](const QString& zeichen) {
            // When one of these fields hands characters to this callback, the user gets
            // fremdzeichenMeldung's warning about them.
            p.meldung(fremdzeichenMeldung(zeichen), Programm::StandardTitel, Programm::Knoepfe::OK,
                      Programm::Symbol::Warnung);
        });

    connect(MSFlexGrid1, &FlexGrid::LeaveCell, this, &Form1::MSFlexGrid1_LeaveCell);
    // activated fires only when the user picks an item. A change by code goes through
    // steuerangabeSetzen, which calls Combo1_Click itself.
    connect(Combo1, &QComboBox::activated, this, [this](int) { Combo1_Click(); });
    connect(MSFlexGrid1, &FlexGrid::RowColChange, this, &Form1::MSFlexGrid1_RowColChange);
    connect(MSFlexGrid1, &FlexGrid::Click, this, &Form1::MSFlexGrid1_Click);
    connect(MSFlexGrid1, &FlexGrid::GotFocus, this, &Form1::MSFlexGrid1_GotFocus);
    connect(MSFlexGrid1, &FlexGrid::LostFocus, this, &Form1::MSFlexGrid1_LostFocus);
    // Scrolling in either direction keeps the editor over its cell.
    connect(MSFlexGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, &Form1::editorMitrollen);
    connect(MSFlexGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, this, &Form1::editorMitrollen);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    // Each index picks its command in Command3_Click.
    for (int i = 0; i < 5; ++i)
        connect(Command3[i], &QPushButton::clicked, this, [this, i] { Command3_Click(i); });
    connect(Command4, &QPushButton::clicked, this, &Form1::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &Form1::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &Form1::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &Form1::Command7_Click);
    connect(Command8, &QPushButton::clicked, this, &Form1::Command8_Click);
    connect(Command9, &QPushButton::clicked, this, &Form1::Command9_Click);
    connect(Command10, &QPushButton::clicked, this, &Form1::Command10_Click);
    connect(Command11, &QPushButton::clicked, this, &Form1::Command11_Click);
    connect(Command12, &QPushButton::clicked, this, &Form1::Command12_Click);
    // The classic click event follows every change of the box's value, by the user or by code.
    for (int i = 0; i < 2; ++i)
        connect(Check1[i], &QCheckBox::toggled, this, [this, i] { Check1_Click(i); });
}

Form1::~Form1() {
    // Children die after this body; their last focus events must not reach the handlers.
    bereit = 0;
    Text1->removeEventFilter(this);
    MSFlexGrid1->disconnect(this);
    MSFlexGrid1->verticalScrollBar()->disconnect(this);
    MSFlexGrid1->horizontalScrollBar()->disconnect(this);
}

// Returns the scale factors against the 1024 x 768 layout. The pixel size goes to twips and back,
// so a 1280 x 1024 screen yields 1.25 and about 1.333.
std::pair<float, float> Form1::skalierung(QSize bildschirmPixel) {
    const float breiteTwips = static_cast<float>(bildschirmPixel.width()) * TwipsProPixel;
    const float hoeheTwips = static_cast<float>(bildschirmPixel.height()) * TwipsProPixel;
    return {breiteTwips / TwipsProPixel / 1024.0f, hoeheTwips / TwipsProPixel / 768.0f};
}

void Form1::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Form_Load runs on the first show only, once the window has its screen.
    if (!m_geladen) {
        m_geladen = true;
        Form_Load();
    }
}

// Runs once. It loads the logo, sets the columns and the header, scales the form to the screen,
// fills in today's date and the settings, and defers the overdue check.
void Form1::Form_Load() {
    logo_laden();
    // From here on the grid's signals reach their handlers.
    bereit = 1;
    for (int c = 0; c < spalte::Anzahl_Spalten; ++c)
        MSFlexGrid1->setColWidth(c, Spaltenbreiten[c]);
    for (int c = 0; c < spalte::Anzahl_Spalten; ++c)
        MSFlexGrid1->setTextMatrix(0, c, Kopf[c]);
    // "Gesamt" is centred only by the first flex_kopf.
    MSFlexGrid1->setRow(0);
    for (int c : {2, 1, 3, 4, 5}) {
        MSFlexGrid1->setCol(c);
        MSFlexGrid1->setCellAlignment(4);
    }

    // A preset screen size wins. Otherwise the window's screen is used, or 1024 x 768, which gives
    // factors of 1.
    QSize bildschirm = bildschirmVorgabe.value_or(QSize());
    if (!bildschirm.isValid()) {
        const QScreen* s = screen();
        bildschirm = s ? s->size() : QSize(1024, 768);
    }
    const auto [fx, fy] = skalierung(bildschirm);
    form_anpassen(fx, fy);

    // Starts on the first position's description cell.
    MSFlexGrid1->setCol(1);
    MSFlexGrid1->setRow(1);

    // A year folder that cannot be created is not reported here; saving reports its own failure.
    jahresordnerAnlegen(p.programmverzeichnis(), p.heute());

    Text7->setText(p.heute().toString(QStringLiteral("dd.MM.yyyy")));
    // Settings are loaded before the currency is taken from their field Text6.
    Einstellungen& e = p.fenster<Einstellungen>();
    e.einstellungen_laden();
    Command2->setText(QStringLiteral("Rechnung\nAngebot\nladen"));
    Command2->setAccessibleName(QStringLiteral("Rechnung Angebot laden"));
    // waehrung and land are kept here, where blattRechnen and the cell editor's number filter read
    // them.
    waehrung = e.Text6->text();
    land = p.gebiet().land;
    // After the first paint: reading every year's journal must not hold up the window.
    QTimer::singleShot(0, this, &Form1::ueberfaelligZeigen);
}

void Form1::ueberfaelligZeigen() {
    // Builds the hint from the open items of all documents read. An empty hint hides the label.
    const journal::Belegstaende staende = journal::alleBelegstaende(p.programmverzeichnis(), nullptr, true);
    const QString text = journal::ueberfaelligHinweis(journal::offenePosten(staende), p.heute(), p.gebiet());
    Ueberfaellig->setText(text);
    Ueberfaellig->setAccessibleDescription(text);
    Ueberfaellig->setVisible(!text.isEmpty());
}

// Multiplies the stored design values, so every call compounds on the last; it runs once, from
// Form_Load. Fonts follow the vertical factor: 9.75 points at 1.333 become 13.
void Form1::form_anpassen(float faktorX, float faktorY) {
    m_breite *= faktorX;
    m_hoehe *= faktorY;
    resize(px(m_breite), px(m_hoehe));
    for (Steuerelement& s : m_elemente) {
        s.links *= faktorX;
        s.oben *= faktorY;
        s.breite *= faktorX;
        s.hoehe *= faktorY;
        s.schrift *= faktorY;
        anwenden(s);
    }
    // Captions are fitted after the new widths are in place, since the fitting measures against
    // them.
    beschriftungenEinpassen();
    // Grid column widths in twips are scaled with the horizontal factor only: 1500 at 1.25 gives
    // 1875.
    for (int c = 0; c < spalte::Anzahl_Spalten; ++c) {
        // Single precision and halves to even, as the classic rounding did (12.5 -> 12).
        const float breite = static_cast<float>(MSFlexGrid1->ColWidth(c)) * faktorX;
        MSFlexGrid1->setColWidth(c, static_cast<int>(std::nearbyint(breite)));
    }
}

void Form1::beschriftungenEinpassen() {
    // The captions keep their face, which runs wider than the one the layout was drawn with, and
    // fonts follow the vertical factor while widths follow the horizontal one (a 1280 x 1024 screen
    // is narrower than 4:3). A caption that would run past its label, or the group it belongs to,
    // gets smaller in quarter points until it fits with a little room.
    const auto einpassen = [](const std::vector<QLabel*>& gruppe) {
        // A group shares one font taken from its first label, so the six customer captions shrink
        // together.
        QFont schrift = gruppe.front()->font();
        const auto passt = [&] {
            const QFontMetrics m(schrift);
            // A caption must leave four pixels of room beyond its text's width.
            for (const QLabel* l : gruppe)
                if (m.horizontalAdvance(l->text()) + 4 > l->contentsRect().width()) return false;
            return true;
        };
        if (passt()) return;
        // Shrinks in quarter-point steps down to 6 points, and a caption that still does not fit
        // stays at 6. From 9.75 that is at most 15 steps.
        while (schrift.pointSizeF() > 6 && !passt())
            schrift.setPointSizeF(schrift.pointSizeF() - 0.25);
        for (QLabel* l : gruppe)
            l->setFont(schrift);
    };
    // The customer captions form one group.
    einpassen(std::vector<QLabel*>(Label1.begin(), Label1.end()));
    // Each of these captions is fitted on its own.
    for (QLabel* l : {Label2, Label3, Label6, Label7, Label8})
        einpassen({l});
}

// Rewrites the header after the grid was cleared. Unlike Form_Load, it also sets the alignment of
// column 6.
void Form1::flex_kopf() {
    for (int c = 0; c < spalte::Anzahl_Spalten; ++c)
        MSFlexGrid1->setTextMatrix(0, c, Kopf[c]);
    MSFlexGrid1->setRow(0);
    for (int c : {2, 1, 3, 4, 5, 6}) {
        MSFlexGrid1->setCol(c);
        MSFlexGrid1->setCellAlignment(4);
    }
}

void Form1::logo_laden() {
    // Reads logo.gif from the program folder. When logoHalter is set, it receives the image
    // instead of the preview window.
    const QImage bild = bildLesen(p.programmverzeichnis() + QStringLiteral("/logo.gif"));
    // The preview window holds the logo for printing and preview.
    if (logoHalter)
        logoHalter(bild);
    else
        p.fenster<vorschau>().logoSetzen(bild);
}

// ---- Totals -----------------------------------------------------------------------------------

void Form1::zielzeileSchreiben() {
    // The article list's target row is the current row, kept as text. The hook, when set, is told
    // at once.
    artikelZielzeile = QString::number(MSFlexGrid1->Row());
    if (zielzeileGeschrieben) zielzeileGeschrieben(artikelZielzeile);
}

void Form1::MSFlexGrid1_LeaveCell() {
    zielzeileSchreiben();
    // The target row is noted even before Form_Load, but the sheet is only worked out once the
    // form is ready.
    if (bereit != 1) return;
    blattRechnen(true);
}

void Form1::blattRechnen(bool zelleVerlassen) {
    // Gathers the calculation's inputs from the settings window and from the form.
    const Einstellungen& e = p.fenster<Einstellungen>();
    Rechenvorgaben v;
    v.netto = e.Check4->isChecked();
    // Both are written into the cells, which the document file stores as fields.
    v.standardSteuersatz = ohneFeldtrenner(e.Text1[3]->text());
    v.waehrung = ohneFeldtrenner(waehrung);
    v.gebiet = p.gebiet();
    v.gebiet.land = land;
    // The tax case chosen in the combo decides whether taxes are computed at all.
    v.ohneSteuer = ohneSteuer(steuerangabe().fall);
    // Without leaving a cell nothing is committed and no rate filled in.
    v.zeile = zelleVerlassen ? MSFlexGrid1->Row() : 0;
    v.spalte = MSFlexGrid1->Col();
    v.editorText = Text1->text();
    v.speicher = m_rechenspeicher.get();

    // The grid is read through FlexZellen. When a cell is left, the editor's text is written into
    // it before the totals are worked out.
    FlexZellen zellen(*MSFlexGrid1);
    if (zelleVerlassen) editorUebernehmen(zellen, v);
    // Totals go in and out as text. blattBerechnen reads the previous values from s and leaves the
    // new ones there.
    Summen s{Text3[0]->text(), Text3[1]->text(), Text3[2]->text(), Text3[3]->text(), Text5->text()};
    const Rechenergebnis r = blattBerechnen(zellen, v, s);
    Text3[3]->setText(s.steuer);
    Text3[0]->setText(s.gesamt);
    Text3[1]->setText(s.netto);
    Text3[2]->setText(s.bruttoRechn);
    Text5->setText(s.betrag);
    // A calculation error is shown as information, and the totals written above stay.
    if (r.fehler) p.meldung(*r.fehler, FehlerTitel, Programm::Knoepfe::OK, Programm::Symbol::Information);
}

void Form1::eingabeFestschreiben() {
    // Only what the user changed since the editor was placed: its text is otherwise the cell's own.
    if (bereit != 1 || !Text1->isModified()) return;
    MSFlexGrid1_LeaveCell();
    // Cleared so that a second call, with nothing typed since, does not write the cell again.
    Text1->setModified(false);
}

// ---- Cell editing -----------------------------------------------------------------------------

void Form1::editor_platzieren() {
    // Fills the editor with the current cell's text and names it after its column for screen
    // readers. It then gives it the grid's font and lays it over the cell.
    FlexGrid& g = *MSFlexGrid1;
    Text1->setText(g.Text());
    // Named after its column, so a screen reader says which value is being typed.
    Text1->setAccessibleName(g.Row() > 0 ? g.TextMatrix(0, g.Col()) : QStringLiteral("Zelle"));
    QFont f(g.FontName());
    // Two points smaller than the grid's font, never below one point.
    f.setPointSizeF(std::max(1.0, g.FontSize() - 2));
    Text1->setFont(f);
    const int hoehe = g.CellHeight();
    int breite = g.CellWidth();
    // A cell running past the grid's right edge is cut at it. A cell at 11000 twips and 1500 wide,
    // in the 11565-twip grid, keeps 565.
    if (g.CellLeft() + g.CellWidth() > g.Width()) breite = g.Width() - g.CellLeft();
    Text1->setGeometry(px(g.Left() + g.CellLeft()), px(g.Top() + g.CellTop()), std::max(1, px(breite)),
                       std::max(1, px(hoehe)));
    Text1->raise();
    editorZuschneiden();
}

void Form1::editorZuschneiden() {
    // The editor lies on the window, not in the grid: where the grid's cell area does not show the
    // cell (scrolled away, under the header), the editor is cut to match instead of covering it.
    const QRect flaeche = MSFlexGrid1->viewport()->geometry().translated(MSFlexGrid1->pos());
    const QRect sichtbar = Text1->geometry() & flaeche;
    // The header row always shows whole. Otherwise a fully visible editor gets no mask, a hidden
    // one a one-pixel region outside itself, and a partly visible one its visible part in its own
    // coordinates.
    if (MSFlexGrid1->Row() <= 0 || sichtbar == Text1->geometry())
        Text1->clearMask();
    else if (sichtbar.isEmpty())
        Text1->setMask(QRegion(-1, -1, 1, 1));
    else
        Text1->setMask(QRegion(sichtbar.translated(-Text1->pos())));
}

void Form1::editorMitrollen() {
    // Follows the cell when the grid scrolls; its text stays as typed.
    if (bereit != 1 || MSFlexGrid1->Row() != m_zeile || MSFlexGrid1->Col() != m_spalte) return;
    const FlexGrid& g = *MSFlexGrid1;
    // Only the position changes; the size stays as editor_platzieren set it.
    Text1->move(px(g.Left() + g.CellLeft()), px(g.Top() + g.CellTop()));
    editorZuschneiden();
}

void Form1::MSFlexGrid1_RowColChange() {
    // m_beschaeftigt stops a nested call while the editor is being placed and focused.
    if (bereit != 1 || m_beschaeftigt) return;
    m_beschaeftigt = true;
    FlexGrid& g = *MSFlexGrid1;
    // Only a real change of cell moves the editor. m_zeile and m_spalte remember the cell it was
    // placed on.
    if (g.Row() != m_zeile || g.Col() != m_spalte) {
        m_zeile = g.Row();
        m_spalte = g.Col();
        editor_platzieren();
        Text1->setText(g.Text());
        Text1->show();
        if (Text1->isVisible()) Text1->setFocus();
        // Selecting the whole text lets typing replace the cell's value.
        if (!Text1->text().isEmpty()) Text1->selectAll();
        Text1->show();
        Text1->setFocus();
    }
    m_beschaeftigt = false;
}

void Form1::MSFlexGrid1_Click() {
    zielzeileSchreiben();
    FlexGrid& g = *MSFlexGrid1;
    Text1->setText(g.Text());
    Text1->show();
    if (Text1->isVisible()) Text1->setFocus();
    Text1->end(false);
    // A click edits only columns 1 to 4. A click on Gesamt (6) edits MWST (4), and a click on Pos.
    // (0) edits Bezeichnung.
    if (g.Col() > 4) g.setCol(4);
    if (g.Col() <= 0) g.setCol(1);
    editor_platzieren();
    Text1->show();
    Text1->setFocus();
    if (!Text1->text().isEmpty()) Text1->selectAll();
}

void Form1::MSFlexGrid1_GotFocus() {
    // Entering the grid places the editor on its current cell.
    MSFlexGrid1_RowColChange();
    zielzeileSchreiben();
}

void Form1::MSFlexGrid1_LostFocus() {
    zielzeileSchreiben();
}

void Form1::Text1_LostFocus() {
    // The text is not committed here: it reaches the cell only when the current cell changes.
    Text1->hide();
    // If the current cell changed, for example through a click elsewhere in the grid, the editor
    // reappears there.
    MSFlexGrid1_RowColChange();
}

void Form1::Text1_DblClick() {
    // Double-clicks count only in the Bezeichnung column. The target row is noted in any case, but
    // the article list opens only with Autoartikel checked.
    if (MSFlexGrid1->Col() != spalte::Bezeichnung) return;
    zielzeileSchreiben();
    if (Check1[0]->isChecked()) artikellisteZeigen();
}

// Moves the current cell for the classic key codes. Every key that is not returned early ends in
// MSFlexGrid1_RowColChange.
void Form1::Text1_KeyDown(int& KeyCode, int Shift) {
    Q_UNUSED(Shift);
    FlexGrid& g = *MSFlexGrid1;
    // A KeyCode set to 0 tells eventFilter the key was used up. Keys left unchanged go on to the
    // editor.
    switch (KeyCode) {
    // Backspace edits the text and moves nothing.
    case vbKeyBack:
        return;
    case vbKeyRight:
        KeyCode = 0;
        // MWST (column 4) is the last column Right reaches.
        if (g.Col() == 4) return;
        // From the last column, Right wraps to the next row's description if there is a next row.
        if (g.Col() == g.Cols() - 1) {
            if (g.Row() < g.Rows() - 1) {
                g.setCol(1);
                g.setRow(g.Row() + 1);
            }
        } else {
            g.setCol(g.Col() + 1);
        }
        break;
    // From row 11, Up lands on row 9, and from row 42 on row 40.
    case vbKeyUp:
        KeyCode = 0;
        // Rows 10 and 41 are stepped over on the way up.
        if (g.Row() == 11) g.setRow(10);
        if (g.Row() == 42) g.setRow(41);
        if (g.Row() > 1) g.setRow(g.Row() - 1);
        break;
    case vbKeyDown:
    case vbKeyReturn:
        KeyCode = 0;
        if (g.Col() == 1 && g.Row() == 0) g.setRow(1);
        // Down or Return on the last row adds a row, so the sheet grows as one types downward.
        if (g.Row() == g.Rows() - 1) g.setRows(g.Rows() + 1);
        g.setRow(g.Row() + 1);
        break;
    case vbKeyLeft:
        KeyCode = 0;
        // Left stops at the description column.
        if (g.Col() <= 1) return;
        g.setCol(g.Col() - 1);
        break;
    default:
        break;
    }
    // Whether the key moved the cell or not, RowColChange places the editor if the cell changed.
    MSFlexGrid1_RowColChange();
}

void Form1::Text1_KeyPress(int& KeyAscii) {
    // Return was already handled as a move in Text1_KeyDown. Here it is swallowed so the editor
    // gets no character.
    if (KeyAscii == vbKeyReturn) {
        KeyAscii = 0;
        return;
    }
    if (KeyAscii == vbKeyTab) {
        // Tab moves exactly as Right does.
        int rechts = vbKeyRight;
        Text1_KeyDown(rechts, 0);
        KeyAscii = 0;
        return;
    }
    const int c = MSFlexGrid1->Col();
    // In the quantity and price cells, Check_NumericKey sees the editor's text, cursor and
    // selection; with nothing selected, the selection starts at the cursor with length 0. It
    // answers the character to insert, or 0 to drop it.
    if (c == spalte::Anzahl || c == spalte::Einzelpreis) {
        TextfeldZustand z;
        z.text = Text1->text();
        z.cursor = Text1->cursorPosition();
        z.auswahlStart = Text1->hasSelectedText() ? Text1->selectionStart() : z.cursor;
        z.auswahlLaenge = static_cast<int>(Text1->selectedText().size());
        KeyAscii = Check_NumericKey(KeyAscii, true, true, &z, land);
    }
}

bool Form1::eventFilter(QObject* o, QEvent* e) {
    // Only the cell editor's events are handled here; others go on as usual.
    if (o != Text1) return QWidget::eventFilter(o, e);
    switch (e->type()) {
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        // Qt keys become the classic codes the handlers expect.
        int code = 0;
        switch (k->key()) {
        case Qt::Key_Backspace:
            code = vbKeyBack;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            code = vbKeyReturn;
            break;
        case Qt::Key_Left:
            code = vbKeyLeft;
            break;
        case Qt::Key_Up:
            code = vbKeyUp;
            break;
        case Qt::Key_Right:
            code = vbKeyRight;
            break;
        case Qt::Key_Down:
            code = vbKeyDown;
            break;
        case Qt::Key_Tab: {
            // Tab acts as Right (reaching the editor as a typed character); Shift+Tab as Left.
            int ascii = vbKeyTab;
            Text1_KeyPress(ascii);
            return true;
        }
        case Qt::Key_Backtab: {
            int links = vbKeyLeft;
            Text1_KeyDown(links, 0);
            return true;
        }
        default:
            code = andereTaste;
            break;
        }
        // Modifier bits as the classic handler takes them: Shift 1, Ctrl 2, Alt 4, so Ctrl+Shift
        // is 3.
        int shift = 0;
        if (k->modifiers() & Qt::ShiftModifier) shift |= 1;
        if (k->modifiers() & Qt::ControlModifier) shift |= 2;
        if (k->modifiers() & Qt::AltModifier) shift |= 4;
        Text1_KeyDown(code, shift);
        // Text1_KeyDown used the key for a move.
        if (code == 0) return true;
        if (int ascii = steuerzeichen(k)) {
            // A shortcut is a control character to the key-press handler (Ctrl+V is 22): the
            // number filter of the quantity and price cells rejects it, so nothing is pasted there.
            if (ascii == vbKeyTab || ascii == vbKeyReturn) return false;
            Text1_KeyPress(ascii);
            return ascii == 0;
        }
        const QString t = k->text();
        // Several characters at once, or a Ctrl or Alt combination, go to the editor untouched.
        if (t.size() != 1 || k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
        // Only characters reach the key-press handler; Delete, Escape and the like are editing keys.
        const int vorher = t.at(0).unicode();
        // Backspace still reaches the handler as character 8.
        if (!t.at(0).isPrint() && vorher != vbKeyBack) return false;
        int ascii = vorher;
        Text1_KeyPress(ascii);
        if (ascii == 0) return true;
        if (ascii != vorher) {
            // The filter exchanged the character (a point typed for the decimal comma).
            const int frei =
                Text1->maxLaenge() - static_cast<int>(Text1->text().size() - Text1->selectedText().size());
            if (frei > 0) Text1->insert(QString(QChar(ascii)));
            return true;
        }
        return false;
    }
    case QEvent::FocusOut: {
        // Switching to another window or opening the context menu keeps the editor where it is.
        const auto grund = static_cast<QFocusEvent*>(e)->reason();
        if (grund != Qt::ActiveWindowFocusReason && grund != Qt::PopupFocusReason) Text1_LostFocus();
        return false;
    }
    case QEvent::MouseButtonDblClick:
        // A left double-click may open the article list, and the editor still gets the event.
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) Text1_DblClick();
        return false;
    default:
        return false;
    }
}

// ---- Commands ---------------------------------------------------------------------------------

void Form1::Check1_Click(int index) {
    // Both boxes come here. The title and the save button follow box 1, whichever box changed.
    Q_UNUSED(index);
    if (Check1[1]->isChecked()) {
        Label4->setText(QStringLiteral("Angebot"));
        Command1->setText(QStringLiteral("aktuelles Angebot speichern"));
    } else {
        // In net mode the title goes back to "Nettorechnung": printing chooses the total by it.
        const bool netto = p.fenster<Einstellungen>().Check4->isChecked();
        Label4->setText(netto ? QStringLiteral("Nettorechnung") : QStringLiteral("Rechnung"));
        Command1->setText(QStringLiteral("aktuelle Rechnung speichern"));
    }
    Command1->setAccessibleName(Command1->text());
}

void Form1::Command3_Click(int index) {
    // Reloaded before every command, so a replaced logo.gif counts for printing.
    logo_laden();
    switch (index) {
    case 0:
        // A customer is saved only when name, owner, street or town is filled in. A customer
        // number or the optional line alone is not enough.
        if (!Text4[0]->text().isEmpty() || !Text4[1]->text().isEmpty() || !Text4[2]->text().isEmpty() ||
            !Text4[3]->text().isEmpty())
            kundeSpeichern();
        break;
    case 1:
        adressbuchZeigen();
        break;
    case 2: {
        Einstellungen& e = p.fenster<Einstellungen>();
        // Shown, repainted, raised and activated, so the settings window comes to the front even
        // when it is already open.
        e.show();
        e.update();
        e.raise();
        e.activateWindow();
        break;
    }
    case 3:
        allesDrucken();
        break;
    case 4:
        blattLeeren();
        break;
    default:
        break;
    }
}

Steuerangabe Form1::steuerangabe() const {
    Steuerangabe s;
    // Index 0, or -1 when nothing is chosen, leaves the case at Steuerangabe's default.
    const int i = Combo1->currentIndex();
    if (i > 0 && i < static_cast<int>(AlleBesteuerungen.size()))
        s.fall = AlleBesteuerungen[static_cast<std::size_t>(i)];
    s.ustidKaeufer = ustidNormiert(Text9->text());
    return s;
}

void Form1::steuerangabeSetzen(const Steuerangabe& s) {
    // The combo's index is the case's position in AlleBesteuerungen, as the constructor filled it.
    const auto i = std::find(AlleBesteuerungen.begin(), AlleBesteuerungen.end(), s.fall) - AlleBesteuerungen.begin();
    Combo1->setCurrentIndex(static_cast<int>(i));
    Text9->setText(s.ustidKaeufer);
    // Setting the index by code emits no activated signal, so the recalculation is started here.
    Combo1_Click();
}

void Form1::Combo1_Click() {
    // What was typed into the editor counts; then the whole sheet is worked out under the case.
    eingabeFestschreiben();
    if (bereit == 1) blattRechnen(false);
    // The editor shows its cell as the recalculation left it (a rate may have become 0).
    if (bereit == 1 && !Text1->isModified()) Text1->setText(MSFlexGrid1->Text());
}

void Form1::blattLeeren() {
    // With the file path cleared, Stornieren and Rechnungskorrektur refuse until a document is
    // loaded again.
    datei.clear();
    bezug.reset();
    Combo1->setCurrentIndex(0);
    Text9->setText(QString());
    Text1->setText(QString());
    MSFlexGrid1->Clear();
    flex_kopf();
    Einstellungen& e = p.fenster<Einstellungen>();
    // Settings are reloaded and the currency is taken anew from them, as in Form_Load.
    e.einstellungen_laden();
    MSFlexGrid1->setCol(1);
    MSFlexGrid1->setRow(1);
    waehrung = e.Text6->text();
}

void Form1::Command6_Click() {
    // The header and one position row always stay.
    if (MSFlexGrid1->Rows() > 2) MSFlexGrid1->setRows(MSFlexGrid1->Rows() - 1);
}

void Form1::Command4_Click() {
    artikellisteZeigen();
}

void Form1::closeEvent(QCloseEvent* e) {
    // Closing the main window ends the program at once, without questions.
    e->accept();
    // In a test run the window closes without ending the event loop.
    if (!p.istTest()) QCoreApplication::quit();
}

void Form1::Command9_Click() {
    p.eRechnungAuswaehlen(this);
}

void Form1::Command10_Click() {
    const QString titel = QStringLiteral("Stornieren");
    // Only a loaded document that is not an offer, with the Angebot / Rechnung box unchecked, can
    // be cancelled.
    if (datei.isEmpty() || Check1[1]->isChecked()) {
        p.meldung(QStringLiteral("Storniert wird eine gespeicherte und ausgestellte Rechnung. Bitte öffnen Sie "
                                 "sie zuerst mit „Rechnung / Angebot laden“."),
                  titel, Programm::Knoepfe::OK, Programm::Symbol::Information);
        return;
    }
    // Passes the file's base name along with its path, for example "1001" for 1001.rcn.
    p.stornierenNachFrage(datei, QFileInfo(datei).completeBaseName());
}

void Form1::Command12_Click() {
    // Uses the same condition as Stornieren: a loaded invoice, not an offer.
    if (datei.isEmpty() || Check1[1]->isChecked()) {
        p.meldung(QStringLiteral("Korrigiert wird eine gespeicherte und ausgestellte Rechnung. Bitte öffnen Sie "
                                 "sie zuerst mit „Rechnung / Angebot laden“."),
                  QStringLiteral("Rechnungskorrektur"), Programm::Knoepfe::OK, Programm::Symbol::Information);
        return;
    }
    p.korrekturBeginnen(datei);
}

void Form1::Command11_Click() {
    p.rechnungsbuchZeigen();
}

void Form1::dragEnterEvent(QDragEnterEvent* e) {
    // Whether a drag is accepted is left to erechnungZiehen.
    erechnungZiehen(e);
}

void Form1::dropEvent(QDropEvent* e) {
    // An empty path means the drop is ignored.
    if (const QString datei = erechnungFallenlassen(e); !datei.isEmpty()) p.eRechnungOeffnen(datei);
}
