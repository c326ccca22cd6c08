/*
 * A modeless window that lists the article entries read from the article file and inserts the
 * selected one into the main window's sheet. Adding builds an entry from the three fields, puts it
 * at the row artikelEinordnen chooses and rewrites the whole file. Deleting removes the selected
 * entry and rewrites the file too. The target row lives in the main window: the constructor copies
 * it into Text3 and installs a callback there that keeps it current, and the destructor removes
 * that callback. The close box only marks the state as discarded, so the next zeigen() clears the
 * fields and rereads the file, while "Schließen" just hides the window.
 */
#include "masterdata/ui/form5.h"

#include "amounts/betrag.h"
#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "app/ui/steuerelemente.h"
#include "documents/dokument.h"
#include "masterdata/artikel.h"
#include "sheet/ui/flexgrid.h"
#include "sheet/zellen.h"

#include <QCloseEvent>
#include <QDir>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <optional>

namespace {
// Handed by einfuegen to the main window's editor key handler after the three cells are written,
// as if that key had been pressed there.
constexpr int vbKeyRight = 39;

// Strips the '&' mnemonic markers, so "&Schließen" gets the accessible name "Schließen".
QString ohneKuerzel(QString s) {
    return s.remove(QLatin1Char('&'));
}


/// The parts an entry inserts. Price and rate are read from their whole fixed columns (12 and 5
/// characters after the tab): a price cut to 10 characters, with its last digit taken into the rate,
/// would reach the sheet as a different amount.
std::optional<Artikel> einzufuegen(const QString& eintrag) {
    // A nullopt from artikelAuslesen passes straight through, and einfuegen then writes no cell.
    std::optional<Artikel> a = artikelAuslesen(eintrag);
    if (a) {
        // Full-length entries have their tab at 40 and shorter ones at 30. In a full entry the
        // price is characters 41–52 and the rate 53–57; in a shorter one they are 31–42 and 43–47.
        const qsizetype tab = eintrag.size() == ArtikelLaenge ? 40 : 30;
        // Cells are fields of the document file, which cannot hold ";".
        a->bezeichnung = ohneFeldtrenner(a->bezeichnung);
        a->editortext = ohneFeldtrenner(a->editortext);
        a->preis = ohneFeldtrenner(ohneBlanks(eintrag.mid(tab + 1, 12)));
        a->satz = ohneFeldtrenner(ohneBlanks(eintrag.mid(tab + 13, 5)));
    }
    return a;
}
} // namespace

