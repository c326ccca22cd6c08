#pragma once

#include <QApplication>
#include <QWidget>

/// Tells a window's activation from within the program apart from the user's return to it from
/// another program, which is no activation: reloading then would drop what the user typed.
class Aktivierung {
public:
    /// For the window's ActivationChange: true when it has just become active from within the
    /// program (or for the first time).
    bool aktiviert(const QWidget& fenster) {
        if (fenster.isActiveWindow()) {
            const bool innen = !m_vonAussen;
            m_vonAussen = false;
            return innen;
        }
        if (fenster.isVisible()) m_vonAussen = QApplication::activeWindow() == nullptr;
        return false;
    }
    /// Hidden or shown again: the next activation counts.
    void zuruecksetzen() { m_vonAussen = false; }

private:
    bool m_vonAussen = false; ///< the last deactivation went to another program
};
