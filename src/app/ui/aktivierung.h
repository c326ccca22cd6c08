#pragma once

class QWidget;

/// Tells a window's activation from within the program (the user comes from another of the
/// program's windows, or the window is shown) apart from its return after one of its message boxes
/// or from another program: those are no activation, and reloading then would drop what the user
/// typed. A return counts as an activation again once another window of the program was active in
/// between, since that window may have changed what the reload reads (the invoice counter).
class Aktivierung {
public:
    explicit Aktivierung(const QWidget* fenster);
    ~Aktivierung();
    Aktivierung(const Aktivierung&) = delete;
    Aktivierung& operator=(const Aktivierung&) = delete;

    /// For the window's ActivationChange: true when it has just become active from within the
    /// program.
    bool aktiviert();
    /// Hidden or shown again: the next activation counts.
    void zuruecksetzen() { m_rueckkehr = false; }

private:
    friend class Aktivierungsbeobachter;
    const QWidget* m_fenster;
    bool m_rueckkehr = false; ///< left for a message box or another program, nothing else since
};
