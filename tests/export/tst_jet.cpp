/*
 * Unit tests for the Jet database writer. The page encoders are checked byte for byte: the header
 * page, row encoding, index keys and leaves, usage maps, data pages and the table definition page.
 * Whole files written by JetSchreiber are then read back twice, first by the local Datei reader
 * and then through the mdbtools command-line programs. Further tests cover rows and tables the
 * writer rejects, an old file that survives until the new one is finished, and a missing target
 * folder. dateiRundreise calls MDBTOOLS_NOETIG only after its own structural checks in
 * pruefeKarten have run.
 */
#include "export/jet/jetformat.h"
#include "export/jet/jetschreiber.h"
#include "export/mdbwerkzeug.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <cmath>
#include <cstring>
#include <set>

using namespace jet;

namespace {

// Spaces are stripped before decoding, so expected values can be grouped by field, as in hex("00
// 01").
QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Reads a little-endian 16-bit value with the low byte at pos. For example, bytes 0x9C 0x0F give
// 0x0F9C = 3996. Casting through quint8 stops a negative char from sign-extending into the high
// bits.
quint32 u16(const QByteArray& b, qsizetype pos) {
    return static_cast<quint8>(b.at(pos)) | static_cast<quint32>(static_cast<quint8>(b.at(pos + 1))) << 8;
}
// Little-endian 32-bit value built from two 16-bit halves; the half at pos is the low one.
quint32 u32(const QByteArray& b, qsizetype pos) {
    return u16(b, pos) | u16(b, pos + 2) << 16;
}

/// A reader of our own files, strict where independent readers are: rows, maps and owners.
struct Datei {
    // The whole file. Page n starts at byte n * Seitengroesse.
    QByteArray bytes;
    // Trailing bytes that do not fill a whole page are not counted. dateiRundreise checks
    // separately that the size is a multiple of Seitengroesse.
    int seiten() const { return static_cast<int>(bytes.size() / Seitengroesse); }
    QByteArray seite(quint32 nr) const { return bytes.mid(qsizetype(nr) * Seitengroesse, Seitengroesse); }
    /// The bytes of a row; empty when the pointer does not resolve.
    QByteArray zeile(quint32 ptr) const {
        // A row pointer keeps the page number above its low byte and the row number in the low
        // byte. For example, 0x0105 is page 1, row 5.
        const quint32 nr = ptr >> 8, zeile = ptr & 0xFF;
        if (nr >= quint32(seiten())) return {};
        const QByteArray s = seite(nr);
        // Only pages with type byte 0x01 hold rows. The row count is at offset 12, and the row
        // offsets follow from offset 14, two bytes each.
        if (s.at(0) != 0x01 || zeile >= u16(s, 12)) return {};
        const quint32 anfang = u16(s, 14 + 2 * zeile);
        // Rows fill the page from its end downward, so a row ends where the previous row begins,
        // and row 0 ends at the page end. For example, offsets 3996 and 3946 give row 0 =
        // 3996..4096 and row 1 = 3946..3996.
        const quint32 ende = zeile == 0 ? Seitengroesse : u16(s, 14 + 2 * (zeile - 1));
        // Rejects empty, reversed or out-of-page spans. An offset with high bits set lies past the
        // page end and fails here, so such a row does not resolve.
        if (anfang >= ende || ende > quint32(Seitengroesse)) return {};
        return s.mid(anfang, ende - anfang);
    }
    /// Pages a usage map lists; std::nullopt for a broken map.
    std::optional<std::set<quint32>> karte(quint32 ptr) const {
        // A usage map must be a row of exactly KartenLaenge bytes. Any other size counts as
        // broken, including the empty result of an unresolved pointer.
        const QByteArray k = zeile(ptr);
        if (k.size() != KartenLaenge) return std::nullopt;
        std::set<quint32> aus;
        // Type 0 is an inline map: a 4-byte start page follows the type byte, then a bitmap in
        // which bit n marks page start + n. With start 16, bit 1 of the first bitmap byte stands
        // for page 17.
        if (k.at(0) == 0) {
            const quint32 start = u32(k, 1);
            for (int bit = 0; bit < InlineBits; ++bit)
                if (k.at(5 + bit / 8) & (1 << (bit % 8))) aus.insert(start + bit);
            return aus;
        }
        // Type 1 is a reference map. It holds ReferenzZeiger page numbers. Each names a bitmap
        // page with type byte 0x05 whose bits, from offset 4, cover BitmapBits pages; the i-th
        // page starts at i * BitmapBits.
        if (k.at(0) != 1) return std::nullopt;
        for (int i = 0; i < ReferenzZeiger; ++i) {
            const quint32 s = u32(k, 1 + 4 * i);
            // A zero reference means that slice has no bitmap page and contributes no pages.
            if (s == 0) continue;
            // A reference past the file end, or to a page of another type, breaks the whole map
            // rather than only its slice.
            if (s >= quint32(seiten()) || seite(s).at(0) != 0x05) return std::nullopt;
            const QByteArray b = seite(s);
            for (int bit = 0; bit < BitmapBits; ++bit)
                if (b.at(4 + bit / 8) & (1 << (bit % 8))) aus.insert(quint32(i) * BitmapBits + bit);
        }
        return aus;
    }
};

// The table used by the round trip and the writer checks: one number column and two text columns
// with character limits of 255 and 5.
Tabelle beispielTabelle() {
    return {QStringLiteral("Artikel"),
            {{QStringLiteral("Pos"), Spalte::Art::Double, 0},
             {QStringLiteral("Bezeichnung"), Spalte::Art::Text, 255},
             {QStringLiteral("W"), Spalte::Art::Text, 5}}};
}

// Column definitions for the format note's example row. Number columns are 8-byte Doubles; text
// columns take two bytes per character, so 30 characters give a length of 60.
QList<SpaltenDef> artikelSpalten() {
    const SpaltenDef d{QString(), Typ::Double, 8, 0x03, 0};
    auto text = [](const QString& n, int zeichen) {
        return SpaltenDef{n, Typ::Text, static_cast<std::uint16_t>(2 * zeichen), 0x02, 0x409};
    };
    // Each number column is a copy of d with only its name changed.
    auto zahl = [&](const QString& n) {
        SpaltenDef s = d;
        s.name = n;
        return s;
    };
    return {zahl(QStringLiteral("Pos")),    text(QStringLiteral("Bezeichnung"), 30),
            zahl(QStringLiteral("Anzahl")), zahl(QStringLiteral("Preis")),
            text(QStringLiteral("UST"), 8), zahl(QStringLiteral("Steuer")),
            zahl(QStringLiteral("gesamt")), text(QStringLiteral("W"), 5)};
}

} // namespace

