#include "printing/ui/drucker.h"

#include "app/ui/programm.h"
#include "documents/dateihilfen.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

Drucker::Drucker() {
    m_aktuell = QPrinterInfo::defaultPrinterName();
    if (m_aktuell.isEmpty()) {
        const QStringList alle = installierte();
        if (!alle.isEmpty()) m_aktuell = alle.first();
    }
}

Drucker::Drucker(QStringList installiert, QString standard)
    : m_fest(std::move(installiert)), m_aktuell(std::move(standard)) {}

Drucker& Drucker::programmweit() {
    static Drucker d;
    return d;
}

QStringList Drucker::installierte() const {
    if (m_fest) return *m_fest;
    return QPrinterInfo::availablePrinterNames();
}

bool Drucker::drucker_waehlen(const QString& name) {
    const QStringList alle = installierte();
    for (const QString& n : alle) {
        if (n == name) {
            m_aktuell = n;
            return true;
        }
    }
    return false;
}

std::unique_ptr<QPrinter> drucker_fuer(const QString& geraetename) {
    const QPrinterInfo info = geraetename.isEmpty() ? QPrinterInfo() : QPrinterInfo::printerInfo(geraetename);
    std::unique_ptr<QPrinter> printer;
    if (info.isNull()) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
    } else {
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    printer->setFullPage(false);
    printer->setDocName(QStringLiteral("Kontorix"));
    return printer;
}

int auf_drucker_ausgeben(QPrinter& printer, const std::function<void(Seite&)>& layout) {
    // The whole document is laid out first, so a failure in the layout sends nothing to the printer.
    const Seitenplan plan = seitenplanFuer(printer, layout);

    QPainter maler;
    if (!maler.begin(&printer)) throw Druckfehler{fehler::Drucker};
    MalSeite seite(maler, printer, [&printer] { return printer.newPage(); });
    abspielen(plan, seite);
    if (!seite.fehlerfrei() || printer.printerState() == QPrinter::Error) {
        printer.abort();
        maler.end();
        throw Druckfehler{fehler::Drucker};
    }
    if (!maler.end() || printer.printerState() == QPrinter::Error) throw Druckfehler{fehler::Drucker};
    return static_cast<int>(plan.seiten.size());
}

bool rechnung_drucken(Programm& p, Drucker& drucker, const Druckdaten& d) {
    const QString vorher = drucker.aktueller();
    if (d.einstellungen.drucker.isEmpty() || drucker.installierte().isEmpty()) {
        p.meldung(QStringLiteral("Kein Drucker verfügbar - Druckfehler"));
        return false;
    }
    // A configured printer that is no longer installed leaves the job on the current one.
    drucker.drucker_waehlen(d.einstellungen.drucker);
    bool gedruckt = false;
    try {
        std::unique_ptr<QPrinter> printer = drucker_fuer(drucker.aktueller());
        if (!d.beleg.nummer.isEmpty())
            printer->setDocName(belegtitel(d.beleg.art) + QLatin1Char(' ') + d.beleg.nummer);
        auf_drucker_ausgeben(*printer, [&d](Seite& s) { rechnung_setzen(s, d); });
        gedruckt = true;
    } catch (const Druckfehler& f) {
        p.meldung(QStringLiteral("Druckfehler ") + fehler_code(f.nummer), QStringLiteral("Druckfehler"),
                  Programm::Knoepfe::OK, Programm::Symbol::Fehler);
    }
    // The previous printer comes back also after a failure, so one bad job changes nothing for the next.
    drucker.drucker_waehlen(vorher);
    return gedruckt;
}
