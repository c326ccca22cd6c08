// Layout of the printed invoice and the preview page on the recording surface (fixed metrics:
// 12 twips per point and character, lines 23 twips per point high).
#include "printing/briefkopf.h"
#include "printing/druck.h"
#include "printing/druckdaten.h"
#include "printing/seite.h"
#include "settings/ini.h"
#include "testzellen.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QString blanks(int n) {
    return QString(n, QLatin1Char(' '));
}
// Makes n copies of c. The tests use it for rules of '-', '_' and '='.
QString reihe(int n, char c) {
    return QString(n, QLatin1Char(c));
}

// One sample document for the layout tests: art Rechnung, totals 35,70 gross, 30,00 net and 5,70
// tax given as fixed strings, German locale, margin "2", and a Times New Roman 24 letterhead with
// all shifts 0. The grid holds no lines until posten() is called; the totals are printed as given
// and are not recomputed from the lines.
struct Fall {
    TestZellen zellen = TestZellen::mitKopf();
    Druckdaten d;
    Summen summen;
    /// The print data with the grid and totals taken into the document.
    Druckdaten daten() const { return mitBeleg(d, zellen, summen); }
    Fall() {
        beispielkopf(d);
        d.beleg.art = belegartAusTitel(QStringLiteral("Rechnung"));
        summen.gesamt = QStringLiteral("35,70");
        summen.netto = QStringLiteral("30,00");
        summen.steuer = QStringLiteral("5,70");
        d.beleg.gebiet = Gebietsschema::deutschland();
        d.einstellungen.rand = QStringLiteral("2");
        d.einstellungen.drucker = QStringLiteral("PDF");
        d.briefkopf = briefkopf_setzen(
            {QStringLiteral("Muster GmbH"), QStringLiteral("Werkzeuge aller Art"),
             QStringLiteral("Weg 5, 10115 Berlin"), QStringLiteral("Tel. 030 1234"), QString()},
            {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")},
            QStringLiteral("Times New Roman"), QStringLiteral("24"));
        d.absender = QStringLiteral("Muster GmbH - Weg 5 - 10115 Berlin");
    }
    void posten(int n, const QString& preis = QStringLiteral("10,00")) {
        for (int i = 1; i <= n; ++i)
            zellen.posten(i, preis);
    }
    // Records the print layout into a fresh Aufzeichnung, so every call sees the current fields of
    // the case.
    Aufzeichnung drucken() const {
        Aufzeichnung a;
        rechnungSetzen(a, daten());
        return a;
    }
    // Records the preview layout, which has its own positions, pitch and line limit.
    Aufzeichnung vorschau() const {
        Aufzeichnung a;
        vorschauSetzen(a, daten());
        return a;
    }
};

// Leaves out image entries, so indices count only text lines, as the neighbour checks such as t[k
// + 1] expect.
QList<Eintrag> texte(const Aufzeichnung& a) {
    QList<Eintrag> l;
    for (const Eintrag& e : a.eintraege())
        if (!e.istBild()) l.append(e);
    return l;
}

/// The first text containing `teil`.
Eintrag finde(const Aufzeichnung& a, const QString& teil) {
    for (const Eintrag& e : a.eintraege())
        if (e.text.contains(teil)) return e;
    // When nothing matches, a default Eintrag comes back, and the compares on its fields then fail
    // with this warning in the log.
    qWarning() << "nicht gefunden:" << teil;
    return {};
}

// Returns the index of the first entry from `ab` onward whose text contains `teil`, or -1. A later
// start skips earlier matches such as the heading's dash rule.
int index(const QList<Eintrag>& l, const QString& teil, int ab = 0) {
    for (int i = ab; i < l.size(); ++i)
        if (l[i].text.contains(teil)) return i;
    return -1;
}
} // namespace

// Checks the recorded layout of invoice and preview: padding and amount texts, letterhead lines
// and shifts, the first page's blocks, table columns, totals by mode, page breaks with carry-over,
// the closing block, failures, fitting onto short pages, and settings read from file.
class TstDrucklayout : public QObject {
    Q_OBJECT
private slots:
    void buendig_data();
    void buendig();
    void betragstext();

    void briefkopf_verschiebung_data();
    void briefkopf_verschiebung();
    void briefkopf_schrift();
    void briefkopf_datei();
    void firmenname_laden();
    void briefkopf_zeichnung();

    void seite_zeilenumbruch();

    void erste_seite_raender_data();
    void erste_seite_raender();
    void adresse_verschoben_und_optional_data();
    void adresse_verschoben_und_optional();
    void datenblock_nach_art_data();
    void datenblock_nach_art();

    void tabellenzeile_spalten();
    void grosse_betraege_data();
    void grosse_betraege();
    void zu_breite_zeile_kleiner();
    void uebertrag_grosser_posten();
    void summen_drei_zeilen();
    void summen_nach_modus_data();
    void summen_nach_modus();
    void seitenumbrueche_data();
    void seitenumbrueche();
    void schlussblock_platz_data();
    void schlussblock_platz();
    void schlussblock_zeilen();
    void fehler_im_auftrag();

    void vorschau_zeilen_data();
    void vorschau_zeilen();
    void vorschau_rand_und_kopf();

    void einpassen_kurze_seite();
    void einpassen_zu_kurz();

    void einstellungen_aus_datei();
};

// rechts_buendig pads on the left and links_buendig on the right, both to n characters. A longer
// text keeps its first n characters in both, and n = 0 gives an empty string.
void TstDrucklayout::buendig_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("rechts");
    QTest::addColumn<QString>("links");
    QTest::newRow("kurz") << "ab" << 4 << "  ab"
                          << "ab  ";
    QTest::newRow("genau") << "abcd" << 4 << "abcd"
                           << "abcd";
    QTest::newRow("lang wird abgeschnitten") << "Einzelpreis" << 8 << "Einzelpr"
                                             << "Einzelpr";
    QTest::newRow("leer") << "" << 3 << "   "
                          << "   ";
    QTest::newRow("null") << "abc" << 0 << ""
                          << "";
}

void TstDrucklayout::buendig() {
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, rechts);
    QFETCH(QString, links);
    QCOMPARE(rechts_buendig(text, n), rechts);
    QCOMPARE(links_buendig(text, n), links);
}

// Amounts are rounded to cents: 0.675 gives 0,68, and -0,001 gives 0,00 with no minus sign. "12,5"
// gets its second decimal. The Swiss locale writes a decimal point. Text that is not a number
// throws druckfehler::Typ.
void TstDrucklayout::betragstext() {
    const Gebietsschema de = Gebietsschema::deutschland();
    QCOMPARE(fmt(Geld::ausCent(123450), QStringLiteral("EUR"), de), QStringLiteral("1234,50 EUR"));
    QCOMPARE(fmt(*Geld::ausPunktText(QStringLiteral("0.675")), QStringLiteral("EUR"), de),
             QStringLiteral("0,68 EUR"));
    QCOMPARE(fmt(QStringLiteral("-0,001"), QStringLiteral("EUR"), de), QStringLiteral("0,00 EUR"));
    QCOMPARE(fmt(QStringLiteral("12,5"), QStringLiteral("EUR"), de), QStringLiteral("12,50 EUR"));
    // An empty hidden total (nothing calculated yet) prints as zero.
    QCOMPARE(fmt(QString(), QStringLiteral("EUR"), de), QStringLiteral("0,00 EUR"));
    QCOMPARE(fmt(QStringLiteral("1234.5"), QStringLiteral("CHF"), Gebietsschema::schweiz()),
             QStringLiteral("1234.50 CHF"));
    bool geworfen = false;
    try {
        fmt(QStringLiteral("abc"), QStringLiteral("EUR"), de);
    } catch (const Druckfehler& f) {
        geworfen = f.nummer == druckfehler::Typ;
    }
    QVERIFY(geworfen);
    // A hidden total beyond what can be computed is refused, not printed wrapped or rounded.
    int nummer = 0;
    try {
        // Sixteen digits before the comma exceed what the amount type holds, so formatting throws
        // druckfehler::Ueberlauf.
        fmt(QStringLiteral("1000000000000000,00"), QStringLiteral("EUR"), de);
    } catch (const Druckfehler& f) {
        nummer = f.nummer;
    }
    QCOMPARE(nummer, druckfehler::Ueberlauf);
}

