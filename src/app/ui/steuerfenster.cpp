/*
 * Connects the "DATEV-Export" and "Umsatzsteuer-Voranmeldung" windows to the program. DatevFenster
 * routes its messages to the program's message boxes and its settings button to the tax adviser
 * dialog. The two Programm functions hand each window the program folder, the settings path and
 * today's date, then bring it to the front. steuerknoepfeEinfuegen puts buttons that call them
 * into the "Rechnungsbuch" window.
 */
#include "app/ui/steuerfenster.h"

#include "app/ui/programm.h"
#include "app/ui/rechnungsbuchfenster.h"
#include "settings/ini.h"
#include "settings/ui/steuerberatungsdialog.h"

#include <QBoxLayout>
#include <QPushButton>

namespace {

QString inipfad(const Programm& p) {
    return iniPfadFuer(p.programmverzeichnis(), p.programmname());
}

} // namespace

DatevFenster::DatevFenster(Programm& programm) {
    // The program is captured by reference and must outlive the window. Note that programm.meldung
    // takes the text before the title.
    meldung = [&programm](const QString& titel, const QString& text, bool warnung) {
        programm.meldung(text, titel, Programm::Knoepfe::OK,
                         warnung ? Programm::Symbol::Warnung : Programm::Symbol::Information);
    };
    einstellungenOeffnen = [this, &programm] {
        // The dialog is modal on the stack, loads the settings file and is gone once exec returns.
        Steuerberatungsdialog d(this);
        d.laden(inipfad(programm));
        d.exec();
    };
}

VoranmeldungFenster::VoranmeldungFenster(Programm&) {}

void Programm::datevExportZeigen() {
    DatevFenster& f = fenster<DatevFenster>();
    // The window gets the folder, the settings file and today's date before it is shown, raised
    // and activated.
    f.zeigen(m_verzeichnis, inipfad(*this), heute());
    f.show();
    f.raise();
    f.activateWindow();
}

void Programm::voranmeldungZeigen() {
    VoranmeldungFenster& f = fenster<VoranmeldungFenster>();
    f.zeigen(m_verzeichnis, inipfad(*this), heute());
    f.show();
    f.raise();
    f.activateWindow();
}

void steuerknoepfeEinfuegen(RechnungsbuchFenster& f, Programm& programm) {
    auto* datev = new QPushButton(QStringLiteral("DATEV-Export"));
    datev->setAccessibleName(datev->text());
    auto* ustva = new QPushButton(QStringLiteral("Umsatzsteuer-Voranmeldung"));
    ustva->setAccessibleName(ustva->text());
    // With the program as context, the connections end when the program is destroyed.
    QObject::connect(datev, &QPushButton::clicked, &programm, [&programm] { programm.datevExportZeigen(); });
    QObject::connect(ustva, &QPushButton::clicked, &programm, [&programm] { programm.voranmeldungZeigen(); });
    // Beside the window's own buttons, before the space that keeps "Schließen" on the right.
    for (QBoxLayout* zeile : f.layout()->findChildren<QBoxLayout*>()) {
        const int schliessen = zeile->indexOf(f.Schliessen);
        if (schliessen < 0) continue;
        // Traced with [… stretch, Schliessen] at s−1, s: "DATEV-Export" goes in before the
        // stretch, which moves the stretch to s, and the second button then lands between the
        // first button and the stretch.
        zeile->insertWidget(schliessen - 1, datev);
        zeile->insertWidget(schliessen, ustva);
        // Only the first row holding "Schliessen" gets the buttons.
        return;
    }
}
