/*
 * Edits the DATEV settings. The fields sit above an account table with one row per Buchungskonto,
 * showing purpose, account and BU key. `laden` fills everything from a settings file and remembers
 * its path, `werte` reads the values back, and `speichern` checks the digits, puts the values into
 * a profile read again from that path, and writes it. Each account cell keeps its chart's standard
 * account in Qt::UserRole and shows it in grey. `rahmenGewaehlt` refreshes these when the chart
 * changes, and the itemChanged handler recolours cells the user types into. `speichern` uses the
 * path that `laden` set.
 */
#include "settings/ui/steuerberatungsdialog.h"

#include "base/dateihilfen.h"
#include "settings/einstellungstabelle.h"
#include "settings/profil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Builds a line edit that takes up to `stellen` digits and nothing else; for example, 7 gives the
// pattern "[0-9]{0,7}". The validator is parented to the field.
QLineEdit* ziffernfeld(const QString& name, int stellen) {
    auto* f = new QLineEdit;
    f->setAccessibleName(name);
    f->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(stellen)), f));
    f->setMaximumWidth(120);
    return f;
}

// Column indices of `Konten`: purpose, account number and BU key.
enum Spalte { SpZweck, SpKonto, SpBu };

} // namespace

Steuerberatungsdialog::Steuerberatungsdialog(QWidget* eltern) : QDialog(eltern) {
    setWindowTitle(QStringLiteral("DATEV und Umsatzsteuer"));
    setAccessibleName(windowTitle());
    Beraternummer = ziffernfeld(QStringLiteral("Beraternummer"), 7);
    Mandantennummer = ziffernfeld(QStringLiteral("Mandantennummer"), 5);
    WJBeginn = ziffernfeld(QStringLiteral("Beginn des Wirtschaftsjahres (TTMM)"), 4);
    Sachkontenlaenge = new QSpinBox;
    Sachkontenlaenge->setRange(4, 8);
    Sachkontenlaenge->setAccessibleName(QStringLiteral("Sachkontenlänge"));
    Kontenrahmen = new QComboBox;
    Kontenrahmen->addItems({QStringLiteral("SKR03"), QStringLiteral("SKR04")});
    Kontenrahmen->setAccessibleName(QStringLiteral("Kontenrahmen"));
    Debitoren = new QComboBox;
    Debitoren->addItems({QStringLiteral("Ein Sammelkonto für alle Kunden"), QStringLiteral("Basis + Kundennummer")});
    Debitoren->setAccessibleName(QStringLiteral("Kundenkonten"));
    Sammelkonto = ziffernfeld(QStringLiteral("Sammelkonto"), 9);
    Debitorenbasis = ziffernfeld(QStringLiteral("Basis der Kundenkonten"), 9);
    IstVersteuerung = new QCheckBox(QStringLiteral("Ist-Versteuerung (nach vereinnahmten Entgelten)"));
    IstVersteuerung->setAccessibleName(IstVersteuerung->text());

    Konten = new QTableWidget(BuchungskontoAnzahl, 3);
    Konten->setAccessibleName(QStringLiteral("Konten"));
    Konten->setHorizontalHeaderLabels({QStringLiteral("Zweck"), QStringLiteral("Konto"), QStringLiteral("BU-Schlüssel")});
    Konten->verticalHeader()->hide();
    Konten->horizontalHeader()->setSectionResizeMode(SpZweck, QHeaderView::Stretch);
    for (int i = 0; i < BuchungskontoAnzahl; ++i) {
        auto* zweck = new QTableWidgetItem(buchungskontoText(static_cast<Buchungskonto>(i)));
        // The purpose column is read-only, so only the account and BU cells can be edited.
        zweck->setFlags(zweck->flags() & ~Qt::ItemIsEditable);
        Konten->setItem(i, SpZweck, zweck);
        Konten->setItem(i, SpKonto, new QTableWidgetItem);
        Konten->setItem(i, SpBu, new QTableWidgetItem);
    }

    auto* form = new QFormLayout;
    // Adds a form row whose label carries the & shortcut, so the shortcut focuses the given
    // widget.
    auto zeile = [form](const QString& text, QWidget* w) {
        auto* l = new QLabel(text);
        l->setBuddy(w);
        form->addRow(l, w);
    };
    zeile(QStringLiteral("&Beraternummer"), Beraternummer);
    zeile(QStringLiteral("&Mandantennummer"), Mandantennummer);
    zeile(QStringLiteral("Beginn des &Wirtschaftsjahres (TTMM)"), WJBeginn);
    zeile(QStringLiteral("Sachkonten&länge"), Sachkontenlaenge);
    zeile(QStringLiteral("&Kontenrahmen"), Kontenrahmen);
    zeile(QStringLiteral("Kunden&konten"), Debitoren);
    zeile(QStringLiteral("&Sammelkonto"), Sammelkonto);
    zeile(QStringLiteral("B&asis der Kundenkonten"), Debitorenbasis);
    form->addRow(IstVersteuerung);

    auto* hinweis = new QLabel(QStringLiteral(
        "Leere Konten verwenden das Standardkonto des Kontenrahmens (grau). Einen BU-Schlüssel nur bei einem "
        "Konto ohne Automatikfunktion eintragen; Ihre Steuerberatung nennt ihn."));
    hinweis->setWordWrap(true);

    Speichern = new QPushButton(QStringLiteral("Speichern"));
    Abbrechen = new QPushButton(QStringLiteral("Abbrechen"));
    Speichern->setAccessibleName(QStringLiteral("Speichern"));
    Abbrechen->setAccessibleName(QStringLiteral("Abbrechen"));
    Speichern->setDefault(true);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    knoepfe->addWidget(Speichern);
    knoepfe->addWidget(Abbrechen);

    auto* rahmen = new QVBoxLayout(this);
    rahmen->addLayout(form);
    rahmen->addWidget(Konten, 1);
    rahmen->addWidget(hinweis);
    rahmen->addLayout(knoepfe);
    resize(620, 640);

    connect(Kontenrahmen, &QComboBox::currentIndexChanged, this, &Steuerberatungsdialog::rahmenGewaehlt);
    connect(Abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog closes only when `speichern` answers 0. On any error the message has already been
    // shown and the edits stay in place.
    connect(Speichern, &QPushButton::clicked, this, [this] {
        if (speichern() == 0) accept();
    });
    // By default messages go to a warning box; tests can replace `meldung` to record them instead.
    meldung = [this](const QString& titel, const QString& text) { QMessageBox::warning(this, titel, text); };
    // Fills every empty account cell with the first chart's standard account before any load.
    rahmenGewaehlt();
    // A number typed over the standard account is the user's own: it keeps its colour and stays when
    // the chart changes.
    connect(Konten, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* k) {
        if (k->column() != SpKonto) return;
        // A cell counts as standard when its trimmed text equals the chart's account held in
        // UserRole. For example, with standard "1234", typing "1234" turns the cell grey again,
        // while "1235" takes the palette's text colour.
        const bool standard = k->text().trimmed() == k->data(Qt::UserRole).toString();
        const QColor farbe = standard ? QColor(Qt::gray) : palette().text().color();
        // Setting the colour fires itemChanged again, and this comparison stops the handler from
        // repeating.
        if (k->foreground().color() != farbe) k->setForeground(farbe);
    });
}