// Qt runs the slots under private slots as tests in declaration order. pruefeKarten sits under
// plain private, so it is a helper and not a test.
class TstJet : public QObject {
    Q_OBJECT
private slots:
    // --- page layouts -------------------------------------------------------------------------
    void rc4Schluesselstrom() { QCOMPARE(rc4Strom(hex("C7DA396B"), 8), hex("b56f03626108c255")); }

    // The clear parts of the header page are compared directly. Its 128-byte scrambled area
    // starting at 0x18 is compared after XOR with the same RC4 keystream that rc4Schluesselstrom
    // pins down.
    void kopfseiteEntschluesselt() {
        const double datum = 46372.75; // 2026-12-16 18:00
        const QByteArray p = kopfseite(datum);
        QCOMPARE(p.size(), Seitengroesse);
        QCOMPARE(p.left(0x15), hex("00010000") + QByteArray("Standard Jet DB", 15) + hex("00 01"));
        QCOMPARE(p.mid(0x98, 8), hex("5406000034 2E 30 00"));
        QByteArray klar = p.mid(0x18, 128);
        const QByteArray strom = rc4Strom(hex("C7DA396B"), 128);
        // XOR with the same keystream reverses the scrambling, because applying a stream twice
        // restores the bytes.
        for (int i = 0; i < 128; ++i)
            klar[i] = static_cast<char>(klar.at(i) ^ strom.at(i));
        // Takes file offsets and subtracts 0x18 to index into the decrypted copy, so the checks
        // below read like the file layout.
        auto an = [&](int dateiOffset, int n) { return klar.mid(dateiOffset - 0x18, n); };
        QCOMPARE(an(0x3C, 2), hex("E404"));
        QCOMPARE(an(0x3E, 4), hex("00000000")); // no database key: pages are not encrypted
        // No password: the password area holds the mask, floor(date) ten times.
        QCOMPARE(an(0x42, 40), hex("24B50000").repeated(10));
        QCOMPARE(an(0x6E, 4), hex("09040000"));
        double gelesen = 0;
        // The date is stored as raw double bytes and copied bytewise, so the comparison with the
        // input is exact.
        std::memcpy(&gelesen, an(0x72, 8).constData(), 8);
        QCOMPARE(gelesen, datum);
        QCOMPARE(p.mid(0xE00, 4), hex("01010001"));
        QCOMPARE(p.right(2), hex("0001"));
    }

