#include "printing/ui/drucker.h"

#include "app/ui/programm.h"
#include "base/dateihilfen.h"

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

Drucker::~Drucker() {
    warten();
}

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
    warten();
    if (!m_printer || m_printerName != m_aktuell || !bekannt(m_aktuell)) {
        m_printer.reset();
        m_printer = druckerFuer(m_aktuell);
        m_printerName = m_aktuell;
    }
    return *m_printer;
}

void Drucker::printerVerwerfen() {
    warten();
    m_printer.reset();
    m_printerName.clear();
}

void Drucker::imHintergrundDrucken(Seitenplan plan, QObject* kontext, std::function<void(int)> fertig) {
    QPrinter& ziel = printer();
    auto ergebnis = std::make_shared<int>(0);
    m_auftrag.reset(QThread::create([&ziel, plan = std::move(plan), ergebnis] {
        try {
            aufDruckerAusgeben(ziel, plan);
        } catch (const Druckfehler& f) {
            *ergebnis = f.nummer;
        } catch (...) {
            *ergebnis = fehler::Drucker;
        }
    }));
    QObject::connect(m_auftrag.get(), &QThread::finished, kontext,
                     [ergebnis, fertig = std::move(fertig)] { fertig(*ergebnis); });
    m_auftrag->start();
}

void Drucker::warten() {
    if (!m_auftrag) return;
    m_auftrag->wait();
    m_auftrag.reset();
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
    return aufDruckerAusgeben(printer, seitenplanFuer(printer, layout));
}

int aufDruckerAusgeben(QPrinter& printer, const Seitenplan& plan) {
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

bool rechnung_drucken(Programm& p, Drucker& drucker, const Druckdaten& d, QObject* hintergrund,
                      const std::function<bool()>& freigabe) {
    const QString vorher = drucker.aktueller();
    // A configured printer that is no longer installed leaves the job on the current one.
    const bool gewaehlt = drucker.drucker_waehlen(d.einstellungen.drucker);
    if (d.einstellungen.drucker.isEmpty() || (!gewaehlt && drucker.installierte().isEmpty())) {
        p.meldung(QStringLiteral("Kein Drucker verfügbar - Druckfehler"));
        return false;
    }
    const auto melden = [&p, &drucker](int nummer) {
        drucker.printerVerwerfen();
        p.meldung(QStringLiteral("Druckfehler ") + fehler_code(nummer), QStringLiteral("Druckfehler"),
                  Programm::Knoepfe::OK, Programm::Symbol::Fehler);
    };
    bool gedruckt = false;
    try {
        QPrinter& printer = drucker.printer();
        printer.setDocName(d.beleg.nummer.isEmpty()
                               ? QStringLiteral("Kontorix")
                               : belegtitel(d.beleg) + QLatin1Char(' ') + d.beleg.nummer);
        // The whole document is laid out first, in its state of now, so a failure in the layout sends
        // nothing to the printer.
        Seitenplan plan = seitenplanFuer(printer, [&d](Seite& s) { rechnungSetzen(s, d); });
        if (freigabe && !freigabe()) {
            drucker.drucker_waehlen(vorher);
            return false;
        }
        if (hintergrund) {
            drucker.imHintergrundDrucken(std::move(plan), hintergrund, [melden](int nummer) {
                if (nummer != 0) melden(nummer);
            });
        } else {
            aufDruckerAusgeben(printer, plan);
        }
        gedruckt = true;
    } catch (const Druckfehler& f) {
        melden(f.nummer);
    }
    // The previous printer comes back also after a failure, so one bad job changes nothing for the
    // next; a job in the background keeps its printer object.
    drucker.drucker_waehlen(vorher);
    return gedruckt;
}
