#include "printing/ui/drucker.h"

#include "app/ui/programm.h"
#include "documents/dateihilfen.h"

#include <QCoreApplication>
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

Drucker::~Drucker() = default;

QStringList Drucker::installierte() const {
    if (m_fest) return *m_fest;
    if (!m_liste) m_liste = QPrinterInfo::availablePrinterNames();
    return *m_liste;
}

void Drucker::auffrischen() {
    m_liste.reset();
}

bool Drucker::bekannt(const QString& name) const {
    return installierte().contains(name, Qt::CaseSensitive);
}

bool Drucker::drucker_waehlen(const QString& name) {
    if (name.isEmpty()) return false;
    // Perhaps installed since the list was read.
    if (!bekannt(name) && !m_fest) auffrischen();
    if (!bekannt(name)) return false;
    m_aktuell = name;
    return true;
}

QPrinter& Drucker::printer() {
    if (!m_printer || m_printerName != m_aktuell || !bekannt(m_aktuell)) {
        m_printer.reset();
        m_printer = druckerFuer(m_aktuell);
        m_printerName = m_aktuell;
    }
    return *m_printer;
}

void Drucker::printerVerwerfen() {
    m_printer.reset();
    m_printerName.clear();
}

std::unique_ptr<QPrinter> druckerFuer(const QString& geraetename) {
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

int aufDruckerAusgeben(QPrinter& printer, const std::function<void(Seite&)>& layout) {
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
    // A configured printer that is no longer installed leaves the job on the current one.
    const bool gewaehlt = drucker.drucker_waehlen(d.einstellungen.drucker);
    if (d.einstellungen.drucker.isEmpty() || (!gewaehlt && drucker.installierte().isEmpty())) {
        p.meldung(QStringLiteral("Kein Drucker verfügbar - Druckfehler"));
        return false;
    }
    bool gedruckt = false;
    try {
        QPrinter& printer = drucker.printer();
        printer.setDocName(d.beleg.nummer.isEmpty()
                               ? QStringLiteral("Kontorix")
                               : belegtitel(d.beleg.art) + QLatin1Char(' ') + d.beleg.nummer);
        aufDruckerAusgeben(printer, [&d](Seite& s) { rechnungSetzen(s, d); });
        gedruckt = true;
    } catch (const Druckfehler& f) {
        drucker.printerVerwerfen();
        p.meldung(QStringLiteral("Druckfehler ") + fehler_code(f.nummer), QStringLiteral("Druckfehler"),
                  Programm::Knoepfe::OK, Programm::Symbol::Fehler);
    }
    // The previous printer comes back also after a failure, so one bad job changes nothing for the next.
    drucker.drucker_waehlen(vorher);
    return gedruckt;
}
