// The Rechnungsbuch on disk: issuing records once and archives exactly the bytes that went out,
// read-only and never overwritten; cancellations, corrections, payments and reminders; a held lock
// or a full disk records nothing and says so; two programs appending at once keep one chain; a
// damaged journal is kept and reported; the check finds any changed byte of an archived file. The
// second programs are this test binary started again with the arguments below.
#include "documents/belegdatei.h"
#include "base/dateizugriff.h"
#include "base/sperre.h"
#include "journal/archiv.h"
#include "journal/ausgabefreigabe.h"
#include "journal/belegausstellung.h"
#include "journal/jahresuebersicht.h"
#include "journal/journalhilfen.h"
#include "journal/rechnungsbuch.h"
#include "journal/stornierung.h"
#include "documents/nummern.h"
#include "settings/einstellungstabelle.h"
#include "settings/ini.h"
#include "testdateien.h"
#include "umgebung.h"
#include "volldatentraeger.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QThread>
#include <memory>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

using namespace journal;
using namespace journalhilfen;
using testdateien::lesen;
using testdateien::schreiben;

// Registers the vector of per-rate amounts with Qt's meta-type system, so that the data columns of
// stornoBetraege can hold one and QFETCH can read it back.
Q_DECLARE_METATYPE(std::vector<journal::Satzbetrag>)

