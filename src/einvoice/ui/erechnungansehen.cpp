/*
 * A dialog that opens an XML or PDF e-invoice, checks it against the rules, and shows a coloured
 * verdict above the rendered page. It also lists the attachments and offers printing, PDF export
 * and saving an embedded attachment. oeffnen fills m_datei, m_rechnung, m_ansicht and m_dokument,
 * and the button handlers return early while these are unset. File dialogs and messages go through
 * the function members speicherortWaehlen and meldung, which the constructor gives their defaults.
 * Both save paths refuse to write over the opened invoice file.
 */
#include "einvoice/ui/erechnungansehen.h"

#include "base/dateihilfen.h"
#include "base/dateizugriff.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QtMath>

namespace {

/// The rim around the page on screen, in pixels.
constexpr int Rand = 12;

/// A file name from the invoice, safe to suggest: no folder part, no control characters, not
/// hidden; "Anhang <n>" when nothing is left.
QString sichererName(const QString& name, int nummer) {
    // For example, "C:\tmp\.rechnung.pdf" becomes "/"-separated, keeps only ".rechnung.pdf" and
    // loses the leading dot, giving "rechnung.pdf". A name of "..." ends up empty and becomes
    // "Anhang 3" for number 3.
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    n = n.section(QLatin1Char('/'), -1);
    QString t;
    for (const QChar c : n)
        if (c.unicode() >= 0x20 && c != QChar(0x7F)) t += c;
    t = t.trimmed();
    while (t.startsWith(QLatin1Char('.')))
        t.remove(0, 1);
    if (t.isEmpty()) t = QStringLiteral("Anhang %1").arg(nummer);
    return t.left(200);
}

} // namespace

// Returns the first local URL whose suffix is "xml" or "pdf" in any case. Remote URLs are skipped,
// and an empty string means nothing usable.
QString erechnungAusZiehdaten(const QMimeData* daten) {
    if (!daten || !daten->hasUrls()) return {};
    for (const QUrl& url : daten->urls()) {
        if (!url.isLocalFile()) continue;
        const QString pfad = url.toLocalFile();
        const QString endung = QFileInfo(pfad).suffix().toLower();
        if (endung == QStringLiteral("xml") || endung == QStringLiteral("pdf")) return pfad;
    }
    return {};
}