    void jetDatumAusZeit() {
        const QDateTime t(QDate(1970, 1, 2), QTime(12, 0), Qt::UTC);
        QCOMPARE(jetDatum(t.toMSecsSinceEpoch(), 0), 25570.5);
        // The second argument is an offset in seconds added to the time. 6 * 3600 s is a quarter
        // day, which moves 25570.5 to 25570.75.
        QCOMPARE(jetDatum(t.toMSecsSinceEpoch(), 3600 * 6), 25570.75);
    }

    // Eight values for the eight columns of artikelSpalten; the last value is NULL. The expected
    // bytes are split into one literal per part, so a mismatch shows which part differs.
    void zeileWieImFormat() {
        // The example row of the format note, byte for byte.
        const std::vector<Wert> w{1.0,   QStringLiteral("Abc"), 2.0, 1.5, QStringLiteral("19%"), 0.285, 3.285,
                                  Wert{}};
        const QByteArray erwartet = hex("0800"
                                        "000000000000F03F"
                                        "0000000000000040"
                                        "000000000000F83F"
                                        "3D0AD7A3703DD23F"
                                        "48E17A14AE470A40"
                                        "410062006300"
                                        "310039002500"
                                        "3600"
                                        "360030002A00"
                                        "0300"
                                        "7F");
        QCOMPARE(zeileKodieren(artikelSpalten(), w), erwartet);
    }

    void zeileLeerUndNull() {
        // An empty text is present (bit set, no bytes); a NULL number keeps its zero bytes.
        const QList<SpaltenDef> s{{QStringLiteral("a"), Typ::Double, 8, 0x03, 0},
                                  {QStringLiteral("b"), Typ::Text, 10, 0x02, 0x409}};
        QCOMPARE(zeileKodieren(s, {Wert{}, QString()}), hex("0200 0000000000000000 0A00 0A00 0100 02"));
        // The two rows differ only in their last byte, the presence bits. The empty QString sets
        // the text column's bit, while Wert{} leaves it clear.
        QCOMPARE(zeileKodieren(s, {Wert{}, Wert{}}), hex("0200 0000000000000000 0A00 0A00 0100 00"));
    }

    void indexSchluesselWieImFormat() {
        // An index entry is the concatenated key parts followed by the page and row arguments, 14
        // and 8 here, as the expected bytes end with them.
        const QByteArray e =
            indexEintrag(schluesselLong(0x0F000001) + schluesselText(QStringLiteral("Artikel")), 14, 8);
        QCOMPARE(e, hex("7F8F0000017F4A696D595C515E0100 00000E08"));
        // Text keys ignore case, so names that differ only in case collide.
        QCOMPARE(schluesselText(QStringLiteral("artikel")), schluesselText(QStringLiteral("ARTIKEL")));
        QCOMPARE(schluesselLong(-1), hex("7F7FFFFFFF"));
        // Texts containing a space, and the empty text, are refused as text keys.
        QVERIFY(!alsSchluesselTextGeeignet(QStringLiteral("Artikel 2")));
        QVERIFY(!alsSchluesselTextGeeignet(QString()));
    }

    // Entries are passed in unsorted order. The leaf must store them sorted by their bytes and
    // mark where each entry ends in the bitmap that starts at offset 27.
    void indexBlattSortiertMitEndbits() {
        const QByteArray a = hex("7F80000003 00000E00"), b = hex("7F80000002 00000E01");
        const QByteArray p = indexBlatt(2, {a, b});
        QCOMPARE(p.at(0), char(0x04));
        // The first argument of indexBlatt is stored at offset 4.
        QCOMPARE(u32(p, 4), 2u);
        QCOMPARE(p.mid(480, 18), b + a); // sorted by bytes
        // The free space at offset 2 is whatever follows the 18 entry bytes that start at 480:
        // 4096 - 480 - 18 = 3598.
        QCOMPARE(u16(p, 2), quint32(4096 - 480 - 18));
        // End bits at 9 and 18 from the first entry.
        QCOMPARE(quint8(p.at(27 + 1)), quint8(1 << 1));
        QCOMPARE(quint8(p.at(27 + 2)), quint8(1 << 2));
        // Of the 453 bytes from 27 up to 480, only the two end-bit bytes are non-zero.
        QCOMPARE(p.mid(27, 453).count('\0'), 451);
    }