namespace {

// The three argument flags below make main() run one of the helper programs instead of the test
// suite; the words after each flag are the values that program takes, in that order.
const char* const SperreHaltend = "--sperre-haltend"; ///< folder
const char* const Ausstellend = "--ausstellend";      ///< folder, prefix, rounds
const char* const Stornierend = "--stornierend";      ///< folder, document files

// An output with no name suffix. As ausstellenUndArchiv shows, it is archived under the bare
// number, e.g. "17.pdf". The default bytes are only a PDF-like marker, not a real PDF.
Ausgabe pdf(const QByteArray& inhalt = "%PDF-1.7 Rechnung\n%%EOF\n") {
    return {QString(), "pdf", inhalt};
}
// An output with the suffix "xrechnung", which the archive turns into "<number>-xrechnung.xml",
// e.g. "17-xrechnung.xml".
Ausgabe xml(const QByteArray& inhalt = "<Invoice/>") {
    return {"xrechnung", "xml", inhalt};
}

// Lists the archive folder sorted by name, hidden files included, so a leftover scratch or dot
// file would show up in the comparisons that use this list.
QStringList archivListe(const Rechnungsbuch& b) {
    return QDir(b.archivordner()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// True only if stat succeeds and no write bit is set for owner, group or others. A missing file
// therefore counts as not protected.
bool schreibgeschuetzt(const QString& pfad) {
    struct stat st {};
    return ::stat(QFile::encodeName(pfad).constData(), &st) == 0 && (st.st_mode & 0222) == 0;
}

// Runs the system's sha256sum tool and keeps the first 64 characters of its output, which is the
// hex digest in front of the file name. This gives an outside check of the hash the journal
// records.
QByteArray sha256sum(const QString& pfad) {
    QProcess p;
    p.start("sha256sum", {pfad});
    p.waitForFinished();
    return p.readAllStandardOutput().left(64);
}

// Every journal built here uses a fixed clock of 2026-03-14 10:22:05 +01:00. Booking dates ("am
// 14.03.2026") and kept file names such as "Rechnungsbuch-20260314-102205.csv" can therefore be
// compared as exact text.
Rechnungsbuch buch(const QString& ordner, int jahr = 2026) {
    Rechnungsbuch b(ordner, jahr);
    b.setUhr([] { return zeit("2026-03-14T10:22:05+01:00"); });
    return b;
}

/// Payment of `betrag` on `nummer`.
Zahlung zahlung(const QString& nummer, const char* betrag, QDate datum = QDate(2026, 3, 20)) {
    // Only number, amount and date are set. Text and cash discount keep their defaults unless the
    // caller fills them, as zahlungenUndMahnungen does.
    Zahlung z;
    z.nummer = nummer;
    z.betrag = g(betrag);
    z.datum = datum;
    return z;
}

/// A second program: issues "<prefix>1" .. "<prefix><runden>" with a payment each, and cancels every
/// third of them by the Stornorechnung "<prefix>S<n>". Prints one line per booking: "ok <number>" or
/// "fehler <message>".
int ausstellen(const QString& ordner, const QString& praefix, int runden) {
    // Writes to stdout, which the parent test reads line by line after the process has finished.
    QTextStream aus(stdout);
    QElapsedTimer warten;
    warten.start();
    // Polls every millisecond for the "los" file the parent creates after starting every helper,
    // so that all of them begin booking at about the same moment. After 120 s it goes ahead
    // anyway, and the parent's checks then decide the result.
    while (!QFile::exists(ordner + "/los") && warten.elapsed() < 120000)
        QThread::msleep(1);
    // Built directly rather than through buch(), so this journal has no fixed clock set.
    const Rechnungsbuch b(ordner, 2026);
    for (int i = 1; i <= runden; ++i) {
        const QString nummer = praefix + QString::number(i);
        // The PDF bytes are the number itself, e.g. "B7". The parent can then tell from an
        // archived file's contents which helper wrote it.
        const Buchungsergebnis r = b.ausstellen(rechnung(nummer), {pdf(nummer.toUtf8())});
        aus << (r.ok() ? QString("ok " + nummer) : QString("fehler " + r.meldung)) << Qt::endl;
        // Payment of 172.50 on the invoice just issued; each round prints two lines, or three when
        // it also cancels.
        const Buchungsergebnis z = b.zahlungBuchen(zahlung(nummer, "172.50"));
        aus << (z.ok() ? QString("ok " + nummer) : QString("fehler " + z.meldung)) << Qt::endl;
        // Rounds 3, 6, …, 24 cancel. With 24 rounds that gives 8 Stornorechnungen per program,
        // named e.g. "AS6" for A6.
        if (i % 3 == 0) {
            const QString s = praefix + "S" + QString::number(i);
            const Buchungsergebnis st = b.ausstellen(storno(s, nummer), {pdf(s.toUtf8())});
            aus << (st.ok() ? QString("ok " + s) : QString("fehler " + st.meldung)) << Qt::endl;
        }
    }
    return 0;
}

int sperreHalten(const QString& ordner) {
    // Holds the folder's lock for as long as this object lives. The line printed first tells the
    // parent whether the lock was really taken.
    Ordnersperre sperre(ordner);
    QTextStream(stdout) << (sperre.gesperrt() ? "gesperrt" : "nicht gesperrt") << Qt::endl;
    // Keeps the lock for ten minutes. The parent kills the process well before that, so the lock's
    // owner vanishes without releasing it.
    QThread::sleep(600);
    return 0;
}

/// Makes a file refuse changes: by its rights, and where those do not bind (root) by the immutable
/// attribute. False when neither works here.
bool dateiSchuetzen(const QString& pfad) {
    // Read-only for the owner first. If the file can still be written (as root), the immutable
    // attribute is tried, which needs chattr and the right to use it. The result is whether
    // writing is refused afterwards.
    QFile::setPermissions(pfad, QFile::ReadOwner);
    const auto schreibbar = [&pfad] { return ::access(QFile::encodeName(pfad).constData(), W_OK) == 0; };
    if (!schreibbar()) return true;
    QProcess::execute("chattr", {"+i", pfad});
    return !schreibbar();
}

void dateiFreigeben(const QString& pfad) {
    // Undoes both kinds of protection. Both steps always run, whichever of them dateiSchuetzen
    // needed.
    QProcess::execute("chattr", {"-i", pfad});
    QFile::setPermissions(pfad, QFile::ReadOwner | QFile::WriteOwner);
}

/// An invoice file as the program saves it (Windows-1252, CR LF).
QByteArray rechnungsdatei(const QByteArray& info, const QList<QByteArray>& positionen) {
    // The info line first, then one line per position, each ended by CR LF. With no positions the
    // file is the info line alone.
    QByteArray b = info + "\r\n";
    for (const QByteArray& p : positionen)
        b += p + "\r\n";
    return b;
}


/// The settings of a program folder for cancelling: the invoice counter at `zaehler`, net mode.
QString stornoEinstellungen(const QString& ordner, const QString& zaehler, bool netto) {
    // Writes the invoice counter and the net flag into the settings file that stornieren reads
    // through stornoUmgebung. The counter's value decides which number the next Stornorechnung
    // gets: with "18" and 18.rcn already present, stornoBetraege gets 19.
    const QString ini = iniPfadFuer(ordner, QStringLiteral("kontorix"));
    const Einstellung& z = einstellung(Schluessel::RechNr);
    const Einstellung& n = einstellung(Schluessel::Netto);
    iniSpeichern(z.abschnitt, z.schluessel, zaehler, ini);
    iniSpeichern(n.abschnitt, n.schluessel, netto ? QStringLiteral("1") : QStringLiteral("0"), ini);
    return ini;
}

Stornoumgebung stornoUmgebung(const QString& ordner, QDate heute = QDate(2026, 3, 20)) {
    // Everything stornieren and korrekturVorbereiten need from the running program: its folder,
    // settings file, German locale, "today" and a fixed clock of 2026-03-20 09:00. The default
    // date of 20.03.2026 is what the tests expect in the new documents.
    Stornoumgebung u;
    u.programmverzeichnis = ordner;
    u.inipfad = iniPfadFuer(ordner, QStringLiteral("kontorix"));
    u.gebiet = Gebietsschema::deutschland();
    u.heute = heute;
    u.uhr = [] { return zeit("2026-03-20T09:00:00+01:00"); };
    return u;
}

/// Saves `bytes` as the invoice `nummer` of the year folder `jahr` and, unless `ausstellen` is
/// false, issues it as an output would (its figures as the program reads the file).
QString rechnungAblegen(const QString& ordner, const QString& nummer, const QByteArray& bytes, bool netto,
                        bool ausstellen = true, int jahr = 2026) {
    // The year folder is made if missing; the file goes in as "<nummer>.rcn". The function returns
    // an empty string on any failure, which callers check with isEmpty().
    const QString jahresordner = ordner + QLatin1Char('/') + QString::number(jahr);
    QDir().mkpath(jahresordner);
    const QString pfad = jahresordner + QLatin1Char('/') + nummer + QStringLiteral(".rcn");
    if (!schreiben(pfad, bytes)) return {};
    if (!ausstellen) return pfad;
    // The figures come from reading the saved file back with the chosen net mode. They are not
    // taken from arguments, so the journal holds what the program itself would derive.
    const Dateibeleg d = belegAusDatei(pfad, {netto, Gebietsschema::deutschland()});
    if (!d.beleg) return {};
    const Ausstellungsvorlage v = ausstellungAus(*d.beleg);
    // The archived PDF holds just the number's text, enough for tests that only check names and
    // hashes.
    if (!v.ausstellung || !buch(ordner, jahr).ausstellen(*v.ausstellung, {pdf(nummer.toUtf8())}).ok()) return {};
    return pfad;
}

/// Three lines at 19 % and 7 % whose taxes round: 3 × 19,99 and 1 × 0,99 at 19 %, 2 × 4,35 at 7 %,
/// and a text line.
const QByteArray Gemischt = ";17;69,66;Gasthaus Post;Frau M\xfcller;Markt 1;12345 Musterstadt;K-100;14.03.2026;\r\n"
                            ";1;Braten;3,00;19,99;19,00;9,575;59,97;EUR\r\n"
                            ";;Lieferung am 13.03.;;;;;;\r\n"
                            ";2;Brot;2,00;4,35;7,00;0,569;8,70;EUR\r\n"
                            ";3;Tasche;1,00;0,99;19,00;0,158;0,99;EUR\r\n";
/// Net prices: 3 × 19,99 and 7 × 1,15 at 19 % (a St of exactly 1,5295 rounds up), 1 × 2,50 at 7 %.
const QByteArray Netto = ";17;83,62;Gasthaus Post;Frau M\xfcller;Markt 1;12345 Musterstadt;K-100;14.03.2026;\r\n"
                         ";1;Braten;3,00;19,99;19,00;11,394;59,97;EUR\r\n"
                         ";2;Kerzen;7,00;1,15;19,00;1,530;8,05;EUR\r\n"
                         ";3;Brot;1,00;2,50;7,00;0,175;2,50;EUR\r\n";

/// Every file and folder below `ordner` but the lock file, sorted.
QStringList alleDateienIn(const QString& ordner) {
    // Walks all subfolders. Folders are listed as well as files, so a newly made year folder would
    // also change the list.
    QStringList alle;
    QDirIterator it(ordner, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) alle << it.next();
    // The lock file is left out. Only the journal, archive and documents are compared before and
    // after an operation.
    alle.removeAll(ordner + QLatin1Char('/') + Sperrdateiname);
    alle.sort();
    return alle;
}

/// A second program: cancels each of `dateien` in turn; prints "ok <file>" or "fehler <message>".
int stornierend(const QString& ordner, const QStringList& dateien) {
    QTextStream aus(stdout);
    QElapsedTimer warten;
    warten.start();
    // Same start barrier as ausstellen: wait for "los" so the competing helpers start cancelling
    // together.
    while (!QFile::exists(ordner + "/los") && warten.elapsed() < 120000)
        QThread::msleep(1);
    for (const QString& datei : dateien) {
        // Each cancellation uses a fresh environment with today 20.03.2026. e.pfad is the new
        // Stornorechnung's file, which the parent later checks for distinct numbers.
        const Stornoergebnis e = stornieren(datei, stornoUmgebung(ordner));
        aus << (e.ok() ? QString("ok " + e.pfad) : QString("fehler " + e.meldung)) << Qt::endl;
    }
    return 0;
}
} // namespace

class TestRechnungsbuch : public QObject {
    Q_OBJECT

private slots:
    void ausgabeMitSteuerfall_data();
    void ausgabeMitSteuerfall();
    // Clears any injected write fault before every test function, so a fault set by a test that
    // stopped early cannot reach the next one.
    void init() { schreibstoerungSetzen({}); }
    void ausstellenUndArchiv();
    void festgeschriebenUndVersionen();
    void stornierenUndKorrigieren();
    void stornoUeberDenJahreswechsel();
    void zahlungenUndMahnungen();
    void gesperrt();
    void vollerDatentraeger();
    void archivWiederEntferntWennDasBuchScheitert();
    void zweiProgramme();
    void beschaedigtWirdFortgefuehrt();
    void unbrauchbarBleibtStehen_data();
    void unbrauchbarBleibtStehen();
    void pruefenFindetJedesByteImArchiv();
    void pruefenFindetFehlendes();
    void jahresuebersichtAusDateien();
    void stornoBetraege_data();
    void stornoBetraege();
    void stornoAbgelehnt_data();
    void stornoAbgelehnt();
    void stornoNachDemJournalFehlschlag();
    void rechnungskorrekturAusDatei();
    void korrekturVorbereiten_data();
    void korrekturVorbereiten();
    void stornierenInZweiProgrammen();
    void auskunftVorDemStornieren_data();
    void auskunftVorDemStornieren();
    void ausstellungAusDemBeleg();
    void ausgabeStelltAus_data();
    void ausgabeStelltAus();
    void belegjahrAusDemOrdner_data();
    void belegjahrAusDemOrdner();
};

void TestRechnungsbuch::ausstellenUndArchiv() {
    // Each test works in its own temporary folder, which is removed with everything in it when the
    // function ends.
    QTemporaryDir dir;
    const Rechnungsbuch b = buch(dir.path());
    QCOMPARE(b.pfad(), dir.path() + "/2026/Rechnungsbuch.csv");
    // Before the first booking the journal file does not exist, and reading reports that state
    // rather than an error.
    QCOMPARE(b.lesen().zustand, Journalzustand::Fehlt);
    // The PDF bytes include a NUL, 0xFF and CR LF. sizeof minus one keeps the embedded zero and
    // drops only the terminator, so the archive must copy bytes and not text.
    static const char roh[] = "%PDF-1.7\n\x00\xFF binary\r\n%%EOF";
    const QByteArray pdfBytes(roh, sizeof roh - 1);
    const Buchungsergebnis r = b.ausstellen(rechnung("17"), {pdf(pdfBytes), xml()});
    QVERIFY2(r.ok(), qPrintable(r.meldung));
    QCOMPARE(r.warnung, QString());
    QCOMPARE(int(r.ereignisse.size()), 1);
    const Ereignis& e = r.ereignisse[0];
    // The first line of a new journal gets running number 1, and the time comes from buch()'s
    // fixed clock.
    QCOMPARE(e.lfd, 1);
    QCOMPARE(e.art, Ereignisart::Ausgestellt);
    QCOMPARE(e.zeitpunkt, zeit("2026-03-14T10:22:05+01:00"));
    QCOMPARE(int(e.dateien.size()), 2);
    // Files are listed in the order the outputs were passed, not by name.
    QCOMPARE(e.dateien[0].name, QString("17.pdf"));
    QCOMPARE(e.dateien[1].name, QString("17-xrechnung.xml"));

    // Exactly the bytes that went out, read-only, with the hash the system's tool computes.
    const QString archivPdf = b.archivordner() + "/17.pdf";
    QCOMPARE(lesen(archivPdf), pdfBytes);
    QCOMPARE(lesen(b.archivordner() + "/17-xrechnung.xml"), QByteArray("<Invoice/>"));
    QVERIFY(schreibgeschuetzt(archivPdf));
    QVERIFY(schreibgeschuetzt(b.archivordner() + "/17-xrechnung.xml"));
    QCOMPARE(e.dateien[0].sha256.toLatin1(), sha256sum(archivPdf));

    const QByteArray datei = lesen(b.pfad());
    QVERIFY(datei.startsWith(QByteArray(kopfzeile() + "\r\n")));
    // Two CR LF endings: the header line and one entry line.
    QCOMPARE(datei.count("\r\n"), 2);
    // The entry's last 64 characters are its hash, the same one the booking result returns.
    QCOMPARE(zeileVon(datei, 2).right(64), e.hash.toLatin1());
    const Journalstand j = b.lesen();
    QCOMPARE(j.zustand, Journalzustand::InOrdnung);
    QCOMPARE(int(j.ereignisse.size()), 1);
    // Customer and gross amount are read back from the stored line, not taken from the booking
    // result.
    QCOMPARE(j.ereignisse[0].kunde, rechnung("17").kunde);
    QCOMPARE(j.ereignisse[0].brutto, g("172.50"));
    const Pruefergebnis p = b.pruefen();
    QVERIFY2(p.inOrdnung, qPrintable(p.text));
    QCOMPARE(
        p.text,
        "Rechnungsbuch 2026 in Ordnung. Einträge: 1, archivierte Dateien unverändert: 2, letzter Hash: " +
            e.hash);
    // Nothing else was left in the folders: no scratch files, no lock.
    QCOMPARE(archivListe(b), QStringList({"17-xrechnung.xml", "17.pdf"}));
    QCOMPARE(QDir(b.jahresordner()).entryList(QDir::Files), QStringList({"Rechnungsbuch.csv"}));
    QVERIFY(!QFile::exists(dir.filePath(Sperrdateiname)));
}

void TestRechnungsbuch::festgeschriebenUndVersionen() {
    QTemporaryDir dir;
    const Rechnungsbuch b = buch(dir.path());
    QVERIFY(b.ausstellen(rechnung("17"), {pdf("v1")}).ok());
    // Kept to prove that a refused booking leaves every byte of the journal as it was.
    const QByteArray vorher = lesen(b.pfad());

    // Locked: the same invoice is not issued again, and nothing is written.
    const Buchungsergebnis nochmal = b.ausstellen(rechnung("17"), {pdf("v2")});
    QVERIFY(!nochmal.ok());
    // A refusal of this kind reports no error code: 0 is distinct from the disk and lock codes
    // checked elsewhere.
    QCOMPARE(nochmal.fehler, 0);
    QVERIFY2(nochmal.meldung.startsWith(
                 "Die Rechnung 17 ist bereits ausgestellt (am 14.03.2026) und festgeschrieben"),
             qPrintable(nochmal.meldung));
    QCOMPARE(lesen(b.pfad()), vorher);
    QCOMPARE(archivListe(b), QStringList({"17.pdf"}));

    // Not locked: each issue of the changed invoice is a version of its own, none overwritten.
    Ausstellung geaendert = rechnung("17");
    // The changed invoice is marked as not locked, so reissuing it is allowed and recorded as
    // ErneutAusgestellt.
    geaendert.festgeschrieben = false;
    geaendert.netto = g("100.00");
    geaendert.steuer = g("19.00");
    geaendert.brutto = g("119.00");
    geaendert.saetze = {satz("19", "100.00", "19.00")};
    for (const char* inhalt : {"v2", "v3"}) {
        const Buchungsergebnis r = b.ausstellen(geaendert, {pdf(inhalt)});
        QVERIFY2(r.ok(), qPrintable(r.meldung));
        QCOMPARE(r.ereignisse[0].art, Ereignisart::ErneutAusgestellt);
    }
    // Versions are archived as "17-v2.pdf", "17-v3.pdf" beside the untouched first "17.pdf". The
    // journal only grows: it still begins with the earlier bytes.
    QCOMPARE(archivListe(b), QStringList({"17-v2.pdf", "17-v3.pdf", "17.pdf"}));
    QCOMPARE(lesen(b.archivordner() + "/17.pdf"), QByteArray("v1"));
    QCOMPARE(lesen(b.archivordner() + "/17-v3.pdf"), QByteArray("v3"));
    QVERIFY(lesen(b.pfad()).startsWith(vorher));
    const Belegstaende s = belegstaende(b.lesen().ereignisse);
    // Three issues make three versions; the current figures are those of the last one, 119.00
    // gross.
    QCOMPARE(belegstandVon(s, 2026, "17")->versionen, 3);
    QCOMPARE(belegstandVon(s, 2026, "17")->ausgabe.brutto, g("119.00"));

    // The kind of an issued document stays.
    Ausstellung alsKorrektur = geaendert;
    alsKorrektur.art = Rechnungsart::Rechnungskorrektur;
    alsKorrektur.bezug = Belegbezug{"16", QDate(2026, 1, 1), 2026};
    // Reissuing number 17 as a Rechnungskorrektur is refused because 17 is on record as a
    // Rechnung.
    QVERIFY(b.ausstellen(alsKorrektur, {}).meldung.contains("als Rechnung ausgestellt"));
    // An output whose archive name would not be safe is refused before anything happens.
    QVERIFY(!b.ausstellen(rechnung("30"), {{"../x", "pdf", "x"}}).ok());
    QVERIFY(!b.ausstellen(rechnung("30"), {{"", "PDF", "x"}}).ok());
    QCOMPARE(archivListe(b).size(), 3);
}

void TestRechnungsbuch::stornierenUndKorrigieren() {
    QTemporaryDir dir;
    const Rechnungsbuch b = buch(dir.path());
    QVERIFY(b.ausstellen(rechnung("17"), {pdf()}).ok());
    QVERIFY(b.ausstellen(rechnung("22"), {pdf()}).ok());

    // One booking gives two entries: the Stornorechnung's own issue and the "storniert" mark on
    // the original. The mark's reference names the new document, and it archives nothing.
    const Buchungsergebnis s = b.ausstellen(storno("18", "17"), {pdf("Storno"), xml("<Storno/>")});
    QVERIFY2(s.ok(), qPrintable(s.meldung));
    QCOMPARE(int(s.ereignisse.size()), 2);
    QCOMPARE(s.ereignisse[0].art, Ereignisart::Ausgestellt);
    QCOMPARE(s.ereignisse[0].nummer, QString("18"));
    QCOMPARE(s.ereignisse[0].lfd, 3);
    QCOMPARE(s.ereignisse[1].art, Ereignisart::Storniert);
    QCOMPARE(s.ereignisse[1].nummer, QString("17"));
    QCOMPARE(s.ereignisse[1].lfd, 4);
    QCOMPARE(*s.ereignisse[1].bezug, (Belegbezug{"18", QDate(2026, 3, 20), 2026}));
    QVERIFY(s.ereignisse[1].dateien.empty());

    // Succeeds only if the booking is refused with the expected text and both the journal bytes
    // and the archive list are exactly as before.
    const auto abgelehnt = [&b](const Ausstellung& a, const QString& text) {
        const QByteArray vorher = lesen(b.pfad());
        const QStringList archiv = archivListe(b);
        const Buchungsergebnis r = b.ausstellen(a, {pdf()});
        if (r.ok() || !r.meldung.contains(text)) {
            qWarning() << r.meldung;
            return false;
        }
        return lesen(b.pfad()) == vorher && archivListe(b) == archiv;
    };
    // 17 was already cancelled by 18 just above.
    QVERIFY(abgelehnt(storno("19", "17"), "Die Rechnung 17 ist bereits storniert (Stornorechnung 18)."));
    QVERIFY(abgelehnt(
        storno("19", "99"),
        "Die Rechnung 99 ist noch nicht ausgestellt: Sie können sie ändern. Storniert wird nur eine "
        "ausgestellte Rechnung."));
    QVERIFY(
        abgelehnt(storno("19", "18"), "Die Stornorechnung 18 kann weder storniert noch korrigiert werden."));
    Ausstellung falsch = storno("19", "22");
    // One cent more than the exact negation of 22's figures at one rate is enough to refuse the
    // Stornorechnung, and the totals are shifted to match so that only the sign check can fail.
    falsch.saetze[0].netto = g("-100.01");
    falsch.netto = g("-150.01");
    falsch.brutto = g("-172.51");
    QVERIFY(abgelehnt(falsch, "mit umgekehrtem Vorzeichen"));
    // The reference date 15.03.2026 disagrees with 22's recorded issue date 14.03.2026.
    Ausstellung anderesDatum = storno("19", "22", 2026, QDate(2026, 3, 20), QDate(2026, 3, 15));
    QVERIFY(abgelehnt(anderesDatum, "ist vom 14.03.2026, der Bezug nennt aber den 15.03.2026"));
    // A cancelled invoice cannot be reissued either, even as an unlocked version.
    Ausstellung alt = rechnung("17");
    alt.festgeschrieben = false;
    QVERIFY(abgelehnt(alt, "Die Rechnung 17 ist storniert (Stornorechnung 18 vom 20.03.2026)"));

    // A partial credit on invoice 22: any figures, the invoice stays issued.
    Ausstellung k = rechnung("23", QDate(2026, 3, 21));
    k.art = Rechnungsart::Rechnungskorrektur;
    k.bezug = Belegbezug{"22", QDate(2026, 3, 14), 2026};
    k.netto = g("-10.00");
    k.steuer = g("-1.90");
    k.brutto = g("-11.90");
    k.saetze = {satz("19", "-10.00", "-1.90")};
    const Buchungsergebnis kr = b.ausstellen(k, {pdf()});
    QVERIFY2(kr.ok(), qPrintable(kr.meldung));
    QCOMPARE(kr.ereignisse[1].art, Ereignisart::Korrigiert);

    const Belegstaende st = belegstaende(b.lesen().ereignisse);
    QCOMPARE(belegstandVon(st, 2026, "17")->status, Belegstatus::Storniert);
    QCOMPARE(belegstandVon(st, 2026, "18")->status, Belegstatus::Stornorechnung);
    QCOMPARE(belegstandVon(st, 2026, "22")->status, Belegstatus::Ausgestellt);
    // The correction is listed under the original, and its own status is Korrektur.
    QCOMPARE(belegstandVon(st, 2026, "22")->korrigiertDurch.front().nummer, QString("23"));
    QCOMPARE(belegstandVon(st, 2026, "23")->status, Belegstatus::Korrektur);
    // Only issues archive files; the marks add none, so there are five entries here for five
    // issued documents.
    QCOMPARE(archivListe(b), QStringList({"17.pdf", "18-xrechnung.xml", "18.pdf", "22.pdf", "23.pdf"}));
    QVERIFY(b.pruefen().inOrdnung);
}

void TestRechnungsbuch::stornoUeberDenJahreswechsel() {
    QTemporaryDir dir;
    // Two journals over one program folder, one per year folder.
    const Rechnungsbuch b25 = buch(dir.path(), 2025);
    const Rechnungsbuch b26 = buch(dir.path(), 2026);
    QVERIFY(b25.ausstellen(rechnung("17", QDate(2025, 12, 30)), {pdf()}).ok());
    QVERIFY(b25.ausstellen(rechnung("18", QDate(2025, 12, 30)), {pdf()}).ok());

    // The Stornorechnung is issued into 2026's journal; the mark goes into 2025's.
    const Buchungsergebnis s =
        b26.ausstellen(storno("30", "17", 2025, QDate(2026, 1, 5), QDate(2025, 12, 30)), {pdf()});
    QVERIFY2(s.ok(), qPrintable(s.meldung));
    // 2026 holds only the Stornorechnung 30. 2025 holds 17, 18 and the mark on 17, which is 3
    // entries.
    QCOMPARE(b26.lesen().eintraege, 1);
    QCOMPARE(b25.lesen().eintraege, 3);
    QCOMPARE(b25.lesen().ereignisse.back().art, Ereignisart::Storniert);
    // The mark's reference records that the cancelling document lives in 2026.
    QCOMPARE(b25.lesen().ereignisse.back().bezug->jahr, 2026);
    QCOMPARE(archivListe(b26), QStringList({"30.pdf"}));
    QVERIFY(b25.pruefen().inOrdnung);
    QVERIFY(b26.pruefen().inOrdnung);
    QCOMPARE(belegstandVon(belegstaende(b25.lesen().ereignisse), 2025, "17")->status, Belegstatus::Storniert);

    // The other journal cannot be written in the first step: nothing is recorded anywhere.
    const QString pfad25 = b25.pfad();
    // Fails the first step of writing the 2025 journal with ENOSPC. The booking is then refused as
    // a whole with 61, and neither year's journal nor the archive changes.
    schreibstoerungSetzen([pfad25](const QString& ziel, Schreibschritt schritt) {
        return ziel == pfad25 && schritt == Schreibschritt::Schreiben ? ENOSPC : 0;
    });
    const QByteArray vorher25 = lesen(b25.pfad()), vorher26 = lesen(b26.pfad());
    const Buchungsergebnis voll =
        b26.ausstellen(storno("31", "18", 2025, QDate(2026, 1, 5), QDate(2025, 12, 30)), {pdf()});
    QCOMPARE(voll.fehler, 61);
    QCOMPARE(
        voll.meldung,
        QString("Die Stornorechnung 31 konnte nicht ins Rechnungsbuch 2026 eingetragen werden !   61 Der "
                "Datenträger ist voll "));
    QCOMPARE(lesen(b25.pfad()), vorher25);
    QCOMPARE(lesen(b26.pfad()), vorher26);
    QCOMPARE(archivListe(b26), QStringList({"30.pdf"}));

    // Only the second replace fails: the new document is recorded and names what it cancels; the
    // check of its year names the missing mark, and the state is still right.
    schreibstoerungSetzen([pfad25](const QString& ziel, Schreibschritt schritt) {
        return ziel == pfad25 && schritt == Schreibschritt::Umbenennen ? EIO : 0;
    });
    const Buchungsergebnis halb =
        b26.ausstellen(storno("31", "18", 2025, QDate(2026, 1, 5), QDate(2025, 12, 30)), {pdf()});
    schreibstoerungSetzen({});
    QVERIFY2(halb.ok(), qPrintable(halb.meldung));
    QVERIFY2(halb.warnung.startsWith(
                 "Der Vermerk „storniert“ bei 18 konnte nicht ins Rechnungsbuch 2025 eingetragen "
                 "werden !"),
             qPrintable(halb.warnung));
    QCOMPARE(int(halb.ereignisse.size()), 1);
    QCOMPARE(lesen(b25.pfad()), vorher25);
    const Pruefergebnis p = b26.pruefen();
    QVERIFY(!p.inOrdnung);
    QCOMPARE(p.befunde.front().text,
             QString("Zeile 3 (Beleg 31): der Vermerk „storniert“ bei Beleg 18 im Rechnungsbuch 2025 fehlt"));
    // 2025's own lines lack the mark on 18. Read together with 2026's lines, the reference of
    // Stornorechnung 31 still makes 18 cancelled.
    std::vector<Ereignis> beide = b25.lesen().ereignisse;
    for (const Ereignis& e : b26.lesen().ereignisse)
        beide.push_back(e);
    QCOMPARE(belegstandVon(belegstaende(beide), 2025, "18")->status, Belegstatus::Storniert);
    // A second cancellation of 18 sees the first through its reference.
    QVERIFY(b26.ausstellen(storno("32", "18", 2025, QDate(2026, 1, 5), QDate(2025, 12, 30)), {pdf()})
                .meldung.contains("bereits storniert (Stornorechnung 31)"));
}

void TestRechnungsbuch::zahlungenUndMahnungen() {
    QTemporaryDir dir;
    const Rechnungsbuch b = buch(dir.path());
    QVERIFY(b.ausstellen(rechnung("17"), {pdf()}).ok());
    Zahlung z = zahlung("17", "100.00");
    // A text with a semicolon and quotes. The booking still succeeds and the check further down
    // passes, so the line survives the round trip through the journal's CSV form.
    z.text = "Überweisung; \"Teil 1\"";
    z.skonto = {satz("19", "1.00", "0.19")};
    const Buchungsergebnis r = b.zahlungBuchen(z);
    QVERIFY2(r.ok(), qPrintable(r.meldung));
    // Running number 2, after the issue of 17.
    QCOMPARE(r.ereignisse[0].lfd, 2);
    QCOMPARE(r.ereignisse[0].waehrung, QString("EUR"));
    QVERIFY(b.zahlungBuchen(zahlung("17", "72.50")).ok());
    QVERIFY(b.zahlungBuchen(zahlung("99", "1.00")).meldung.contains("ist nicht ausgestellt"));

    Zahlungsstorno gegen;
    gegen.nummer = "17";
    // A payment is cancelled by the running number of its journal line, here 2. The reversal
    // copies amount and cash discount, and its reference holds that number as text.
    gegen.zahlungLfd = 2;
    gegen.datum = QDate(2026, 3, 21);
    const Buchungsergebnis g2 = b.zahlungStornieren(gegen);
    QVERIFY2(g2.ok(), qPrintable(g2.meldung));
    QCOMPARE(g2.ereignisse[0].betrag, g("100.00"));
    QVERIFY(g2.ereignisse[0].skonto == z.skonto);
    QCOMPARE(g2.ereignisse[0].bezug->nummer, QString("2"));
    QCOMPARE(b.zahlungStornieren(gegen).meldung,
             QString("Die Zahlung Nr. 2 zur Rechnung 17 ist bereits storniert."));
    gegen.zahlungLfd = 1;
    QVERIFY(b.zahlungStornieren(gegen).meldung.contains("keine Zahlung Nr. 1"));
    // Paid 100.00 + 72.50, and the 100.00 reversed: 72.50 remains.
    QCOMPARE(belegstandVon(belegstaende(b.lesen().ereignisse), 2026, "17")->bezahlt, g("72.50"));

    Mahnung m;
    m.nummer = "17";
    m.datum = QDate(2026, 4, 15);
    m.stufe = 1;
    m.gebuehr = g("5.00");
    m.zinsen = g("0.37");
    m.frist = QDate(2026, 4, 29);
    // The reminder's output suffix "mahnung1" gives the archive name "17-mahnung1.pdf", and stage
    // 1 becomes the invoice's reminder stage.
    const Buchungsergebnis mr = b.mahnungBuchen(m, {{"mahnung1", "pdf", "Mahnung"}});
    QVERIFY2(mr.ok(), qPrintable(mr.meldung));
    QCOMPARE(mr.ereignisse[0].dateien[0].name, QString("17-mahnung1.pdf"));
    QCOMPARE(lesen(b.archivordner() + "/17-mahnung1.pdf"), QByteArray("Mahnung"));
    QCOMPARE(belegstandVon(belegstaende(b.lesen().ereignisse), 2026, "17")->mahnstufe, 1);

    // A cancelled invoice takes no payment and no reminder.
    QVERIFY(b.ausstellen(storno("18", "17"), {pdf()}).ok());
    QCOMPARE(b.zahlungBuchen(zahlung("17", "1.00")).meldung,
             QString("Die Rechnung 17 ist storniert (Stornorechnung 18): eine Zahlung wird nicht gebucht."));
    QVERIFY(b.mahnungBuchen(m, {}).meldung.contains("ist storniert"));
    QVERIFY(b.pruefen().inOrdnung);
}

void TestRechnungsbuch::gesperrt() {
    QTemporaryDir dir;
    QProcess halter;
    // Starts this binary again as the lock holder and waits until it reports that it holds the
    // lock.
    halter.start(QCoreApplication::applicationFilePath(), {QLatin1String(SperreHaltend), dir.path()});
    QVERIFY(halter.waitForReadyRead(60000));
    QCOMPARE(halter.readLine().trimmed(), QByteArray("gesperrt"));
    const Rechnungsbuch b = buch(dir.path());
    // Short lock wait, so both bookings give up quickly. The normal wait of 10000 is restored
    // before any assertion can stop the test.
    sperrwartezeitSetzen(300);
    const Buchungsergebnis r = b.ausstellen(rechnung("17"), {pdf()});
    const Buchungsergebnis z = b.zahlungBuchen(zahlung("17", "1.00"));
    sperrwartezeitSetzen(10000);
    // Killed, not ended politely: the lock is left behind by a process that no longer exists.
    halter.kill();
    QVERIFY(halter.waitForFinished(60000));
    // 31036 is the code returned when the lock cannot be had. The payment fails the same way, and
    // neither the journal nor the archive folder is created.
    QCOMPARE(r.fehler, 31036);
    QCOMPARE(r.meldung,
             QString("Die Rechnung 17 konnte nicht ins Rechnungsbuch 2026 eingetragen werden ! Ein anderes "
                     "Kontorix-Programm speichert gerade in diesem Ordner. Bitte versuchen Sie es gleich "
                     "noch einmal."));
    QCOMPARE(z.fehler, 31036);
    QVERIFY(!QFile::exists(b.pfad()));
    QVERIFY(!QFile::exists(b.archivordner()));
    // Once the holder is gone, its lock is taken over.
    QVERIFY(b.ausstellen(rechnung("17"), {pdf()}).ok());
}

void TestRechnungsbuch::vollerDatentraeger() {
    // The year folder on a full disk: the issue is refused with 61 and leaves journal and archive
    // as they were.
    QTemporaryDir dir;
    const Rechnungsbuch b = buch(dir.path());
    QVERIFY(QDir().mkpath(b.jahresordner()));
    {
        // Ties a fillable volume to the year folder. Where the environment cannot provide one, the
        // test is marked as not runnable here instead of failing.
        VollerDatentraeger traeger(b.jahresordner());
        if (!traeger.bereit()) UMGEBUNG_FEHLT(traeger.grund());
        QVERIFY(b.ausstellen(rechnung("17"), {pdf()}).ok());
        const QByteArray vorher = lesen(b.pfad());
        QVERIFY(traeger.fuellen());
        // 8192 bytes of PDF, which cannot fit once the volume is full. The refusal is 61 with the
        // text about a full disk.
        const Buchungsergebnis r = b.ausstellen(rechnung("18"), {pdf(QByteArray(8192, 'x'))});
        QCOMPARE(r.fehler, 61);
        QCOMPARE(r.meldung, QString("Die Rechnung 18 konnte nicht ins Rechnungsbuch 2026 eingetragen werden "
                                    "!   61 Der Datenträger "
                                    "ist voll "));
        QCOMPARE(lesen(b.pfad()), vorher);
        QCOMPARE(archivListe(b), QStringList({"17.pdf"}));
        // A payment writes no archive file, yet the full disk still refuses it and the journal
        // stays unchanged.
        const Buchungsergebnis z = b.zahlungBuchen(zahlung("17", "1.00"));
        QCOMPARE(z.fehler, 61);
        QCOMPARE(lesen(b.pfad()), vorher);
    }
    // The whole program folder full: not even the lock file can be made.
    QTemporaryDir dir2;
    // This time the whole program folder is full, so even the lock file cannot be created. The
    // error is still reported as 61, not as a lock conflict.
    VollerDatentraeger traeger(dir2.path());
    if (!traeger.bereit()) UMGEBUNG_FEHLT(traeger.grund());
    const Rechnungsbuch b2 = buch(dir2.path());
    QVERIFY(b2.ausstellen(rechnung("17"), {pdf()}).ok());
    const QByteArray vorher = lesen(b2.pfad());
    QVERIFY(traeger.fuellen());
    const Buchungsergebnis r = b2.ausstellen(rechnung("18"), {pdf()});
    QCOMPARE(r.fehler, 61);
    QVERIFY(r.meldung.endsWith("  61 Der Datenträger ist voll "));
    QCOMPARE(lesen(b2.pfad()), vorher);
    QCOMPARE(archivListe(b2), QStringList({"17.pdf"}));
}

void TestRechnungsbuch::archivWiederEntferntWennDasBuchScheitert() {
    // The archive is written first; when the journal then cannot be written, the new archive files
    // go again, so that nothing of the failed issue stays.
    QTemporaryDir dir;
    const Rechnungsbuch b = buch(dir.path());
    QVERIFY(b.ausstellen(rechnung("17"), {pdf()}).ok());
    const QByteArray vorher = lesen(b.pfad());
    // Each of the three steps of replacing the journal fails in turn. In every case both new
    // archive files (pdf and xml) must be gone again afterwards.
    for (const Schreibschritt schritt :
         {Schreibschritt::Schreiben, Schreibschritt::Sync, Schreibschritt::Umbenennen}) {
        const QString pfad = b.pfad();
        schreibstoerungSetzen([pfad, schritt](const QString& ziel, Schreibschritt s) {
            return ziel == pfad && s == schritt ? ENOSPC : 0;
        });
        const Buchungsergebnis r = b.ausstellen(rechnung("18"), {pdf(), xml()});
        schreibstoerungSetzen({});
        QCOMPARE(r.fehler, 61);
        QCOMPARE(lesen(b.pfad()), vorher);
        QCOMPARE(archivListe(b), QStringList({"17.pdf"}));
    }
    // A write-protected journal: 75, nothing archived.
    const bool geschuetzt = dateiSchuetzen(b.pfad());
    const Buchungsergebnis r = geschuetzt ? b.ausstellen(rechnung("18"), {pdf()}) : Buchungsergebnis();
    dateiFreigeben(b.pfad());
    if (!geschuetzt)
        UMGEBUNG_FEHLT("Die Datei lässt sich hier nicht schreibschützen (Rechte; als root chattr +i)");
    // A journal that cannot be written gives 75 and the text about write protection, and nothing
    // new appears in the archive.
    QCOMPARE(r.fehler, 75);
    QVERIFY2(r.meldung.endsWith("  75 Datei mit Schreibschutz "), qPrintable(r.meldung));
    QCOMPARE(lesen(b.pfad()), vorher);
    QCOMPARE(archivListe(b), QStringList({"17.pdf"}));
}

void TestRechnungsbuch::zweiProgramme() {
    // Two programs issue, record payments and cancel on one folder at the same time: one chain, no
    // line lost, every number once, every cancellation marked once.
    constexpr int Runden = 24;
    // Every third of the 24 rounds cancels, so each program makes 8 Stornorechnungen.
    constexpr int Stornos = Runden / 3;
    QTemporaryDir dir;
    std::vector<std::unique_ptr<QProcess>> programme;
    for (const char* praefix : {"A", "B"}) {
        auto p = std::make_unique<QProcess>();
        // The helpers' error output goes straight to the test's own, while their standard output
        // is collected for the checks.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(),
                 {QLatin1String(Ausstellend), dir.path(), QLatin1String(praefix), QString::number(Runden)});
        QVERIFY(p->waitForStarted());
        programme.push_back(std::move(p));
    }
    // Both helpers are already running and waiting; creating "los" starts them together.
    QVERIFY(schreiben(dir.filePath("los"), "x"));
    QStringList zeilen;
    for (auto& p : programme) {
        QVERIFY(p->waitForFinished(600000));
        QCOMPARE(p->exitCode(), 0);
        zeilen << QString::fromUtf8(p->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }
    // Per program 24 issue lines, 24 payment lines and 8 cancellation lines, 56 in all, so 112
    // lines for the two programs.
    QCOMPARE(zeilen.size(), 2 * (2 * Runden + Stornos));
    for (const QString& z : zeilen)
        QVERIFY2(z.startsWith("ok "), qPrintable(z));

    const Rechnungsbuch b(dir.path(), 2026);
    const Journalstand j = b.lesen();
    QCOMPARE(j.zustand, Journalzustand::InOrdnung);
    // Per program: an issue and a payment per round, and per cancellation its issue and the mark.
    QCOMPARE(j.eintraege, 2 * (2 * Runden + 2 * Stornos));
    std::set<QString> ausgestellt, bezahlt, storniert;
    for (int i = 0; i < j.eintraege; ++i) {
        const Ereignis& e = j.ereignisse[std::size_t(i)];
        // Running numbers without gap or repeat prove that no concurrent append was lost or
        // interleaved.
        QCOMPARE(e.lfd, i + 1);
        // Entries go into three sets by kind; marks fall into "storniert". Inserting twice into a
        // set fails, so each number is issued, paid and cancelled at most once.
        auto& menge = e.art == Ereignisart::Ausgestellt ? ausgestellt
                      : e.art == Ereignisart::Zahlung   ? bezahlt
                                                        : storniert;
        QVERIFY2(menge.insert(e.nummer).second, qPrintable(e.nummer));
        // An entry for a number may only follow that number's issue, since the loop visits lines
        // in journal order.
        if (e.art != Ereignisart::Ausgestellt) QVERIFY(ausgestellt.count(e.nummer));
        if (e.art == Ereignisart::Storniert) QVERIFY(ausgestellt.count(e.bezug->nummer));
    }
    // 24 invoices and 8 Stornorechnungen per program: 64 issued numbers and 64 archived PDFs.
    QCOMPARE(int(ausgestellt.size()), 2 * (Runden + Stornos));
    QCOMPARE(int(bezahlt.size()), 2 * Runden);
    QCOMPARE(int(storniert.size()), 2 * Stornos);
    // A3 and B24 are third rounds and were cancelled; A4 is not.
    QVERIFY(storniert.count("A3") && storniert.count("B24") && !storniert.count("A4"));
    QCOMPARE(archivListe(b).size(), 2 * (Runden + Stornos));
    // The archive contents come from the helper that issued the number, e.g. "B7" from program B.
    QCOMPARE(lesen(b.archivordner() + "/B7.pdf"), QByteArray("B7"));
    QCOMPARE(lesen(b.archivordner() + "/AS6.pdf"), QByteArray("AS6"));
    QVERIFY(b.pruefen().inOrdnung);
    QVERIFY(!QFile::exists(dir.filePath(Sperrdateiname)));
}

void TestRechnungsbuch::beschaedigtWirdFortgefuehrt() {
    // A changed line in the middle: the next booking is chained to the last stored hash and the check
    // keeps naming exactly that line. A booking checks the end and the form of every line, so it
    // warns of lines removed or inserted; changed contents are the check's to find.
    QTemporaryDir dir;
    const Rechnungsbuch b = buch(dir.path());
    QVERIFY(b.ausstellen(rechnung("17"), {pdf()}).ok());
    QVERIFY(b.zahlungBuchen(zahlung("17", "100.00")).ok());
    QVERIFY(b.ausstellen(rechnung("18"), {pdf()}).ok());
    QVERIFY(b.zahlungBuchen(zahlung("18", "10.00")).ok());
    QByteArray datei = lesen(b.pfad());
    const qsizetype pos = datei.indexOf(";100.00;");
    QVERIFY(pos > 0);
    datei[pos + 1] = '9'; // the payment now reads 900.00
    QVERIFY(schreiben(b.pfad(), datei));
    QCOMPARE(b.lesen().zustand, Journalzustand::Beschaedigt);

    const Buchungsergebnis r = b.ausstellen(rechnung("19"), {pdf()});
    QVERIFY2(r.ok(), qPrintable(r.meldung));
    // The new booking takes running number 5, one after the last stored line, although that line's
    // hash no longer matches its content.
    QCOMPARE(r.ereignisse[0].lfd, 5);
    // The damaged bytes are kept as they were; the new line is only appended.
    QVERIFY(lesen(b.pfad()).startsWith(datei));
    Pruefergebnis p = b.pruefen();
    QVERIFY(!p.inOrdnung);
    QCOMPARE(int(p.befunde.size()), 1);
    QCOMPARE(p.befunde[0].zeile, 3);
    QCOMPARE(p.befunde[0].nummer, QString("17"));
    QCOMPARE(
        p.text,
        QString("Rechnungsbuch 2026 ist nicht in Ordnung: Zeile 3 (Beleg 17): der Eintrag wurde verändert "
                "(die Prüfsumme stimmt nicht)."));
    const Journalstand j = b.lesen();
    QVERIFY(!j.ereignisse[1].geprueft);
    QVERIFY(j.ereignisse[4].geprueft);

    // Line 4 removed: the next booking says so and still appends.
    QList<QByteArray> zeilen = lesen(b.pfad()).split('\n');
    zeilen.removeAt(3);
    QVERIFY(schreiben(b.pfad(), zeilen.join('\n')));
    const Buchungsergebnis w = b.zahlungBuchen(zahlung("19", "1.00"));
    QVERIFY2(w.ok(), qPrintable(w.meldung));
    QVERIFY2(
        w.warnung.startsWith("Achtung: Das Rechnungsbuch " + b.pfad() +
                             " ist beschädigt: Zeile 4 (Beleg 18): laufende Nummer 3 erwartet, 4 gefunden"),
        qPrintable(w.warnung));
    // Running numbers 1, 2, 4, 5 remain; the next is 6.
    QCOMPARE(w.ereignisse[0].lfd, 6);
    p = b.pruefen();
    QCOMPARE(p.befunde[0].zeile, 3);
    QCOMPARE(p.befunde[1].zeile, 4);
    QCOMPARE(p.befunde[2].datei, QString("18.pdf")); // named by the removed line
    QCOMPARE(int(p.befunde.size()), 3);
}

void TestRechnungsbuch::unbrauchbarBleibtStehen_data() {
    QTest::addColumn<QByteArray>("bytes"); // "" : the journal of invoice 17, cut in its last line
    QTest::addColumn<QString>("grund");

    // The empty value stands for bytes made inside the test, and "-" stands for an empty file.
    QTest::newRow("abgeschnitten") << QByteArray() << "die Zeile ist unvollständig";
    QTest::newRow("leer") << QByteArray("-") << "die Datei ist leer";
    QTest::newRow("fremd") << QByteArray("Datum;Betrag\r\n2026-01-01;12.00\r\n") << "die Kopfzeile fehlt";
    // PNG-like bytes with NULs; the length 11 keeps the embedded zeros.
    QTest::newRow("binär") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11) << "die Kopfzeile fehlt";
}

void TestRechnungsbuch::unbrauchbarBleibtStehen() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, grund);
    QTemporaryDir dir;
    const Rechnungsbuch b = buch(dir.path());
    QVERIFY(b.ausstellen(rechnung("17"), {pdf()}).ok());
    // Makes sure the owner may write the journal before the test overwrites it.
    QVERIFY(QFile::setPermissions(b.pfad(), QFile::ReadOwner | QFile::WriteOwner));
    if (bytes.isEmpty())
        bytes = lesen(b.pfad()).chopped(10);
    else if (bytes == "-")
        bytes.clear();
    QVERIFY(schreiben(b.pfad(), bytes));

    const Buchungsergebnis r = b.ausstellen(rechnung("18"), {pdf()});
    // A journal that cannot be read gives 31037. The message says it will neither be overwritten
    // nor continued, and the file keeps the damaged bytes.
    QCOMPARE(r.fehler, 31037);
    QVERIFY2(r.meldung.startsWith(
                 "Die Rechnung 18 konnte nicht ins Rechnungsbuch 2026 eingetragen werden !   31037 "
                 "Fehler beim Laden einer Datei  Das Rechnungsbuch " +
                 b.pfad() + " ist beschädigt: "),
             qPrintable(r.meldung));
    QVERIFY2(r.meldung.contains(grund), qPrintable(r.meldung));
    QVERIFY(r.meldung.contains("Es wird weder überschrieben noch fortgeführt."));
    QCOMPARE(lesen(b.pfad()), bytes);
    QCOMPARE(archivListe(b), QStringList({"17.pdf"}));
    QVERIFY(!b.pruefen().inOrdnung);

    // The owner starts again: the old file is kept unchanged and read-only, named with its hash.
    const Buchungsergebnis neu = b.neuBeginnen();
    QVERIFY2(neu.ok(), qPrintable(neu.meldung));
    const QString behalten = "Rechnungsbuch-20260314-102205.csv";
    QCOMPARE(neu.ereignisse[0].dateien[0].name, behalten);
    QCOMPARE(lesen(b.archivordner() + "/" + behalten), bytes);
    QVERIFY(schreibgeschuetzt(b.archivordner() + "/" + behalten));
    QCOMPARE(neu.ereignisse[0].dateien[0].sha256.toLatin1(), sha256sum(b.archivordner() + "/" + behalten));
    QCOMPARE(b.lesen().zustand, Journalzustand::InOrdnung);
    QCOMPARE(b.lesen().ereignisse[0].art, Ereignisart::Neubeginn);
    const Pruefergebnis p = b.pruefen();
    QVERIFY2(p.inOrdnung, qPrintable(p.text));
    // A second restart is refused: the new journal is usable and can be continued.
    QVERIFY(b.neuBeginnen().meldung.contains("lässt sich fortführen"));

    // What the kept journal still shows counts: an invoice issued there is not issued again.
    const bool mit17 = QTest::currentDataTag() == QLatin1String("abgeschnitten");
    const Jahresuebersicht u = jahresuebersichtLaden(dir.path(), 2026, Belegvorgaben{});
    QCOMPARE(int(u.zeilen.size()), mit17 ? 1 : 0);
    if (mit17) {
        QCOMPARE(u.zeilen[0].status, Belegstatus::Ausgestellt);
        // 17 is shown from the kept journal but as unverified, since its line cannot be checked.
        QVERIFY(!u.zeilen[0].geprueft);
    }
    const Buchungsergebnis nochmal = b.ausstellen(rechnung("17"), {pdf()});
    QCOMPARE(nochmal.ok(), !mit17);
    QVERIFY(b.ausstellen(rechnung("18"), {pdf()}).ok());
    QVERIFY(b.pruefen().inOrdnung);
}

