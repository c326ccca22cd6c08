// "Als PDF speichern" in the main window: the document as printed, in the year folder.
#include "documents/hauptfenster.h"
#include "journal/rechnungsbuch.h"
#include "pdfwerkzeuge.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

namespace pw = pdfwerkzeuge;

namespace {
const QByteArray Ini = "IBAN=DE02120300000000202051\r\nINHABER=Malerei Muster\r\n"
                                 "[Briefkopf]\r\nFirmenname=Malerei Muster\r\n";

/// A two-rate invoice typed into the sheet and recalculated, number 4711.
void fuellen(Hauptfenster& h) {
    h.kunde({QStringLiteral("Bäckerei Korn"), QStringLiteral("Frau Korn"), QStringLiteral("Markt 1"),
             QStringLiteral("12345 Musterstadt"), QStringLiteral("K-1"), QString()});
    h.zeile(1, {QString(), QStringLiteral("Farbe"), QStringLiteral("2,00"), QStringLiteral("10,00"),
                QStringLiteral("19,00")});
    h.zeile(2, {QString(), QStringLiteral("Kaffee"), QStringLiteral("1,00"), QStringLiteral("9,99"),
                QStringLiteral("7,00")});
    h.f->MSFlexGrid1_LeaveCell();
    h.f->Text6->setText(QStringLiteral("4711"));
}
/// The invoice of `fuellen` saved as 4711 and opened on the sheet.
QString gespeicherteRechnung(Hauptfenster& h) {
    const QString pfad = h.jahr() + QStringLiteral("/4711.rcn");
    QDir().mkpath(h.jahr());
    const bool ok = testdateien::schreiben(
        pfad, ";4711;29,99;B\xE4""ckerei Korn;Frau Korn;Markt 1;12345 Musterstadt;K-1;16.12.2026;\r\n"
              ";1;Farbe;2,00;10,00;19,00;3,193;20,00;EUR\r\n"
              ";2;Kaffee;1,00;9,99;7,00;0,654;9,99;EUR\r\n");
    return ok && belegOeffnen(*h.p, pfad) ? pfad : QString();
}
} // namespace

class TstPdfSpeichern : public QObject {
    Q_OBJECT
private slots:
    void rechnungAlsPdf();
    void ersetzenNurNachFrage();
    void angebotUndOhneNummer();
    void rechnungskorrektur();
    void rechnungskorrekturAbgelehnt();
    void festgeschriebenDieArchivierteFassung();
};

void TstPdfSpeichern::rechnungAlsPdf() {
    PDFWERKZEUGE_NOETIG("pdftotext");
    Hauptfenster h(Ini);
    fuellen(h);
    QCOMPARE(h.f->Command8->text(), QStringLiteral("Als PDF speichern"));
    QCOMPARE(h.f->Command8->accessibleName(), QStringLiteral("Als PDF speichern"));
    QTest::mouseClick(h.f->Command8, Qt::LeftButton);
    const QString pdf = h.jahr() + QStringLiteral("/4711.pdf");
    QVERIFY(QFile::exists(pdf));
    QCOMPARE(h.p->meldungen().last().titel, QStringLiteral("Als PDF speichern"));
    QVERIFY(h.p->meldungen().last().text.contains(QStringLiteral("4711.pdf")));
    const QString text = pw::seitentexte(pdf).join(QLatin1Char(' '));
    for (const QString& teil :
         {QStringLiteral("Rechnung Nr. :4711"), QStringLiteral("Bäckerei Korn"),
          QStringLiteral("Netto 7,00 % 9,34 EUR"), QStringLiteral("MWSt. 19,00 % 3,19 EUR"),
          QStringLiteral("RECHNUNGSBETRAG = 29,99 EUR"), QStringLiteral("Bezahlen per GiroCode")})
        QVERIFY2(text.contains(teil), qPrintable(teil));
    QCOMPARE(pw::info(pdf, QStringLiteral("Title")), QStringLiteral("Rechnung 4711"));
    // Issued: one journal line, and the archive keeps exactly the bytes of the file.
    QCOMPARE(testdateien::lesen(h.jahr() + QStringLiteral("/Archiv/4711.pdf")), testdateien::lesen(pdf));
    const QList<QByteArray> zeilen = testdateien::lesen(h.jahr() + QStringLiteral("/Rechnungsbuch.csv")).split('\n');
    QCOMPARE(zeilen.size(), 3); // header, one line, the empty rest after the last line end
    QVERIFY(zeilen[1].contains(";ausgestellt;4711;Rechnung;2026-12-16;"));
    // No document file is written by it, and the counter stays.
    QVERIFY(!QFile::exists(h.jahr() + QStringLiteral("/4711.rcn")));
    QVERIFY(h.zaehler().isEmpty());
}

