/*
 * Shows a one-page print preview and holds the company letterhead that printing reads from it. The
 * hidden line edits keep the five letterhead texts, briefkopf_setzen composes them into the
 * briefkopf member, and Picture1 carries the logo; holderEinsetzen copies all three into print
 * data. Druckvorschau records the page against the selected printer's metrics, plays the recording
 * onto the page image m_seite and hands a copy to the label Picture2. The page image is created
 * lazily by seiteLeeren, whichever of showEvent, seitenbild or Druckvorschau needs it first.
 */
#include "printing/ui/vorschau.h"

#include "app/ui/programm.h"
#include "base/dateihilfen.h"
#include "printing/ui/drucker.h"
#include "settings/profil.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>

namespace {
// The window's layout is given in twips; the screen shows 15 twips per pixel (96 dpi).
constexpr int px(double twips) {
    // Adding 0.5 before truncating rounds to the nearest pixel for the non-negative inputs used
    // here: px(540) is 36 + 0.5 = 36.5, cut to 36, and px(1485) is 99.5, cut to 99.
    return static_cast<int>(twips / 15.0 + 0.5);
}
// Page size in twips; through px it gives a 757 × 973 pixel page (11355 / 15 = 757, 14595 / 15 =
// 973), the size of both the page label and the page image.
constexpr int SeiteBreite = 11355;
constexpr int SeiteHoehe = 14595;
const QColor Schatten(0x40, 0x40, 0x40);
} // namespace