void TestRechnungsbuch::pruefenFindetJedesByteImArchiv() {
    QTemporaryDir dir;
    const Rechnungsbuch b = buch(dir.path());
    const QByteArray inhalt = "%PDF-1.7\nRechnung 17 ueber 172,50 EUR\n%%EOF\n";
    QVERIFY(b.ausstellen(rechnung("17"), {pdf(inhalt)}).ok());
    const QString datei = b.archivordner() + "/17.pdf";
    QVERIFY(QFile::setPermissions(datei, QFile::ReadOwner | QFile::WriteOwner));
    for (qsizetype i = 0; i < inhalt.size(); ++i) {
        QByteArray kaputt = inhalt;
        kaputt[i] = char(kaputt[i] ^ 0x01);
        QVERIFY(schreiben(datei, kaputt));
        const Pruefergebnis p = b.pruefen();
        QVERIFY(!p.inOrdnung);
        QCOMPARE(p.befunde.front().datei, QString("17.pdf"));
        QCOMPARE(p.befunde.front().zeile, 2);
        QCOMPARE(p.befunde.front().nummer, QString("17"));
        QCOMPARE(p.text,
                 QString("Rechnungsbuch 2026 ist nicht in Ordnung: Archivdatei 17.pdf (Zeile 2, Beleg 17) "
                         "wurde verändert."));
    }
    // One byte appended is also found, and restoring the exact bytes makes the check pass again.
    QVERIFY(schreiben(datei, inhalt + "x"));
    QVERIFY(!b.pruefen().inOrdnung);
    QVERIFY(schreiben(datei, inhalt));
    QVERIFY(b.pruefen().inOrdnung);
}