void Steuerberatungsdialog::rahmenGewaehlt() {
    // The standard accounts of the chart stand greyed in the empty cells.
    const QSignalBlocker still(Konten);
    for (int i = 0; i < BuchungskontoAnzahl; ++i) {
        QTableWidgetItem* k = Konten->item(i, SpKonto);
        k->setToolTip(QStringLiteral("Standard: %1")
                          .arg(standardkonto(Kontenrahmen->currentText(), static_cast<Buchungskonto>(i))));
        k->setData(Qt::UserRole, standardkonto(Kontenrahmen->currentText(), static_cast<Buchungskonto>(i)));
        // A cell is overwritten only if it is empty or still grey. A number in the text colour is
        // the user's own and survives a change of chart, while grey cells take the new chart's
        // standard.
        if (k->text().isEmpty() || k->foreground().color() == Qt::gray) {
            k->setText(k->data(Qt::UserRole).toString());
            k->setForeground(Qt::gray);
        }
    }
}

void Steuerberatungsdialog::laden(const QString& inidatei) {
    // Remembered for `speichern`, which reads and writes this same file.
    m_inidatei = inidatei;
    const Steuerberatung s = steuerberatungLesen(Profil::laden(inidatei));
    Beraternummer->setText(s.beraternummer);
    Mandantennummer->setText(s.mandantennummer);
    WJBeginn->setText(s.wjBeginn);
    Sachkontenlaenge->setValue(s.sachkontenlaenge);
    // setCurrentText selects only an entry the combo box already has; any other text leaves the
    // current chart selected.
    Kontenrahmen->setCurrentText(s.kontenrahmen);
    Debitoren->setCurrentIndex(s.debitorNachKundennummer ? 1 : 0);
    Sammelkonto->setText(s.sammeldebitor);
    Debitorenbasis->setText(s.debitorenbasis);
    IstVersteuerung->setChecked(s.istVersteuerung);
    for (int i = 0; i < BuchungskontoAnzahl; ++i) {
        const Kontoeinstellung& k = s.konten[static_cast<std::size_t>(i)];
        QTableWidgetItem* konto = Konten->item(i, SpKonto);
        konto->setText(k.konto);
        // Each loaded account is first given the text colour so that the following
        // `rahmenGewaehlt` keeps it. Only cells left empty are then filled in grey.
        konto->setForeground(palette().text().color());
        Konten->item(i, SpBu)->setText(k.bu);
    }
    rahmenGewaehlt();
}

