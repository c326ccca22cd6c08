#pragma once

#include <QApplication>
#include <QWidget>

/// Tells a window's activation from within the program (the user comes from another of the
/// program's windows, or the window is shown) apart from its return after a message box or from
/// another program: those are no activation, and reloading then would drop what the user typed.
class Aktivierung {
public:
    /// For the window's ActivationChange: true when it has just become active from within the
    /// program.
    bool aktiviert(const QWidget& fenster) {
        if (fenster.isActiveWindow()) {
            const bool innen = !m_rueckkehr;
            m_rueckkehr = false;
            return innen;
        }
        if (fenster.isVisible()) {
            // A message box is modal; none of the program's windows is.
            const QWidget* neu = QApplication::activeWindow();
            m_rueckkehr = neu == nullptr || neu->isModal();
        }
        return false;
    }
    /// Hidden or shown again: the next activation counts.
    void zuruecksetzen() { m_rueckkehr = false; }

private:
    bool m_rueckkehr = false; ///< the last deactivation went to a message box or another program
};