// Every line starts at 12 blanks. A shift unit adds 1 blank on the company line and 2 on the other
// lines: "+3" on the company line gives 15, "+6" on the second line gives 24, and "+1" on the
// contact line gives 14. The count stops at 0 ("-6" and "-9" on the second line), and a non-number
// counts as 0.
void TstDrucklayout::briefkopf_verschiebung_data() {
    QTest::addColumn<int>("zeile");
    QTest::addColumn<QString>("verschiebung");
    QTest::addColumn<int>("vorne");
    QTest::newRow("Firma 0") << 0 << "0" << 12;
    QTest::newRow("Firma -6") << 0 << "-6" << 6;
    QTest::newRow("Firma +3") << 0 << "+3" << 15;
    QTest::newRow("Zeile2 +6") << 1 << "+6" << 24;
    QTest::newRow("Zeile2 -6") << 1 << "-6" << 0;
    QTest::newRow("Anschrift 0") << 2 << "0" << 12;
    QTest::newRow("Kontakt +1") << 3 << "+1" << 14;
    QTest::newRow("keine Zahl") << 3 << "x" << 12;
    QTest::newRow("ausserhalb -9") << 1 << "-9" << 0;
}

// Only the tested line gets its shift; the other three stay "0". Each composed line is leading
// blanks + text + 9 blanks.
void TstDrucklayout::briefkopf_verschiebung() {
    QFETCH(int, zeile);
    QFETCH(QString, verschiebung);
    QFETCH(int, vorne);
    const Briefkopftexte t{QStringLiteral("Firma"), QStringLiteral("Zwei"), QStringLiteral("Drei"),
                           QStringLiteral("Vier"), QStringLiteral("Absender")};
    std::array<QString, 4> v{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                             QStringLiteral("0")};
    v[static_cast<size_t>(zeile)] = verschiebung;
    const Briefkopf b = briefkopf_setzen(t, v, QStringLiteral("Arial"), QStringLiteral("20"));
    const QString inhalt[4] = {t.firmenname, t.zeile2, t.anschrift, t.kontakt};
    QCOMPARE(b.zeile[zeile], blanks(vorne) + inhalt[zeile] + blanks(9));
    // Composing again gives the same lines: the held texts are not changed.
    const Briefkopf noch = briefkopf_setzen(t, v, QStringLiteral("Arial"), QStringLiteral("20"));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(noch.zeile[i], b.zeile[i]);
}

// An empty font name and size fall back to Arial 20, and an unreadable size falls back to 20 too.
// With empty texts the second line is 12 + 9 = 21 blanks.
void TstDrucklayout::briefkopf_schrift() {
    const Briefkopftexte t;
    const std::array<QString, 4> v{};
    Briefkopf b = briefkopf_setzen(t, v, QStringLiteral("Courier New"), QStringLiteral("36"));
    QCOMPARE(b.firmenschrift, (Schrift{QStringLiteral("Courier New"), 36.0}));
    b = briefkopf_setzen(t, v, QString(), QString());
    QCOMPARE(b.firmenschrift, (Schrift{QStringLiteral("Arial"), 20.0}));
    b = briefkopf_setzen(t, v, QStringLiteral("Arial"), QStringLiteral("gross"));
    QCOMPARE(b.firmenschrift.groesse, 20.0);
    // Empty shift fields count as 0.
    QCOMPARE(b.zeile[1], blanks(21));
}

// A missing file loads as empty texts. Saving writes a [Briefkopf] section with CRLF line ends,
// and the umlauts are stored as single Latin-1 bytes (0xFC for ü).
void TstDrucklayout::briefkopf_datei() {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("kontorix.ini"));
    QCOMPARE(briefkopfLaden(ini), Briefkopftexte{});
    const Briefkopftexte t{QStringLiteral("Müller & Söhne"), QStringLiteral("Qualität seit 1900"),
                           QStringLiteral("Straße 1, 80331 München"), QStringLiteral("Tel. 089 1"),
                           QStringLiteral("Müller - Straße 1 - München")};
    QVERIFY(briefkopfSpeichern(t, ini));
    QCOMPARE(briefkopfLaden(ini), t);
    QFile f(ini);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray roh = f.readAll();
    QVERIFY(roh.contains("[Briefkopf]\r\n"));
    QVERIFY(roh.contains("Firmenname=M\xfcller & S\xf6hne\r\n"));
    f.close();
    // Arbitrary bytes in the file do not upset the loader.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A NUL byte, bytes outside ASCII and a 300-character tail. The loaded name stays within 254
    // characters, and a key the file does not hold stays empty.
    QByteArray muell("[Briefkopf]\r\nFirmenname=A\x00\xff\x01");
    muell.append(QByteArray(300, 'x'));
    f.write(muell);
    f.close();
    const Briefkopftexte gelesen = briefkopfLaden(ini);
    QVERIFY(gelesen.firmenname.size() <= 254);
    QCOMPARE(gelesen.zeile2, QString());
}

// A shift of 0 trims the name. "+2" puts 2 blanks in front, and "-6" puts 6 blanks after it. A
// non-number leaves the trimmed name.
void TstDrucklayout::firmenname_laden() {
    const Gebietsschema de = Gebietsschema::deutschland();
    QCOMPARE(firmennameNachLaden(QStringLiteral("  Firma "), QStringLiteral("0"), de),
             QStringLiteral("Firma"));
    QCOMPARE(firmennameNachLaden(QStringLiteral("Firma"), QStringLiteral("+2"), de),
             QStringLiteral("  Firma"));
    QCOMPARE(firmennameNachLaden(QStringLiteral("Firma"), QStringLiteral("-6"), de),
             QStringLiteral("Firma") + blanks(6));
    QCOMPARE(firmennameNachLaden(QStringLiteral("Firma"), QStringLiteral("abc"), de),
             QStringLiteral("Firma"));
    // Then the composition with shift -6 starts with 6 blanks and ends with 6 + 9.
    const Briefkopf b = briefkopf_setzen(
        {firmennameNachLaden(QStringLiteral("Firma"), QStringLiteral("-6"), de), {}, {}, {}, {}},
        {QStringLiteral("-6")}, QString(), QString());
    QCOMPARE(b.zeile[0], blanks(6) + QStringLiteral("Firma") + blanks(15));
}

// Logo drawing is on ("Grafik"), placed at 300/400 twips. Each letterhead line is checked by its
// centre: x plus half its width, the width being characters × points × 12 twips.
void TstDrucklayout::briefkopf_zeichnung() {
    Fall f;
    f.d.einstellungen.grafik = true;
    f.d.einstellungen.links = QStringLiteral("300");
    f.d.einstellungen.oben = QStringLiteral("400");
    f.d.logo = QImage(20, 10, QImage::Format_RGB32);
    const Aufzeichnung a = f.drucken();

    // Print: m = Rand + 5 = 7, company name centred at 11820 / 2 + 50 * 7.
    const Eintrag firma = finde(a, QStringLiteral("Muster GmbH"));
    // The four lines stand at y 500, 1300, 1800 and 2200, each in its own font: Times New Roman
    // 24, Arial Narrow 18, MS Sans Serif 12, Arial 12.
    QCOMPARE(firma.y, 500.0);
    QCOMPARE(firma.schrift, (Schrift{QStringLiteral("Times New Roman"), 24.0}));
    QCOMPARE(firma.x + firma.text.size() * 24 * 12 / 2.0, 5910.0 + 350);
    const Eintrag zwei = finde(a, QStringLiteral("Werkzeuge"));
    // The second, third and fourth lines move by 100 × m (700 at m = 7), while the company name
    // moves by 50 × m.
    QCOMPARE(zwei.y, 1300.0);
    QCOMPARE(zwei.schrift, (Schrift{QStringLiteral("Arial Narrow"), 18.0}));
    QCOMPARE(zwei.x + zwei.text.size() * 18 * 12 / 2.0, 5010.0 + 700);
    const Eintrag anschrift = finde(a, QStringLiteral("Weg 5, 10115"));
    QCOMPARE(anschrift.y, 1800.0);
    QCOMPARE(anschrift.schrift, (Schrift{QStringLiteral("MS Sans Serif"), 12.0}));
    QCOMPARE(anschrift.x + anschrift.text.size() * 12 * 12 / 2.0, 5145.0 + 700);
    const Eintrag kontakt = finde(a, QStringLiteral("Tel. 030"));
    QCOMPARE(kontakt.y, 2200.0);
    QCOMPARE(kontakt.schrift, (Schrift{QStringLiteral("Arial"), 12.0}));
    QCOMPARE(kontakt.x + kontakt.text.size() * 12 * 12 / 2.0, 10215.0 / 2 + 700);
    QList<Eintrag> bilder;
    for (const Eintrag& e : a.eintraege())
        if (e.istBild()) bilder.append(e);
    QCOMPARE(bilder.size(), 1);
    QCOMPARE(bilder[0].x, 300.0);
    QCOMPARE(bilder[0].y, 400.0);
    // The logo lies at the "links" and "oben" settings, 20 pixels wide × 15 twips = 300 twips.
    QCOMPARE(bilder[0].breite, 300.0); // 20 pixels at 15 twips

    // Preview: d = 2.1, m = Rand = 2.
    const Aufzeichnung v = f.vorschau();
    const Eintrag vfirma = finde(v, QStringLiteral("Muster GmbH"));
    // In the preview, 11820 / 2.1 = 5628,57… plus 50 × 2 = 100 gives the company name's centre.
    // The second line moves by 100 × 2 = 200.
    QCOMPARE(vfirma.x + vfirma.text.size() * 24 * 12 / 2.0, 11820 / 2.1 + 100);
    const Eintrag vzwei = finde(v, QStringLiteral("Werkzeuge"));
    QCOMPARE(vzwei.x + vzwei.text.size() * 18 * 12 / 2.0, 5010.0 + 200);

    // No logo when "Grafik" is unticked.
    f.d.einstellungen.grafik = false;
    const Aufzeichnung ohne = f.drucken();
    for (const Eintrag& e : ohne.eintraege())
        QVERIFY(!e.istBild());
    // An empty second line draws nothing and the address line stays at 1800.
    f.d.briefkopf.zeile[1] = blanks(21);
    // A second line of blanks only is skipped, and the address line keeps its place at 1800
    // instead of moving up.
    QCOMPARE(finde(f.drucken(), QStringLiteral("Weg 5, 10115")).y, 1800.0);
}

