#pragma once

#include "printing/druck.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class Programm;

/// The installed printers by device name (CUPS queues through QPrinterInfo) and the program's own
/// current printer, which starts as the system default and which print jobs switch and restore.
///
/// One instance lives as long as the program (`Drucker::programmweit()`, or a member of the program
/// object). Tests construct one over a fixed list of names.
class Drucker {
public:
    /// The system's printers; current printer: the system default (or the first one, or none).
    Drucker();
    /// A fixed list (tests): `standard` is the starting current printer.
    Drucker(QStringList installiert, QString standard);

    static Drucker& programmweit();

    /// Device names in the system's order (read afresh each time unless the list is fixed).
    QStringList installierte() const;
    /// Device name of the current printer; empty when the system has none.
    QString aktueller() const { return m_aktuell; }

    /// Makes the first installed printer whose device name equals `name` exactly (letter case
    /// counts) the current one and answers true; otherwise leaves the current one and answers false.
    bool drucker_waehlen(const QString& name);

private:
    std::optional<QStringList> m_fest;
    QString m_aktuell;
};

/// Lays the document out in the metrics of `printer` and, only when that ran through, draws it on the
/// printer page by page (tightening the body's line pitch of a page that would not fit). Throws
/// Druckfehler (482 when the printer fails; the job is then aborted). Answers the page count.
int auf_drucker_ausgeben(QPrinter& printer, const std::function<void(Seite&)>& layout);

/// "Alles drucken" after `briefkopf_setzen`: prints `d` on the printer named by "Drucker"
/// (`d.einstellungen.drucker`), or on the current one when no printer has that name, and switches
/// back to the previous current printer afterwards. Shows "Kein Drucker verfügbar - Druckfehler"
/// when "Drucker" is empty or no printer is installed, and "Druckfehler " with the error fragment
/// (title "Druckfehler", error icon) when the job fails; then nothing reaches the printer.
/// Answers true when the document was printed.
bool rechnung_drucken(Programm& p, Drucker& drucker, const Druckdaten& d);

/// A printer object for a device name (`QPrinterInfo`), high resolution; for an unknown name or an
/// empty one a PDF writer of the default page size.
std::unique_ptr<QPrinter> drucker_fuer(const QString& geraetename);
