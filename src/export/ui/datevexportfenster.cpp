/*
 * Builds the DATEV export window and recomputes the export run whenever the period or the settings
 * change. aktualisieren reads the sales of the folder and the tax adviser settings, calls
 * datev::datevExport and fills the account table, count and notes from the result kept in m_lauf.
 * Speichern_Click recomputes once more before saving, so the bytes written match the dates and
 * settings shown. The clock, the messages and the save dialog are std::function members given live
 * defaults in the constructor, so they can be replaced after construction.
 */
#include "export/ui/datevexportfenster.h"

#include "amounts/gebiet.h"
#include "base/dateihilfen.h"
#include "base/dateizugriff.h"
#include "settings/profil.h"

#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// German day.month.year display with a calendar popup; the accessible name is set here because the
// visible label is a separate QLabel.
QDateEdit* datumsfeld(const QString& name) {
    auto* d = new QDateEdit;
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    d->setCalendarPopup(true);
    d->setAccessibleName(name);
    return d;
}

QPushButton* knopf(const QString& text) {
    auto* k = new QPushButton(text);
    // The accessible name drops the mnemonic ampersand and the trailing ellipsis, so "&Speichern
    // …" is announced as "Speichern".
    k->setAccessibleName(QString(text).remove(QLatin1Char('&')).remove(QStringLiteral(" …")));
    return k;
}

// Amount cell with two decimals in German formatting, right-aligned so the sums line up in their
// columns.
QTableWidgetItem* betragszelle(Geld g) {
    auto* z = new QTableWidgetItem(g.text(2, Gebietsschema::deutschland()));
    z->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return z;
}

} // namespace

DatevExportfenster::DatevExportfenster(QWidget* eltern) : QWidget(eltern) {
    setWindowTitle(QStringLiteral("DATEV-Export"));
    setAccessibleName(windowTitle());
    Von = datumsfeld(QStringLiteral("Von"));
    Bis = datumsfeld(QStringLiteral("Bis"));
    Kontensummen = new QTableWidget(0, 4);
    Kontensummen->setAccessibleName(QStringLiteral("Summen je Konto"));
    Kontensummen->setHorizontalHeaderLabels(
        {QStringLiteral("Konto"), QStringLiteral("Soll"), QStringLiteral("Haben"), QStringLiteral("Saldo")});
    Kontensummen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Kontensummen->setSelectionBehavior(QAbstractItemView::SelectRows);
    Kontensummen->verticalHeader()->hide();
    Kontensummen->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Anzahl = new QLabel;
    Anzahl->setWordWrap(true);
    Anzahl->setAccessibleName(QStringLiteral("Anzahl"));
    Hinweise = new QLabel;
    Hinweise->setWordWrap(true);
    Hinweise->setAccessibleName(QStringLiteral("Hinweise"));
    Einstellungen = knopf(QStringLiteral("&Einstellungen …"));
    Speichern = knopf(QStringLiteral("&Speichern …"));
    Schliessen = knopf(QStringLiteral("Schließen"));

    auto* zeitraum = new QHBoxLayout;
    // Each label is the buddy of its field, so the mnemonics in "&Von" and "&Bis" move focus to
    // the date field.
    auto beschriftung = [zeitraum](const QString& text, QWidget* w) {
        auto* l = new QLabel(text);
        l->setBuddy(w);
        zeitraum->addWidget(l);
        zeitraum->addWidget(w);
    };
    beschriftung(QStringLiteral("&Von"), Von);
    beschriftung(QStringLiteral("&Bis"), Bis);
    zeitraum->addStretch(1);
    auto* titel = new QLabel(QStringLiteral("&Summen je Konto"));
    titel->setBuddy(Kontensummen);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(Einstellungen);
    knoepfe->addStretch(1);
    knoepfe->addWidget(Speichern);
    knoepfe->addWidget(Schliessen);
    auto* rahmen = new QVBoxLayout(this);
    rahmen->addLayout(zeitraum);
    rahmen->addWidget(titel);
    rahmen->addWidget(Kontensummen, 1);
    rahmen->addWidget(Anzahl);
    rahmen->addWidget(Hinweise);
    rahmen->addLayout(knoepfe);
    resize(560, 520);

    // Defaults for the replaceable hooks; einstellungenOeffnen gets none, which is why the
    // Einstellungen handler tests it before calling.
    uhr = [] { return QDateTime::currentDateTime(); };
    meldung = [this](const QString& t, const QString& text, bool warnung) {
        if (warnung)
            QMessageBox::warning(this, t, text);
        else
            QMessageBox::information(this, t, text);
    };
    speicherortWaehlen = [this](const QString& t, const QString& pfad, const QString& filter) {
        return QFileDialog::getSaveFileName(this, t, pfad, filter);
    };
    connect(Von, &QDateEdit::dateChanged, this, &DatevExportfenster::aktualisieren);
    connect(Bis, &QDateEdit::dateChanged, this, &DatevExportfenster::aktualisieren);
    connect(Speichern, &QPushButton::clicked, this, &DatevExportfenster::Speichern_Click);
    connect(Schliessen, &QPushButton::clicked, this, &QWidget::hide);
    // After the settings dialog the run is recomputed, because aktualisieren loads the tax adviser
    // settings anew.
    connect(Einstellungen, &QPushButton::clicked, this, [this] {
        if (einstellungenOeffnen) einstellungenOeffnen();
        aktualisieren();
    });
}