void TestRechnungsbuch::pruefenFindetFehlendes() {
    QTemporaryDir dir;
    const Rechnungsbuch b = buch(dir.path());
    // A journal that does not exist is reported as nothing issued yet, which counts as in order.
    QCOMPARE(b.pruefen().text, QString("Rechnungsbuch 2026: noch nichts ausgestellt – in Ordnung."));
    for (const char* ordner : {"2026", "2025", "Export", "20261", "0999"})
        QVERIFY(QDir(dir.path()).mkpath(ordner));
    // Only four-digit folder names count as years: "0999" is read as 999, while "Export" and
    // "20261" are skipped. The list is sorted ascending.
    QCOMPARE(jahresordnerIn(dir.path()), (std::vector<int>{999, 2025, 2026}));
    QVERIFY(b.ausstellen(rechnung("17"), {pdf()}).ok());
    const QByteArray eine = lesen(b.pfad());
    QVERIFY(b.ausstellen(rechnung("18"), {pdf()}).ok());

    // The last line removed: the chain is whole, but 18.pdf is named by no line.
    QVERIFY(QFile::setPermissions(b.pfad(), QFile::ReadOwner | QFile::WriteOwner));
    // Writes back the journal as it was after issuing 17. The hash chain is then whole but ends
    // early.
    QVERIFY(schreiben(b.pfad(), eine));
    Pruefergebnis p = b.pruefen();
    QVERIFY(!p.inOrdnung);
    QCOMPARE(p.befunde.front().datei, QString("18.pdf"));
    QVERIFY2(p.text.contains("Einträge am Ende des Rechnungsbuchs könnten entfernt worden sein"),
             qPrintable(p.text));

    // An archived file removed. A scratch file a killed program left while archiving is no
    // archived file; a copy someone put there is one that no line names.
    QVERIFY(QFile::remove(b.archivordner() + "/18.pdf"));
    // A file with the ".~kontorix-" scratch pattern is ignored by the check. A copy with any other
    // name is a finding of its own.
    QVERIFY(schreiben(b.archivordner() + "/18.pdf.~kontorix-ab3XyZ", "%PDF"));
    QVERIFY(b.pruefen().inOrdnung);
    QVERIFY(schreiben(b.archivordner() + "/17.pdf.Kopie2", "%PDF"));
    p = b.pruefen();
    QCOMPARE(p.befunde.size(), std::size_t(1));
    QCOMPARE(p.befunde.front().datei, QString("17.pdf.Kopie2"));
    QVERIFY(QFile::remove(b.archivordner() + "/17.pdf.Kopie2"));
    QVERIFY(QFile::remove(b.archivordner() + "/17.pdf"));
    p = b.pruefen();
    QCOMPARE(p.text,
             QString("Rechnungsbuch 2026 ist nicht in Ordnung: Archivdatei 17.pdf (Zeile 2, Beleg 17) fehlt "
                     "oder ist nicht lesbar."));

    // The journal removed while the archive holds files.
    QVERIFY(schreiben(b.archivordner() + "/17.pdf", "x"));
    QVERIFY(QFile::remove(b.pfad()));
    p = b.pruefen();
    QVERIFY(!p.inOrdnung);
    QVERIFY2(p.text.contains("das Rechnungsbuch fehlt, das Archiv enthält aber 17.pdf"), qPrintable(p.text));
}

