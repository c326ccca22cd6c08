/*
 * Builds the "Mahnung schreiben" dialog for one saved invoice and keeps its preview in step with
 * the chosen level. Each level change reruns mahnungPruefen and rewrites the preview, the message
 * and the enabled state of both output buttons. Either output first drafts the letter with
 * mahnungEntwerfen, then records it through eintragen, and only after a successful entry writes
 * the PDF or lets printing go on. A refused draft or entry refreshes the preview so it shows the
 * current reason. When set, the hooks speicherortWaehlen, drucken and meldung replace the file
 * dialog, the printer and the message boxes.
 */
#include "journal/ui/mahndialog.h"

#include "amounts/betrag.h"
#include "documents/dateihilfen.h"
#include "documents/dateizugriff.h"

#include <QComboBox>
#include <algorithm>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace journal;

namespace {

QString datumText(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

Mahndialog::Mahndialog(const QString& datei, const Mahnumgebung& u, QWidget* eltern)
    : QDialog(eltern), m_datei(datei), m_umgebung(u) {
    setWindowTitle(QStringLiteral("Mahnung schreiben"));
    setAccessibleName(windowTitle());

    Stufe = new QComboBox;
    // Each item's data carries its level, which stufe() reads. With Zahlungserinnerung first, a
    // level also works as the row index passed to setCurrentIndex below.
    for (int i = Zahlungserinnerung; i <= HoechsteMahnstufe; ++i)
        Stufe->addItem(mahnstufeText(i), i);
    Stufe->setAccessibleName(QStringLiteral("Mahnstufe"));
    auto* stufeText = new QLabel(QStringLiteral("Mahnstufe"));
    stufeText->setBuddy(Stufe);

    Vorschau = new QLabel;
    Vorschau->setAccessibleName(QStringLiteral("Vorschau"));
    // Plain text, so invoice numbers and customer names are never read as markup.
    Vorschau->setTextFormat(Qt::PlainText);
    Vorschau->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Vorschau->setMinimumWidth(460);
    Meldung = new QLabel;
    Meldung->setAccessibleName(QStringLiteral("Meldung"));
    Meldung->setTextFormat(Qt::PlainText);
    Meldung->setWordWrap(true);
    Meldung->setStyleSheet(QStringLiteral("color: #a00000"));
    Meldung->hide();

    AlsPdf = new QPushButton(QStringLiteral("Als PDF speichern"));
    Drucken = new QPushButton(QStringLiteral("Drucken"));
    Abbrechen = new QPushButton(QStringLiteral("Abbrechen"));
    // autoDefault off, so Enter presses none of the output buttons.
    for (QPushButton* k : {AlsPdf, Drucken, Abbrechen}) {
        k->setAccessibleName(k->text());
        k->setAutoDefault(false);
    }

    auto* oben = new QHBoxLayout;
    oben->addWidget(stufeText);
    oben->addWidget(Stufe, 1);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    knoepfe->addWidget(AlsPdf);
    knoepfe->addWidget(Drucken);
    knoepfe->addWidget(Abbrechen);
    auto* rahmen = new QVBoxLayout(this);
    rahmen->addLayout(oben);
    rahmen->addWidget(Vorschau);
    rahmen->addWidget(Meldung);
    rahmen->addLayout(knoepfe);

    // The proposal: the next level the rules allow.
    const Mahnpruefung p = mahnungPruefen(m_datei, m_umgebung);
    // Keeps the change signal from running stufeGewaehlt while the level is set; it then runs once
    // explicitly with the final level. Example for a refusal: vorigeStufe 0 proposes level 1.
    // After the highest level, the clamp stays at HoechsteMahnstufe.
    m_fuellen = true;
    // Refused: the level that would come next, so the message says why it cannot go yet.
    Stufe->setCurrentIndex(p.ok() ? p.vorschlag.stufe
                                  : std::clamp(p.vorschlag.vorigeStufe + 1, Zahlungserinnerung, HoechsteMahnstufe));
    m_fuellen = false;
    stufeGewaehlt();

    connect(Stufe, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_fuellen) stufeGewaehlt();
    });
    connect(AlsPdf, &QPushButton::clicked, this, &Mahndialog::AlsPdf_Click);
    connect(Drucken, &QPushButton::clicked, this, &Mahndialog::Drucken_Click);
    connect(Abbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

int Mahndialog::stufe() const {
    return Stufe->currentData().toInt();
}

void Mahndialog::stufeGewaehlt() {
    // Checks again with the chosen level, so the preview shows that level's fee, interest and
    // deadline, or the reason it is refused.
    const Mahnpruefung p = mahnungPruefen(m_datei, m_umgebung, stufe());
    const Mahnvorschlag& v = p.vorschlag;
    const Gebietsschema& g = m_umgebung.gebiet;
    // EUR when the check yields no currency.
    const QString w = p.waehrung.isEmpty() ? QStringLiteral("EUR") : p.waehrung;
    const auto betrag = [&](Geld x) -> QString { return zweiStellen(x.gueltig() ? x : Geld(), g) + QLatin1Char(' ') + w; };
    QStringList zeilen;
    // The invoice line appears whenever the check found a number, also on refusal.
    if (!p.nummer.isEmpty())
        zeilen << QStringLiteral("Rechnung %1 vom %2, %3").arg(p.nummer, datumText(p.rechnungsdatum), p.kunde);
    if (p.ok()) {
        zeilen << QStringLiteral("fällig am %1, Betrag %2, bezahlt %3")
                      .arg(datumText(v.faellig), betrag(v.brutto), betrag(v.bezahlt))
               << QStringLiteral("Offen: %1").arg(betrag(v.offen))
               << QStringLiteral("Mahngebühr: %1").arg(betrag(v.gebuehr));
        // The Zahlungserinnerung carries no interest line. Higher levels show the interest with
        // its period, from the first section's start to the last section's end, or only the amount
        // when there are no sections.
        if (v.stufe > Zahlungserinnerung && !v.zinsen.abschnitte.empty())
            zeilen << QStringLiteral("Verzugszinsen: %1 (%2 bis %3, Basiszinssatz + %4 Prozentpunkte)")
                          .arg(betrag(v.zinsen.zinsen), datumText(v.zinsen.abschnitte.front().von),
                               datumText(v.zinsen.abschnitte.back().bis))
                          .arg(zinsaufschlag(v.verbraucher));
        else if (v.stufe > Zahlungserinnerung)
            zeilen << QStringLiteral("Verzugszinsen: %1").arg(betrag(v.zinsen.zinsen));
        zeilen << QStringLiteral("Gesamtbetrag: %1").arg(betrag(v.summe))
               << QStringLiteral("Neue Frist: %1").arg(datumText(v.frist));
    }
    Vorschau->setText(zeilen.join(QLatin1Char('\n')));
    Vorschau->setAccessibleDescription(Vorschau->text());
    Meldung->setText(v.meldung);
    Meldung->setAccessibleDescription(v.meldung);
    Meldung->setVisible(!v.ok());
    // Both outputs depend on the check of the chosen level, so a refused level cannot be written.
    AlsPdf->setEnabled(p.ok());
    Drucken->setEnabled(p.ok());
}

void Mahndialog::melden(const QString& titel, const QString& text, bool warnung) {
    if (meldung) {
        meldung(titel, text, warnung);
        return;
    }
    if (warnung)
        QMessageBox::warning(this, titel, text);
    else
        QMessageBox::information(this, titel, text);
}

// On refusal, shows the reason and recomputes the preview from the current journal. A warning
// still returns true, because the reminder is recorded.
bool Mahndialog::eintragen(const Mahnentwurf& e) {
    const Mahnergebnis r = mahnungEintragen(e, m_umgebung);
    if (!r.ok()) {
        melden(windowTitle(), r.meldung, true);
        stufeGewaehlt();
        return false;
    }
    if (!r.warnung.isEmpty()) melden(windowTitle(), r.warnung, true);
    return true;
}

void Mahndialog::AlsPdf_Click() {
    const QString titel = QStringLiteral("Als PDF speichern");
    // Drafted again on click instead of reusing the preview, so the letter matches the journal at
    // this moment.
    const Mahnentwurf e = mahnungEntwerfen(m_datei, m_umgebung, stufe());
    if (!e.ok()) {
        melden(titel, e.meldung, true);
        stufeGewaehlt();
        return;
    }
    const QString vorschlag = QFileInfo(m_datei).absoluteDir().filePath(
        mahnschreibenDateiname(e.pruefung.nummer, e.pruefung.vorschlag.stufe));
    const QString ziel = speicherortWaehlen
                             ? speicherortWaehlen(titel, vorschlag)
                             : QFileDialog::getSaveFileName(this, titel, vorschlag, QStringLiteral("PDF (*.pdf)"));
    // Cancelling the save dialog returns before anything is recorded.
    if (ziel.isEmpty()) return;
    // Recorded before the file is written. If saving then fails, the reminder stays in the
    // Rechnungsbuch and the archive, the message says so, and the dialog is still accepted.
    if (!eintragen(e)) return;
    if (const int n = dateiSpeichern(ziel, e.pdf)) {
        melden(titel,
               QStringLiteral("Die %1 ist ins Rechnungsbuch eingetragen und im Archiv abgelegt, aber %2 konnte "
                              "nicht gespeichert werden ! ")
                       .arg(e.brief.titel, QDir::toNativeSeparators(ziel)) +
                   fehler_code(n),
               true);
    }
    accept();
}

void Mahndialog::Drucken_Click() {
    const Mahnentwurf e = mahnungEntwerfen(m_datei, m_umgebung, stufe());
    if (!e.ok()) {
        melden(QStringLiteral("Drucken"), e.meldung, true);
        stufeGewaehlt();
        return;
    }
    // Without a print hook, nothing is recorded or printed.
    if (!drucken) return;
    bool eingetragen = false;
    // The hook calls the lambda as its freigabe. eingetragen keeps whether the entry succeeded,
    // and only that decides whether the dialog closes, whatever the hook answers.
    drucken(e, [&] { return eingetragen = eintragen(e); });
    if (eingetragen) accept();
}
