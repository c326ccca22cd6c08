#include "base/sperre.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <map>
#include <memory>

#include <sys/stat.h>

namespace {
// A lock is held for a save and a counter update, a few hundredths of a second even on a network
// folder; one older than this belongs to a program on another PC that did not finish.
constexpr int VeraltetNachMs = 30000;

struct Gehalten {
    std::unique_ptr<QLockFile> datei;
    int tiefe = 0;
};

QMutex& schutz() {
    static QMutex m;
    return m;
}

std::map<QString, Gehalten>& gehalten() {
    static std::map<QString, Gehalten> g;
    return g;
}

int& standardWartezeit() {
    static int ms = 10000;
    return ms;
}
} // namespace

Ordnersperre::Ordnersperre(const QString& ordner, int wartezeitMs)
    : m_ordner(QDir::cleanPath(QFileInfo(ordner).absoluteFilePath())) {
    const QMutexLocker sperre(&schutz());
    Gehalten& g = gehalten()[m_ordner];
    if (g.tiefe > 0) {
        ++g.tiefe;
        m_gesperrt = true;
        return;
    }
    auto datei = std::make_unique<QLockFile>(m_ordner + QLatin1Char('/') + Sperrdateiname);
    datei->setStaleLockTime(VeraltetNachMs);
    if (datei->tryLock(wartezeitMs < 0 ? standardWartezeit() : wartezeitMs)) {
        g.datei = std::move(datei);
        g.tiefe = 1;
        m_gesperrt = true;
    } else {
        m_belegt = datei->error() == QLockFile::LockFailedError;
        gehalten().erase(m_ordner);
    }
}

Ordnersperre::~Ordnersperre() {
    freigeben();
}

void Ordnersperre::freigeben() {
    if (!m_gesperrt) return;
    m_gesperrt = false;
    const QMutexLocker sperre(&schutz());
    auto it = gehalten().find(m_ordner);
    if (it == gehalten().end() || --it->second.tiefe > 0) return;
    it->second.datei->unlock();
    gehalten().erase(it);
}

void sperrwartezeitSetzen(int ms) {
    standardWartezeit() = ms;
}

QString dateistand(const QString& pfad) {
    struct stat st {};
    if (pfad.isEmpty() || ::stat(QFile::encodeName(pfad).constData(), &st) != 0) return {};
    return QStringLiteral("%1:%2:%3:%4.%5")
        .arg(st.st_dev)
        .arg(st.st_ino)
        .arg(st.st_size)
        .arg(st.st_mtim.tv_sec)
        .arg(st.st_mtim.tv_nsec);
}
