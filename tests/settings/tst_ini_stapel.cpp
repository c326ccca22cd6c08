/*
 * Tests that writing several settings in one batch with iniSchreibenAlle gives exactly the bytes
 * that calling ini_schreiben once per entry gives, and that a batch is all or nothing. Each data
 * row seeds two temporary files with the same content. One file is updated entry by entry and the
 * other in one batch, and the two are then compared byte for byte. The second test checks the
 * error codes for a path below a plain file and for an empty key, and that an empty batch
 * succeeds.
 */
#include "base/dateihilfen.h"
#include "settings/ini.h"
#include "settings/ini_stapel.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Yields an empty array when the file cannot be opened, so the comparisons need no separate check
// for a missing file.
QByteArray lies(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void schreibe(const QString& pfad, const QByteArray& inhalt) {
    QFile f(pfad);
    if (f.open(QIODevice::WriteOnly)) f.write(inhalt);
}
} // namespace

class TstIniStapel : public QObject {
    Q_OBJECT
private slots:
    // The batch gives the same bytes as the single writes one after the other.
    void wieEinzeln_data() {
        QTest::addColumn<QByteArray>("vorher");
        // A null array makes the test skip writing, so both files start out missing.
        QTest::newRow("keine Datei") << QByteArray();
        QTest::newRow("Schlüssel vorhanden, andere Schreibweise")
            << QByteArray("[einstellungen]\r\niban = alt\r\nWert=7\r\n\r\n[Briefkopf]\r\nKontakt=x\r\n");
        QTest::newRow("ohne Zeilenende am Schluss") << QByteArray("[Einstellungen]\r\nRand=3");
        // The explicit length keeps the embedded zero bytes, where the plain char pointer
        // constructor would stop at the first one.
        QTest::newRow("Binärmüll") << QByteArray("\x00\xff\x01[\r\n=\x00=\n\n\xfe", 12);
        QTest::newRow("abgeschnitten") << QByteArray("[Einstellungen]\r\nIBA");
    }
    void wieEinzeln() {
        QFETCH(QByteArray, vorher);
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a.ini"));
        const QString b = dir.filePath(QStringLiteral("b.ini"));
        // isNull rather than isEmpty, so only the no-file row leaves the files absent.
        if (!vorher.isNull()) {
            schreibe(a, vorher);
            schreibe(b, vorher);
        }
        // Covers a key already in the file under another spelling, two sections written in turns,
        // an empty value and a new key in an existing section.
        const QList<IniEintrag> e{{"Einstellungen", "IBAN", "DE00 1234"},
                                  {"Einstellungen", "Große", "14"},
                                  {"Briefkopf", "Kontakt", "Tel. 0123"},
                                  {"Einstellungen", "Wert", ""},
                                  {"Briefkopf", "Firmenname", "Müller & Söhne"}};
        for (const IniEintrag& x : e)
            QVERIFY(ini_schreiben(x.abschnitt, x.schluessel, x.wert, a));
        // The batch returns 0 on success, while each single write returns true.
        QCOMPARE(iniSchreibenAlle(e, b), 0);
        QCOMPARE(lies(b), lies(a));
        QCOMPARE(ini_lesen(QStringLiteral("Briefkopf"), QStringLiteral("Firmenname"), b),
                 QStringLiteral("Müller & Söhne"));
    }

    void allesOderNichts() {
        QTemporaryDir dir;
        QFile hindernis(dir.filePath(QStringLiteral("datei")));
        QVERIFY(hindernis.open(QIODevice::WriteOnly));
        hindernis.close();
        const QString pfad = dir.filePath(QStringLiteral("datei/x.ini"));
        // The directory part of the path is an ordinary file, so the file cannot be created there
        // and the batch reports PfadNichtGefunden.
        QCOMPARE(iniSchreibenAlle({{"Einstellungen", "IBAN", "x"}}, pfad), fehler::PfadNichtGefunden);
        QVERIFY(!QFile::exists(pfad));
        // An empty key fails the whole batch: nothing of it reaches the file.
        const QString ini = dir.filePath(QStringLiteral("y.ini"));
        schreibe(ini, "[Einstellungen]\r\nIBAN=alt\r\n");
        // The first entry alone would be valid, yet the empty key in the second rejects the whole
        // batch with fehler::Speichern.
        QCOMPARE(iniSchreibenAlle({{"Einstellungen", "IBAN", "neu"}, {"Einstellungen", "", "x"}}, ini),
                 fehler::Speichern);
        QCOMPARE(lies(ini), QByteArray("[Einstellungen]\r\nIBAN=alt\r\n"));
        // An empty batch is no error.
        QCOMPARE(iniSchreibenAlle({}, ini), 0);
    }
};

QTEST_GUILESS_MAIN(TstIniStapel)
#include "tst_ini_stapel.moc"