// Courier New at 10 points: a line step is 23 × 10 = 230 twips, and a character is 12 × 10 = 120
// twips wide, so "ab " measures 360.
void TstDrucklayout::seite_zeilenumbruch() {
    Aufzeichnung a;
    a.setSchrift({QStringLiteral("Courier New"), 10.0});
    a.setPosition(700, 1000);
    a.zeile(QStringLiteral("eins\r\nzwei"));
    a.zeile(QString());
    a.zeile(QStringLiteral("drei\r\n"));
    a.text(QStringLiteral("vier\r\nfuenf"));
    const QList<Eintrag> t = texte(a);
    QCOMPARE(t.size(), 5);
    QCOMPARE(t[0].x, 700.0);
    QCOMPARE(t[0].y, 1000.0);
    // The text after a CRLF starts a new line at x 0, not at the x where the first part began.
    QCOMPARE(t[1].x, 0.0);
    QCOMPARE(t[1].y, 1230.0);
    QCOMPARE(t[2].y, 1690.0); // after the empty line
    QCOMPARE(t[3].y, 2150.0); // "drei\r\n" is followed by an empty line
    QCOMPARE(t[4].y, 2380.0);
    QCOMPARE(a.y(), 2150.0); // drawing without moving keeps the pen
    QCOMPARE(a.textbreite(QStringLiteral("ab ")), 360.0);
}

// m0 comes from "Rand" when that is set, even to "0". Only an empty "Rand" falls back to the
// combo3 field, here "+4" → 4.
void TstDrucklayout::erste_seite_raender_data() {
    QTest::addColumn<QString>("rand");
    QTest::addColumn<QString>("combo3");
    QTest::addColumn<int>("m0");
    QTest::newRow("Rand 0") << "0"
                            << "2" << 0;
    QTest::newRow("Rand 2") << "2"
                            << "5" << 2;
    QTest::newRow("Rand leer, Feld +4") << ""
                                        << "+4" << 4;
}

void TstDrucklayout::erste_seite_raender() {
    QFETCH(QString, rand);
    QFETCH(QString, combo3);
    QFETCH(int, m0);
    Fall f;
    f.posten(1);
    f.d.einstellungen.rand = rand;
    f.d.einstellungen.combo3 = combo3;
    const Aufzeichnung a = f.drucken();
    const QList<Eintrag> t = texte(a);

    const Eintrag firma = finde(a, QStringLiteral("Kunde AG"));
    // The customer block's margin is written as m0 + 5 blanks in the text, with x left at 0.
    QCOMPARE(firma.text, blanks(m0 + 5) + QStringLiteral("Kunde AG"));
    QCOMPARE(firma.x, 0.0);
    QCOMPARE(firma.y, 3294.0);
    QCOMPARE(firma.schrift, (Schrift{QStringLiteral("Courier New"), 12.0}));

    const Eintrag absender = finde(a, QStringLiteral("Muster GmbH - Weg"));
    // The sender line's margin is three blanks for each margin character, followed by a no-break
    // space, 4 blanks and 2 no-break spaces, in Arial 7 at y 3136, just above the customer name at
    // 3294.
    const QString fueller = QString(QChar(0x00A0)) + blanks(4) + QString(2, QChar(0x00A0));
    QCOMPARE(absender.text, blanks(3 * (m0 + 5)) + fueller + f.d.absender);
    QCOMPARE(absender.schrift, (Schrift{QStringLiteral("Arial"), 7.0}));
    QCOMPARE(absender.y, 3136.0);

    // Heading: four blanks and H (which starts with m0 + 5 blanks); then the dash line with m0 + 8.
    const int k = index(t, QStringLiteral("Bezeichnung"));
    QVERIFY(k > 0);
    QCOMPARE(t[k].text, blanks(4 + m0 + 5) + QStringLiteral("Pos.   ") +
                            links_buendig(QStringLiteral("Bezeichnung"), 38) + blanks(1) +
                            rechts_buendig(QStringLiteral("Anzahl"), 12) + blanks(5) +
                            QStringLiteral("Einzelpr") + blanks(1) + QStringLiteral("    MWST") + blanks(4) +
                            QStringLiteral("   Gesamt"));
    // The heading is 8-point type. The entry before it holds a single blank, and the dash rule
    // after it is 99 characters wide, indented m0 + 8.
    QCOMPARE(t[k].schrift, (Schrift{QStringLiteral("Courier New"), 8.0}));
    QCOMPARE(t[k - 1].text, QStringLiteral(" "));
    QCOMPARE(t[k + 1].text, blanks(m0 + 8) + reihe(99, '-'));
    // The opening sentence, after the data block and four 10-point line steps.
    const Eintrag satz = finde(a, QStringLiteral("Wir berechnen"));
    QCOMPARE(satz.text, blanks(m0 + 5 + 2) + QStringLiteral("Wir berechnen Ihnen folgende Positionen"));
    // 4100 is the y of the data block's last line ("Bearbeiter."). Six 10-point steps of 230 twips
    // give 5480.
    QCOMPARE(satz.y, 4100.0 + 6 * 230);
    QCOMPARE(satz.schrift, (Schrift{QStringLiteral("Courier New"), 10.0}));
    // The first table line directly follows the dash line and its empty line.
    QCOMPARE(t[k + 2].text.left(m0 + 8 + 4), blanks(m0 + 8 + 3) + QStringLiteral("1"));
    // The position column right-aligns "1" in 4 characters. 8-point lines step 8 × 23 = 184 twips,
    // so the first table line stands two steps below the rule.
    QCOMPARE(t[k + 2].y, t[k + 1].y + 2 * 184);
}

// A unit of "AdressV" moves the address block by 65 twips: "-5" gives -325 and "+6" gives 390. An
// empty setting is treated like "0".
void TstDrucklayout::adresse_verschoben_und_optional_data() {
    QTest::addColumn<QString>("adressV");
    QTest::addColumn<QString>("optional");
    QTest::addColumn<double>("av");
    QTest::newRow("ohne Zeile") << ""
                                << "" << 0.0;
    QTest::newRow("mit Zeile") << "0"
                               << "c/o Lager" << 0.0;
    QTest::newRow("-5 ohne Zeile") << "-5"
                                   << "" << -325.0;
    QTest::newRow("-5 mit Zeile") << "-5"
                                  << "c/o Lager" << -325.0;
    QTest::newRow("+6") << "+6"
                        << "" << 390.0;
}

void TstDrucklayout::adresse_verschoben_und_optional() {
    QFETCH(QString, adressV);
    QFETCH(QString, optional);
    QFETCH(double, av);
    Fall f;
    f.d.einstellungen.adressV = adressV;
    f.d.beleg.kunde[5] = optional;
    const Aufzeichnung a = f.drucken();
    // Address lines are 257 twips apart. The optional line (kunde[5]) takes the street's place at
    // 3808 and pushes street and town down by 257.
    const double e = optional.isEmpty() ? 0 : 257;
    QCOMPARE(finde(a, QStringLiteral("Muster GmbH - Weg")).y, av + 3136);
    QCOMPARE(finde(a, QStringLiteral("Kunde AG")).y, av + 3294);
    QCOMPARE(finde(a, QStringLiteral("Frau Meier")).y, av + 3551);
    if (!optional.isEmpty()) QCOMPARE(finde(a, optional).y, av + 3808);
    QCOMPARE(finde(a, QStringLiteral("Hauptstr. 1")).y, av + 3808 + e);
    QCOMPARE(finde(a, QStringLiteral("12345 Musterstadt")).y, av + 4065 + e);
    // The data block stays where it is.
    QCOMPARE(finde(a, QStringLiteral("Rechnung Nr. :")).y, 3200.0);
    QCOMPARE(finde(a, QStringLiteral("Bearbeiter.  :")).y, 4100.0);
}

