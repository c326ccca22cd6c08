/*
 * Builds the fixed-size start screen and leads from it to the main window. The constructor lays
 * out every control at positions given in twips, centres the dialog on the primary screen and has
 * the preview window load the letterhead. "Weiter" sets m_weiter, hides the dialog and shows the
 * main window, or calls hauptfensterZeigen when that is set. Until then closeEvent refuses to
 * close and reject does nothing. "E-Rechnung ansehen" and a file dropped on the dialog both hand
 * an e-invoice to the program.
 */
#include "app/ui/startform.h"

#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "einvoice/ui/erechnungansehen.h"
#include "printing/ui/vorschau.h"
#include "settings/ini.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

namespace {
// Integer division truncates: the dialog's 9555 × 8025 twips become 637 × 535 pixels.
constexpr int px(int twips) { return twips / 15; }
} // namespace

// Returns the feature list joined with CR LF, the form in which it is stored.
QString startform::merkmale() {
    return QStringList{QStringLiteral("Beliebige Umsatzsteuer pro Zeile"),
                       QStringLiteral("Beliebige Anzahl an Positionen"),
                       QStringLiteral("Modernes Rechnungsdesign"),
                       QStringLiteral("Unterstützt auch Kleinunternehmerregelung (§19)"),
                       QStringLiteral("Export der Rechnungen als CSV oder MDB"),
                       QStringLiteral("Verwendbar auch als Nettorechnung"),
                       QStringLiteral("Einfach und übersichtlich"),
                       QStringLiteral("Logofunktion")}
        .join(QStringLiteral("\r\n"));
}

// With no parent the dialog is a top-level window, and p lets it reach the other windows.
startform::startform(Programm& programm) : QDialog(nullptr), p(programm) {
    setWindowTitle(QStringLiteral("Kontorix"));
    setWindowIcon(Programm::symbol());
    // Title bar only: no system menu, no close, minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // This must come before the controls are placed, because their geometry is computed from
    // width() and height().
    setFixedSize(px(9555), px(8025));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xC0));
    setPalette(pal);

    Label1 = new QLabel(QStringLiteral("Kontorix"), this);
    Label1->setFont(QFont(QStringLiteral("Arial"), 48));
    Label1->setAlignment(Qt::AlignCenter);
    // The title spans the full width (637) from y 16, 80 pixels high.
    Label1->setGeometry(0, px(240), width(), px(1200));

    Label2 = new QLabel(QStringLiteral("Das Rechnungsprogramm für alle Fälle"), this);
    QFont f2(QStringLiteral("Arial"));
    f2.setPointSizeF(14.25);
    Label2->setFont(f2);
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setGeometry(0, px(1500), width(), px(480));

    // Line breaks of the feature list are CR LF as stored; the label shows them as lines.
    Label3 = new QLabel(QString(merkmale()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
    QFont f3(QStringLiteral("Arial"), 12);
    f3.setBold(true);
    Label3->setFont(f3);
    QPalette p3 = Label3->palette();
    p3.setColor(QPalette::WindowText, QColor(0x00, 0x64, 0x00));
    Label3->setPalette(p3);
    // The feature list starts at x 120 and is 637 − 160 = 477 pixels wide, so it ends 40 pixels
    // before the right edge.
    Label3->setGeometry(px(1800), px(2280), width() - px(2400), px(3900));
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label3->setAccessibleName(QStringLiteral("Merkmale"));

    Image1 = new QLabel(this);
    Image1->setPixmap(Programm::symbol().pixmap(64, 64));
    // The symbol is anchored to the bottom: y = 535 − 100 = 435, in an 80 × 80 square.
    Image1->setGeometry(px(360), height() - px(1500), px(1200), px(1200));
    Image1->setAccessibleName(QStringLiteral("Programmsymbol"));

    Command1 = new QPushButton(QStringLiteral("Weiter"), this);
    QFont fk(QStringLiteral("Arial Narrow"));
    fk.setPointSizeF(15.75);
    Command1->setFont(fk);
    Command1->setStyleSheet(QStringLiteral("QPushButton { background-color: #00C000; color: black; }"));
    // Bottom right: x = 637 − 160 = 477, y = 535 − 80 = 455, 128 × 48 pixels.
    Command1->setGeometry(width() - px(2400), height() - px(1200), px(1920), px(720));
    Command1->setAccessibleName(QStringLiteral("Weiter"));
    // As the default button, "Weiter" is pressed by Enter.
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &startform::Command1_Click);

    Command2 = new QPushButton(QStringLiteral("E-Rechnung ansehen"), this);
    Command2->setFont(fk);
    Command2->setStyleSheet(QStringLiteral("QPushButton { background-color: #C0E0C0; color: black; }"));
    // Left of "Weiter": x = 477 − 200 = 277, and its width of 184 ends at 461, leaving a 16-pixel
    // gap.
    Command2->setGeometry(width() - px(2400) - px(3000), height() - px(1200), px(2760), px(720));
    Command2->setAccessibleName(QStringLiteral("E-Rechnung ansehen"));
    connect(Command2, &QPushButton::clicked, this, &startform::Command2_Click);
    setAcceptDrops(true);

    // Without a primary screen the dialog keeps the position the window system gives it.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());

    // Loading the start screen puts the company's letterhead texts into their holders.
    p.fenster<vorschau>().briefkopfLaden(iniPfadFuer(p.programmverzeichnis(), p.programmname()));
}

void startform::Command1_Click() {
    // Set first so that closeEvent accepts any later close of the dialog.
    m_weiter = true;
    hide();
    // Showing the main window creates it, which runs its start-up.
    if (hauptfensterZeigen)
        hauptfensterZeigen();
    else
        p.fenster<Form1>().show();
}

void startform::closeEvent(QCloseEvent* e) {
    // "Weiter" is the only way on; the window system's close request is refused.
    if (m_weiter)
        e->accept();
    else
        e->ignore();
}

void startform::reject() {
    // Escape must not close the start screen either.
}

void startform::Command2_Click() {
    // The start screen is passed as the parent for the file choice.
    p.eRechnungAuswaehlen(this);
}

void startform::dragEnterEvent(QDragEnterEvent* e) {
    // Whether the drag is accepted is left to erechnungZiehen.
    erechnungZiehen(e);
}

void startform::dropEvent(QDropEvent* e) {
    // The file is opened only when the drop yields a non-empty file name.
    if (const QString datei = erechnungFallenlassen(e); !datei.isEmpty()) p.eRechnungOeffnen(datei);
}
