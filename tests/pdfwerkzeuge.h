#pragma once

// Reading written PDF files and QR codes back through independent tools: poppler-utils (pdftotext,
// pdfinfo, pdffonts, pdfdetach, pdftoppm, pdfimages), qpdf and zbar-tools (zbarimg).

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <QtTest>

#include "umgebung.h"

namespace pdfwerkzeuge {

struct Lauf {
    int code = -1; ///< exit code; -1 when the tool did not run to its end
    QByteArray aus;
    QByteArray fehler;
    bool ok() const { return code == 0; }
    QString text() const { return QString::fromUtf8(aus); }
};

inline Lauf lauf(const QString& programm, const QStringList& argumente) {
    Lauf l;
    QProcess p;
    p.start(QStandardPaths::findExecutable(programm), argumente);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return l;
    }
    l.aus = p.readAllStandardOutput();
    l.fehler = p.readAllStandardError();
    if (p.exitStatus() == QProcess::NormalExit) l.code = p.exitCode();
    return l;
}

/// The text of each page (pdftotext -layout), runs of blanks as one.
inline QStringList seitentexte(const QString& pdf) {
    QStringList seiten;
    const Lauf l = lauf(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    const QStringList roh = l.text().split(QChar(0x0C));
    for (const QString& s : roh)
        seiten.append(s.simplified());
    // pdftotext ends the last page with a form feed as well.
    if (seiten.size() > 1 && seiten.last().isEmpty()) seiten.removeLast();
    return seiten;
}

/// One line "Name: value" of pdfinfo's output (with -isodates), value trimmed.
inline QString info(const QString& pdf, const QString& feld) {
    const Lauf l = lauf(QStringLiteral("pdfinfo"), {QStringLiteral("-isodates"), pdf});
    const QRegularExpression re(QStringLiteral("^") + QRegularExpression::escape(feld) +
                                    QStringLiteral(":[ \\t]*(.*)$"),
                                QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = re.match(l.text());
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

/// The XMP metadata as pdfinfo -meta prints it.
inline QString xmp(const QString& pdf) {
    return lauf(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), pdf}).text();
}

/// The text inside every element of an XML document (descendants included, blanks simplified), keyed
/// "{namespace}name"; read namespace-aware, so any prefixes will do.
inline QMultiMap<QString, QString> xmlWerte(const QString& xml) {
    QMultiMap<QString, QString> werte;
    QXmlStreamReader r(xml);
    QList<QPair<QString, QString>> offen;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement:
            offen.append(
                {QLatin1Char('{') + r.namespaceUri().toString() + QLatin1Char('}') + r.name().toString(),
                 QString()});
            break;
        case QXmlStreamReader::Characters:
            for (auto& e : offen)
                e.second += r.text();
            break;
        case QXmlStreamReader::EndElement:
            werte.insert(offen.last().first, offen.last().second.simplified());
            offen.removeLast();
            break;
        default:
            break;
        }
    }
    if (r.hasError()) werte.insert(QStringLiteral("fehler"), r.errorString());
    return werte;
}

