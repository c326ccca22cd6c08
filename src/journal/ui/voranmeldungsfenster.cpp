/*
 * Builds the advance VAT return window and fills its table from the journals of a folder. zeigen
 * stores the folder and settings file, then sets year and period to the month before the given day
 * with signals blocked, and calls aktualisieren once. After that, every change of year or period
 * calls aktualisieren again. aktualisieren reads the taxation setting, gathers the documents and
 * payments of every year folder, and computes the Kennzahl lines for the chosen period into m_v.
 * It then lists those lines; a failure to read or compute leaves the table empty and shows the
 * reason instead.
 */
#include "journal/ui/voranmeldungsfenster.h"

#include "amounts/gebiet.h"
#include "journal/umsatzausjournal.h"
#include "settings/profil.h"
#include "settings/steuerberatung.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

Voranmeldungsfenster::Voranmeldungsfenster(QWidget* eltern) : QWidget(eltern) {
    setWindowTitle(QStringLiteral("Umsatzsteuer-Voranmeldung"));
    setAccessibleName(windowTitle());
    Jahr = new QSpinBox;
    Jahr->setRange(2000, 2099);
    Jahr->setAccessibleName(QStringLiteral("Jahr"));
    Zeitraum = new QComboBox;
    Zeitraum->setAccessibleName(QStringLiteral("Zeitraum"));
    const QLocale de(QLocale::German, QLocale::Germany);
    // Each month carries "01" to "12" as data, so zeitraumText yields "2026-03". The index of a
    // month is its number minus one, which zeigen relies on.
    for (int m = 1; m <= 12; ++m)
        Zeitraum->addItem(de.standaloneMonthName(m), QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    // The quarters follow at indexes 12 to 15 with the data "Q1" to "Q4".
    for (int q = 1; q <= 4; ++q)
        Zeitraum->addItem(QStringLiteral("%1. Quartal").arg(q), QStringLiteral("Q%1").arg(q));
    Versteuerung = new QLabel;
    Versteuerung->setAccessibleName(QStringLiteral("Versteuerung"));
    Zahlen = new QTableWidget(0, 3);
    Zahlen->setAccessibleName(QStringLiteral("Kennzahlen"));
    Zahlen->setHorizontalHeaderLabels({QStringLiteral("Kennzahl"), QStringLiteral("Bezeichnung"), QStringLiteral("Betrag")});
    Zahlen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Zahlen->setSelectionBehavior(QAbstractItemView::SelectRows);
    Zahlen->setWordWrap(true);
    Zahlen->verticalHeader()->hide();
    Zahlen->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    Zahlen->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    Zahlen->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    Hinweise = new QLabel;
    Hinweise->setWordWrap(true);
    Hinweise->setAccessibleName(QStringLiteral("Hinweise"));
    Schliessen = new QPushButton(QStringLiteral("Schließen"));
    Schliessen->setAccessibleName(QStringLiteral("Schließen"));

    auto* oben = new QHBoxLayout;
    // The buddy makes the label's & mnemonic move the focus to the field it names.
    auto beschriftung = [oben](const QString& text, QWidget* w) {
        auto* l = new QLabel(text);
        l->setBuddy(w);
        oben->addWidget(l);
        oben->addWidget(w);
    };
    beschriftung(QStringLiteral("&Jahr"), Jahr);
    beschriftung(QStringLiteral("&Zeitraum"), Zeitraum);
    oben->addStretch(1);
    auto* titel = new QLabel(QStringLiteral("&Kennzahlen"));
    titel->setBuddy(Zahlen);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    knoepfe->addWidget(Schliessen);
    auto* rahmen = new QVBoxLayout(this);
    rahmen->addLayout(oben);
    rahmen->addWidget(Versteuerung);
    rahmen->addWidget(titel);
    rahmen->addWidget(Zahlen, 1);
    rahmen->addWidget(Hinweise);
    rahmen->addLayout(knoepfe);
    resize(720, 520);

    // Before zeigen has run, m_ordner is empty, so these signals clear the table and nothing more.
    connect(Jahr, &QSpinBox::valueChanged, this, &Voranmeldungsfenster::aktualisieren);
    connect(Zeitraum, &QComboBox::currentIndexChanged, this, &Voranmeldungsfenster::aktualisieren);
    connect(Schliessen, &QPushButton::clicked, this, &QWidget::hide);
}

QString Voranmeldungsfenster::zeitraumText() const {
    return QStringLiteral("%1-%2").arg(Jahr->value()).arg(Zeitraum->currentData().toString());
}

void Voranmeldungsfenster::zeigen(const QString& ordner, const QString& inidatei, const QDate& heute) {
    m_ordner = ordner;
    m_inidatei = inidatei;
    // addMonths crosses the year: heute 15.01.2026 gives 15.12.2025, so Jahr becomes 2025 and
    // Zeitraum index 11, "Dezember".
    const QDate vormonat = heute.addMonths(-1);
    {
        // Without the blockers, each of the two setters would recompute once on its own, and the
        // first would use a half-set period; one call follows below instead.
        const QSignalBlocker a(Jahr), b(Zeitraum);
        Jahr->setValue(vormonat.year());
        Zeitraum->setCurrentIndex(vormonat.month() - 1);
    }
    aktualisieren();
}

void Voranmeldungsfenster::aktualisieren() {
    // The table and notes are cleared first, so every early return below leaves no rows of an
    // earlier period.
    Zahlen->setRowCount(0);
    Hinweise->clear();
    if (m_ordner.isEmpty()) return;
    // The profile is read again on each refresh, so a changed Ist/Soll setting shows without
    // reopening the window.
    const Steuerberatung s = steuerberatungLesen(Profil::laden(m_inidatei));
    Versteuerung->setText(s.istVersteuerung ? QStringLiteral("Ist-Versteuerung: Umsätze im Zeitraum der Zahlung")
                                            : QStringLiteral("Soll-Versteuerung: Umsätze im Zeitraum der Rechnung"));
    const umsatz::Umsatzdaten d = umsatz::umsatzAusOrdner(m_ordner);
    if (!d.ok()) {
        // m_v is reset so that voranmeldung() reports no figures of an earlier period while the
        // journals cannot be read.
        m_v = {};
        Hinweise->setText(d.fehler);
        return;
    }
    // The Ist or Soll setting decides whether a turnover counts in the period of its payment or of
    // its invoice.
    m_v = umsatz::voranmeldung(d.belege, d.zahlungen, *umsatz::zeitraumAus(zeitraumText()),
                               s.istVersteuerung ? umsatz::Versteuerung::Ist : umsatz::Versteuerung::Soll);
    if (!m_v.ok()) {
        Hinweise->setText(m_v.fehler);
        return;
    }
    // Notes about damaged journals stay visible beside the figures, since those figures count only
    // what could be read.
    Hinweise->setText(d.hinweise.join(QLatin1Char('\n')));
    const Gebietsschema de = Gebietsschema::deutschland();
    Zahlen->setRowCount(static_cast<int>(m_v.zeilen.size()));
    for (int i = 0; i < static_cast<int>(m_v.zeilen.size()); ++i) {
        const umsatz::Kennzahlzeile& z = m_v.zeilen[static_cast<std::size_t>(i)];
        Zahlen->setItem(i, 0, new QTableWidgetItem(z.kennzahl));
        Zahlen->setItem(i, 1, new QTableWidgetItem(z.bezeichnung));
        // Each amount is shown with the decimal places its line asks for (z.stellen), in German
        // number form.
        auto* betrag = new QTableWidgetItem(z.betrag.text(z.stellen, de));
        betrag->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Zahlen->setItem(i, 2, betrag);
    }
    // Word wrap is on and the description column stretches, so rows grow to show long descriptions
    // in full.
    Zahlen->resizeRowsToContents();
}