void TstPdfSpeichern::ersetzenNurNachFrage() {
    Hauptfenster h(Ini);
    fuellen(h);
    const QString pdf = h.jahr() + QStringLiteral("/4711.pdf");
    QVERIFY(testdateien::schreiben(pdf, "alt"));
    h.p->setAntwortgeber([](const Programm::Meldung&) { return Programm::Antwort::Nein; });
    QTest::mouseClick(h.f->Command8, Qt::LeftButton);
    QCOMPARE(testdateien::lesen(pdf), QByteArray("alt"));
    QVERIFY(h.p->meldungen().last().text.contains(QStringLiteral("existiert bereits")));
    h.p->setAntwortgeber([](const Programm::Meldung&) { return Programm::Antwort::Ja; });
    QTest::mouseClick(h.f->Command8, Qt::LeftButton);
    QVERIFY(testdateien::lesen(pdf).startsWith("%PDF-"));
    QCOMPARE(testdateien::lesen(h.jahr() + QStringLiteral("/Archiv/4711.pdf")), testdateien::lesen(pdf));
}

void TstPdfSpeichern::angebotUndOhneNummer() {
    Hauptfenster h(Ini);
    fuellen(h);
    h.f->Check1[1]->setChecked(true);
    QTest::mouseClick(h.f->Command8, Qt::LeftButton);
    QVERIFY(QFile::exists(h.jahr() + QStringLiteral("/4711-Angebot.pdf")));
    QVERIFY(!QFile::exists(h.jahr() + QStringLiteral("/4711.pdf")));

    h.f->Text6->clear();
    const QStringList vorher = alleDateien(h.dir.path());
    QTest::mouseClick(h.f->Command8, Qt::LeftButton);
    QVERIFY(
        h.p->meldungen().last().text.startsWith(QStringLiteral("Es wurde keine Rechnungsnummer vergeben")));
    QCOMPARE(alleDateien(h.dir.path()), vorher);
}

