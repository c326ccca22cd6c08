#include "app/ui/aktivierung.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <vector>

/// Watches the activation of every window of the program: a window of the program that becomes
/// active (not a message box, which is modal) ends the return state of all other windows.
class Aktivierungsbeobachter : public QObject {
public:
    static Aktivierungsbeobachter& instanz() {
        // Lives as long as the process: windows may outlive the application object at the end.
        static auto* b = [] {
            auto* neu = new Aktivierungsbeobachter();
            QCoreApplication::instance()->installEventFilter(neu);
            return neu;
        }();
        return *b;
    }
    std::vector<Aktivierung*> fenster;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::WindowActivate && o->isWidgetType()) {
            const auto* w = static_cast<const QWidget*>(o);
            if (w->isWindow() && !w->isModal())
                for (Aktivierung* a : fenster)
                    if (a->m_fenster != w) a->m_rueckkehr = false;
        }
        return false;
    }

private:
    using QObject::QObject;
};

Aktivierung::Aktivierung(const QWidget* fenster) : m_fenster(fenster) {
    Aktivierungsbeobachter::instanz().fenster.push_back(this);
}

Aktivierung::~Aktivierung() {
    auto& alle = Aktivierungsbeobachter::instanz().fenster;
    alle.erase(std::remove(alle.begin(), alle.end(), this), alle.end());
}

bool Aktivierung::aktiviert() {
    if (m_fenster->isActiveWindow()) {
        const bool innen = !m_rueckkehr;
        m_rueckkehr = false;
        return innen;
    }
    if (m_fenster->isVisible()) {
        // A message box is modal; none of the program's windows is.
        const QWidget* neu = QApplication::activeWindow();
        m_rueckkehr = neu == nullptr || neu->isModal();
    }
    return false;
}
