#pragma once

#include <QString>

// Several programs may share one folder (two windows on one machine, or PCs on a network folder).
// What they change together, the invoice counter in the settings file and the documents of the year
// folders, is changed under one lock file in that folder.

/// The lock file in the program folder.
inline const QString Sperrdateiname = QStringLiteral("kontorix.lock");

/// Held from construction to destruction (or `freigeben`): choosing a number, checking and writing a
/// document and advancing the counter, or writing the settings file. Waits up to `wartezeitMs` for
/// another program to finish; a lock left by a program that no longer runs (killed, crashed, a PC
/// switched off) is taken over. Holders nested in one process share the one lock.
class Ordnersperre {
public:
    explicit Ordnersperre(const QString& ordner, int wartezeitMs = -1);
    ~Ordnersperre();
    Ordnersperre(const Ordnersperre&) = delete;
    Ordnersperre& operator=(const Ordnersperre&) = delete;

    bool gesperrt() const { return m_gesperrt; }
    /// Not held because another program holds it (rather than because the folder takes no lock
    /// file, which the write that follows then reports itself).
    bool belegt() const { return m_belegt; }
    void freigeben();

private:
    QString m_ordner;
    bool m_gesperrt = false;
    bool m_belegt = false;
};

/// How long a lock waits when no time is given: 10 seconds; tests shorten it.
void sperrwartezeitSetzen(int ms);

/// What identifies a file's present state (device, inode, size, modification time); "" when there
/// is none. A question asked about a file holds only as long as its state is the same.
QString dateistand(const QString& pfad);
