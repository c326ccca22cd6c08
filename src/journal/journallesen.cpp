/*
 * Checks a journal file line by line after its fixed header: zeileLesen parses each line, its
 * running number is compared with the expected one, and its hash with the stored hash of the line
 * before, starting from the year's seed. Every deviation becomes a Schaden, every readable line an
 * event, and the last line decides whether new lines may still be chained on.
 */
#include "journal/journallesen.h"

#include "journal/journalzeile.h"

namespace journal {

namespace {

// Counts every damage but stores only the first MaxSchaeden, so a thoroughly garbled file keeps a
// bounded list.
void schadenMerken(Journalstand& j, int zeile, const QString& nummer, const QString& grund) {
    if (j.schadenszahl++ < MaxSchaeden) j.schaeden.push_back({zeile, nummer, grund});
}

} // namespace

Journalstand journalLesen(QByteArrayView bytes, int jahr, bool vollstaendig, const Leseweise& weise) {
    Journalstand j;
    j.zustand = Journalzustand::InOrdnung;
    j.letzterHash = startwert(jahr);
    const auto unbrauchbar = [&j](int zeile, const QString& grund) {
        schadenMerken(j, zeile, QString(), grund);
        j.zustand = Journalzustand::Unbrauchbar;
        return j;
    };
    if (!vollstaendig)
        return unbrauchbar(
            0, QStringLiteral("die Datei ist größer, als ein Rechnungsbuch werden kann, und wurde "
                              "nicht ganz gelesen"));
    if (bytes.isEmpty()) return unbrauchbar(1, QStringLiteral("die Datei ist leer"));
    const QByteArray kopf = kopfzeile() + "\r\n";
    if (!bytes.startsWith(kopf))
        return unbrauchbar(1, QStringLiteral("die Kopfzeile fehlt oder ist verändert: die Datei ist kein "
                                             "Rechnungsbuch von Kontorix oder wurde verändert"));

    if (!weise.nurZu) j.ereignisse.reserve(static_cast<std::size_t>(bytes.count('\n')));
    qsizetype pos = kopf.size();
    int zeilennummer = 1;
    int erwartet = 1;
    bool endeLesbar = true; // the last line ends with CR LF and has its Lfd and hash
    QByteArray vorher = j.letzterHash;
    while (pos < bytes.size()) {
        ++zeilennummer;
        const qsizetype lf = bytes.indexOf('\n', pos);
        const bool mitLf = lf >= 0;
        QByteArrayView zeile = bytes.sliced(pos, (mitLf ? lf : bytes.size()) - pos);
        const bool mitCr = zeile.endsWith('\r');
        if (mitCr) zeile.chop(1);
        pos = mitLf ? lf + 1 : bytes.size();
        ++j.eintraege;

        Zeilenlesung z = zeileLesen(zeile, weise.nurZu);
        // Without ganzeKette only the final line's hash is recomputed: pos already points past the
        // end when that line is the last.
        const bool pruefen = weise.ganzeKette || pos >= bytes.size();
        QString grund;
        // Only the first reason found is recorded for a line, and a missing line end is named
        // before the content is looked at.
        if (!mitLf)
            grund = QStringLiteral("die Zeile ist unvollständig (ohne Zeilenende)");
        else if (!mitCr)
            grund = QStringLiteral("das Zeilenende wurde verändert");
        else if (z.inhalt.isEmpty())
            grund = QStringLiteral("die Zeile ist nicht lesbar: ") + z.grund;
        else if (z.lfd != erwartet)
            grund = z.lfd == 0
                        ? QStringLiteral("die laufende Nummer ist nicht lesbar")
                        : QStringLiteral("laufende Nummer %1 erwartet, %2 gefunden: ein Eintrag fehlt, "
                                         "wurde eingefügt oder verschoben")
                              .arg(erwartet)
                              .arg(z.lfd);
        else if (z.hash.isEmpty() || (pruefen && zeilenhash(vorher, z.inhalt) != z.hash))
            grund = QStringLiteral("der Eintrag wurde verändert (die Prüfsumme stimmt nicht)");
        else if (!z.ereignis && !z.ausgelassen)
            grund = QStringLiteral("die Zeile ist nicht lesbar: ") + z.grund;
        if (!grund.isEmpty()) schadenMerken(j, zeilennummer, z.nummer, grund);

        if (z.ereignis) {
            Ereignis& e = j.ereignisse.emplace_back(std::move(*z.ereignis));
            e.jahr = jahr;
            e.zeile = zeilennummer;
            e.geprueft = grund.isEmpty();
        }
        // The next line is chained to the hash this line stores, not to a recomputed one, so a
        // line whose content was changed is reported once and does not break every line after it.
        vorher = z.hash;
        // A line whose running number cannot be read is taken to hold the expected one: after 1, 2
        // and an unreadable line, 4 is expected next.
        erwartet = (z.lfd > 0 ? z.lfd : erwartet) + 1;
        // Only the last line's value survives the loop, while letzteLfd and letzterHash keep the
        // last line whose form is intact.
        endeLesbar = mitLf && mitCr && z.lfd > 0 && !z.hash.isEmpty();
        if (endeLesbar) {
            j.letzteLfd = z.lfd;
            j.letzterHash = z.hash;
        }
    }
    // A header with no entries leaves endeLesbar true, so the journal stays InOrdnung with the
    // seed as its chain end.
    if (!endeLesbar) {
        j.zustand = Journalzustand::Unbrauchbar;
        return j;
    }
    if (j.schadenszahl > 0) j.zustand = Journalzustand::Beschaedigt;
    return j;
}

QString schadenText(const Schaden& s) {
    QString ort = QStringLiteral("Zeile %1").arg(s.zeile);
    if (s.zeile == 0) ort = QStringLiteral("Datei");
    if (!s.nummer.isEmpty()) ort += QStringLiteral(" (Beleg %1)").arg(s.nummer);
    return ort + QStringLiteral(": ") + s.grund;
}

} // namespace journal