// f is bound once to the main window from programm.fenster<Form1>() and serves for the target row,
// the grid and the editor from then on.
Form5::Form5(Programm& programm) : QWidget(nullptr), p(programm), f(programm.fenster<Form1>()) {
    setWindowTitle(QStringLiteral("Artikelliste"));
    setAccessibleName(QStringLiteral("Artikelliste"));
    // Fixed border, no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Integer division gives a fixed 899 × 642 area, which the hard-coded child geometries below
    // are laid out for.
    setFixedSize(13485 / 15, 9630 / 15);

    // Buttons keep the '&' in their caption for the shortcut but not in their accessible name.
    auto knopf = [](QWidget* eltern, const QString& titel) {
        auto* k = new QPushButton(titel, eltern);
        k->setAccessibleName(ohneKuerzel(titel));
        return k;
    };
    auto feld = [](QWidget* eltern, const QString& name, int max) {
        auto* t = new Textfeld(eltern);
        t->setAccessibleName(name);
        t->setMaxLaenge(max);
        return t;
    };

    List1 = new QListWidget(this);
    List1->setAccessibleName(QStringLiteral("Artikel"));
    List1->setToolTip(QStringLiteral("Doppelklick fügt ausgewählten Artikel der Rechnung zu."));
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPointSizeF(12);
    courier.setBold(true);
    List1->setFont(courier);
    List1->setGeometry(8, 8, 883, 392);
    // Double-clicks arrive at the list's viewport, not at the list widget itself, so the filter
    // has to sit on the viewport.
    List1->viewport()->installEventFilter(this);

    Command4 = knopf(this, QStringLiteral("Artikel auswählen und in die Rechnung einfügen"));
    Command4->setGeometry(8, 408, 420, 36);
    Command1 = knopf(this, QStringLiteral("&Schließen"));
    Command1->setGeometry(771, 408, 120, 36);

    Frame1 = new QGroupBox(QStringLiteral("Artikel hinzufügen"), this);
    Frame1->setAccessibleName(Frame1->title());
    Frame1->setGeometry(8, 456, 660, 150);
    const QStringList titel{QStringLiteral("Bezeichnung"), QStringLiteral("Preis"), QStringLiteral("MWST")};
    Text1 = feld(Frame1, titel[0], 40);
    QFont gross(QStringLiteral("Courier New"));
    gross.setStyleHint(QFont::TypeWriter);
    gross.setPointSizeF(14.25);
    Text1->setFont(gross);
    Text1->setGeometry(10, 46, 470, 32);
    Text2 = feld(Frame1, titel[1], 10);
    Text2->setGeometry(490, 46, 96, 32);
    Text4 = feld(Frame1, titel[2], 5);
    for (Textfeld* t : {Text2, Text4})
        t->setZahlenfeld([] { return true; }, [this] { return p.gebiet().land; });
    Text4->setGeometry(594, 46, 56, 32);
    const std::array<Textfeld*, 3> felder{Text1, Text2, Text4};
    for (std::size_t i = 0; i < 3; ++i) {
        Label1[i] = new QLabel(titel[static_cast<qsizetype>(i)], Frame1);
        Label1[i]->setBuddy(felder[i]);
        // Each label sits just above its field, with the field's x and width.
        Label1[i]->setGeometry(felder[i]->x(), 24, felder[i]->width(), 20);
    }
    // These filters give the two number fields their key filtering and their reformatting on focus
    // loss; see eventFilter.
    Text2->installEventFilter(this);
    Text4->installEventFilter(this);
    Command2 = knopf(Frame1, QStringLiteral("Jetzt hinzufügen"));
    Command2->setGeometry(10, 96, 200, 40);

    Frame2 = new QGroupBox(QStringLiteral("Artikel löschen"), this);
    Frame2->setAccessibleName(Frame2->title());
    Frame2->setGeometry(676, 456, 215, 150);
    Command3 = knopf(Frame2, QStringLiteral("&Markierten Artikel löschen"));
    Command3->setGeometry(8, 46, 199, 40);

    Text3 = feld(this, QStringLiteral("Zielzeile"), 0);
    Text3->setGeometry(851, 612, 40, 24);
    Text3->setToolTip(QStringLiteral("Zeile der Rechnung, in die der Artikel eingefügt wird"));

    connect(Command1, &QPushButton::clicked, this, &Form5::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form5::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form5::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Form5::Command4_Click);

    // The main window writes the target row; this field follows it.
    Text3->setText(f.artikelZielzeile);
    // Form1 calls this whenever it writes the target row; the destructor resets it.
    f.zielzeileGeschrieben = [this](const QString& zeile) { Text3->setText(zeile); };

    artikel_laden();
}

// The hatFenster check keeps f from being touched once the main window no longer exists.
Form5::~Form5() {
    // The main window may outlive this window; it must not call into it any more.
    if (p.hatFenster<Form1>()) f.zielzeileGeschrieben = nullptr;
}

// The path is derived from the working directory at each call, so a change of directory switches
// the file that the next load or save uses.
QString Form5::dateipfad() {
    return artikelPfad(QDir::currentPath());
}

// The :: selects the free function of the same name that reads the file; without it the call would
// name this member.
void Form5::artikel_laden() {
    List1->clear();
    List1->addItems(::artikel_laden(dateipfad()));
}

// Nonzero codes from the free writer are turned into text by artikelSpeicherfehler. The return
// value tells the caller whether the file now matches the list.
bool Form5::artikel_speichern() {
    const int fehler = ::artikel_speichern(dateipfad(), eintraege());
    if (fehler == 0) return true;
    p.meldung(artikelSpeicherfehler(fehler), QStringLiteral("Artikelliste"), Programm::Knoepfe::OK,
              Programm::Symbol::Fehler);
    return false;
}

QStringList Form5::eintraege() const {
    QStringList e;
    e.reserve(List1->count());
    for (int i = 0; i < List1->count(); ++i)
        e.append(List1->item(i)->text());
    return e;
}

// raise and activateWindow bring an already open window to the front, above the main window.
void Form5::zeigen() {
    if (m_entladen) zuruecksetzen();
    show();
    raise();
    activateWindow();
}

// m_entladen is cleared first, so a later zeigen() does not reset again. Then the target row is
// restored from Form1 and the file is reread, so entries that were added but never saved are
// dropped.
void Form5::zuruecksetzen() {
    m_entladen = false;
    Text1->clear();
    Text2->clear();
    Text4->clear();
    Text3->setText(f.artikelZielzeile);
    artikel_laden();
}

void Form5::closeEvent(QCloseEvent* e) {
    // The close box discards the window's state: the next use starts over from the file.
    m_entladen = true;
    QWidget::closeEvent(e);
}

void Form5::Command1_Click() {
    hide();
}