    // With start page 16, bit n stands for page 16 + n. Pages 17 and 18 are bits 1 and 2 of byte
    // 5, giving 0x06. Page 527 is bit 511, bit 7 of byte 68. Page 528 lies past the map and page
    // 15 lies below the start, so both are dropped.
    void inlineKarteBits() {
        const QByteArray k = inlineKarte(16, {17, 18, 527, 528, 15});
        QCOMPARE(k.size(), KartenLaenge);
        QCOMPARE(k.left(5), hex("0010000000"));
        QCOMPARE(quint8(k.at(5)), quint8(0x06));
        QCOMPARE(quint8(k.at(68)), quint8(0x80)); // page 527, the last one covered
        QCOMPARE(k.mid(6, 62).count('\0'), 62);   // 528 and 15 lie outside
    }

    void referenzKarteUndBitmap() {
        // The reference map lists the two given bitmap page numbers after its type byte, and the
        // remaining 60 bytes stay zero.
        const QByteArray k = referenzKarte({900, 901});
        QCOMPARE(k.left(9), hex("01 84030000 85030000"));
        QCOMPARE(k.mid(9).count('\0'), 60);
        // Bitmap index 1 covers pages from BitmapBits upward, so a count of BitmapBits + 3 sets
        // only its first three bits.
        const QByteArray b = bitmapSeite(1, 17, BitmapBits + 3);
        QCOMPARE(b.left(4), hex("05010000"));
        QCOMPARE(quint8(b.at(4)), quint8(0x07)); // pages 32736..32738
        QCOMPARE(b.mid(5).count('\0'), Seitengroesse - 5);
    }

    // 100 bytes occupy 3996..4096 and the next 50 bytes 3946..3996. Each row also costs two offset
    // bytes after the 14-byte header, so the free space ends at 3946 - 18 = 3928.
    void datenseiteVonUnten() {
        Datenseite s(16);
        QCOMPARE(s.frei(), Seitengroesse - 14);
        QCOMPARE(s.anhaengen(QByteArray(100, 'a')), 0);
        QCOMPARE(s.anhaengen(QByteArray(50, 'b')), 1);
        const QByteArray& p = s.bytes();
        QCOMPARE(u32(p, 4), 16u);
        QCOMPARE(u16(p, 12), 2u);
        QCOMPARE(u16(p, 14), 3996u);
        QCOMPARE(u16(p, 16), 3946u);
        QCOMPARE(u16(p, 2), 3946u - (14 + 4));
        QCOMPARE(p.mid(3946, 50), QByteArray(50, 'b'));
        Datenseite voll(16);
        int n = 0;
        // Rows of four bytes run out of row numbers before they run out of space, so passt stops
        // at MaxZeilenJeSeite.
        while (voll.passt(4))
            voll.anhaengen(QByteArray(4, 'x')), ++n;
        QCOMPARE(n, MaxZeilenJeSeite); // row numbers are one byte
        // A row that fills all free space leaves no room for its own two-byte offset, so it does
        // not fit on an empty page.
        QVERIFY(!Datenseite(16).passt(Seitengroesse - 14 - 1));
    }

    // A table definition for artikelSpalten with 3 rows and both map pointers on page 6. The test
    // checks the header, the row count at 16, the owned map pointer at 55 and two column records
    // of 25 bytes each, counted from offset 63.
    void tdefWieImFormat() {
        Tdef t;
        t.spalten = artikelSpalten();
        t.zeilen = 3;
        t.besessen = zeiger(6, 30);
        t.frei = zeiger(6, 31);
        const QByteArray p = tdefSeite(t);
        QCOMPARE(p.size(), Seitengroesse);
        QCOMPARE(p.left(16), hex("02018D0E000000006B01000059060000"));
        QCOMPARE(u32(p, 16), 3u);
        QCOMPARE(p.mid(40, 15), hex("4E 0800 0300 0800 00000000 00000000"));
        QCOMPARE(u32(p, 55), zeiger(6, 30));
        QCOMPARE(p.mid(361, 2), hex("FFFF"));
        // Column "UST": Text, number 4, variable index 1, flags 0x02, length 16.
        const QByteArray ust = p.mid(63 + 4 * 25, 25);
        QCOMPARE(ust, hex("0A 59060000 0400 0100 0400 09040000 02 00 00000000 0000 1000"));
        // Column "gesamt": Double, fixed at 32.
        QCOMPARE(p.mid(63 + 6 * 25, 25), hex("07 59060000 0600 0200 0600 00000000 03 00 00000000 2000 0800"));
    }