/// Checks what PDF/A asks of the metadata: pdfaid part `teil`, conformance B, and an XMP packet that
/// says what the information dictionary says (title, author, creating program, producer, dates).
/// Answers the XMP values (`xmlWerte`); the caller checks QTest::currentTestFailed().
inline QMultiMap<QString, QString> pdfaMetadaten(const QString& pdf, int teil) {
    const QString paket = xmp(pdf);
    const QMultiMap<QString, QString> w = xmlWerte(paket);
    const auto zeit = [](const QString& t) { return QDateTime::fromString(t, Qt::ISODate); };
    [&] {
        QVERIFY2(paket.startsWith(QStringLiteral("<?xpacket begin=\"\uFEFF\"")), qPrintable(paket.left(40)));
        QVERIFY(paket.trimmed().endsWith(QStringLiteral("<?xpacket end=\"w\"?>")));
        QVERIFY2(!w.contains(QStringLiteral("fehler")), qPrintable(w.value(QStringLiteral("fehler"))));
        QCOMPARE(w.values(QStringLiteral("{http://www.aiim.org/pdfa/ns/id/}part")),
                 QStringList{QString::number(teil)});
        QCOMPARE(w.values(QStringLiteral("{http://www.aiim.org/pdfa/ns/id/}conformance")), QStringList{"B"});
        QCOMPARE(w.values(QStringLiteral("{http://purl.org/dc/elements/1.1/}title")),
                 QStringList{info(pdf, QStringLiteral("Title"))});
        QCOMPARE(w.values(QStringLiteral("{http://purl.org/dc/elements/1.1/}creator")),
                 QStringList{info(pdf, QStringLiteral("Author"))});
        QCOMPARE(w.value(QStringLiteral("{http://ns.adobe.com/xap/1.0/}CreatorTool")),
                 info(pdf, QStringLiteral("Creator")));
        QCOMPARE(w.value(QStringLiteral("{http://ns.adobe.com/pdf/1.3/}Producer")),
                 info(pdf, QStringLiteral("Producer")));
        const QDateTime erstellt = zeit(info(pdf, QStringLiteral("CreationDate")));
        QVERIFY(erstellt.isValid());
        QCOMPARE(zeit(w.value(QStringLiteral("{http://ns.adobe.com/xap/1.0/}CreateDate"))), erstellt);
        QCOMPARE(zeit(w.value(QStringLiteral("{http://ns.adobe.com/xap/1.0/}ModifyDate"))),
                 zeit(info(pdf, QStringLiteral("ModDate"))));
    }();
    return w;
}

/// The fonts pdffonts lists, each with its "emb" column ("yes" or "no").
inline QList<QPair<QString, QString>> schriften(const QString& pdf) {
    QList<QPair<QString, QString>> liste;
    const QStringList zeilen = lauf(QStringLiteral("pdffonts"), {pdf}).text().split(QLatin1Char('\n'));
    // Name, type (may hold blanks), encoding, emb, sub, uni, object number, generation.
    for (qsizetype i = 2; i < zeilen.size(); ++i) {
        const QStringList t = zeilen[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (t.size() >= 8) liste.append({t.first(), t[t.size() - 5]});
    }
    return liste;
}

/// The data of the QR code in a picture file, bytes as encoded (no charset conversion).
inline QByteArray qrLesen(const QString& bild) {
    Lauf l = lauf(QStringLiteral("zbarimg"),
                  {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), bild});
    if (!l.ok()) return {};
    return l.aus;
}

/// The objects of a PDF file as qpdf --json (version 2) shows them: names as "/Name", strings as
/// "u:text", references as "5 0 R".
class Objekte {
public:
    explicit Objekte(const QString& pdf) {
        const Lauf l =
            lauf(QStringLiteral("qpdf"), {QStringLiteral("--json"), QStringLiteral("--json-key=qpdf"), pdf});
        const QJsonArray teile =
            QJsonDocument::fromJson(l.aus).object().value(QStringLiteral("qpdf")).toArray();
        m_kopf = teile.at(0).toObject();
        m_objekte = teile.at(1).toObject();
    }
    bool ok() const { return !m_objekte.isEmpty(); }
    QString pdfVersion() const { return m_kopf.value(QStringLiteral("pdfversion")).toString(); }
    /// The dictionary of an object or a stream; a reference is followed.
    QJsonObject dict(const QJsonValue& v) const {
        if (v.isObject()) return v.toObject();
        const QJsonObject o = m_objekte.value(QStringLiteral("obj:") + v.toString()).toObject();
        if (o.contains(QStringLiteral("stream")))
            return o.value(QStringLiteral("stream")).toObject().value(QStringLiteral("dict")).toObject();
        return o.value(QStringLiteral("value")).toObject();
    }
    QJsonObject trailer() const {
        return m_objekte.value(QStringLiteral("trailer"))
            .toObject()
            .value(QStringLiteral("value"))
            .toObject();
    }
    QJsonObject katalog() const { return dict(trailer().value(QStringLiteral("/Root"))); }

private:
    QJsonObject m_kopf;
    QJsonObject m_objekte;
};

} // namespace pdfwerkzeuge

/// Ends the test when one of the named tools is not installed (Makefile: TEST_PAKETE): skipped, or
/// failed in a CI run (umgebung.h).
#define PDFWERKZEUGE_NOETIG(...) PROGRAMME_NOETIG("poppler-utils, qpdf, zbar-tools", __VA_ARGS__)