Steuerberatung Steuerberatungsdialog::werte() const {
    Steuerberatung s;
    s.beraternummer = Beraternummer->text().trimmed();
    s.mandantennummer = Mandantennummer->text().trimmed();
    s.wjBeginn = WJBeginn->text().trimmed();
    s.sachkontenlaenge = Sachkontenlaenge->value();
    s.kontenrahmen = Kontenrahmen->currentText();
    s.debitorNachKundennummer = Debitoren->currentIndex() == 1;
    s.sammeldebitor = Sammelkonto->text().trimmed();
    s.debitorenbasis = Debitorenbasis->text().trimmed();
    s.istVersteuerung = IstVersteuerung->isChecked();
    for (int i = 0; i < BuchungskontoAnzahl; ++i) {
        const QTableWidgetItem* konto = Konten->item(i, SpKonto);
        QString nummer = konto->text().trimmed();
        // The chart's own account is not stored: a change of chart then takes the other chart's.
        if (nummer == konto->data(Qt::UserRole).toString()) nummer.clear();
        // The BU key is stored trimmed, exactly as typed.
        s.konten[static_cast<std::size_t>(i)] = {nummer, Konten->item(i, SpBu)->text().trimmed()};
    }
    return s;
}

// Checks every row before touching the file. The first row whose account or BU key is not digits
// only gets a message naming its purpose, and the method answers fehler::Speichern. Empty values
// pass, because both patterns allow zero digits.
int Steuerberatungsdialog::speichern() {
    const Steuerberatung s = werte();
    for (int i = 0; i < BuchungskontoAnzahl; ++i) {
        const Kontoeinstellung& k = s.konten[static_cast<std::size_t>(i)];
        static const QRegularExpression konto(QStringLiteral("^[0-9]{0,8}$"));
        static const QRegularExpression bu(QStringLiteral("^[0-9]{0,4}$"));
        if (!konto.match(k.konto).hasMatch() || !bu.match(k.bu).hasMatch()) {
            meldung(windowTitle(), QStringLiteral("„%1“: Konto (bis 8 Ziffern) und BU-Schlüssel (bis 4 Ziffern) "
                                                  "bestehen nur aus Ziffern.")
                                       .arg(buchungskontoText(static_cast<Buchungskonto>(i))));
            return fehler::Speichern;
        }
    }
    // Reads the profile again from the remembered file and sets the dialog's values into it. The
    // whole profile is then written in one call.
    Profil p = Profil::laden(m_inidatei);
    steuerberatungSetzen(p, s);
    const int n = einstellungsdateiSpeichern(p, m_inidatei);
    // Any non-zero result is shown with its `fehler_code` text and returned unchanged.
    if (n != 0)
        meldung(windowTitle(), QStringLiteral("Die Einstellungen konnten nicht gespeichert werden ! ") + fehler_code(n));
    return n;
}