    // --- whole files through mdbtools -----------------------------------------------------------
    void dateiRundreise_data() {
        QTest::addColumn<int>("zeilen");
        QTest::addColumn<int>("textLaenge");
        // ueber512 says whether the file must have more pages than the InlineBits an inline map
        // can cover.
        QTest::addColumn<bool>("ueber512");
        QTest::newRow("leer") << 0 << 10 << false;
        QTest::newRow("drei") << 3 << 10 << false;
        QTest::newRow("viele seiten") << 5000 << 30 << false;
        QTest::newRow("über 512 seiten") << 6000 << 250 << true;
    }
    // Writes zeilen rows with non-Latin-1 characters in the text and a NULL W in every third row.
    // The bytes are checked with Datei and pruefeKarten before the file is read back through
    // mdbtools.
    void dateiRundreise() {
        QFETCH(int, zeilen);
        QFETCH(int, textLaenge);
        QFETCH(bool, ueber512);
        QTemporaryDir dir;
        const QString pfad = dir.filePath(QStringLiteral("t.mdb"));
        JetSchreiber s;
        QVERIFY2(s.anlegen(pfad, beispielTabelle()), qPrintable(s.errorString()));
        auto text = [&](int i) {
            QString t = QStringLiteral("Äpfel € „%1“ ").arg(i);
            // Pads with one letter per row, so texts differ and reach textLaenge. A text that is
            // already longer is kept as it is.
            while (t.size() < textLaenge)
                t += QChar(u'a' + i % 26);
            return t;
        };
        for (int i = 0; i < zeilen; ++i)
            QVERIFY(s.zeileAnhaengen({i * 1.25, text(i), i % 3 == 0 ? Wert{} : Wert{QStringLiteral("EUR")}}));
        QVERIFY2(s.abschliessen(), qPrintable(s.errorString()));

        QFile f(pfad);
        QVERIFY(f.open(QIODevice::ReadOnly));
        Datei d{f.readAll()};
        QCOMPARE(d.bytes.size() % Seitengroesse, 0);
        QCOMPARE(d.seiten(), s.seiten());
        QCOMPARE(d.seiten() > InlineBits, ueber512);
        pruefeKarten(d, zeilen);
        // A failing QCOMPARE or QVERIFY inside pruefeKarten returns only from the helper. This
        // check stops the test after such a failure.
        if (QTest::currentTestFailed()) return;

        MDBTOOLS_NOETIG();
        QCOMPARE(mdbLauf(QStringLiteral("mdb-ver"), {pfad}).aus.trimmed(), QStringLiteral("JET4"));
        const MdbAusgabe tabellen = mdbLauf(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), pfad});
        QVERIFY2(tabellen.ok, qPrintable(tabellen.fehler));
        QCOMPARE(tabellen.aus, QStringLiteral("Artikel\n"));
        const MdbAusgabe system =
            mdbLauf(QStringLiteral("mdb-tables"), {QStringLiteral("-S"), QStringLiteral("-1"), pfad});
        QVERIFY2(system.ok, qPrintable(system.fehler));
        // With -S, mdb-tables also lists the system tables. They appear in catalogue order, with
        // the user table last.
        QCOMPARE(system.aus.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 QStringList({"MSysObjects", "MSysACEs", "MSysQueries", "MSysRelationships", "Artikel"}));
        const MdbAusgabe anzahl = mdbLauf(QStringLiteral("mdb-count"), {pfad, QStringLiteral("Artikel")});
        QVERIFY2(anzahl.ok, qPrintable(anzahl.fehler));
        QCOMPARE(anzahl.aus.trimmed().toInt(), zeilen);
        QString fehler;
        const QList<QJsonObject> rows = mdbZeilen(pfad, QStringLiteral("Artikel"), &fehler);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        QCOMPARE(rows.size(), zeilen);
        for (int i = 0; i < zeilen; ++i) {
            const QJsonObject& r = rows.at(i);
            QCOMPARE(r.value(QStringLiteral("Pos")).toDouble(), i * 1.25);
            QCOMPARE(r.value(QStringLiteral("Bezeichnung")).toString(), text(i));
            // The test expects a NULL W cell to be missing from the JSON row, not present as an
            // empty string.
            if (i % 3 == 0)
                QVERIFY(!r.contains(QStringLiteral("W")));
            else
                QCOMPARE(r.value(QStringLiteral("W")).toString(), QStringLiteral("EUR"));
        }
        // The catalogue reads back too.
        const QList<QJsonObject> objekte = mdbZeilen(pfad, QStringLiteral("MSysObjects"), &fehler);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        // The catalogue reads back as nine rows, with the user table last under Id 16.
        QCOMPARE(objekte.size(), 9);
        QCOMPARE(objekte.last().value(QStringLiteral("Name")).toString(), QStringLiteral("Artikel"));
        QCOMPARE(objekte.last().value(QStringLiteral("Id")).toInt(), 16);
        QCOMPARE(mdbZeilen(pfad, QStringLiteral("MSysACEs"), &fehler).size(), 24);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
    }

    // Even with no rows, the schema must show the declared types and text limits.
    void schemaTypen() {
        MDBTOOLS_NOETIG();
        QTemporaryDir dir;
        const QString pfad = dir.filePath(QStringLiteral("s.mdb"));
        JetSchreiber s;
        QVERIFY(s.anlegen(pfad, beispielTabelle()));
        QVERIFY(s.abschliessen());
        const MdbAusgabe a = mdbLauf(QStringLiteral("mdb-schema"), {pfad});
        QVERIFY2(a.ok, qPrintable(a.fehler));
        QString schema = a.aus;
        schema.remove(QLatin1Char('\t'));
        QVERIFY2(schema.contains(
                     QStringLiteral("CREATE TABLE [Artikel]\n (\n[Pos]Double, \n[Bezeichnung]Text (255), "
                                    "\n[W]Text (5)\n);")),
                 qPrintable(schema));
    }

    // --- the writer's own checks ----------------------------------------------------------------
    void falscheZeilenAbgewiesen_data() {
        QTest::addColumn<QString>("fall");
        // Each case breaks exactly one cell of an otherwise valid row.
        for (const char* fall : {"zu wenige", "text zu lang", "zahl als text", "nan", "unendlich"})
            QTest::newRow(fall) << QString::fromUtf8(fall);
    }
    void falscheZeilenAbgewiesen() {
        QTemporaryDir dir;
        const QString pfad = dir.filePath(QStringLiteral("f.mdb"));
        JetSchreiber s;
        QVERIFY(s.anlegen(pfad, beispielTabelle()));
        QFETCH(QString, fall);
        const QString& tag = fall;
        std::vector<Wert> w{1.0, QStringLiteral("x"), QStringLiteral("EUR")};
        if (tag == QStringLiteral("zu wenige"))
            w.pop_back();
        else if (tag == QStringLiteral("text zu lang"))
            w[2] = QStringLiteral("EURO-X");
        else if (tag == QStringLiteral("zahl als text"))
            w[0] = QStringLiteral("1");
        else if (tag == QStringLiteral("nan"))
            w[0] = std::nan("");
        else
            w[0] = HUGE_VAL;
        QVERIFY(!s.zeileAnhaengen(w));
        QVERIFY(!s.errorString().isEmpty());
        // The writer goes on with the next row.
        QVERIFY(s.zeileAnhaengen({2.0, QStringLiteral("y"), Wert{}}));
        QVERIFY(s.abschliessen());
        QCOMPARE(s.zeilen(), 1);
    }

    // A table name with a space and a text limit of 256 are both refused. Neither leaves a file
    // behind, and a writer without a table refuses rows.
    void ungueltigeTabelle() {
        QTemporaryDir dir;
        JetSchreiber s;
        Tabelle t = beispielTabelle();
        t.name = QStringLiteral("Artikel 1");
        QVERIFY(!s.anlegen(dir.filePath(QStringLiteral("a.mdb")), t));
        t = beispielTabelle();
        t.spalten[1].zeichen = 256;
        QVERIFY(!s.anlegen(dir.filePath(QStringLiteral("a.mdb")), t));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("a.mdb"))));
        QVERIFY(!s.zeileAnhaengen({1.0, QStringLiteral("x"), Wert{}}));
    }

    // anlegen on an existing path must not touch that file while rows are written. After abbrechen
    // the old content remains.
    void alteDateiBleibtBisZumAbschluss() {
        QTemporaryDir dir;
        const QString pfad = dir.filePath(QStringLiteral("alt.mdb"));
        {
            QFile f(pfad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("alt");
        }
        {
            JetSchreiber s;
            QVERIFY(s.anlegen(pfad, beispielTabelle()));
            QVERIFY(s.zeileAnhaengen({1.0, QStringLiteral("x"), Wert{}}));
            QFile f(pfad);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("alt")); // still the old file while writing
            s.abbrechen();
        }
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("alt")); // dropped: the old file stays
        // No temporary file is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("alt.mdb")});
    }

    // A path in a missing folder fails at anlegen with a message, and abschliessen then fails as
    // well.
    void ordnerFehlt() {
        QTemporaryDir dir;
        JetSchreiber s;
        QVERIFY(!s.anlegen(dir.filePath(QStringLiteral("fehlt/x.mdb")), beispielTabelle()));
        QVERIFY(s.errorString().contains(QStringLiteral("nicht angelegt")));
        QVERIFY(!s.abschliessen());
    }

