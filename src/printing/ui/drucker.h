#pragma once

#include "printing/druck.h"

#include "printing/seite.h"

#include <QStringList>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>

class QObject;
class QPrinter;
class Programm;

/// The installed printers by device name (CUPS queues through QPrinterInfo) and the program's own
/// current printer, which starts as the system default and which print jobs switch and restore.
///
/// Every question to the print system is a round trip to CUPS, and building a printer object fetches
/// and parses the printer's details twice; so the list of printers is asked once and kept until
/// `auffrischen`, and the printer object of the current printer is built once and kept for the jobs
/// and previews that follow.
///
/// The program object holds the one instance of the running program (`Programm::drucker()`), and
/// drops it before the application goes. Tests construct one over a fixed list of names.
class Drucker {
public:
    /// The system's printers; current printer: the system default (or the first one, or none).
    Drucker();
    /// A fixed list (tests): `standard` is the starting current printer.
    Drucker(QStringList installiert, QString standard);
    ~Drucker();
    Drucker(const Drucker&) = delete;
    Drucker& operator=(const Drucker&) = delete;

    /// Device names in the system's order, as the system gave them at the first use after
    /// construction or `auffrischen` (a fixed list never changes).
    QStringList installierte() const;
    /// Lets the next use ask the system for its printers again: one installed or removed meanwhile
    /// is then known (the settings load does this).
    void auffrischen();
    /// Device name of the current printer; empty when the system has none.
    QString aktueller() const { return m_aktuell; }

    /// Makes the first installed printer whose device name equals `name` exactly (letter case
    /// counts) the current one and answers true; otherwise leaves the current one and answers false.
    /// A name the kept list does not hold makes the system be asked once more first.
    bool drucker_waehlen(const QString& name);

    /// The printer object of the current printer (as `druckerFuer` builds it), kept for later jobs
    /// while the current printer stays the same and installed. Its document name is the caller's.
    /// Waits for a job still drawn in the background first.
    QPrinter& printer();
    /// Drops the kept printer object, so the next use builds it afresh (after a failed job).
    void printerVerwerfen();

    /// Draws `plan` on the printer object in a worker thread (QPainter may paint on a printer in any
    /// thread; this object is touched by no one else meanwhile, as every use waits). `fertig` runs
    /// in the thread of `kontext` with 0 or the classic error number.
    void imHintergrundDrucken(Seitenplan plan, QObject* kontext, std::function<void(int)> fertig);
    /// Waits until a job drawn in the background is through.
    void warten();

private:
    bool bekannt(const QString& name) const;

    std::optional<QStringList> m_fest;
    mutable std::optional<QStringList> m_liste;
    QString m_aktuell;
    std::unique_ptr<QPrinter> m_printer;
    QString m_printerName;
    std::unique_ptr<QThread> m_auftrag;
};

/// Lays the document out in the metrics of `printer` and, only when that ran through, draws it on the
/// printer page by page (tightening the body's line pitch of a page that would not fit). Throws
/// Druckfehler (482 when the printer fails; the job is then aborted). Answers the page count.
int aufDruckerAusgeben(QPrinter& printer, const std::function<void(Seite&)>& layout);
/// Draws a laid-out document on the printer page by page; throws Druckfehler as above.
int aufDruckerAusgeben(QPrinter& printer, const Seitenplan& plan);

/// "Alles drucken" after `briefkopf_setzen`: prints `d` on the printer named by "Drucker"
/// (`d.einstellungen.drucker`), or on the current one when no printer has that name, and switches
/// back to the previous current printer afterwards. Shows "Kein Drucker verfügbar - Druckfehler"
/// when "Drucker" is empty or no printer is installed, and "Druckfehler " with the error fragment
/// (title "Druckfehler", error icon) when the job fails; then nothing reaches the printer.
/// Answers true when the document was printed.
/// With `hintergrund` (the main window) the document is laid out at once and then drawn and handed to
/// the print system in a worker thread, so the window answers while the job is made; true then means
/// the job was started, and a failed job is reported when it is through.
/// `freigabe`, when set, is asked once the document is laid out and a printer is there, before
/// anything reaches it (the invoice is issued there); false prints nothing.
bool rechnung_drucken(Programm& p, Drucker& drucker, const Druckdaten& d, QObject* hintergrund = nullptr,
                      const std::function<bool()>& freigabe = {});

/// A printer object for a device name (`QPrinterInfo`), high resolution; for an unknown name or an
/// empty one a PDF writer of the default page size.
std::unique_ptr<QPrinter> druckerFuer(const QString& geraetename);