void TestRechnungsbuch::jahresuebersichtAusDateien() {
    // Invoice files saved before the journal existed are listed as not issued with their figures;
    // an issued one with the journal's; offers are no invoices.
    QTemporaryDir dir;
    const Rechnungsbuch b = buch(dir.path());
    // The year folder is made by hand, since the document files are written before any booking.
    QVERIFY(QDir().mkpath(b.jahresordner()));
    const QString j = b.jahresordner() + "/";
    QVERIFY(
        schreiben(j + "5.rcn", rechnungsdatei(";5;119,00;Firma A;Hans Meier;Weg 1;12345 Ort;K-5;02.03.2026;",
                                              {";1;Ware;1,00;119,00;19,00;19,000;119,00;EUR"})));
    // The customer field is empty here, so the overview's customer comes from the next field,
    // "Grün Ltd". It is written in Windows-1252 and read as "Grün".
    QVERIFY(schreiben(j + "6.rcn", rechnungsdatei(";6;142,90;;Gr\xFCn Ltd;Weg 2;12345 Ort;;15.04.2026;",
                                                  {";1;Buch;2,00;10,70;7,00;1,400;21,40;EUR",
                                                   ";2;Stift;1,00;121,50;19,00;19,399;121,50;EUR"})));
    // The file says 1,00, but 17 is issued below. The overview then shows the journal's 172.50
    // rather than the file's figures.
    QVERIFY(schreiben(j + "17.rcn", rechnungsdatei(";17;1,00;X;;;;;01.01.2026;",
                                                   {";1;Alt;1,00;1,00;19,00;0,160;1,00;EUR"})));
    // An offer file (.ang) is not listed at all.
    QVERIFY(schreiben(j + "9.ang", rechnungsdatei(";9;5,00;Angebot;;;;;01.01.2026;", {})));
    // An unreadable file is still listed, with a hint and an invalid gross amount.
    QVERIFY(schreiben(j + "7.rcn", QByteArray("\x00\x01\x02", 3)));
    QVERIFY(b.ausstellen(rechnung("17"), {pdf()}).ok());

    const Jahresuebersicht u = jahresuebersichtLaden(dir.path(), 2026, Belegvorgaben{});
    QCOMPARE(u.journalhinweis, QString());
    QStringList nummern;
    for (const Uebersichtszeile& z : u.zeilen)
        nummern << z.nummer;
    // Ordered by numeric value (5, 6, 7, 17), not as text, which would put 17 before 5.
    QCOMPARE(nummern, QStringList({"5", "6", "7", "17"}));
    const Uebersichtszeile& z5 = u.zeilen[0];
    QCOMPARE(z5.status, Belegstatus::NichtAusgestellt);
    QCOMPARE(z5.datum, QDate(2026, 3, 2));
    QCOMPARE(z5.kunde, QString("Firma A"));
    QCOMPARE(z5.kundennummer, QString("K-5"));
    QCOMPARE(z5.brutto, g("119.00"));
    QCOMPARE(z5.steuer, g("19.00"));
    // Gross 119,00 with 19,000 tax gives net 100.00.
    QCOMPARE(z5.netto, g("100.00"));
    QCOMPARE(z5.datei, j + "5.rcn");
    const Uebersichtszeile& z6 = u.zeilen[1];
    QCOMPARE(z6.kunde, QString("Grün Ltd"));
    // 21.40 at 7 %: tax 1.40; 121.50 at 19 %: tax 19.399 → 19.40; gross 142.90.
    QCOMPARE(z6.brutto, g("142.90"));
    // Tax 1.40 + 19.40 = 20.80, and net 142.90 − 20.80 = 122.10.
    QCOMPARE(z6.steuer, g("20.80"));
    QCOMPARE(z6.netto, g("122.10"));
    QCOMPARE(int(z6.saetze.size()), 2);
    QVERIFY(z6.saetze[0] == satz("7", "20.00", "1.40"));
    QVERIFY(z6.saetze[1] == satz("19", "102.10", "19.40"));
    QVERIFY(!u.zeilen[2].hinweis.isEmpty());
    QVERIFY(!u.zeilen[2].brutto.gueltig());
    const Uebersichtszeile& z17 = u.zeilen[3];
    QCOMPARE(z17.status, Belegstatus::Ausgestellt);
    QCOMPARE(z17.brutto, g("172.50"));
    QCOMPARE(z17.datei, j + "17.rcn");

    // A damaged journal is named with the overview.
    QVERIFY(QFile::setPermissions(b.pfad(), QFile::ReadOwner | QFile::WriteOwner));
    // Changing the amount in 17's line breaks that line's hash, so the overview carries a hint and
    // marks row 17 as unverified.
    QVERIFY(schreiben(b.pfad(), lesen(b.pfad()).replace("172.50", "172.60")));
    const Jahresuebersicht d = jahresuebersichtLaden(dir.path(), 2026, Belegvorgaben{});
    QVERIFY2(d.journalhinweis.contains("ist beschädigt: Zeile 2 (Beleg 17)"), qPrintable(d.journalhinweis));
    QVERIFY(!d.zeilen[3].geprueft);
}

void TestRechnungsbuch::auskunftVorDemStornieren_data() {
    QTest::addColumn<QString>("nummer");
    QTest::addColumn<int>("art");
    QTest::addColumn<int>("jahrDesNeuen");
    // Status as an int so the rows can use -1 for a number the journal does not know.
    QTest::addColumn<int>("status"); // -1: not issued
    QTest::addColumn<QString>("ablehnung");

    const int storno = int(Rechnungsart::Stornorechnung);
    const int korrektur = int(Rechnungsart::Rechnungskorrektur);
    const int ausgestellt = int(Belegstatus::Ausgestellt);
    // An empty refusal means the document may be cancelled or corrected.
    QTest::newRow("ausgestellt") << "17" << storno << 0 << ausgestellt << "";
    QTest::newRow("ausgestellt, Korrektur") << "17" << korrektur << 0 << ausgestellt << "";
    // 20 was corrected by 21 but may still be cancelled, and a correction (21) may itself be
    // cancelled.
    QTest::newRow("korrigiert, noch stornierbar") << "20" << storno << 0 << ausgestellt << "";
    QTest::newRow("Korrektur selbst") << "21" << storno << 0 << int(Belegstatus::Korrektur) << "";
    QTest::newRow("nicht ausgestellt")
        << "30" << storno << 0 << -1
        << "Die Rechnung 30 ist noch nicht ausgestellt: Sie können sie ändern. Storniert wird nur eine "
           "ausgestellte Rechnung.";
    // A Rechnungskorrektur of 2027 referring to an unknown 2026 invoice: the message names the
    // year "(2026)" and the word "Korrigiert".
    QTest::newRow("nicht ausgestellt, aus dem Folgejahr")
        << "30" << korrektur << 2027 << -1
        << "Die Rechnung 30 (2026) ist noch nicht ausgestellt: Sie können sie ändern. Korrigiert wird "
           "nur eine ausgestellte Rechnung.";
    QTest::newRow("storniert") << "18" << storno << 0 << int(Belegstatus::Storniert)
                               << "Die Rechnung 18 ist bereits storniert (Stornorechnung 19).";
    QTest::newRow("storniert, Korrektur") << "18" << korrektur << 0 << int(Belegstatus::Storniert)
                                          << "Die Rechnung 18 ist bereits storniert (Stornorechnung 19).";
    QTest::newRow("Stornorechnung") << "19" << storno << 0 << int(Belegstatus::Stornorechnung)
                                    << "Die Stornorechnung 19 kann weder storniert noch korrigiert werden.";
}

void TestRechnungsbuch::auskunftVorDemStornieren() {
    // Before a number is drawn for a Stornorechnung or Rechnungskorrektur, the journal says whether
    // the document can be cancelled or corrected, in the words issuing would refuse it with.
    QFETCH(QString, nummer);
    QFETCH(int, art);
    QFETCH(int, jahrDesNeuen);
    QFETCH(int, status);
    QFETCH(QString, ablehnung);

    QTemporaryDir dir;
    const Rechnungsbuch b = buch(dir.path());
    // Setup: 17, 18 and 20 issued; 18 cancelled by 19; 20 corrected by 21.
    for (const char* n : {"17", "18", "20"})
        QVERIFY(b.ausstellen(rechnung(n), {pdf()}).ok());
    QVERIFY(b.ausstellen(storno("19", "18"), {pdf()}).ok());
    Ausstellung korrektur = rechnung("21");
    korrektur.art = Rechnungsart::Rechnungskorrektur;
    korrektur.bezug = Belegbezug{"20", QDate(2026, 3, 14), 2026};
    QVERIFY(b.ausstellen(korrektur, {pdf()}).ok());
    const QByteArray vorher = lesen(b.pfad());

    const Belegauskunft a = b.belegauskunft(nummer);
    QCOMPARE(a.zustand, Journalzustand::InOrdnung);
    QCOMPARE(a.hinweis, QString());
    QCOMPARE(a.stand ? int(a.stand->status) : -1, status);
    // Both questions only read: the journal bytes are compared afterwards. Year 0 stands for a new
    // document of the journal's own year.
    QCOMPARE(b.bezugPruefen(nummer, Rechnungsart(art), jahrDesNeuen), ablehnung);
    QCOMPARE(lesen(b.pfad()), vorher);

    // Issuing refuses with the same words.
    if (!ablehnung.isEmpty() && jahrDesNeuen == 0) {
        Ausstellung neu = storno("40", nummer);
        neu.art = Rechnungsart(art);
        QCOMPARE(b.ausstellen(neu, {pdf()}).meldung, ablehnung);
        QCOMPARE(lesen(b.pfad()), vorher);
    }
}