void Form5::Command2_Click() {
    // The price field gets artikelEintrag's preisfeld back even when the entry is rejected.
    const NeuerArtikel n = artikelEintrag(Text1->text(), Text2->text(), Text4->text(), p.gebiet());
    Text2->setText(n.preisfeld);
    if (!n.fehler.isEmpty()) {
        p.meldung(n.fehler, QStringLiteral("Artikel hinzufügen"), Programm::Knoepfe::OK,
                  Programm::Symbol::Information);
        return;
    }
    QStringList e = eintraege();
    // artikelEinordnen works on a copy of the entries and returns the row that keeps the list in
    // order; the entry is then inserted into the list at that row.
    const int index = static_cast<int>(artikelEinordnen(e, n.eintrag));
    List1->insertItem(index, n.eintrag);
    List1->scrollToItem(List1->item(index));
    // On failure the entry stays in the list and goes into the file with the next successful save.
    artikel_speichern();
}

void Form5::Command3_Click() {
    const QList<QListWidgetItem*> gewaehlt = List1->selectedItems();
    if (gewaehlt.isEmpty()) return;
    // Only the first selected entry is removed. The selection then moves up one row, so deleting
    // row 3 makes row 2 current, and deleting row 0 leaves nothing current.
    const int n = List1->row(gewaehlt.first());
    delete List1->takeItem(n);
    List1->clearSelection();
    if (n > 0) {
        List1->setCurrentRow(n - 1);
    } else {
        List1->setCurrentItem(nullptr);
    }
    artikel_speichern();
}

void Form5::Command4_Click() {
    einfuegen();
}

void Form5::List1_DblClick() {
    einfuegen();
}

void Form5::einfuegen() {
    const QString zeile = Text3->text();
    bool zahl = false;
    const int r = zeile.trimmed().toInt(&zahl);
    // After trimming, the row must be a whole number from 1 to Rows() − 1. With 20 grid rows, "5"
    // and " 5 " pass, while "", "0", "20" and "abc" bring the message and insert nothing.
    if (zeile.isEmpty() || !zahl || r < 1 || r >= f.MSFlexGrid1->Rows()) {
        p.meldung(ArtikelKeinFeld, ArtikelEinfuegenTitel, Programm::Knoepfe::OK, Programm::Symbol::Keins);
        return;
    }
    const QList<QListWidgetItem*> gewaehlt = List1->selectedItems();
    const QString eintrag = gewaehlt.isEmpty() ? QString() : gewaehlt.first()->text();
    if (const auto a = einzufuegen(eintrag)) {
        FlexGrid& g = *f.MSFlexGrid1;
        // Description, price and rate must land in their own columns whatever cell was current:
        // start from the description cell of the target row (leaving the old cell commits it).
        if (g.Row() != r || g.Col() != spalte::Bezeichnung) {
            g.setCol(spalte::Bezeichnung);
            g.setRow(r);
        }
        g.setTextMatrix(r, spalte::Bezeichnung, a->bezeichnung);
        f.Text1->setText(a->editortext);
        g.setTextMatrix(r, spalte::Einzelpreis, a->preis);
        g.setTextMatrix(r, spalte::MWST, a->satz);
        // After the cells are written, the editor is given this key. It then shows "1", fully
        // selected with the cursor at the start, once the main window is active again.
        int taste = vbKeyRight;
        f.Text1_KeyDown(taste, 0);
        f.Text1->setText(QStringLiteral("1"));
        hide();
        f.activateWindow();
        f.Text1->setCursorPosition(0);
        f.Text1->setFocus();
        f.Text1->selectAll();
    }
    // Runs whether or not an entry was inserted, so a double-click on an empty list still reaches
    // the main window's leave-cell handling.
    f.MSFlexGrid1_LeaveCell();
}

void Form5::Text2_LostFocus() {
    Text2->setText(zweiStellenText(Text2->text(), p.gebiet()));
}

void Form5::Text4_LostFocus() {
    Text4->setText(zweiStellenText(Text4->text(), p.gebiet()));
}

// Returning false after the double-click lets the list still handle it. For key presses in the
// number fields, the result of zifferntasteFiltern decides whether the key is swallowed.
bool Form5::eventFilter(QObject* o, QEvent* e) {
    if (o == List1->viewport() && e->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        // Also on the empty part of the list: with nothing selected the sheet is only recalculated.
        List1_DblClick();
        return false;
    }
    if ((o == Text2 || o == Text4) && e->type() == QEvent::KeyPress)
        return zifferntasteFiltern(static_cast<Textfeld*>(o), static_cast<QKeyEvent*>(e), p.gebiet().land);
    if (e->type() == QEvent::FocusOut) {
        // Switching windows or opening the context menu is not leaving the field.
        const auto grund = static_cast<QFocusEvent*>(e)->reason();
        if (grund != Qt::ActiveWindowFocusReason && grund != Qt::PopupFocusReason) {
            if (o == Text2) Text2_LostFocus();
            if (o == Text4) Text4_LostFocus();
        }
    }
    return QWidget::eventFilter(o, e);
}
