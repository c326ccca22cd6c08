// "Als PDF speichern" in the main window: the document as printed, in the year folder.
#include "documents/hauptfenster.h"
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
} // namespace

class TstPdfSpeichern : public QObject {
    Q_OBJECT
private slots:
    void rechnungAlsPdf();
    void ersetzenNurNachFrage();
    void angebotUndOhneNummer();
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

QTEST_MAIN(TstPdfSpeichern)
#include "tst_pdf_speichern.moc"