void TstPdfSpeichern::rechnungskorrektur() {
    // An issued invoice corrected from the main window: the sheet becomes a new document with the
    // next number, today's date and every quantity negated; the user keeps what is credited, saves
    // it, and its first output issues it as a Rechnungskorrektur referring to the invoice.
    PDFWERKZEUGE_NOETIG("pdftotext");
    Hauptfenster h(Ini);
    const QString original = gespeicherteRechnung(h);
    QVERIFY2(QFile::exists(original), qPrintable(h.meldungstexte().join('|')));
    QTest::mouseClick(h.f->Command8, Qt::LeftButton); // issues 4711
    QVERIFY(QFile::exists(h.jahr() + QStringLiteral("/Archiv/4711.pdf")));

    h.p->meldungenLeeren();
    QCOMPARE(h.f->Command12->accessibleName(), QStringLiteral("Rechnungskorrektur"));
    QTest::mouseClick(h.f->Command12, Qt::LeftButton);
    QCOMPARE(h.p->meldungen().size(), 1);
    QCOMPARE(h.p->meldungen()[0].titel, QStringLiteral("Rechnungskorrektur"));
    QCOMPARE(h.p->meldungen()[0].symbol, Programm::Symbol::Information);
    const QString nummer = h.f->Text6->text();
    QVERIFY(!nummer.isEmpty() && nummer != QStringLiteral("4711"));
    QCOMPARE(h.f->Text7->text(), QStringLiteral("16.12.2026"));
    QCOMPARE(h.f->datei, QString());
    QCOMPARE(h.f->bezug, std::optional<Rechnungsbezug>(
                             Rechnungsbezug{Korrekturart::Rechnungskorrektur, "4711", "16.12.2026", 2026}));
    QCOMPARE(h.kundeLesen().mid(0, 5), (QStringList{"Bäckerei Korn", "Frau Korn", "Markt 1", "12345 Musterstadt", "K-1"}));
    QStringList positionen{h.zeileLesen(1).mid(1, 2).join(' '), h.zeileLesen(2).mid(1, 2).join(' ')};
    positionen.sort();
    QCOMPARE(positionen, (QStringList{"Farbe -2,00", "Kaffee -1,00"}));
    const QString bilder = qEnvironmentVariable("KONTORIX_BILDER");
    if (!bilder.isEmpty()) QVERIFY(h.f->grab().save(bilder + QStringLiteral("/rechnungskorrektur-blatt.png")));

    // One paint pot is credited: the coffee line goes, the quantity becomes -1.
    h.zeile(2, QStringList(8, QString()));
    h.zeile(1, {QStringLiteral("1"), QStringLiteral("Farbe"), QStringLiteral("-1,00"), QStringLiteral("10,00"),
                QStringLiteral("19,00")});
    h.f->MSFlexGrid1_LeaveCell();
    h.f->Command1_Click();
    const QString pfad = h.jahr() + QLatin1Char('/') + nummer + QStringLiteral(".rcn");
    QVERIFY2(QFile::exists(pfad), qPrintable(h.meldungstexte().join('|')));
    QVERIFY(testdateien::lesen(pfad).endsWith("#Bezug Rechnungskorrektur 4711 16.12.2026 2026\r\n"));

    QTest::mouseClick(h.f->Command8, Qt::LeftButton);
    const QString pdf = h.jahr() + QLatin1Char('/') + nummer + QStringLiteral(".pdf");
    QVERIFY2(QFile::exists(pdf), qPrintable(h.meldungstexte().join('|')));
    const QString text = pw::seitentexte(pdf).join(QLatin1Char(' '));
    for (const QString& teil :
         {QString(QStringLiteral("Rechnungskorrektur Nr. :") + nummer), QStringLiteral("Korrektur zu Rechnung 4711 vom 16.12.2026"),
          QStringLiteral("Bäckerei Korn"), QStringLiteral("-10,00")})
        QVERIFY2(text.contains(teil), qPrintable(teil + QStringLiteral(" | ") + text));
    QVERIFY(!text.contains(QStringLiteral("Gutschrift")));
    QVERIFY(!text.contains(QStringLiteral("Kaffee")));

    // The journal: the correction issued as one, the invoice still issued and marked corrected.
    const journal::Rechnungsbuch buch(h.dir.path(), 2026);
    const journal::Belegauskunft k = buch.belegauskunft(nummer);
    QVERIFY(k.stand);
    QCOMPARE(k.stand->status, journal::Belegstatus::Korrektur);
    // -1 × 10,00 gross at 19 %: tax 1,5966… → 1,60, net 8,40.
    QCOMPARE(k.stand->ausgabe.brutto.punktText(2), QStringLiteral("-10.00"));
    QCOMPARE(k.stand->ausgabe.steuer.punktText(2), QStringLiteral("-1.60"));
    const journal::Belegauskunft o = buch.belegauskunft(QStringLiteral("4711"));
    QCOMPARE(o.stand->status, journal::Belegstatus::Ausgestellt);
    QCOMPARE(o.stand->korrigiertDurch.size(), std::size_t(1));
    QCOMPARE(o.stand->korrigiertDurch[0].nummer, nummer);
    QCOMPARE(testdateien::lesen(h.jahr() + QStringLiteral("/Archiv/") + nummer + QStringLiteral(".pdf")),
             testdateien::lesen(pdf));

    // Opened again, it is still a correction.
    h.f->Command3_Click(4);
    QVERIFY(!h.f->bezug);
    QVERIFY(belegOeffnen(*h.p, pfad));
    QVERIFY(h.f->bezug && h.f->bezug->art == Korrekturart::Rechnungskorrektur);
}