void DatevExportfenster::zeigen(const QString& ordner, const QString& inidatei, const QDate& heute) {
    m_ordner = ordner;
    m_inidatei = inidatei;
    // Von is the first day of the month before heute, going back into the previous year when heute
    // is in January; Bis is the first of heute's month minus one day, the last day of that
    // previous month.
    const QDate erster = QDate(heute.year(), heute.month(), 1).addMonths(-1);
    {
        // Signals are blocked so setting the two dates does not run the export twice, once with a
        // mismatched pair; the single aktualisieren below runs it once.
        const QSignalBlocker a(Von), b(Bis);
        Von->setDate(erster);
        Bis->setDate(erster.addMonths(1).addDays(-1));
    }
    aktualisieren();
}

void DatevExportfenster::aktualisieren() {
    // Cleared first, so a failed run or an unset folder shows no sums left over from an earlier
    // period.
    Kontensummen->setRowCount(0);
    Hinweise->clear();
    // Before zeigen has set a folder nothing is computed; m_lauf, Anzahl and the Speichern button
    // keep their previous state.
    if (m_ordner.isEmpty()) return;
    const Steuerberatung s = steuerberatungLesen(Profil::laden(m_inidatei));
    // The folder and the settings are read on every call, so changes made outside the window are
    // picked up; uhr() supplies the time passed to the export.
    m_lauf = datev::datevExport(umsatz::umsatzAusOrdner(m_ordner), s, Von->date(), Bis->date(), uhr());
    // Saving is possible only after a successful run; otherwise the label shows the reason taken
    // from m_lauf.fehler.
    Speichern->setEnabled(m_lauf.ok());
    if (!m_lauf.ok()) {
        Anzahl->setText(QStringLiteral("Kein Export: ") + m_lauf.fehler);
        return;
    }
    Anzahl->setText(m_lauf.buchungen.size() == 1 ? QStringLiteral("1 Buchung")
                                                 : QStringLiteral("%1 Buchungen").arg(m_lauf.buchungen.size()));
    Hinweise->setText(m_lauf.hinweise.join(QLatin1Char('\n')));
    // One row per account sum, in the order the run returns them; the balance column comes from
    // Kontensumme::saldo.
    Kontensummen->setRowCount(static_cast<int>(m_lauf.summen.size()));
    for (int i = 0; i < static_cast<int>(m_lauf.summen.size()); ++i) {
        const datev::Kontensumme& k = m_lauf.summen[static_cast<std::size_t>(i)];
        Kontensummen->setItem(i, 0, new QTableWidgetItem(k.konto));
        Kontensummen->setItem(i, 1, betragszelle(k.soll));
        Kontensummen->setItem(i, 2, betragszelle(k.haben));
        Kontensummen->setItem(i, 3, betragszelle(k.saldo()));
    }
}

void DatevExportfenster::Speichern_Click() {
    // Recomputed before saving, so the file matches the current dates and settings even when they
    // changed without a signal reaching this window.
    aktualisieren();
    if (!m_lauf.ok()) {
        meldung(windowTitle(), m_lauf.fehler, true);
        return;
    }
    // The suggested path is the data folder plus the file name derived from the run's header; an
    // empty result means the user cancelled.
    const QString ziel = speicherortWaehlen(QStringLiteral("DATEV-Export speichern"),
                                            QDir(m_ordner).filePath(datev::dateiname(m_lauf.kopf)),
                                            QStringLiteral("DATEV-Buchungsstapel (*.csv)"));
    if (ziel.isEmpty()) return;
    // dateiSpeichern reports failure as a nonzero number, which fehler_code turns into text
    // appended to the warning.
    if (const int n = dateiSpeichern(ziel, m_lauf.bytes); n != 0) {
        meldung(windowTitle(), QStringLiteral("Der DATEV-Export konnte nicht gespeichert werden ! ") + fehler_code(n),
                true);
        return;
    }
    meldung(windowTitle(),
            QStringLiteral("%1 mit %2 Buchungen gespeichert.")
                .arg(QDir::toNativeSeparators(ziel))
                .arg(m_lauf.buchungen.size()),
            false);
}