// m_drucker starts at the program's printer list and can be swapped with setDrucker; p is kept for
// the messages Druckvorschau shows.
vorschau::vorschau(Programm& programm) : QWidget(nullptr), p(programm), m_drucker(&programm.drucker()) {
    setWindowTitle(QStringLiteral("Form2"));
    setWindowIcon(Programm::symbol());
    // The window is fixed at 926 × 997 pixels, so the twip positions of the page, the shadow and
    // the button stay where paintEvent and the constructor place them.
    setFixedSize(px(13890), px(14955));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // Each holder is a hidden line edit used only as text storage; parenting it to this window
    // lets Qt delete it with the window, and the names make it findable by object or accessible
    // name.
    auto holder = [this](const QString& name) {
        auto* t = new QLineEdit(this);
        t->setObjectName(name);
        t->setAccessibleName(name);
        t->hide();
        return t;
    };
    Text2 = holder(QStringLiteral("Firmenname"));
    Text3 = holder(QStringLiteral("Zeile 2"));
    Text4 = holder(QStringLiteral("Anschrift"));
    Text5 = holder(QStringLiteral("Kontakt"));
    Absender = holder(QStringLiteral("Absender"));

    Picture2 = new QLabel(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setAccessibleName(QStringLiteral("Seite"));
    // The page label sits at (36, 9) and is 757 × 973 pixels, the same size as the image from
    // seiteLeeren, so the page is shown unscaled.
    Picture2->setGeometry(px(540), px(135), px(SeiteBreite), px(SeiteHoehe));
    Picture2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAccessibleName(QStringLiteral("Logo"));
    Picture1->setStyleSheet(QStringLiteral("background: white; border: none;"));
    // Without a logo the holder is hidden and 1 × 1 pixels; logoSetzen fills and resizes it but
    // never shows it.
    Picture1->setGeometry(0, 0, 1, 1);
    Picture1->hide();

    Command1 = new QPushButton(QStringLiteral("Schließen"), this);
    Command1->setAccessibleName(QStringLiteral("Schließen"));
    Command1->setGeometry(px(12285), px(90), px(1470), px(1680));
    Command1->setStyleSheet(QStringLiteral("background-color: #FFC0C0;"));
    // The button hides rather than closes, so the window with its held texts and logo stays
    // available to printing after the user leaves the preview.
    connect(Command1, &QPushButton::clicked, this, &QWidget::hide);
    // The page picture (about 6 MB with its copy on the label) is made when first drawn or shown:
    // the window exists from the start, and most sessions never preview.
}

Briefkopftexte vorschau::briefkopftexte() const {
    return {Text2->text(), Text3->text(), Text4->text(), Text5->text(), Absender->text()};
}

void vorschau::setBriefkopftexte(const Briefkopftexte& t) {
    Text2->setText(t.firmenname);
    Text3->setText(t.zeile2);
    Text4->setText(t.anschrift);
    Text5->setText(t.kontakt);
    Absender->setText(t.absender);
}

void vorschau::briefkopfLaden(const QString& myinifile) {
    // The leading :: calls the free loader from the settings; without it the name would resolve to
    // this member and recurse.
    setBriefkopftexte(::briefkopfLaden(myinifile));
}

void vorschau::briefkopf_setzen(const std::array<QString, 4>& combo4, const QString& myinifile) {
    // Font and size are read as raw stored text with gespeichert, not through ladewert, so the
    // table's defaults "Arial" and "20" are not filled in here and an empty key passes an empty
    // string.
    const Profil profil = Profil::laden(myinifile);
    briefkopf = ::briefkopf_setzen(briefkopftexte(), combo4, gespeichert(profil, Schluessel::Schriftart),
                                   gespeichert(profil, Schluessel::Groesse));
}

void vorschau::logoSetzen(const QImage& bild) {
    // A null image clears the label and shrinks it back to 1 × 1 instead of keeping the previous
    // logo.
    if (bild.isNull()) {
        Picture1->clear();
        Picture1->resize(1, 1);
        return;
    }
    // Example: a 300 × 200 pixel image leaves the holder 300 × 99, since px(1485) is 99.
    Picture1->setPixmap(QPixmap::fromImage(bild));
    // Only the holder is cut to 1485 twips; the picture is drawn at its own size.
    Picture1->resize(bild.width(), std::min(bild.height(), px(1485)));
}

QImage vorschau::logo() const {
    // Whoever filled the holder (the logo refresh or the settings preview), its picture is the logo.
    const QPixmap pm = Picture1->pixmap();
    // A label without a pixmap yields a null QImage, which holderEinsetzen passes on as the logo.
    return pm.isNull() ? QImage() : pm.toImage();
}

void vorschau::holderEinsetzen(Druckdaten& d) const {
    d.briefkopf = briefkopf;
    d.absender = Absender->text();
    d.logo = logo();
}

void vorschau::seiteLeeren() {
    // Recreating the image discards anything drawn before; RGB32 carries no alpha, and the white
    // fill gives the blank page.
    m_seite = QImage(px(SeiteBreite), px(SeiteHoehe), QImage::Format_RGB32);
    // 3780 dots per metre is 96 dpi, matching the 15 twips per pixel of px, so the image reports
    // the screen resolution.
    m_seite.setDotsPerMeterX(3780);
    m_seite.setDotsPerMeterY(3780);
    m_seite.fill(Qt::white);
    Picture2->setPixmap(QPixmap::fromImage(m_seite));
}

void vorschau::Druckvorschau(Druckdaten d) {
    // The letterhead, sender and logo in d are replaced by this window's holders, whatever the
    // caller set; d is taken by value, so the caller's data is untouched.
    holderEinsetzen(d);
    Drucker& drucker = *m_drucker;
    const QString vorher = drucker.aktueller();
    // The check comes before drucker_waehlen, so on this path the selection is never changed and
    // needs no restoring.
    if (d.einstellungen.drucker.isEmpty()) {
        p.meldung(QStringLiteral("Kein Drucker verfügbar - Druckfehler"));
        return;
    }
    drucker.drucker_waehlen(d.einstellungen.drucker);
    try {
        // The letterhead is centred with the printer's widths; without a printer a PDF writer measures.
        Aufzeichnung aufnahme(std::make_shared<GeraeteMetrik>(drucker.printer()));
        // vorschauSetzen fills the recording, measured with the selected printer's metrics;
        // seitenEinpassen then arranges its entries before abspielen draws them onto the page
        // image.
        vorschauSetzen(aufnahme, d);
        if (m_seite.isNull()) seiteLeeren();
        QPainter maler(&m_seite);
        maler.setRenderHint(QPainter::TextAntialiasing);
        MalSeite flaeche(maler, m_seite);
        abspielen(seitenEinpassen(aufnahme.eintraege(), 1, 0), flaeche);
        // Ending the painter first lets all drawing finish on m_seite before the label takes its
        // copy.
        maler.end();
        // The label holds its own pixmap copy, so it shows the new drawing only after this call.
        Picture2->setPixmap(QPixmap::fromImage(m_seite));
    } catch (const Druckfehler& f) {
        p.meldung(QStringLiteral("Druckfehler ") + fehler_code(f.nummer), QStringLiteral("Druckfehler"),
                  Programm::Knoepfe::OK, Programm::Symbol::Fehler);
    }
    // Restores the printer selected before, after success and after a Druckfehler alike, so a
    // preview does not change the printer later jobs use.
    drucker.drucker_waehlen(vorher);
}

void vorschau::showEvent(QShowEvent* e) {
    // Centring happens on the first showing only, so later showings keep wherever the user moved
    // the window; when no screen is known the window stays put but still counts as placed.
    if (!m_platziert) {
        if (const QScreen* bildschirm = screen())
            move(bildschirm->availableGeometry().center() - rect().center());
        m_platziert = true;
    }
    // The blank page is created here at the latest, so the label is never empty when the window
    // appears.
    if (m_seite.isNull()) seiteLeeren();
    QWidget::showEvent(e);
}

void vorschau::paintEvent(QPaintEvent* e) {
    QWidget::paintEvent(e);
    QPainter maler(this);
    // The page's shadow: a bar to the right and one below, with their edge lines.
    maler.fillRect(QRect(px(11925), px(315), px(195), px(14760) - px(315)), Schatten);
    // In pixels the right bar is 13 wide at x 795, running from y 21 to 984, and the bottom bar is
    // 10 high at y 984, running from x 12 to 795; both are drawn over the white background after
    // the base paint.
    maler.fillRect(QRect(px(180), px(14760), px(11925) - px(180), px(150)), Schatten);
    maler.setPen(Schatten);
    maler.drawLine(px(11925), px(315), px(11925), px(14760));
    maler.drawLine(px(180), px(14760), px(11925), px(14760));
}