// A net invoice prints the same "Rechnung Nr." heading as an invoice. An offer has its own heading
// and no opening sentence.
void TstDrucklayout::datenblock_nach_art_data() {
    QTest::addColumn<QString>("titel");
    QTest::addColumn<QString>("kopf");
    QTest::addColumn<bool>("satz");
    QTest::newRow("Rechnung") << "Rechnung"
                              << "Rechnung Nr. :" << true;
    QTest::newRow("Nettorechnung") << "Nettorechnung"
                                   << "Rechnung Nr. :" << true;
    QTest::newRow("Angebot") << "Angebot"
                             << "Angebot Nr.  :" << false;
}

void TstDrucklayout::datenblock_nach_art() {
    QFETCH(QString, titel);
    QFETCH(QString, kopf);
    QFETCH(bool, satz);
    Fall f;
    f.d.beleg.art = belegartAusTitel(titel);
    const Aufzeichnung a = f.drucken();
    const QList<Eintrag> t = texte(a);
    const int i = index(t, kopf);
    QVERIFY(i >= 0);
    // The number heading is bold 12-point at x 7000. The three lines below it are 10-point, 300
    // twips apart from 3500: customer number, date (the fixed 16.12.2026) and the clerk.
    QCOMPARE(t[i].text, kopf + QStringLiteral("1001"));
    QCOMPARE(t[i].x, 7000.0);
    QCOMPARE(t[i].schrift, (Schrift{QStringLiteral("Courier New"), 12.0, true}));
    const QString zeilen[3] = {QStringLiteral("Kund.- Nr.   :K-77"),
                               QStringLiteral("Datum        :16.12.2026"),
                               QStringLiteral("Bearbeiter.  :KM")};
    for (int k = 0; k < 3; ++k) {
        QCOMPARE(t[i + 1 + k].text, zeilen[k]);
        QCOMPARE(t[i + 1 + k].x, 7000.0);
        QCOMPARE(t[i + 1 + k].y, 3500.0 + 300 * k);
        QCOMPARE(t[i + 1 + k].schrift, (Schrift{QStringLiteral("Courier New"), 10.0}));
    }
    // Opening sentence, or for an offer the margin and one blank.
    QCOMPARE(t[i + 4].text,
             satz ? blanks(9) + QStringLiteral("Wir berechnen Ihnen folgende Positionen") : blanks(8));
}

// Column widths as the expected text shows them: position 4, 4 blanks, description cut to 40,
// quantity right-aligned in 10, unit price in 12, the rate in 7, the line total, then the currency
// padded to 4. The St value "479,000" is not printed.
void TstDrucklayout::tabellenzeile_spalten() {
    Belegzeile z;
    z.zellen = {
        QStringLiteral("12"),          QStringLiteral("Ein sehr langer Artikeltext, der nicht passt 123"),
        QStringLiteral("2,00"),        QStringLiteral("1500,00"),
        QStringLiteral("19,00"),       QStringLiteral("479,000"),
        QStringLiteral("30000000,00"), QStringLiteral("EUR")};
    const QString t = tabellenzeile(z, blanks(10));
    // Only the description is cut. The line total is wider than its nine characters: it takes the
    // blanks in front of it, and the rate moves one place left to keep a blank between them.
    QCOMPARE(t, blanks(10) + QStringLiteral("  12") + blanks(4) +
                    QStringLiteral("Ein sehr langer Artikeltext, der nicht p") + blanks(1) +
                    QStringLiteral("      2,00") + blanks(1) + QStringLiteral("     1500,00") + blanks(3) +
                    QStringLiteral("  19,00") + blanks(1) + QStringLiteral("30000000,00") + blanks(1) +
                    QStringLiteral("EUR "));
    // The line total ends in the 94th column after the margin.
    QCOMPARE(t.indexOf(QStringLiteral("30000000,00")) + 11 - 10, 94);
}

void TstDrucklayout::grosse_betraege_data() {
    QTest::addColumn<QString>("titel");
    QTest::addColumn<QStringList>("posten");   // unit price = line total, rate, line tax
    QTest::addColumn<QStringList>("summen");   // Gesamt, Netto, Steuer, BruttoRechn
    QTest::addColumn<QStringList>("erwartet"); // the totals block, blanks folded
    // References worked out in exact decimals: 100000014,50 gross at 19 % holds 100000014,50 × 19 / 119
    // = 15966388,8697… tax; net 100000014,50 at 19 % carries 19000002,755 tax.
    QTest::newRow("Rechnung") << "Rechnung" << QStringList{"100000014,50", "19,00", "15966388,870"}
                              << QStringList{"100000014,50", "84033625,63", "15966388,87", ""}
                              << QStringList{"NETTO = 84033625,63 EUR", "MWSt. = 15966388,87 EUR",
                                             "RECHNUNGSBETRAG = 100000014,50 EUR"};
    QTest::newRow("Nettorechnung") << "Nettorechnung" << QStringList{"100000014,50", "19,00", "19000002,755"}
                                   << QStringList{"100000014,50", "", "19000002,76", "119000017,26"}
                                   << QStringList{"NETTO = 100000014,50 EUR", "MWSt. = 19000002,76 EUR",
                                                  "RECHNUNGSBETRAG = 119000017,26 EUR"};
    QTest::newRow("Angebot") << "Angebot" << QStringList{"100000014,50", "19,00", "15966388,870"}
                             << QStringList{"100000014,50", "84033625,63", "15966388,87", ""}
                             << QStringList{"NETTO = 84033625,63 EUR", "MWSt. = 15966388,87 EUR",
                                            "ANGEBOTSBETRAG = 100000014,50 EUR"};
    // 5000000,00 gross at 7 % holds 5000000 × 7 / 107 = 327102,8037… tax.
    QTest::newRow("zwei Sätze") << "Rechnung" << QStringList{"100000014,50", "19,00", "15966388,870",
                                                             "5000000,00",   "7,00",  "327102,804"}
                                << QStringList{"105000014,50", "88706522,83", "16293491,67", ""}
                                << QStringList{
                                       "NETTO = 88706522,83 EUR",       "Netto 7,00 % 4672897,20 EUR",
                                       "MWSt. 7,00 % 327102,80 EUR",    "Netto 19,00 % 84033625,63 EUR",
                                       "MWSt. 19,00 % 15966388,87 EUR", "RECHNUNGSBETRAG = 105000014,50 EUR"};
}

// Margin "0" makes the table margin M eight blanks. Each test line's unit price equals its line
// total, and the rate and tax columns are set separately.
void TstDrucklayout::grosse_betraege() {
    QFETCH(QString, titel);
    QFETCH(QStringList, posten);
    QFETCH(QStringList, summen);
    QFETCH(QStringList, erwartet);
    Fall f;
    f.d.einstellungen.rand = QStringLiteral("0");
    f.d.beleg.art = belegartAusTitel(titel);
    f.d.einstellungen.netto = titel == QStringLiteral("Nettorechnung");
    const int n = static_cast<int>(posten.size() / 3);
    for (int i = 0; i < n; ++i) {
        f.zellen.posten(i + 1, posten[3 * i]);
        f.zellen.setText(i + 1, spalte::MWST, posten[3 * i + 1]);
        f.zellen.setText(i + 1, spalte::St, posten[3 * i + 2]);
    }
    // An extra line of 0,00 gives a short amount whose "EUR" marks where the table's currency
    // column stands.
    f.zellen.posten(n + 1, QStringLiteral("0,00"));
    f.summen = {summen[0], summen[1], summen[3], summen[2], QString()};
    const QList<Eintrag> t = texte(f.drucken());
    QCOMPARE(summenblock(t), erwartet);

    // Every amount ends where the table's line totals end, its currency under theirs; nothing needed
    // a smaller type.
    const QString M = blanks(8);
    const Eintrag klein = finde(f.drucken(), QStringLiteral("Artikel %1").arg(n + 1));
    const qsizetype waehrung = klein.text.lastIndexOf(QStringLiteral("EUR"));
    // The currency starts 95 characters after the margin, so every line total ends right before
    // it.
    QCOMPARE(waehrung, M.size() + 95);
    for (int i = 0; i < n; ++i) {
        const Eintrag zeile = finde(f.drucken(), QStringLiteral("Artikel %1 ").arg(i + 1));
        QVERIFY2(zeile.text.contains(posten[3 * i] + QStringLiteral(" EUR")), qPrintable(zeile.text));
        QVERIFY2(zeile.text.contains(QLatin1Char(' ') + posten[3 * i + 1] + QLatin1Char(' ')),
                 qPrintable(zeile.text));
        QCOMPARE(zeile.text.lastIndexOf(QStringLiteral("EUR")), waehrung);
        QCOMPARE(zeile.schrift.groesse, 8.0);
    }
    for (const QString& summe : erwartet) {
        // The search uses the last three blank-separated words of the expected line, for example
        // "= 84033625,63 EUR", which identifies the printed totals line.
        const Eintrag zeile = finde(f.drucken(), summe.section(QLatin1Char(' '), -3));
        QCOMPARE(zeile.text.lastIndexOf(QStringLiteral("EUR")), waehrung);
        // Every totals line is exactly 100 characters after the margin and stays in 8-point type,
        // even with nine-digit amounts.
        QCOMPARE(zeile.text.size(), M.size() + 100);
        QCOMPARE(zeile.schrift.groesse, 8.0);
    }
}