void TstPdfSpeichern::rechnungskorrekturAbgelehnt() {
    // An offer, an invoice never issued and a cancelled one get no correction; the sheet stays.
    Hauptfenster h(Ini);
    const QString original = gespeicherteRechnung(h);
    QVERIFY(QFile::exists(original));
    const auto versuchen = [&h](const QString& teil) {
        h.p->meldungenLeeren();
        const QStringList dateien = alleDateien(h.dir.path());
        const QString nummer = h.f->Text6->text();
        QTest::mouseClick(h.f->Command12, Qt::LeftButton);
        const QString text = h.meldungstexte().join('|');
        if (!text.contains(teil) || h.f->Text6->text() != nummer || h.f->bezug || alleDateien(h.dir.path()) != dateien) {
            qWarning() << text;
            return false;
        }
        return true;
    };
    QVERIFY(versuchen(QStringLiteral("Die Rechnung 4711 ist noch nicht ausgestellt: Sie können sie ändern.")));
    h.f->Check1[1]->click();
    QVERIFY(versuchen(QStringLiteral("Korrigiert wird eine gespeicherte und ausgestellte Rechnung.")));
    h.f->Check1[1]->click();
    QTest::mouseClick(h.f->Command8, Qt::LeftButton); // issued
    QVERIFY2(!h.p->stornieren(original, false).isEmpty(), qPrintable(h.meldungstexte().join('|')));
    QVERIFY(versuchen(QStringLiteral("Die Rechnung 4711 ist bereits storniert")));
}

void TstPdfSpeichern::festgeschriebenDieArchivierteFassung() {
    // A locked, issued invoice saved as PDF again is the archived file, byte for byte, and needs no
    // new line; an archive file that was changed is reported and nothing goes out.
    Hauptfenster h(Ini + "[Zusatz]\r\nFestschreiben=1\r\n");
    QVERIFY(!gespeicherteRechnung(h).isEmpty());
    QTest::mouseClick(h.f->Command8, Qt::LeftButton);
    const QString pdf = h.jahr() + QStringLiteral("/4711.pdf");
    const QString archiv = h.jahr() + QStringLiteral("/Archiv/4711.pdf");
    const QByteArray ausgestellt = testdateien::lesen(archiv);
    QVERIFY(ausgestellt.startsWith("%PDF-"));
    const QString buch = h.jahr() + QStringLiteral("/Rechnungsbuch.csv");
    const QByteArray buchVorher = testdateien::lesen(buch);
    QVERIFY(QFile::remove(pdf));
    QTest::qWait(1100); // a PDF set anew would carry another time
    QTest::mouseClick(h.f->Command8, Qt::LeftButton);
    QCOMPARE(testdateien::lesen(pdf), ausgestellt);
    QCOMPARE(testdateien::lesen(buch), buchVorher);

    QFile::setPermissions(archiv, QFile::ReadOwner | QFile::WriteOwner);
    {
        QFile f(archiv);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(20);
        f.write("X");
    }
    QVERIFY(QFile::remove(pdf));
    h.p->meldungenLeeren();
    QTest::mouseClick(h.f->Command8, Qt::LeftButton);
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(h.p->meldungen().size(), 1);
    QVERIFY2(h.p->meldungen()[0].text.contains(QStringLiteral("fehlt im Archiv oder wurde verändert")),
             qPrintable(h.p->meldungen()[0].text));
    QCOMPARE(testdateien::lesen(buch), buchVorher);
}

QTEST_MAIN(TstPdfSpeichern)
#include "tst_pdf_speichern.moc"