private:
    // Checks invariants that every written file must keep: the catalogue table definitions on
    // pages 2 to 5 and the user table on page 16 resolve both usage maps, and the user table's
    // maps list exactly its data pages. Row offsets must decrease, free space must match, and the
    // row count at offset 16 must equal the rows found.
    void pruefeKarten(const Datei& d, int zeilen) {
        // Every table's maps resolve; the user table's owned map lists exactly its data pages.
        for (quint32 tdef : {2u, 3u, 4u, 5u, 16u}) {
            const QByteArray t = d.seite(tdef);
            QCOMPARE(t.at(0), char(0x02));
            QVERIFY2(d.karte(u32(t, 55)).has_value(), qPrintable(QString::number(tdef)));
            QVERIFY2(d.karte(u32(t, 59)).has_value(), qPrintable(QString::number(tdef)));
        }
        const QByteArray tdef = d.seite(16);
        QCOMPARE(u32(tdef, 16), quint32(zeilen));
        const std::set<quint32> besessen = *d.karte(u32(tdef, 55));
        // The maps at offsets 55 and 59 must list the same pages.
        QCOMPARE(*d.karte(u32(tdef, 59)), besessen);
        std::set<quint32> eigene;
        quint32 gezaehlt = 0;
        for (int nr = 1; nr < d.seiten(); ++nr) {
            const QByteArray s = d.seite(quint32(nr));
            // Byte 1 of every page after page 0 must be 0x01.
            QCOMPARE(s.at(1), char(0x01));
            // A data page belongs to the user table when its owner field at offset 4 is 16.
            if (s.at(0) == 0x01 && u32(s, 4) == 16) {
                eigene.insert(quint32(nr));
                const quint32 n = u16(s, 12);
                QVERIFY(n >= 1 && n <= 255);
                quint32 vorher = Seitengroesse;
                for (quint32 z = 0; z < n; ++z) { // strictly decreasing offsets, no flag bits
                    const quint32 o = u16(s, 14 + 2 * z);
                    QVERIFY(o < vorher && o >= 14 + 2 * n);
                    vorher = o;
                }
                // The free space is the gap between the end of the offset table and the start of
                // the lowest row.
                QCOMPARE(u16(s, 2), vorher - (14 + 2 * n));
                gezaehlt += n;
            }
        }
        QCOMPARE(besessen, eigene);
        QCOMPARE(gezaehlt, quint32(zeilen));
        // Global map: clear for every page of the file, set from its end on.
        const QByteArray g = d.zeile(zeiger(1, 0));
        QCOMPARE(g.size(), KartenLaenge);
        const std::set<quint32> frei = *d.karte(zeiger(1, 0));
        // If the map lists any page, its first one is the page just past the file end, so no page
        // inside the file is marked. The next line requires that at least one such page is listed.
        QVERIFY(frei.empty() || *frei.begin() == quint32(d.seiten()));
        QVERIFY(frei.size() > 0);
    }
};

QTEST_GUILESS_MAIN(TstJet)
#include "tst_jet.moc"