// Margin "0" puts the table at 8 characters × 8 points × 12 twips = 768 twips from the left edge.
void TstDrucklayout::zu_breite_zeile_kleiner() {
    // A line whose numbers fill every blank (as an edited file can hold them): nothing is cut, the
    // line keeps its characters and is set in a smaller type that ends where a table line ends.
    Fall f;
    f.d.einstellungen.rand = QStringLiteral("0");
    f.zellen.posten(1, QStringLiteral("10,00"));
    f.zellen.anhaengen({QStringLiteral("2"), QString(40, QLatin1Char('X')), QStringLiteral("1000000,00"),
                        QStringLiteral("123456789012,00"), QStringLiteral("19,00"), QStringLiteral("0,000"),
                        QStringLiteral("123456789012345,00"), QStringLiteral("EUR")});
    const Aufzeichnung a = f.drucken();
    const Eintrag normal = finde(a, QStringLiteral("Artikel 1"));
    const Eintrag breit = finde(a, QStringLiteral("XXXX"));
    for (const QString& teil :
         {QString(40, QLatin1Char('X')), QStringLiteral("1000000,00"), QStringLiteral("123456789012,00"),
          QStringLiteral("19,00"), QStringLiteral("123456789012345,00 EUR")})
        QVERIFY2(breit.text.contains(teil), qPrintable(breit.text));
    QVERIFY(breit.schrift.groesse < 8.0);
    QVERIFY(breit.schrift.groesse > 7.0);
    // Its margin stays; its end is that of the other lines (fixed metrics: 12 twips per point and
    // character), within one small character.
    const double rand = 8 * 8 * 12.0;
    QCOMPARE(breit.x, rand);
    const double ende = breit.x + breit.text.size() * breit.schrift.groesse * 12.0;
    const double soll = normal.x + normal.text.size() * 8 * 12.0;
    QVERIFY2(ende <= soll && ende > soll - breit.schrift.groesse * 12.0,
             qPrintable(QStringLiteral("%1 / %2").arg(ende).arg(soll)));
    // It stands on the line of the body type and the next line follows at the usual pitch.
    const QList<Eintrag> t = texte(a);
    const int i = index(t, QStringLiteral("XXXX"));
    // The smaller line is placed so that its bottom (y + hoehe) lies where the bottom of a regular
    // 8-point line in that place would be.
    QCOMPARE(t[i].y + t[i].hoehe, t[i - 1].y + 2 * t[i - 1].hoehe);
    QCOMPARE(t[i + 1].y, t[i - 1].y + 2 * t[i - 1].hoehe);
}

// 40 × 1234567,89 = 49382715,60. The carry-over is printed in full at the foot of page 1 and at
// the head of page 2.
void TstDrucklayout::uebertrag_grosser_posten() {
    // The carry-over adds the line totals as printed, and they are printed whole.
    Fall f;
    f.posten(40, QStringLiteral("1234567,89"));
    const QList<Eintrag> t = texte(f.drucken());
    QVERIFY(index(t, QStringLiteral("Übertrag auf Seite 2 = 49382715,60 EUR")) > 0);
    QVERIFY(index(t, QStringLiteral("Übertrag von Seite 1       49382715,60 EUR")) > 0);
    QVERIFY(index(t, QStringLiteral(" 1234567,89 EUR")) > 0);
}

// Margin "0" puts 8 blanks before every table and totals line.
void TstDrucklayout::summen_drei_zeilen() {
    Fall f;
    f.posten(3);
    f.d.einstellungen.rand = QStringLiteral("0");
    const Aufzeichnung a = f.drucken();
    const QList<Eintrag> t = texte(a);
    const QString M = blanks(8);
    const int letzte = index(t, QStringLiteral("Artikel 3"));
    QVERIFY(letzte > 0);
    QCOMPARE(t[letzte + 1].text, M + reihe(99, '-'));
    // The label and amount lines are right-aligned to 100 characters: 79 + 21 for NETTO and MWSt.,
    // 67 + 33 for the bold total. The "=" rule is 66 + 33 = 99 characters.
    QCOMPARE(t[letzte + 2].text, M + blanks(79) + QStringLiteral("NETTO =   30,00 EUR  "));
    QCOMPARE(t[letzte + 3].text, M + blanks(79) + QStringLiteral("MWSt. =    5,70 EUR  "));
    QCOMPARE(t[letzte + 4].text, M + blanks(67) + QStringLiteral("RECHNUNGSBETRAG =     35,70 EUR  "));
    QVERIFY(t[letzte + 4].schrift.fett);
    QVERIFY(!t[letzte + 3].schrift.fett);
    QCOMPARE(t[letzte + 5].text, M + blanks(66) + reihe(33, '='));
    QVERIFY(!t[letzte + 5].schrift.fett);
    // The amounts end where the table's line totals end; the currency stands under the table's.
    const QString tabelle = t[letzte].text;
    QCOMPARE(t[letzte + 2].text.indexOf(QStringLiteral("EUR")), tabelle.indexOf(QStringLiteral("EUR")));
    QCOMPARE(t[letzte + 4].text.indexOf(QStringLiteral("35,70")) + 5,
             tabelle.lastIndexOf(QStringLiteral("10,00")) + 5);
    // lines = 8: 34 blank lines push the closing block down.
    for (int i = 1; i <= 34; ++i)
        QCOMPARE(t[letzte + 5 + i].text, QStringLiteral(" "));
    QCOMPARE(t[letzte + 40].text, M + reihe(99, '_'));
    QCOMPARE(a.seiten(), 1);
    QVERIFY(a.abgeschlossen());
}

// Margin "2" makes the table margin 10 blanks. A net invoice widens the NETTO amount (77 + 23
// characters). "Angebot" prints ANGEBOTSBETRAG with the gross total, set to 30,00 here.
void TstDrucklayout::summen_nach_modus_data() {
    QTest::addColumn<QString>("titel");
    QTest::addColumn<bool>("netto");
    QTest::addColumn<bool>("regelung");
    QTest::addColumn<QString>("waehrung");
    QTest::addColumn<QStringList>("zeilen");
    const QString M = blanks(10);
    QTest::newRow("brutto") << "Rechnung" << false << false << "EUR"
                            << QStringList{M + blanks(79) + "NETTO =   30,00 EUR  ",
                                           M + blanks(79) + "MWSt. =    5,70 EUR  ",
                                           M + blanks(67) + "RECHNUNGSBETRAG =     35,70 EUR  "};
    QTest::newRow("netto") << "Nettorechnung" << true << false << "EUR"
                           << QStringList{M + blanks(77) + "NETTO =     30,00 EUR  ",
                                          M + blanks(79) + "MWSt. =    5,70 EUR  ",
                                          M + blanks(67) + "RECHNUNGSBETRAG =     35,70 EUR  "};
    QTest::newRow("angebot") << "Angebot" << false << false << "EUR"
                             << QStringList{M + blanks(79) + "NETTO =   30,00 EUR  ",
                                            M + blanks(79) + "MWSt. =    5,70 EUR  ",
                                            M + blanks(69) + "ANGEBOTSBETRAG  =   30,00 EUR  "};
    // With "Regelung" on, the sondertext replaces the NETTO and MWSt. lines. With "netto" also on,
    // only the total line remains, carrying gesamt (30,00).
    QTest::newRow("sondersatz") << "Rechnung" << false << true << "EUR"
                                << QStringList{M + "Kein Ausweis der Umsatzsteuer nach § 19 UStG.",
                                               M + blanks(67) + "RECHNUNGSBETRAG =     35,70 EUR  "};
    QTest::newRow("beide angehakt") << "Rechnung" << true << true << "EUR"
                                    << QStringList{M + blanks(67) + "RECHNUNGSBETRAG =     30,00 EUR  "};
    // A five-character currency fills the 5 places that hold "EUR" and two blanks, so the line
    // length stays the same.
    QTest::newRow("waehrung 5 Zeichen")
        << "Rechnung" << false << false << "Franc"
        << QStringList{M + blanks(79) + "NETTO =   30,00 Franc", M + blanks(79) + "MWSt. =    5,70 Franc",
                       M + blanks(67) + "RECHNUNGSBETRAG =     35,70 Franc"};
}