void TestRechnungsbuch::ausstellungAusDemBeleg() {
    // What an output hands the journal is taken from the document as the sheet works it out: the
    // per-rate figures of a gross-price and a net-price invoice, refusals for an offer and for a
    // document without a date; and a journal that cannot be continued is named by every question.
    QTemporaryDir dir;
    const Rechnungsbuch b = buch(dir.path());
    QVERIFY(QDir().mkpath(b.jahresordner()));
    const QString j = b.jahresordner() + "/";
    QVERIFY(schreiben(j + "6.rcn", rechnungsdatei(";6;142,90;;Gr\xFCn Ltd;Weg 2;12345 Ort;K-6;15.04.2026;",
                                                  {";1;Buch;2,00;10,70;7,00;1,400;21,40;EUR",
                                                   ";2;Stift;1,00;121,50;19,00;19,399;121,50;EUR"})));
    // Default settings, which read prices as gross as the expected figures here show.
    const Dateibeleg brutto = belegAusDatei(j + "6.rcn", Belegvorgaben{});
    QVERIFY(brutto.beleg);
    const Ausstellungsvorlage v = ausstellungAus(*brutto.beleg);
    QVERIFY2(v.ausstellung, qPrintable(v.grund));
    const Ausstellung& a = *v.ausstellung;
    QCOMPARE(a.nummer, QString("6"));
    QCOMPARE(a.art, Rechnungsart::Rechnung);
    QCOMPARE(a.datum, QDate(2026, 4, 15));
    QCOMPARE(a.kunde, QString("Grün Ltd"));
    QCOMPARE(a.kundennummer, QString("K-6"));
    QCOMPARE(a.waehrung, QString("EUR"));
    // 21.40 gross at 7 %: tax 1.40; 121.50 gross at 19 %: tax 19.399 -> 19.40.
    QCOMPARE(a.brutto, g("142.90"));
    QCOMPARE(a.steuer, g("20.80"));
    QCOMPARE(a.netto, g("122.10"));
    // Sorted by rate so the comparison does not depend on the order of the positions.
    QCOMPARE(nachSatzGeordnet(a.saetze),
             std::vector<Satzbetrag>({satz("7", "20.00", "1.40"), satz("19", "102.10", "19.40")}));
    const Buchungsergebnis r = b.ausstellen(a, {pdf()});
    QVERIFY2(r.ok(), qPrintable(r.meldung));
    // The journal line shows net, tax and gross in turn, then the rates as "rate:net:tax" joined
    // by "|", then the currency.
    QVERIFY(zeileVon(lesen(b.pfad()), 2).contains(";122.10;20.80;142.90;7:20.00:1.40|19:102.10:19.40;EUR;"));

    // Net prices: 2 x 50.00 at 19 % and 3 x 10.00 at 7 %, tax on top.
    Belegvorgaben netto;
    netto.netto = true;
    QVERIFY(schreiben(j + "7.rcn", rechnungsdatei(";7;151,10;Firma B;;;;;16.04.2026;",
                                                  {";1;Ware;2,00;50,00;19,00;19,000;100,00;EUR",
                                                   ";2;Heft;3,00;10,00;7,00;2,100;30,00;EUR"})));
    const Dateibeleg nb = belegAusDatei(j + "7.rcn", netto);
    QVERIFY(nb.beleg);
    const Ausstellungsvorlage vn = ausstellungAus(*nb.beleg);
    QVERIFY2(vn.ausstellung, qPrintable(vn.grund));
    // Net 100.00 + 30.00 = 130.00; tax 19.00 + 2.10 = 21.10; gross 151.10.
    QCOMPARE(vn.ausstellung->netto, g("130.00"));
    QCOMPARE(vn.ausstellung->steuer, g("21.10"));
    QCOMPARE(vn.ausstellung->brutto, g("151.10"));
    QCOMPARE(nachSatzGeordnet(vn.ausstellung->saetze),
             std::vector<Satzbetrag>({satz("7", "30.00", "2.10"), satz("19", "100.00", "19.00")}));
    QCOMPARE(vn.ausstellung->kunde, QString("Firma B"));
    QVERIFY(b.ausstellen(*vn.ausstellung, {pdf()}).ok());

    // An offer is never issued; a document without a date cannot be.
    QVERIFY(schreiben(j + "9.ang", rechnungsdatei(";9;5,00;Angebot;;;;;01.01.2026;", {})));
    const Dateibeleg angebot = belegAusDatei(j + "9.ang", Belegvorgaben{});
    QVERIFY(angebot.beleg);
    const Ausstellungsvorlage va = ausstellungAus(*angebot.beleg);
    QVERIFY(!va.ausstellung);
    QCOMPARE(va.grund, QString("Ein Angebot wird nicht ausgestellt und nicht ins Rechnungsbuch eingetragen."));
    Beleg ohneDatum = *brutto.beleg;
    // 31 February is no date, so the document cannot be issued, and the reason quotes the text as
    // written.
    ohneDatum.datum = "31.02.2026";
    QCOMPARE(ausstellungAus(ohneDatum).grund, QString("Die Rechnung 6 hat kein gültiges Datum („31.02.2026“)."));

    // A journal that cannot be continued: the question says so, and the answer from its readable
    // lines is still given.
    const QByteArray kaputt = lesen(b.pfad()).chopped(5);
    QVERIFY(QFile::setPermissions(b.pfad(), QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(schreiben(b.pfad(), kaputt));
    const Belegauskunft k = b.belegauskunft("6");
    QCOMPARE(k.zustand, Journalzustand::Unbrauchbar);
    QVERIFY2(k.hinweis.startsWith("Das Rechnungsbuch " + b.pfad() + " ist beschädigt: Zeile 3"),
             qPrintable(k.hinweis));
    QVERIFY(k.stand);
    QCOMPARE(b.bezugPruefen("6", Rechnungsart::Stornorechnung), k.hinweis);
    QCOMPARE(lesen(b.pfad()), kaputt);
}


void TestRechnungsbuch::stornoBetraege_data() {
    QTest::addColumn<QByteArray>("datei");
    QTest::addColumn<bool>("netto");
    // The Stornorechnung's figures, worked out by hand from the original's lines.
    QTest::addColumn<std::vector<Satzbetrag>>("saetze");
    QTest::addColumn<QString>("nettoSumme");
    QTest::addColumn<QString>("steuer");
    QTest::addColumn<QString>("brutto");
    // 19 %: St 9,575 + 0,158 = 9,733 → 9,73 of 60,96 gross, net 51,23; 7 %: St 0,569 → 0,57 of 8,70.
    QTest::newRow("brutto, zwei Sätze")
        << Gemischt << false
        << std::vector<Satzbetrag>{satz("7", "-8.13", "-0.57"), satz("19", "-51.23", "-9.73")} << "-59.36"
        << "-10.30" << "-69.66";
    // 19 %: St 11,394 + 1,5295 → 1,530 = 12,924 → 12,92 on 68,02; 7 %: St 0,175 → 0,18 on 2,50.
    QTest::newRow("netto, zwei Sätze, halbe Tausendstel")
        << Netto << true
        << std::vector<Satzbetrag>{satz("7", "-2.50", "-0.18"), satz("19", "-68.02", "-12.92")} << "-70.52"
        << "-13.10" << "-83.62";
}

void TestRechnungsbuch::stornoBetraege() {
    // A Stornorechnung: the next number of the counter, today's date, every quantity negated, and
    // exactly the negated figures per rate in its file, its journal line and its PDF.
    QFETCH(QByteArray, datei);
    QFETCH(bool, netto);
    QFETCH(std::vector<Satzbetrag>, saetze);
    QTemporaryDir dir;
    const QString ini = stornoEinstellungen(dir.path(), QStringLiteral("18"), netto);
    // Issues 17 into the journal with the figures read from its file, under the chosen net mode.
    const QString original = rechnungAblegen(dir.path(), QStringLiteral("17"), datei, netto);
    QVERIFY(!original.isEmpty());
    QVERIFY(schreiben(dir.filePath("2026/18.rcn"), lesen(original))); // 18 is taken: the next is 19

    const Stornoergebnis e = stornieren(original, stornoUmgebung(dir.path()));
    QVERIFY2(e.ok(), qPrintable(e.meldung));
    QCOMPARE(e.warnung, QString());
    QCOMPARE(e.nummer, QStringLiteral("19"));
    QCOMPARE(e.pfad, dir.filePath("2026/19.rcn"));
    const Einstellung& z = einstellung(Schluessel::RechNr);
    // The settings now hold the drawn number 19.
    QCOMPARE(ini_lesen(z.abschnitt, z.schluessel, ini), QStringLiteral("19"));

    // The file: the original's customer, today's date, negated quantities, the reference last.
    const QList<QByteArray> zeilen = lesen(e.pfad).split('\n');
    // The info line starts with number 19 and a negative total and ends with customer number and
    // today's date. The lines end in CR because the split is at LF.
    QVERIFY(zeilen[0].startsWith(";19;-"));
    QVERIFY(zeilen[0].endsWith(";K-100;20.03.2026;\r"));
    QCOMPARE(zeilen[1].split(';').mid(2, 2), (QList<QByteArray>{"Braten", "-3,00"}));
    // The last piece after the split is empty, so the reference line is the one before it:
    // "#Bezug" with kind, number, date and year of the original.
    QCOMPARE(zeilen.at(zeilen.size() - 2), QByteArray("#Bezug Stornorechnung 17 14.03.2026 2026\r"));
    const Dateibeleg neu = belegAusDatei(e.pfad, {netto, Gebietsschema::deutschland()});
    QVERIFY(neu.beleg && neu.beleg->bezug);
    QCOMPARE(belegtitel(*neu.beleg), QStringLiteral("Stornorechnung"));
    QCOMPARE(bezugstext(*neu.beleg->bezug), QStringLiteral("Storno zu Rechnung 17 vom 14.03.2026"));

    // The journal: the Stornorechnung with exactly the negated figures, the original cancelled by it.
    const Rechnungsbuch b = buch(dir.path());
    const Journalstand j = b.lesen();
    QCOMPARE(j.zustand, Journalzustand::InOrdnung);
    // Three entries: 17's issue, the issue of 19 and the mark on 17. Their order is not checked;
    // each is looked up by kind and number.
    QCOMPARE(j.eintraege, 3);
    const auto finden = [&j](Ereignisart art, const char* nummer) {
        return std::find_if(j.ereignisse.begin(), j.ereignisse.end(),
                            [&](const Ereignis& e) { return e.art == art && e.nummer == nummer; });
    };
    QVERIFY(finden(Ereignisart::Ausgestellt, "19") != j.ereignisse.end());
    QVERIFY(finden(Ereignisart::Storniert, "17") != j.ereignisse.end());
    const Ereignis& st = *finden(Ereignisart::Ausgestellt, "19");
    QCOMPARE(st.nummer, QStringLiteral("19"));
    QCOMPARE(st.belegart, std::optional<Rechnungsart>(Rechnungsart::Stornorechnung));
    QCOMPARE(st.saetze, saetze);
    QTEST(st.netto.punktText(2), "nettoSumme");
    QTEST(st.steuer.punktText(2), "steuer");
    QTEST(st.brutto.punktText(2), "brutto");
    QCOMPARE(st.datum, QDate(2026, 3, 20));
    QCOMPARE(st.bezug, std::optional<Belegbezug>(Belegbezug{"17", QDate(2026, 3, 14), 2026}));
    QCOMPARE(b.belegauskunft("17").stand->status, Belegstatus::Storniert);
    // The archive keeps the PDF that lies beside the document.
    QCOMPARE(e.pdf, dir.filePath("2026/19.pdf"));
    QCOMPARE(lesen(b.archivordner() + "/19.pdf"), lesen(e.pdf));
    QVERIFY(lesen(e.pdf).startsWith("%PDF-"));
    // The Stornorechnung's entry records the hash of its document file (19.rcn), checked against
    // the system tool.
    QCOMPARE(st.belegSha256, QString::fromLatin1(sha256sum(e.pfad)));
    QVERIFY(b.pruefen().inOrdnung);
    QVERIFY(!QFile::exists(dir.filePath(Sperrdateiname)));
}

void TestRechnungsbuch::stornoAbgelehnt_data() {
    QTest::addColumn<QString>("fall");
    // Each row has a case name the test body branches on, and a part of the expected refusal.
    QTest::addColumn<QString>("meldung"); // a part of the message
    QTest::newRow("Angebot") << "angebot" << "ist ein Angebot";
    QTest::newRow("nicht ausgestellt") << "entwurf" << "noch nicht ausgestellt: Sie können sie ändern";
    QTest::newRow("schon storniert") << "storniert" << "ist bereits storniert (Stornorechnung 20)";
    QTest::newRow("Stornorechnung") << "storno" << "Die Stornorechnung 20 kann weder storniert noch korrigiert";
    QTest::newRow("nach dem Ausstellen geändert") << "geaendert" << "nicht mehr die Beträge";
    QTest::newRow("unter anderer Einstellung Netto") << "netto" << "nicht mehr die Beträge";
    QTest::newRow("außerhalb der Jahresordner") << "fremd" << "liegt nicht in einem Jahresordner";
    QTest::newRow("Datei fehlt") << "fehlt" << "kann nicht gelesen werden";
    QTest::newRow("Sperre gehalten") << "gesperrt" << "anderes Kontorix-Programm";
}

void TestRechnungsbuch::stornoAbgelehnt() {
    // Every refusal leaves everything as it was: no file, no year folder, no journal line, no
    // counter step.
    QFETCH(QString, fall);
    QTemporaryDir dir;
    // Short lock wait, so the "gesperrt" case is refused quickly; it is set back to 10000 at the
    // end.
    sperrwartezeitSetzen(300);
    const QString ini = stornoEinstellungen(dir.path(), QStringLiteral("20"), false);
    // In the "entwurf" case 17 is only saved and never issued.
    QString datei = rechnungAblegen(dir.path(), "17", Gemischt, false, fall != "entwurf");
    QVERIFY(!datei.isEmpty());
    if (fall == "angebot") {
        datei = dir.filePath("2026/17.ang");
        QVERIFY(schreiben(datei, Gemischt));
    } else if (fall == "storniert" || fall == "storno") {
        const Stornoergebnis e = stornieren(datei, stornoUmgebung(dir.path()));
        QVERIFY2(e.ok(), qPrintable(e.meldung));
        if (fall == "storno") datei = e.pfad;
        // Writes the counter and net settings again after the cancellation, so the settings file
        // compared below is the one in place just before the refused attempt.
        stornoEinstellungen(dir.path(), QStringLiteral("20"), false);
    } else if (fall == "geaendert") {
        // A quantity of 4 instead of 3 no longer matches the issued figures.
        QVERIFY(schreiben(datei, QByteArray(Gemischt).replace(";3,00;19,99;", ";4,00;19,99;")));
    } else if (fall == "netto") {
        // The settings now read prices as net, so 17's file yields other figures than were issued.
        stornoEinstellungen(dir.path(), QStringLiteral("20"), true);
    } else if (fall == "fremd") {
        // A copy in a "2026" folder below another folder: it is not one of the program's year
        // folders.
        QVERIFY(QDir().mkpath(dir.filePath("kopie/2026")));
        datei = dir.filePath("kopie/2026/17.rcn");
        QVERIFY(schreiben(datei, Gemischt));
    } else if (fall == "fehlt") {
        // A file that does not exist.
        datei = dir.filePath("2026/99.rcn");
    }
    std::unique_ptr<QProcess> halter;
    if (fall == "gesperrt") {
        halter = std::make_unique<QProcess>();
        halter->start(QCoreApplication::applicationFilePath(), {QLatin1String(SperreHaltend), dir.path()});
        QVERIFY(halter->waitForReadyRead(30000));
        QCOMPARE(halter->readLine().trimmed(), QByteArray("gesperrt"));
    }
    // Same snapshot as alleDateienIn, taken before and after the attempt.
    const auto dateien = [&dir] {
        QStringList alle;
        QDirIterator it(dir.path(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) alle << it.next();
        alle.removeAll(dir.filePath(Sperrdateiname));
        alle.sort();
        return alle;
    };
    const QStringList vorher = dateien();
    const QByteArray buchVorher = lesen(dir.filePath("2026/Rechnungsbuch.csv"));
    const QByteArray iniVorher = lesen(ini);

    // Today is 4 January 2027. A Stornorechnung would go into 2027, so a missing 2027 folder shows
    // that nothing was begun.
    const Stornoergebnis e = stornieren(datei, stornoUmgebung(dir.path(), QDate(2027, 1, 4)));
    if (halter) {
        halter->kill();
        halter->waitForFinished();
    }
    QVERIFY(!e.ok());
    QFETCH(QString, meldung);
    QVERIFY2(e.meldung.contains(meldung), qPrintable(e.meldung));
    QCOMPARE(dateien(), vorher);
    QVERIFY(!QFile::exists(dir.filePath("2027")));
    QCOMPARE(lesen(dir.filePath("2026/Rechnungsbuch.csv")), buchVorher);
    QCOMPARE(lesen(ini), iniVorher);
    sperrwartezeitSetzen(10000);
}

void TestRechnungsbuch::stornoNachDemJournalFehlschlag() {
    // The journal cannot be written after the Stornorechnung's file was (a full disk): the file goes
    // again, the counter stays, and the next attempt takes the same number.
    QTemporaryDir dir;
    const QString ini = stornoEinstellungen(dir.path(), QStringLiteral("20"), false);
    const QString datei = rechnungAblegen(dir.path(), "17", Gemischt, false);
    QVERIFY(!datei.isEmpty());
    const Rechnungsbuch b = buch(dir.path());
    const QByteArray buchVorher = lesen(b.pfad());
    const QByteArray iniVorher = lesen(ini);
    const QString journal = b.pfad();
    bool geschrieben = false;
    // Notes when the new 20.rcn reaches its folder sync, which proves the document was written
    // before the journal write fails with ENOSPC.
    schreibstoerungSetzen([&](const QString& ziel, Schreibschritt s) {
        if (ziel.endsWith("/20.rcn") && s == Schreibschritt::OrdnerSync) geschrieben = true;
        return ziel == journal && s == Schreibschritt::Schreiben ? ENOSPC : 0;
    });
    const Stornoergebnis e = stornieren(datei, stornoUmgebung(dir.path()));
    schreibstoerungSetzen({});
    QVERIFY(geschrieben);
    QVERIFY(!e.ok());
    QVERIFY2(e.meldung.contains(QStringLiteral("61")), qPrintable(e.meldung));
    // The new file and its PDF are removed again and the counter stays. The retry below then draws
    // 20 once more.
    QVERIFY2(e.meldung.endsWith(QStringLiteral("Es wurde nichts storniert.")), qPrintable(e.meldung));
    QVERIFY(!QFile::exists(dir.filePath("2026/20.rcn")));
    QVERIFY(!QFile::exists(dir.filePath("2026/20.pdf")));
    QCOMPARE(archivListe(b), QStringList{"17.pdf"});
    QCOMPARE(lesen(b.pfad()), buchVorher);
    QCOMPARE(lesen(ini), iniVorher);

    const Stornoergebnis zwei = stornieren(datei, stornoUmgebung(dir.path()));
    QVERIFY2(zwei.ok(), qPrintable(zwei.meldung));
    QCOMPARE(zwei.nummer, QStringLiteral("20"));
}

void TestRechnungsbuch::rechnungskorrekturAusDatei() {
    // A Rechnungskorrektur saved with its reference line is issued as one: it refers to the invoice,
    // which the journal then shows as corrected by it.
    QTemporaryDir dir;
    QVERIFY(!rechnungAblegen(dir.path(), "17", Gemischt, false).isEmpty());
    const QString pfad = dir.filePath("2026/21.rcn");
    // The "zur\xfc" "ck" split stops the hex escape at 0xFC, so the byte 0xFC is followed by the
    // plain letters "ck".
    QVERIFY(schreiben(pfad, ";21;-4,35;Gasthaus Post;Frau M\xfcller;Markt 1;12345 Musterstadt;K-100;20.03.2026;\r\n"
                            ";1;Brot zur\xfc" "ck;-1,00;4,35;7,00;-0,285;-4,35;EUR\r\n"
                            "#Bezug Rechnungskorrektur 17 14.03.2026 2026\r\n"));
    const Dateibeleg d = belegAusDatei(pfad, {false, Gebietsschema::deutschland()});
    QVERIFY(d.beleg && d.beleg->bezug);
    QCOMPARE(belegtitel(*d.beleg), QStringLiteral("Rechnungskorrektur"));
    QCOMPARE(bezugstext(*d.beleg->bezug), QStringLiteral("Korrektur zu Rechnung 17 vom 14.03.2026"));
    const Ausstellungsvorlage v = ausstellungAus(*d.beleg);
    QVERIFY(v.ausstellung);
    QCOMPARE(v.ausstellung->art, Rechnungsart::Rechnungskorrektur);
    QCOMPARE(v.ausstellung->bezug, std::optional<Belegbezug>(Belegbezug{"17", QDate(2026, 3, 14), 2026}));
    // 4,35 gross at 7 %: St 0,28458… → 0,285 in thousandths, the rate's tax in cents 0,29, net 4,06.
    QCOMPARE(v.ausstellung->saetze, (std::vector<Satzbetrag>{satz("7", "-4.06", "-0.29")}));
    const Rechnungsbuch b = buch(dir.path());
    // Issuing the correction does not change 17's status; 17 now lists 21 among its corrections.
    const Buchungsergebnis r = b.ausstellen(*v.ausstellung, {pdf("21")});
    QVERIFY2(r.ok(), qPrintable(r.meldung));
    const Belegauskunft a = b.belegauskunft("17");
    QCOMPARE(a.stand->status, Belegstatus::Ausgestellt);
    QCOMPARE(a.stand->korrigiertDurch.size(), std::size_t(1));
    QCOMPARE(a.stand->korrigiertDurch[0].nummer, QStringLiteral("21"));
    QCOMPARE(b.belegauskunft("21").stand->status, Belegstatus::Korrektur);
}

void TestRechnungsbuch::korrekturVorbereiten_data() {
    QTest::addColumn<QString>("fall");
    // An empty part means the correction is prepared.
    QTest::addColumn<QString>("meldung"); // a part of the refusal; empty: prepared
    QTest::newRow("ausgestellt") << "ausgestellt" << "";
    QTest::newRow("schon korrigiert") << "korrigiert" << "";
    QTest::newRow("Angebot") << "angebot" << "17.ang ist ein Angebot: Korrigiert wird nur";
    QTest::newRow("nicht ausgestellt") << "entwurf" << "noch nicht ausgestellt: Sie können sie ändern. Korrigiert";
    QTest::newRow("storniert") << "storniert" << "ist bereits storniert (Stornorechnung 20)";
    QTest::newRow("Stornorechnung") << "storno" << "Die Stornorechnung 20 kann weder storniert noch korrigiert";
    QTest::newRow("außerhalb der Jahresordner") << "fremd" << "korrigiert werden nur Rechnungen aus den";
}

void TestRechnungsbuch::korrekturVorbereiten() {
    // The start of a Rechnungskorrektur: the original's customer and positions with negated
    // quantities, today's date, no number yet, the reference to the issued invoice last. Nothing is
    // written until the user saves and outputs it; then it is issued as a correction and the
    // original is marked corrected, not cancelled.
    QFETCH(QString, fall);
    QFETCH(QString, meldung);
    QTemporaryDir dir;
    stornoEinstellungen(dir.path(), QStringLiteral("20"), false);
    QString datei = rechnungAblegen(dir.path(), "17", Gemischt, false, fall != "entwurf");
    QVERIFY(!datei.isEmpty());
    if (fall == "angebot") {
        datei = dir.filePath("2026/17.ang");
        QVERIFY(schreiben(datei, Gemischt));
    } else if (fall == "storniert" || fall == "storno") {
        const Stornoergebnis e = stornieren(datei, stornoUmgebung(dir.path()));
        QVERIFY2(e.ok(), qPrintable(e.meldung));
        if (fall == "storno") datei = e.pfad;
    } else if (fall == "korrigiert") {
        // An earlier correction, 19, of 17 is saved and issued first. A further correction is
        // still allowed.
        QVERIFY(schreiben(dir.filePath("2026/19.rcn"),
                          ";19;-0,99;Gasthaus Post;;;;K-100;15.03.2026;\r\n"
                          ";1;Tasche;-1,00;0,99;19,00;-0,158;-0,99;EUR\r\n"
                          "#Bezug Rechnungskorrektur 17 14.03.2026 2026\r\n"));
        const Dateibeleg d = belegAusDatei(dir.filePath("2026/19.rcn"), {false, Gebietsschema::deutschland()});
        QVERIFY(d.beleg);
        QVERIFY(buch(dir.path()).ausstellen(*ausstellungAus(*d.beleg).ausstellung, {pdf("19")}).ok());
    } else if (fall == "fremd") {
        QVERIFY(QDir().mkpath(dir.filePath("kopie/2026")));
        datei = dir.filePath("kopie/2026/17.rcn");
        QVERIFY(schreiben(datei, Gemischt));
    }
    const QStringList vorher = alleDateienIn(dir.path());
    const QByteArray buchVorher = lesen(dir.filePath("2026/Rechnungsbuch.csv"));

    // Preparing writes nothing: the file list and the journal must stay the same.
    const Korrekturvorlage k = journal::korrekturVorbereiten(datei, stornoUmgebung(dir.path(), QDate(2026, 3, 21)));
    QCOMPARE(alleDateienIn(dir.path()), vorher);
    QCOMPARE(lesen(dir.filePath("2026/Rechnungsbuch.csv")), buchVorher);
    if (!meldung.isEmpty()) {
        QVERIFY2(k.meldung.contains(meldung), qPrintable(k.meldung));
        QVERIFY(k.inhalt.isEmpty());
        return;
    }
    QVERIFY2(k.ok(), qPrintable(k.meldung));
    // The template has no number of its own yet; k.nummer names the original's number.
    QCOMPARE(k.nummer, QStringLiteral("17"));
    QCOMPARE(k.bezug, (Rechnungsbezug{Korrekturart::Rechnungskorrektur, "17", "14.03.2026", 2026}));
    const QList<QByteArray> zeilen = k.inhalt.split('\n');
    // The info line has an empty number field and the negated total -69,66 with the date
    // 21.03.2026. The lines keep their CR after the split at LF.
    QCOMPARE(zeilen[0], QByteArray(";;-69,66;Gasthaus Post;Frau M\xfcller;Markt 1;12345 Musterstadt;K-100;21.03.2026;\r"));
    QCOMPARE(zeilen[1].split(';').mid(1, 3), (QList<QByteArray>{"1", "Braten", "-3,00"}));
    // The text line keeps its empty quantity; only real quantities are negated.
    QCOMPARE(zeilen[2].split(';').mid(2, 2), (QList<QByteArray>{"Lieferung am 13.03.", ""}));
    QCOMPARE(zeilen[4].split(';').mid(2, 2), (QList<QByteArray>{"Tasche", "-1,00"}));
    QCOMPARE(zeilen.at(zeilen.size() - 2), QByteArray("#Bezug Rechnungskorrektur 17 14.03.2026 2026\r"));

    // The user keeps only the bread (a partial credit) and saves it as 21; its output issues it.
    const QByteArray gespeichert = QByteArray(zeilen[0]).replace(";;-69,66;", ";21;-8,70;") + "\n" + zeilen[3] + "\n" +
                             zeilen.at(zeilen.size() - 2) + "\n";
    const QString pfad = dir.filePath("2026/21.rcn");
    QVERIFY(schreiben(pfad, gespeichert));
    const Dateibeleg d = belegAusDatei(pfad, {false, Gebietsschema::deutschland()});
    QVERIFY(d.beleg && d.beleg->bezug);
    QCOMPARE(belegtitel(*d.beleg), QStringLiteral("Rechnungskorrektur"));
    QCOMPARE(bezugstext(*d.beleg->bezug), QStringLiteral("Korrektur zu Rechnung 17 vom 14.03.2026"));
    Ausstellungsregeln regeln;
    // Issues the saved correction as an output would, with default rules and a clock of
    // 21.03.2026.
    const Ausgabefreigabe f = belegAusstellen(dir.path(), 2026, *d.beleg, regeln, {pdf("21")}, {},
                                              [] { return zeit("2026-03-21T09:00:00+01:00"); });
    QVERIFY2(f.freigegeben, qPrintable(f.meldung));
    const Rechnungsbuch b = buch(dir.path());
    const Belegauskunft korrektur = b.belegauskunft("21");
    QCOMPARE(korrektur.stand->status, Belegstatus::Korrektur);
    QCOMPARE(korrektur.stand->ausgabe.belegart, std::optional<Rechnungsart>(Rechnungsart::Rechnungskorrektur));
    // 2 × 4,35 gross at 7 %: St 0,569 → tax 0,57, net 8,13, all negated.
    QCOMPARE(korrektur.stand->ausgabe.saetze, (std::vector<Satzbetrag>{satz("7", "-8.13", "-0.57")}));
    QCOMPARE(korrektur.stand->ausgabe.brutto.punktText(2), QStringLiteral("-8.70"));
    const Belegauskunft original = b.belegauskunft("17");
    QCOMPARE(original.stand->status, Belegstatus::Ausgestellt);
    QCOMPARE(original.stand->korrigiertDurch.back().nummer, QStringLiteral("21"));
    QVERIFY(b.pruefen().inOrdnung);
}

void TestRechnungsbuch::stornierenInZweiProgrammen() {
    // Two programs cancel on one folder at once, both trying the same invoices, while a third issues
    // and cancels through the journal: every invoice is cancelled exactly once, each Stornorechnung
    // has its own number, and the chain holds.
    constexpr int Rechnungen = 6;
    QTemporaryDir dir;
    // Counter at 100, so the six Stornorechnungen are expected to be 100 to 105.
    stornoEinstellungen(dir.path(), QStringLiteral("100"), false);
    QStringList dateien;
    for (int i = 1; i <= Rechnungen; ++i) {
        QByteArray bytes = Gemischt;
        // Copies of one invoice, each with its own number in the info line.
        bytes.replace(";17;69,66;", QByteArray(";" + QByteArray::number(i) + ";69,66;"));
        dateien << rechnungAblegen(dir.path(), QString::number(i), bytes, false);
        QVERIFY(!dateien.last().isEmpty());
    }
    std::vector<std::unique_ptr<QProcess>> programme;
    // The second helper cancels in reverse order, so the two collide on the same invoices from
    // both ends.
    const QStringList rueckwaerts(dateien.rbegin(), dateien.rend());
    for (const QStringList& args : {QStringList{QLatin1String(Stornierend), dir.path()} + dateien,
                                    QStringList{QLatin1String(Stornierend), dir.path()} + rueckwaerts,
                                    QStringList{QLatin1String(Ausstellend), dir.path(), "C", "6"}}) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(), args);
        QVERIFY(p->waitForStarted());
        programme.push_back(std::move(p));
    }
    QVERIFY(schreiben(dir.filePath("los"), "x"));
    QStringList storno, ausgestellt;
    for (std::size_t i = 0; i < programme.size(); ++i) {
        QVERIFY(programme[i]->waitForFinished(600000));
        QCOMPARE(programme[i]->exitCode(), 0);
        const QStringList zeilen = QString::fromUtf8(programme[i]->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        (i < 2 ? storno : ausgestellt) << zeilen;
    }
    for (const QString& z : ausgestellt)
        QVERIFY2(z.startsWith("ok "), qPrintable(z));
    // Each of the two cancelling helpers prints one line for each of the six files: 12 lines.
    QCOMPARE(storno.size(), 2 * Rechnungen);
    QStringList neu;
    // For each invoice one helper succeeds and the other is told that it is already cancelled.
    for (const QString& z : storno)
        if (z.startsWith("ok "))
            neu << z.mid(3);
        else
            QVERIFY2(z.contains("ist bereits storniert"), qPrintable(z));
    QCOMPARE(neu.size(), Rechnungen);
    neu.sort();
    QCOMPARE(neu.front(), dir.filePath("2026/100.rcn"));
    QCOMPARE(neu.back(), dir.filePath("2026/105.rcn"));
    // Six successes, sorted from 100.rcn to 105.rcn, with no file name twice.
    QCOMPARE(neu.removeDuplicates(), 0);

    const Rechnungsbuch b(dir.path(), 2026);
    QCOMPARE(b.lesen().zustand, Journalzustand::InOrdnung);
    for (int i = 1; i <= Rechnungen; ++i)
        QCOMPARE(b.belegauskunft(QString::number(i)).stand->status, Belegstatus::Storniert);
    QVERIFY(b.pruefen().inOrdnung);
}

void TestRechnungsbuch::ausgabeStelltAus_data() {
    QTest::addColumn<bool>("festschreiben");
    // The second output keeps the first one's data unless this is set, in which case the customer
    // changes.
    QTest::addColumn<bool>("geaendert");  ///< the second output has other figures
    QTest::addColumn<QByteArray>("zweite"); ///< the second output's bytes
    QTest::addColumn<bool>("freigegeben"); ///< the second output may leave
    QTest::addColumn<QStringList>("ereignisse");
    QTest::addColumn<QStringList>("archiv");
    const QStringList eins{"ausgestellt"};
    const QStringList weitere{"ausgestellt", "weitere Ausgabe"};
    // The same document output again is archived as what went out, unless the archive holds the
    // very bytes already.
    QTest::newRow("festgeschrieben, dieselbe Rechnung") << true << false << QByteArray("zwei") << true << weitere
                                                        << QStringList{"6-v2.pdf", "6.pdf"};
    // Identical bytes output again add nothing: no entry and no archive file.
    QTest::newRow("festgeschrieben, dieselben Bytes") << true << false << QByteArray("eins") << true << eins
                                                      << QStringList{"6.pdf"};
    // A changed version of a locked invoice is refused, and only the first issue stays.
    QTest::newRow("festgeschrieben, geändert") << true << true << QByteArray("zwei") << false << eins
                                               << QStringList{"6.pdf"};
    QTest::newRow("offen, dieselbe Rechnung") << false << false << QByteArray("zwei") << true << weitere
                                              << QStringList{"6-v2.pdf", "6.pdf"};
    QTest::newRow("offen, dieselben Bytes") << false << false << QByteArray("eins") << true << eins
                                            << QStringList{"6.pdf"};
    // An unlocked invoice that changed is recorded as reissued, with its own archive version.
    QTest::newRow("offen, geändert") << false << true << QByteArray("zwei") << true
                                     << QStringList{"ausgestellt", "erneut ausgestellt"}
                                     << QStringList{"6-v2.pdf", "6.pdf"};
}

void TestRechnungsbuch::ausgabeStelltAus() {
    // The first output of an invoice issues it with its due date; output again unchanged it goes
    // out and its new bytes are archived as a further output of the same document. Changed, it is refused while issued invoices are locked, and recorded
    // as a new version otherwise. An offer is output without a record.
    QFETCH(bool, festschreiben);
    QFETCH(bool, geaendert);
    QFETCH(QByteArray, zweite);
    QTemporaryDir dir;
    const Rechnungsbuch b = buch(dir.path());
    QVERIFY(QDir().mkpath(b.jahresordner()));
    const QString datei = b.jahresordner() + "/6.rcn";
    QVERIFY(schreiben(datei, rechnungsdatei(";6;21,40;Gr\xFCn Ltd;Weg 2;;;K-6;15.04.2026;",
                                            {";1;Buch;2,00;10,70;7,00;1,400;21,40;EUR"})));
    const Dateibeleg gelesen = belegAusDatei(datei, Belegvorgaben{});
    QVERIFY(gelesen.beleg);
    // Lock setting from the row, and 14 days until payment is due.
    const Ausstellungsregeln regeln{festschreiben, 14};
    const auto uhr = [] { return zeit("2026-04-15T09:00:00+02:00"); };
    const Ausgabefreigabe erste = belegAusstellen(dir.path(), 2026, *gelesen.beleg, regeln, {pdf("eins")}, "", uhr);
    QVERIFY2(erste.freigegeben, qPrintable(erste.meldung));
    QVERIFY(erste.eingetragen == Ereignisart::Ausgestellt);
    // The due date is 15.04.2026 plus 14 days, which is 29.04.2026, written after the currency.
    QVERIFY(zeileVon(lesen(b.pfad()), 2).contains(";EUR;2026-04-29;"));

    Beleg zweiter = *gelesen.beleg;
    // Changing the first customer field is enough to change the document.
    if (geaendert) zweiter.kunde[0] = "Blau AG";
    const Ausgabefreigabe f = belegAusstellen(dir.path(), 2026, zweiter, regeln, {pdf(zweite)}, "", uhr);
    QTEST(f.freigegeben, "freigegeben");
    if (!f.freigegeben)
        QCOMPARE(f.meldung, QString("Die Rechnung 6 wurde am 15.04.2026 ausgestellt und ist festgeschrieben; "
                                    "die geänderte Fassung wird nicht ausgegeben. Stornieren Sie die Rechnung "
                                    "und schreiben Sie eine neue, oder speichern Sie das Blatt als neue "
                                    "Rechnung unter der nächsten freien Nummer. Es wurde nichts ausgegeben."));
    QStringList ereignisse;
    for (const Ereignis& e : b.lesen().ereignisse)
        ereignisse << ereignisText(e.art);
    QTEST(ereignisse, "ereignisse");
    QTEST(archivListe(b), "archiv");
    QCOMPARE(lesen(b.archivordner() + "/6.pdf"), QByteArray("eins"));
    // Whenever a second archive file exists it holds the second output's bytes, and the last entry
    // names it with its hash.
    if (QFile::exists(b.archivordner() + "/6-v2.pdf")) {
        QCOMPARE(lesen(b.archivordner() + "/6-v2.pdf"), QByteArray("zwei"));
        const Journalstand j = b.lesen();
        const Ereignis& w = j.ereignisse.back();
        QCOMPARE(w.dateien, (std::vector<Archivdatei>{{"6-v2.pdf", QString::fromLatin1(sha256sum(b.archivordner() + "/6-v2.pdf"))}}));
        if (w.art == Ereignisart::WeitereAusgabe) {
            // The line names the document and its date, nothing of its figures.
            QVERIFY2(zeileVon(lesen(b.pfad()), 3).contains(";weitere Ausgabe;6;Rechnung;2026-04-15;;;;;;;;;;;;;;;;;;;6-v2.pdf;"),
                     zeileVon(lesen(b.pfad()), 3).constData());
            QVERIFY(f.eingetragen == Ereignisart::WeitereAusgabe);
            QVERIFY(b.pruefen().inOrdnung);
            // Its file is checked like any archived file.
            const QString v2 = b.archivordner() + "/6-v2.pdf";
            // The archived file is read-only, so write rights are given back before it is changed
            // for the check.
            QFile::setPermissions(v2, QFile::ReadOwner | QFile::WriteOwner);
            QVERIFY(schreiben(v2, "zwei!"));
            const Pruefergebnis p = b.pruefen();
            QVERIFY(!p.inOrdnung);
            QCOMPARE(p.befunde.front().datei, QStringLiteral("6-v2.pdf"));
            return;
        }
    } else {
        // Without a second archive file, the second output records nothing.
        QVERIFY(!f.eingetragen);
    }
    QVERIFY(b.pruefen().inOrdnung);

    // An offer of the same number is no invoice: output, never recorded.
    Beleg angebot = zweiter;
    // Same number, but an offer: it is output even with another customer, and the journal keeps
    // every byte.
    angebot.art = Belegart::Angebot;
    angebot.kunde[0] = "Rot KG";
    const QByteArray vorher = lesen(b.pfad());
    const Ausgabefreigabe a = belegAusstellen(dir.path(), 2026, angebot, regeln, {pdf("angebot")}, "", uhr);
    QVERIFY(a.freigegeben);
    QVERIFY(!a.eingetragen);
    QCOMPARE(lesen(b.pfad()), vorher);
}

void TestRechnungsbuch::ausgabeMitSteuerfall_data() {
    // A row with an empty value has no "#Steuerfall" line.
    QTest::addColumn<QString>("schluss");    ///< the file's last line
    QTest::addColumn<QString>("ustid");      ///< the seller's
    // Also chooses the expected outcome: an empty case means the output is refused.
    QTest::addColumn<QString>("steuerfall"); ///< as the journal writes it; "" refused
    QTest::addColumn<QString>("meldung");
    QTest::newRow("normal") << "" << "" << "Normal" << "";
    QTest::newRow("13b") << "#Steuerfall Steuerschuldnerschaft ATU12345678" << "" << "§13b" << "";
    QTest::newRow("13b ohne USt-IdNr.")
        << "#Steuerfall Steuerschuldnerschaft" << "DE123456789" << ""
        << "Für den Steuerfall „Steuerschuldnerschaft des Leistungsempfängers (§ 13b UStG)“ fehlt: USt-IdNr. "
           "des Kunden. Es wurde nichts ausgegeben.";
    QTest::newRow("innergemeinschaftlich") << "#Steuerfall Innergemeinschaftlich ATU12345678" << "de 123456789"
                                           << "innergemeinschaftlich" << "";
    QTest::newRow("innergemeinschaftlich ohne eigene")
        << "#Steuerfall Innergemeinschaftlich ATU12345678" << "" << ""
        << "Für den Steuerfall „Innergemeinschaftliche Lieferung (§ 4 Nr. 1b UStG)“ fehlt: USt-IdNr. des "
           "Verkäufers (Einstellungen). Es wurde nichts ausgegeben.";
    QTest::newRow("Ausfuhr") << "#Steuerfall Ausfuhr" << "" << "Ausfuhr" << "";
    QTest::newRow("Kleinunternehmer") << "#Steuerfall Kleinunternehmer" << "" << "§19" << "";
}

void TestRechnungsbuch::ausgabeMitSteuerfall() {
    // Issuing records the document's tax case; a case without the VAT ID it needs is refused
    // before anything is written.
    QFETCH(QString, schluss);
    QFETCH(QString, ustid);
    QFETCH(QString, steuerfall);
    QTemporaryDir dir;
    const Rechnungsbuch b = buch(dir.path());
    QVERIFY(QDir().mkpath(b.jahresordner()));
    const QString datei = b.jahresordner() + "/6.rcn";
    // A line at 0 % tax, so the recorded tax of every row is zero.
    QList<QByteArray> zeilen{";1;Buch;2,00;10,70;0,00;0,000;21,40;EUR"};
    if (!schluss.isEmpty()) zeilen << schluss.toLatin1();
    QVERIFY(schreiben(datei, rechnungsdatei(";6;21,40;Gr\xFCn Ltd;Weg 2;;;K-6;15.04.2026;", zeilen)));
    const Dateibeleg gelesen = belegAusDatei(datei, Belegvorgaben{});
    QVERIFY(gelesen.beleg);
    Ausstellungsregeln regeln{true, 14};
    regeln.ustid = ustid;
    const auto uhr = [] { return zeit("2026-04-15T09:00:00+02:00"); };
    const Ausgabefreigabe f = belegAusstellen(dir.path(), 2026, *gelesen.beleg, regeln, {pdf("eins")}, "", uhr);
    QCOMPARE(f.freigegeben, !steuerfall.isEmpty());
    QTEST(f.meldung, "meldung");
    if (steuerfall.isEmpty()) {
        // A refusal comes before any write: there is neither a journal nor an archived PDF.
        QVERIFY(!QFileInfo::exists(b.pfad()));
        QVERIFY(!QFileInfo::exists(b.archivordner() + "/6.pdf"));
        return;
    }
    const std::vector<Ereignis> ereignisse = b.lesen().ereignisse;
    QCOMPARE(ereignisse.size(), std::size_t(1));
    QVERIFY(ereignisse.front().steuerfall);
    // The case is recorded in its journal form, e.g. "§13b" or "§19".
    QCOMPARE(steuerfallText(*ereignisse.front().steuerfall), steuerfall);
    QCOMPARE(ereignisse.front().steuer, Geld());
}

void TestRechnungsbuch::belegjahrAusDemOrdner_data() {
    // A value starting with "/" is used as it stands; any other is taken relative to the temporary
    // program folder.
    QTest::addColumn<QString>("datei"); ///< below the program folder; "/..." outside of it
    QTest::addColumn<int>("jahr");
    // Only a year folder directly below the program folder gives the year. Every other place falls
    // back to the year of the date passed in, 2026.
    QTest::newRow("Jahresordner") << "2025/17.rcn" << 2025;
    QTest::newRow("anderer Ordner") << "Export/17.rcn" << 2026;
    QTest::newRow("Unterordner eines Jahres") << "2025/alt/17.rcn" << 2026;
    QTest::newRow("Programmordner selbst") << "17.rcn" << 2026;
    QTest::newRow("Jahresordner anderswo") << "/tmp/2024/17.rcn" << 2026;
}

void TestRechnungsbuch::belegjahrAusDemOrdner() {
    QFETCH(QString, datei);
    QTemporaryDir dir;
    const QString pfad = datei.startsWith('/') ? datei : dir.filePath(datei);
    QTEST(belegjahr(dir.path(), pfad, QDate(2026, 12, 17)), "jahr");
}

int main(int argc, char** argv) {
    // A Stornorechnung is printed to PDF, which needs the fonts of a GUI application.
    QGuiApplication app(argc, argv);
    // The helper modes are chosen by the first argument and an exact count of arguments (the
    // canceller takes any number of files). Anything else runs the test suite.
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 5 && args[1] == QLatin1String(Ausstellend))
        return ausstellen(args[2], args[3], args[4].toInt());
    if (args.size() == 3 && args[1] == QLatin1String(SperreHaltend)) return sperreHalten(args[2]);
    if (args.size() >= 3 && args[1] == QLatin1String(Stornierend)) return stornierend(args[2], args.mid(3));
    TestRechnungsbuch test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_rechnungsbuch.moc"
