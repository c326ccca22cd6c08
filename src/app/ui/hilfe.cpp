/*
 * Builds the help window: two word-wrapped labels of fixed text, a scaled picture between them,
 * and a see-through overlay that draws an arrow of three lines meeting in one point. All geometry
 * is written in twips and turned into pixels by px. The constructor leaves the picture empty;
 * bildSetzen fills it later by grabbing a region of whichever window holds the given widgets. The
 * stacking is set at construction: Image1 is lowered beneath the labels, and the arrow overlay is
 * raised above everything last.
 */
#include "app/ui/hilfe.h"

#include "app/ui/programm.h"

#include <QIcon>
#include <QPainter>

namespace {
// Integer division truncates, e.g. px(6075) = 405, px(4365) = 291 and px(13065) = 871.
constexpr int px(int twips) { return twips / 15; }

/// The arrow of three lines, drawn above the picture it points into.
class Pfeil : public QWidget {
public:
    explicit Pfeil(QWidget* eltern) : QWidget(eltern) {
        // The overlay covers the whole window, so mouse events must fall through to the widgets
        // beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Sized once to the parent's rect. The help window's fixed size is set before this overlay
        // is made, so the two stay equal.
        setGeometry(eltern->rect());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter maler(this);
        maler.setRenderHint(QPainter::Antialiasing);
        maler.setPen(QPen(Qt::black, 2));
        // All three lines end at (405, 291) in pixels and start at (135, 159), (390, 267) and
        // (380, 294).
        const QPoint spitze(px(6075), px(4365));
        maler.drawLine(QPoint(px(2025), px(2385)), spitze);
        maler.drawLine(QPoint(px(5850), px(4005)), spitze);
        maler.drawLine(QPoint(px(5700), px(4410)), spitze);
    }
};

QFont hilfeSchrift() {
    // If this family is missing, the style hint lets Qt fall back to some sans serif face at 12
    // points.
    QFont f(QStringLiteral("MS Sans Serif"), 12);
    f.setStyleHint(QFont::SansSerif);
    return f;
}
} // namespace

// Paragraphs are joined with CR LF. The three trailing breaks leave blank lines under the last
// sentence in the label.
QString Hilfe::text1() {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Kontorix ist ein schnelles, einfaches aber professionelles Rechnungsprogramm. Allerdings "
                          "müssen Sie einige Dinge zur Handhabung wissen, um alle Möglichkeiten optimal zu nutzen.") +
           crlf + QStringLiteral("Arbeitsablauf:") + crlf +
           QStringLiteral("Natürlich  können sie die Bezeichnung, den Einzelpreis, die Anzahl und die Umsatzsteuer "
                          "beliebig in jede Zeile eingeben. Häufig benutzte Artikel können sie in der Artikelliste "
                          "erfassen. Der Arbeitsablauf  beschleunigt sich, wenn die Artikel aus der Artikelliste "
                          "entnommen werden. Um die Artikelliste zu nutzen müssen sie folgendes beachten:") +
           crlf + QStringLiteral("Aktivieren sie die Option Auto-Artikel.") + crlf + crlf + crlf;
}

QString Hilfe::text2() {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Machen Sie einen Doppelklick in das gelbe Texteingabefeld (es muß sich in der Spalte "
                          "Bezeichnung befinden) in das der Artikel eingetragen werden soll. Es öffnet sich "
                          "automatisch die Artikelliste. Machen sie einen Doppelklick auf den gewünschten Artikel. "
                          "Damit steht der Artikel in der Rechnung. Sie brauchen jetzt nur noch die Stückzahl zu "
                          "übernehmen oder ändern. Drücken sie zum Abschluss die Entertaste. Die Entertaste bewirkt "
                          "eine neue zusätzliche Zeile.") +
           crlf + crlf + QStringLiteral("Autoartikel funktioniert nur in der Spalte 'BEZEICHNUNG'");
}

// Without a parent it is a top-level window. Programm's registry owns it, and it is created only
// through fenster<Hilfe>().
Hilfe::Hilfe(Programm& programm) : QWidget(nullptr), p(programm) {
    setWindowTitle(QStringLiteral("Hilfe / Anleitung"));
    setWindowIcon(Programm::symbol());
    setFixedSize(px(13065), px(9180));

    // Stored texts keep CR LF; a label breaks lines at LF alone.
    auto anzeigen = [](QString t) { return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); };

    Label1 = new QLabel(anzeigen(text1()), this);
    Label1->setFont(hilfeSchrift());
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Top text at (4, 4) with a size of 861 × 202 pixels.
    Label1->setGeometry(px(60), px(60), px(12915), px(3030));
    Label1->setAccessibleName(QStringLiteral("Anleitung"));

    Image1 = new QLabel(this);
    // The picture sits at (310, 147) with a size of 319 × 210 and overlaps the lower part of the
    // top label, which ends at y = 206. Scaled contents stretch any grabbed area to this box.
    Image1->setGeometry(px(4650), px(2205), px(4785), px(3150));
    Image1->setScaledContents(true);
    Image1->setAccessibleName(QStringLiteral("Ausschnitt des Hauptfensters"));
    // Where the picture and the labels overlap, the labels paint over it.
    Image1->lower();

    Label2 = new QLabel(anzeigen(text2()), this);
    Label2->setFont(hilfeSchrift());
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Anchored to the bottom, so it relies on setFixedSize having run: 612 − 247 − 8 gives y =
    // 357.
    Label2->setGeometry(px(60), height() - px(3705) - px(120), px(12840), px(3705));
    Label2->setAccessibleName(QStringLiteral("Artikelliste verwenden"));

    (new Pfeil(this))->raise();
}

void Hilfe::bildSetzen(const QList<QWidget*>& steuerelemente) {
    QWidget* fenster = nullptr;
    QRect bereich;
    // Null entries are skipped. The window of the last non-null widget is the one grabbed, so all
    // the widgets are expected to share one window.
    for (QWidget* w : steuerelemente) {
        if (!w)
            continue;
        fenster = w->window();
        // Each widget's rectangle in the coordinates of its top-level window.
        const QRect r(w->mapTo(fenster, QPoint(0, 0)), w->size());
        // Uniting with an empty QRect yields the other rectangle, so the first widget starts the
        // area.
        bereich = bereich.united(r);
    }
    // With no usable widget, Image1 keeps whatever picture it had before.
    if (!fenster || bereich.isEmpty())
        return;
    // Adds a 4-pixel margin: widgets at (10, 10, 50×20) and (70, 10, 50×20) unite to (10, 10,
    // 110×20), and the grab covers (6, 6, 118×28).
    Image1->setPixmap(fenster->grab(bereich.adjusted(-4, -4, 4, 4)));
}