void TstDrucklayout::summen_nach_modus() {
    QFETCH(QString, titel);
    QFETCH(bool, netto);
    QFETCH(bool, regelung);
    QFETCH(QString, waehrung);
    QFETCH(QStringList, zeilen);
    Fall f;
    f.posten(2);
    f.d.beleg.art = belegartAusTitel(titel);
    f.d.einstellungen.netto = netto;
    f.d.einstellungen.regelung = regelung;
    f.d.einstellungen.sondertext = QStringLiteral("Kein Ausweis der Umsatzsteuer nach § 19 UStG.");
    f.d.beleg.waehrung = waehrung;
    if (titel == QStringLiteral("Angebot")) f.summen.gesamt = QStringLiteral("30,00");
    // A net invoice takes its net from gesamt (30,00) and prints bruttoRechn (35,70) as the
    // invoice total. The empty netto field shows it is not used.
    if (netto) {
        f.summen.gesamt = QStringLiteral("30,00");
        f.summen.bruttoRechn = QStringLiteral("35,70");
        f.summen.netto.clear();
    }
    const QList<Eintrag> t = texte(f.drucken());
    // The search for the dash rule starts at the last article, so the heading's rule is skipped.
    const int strich = index(t, reihe(99, '-'), index(t, QStringLiteral("Artikel 2")));
    QVERIFY(strich > 0);
    for (int i = 0; i < zeilen.size(); ++i)
        QCOMPARE(t[strich + 1 + i].text, zeilen[i]);
    QCOMPARE(t[strich + 1 + zeilen.size()].text, blanks(10) + blanks(66) + reihe(33, '='));
    // An offer has no payment-term line; an invoice has one (empty here).
    const int unterstrich = index(t, reihe(99, '_'));
    // For an invoice, exactly one entry, the payment-term line, follows the underscore rule; for
    // an offer this does not hold.
    QCOMPARE(unterstrich == t.size() - 2, titel != QStringLiteral("Angebot"));
}

// 39 lines keep the totals on page 1. 40 lines still fit on page 1, but the totals move to page 2.
// 121 lines need three pages.
void TstDrucklayout::seitenumbrueche_data() {
    QTest::addColumn<int>("zeilen");
    QTest::addColumn<int>("seiten");
    QTest::newRow("39") << 39 << 1;
    QTest::newRow("40") << 40 << 2;
    QTest::newRow("121") << 121 << 3;
}

void TstDrucklayout::seitenumbrueche() {
    QFETCH(int, zeilen);
    QFETCH(int, seiten);
    Fall f;
    f.posten(zeilen);
    f.d.einstellungen.rand = QStringLiteral("0");
    const QString M = blanks(8);
    const Aufzeichnung a = f.drucken();
    QCOMPARE(a.seiten(), seiten);
    const QList<Eintrag> s1 = a.texteAufSeite(1);
    if (zeilen == 39) {
        QCOMPARE(index(s1, QStringLiteral("Übertrag")), -1);
        QVERIFY(index(s1, QStringLiteral("RECHNUNGSBETRAG")) > 0);
        return;
    }
    // Page 1 ends after the 40th line with an empty line and the carry-over.
    const int vierzig = index(s1, QStringLiteral("Artikel 40"));
    QCOMPARE(index(s1, QStringLiteral("Artikel 41")), -1);
    // The foot of page 1 is one blank-line step below the 40th line (2 × 184) and holds the carry
    // of 40 × 10,00 = 400,00.
    QCOMPARE(s1.size(), vierzig + 2);
    QCOMPARE(s1.last().text, M + QStringLiteral("Übertrag auf Seite 2 = 400,00 EUR"));
    QCOMPARE(s1.last().y, s1[vierzig].y + 2 * 184);
    const QList<Eintrag> s2 = a.texteAufSeite(2);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(s2[i].text, QStringLiteral(" "));
        // Positions start over on each page: page 2 opens with four blank lines at 0, 184, 368 and
        // 552 twips.
        QCOMPARE(s2[i].y, 184.0 * i);
    }
    QCOMPARE(s2[4].text, M + QStringLiteral("Übertrag von Seite 1       400,00 EUR"));
    QCOMPARE(s2[5].text, M + reihe(99, '-'));
    QVERIFY(s2[6].text.contains(QStringLiteral("Artikel 41")) || zeilen == 40);
    if (zeilen == 40) {
        QCOMPARE(s2[6].text, M + reihe(99, '-')); // the totals follow on page 2
        QVERIFY(s2[8].text.contains(QStringLiteral("MWSt.")));
        return;
    }
    // 121 lines: page 2 holds lines 41 to 121 and its foot carries to page 3.
    QCOMPARE(index(s2, QStringLiteral("Artikel 121")), 6 + 80);
    const int fuss = index(s2, QStringLiteral("Übertrag auf Seite"));
    QCOMPARE(fuss, 6 + 81 + 4);
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(s2[fuss - 5 + i].text, QStringLiteral(" "));
    QCOMPARE(s2[fuss - 1].text, M);
    QCOMPARE(s2[fuss].text, M + QStringLiteral("Übertrag auf Seite  3 = 1210,00 EUR"));
    const QList<Eintrag> s3 = a.texteAufSeite(3);
    // Page 3 holds no table lines: after the carry-over come the table's closing rule and the
    // totals rule, then the totals.
    QCOMPARE(s3[3].text, M + QStringLiteral("Übertrag von Seite  2      1210,00 EUR"));
    QCOMPARE(s3[4].text, M + reihe(99, '-'));
    QCOMPARE(s3[5].text, M + reihe(99, '-'));
    QVERIFY(s3[8].text.contains(QStringLiteral("RECHNUNGSBETRAG")));
}

// Worked check of the existing rule: 113 lines give 160 − (118 + 39) = 3, so the closing block
// fits on page 2. 114 lines give 2, which is below 3, so it moves to page 3. "vorher" is the
// number of blank lines that must stand before the underscore rule.
void TstDrucklayout::schlussblock_platz_data() {
    QTest::addColumn<int>("zeilen");
    QTest::addColumn<int>("seiten");
    QTest::addColumn<int>("vorher");
    // Gross with tax: lines = n + 5. On page 2 a new page when 160 - (lines + 39) < 3.
    QTest::newRow("113: passt auf Seite 2") << 113 << 2 << 0;
    QTest::newRow("114: Seite 3") << 114 << 3 << 2;
    QTest::newRow("leeres Blatt") << 0 << 1 << 42;
}

void TstDrucklayout::schlussblock_platz() {
    QFETCH(int, zeilen);
    QFETCH(int, seiten);
    QFETCH(int, vorher);
    Fall f;
    f.posten(zeilen);
    // An IBAN gives the closing block a bank line, so it needs more room.
    f.d.einstellungen.iban = QStringLiteral("DE02100100100006820101");
    const Aufzeichnung a = f.drucken();
    QCOMPARE(a.seiten(), seiten);
    const QList<Eintrag> letzte = a.texteAufSeite(seiten);
    const int unterstrich = index(letzte, reihe(99, '_'));
    QVERIFY(unterstrich >= vorher);
    for (int i = unterstrich - vorher; i < unterstrich; ++i)
        QCOMPARE(letzte[i].text, QStringLiteral(" "));
    if (zeilen == 114) QCOMPARE(unterstrich, 2);
    if (zeilen == 113) QVERIFY(letzte[unterstrich - 1].text.contains(QStringLiteral("===")));
    // An empty grid prints neither totals nor a second dash rule after the heading: the 42 blank
    // lines run straight into the closing block.
    if (zeilen == 0) {
        QCOMPARE(index(letzte, QStringLiteral("RECHNUNGSBETRAG")), -1);
        QCOMPARE(index(letzte, reihe(99, '-'), index(letzte, QStringLiteral("Gesamt")) + 2), -1);
    }
}

