// The settings page "Mahnwesen": reminder fees, the deadline and the base rates of interest.
#include "settings/ui/einstellungen.h"

#include "app/ui/programm.h"
#include "journal/mahnwesen.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

// Builds the "Mahnwesen" page with one labelled line edit per entry of `angaben`, stored in the
// same order in `mahnwesen`: 0 to 2 are the fees, 3 the deadline and 4 the base-rate list. Returns
// a page with the group box at the top.
QWidget* Einstellungen::mahnwesenAufbauen() {
    struct Angabe {
        const char* titel;
        int laenge;
        const char* muster; ///< characters the field takes; nullptr: any
    };
    // The fee patterns take up to six digits with an optional comma or point and up to two
    // decimals, such as "12,50". The deadline takes up to three digits. The base-rate list has no
    // pattern and takes up to 254 characters, since it holds several entries.
    const Angabe angaben[5] = {{"Gebühr Zahlungserinnerung", 9, "[0-9]{0,6}([,.][0-9]{0,2})?"},
                               {"Gebühr 1. Mahnung", 9, "[0-9]{0,6}([,.][0-9]{0,2})?"},
                               {"Gebühr 2. Mahnung", 9, "[0-9]{0,6}([,.][0-9]{0,2})?"},
                               {"Frist (Tage)", 3, "[0-9]{0,3}"},
                               {"Basiszinssätze", 254, nullptr}};
    auto* rahmen = new QGroupBox(QStringLiteral("Mahnungen"));
    rahmen->setAccessibleName(rahmen->title());
    auto* gitter = new QGridLayout(rahmen);
    // The loop runs to `mahnwesen.size()` (5), which matches the five entries of `angaben`.
    for (std::size_t i = 0; i < mahnwesen.size(); ++i) {
        const QString titel = QString::fromUtf8(angaben[i].titel);
        auto* f = new QLineEdit;
        f->setMaxLength(angaben[i].laenge);
        if (angaben[i].muster) {
            f->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QString::fromLatin1(angaben[i].muster)), f));
            // Only fields with a pattern are narrowed, so the base-rate list keeps the full column
            // width.
            f->setMaximumWidth(100);
        }
        f->setAccessibleName(titel);
        mahnwesen[i] = f;
        auto* l = new QLabel(titel);
        // With the buddy set, the label's shortcut moves focus to its field.
        l->setBuddy(f);
        gitter->addWidget(l, static_cast<int>(i), 0);
        gitter->addWidget(f, static_cast<int>(i), 1);
    }
    mahnwesen[3]->setToolTip(QStringLiteral("Tage bis zur Frist, die eine Mahnung setzt; die nächste Stufe erst danach"));
    mahnwesen[4]->setToolTip(QStringLiteral("Je Eintrag das Datum, ab dem der Satz gilt, und der Satz in Prozent, "
                                            "z.B. 2025-01-01:2,27 2025-07-01:1,27"));
    basiszinsHinweis = new QLabel;
    basiszinsHinweis->setWordWrap(true);
    basiszinsHinweis->setTextFormat(Qt::PlainText);
    basiszinsHinweis->setAccessibleName(QStringLiteral("Hinweis zum Basiszinssatz"));
    gitter->addWidget(basiszinsHinweis, 5, 0, 1, 2);
    auto* erklaerung = new QLabel(QStringLiteral(
        "Der Basiszinssatz ändert sich zum 1. Januar und 1. Juli (Deutsche Bundesbank). Tragen Sie jeden neuen "
        "Satz mit seinem Datum hinten an; ältere Einträge bleiben für Zinsen über frühere Zeiträume nötig. "
        "Verzugszinsen: Basiszinssatz + 9 Prozentpunkte, für Verbraucher + 5 (Kunden.ini: Verbraucher=1)."));
    erklaerung->setWordWrap(true);
    gitter->addWidget(erklaerung, 6, 0, 1, 2);
    gitter->setColumnStretch(1, 1);

    // Rebuilds the hint from the list text. A read error from `basiszinsLesen` comes first, then
    // any message from `basiszinsVeraltet` checked against `p.heute()`. Only when both are empty
    // does it show the last entry's rate.
    const auto pruefen = [this] {
        const journal::Basiszinsliste l = journal::basiszinsLesen(mahnwesen[4]->text());
        QString text = l.fehler;
        if (text.isEmpty()) {
            text = journal::basiszinsVeraltet(l.eintraege, p.heute());
            if (text.isEmpty())
                text = QStringLiteral("Der Basiszinssatz des laufenden Halbjahres ist eingetragen (%1 %).")
                           .arg(journal::basiszinsText({l.eintraege.back()}).section(QLatin1Char(':'), 1));
        }
        basiszinsHinweis->setText(text);
        basiszinsHinweis->setAccessibleDescription(text);
    };
    // The hint is set only on textChanged, so it stays empty until the list text first changes.
    // QLineEdit::setText during a load also emits textChanged when the text differs.
    connect(mahnwesen[4], &QLineEdit::textChanged, this, pruefen);

    auto* seite = new QWidget;
    auto* spalte = new QVBoxLayout(seite);
    spalte->addWidget(rahmen);
    spalte->addStretch(1);
    return seite;
}