ERechnungAnsehen::ERechnungAnsehen(QWidget* eltern) : QDialog(eltern) {
    setWindowTitle(QStringLiteral("E-Rechnung ansehen"));
    setAccessibleName(QStringLiteral("E-Rechnung ansehen"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setAcceptDrops(true);
    resize(760, 860);

    Urteil = new QLabel(this);
    Urteil->setAccessibleName(QStringLiteral("Ergebnis der Prüfung"));
    Urteil->setTextFormat(Qt::PlainText);
    QFont fett = Urteil->font();
    fett.setBold(true);
    fett.setPointSizeF(fett.pointSizeF() * 1.2);
    Urteil->setFont(fett);
    Urteil->setContentsMargins(6, 4, 6, 4);
    Urteil->setAutoFillBackground(true);

    Ansicht = new QTextBrowser(this);
    Ansicht->setAccessibleName(QStringLiteral("Rechnung"));
    Ansicht->setOpenLinks(false);
    Ansicht->setOpenExternalLinks(false);
    // The page is set as on paper, its columns at fixed places: the view keeps the width of the
    // paper and is never narrower, so nothing has to be scrolled sideways.
    Ansicht->setLineWrapMode(QTextEdit::FixedPixelWidth);
    // The wrap width is the page width rounded up plus the rim on both sides; the minimum width
    // also adds the scrollbar, both frames and 2 pixels.
    const int seite = qCeil(ERechnungsdokument::seitenbreite()) + 2 * Rand;
    Ansicht->setLineWrapColumnOrWidth(seite);
    Ansicht->setMinimumWidth(seite + Ansicht->verticalScrollBar()->sizeHint().width() +
                             2 * Ansicht->frameWidth() + 2);
    // Drops go to the window, not into the page.
    Ansicht->setAcceptDrops(false);
    // In a scroll area the viewport receives the drag events, so it must refuse drops as well.
    Ansicht->viewport()->setAcceptDrops(false);

    auto* anhangTitel = new QLabel(QStringLiteral("Anhänge"), this);
    Anhaenge = new QListWidget(this);
    Anhaenge->setAccessibleName(QStringLiteral("Anhänge"));
    Anhaenge->setMaximumHeight(90);
    anhangTitel->setBuddy(Anhaenge);
    AnhangSpeichern = new QPushButton(QStringLiteral("Anhang speichern"), this);
    AnhangSpeichern->setAccessibleName(QStringLiteral("Anhang speichern"));
    AnhangSpeichern->setEnabled(false);

    Drucken = new QPushButton(QStringLiteral("Drucken"), this);
    Drucken->setAccessibleName(QStringLiteral("Drucken"));
    AlsPdf = new QPushButton(QStringLiteral("Als PDF speichern"), this);
    AlsPdf->setAccessibleName(QStringLiteral("Als PDF speichern"));
    Schliessen = new QPushButton(QStringLiteral("Schließen"), this);
    Schliessen->setAccessibleName(QStringLiteral("Schließen"));
    Drucken->setEnabled(false);
    AlsPdf->setEnabled(false);

    auto* anhangZeile = new QHBoxLayout;
    anhangZeile->addWidget(Anhaenge, 1);
    anhangZeile->addWidget(AnhangSpeichern, 0, Qt::AlignTop);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(Drucken);
    knoepfe->addWidget(AlsPdf);
    knoepfe->addStretch(1);
    knoepfe->addWidget(Schliessen);
    auto* spalte = new QVBoxLayout(this);
    spalte->addWidget(Urteil);
    spalte->addWidget(Ansicht, 1);
    spalte->addWidget(anhangTitel);
    spalte->addLayout(anhangZeile);
    spalte->addLayout(knoepfe);

    connect(Drucken, &QPushButton::clicked, this, &ERechnungAnsehen::Drucken_Click);
    connect(AlsPdf, &QPushButton::clicked, this, &ERechnungAnsehen::AlsPdf_Click);
    connect(AnhangSpeichern, &QPushButton::clicked, this, &ERechnungAnsehen::AnhangSpeichern_Click);
    connect(Schliessen, &QPushButton::clicked, this, &QDialog::close);
    connect(Anhaenge, &QListWidget::currentRowChanged, this, [this] { anhangWahlGeaendert(); });
    // Activating an entry, for example by double click or Enter, saves it directly.
    connect(Anhaenge, &QListWidget::itemActivated, this, [this] { AnhangSpeichern_Click(); });

    // Defaults that show the real Qt dialogs.
    speicherortWaehlen = [this](const QString& titel, const QString& vorschlag, const QString& filter) {
        return QFileDialog::getSaveFileName(this, titel, vorschlag, filter);
    };
    meldung = [this](const QString& titel, const QString& text, bool warnung) {
        if (warnung)
            QMessageBox::warning(this, titel, text);
        else
            QMessageBox::information(this, titel, text);
    };
}

ERechnungAnsehen::~ERechnungAnsehen() {
    // The browser shows the document; it goes first.
    Ansicht->setDocument(nullptr);
}

bool ERechnungAnsehen::oeffnen(const QString& pfad) {
    const ERechnungGelesen g = erechnungsdateiLesen(pfad);
    // On failure only a warning is shown; the previously loaded invoice and its view stay as they
    // were.
    if (!g.rechnung) {
        meldung(QStringLiteral("E-Rechnung ansehen"),
                QStringLiteral("Die Datei %1 kann nicht als E-Rechnung gelesen werden.\n\n%2")
                    .arg(QDir::toNativeSeparators(QFileInfo(pfad).absoluteFilePath()), g.fehler),
                true);
        return false;
    }
    const std::vector<Befund> befunde = regelnPruefen(*g.rechnung, g.pruefsyntax);
    m_datei = QFileInfo(pfad).absoluteFilePath();
    m_rechnung = g.rechnung;
    m_ansicht = erechnungsansicht(*m_rechnung, befunde, g.syntax);

    // The verdict stands above the page, so the page starts with what follows it.
    auto dokument = std::make_unique<ERechnungsdokument>(m_ansicht, 0, false);
    // On screen the page needs a rim; paper has its margins.
    dokument->setDocumentMargin(Rand);
    // The browser is switched to the new document before m_dokument takes it over, so the old
    // document is destroyed only after the browser no longer uses it.
    Ansicht->setDocument(dokument.get());
    m_dokument = std::move(dokument);

    // The banner colour follows the error count alone: green when it is zero, red otherwise.
    const bool gut = anzahlFehler(befunde) == 0;
    Urteil->setText(m_ansicht.urteil);
    QPalette pal = Urteil->palette();
    pal.setColor(QPalette::Window, gut ? QColor(0xD8, 0xF0, 0xD8) : QColor(0xF8, 0xD8, 0xD8));
    pal.setColor(QPalette::WindowText, gut ? QColor(0x0B, 0x5A, 0x0B) : QColor(0x8A, 0x0C, 0x0C));
    Urteil->setPalette(pal);

    Anhaenge->clear();
    int n = 0;
    for (const Anhang& a : m_rechnung->anhaenge) {
        ++n;
        // Each label is the description or else the ID, plus the file name in parentheses and a
        // note when no content is embedded; it is then simplified and cut to 300 characters.
        QString text = a.beschreibung.isEmpty() ? a.id : a.beschreibung;
        if (!a.dateiname.isEmpty()) text += QStringLiteral(" (") + a.dateiname + QStringLiteral(")");
        if (a.inhalt.isEmpty()) text += QStringLiteral(" – nur Verweis, nicht enthalten");
        auto* eintrag = new QListWidgetItem(text.simplified().left(300), Anhaenge);
        eintrag->setData(Qt::UserRole, n - 1);
    }
    Anhaenge->setEnabled(n > 0);
    if (n > 0) Anhaenge->setCurrentRow(0);
    // Called directly so the save button also matches the list when no row is selected.
    anhangWahlGeaendert();

    Drucken->setEnabled(true);
    AlsPdf->setEnabled(true);
    setWindowTitle(QStringLiteral("E-Rechnung ansehen – ") + m_ansicht.titel);
    return true;
}

void ERechnungAnsehen::anhangWahlGeaendert() {
    const int i = Anhaenge->currentRow();
    // Enabled only for a selected attachment that has embedded content.
    AnhangSpeichern->setEnabled(m_rechnung && i >= 0 && i < int(m_rechnung->anhaenge.size()) &&
                                !m_rechnung->anhaenge[size_t(i)].inhalt.isEmpty());
}

bool ERechnungAnsehen::istDieRechnung(const QString& ziel, const QString& titel) {
    const QFileInfo zielInfo(ziel);
    // Only an existing target can match, and paths are compared in canonical form so links and
    // relative parts do not hide the invoice file.
    if (!zielInfo.exists() || zielInfo.canonicalFilePath() != QFileInfo(m_datei).canonicalFilePath())
        return false;
    meldung(
        titel,
        QStringLiteral("Die E-Rechnung selbst wird nicht überschrieben. Bitte einen anderen Namen wählen."),
        true);
    // Returning true after the warning tells the caller to stop.
    return true;
}

void ERechnungAnsehen::Drucken_Click() {
    if (!m_dokument) return;
    QPrinter drucker(QPrinter::HighResolution);
    drucker.setDocName(m_ansicht.titel);
    QPrintDialog dialog(&drucker, this);
    dialog.setWindowTitle(QStringLiteral("Drucken"));
    if (dialog.exec() != QDialog::Accepted) return;
    // Printing uses the view data, not the screen document; m_dokument only serves as the check
    // that something is loaded.
    if (!erechnungDrucken(m_ansicht, drucker))
        meldung(QStringLiteral("Drucken"), QStringLiteral("Die Rechnung konnte nicht gedruckt werden."),
                true);
}

void ERechnungAnsehen::AlsPdf_Click() {
    if (!m_rechnung) return;
    const QString vorschlag = ansichtZielVorgabe(m_datei);
    const QString ziel = speicherortWaehlen(QStringLiteral("Als PDF speichern"), vorschlag,
                                            QStringLiteral("PDF-Dateien (*.pdf)"));
    if (ziel.isEmpty()) return;
    if (istDieRechnung(ziel, QStringLiteral("Als PDF speichern"))) return;
    // A non-zero result is an error code, which is reported through fehler_code.
    if (const int n = erechnungsPdfSpeichern(ziel, m_ansicht); n != 0)
        meldung(QStringLiteral("Als PDF speichern"),
                QStringLiteral("PDF konnte nicht gespeichert werden ! ") + fehler_code(n), true);
}

void ERechnungAnsehen::AnhangSpeichern_Click() {
    const int i = Anhaenge->currentRow();
    if (!m_rechnung || i < 0 || i >= int(m_rechnung->anhaenge.size())) return;
    const Anhang& a = m_rechnung->anhaenge[size_t(i)];
    if (a.inhalt.isEmpty()) return;
    // The suggestion lies in the invoice's folder, with attachments numbered from 1 for the
    // fallback name.
    const QString vorschlag = QFileInfo(m_datei).absoluteDir().filePath(sichererName(a.dateiname, i + 1));
    const QString ziel = speicherortWaehlen(QStringLiteral("Anhang speichern"), vorschlag, {});
    if (ziel.isEmpty()) return;
    if (istDieRechnung(ziel, QStringLiteral("Anhang speichern"))) return;
    if (const int n = dateiSpeichern(ziel, a.inhalt); n != 0)
        meldung(QStringLiteral("Anhang speichern"),
                QStringLiteral("Der Anhang konnte nicht gespeichert werden ! ") + fehler_code(n), true);
}

void erechnungZiehen(QDragEnterEvent* e) {
    // The drag is accepted only when the data carry a local XML or PDF file.
    if (!erechnungAusZiehdaten(e->mimeData()).isEmpty()) e->acceptProposedAction();
}

QString erechnungFallenlassen(QDropEvent* e) {
    const QString pfad = erechnungAusZiehdaten(e->mimeData());
    if (!pfad.isEmpty()) e->acceptProposedAction();
    return pfad;
}

void ERechnungAnsehen::dragEnterEvent(QDragEnterEvent* e) {
    erechnungZiehen(e);
}

void ERechnungAnsehen::dropEvent(QDropEvent* e) {
    // A failed read is reported by oeffnen itself.
    if (const QString pfad = erechnungFallenlassen(e); !pfad.isEmpty()) oeffnen(pfad);
}