// Margin "0" puts 8 blanks before each closing line. The four closing lines follow the underscore
// rule in this order: bank data, tax IDs, payment term, closing sentence.
void TstDrucklayout::schlussblock_zeilen() {
    Fall f;
    f.posten(1);
    Druckeinstellungen& e = f.d.einstellungen;
    e.rand = QStringLiteral("0");
    const QString M = blanks(8);
    e.iban = QStringLiteral("DE02100100100006820101");
    e.bic = QStringLiteral("PBNKDEFF");
    e.inhaber = QStringLiteral("Muster GmbH");
    e.ustidSichtbar = true;
    e.ustid = QStringLiteral("DE123456789");
    e.steuerNrSichtbar = true;
    e.steuerNr = QStringLiteral("12/345/67890");
    e.zzAnzeigen = true;
    e.zahlungsziel = QStringLiteral("Zahlbar innerhalb 14 Tagen ohne Abzug.");
    e.szeile1 = QStringLiteral("Vielen Dank für Ihren Auftrag!");
    QList<Eintrag> t = texte(f.drucken());
    const int u = index(t, reihe(99, '_'));
    QCOMPARE(t.size(), u + 5);
    QCOMPARE(t[u + 1].text,
             M + QStringLiteral(
                     "Bankverbindung: IBAN: DE02100100100006820101  BIC: PBNKDEFF   Inhaber: Muster GmbH"));
    // With both IDs visible they share one line, the tax number after seven blanks.
    QCOMPARE(t[u + 2].text, M + QStringLiteral("UST-ID: DE123456789       Steuer-Nr: 12/345/67890"));
    QCOMPARE(t[u + 3].text, M + e.zahlungsziel);
    QCOMPARE(t[u + 4].text, M + e.szeile1);

    // Only the tax number; no IBAN (then no bank line even with BIC and holder); payment term ticked
    // but empty in the file gives an empty line; no closing line.
    e.iban.clear();
    e.ustidSichtbar = false;
    e.zahlungsziel.clear();
    e.szeile1.clear();
    t = texte(f.drucken());
    const int u2 = index(t, reihe(99, '_'));
    QCOMPARE(t.size(), u2 + 3);
    // Without an IBAN there is no bank line. A ticked but empty payment term still prints its
    // line, holding only the margin.
    QCOMPARE(t[u2 + 1].text, M + QStringLiteral("Steuer-Nr: 12/345/67890"));
    QCOMPARE(t[u2 + 2].text, M);
    e.steuerNrSichtbar = false;
    e.ustidSichtbar = true;
    t = texte(f.drucken());
    QCOMPARE(t[index(t, reihe(99, '_')) + 1].text, M + QStringLiteral("UST-ID: DE123456789"));

    // An invoice offering a cash discount prints one sentence with the last day and the amount
    // (500,93 − 2 % of it rounded to the cent, 10,02); an offer prints none.
    e.zahlungsziel = QStringLiteral("Zahlbar innerhalb 14 Tagen ohne Abzug.");
    e.bedingungen.skontoProzent = Geld::ausGanz(2);
    e.bedingungen.skontoTage = 14;
    // 16.12.2026 plus skontoTage 14 gives 30.12.2026. 2 % of 500,93 is 10,0186, rounded to 10,02,
    // and 500,93 − 10,02 = 490,91.
    f.summen.betrag = QStringLiteral("500,93"); // dated 16.12.2026
    t = texte(f.drucken());
    const int u3 = index(t, reihe(99, '_'));
    // Lines after the rule: UST-ID, the payment term and the discount sentence. The tax number is
    // hidden and no closing sentence is set.
    QCOMPARE(t.size(), u3 + 4);
    QCOMPARE(t[u3 + 2].text, M + e.zahlungsziel);
    QCOMPARE(t[u3 + 3].text, M + QStringLiteral("Bei Zahlung bis 30.12.2026 abzüglich 2 % Skonto: 490,91 EUR"));
    f.d.beleg.art = Belegart::Angebot;
    t = texte(f.drucken());
    QCOMPARE(index(t, QStringLiteral("Skonto")), -1);
}

void TstDrucklayout::fehler_im_auftrag() {
    // A currency longer than five characters fails after the dash line of the totals.
    Fall f;
    f.posten(2);
    f.d.beleg.waehrung = QStringLiteral("EURO12");
    Aufzeichnung a;
    int nummer = 0;
    try {
        rechnungSetzen(a, f.daten());
    } catch (const Druckfehler& e) {
        nummer = e.nummer;
    }
    // The failure comes as druckfehler::Aufruf. The recording is not closed and ends with the
    // totals' dash rule, so whatever was set before the failure remains in it.
    QCOMPARE(nummer, druckfehler::Aufruf);
    QVERIFY(!a.abgeschlossen());
    QVERIFY(texte(a).last().text.endsWith(reihe(99, '-')));

    // A line total that is no number fails before that line is printed.
    Fall g;
    g.posten(3);
    // Row 2 is "Artikel 2", since row 0 holds the header. Its non-numeric total throws
    // druckfehler::Typ before that line is recorded.
    g.zellen.setText(2, spalte::Gesamt, QStringLiteral("zehn"));
    Aufzeichnung b;
    nummer = 0;
    try {
        rechnungSetzen(b, g.daten());
    } catch (const Druckfehler& e) {
        nummer = e.nummer;
    }
    QCOMPARE(nummer, druckfehler::Typ);
    QCOMPARE(index(texte(b), QStringLiteral("Artikel 2")), -1);

    // A text line with an old total still adds it; one with an empty total adds nothing.
    Fall h;
    h.posten(40);
    h.zellen.setText(5, spalte::Einzelpreis, QString());
    h.zellen.setText(6, spalte::Gesamt, QString());
    QCOMPARE(index(texte(h.drucken()), QStringLiteral("Übertrag auf Seite 2 = 390,00 EUR")) > 0, true);
}

// The preview draws at most 21 table lines on one page, and shows totals only when 20 lines or
// fewer are drawn.
void TstDrucklayout::vorschau_zeilen_data() {
    QTest::addColumn<int>("zeilen");
    QTest::addColumn<int>("gezeichnet");
    QTest::addColumn<bool>("summen");
    QTest::newRow("20") << 20 << 20 << true;
    QTest::newRow("21") << 21 << 21 << false;
    QTest::newRow("25") << 25 << 21 << false;
}

void TstDrucklayout::vorschau_zeilen() {
    QFETCH(int, zeilen);
    QFETCH(int, gezeichnet);
    QFETCH(bool, summen);
    Fall f;
    f.posten(zeilen);
    f.d.einstellungen.rand = QStringLiteral("0");
    const Aufzeichnung a = f.vorschau();
    QCOMPARE(a.seiten(), 1);
    const QList<Eintrag> t = texte(a);
    int artikel = 0;
    for (const Eintrag& e : t)
        if (e.text.contains(QStringLiteral("Artikel "))) ++artikel;
    QCOMPARE(artikel, gezeichnet);
    const Eintrag erste = finde(a, QStringLiteral("Artikel 1 "));
    // Preview table lines start at x 500 and y 6180 and are 170 twips apart. Their text carries
    // only the columns, with no margin blanks when the margin is 0.
    QCOMPARE(erste.x, 500.0);
    QCOMPARE(erste.y, 6180.0);
    QCOMPARE(erste.text, QStringLiteral("  1   ") + links_buendig(QStringLiteral("Artikel 1"), 36) +
                             QStringLiteral("        1,00       10,00     19,00    10,00  EUR"));
    const Eintrag letzte = finde(a, QStringLiteral("Artikel %1 ").arg(gezeichnet));
    QCOMPARE(letzte.y, 6180.0 + 170 * (gezeichnet - 1));
    QCOMPARE(index(t, QStringLiteral("RECHNUNGSBETRAG")) >= 0, summen);
    const Eintrag ende = t.last();
    QCOMPARE(ende.text, QStringLiteral("               ... Vorschau Ende"));
    QCOMPARE(ende.x, 0.0);
    if (summen) {
        // The preview's rule is 92 dashes, one step of 170 below the last line. The totals are
        // right-aligned to its width: 71 blanks + 21 characters, 59 + 33.
        const int strich = index(t, reihe(92, '-'));
        QCOMPARE(t[strich].y, letzte.y + 170);
        QCOMPARE(t[strich + 1].text, blanks(92 - 21) + QStringLiteral("NETTO =   30,00 EUR  "));
        QCOMPARE(t[strich + 3].text, blanks(92 - 33) + QStringLiteral("RECHNUNGSBETRAG =     35,70 EUR  "));
        QVERIFY(t[strich + 3].schrift.fett);
        QCOMPARE(t[strich + 4].text, blanks(92 - 33) + reihe(33, '='));
        // The marker stands two lines below the pen, which went on by 170 after the rule.
        QCOMPARE(ende.y, t[strich + 4].y + 170 + 2 * 184);
    } else {
        // Without totals the end marker stands two 184-twip steps below the last line drawn.
        QCOMPARE(ende.y, letzte.y + 2 * 184);
    }
}

// In the preview every block keeps x 500, and the margin appears only as blanks in the text: 2 ×
// rand before the heading, rand + 2 before the position and the sentence, rand before the
// customer, and 3 × rand before the sender.
void TstDrucklayout::vorschau_rand_und_kopf() {
    Fall f;
    f.posten(1);
    for (int rand : {0, 3}) {
        f.d.einstellungen.rand = QString::number(rand);
        const Aufzeichnung a = f.vorschau();
        const Eintrag kopf = finde(a, QStringLiteral("Bezeichnung"));
        QCOMPARE(kopf.x, 500.0);
        QCOMPARE(kopf.y, 5840.0);
        QCOMPARE(kopf.text, blanks(2 * rand) + QStringLiteral("Pos.   ") +
                                links_buendig(QStringLiteral("Bezeichnung"), 38) +
                                QStringLiteral("   Anzahl    Einzelpr     MWST     Gesamt"));
        // Without its margin the heading is 86 characters long; adding 6 gives the 92 characters
        // of the preview rule.
        QCOMPARE(kopf.text.size() - 2 * rand + 6, 92);
        QCOMPARE(finde(a, QStringLiteral("Artikel 1")).text.left(rand + 3),
                 blanks(rand + 2) + QStringLiteral("1"));
        QCOMPARE(finde(a, QStringLiteral("Kunde AG")).x, 500.0);
        QCOMPARE(finde(a, QStringLiteral("Kunde AG")).text, blanks(rand) + QStringLiteral("Kunde AG"));
        const Eintrag satz = finde(a, QStringLiteral("Wir berechnen"));
        QCOMPARE(satz.y, 5500.0);
        QCOMPARE(satz.text.left(rand + 3), blanks(rand + 2) + QStringLiteral("W"));
        const Eintrag absender = finde(a, QStringLiteral("Muster GmbH - Weg"));
        QCOMPARE(absender.text, blanks(3 * rand) + QChar(0x00A0) + blanks(3) + f.d.absender);
        QCOMPARE(absender.x, 500.0);
        QCOMPARE(finde(a, reihe(91, '-')).y, 6010.0);
        QCOMPARE(finde(a, reihe(91, '-')).text, blanks(rand) + reihe(91, '-'));
    }
    // No closing block in the preview.
    f.d.einstellungen.iban = QStringLiteral("DE02");
    // The preview ends before any closing block, so even an IBAN gives no bank line and no
    // underscore rule.
    QCOMPARE(index(texte(f.vorschau()), QStringLiteral("Bankverbindung")), -1);
    QCOMPARE(index(texte(f.vorschau()), reihe(92, '_')), -1);
}

// 10.5 inches × 1440 twips per inch = 15120 twips of page height.
void TstDrucklayout::einpassen_kurze_seite() {
    // A 121-line invoice on a page of 10.5 inches: every counted page comes out as one sheet with
    // all its lines inside the page, only the body's pitch tightened.
    Fall f;
    f.posten(121);
    const Aufzeichnung a = f.drucken();
    const double hoehe = 10.5 * 1440;
    const Seitenplan plan = seitenEinpassen(a.eintraege(), a.seiten(), hoehe);
    QCOMPARE(plan.seiten.size(), 3);
    int alle = 0;
    for (qsizetype s = 0; s < plan.seiten.size(); ++s) {
        alle += static_cast<int>(plan.seiten[s].size());
        for (const Eintrag& e : plan.seiten[s]) {
            // Half a twip of tolerance allows for rounding. Type may shrink but never below 7
            // points.
            QVERIFY2(e.y + e.hoehe <= hoehe + 0.5, qPrintable(e.text));
            QCOMPARE(e.schrift.groesse >= 7.0, true);
        }
    }
    QCOMPARE(alle, static_cast<int>(a.eintraege().size()));
    // Page 2 (93 body lines) needed tightening; the letterhead of page 1 kept its place.
    QVERIFY(plan.faktoren[1] < 1.0);
    // Tightening is limited: the pitch keeps at least 160 of every 184 twips.
    QVERIFY(plan.faktoren[1] >= 160.0 / 184.0);
    QCOMPARE(plan.seiten[0].first().y, 0.0);
    for (const Eintrag& e : plan.seiten[0])
        if (e.text.contains(QStringLiteral("Kunde AG"))) QCOMPARE(e.y, 3294.0);
    const QList<Eintrag>& s2 = plan.seiten[1];
    // Page 2's last line lies within one 184-twip step of the bottom, so the tightened page is
    // filled almost to the end.
    QVERIFY(s2.last().y + s2.last().hoehe > hoehe - 184);
    // A page that fits keeps its natural pitch.
    const Seitenplan weit = seitenEinpassen(a.eintraege(), a.seiten(), 30 * 1440);
    // At 30 inches every page fits, and every factor stays 1.
    QCOMPARE(weit.faktoren, (QList<double>{1.0, 1.0, 1.0}));
}

// 6 inches give 8640 twips of height, too little for 60 lines even at the tightest pitch.
void TstDrucklayout::einpassen_zu_kurz() {
    // A page too short even at the tightest pitch: the lines that do not fit open a new sheet.
    Fall f;
    f.posten(60);
    const Aufzeichnung a = f.drucken();
    const double hoehe = 6 * 1440;
    const Seitenplan plan = seitenEinpassen(a.eintraege(), a.seiten(), hoehe);
    QVERIFY(plan.seiten.size() > 2);
    int alle = 0;
    for (const QList<Eintrag>& s : plan.seiten) {
        alle += static_cast<int>(s.size());
        // Extra sheets are made only for lines that do not fit, so no sheet comes out empty, and
        // the total count shows that no entry is lost.
        QVERIFY(!s.isEmpty());
        for (const Eintrag& e : s)
            QVERIFY2(e.y + e.hoehe <= hoehe + 0.5, qPrintable(e.text));
    }
    QCOMPARE(alle, static_cast<int>(a.eintraege().size()));
}

void TstDrucklayout::einstellungen_aus_datei() {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("kontorix.ini"));
    // A file that does not exist gives the defaults: no printer, combo3 "2", "MWSt." as the tax
    // word, "UST-ID:" and the standard opening sentence.
    Druckeinstellungen leer = druckeinstellungenLaden(ini, Gebietsschema::deutschland());
    QCOMPARE(leer.drucker, QString());
    QCOMPARE(leer.combo3, QStringLiteral("2"));
    QCOMPARE(leer.steuerbegriff, QStringLiteral("MWSt."));
    QCOMPARE(leer.ustidName, QStringLiteral("UST-ID:"));
    QCOMPARE(leer.rText, QStringLiteral("Wir berechnen Ihnen folgende Positionen"));
    const QString s = QStringLiteral("Einstellungen");
    ini_schreiben(s, QStringLiteral("Drucker"), QStringLiteral("PDF"), ini);
    ini_schreiben(s, QStringLiteral("Rand"), QStringLiteral("+4"), ini);
    ini_schreiben(s, QStringLiteral("Große"), QStringLiteral("28"), ini);
    ini_schreiben(s, QStringLiteral("ZZanzeigen"), QStringLiteral("1"), ini);
    ini_schreiben(s, QStringLiteral("Zahlungsziel"), QStringLiteral("14 Tage"), ini);
    // The keys are written to the [Einstellungen] section one by one; flags are read as set from
    // "1".
    ini_schreiben(s, QStringLiteral("Grafik"), QStringLiteral("1"), ini);
    ini_schreiben(s, QStringLiteral("Firmentext2"), QStringLiteral("-3"), ini);
    const Druckeinstellungen e = druckeinstellungenLaden(ini, Gebietsschema::deutschland());
    QCOMPARE(e.drucker, QStringLiteral("PDF"));
    QCOMPARE(e.rand, QStringLiteral("+4"));
    // rand_m0 turns the text "+4" into the margin 4; the setting itself keeps the text as written.
    QCOMPARE(rand_m0(e), 4.0);
    QCOMPARE(e.groesse, QStringLiteral("28"));
    QVERIFY(e.zzAnzeigen);
    QCOMPARE(e.zahlungsziel, QStringLiteral("14 Tage"));
    QVERIFY(e.grafik);
    // The key "Firmentext2" fills firmentext[2].
    QCOMPARE(e.firmentext[2], QStringLiteral("-3"));
}

QTEST_GUILESS_MAIN(TstDrucklayout)
#include "tst_drucklayout.moc"
