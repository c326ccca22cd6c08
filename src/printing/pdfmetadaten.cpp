#include "printing/pdfmetadaten.h"

#include <QXmlStreamWriter>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QUtil.hh>

#include <cstdlib>

namespace {
const QString NsX = QStringLiteral("adobe:ns:meta/");
const QString NsRdf = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
const QString NsDc = QStringLiteral("http://purl.org/dc/elements/1.1/");
const QString NsXmp = QStringLiteral("http://ns.adobe.com/xap/1.0/");
const QString NsPdf = QStringLiteral("http://ns.adobe.com/pdf/1.3/");
const QString NsPdfaid = QStringLiteral("http://www.aiim.org/pdfa/ns/id/");
const QString NsExtension = QStringLiteral("http://www.aiim.org/pdfa/ns/extension/");
const QString NsSchema = QStringLiteral("http://www.aiim.org/pdfa/ns/schema#");
const QString NsProperty = QStringLiteral("http://www.aiim.org/pdfa/ns/property#");
const QString NsFx = QStringLiteral("urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#");

/// Control characters are not allowed in XML 1.0 and would make the two places disagree.
QString bereinigt(QString text) {
    for (QChar& c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char(' ');
    return text;
}

QString versatz(const QDateTime& t, const QString& trenner, const QString& ende) {
    const int sekunden = t.offsetFromUtc();
    if (sekunden == 0) return QStringLiteral("Z");
    const int minuten = std::abs(sekunden) / 60;
    return QLatin1Char(sekunden < 0 ? '-' : '+') +
           QStringLiteral("%1").arg(minuten / 60, 2, 10, QLatin1Char('0')) + trenner +
           QStringLiteral("%1").arg(minuten % 60, 2, 10, QLatin1Char('0')) + ende;
}

QString xmpDatum(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + versatz(t, QStringLiteral(":"), QString());
}

/// One rdf:Description carrying the properties of one namespace.
class Beschreibung {
public:
    Beschreibung(QXmlStreamWriter& w, const QString& ns, const QString& praefix) : m_w(w) {
        m_w.writeStartElement(NsRdf, QStringLiteral("Description"));
        m_w.writeNamespace(ns, praefix);
        m_w.writeAttribute(NsRdf, QStringLiteral("about"), QString());
    }
    ~Beschreibung() { m_w.writeEndElement(); }
    Beschreibung(const Beschreibung&) = delete;
    Beschreibung& operator=(const Beschreibung&) = delete;

private:
    QXmlStreamWriter& m_w;
};

void wertSchreiben(QXmlStreamWriter& w, const QString& ns, const QString& name, const QString& wert) {
    if (!wert.isEmpty()) w.writeTextElement(ns, name, wert);
}

/// A property holding one value in an RDF container (rdf:Alt for a title, rdf:Seq for authors).
void containerSchreiben(QXmlStreamWriter& w, const QString& ns, const QString& name, const QString& art,
                        const QString& wert, bool sprache) {
    if (wert.isEmpty()) return;
    w.writeStartElement(ns, name);
    w.writeStartElement(NsRdf, art);
    w.writeStartElement(NsRdf, QStringLiteral("li"));
    if (sprache) w.writeAttribute(QStringLiteral("xml:lang"), QStringLiteral("x-default"));
    w.writeCharacters(wert);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
}

void facturXSchema(QXmlStreamWriter& w) {
    {
        w.writeStartElement(NsRdf, QStringLiteral("Description"));
        w.writeNamespace(NsExtension, QStringLiteral("pdfaExtension"));
        w.writeNamespace(NsSchema, QStringLiteral("pdfaSchema"));
        w.writeNamespace(NsProperty, QStringLiteral("pdfaProperty"));
        w.writeAttribute(NsRdf, QStringLiteral("about"), QString());
        w.writeStartElement(NsExtension, QStringLiteral("schemas"));
        w.writeStartElement(NsRdf, QStringLiteral("Bag"));
        w.writeStartElement(NsRdf, QStringLiteral("li"));
        w.writeAttribute(NsRdf, QStringLiteral("parseType"), QStringLiteral("Resource"));
        w.writeTextElement(NsSchema, QStringLiteral("schema"),
                           QStringLiteral("Factur-X PDFA Extension Schema"));
        w.writeTextElement(NsSchema, QStringLiteral("namespaceURI"), NsFx);
        w.writeTextElement(NsSchema, QStringLiteral("prefix"), QStringLiteral("fx"));
        w.writeStartElement(NsSchema, QStringLiteral("property"));
        w.writeStartElement(NsRdf, QStringLiteral("Seq"));
        const std::pair<const char*, const char*> felder[] = {
            {"DocumentFileName", "The name of the embedded XML document"},
            {"DocumentType", "The type of the hybrid document in capital letters, e.g. INVOICE or ORDER"},
            {"Version", "The actual version of the standard applying to the embedded XML document"},
            {"ConformanceLevel", "The conformance level of the embedded XML document"},
        };
        for (const auto& [name, text] : felder) {
            w.writeStartElement(NsRdf, QStringLiteral("li"));
            w.writeAttribute(NsRdf, QStringLiteral("parseType"), QStringLiteral("Resource"));
            w.writeTextElement(NsProperty, QStringLiteral("name"), QString::fromLatin1(name));
            w.writeTextElement(NsProperty, QStringLiteral("valueType"), QStringLiteral("Text"));
            w.writeTextElement(NsProperty, QStringLiteral("category"), QStringLiteral("external"));
            w.writeTextElement(NsProperty, QStringLiteral("description"), QString::fromLatin1(text));
            w.writeEndElement();
        }
        w.writeEndElement(); // Seq
        w.writeEndElement(); // property
        w.writeEndElement(); // li
        w.writeEndElement(); // Bag
        w.writeEndElement(); // schemas
        w.writeEndElement(); // Description
    }
    Beschreibung fx(w, NsFx, QStringLiteral("fx"));
    w.writeTextElement(NsFx, QStringLiteral("DocumentType"), QStringLiteral("INVOICE"));
    w.writeTextElement(NsFx, QStringLiteral("DocumentFileName"), QStringLiteral("factur-x.xml"));
    w.writeTextElement(NsFx, QStringLiteral("Version"), QStringLiteral("1.0"));
    w.writeTextElement(NsFx, QStringLiteral("ConformanceLevel"), QStringLiteral("EN 16931"));
}

QString textLesen(QPDFObjectHandle info, const char* schluessel) {
    QPDFObjectHandle wert = info.getKey(schluessel);
    return wert.isString() ? QString::fromStdString(wert.getUTF8Value()) : QString();
}

QDateTime datumLesen(QPDFObjectHandle info, const char* schluessel) {
    QPDFObjectHandle wert = info.getKey(schluessel);
    QUtil::QPDFTime z;
    if (!wert.isString() || !QUtil::pdf_time_to_qpdf_time(wert.getUTF8Value(), &z)) return {};
    // qpdf counts the offset in minutes behind UTC.
    const QDateTime t(QDate(z.year, z.month, z.day), QTime(z.hour, z.minute, z.second), Qt::OffsetFromUTC,
                      -z.tz_delta * 60);
    return t.isValid() ? t : QDateTime();
}

void textSetzen(QPDFObjectHandle info, const char* schluessel, const QString& wert) {
    if (wert.isEmpty())
        info.removeKey(schluessel);
    else
        info.replaceKey(schluessel, QPDFObjectHandle::newUnicodeString(wert.toStdString()));
}

void datumSetzen(QPDFObjectHandle info, const char* schluessel, const QDateTime& wert) {
    if (!wert.isValid())
        info.removeKey(schluessel);
    else
        info.replaceKey(schluessel, QPDFObjectHandle::newString(pdfDatum(wert).toStdString()));
}
} // namespace

QString pdfDatum(const QDateTime& t) {
    return QStringLiteral("D:") + t.toString(QStringLiteral("yyyyMMddHHmmss")) +
           versatz(t, QStringLiteral("'"), QStringLiteral("'"));
}

QDateTime pdfJetzt() {
    const QDateTime jetzt = QDateTime::currentDateTime();
    const QDateTime t = jetzt.addMSecs(-jetzt.time().msec());
    return t.toOffsetFromUtc(t.offsetFromUtc());
}

QByteArray xmpPaket(const PdfAngaben& a, const PdfaKennung& k) {
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeProcessingInstruction(QStringLiteral("xpacket"),
                                 QStringLiteral("begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\""));
    w.writeNamespace(NsX, QStringLiteral("x"));
    w.writeNamespace(NsRdf, QStringLiteral("rdf"));
    w.writeStartElement(NsX, QStringLiteral("xmpmeta"));
    w.writeStartElement(NsRdf, QStringLiteral("RDF"));
    {
        Beschreibung b(w, NsDc, QStringLiteral("dc"));
        w.writeTextElement(NsDc, QStringLiteral("format"), QStringLiteral("application/pdf"));
        containerSchreiben(w, NsDc, QStringLiteral("title"), QStringLiteral("Alt"), bereinigt(a.titel), true);
        containerSchreiben(w, NsDc, QStringLiteral("creator"), QStringLiteral("Seq"), bereinigt(a.autor),
                           false);
    }
    {
        Beschreibung b(w, NsXmp, QStringLiteral("xmp"));
        wertSchreiben(w, NsXmp, QStringLiteral("CreatorTool"), bereinigt(a.programm));
        if (a.erstellt.isValid())
            w.writeTextElement(NsXmp, QStringLiteral("CreateDate"), xmpDatum(a.erstellt));
        if (a.geaendert.isValid()) {
            w.writeTextElement(NsXmp, QStringLiteral("ModifyDate"), xmpDatum(a.geaendert));
            w.writeTextElement(NsXmp, QStringLiteral("MetadataDate"), xmpDatum(a.geaendert));
        }
    }
    if (!a.produzent.isEmpty()) {
        Beschreibung b(w, NsPdf, QStringLiteral("pdf"));
        w.writeTextElement(NsPdf, QStringLiteral("Producer"), bereinigt(a.produzent));
    }
    {
        Beschreibung b(w, NsPdfaid, QStringLiteral("pdfaid"));
        w.writeTextElement(NsPdfaid, QStringLiteral("part"), QString::number(k.teil));
        w.writeTextElement(NsPdfaid, QStringLiteral("conformance"), QStringLiteral("B"));
    }
    if (k.facturX) facturXSchema(w);
    w.writeEndElement(); // RDF
    w.writeEndElement(); // xmpmeta
    w.writeProcessingInstruction(QStringLiteral("xpacket"), QStringLiteral("end=\"w\""));
    // Auto-formatting puts a line break before the first processing instruction; the packet
    // header belongs at the start.
    xml = xml.trimmed();
    xml.append('\n');
    return xml;
}

PdfAngaben pdfAngabenLesen(QPDF& pdf) {
    PdfAngaben a;
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    if (!info.isDictionary()) return a;
    a.titel = textLesen(info, "/Title");
    a.autor = textLesen(info, "/Author");
    a.programm = textLesen(info, "/Creator");
    a.produzent = textLesen(info, "/Producer");
    a.erstellt = datumLesen(info, "/CreationDate");
    a.geaendert = datumLesen(info, "/ModDate");
    return a;
}

void pdfAngabenSchreiben(QPDF& pdf, const PdfAngaben& a, const PdfaKennung& k) {
    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    if (!info.isDictionary()) {
        info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        trailer.replaceKey("/Info", info);
    }
    textSetzen(info, "/Title", bereinigt(a.titel));
    textSetzen(info, "/Author", bereinigt(a.autor));
    textSetzen(info, "/Creator", bereinigt(a.programm));
    textSetzen(info, "/Producer", bereinigt(a.produzent));
    datumSetzen(info, "/CreationDate", a.erstellt);
    datumSetzen(info, "/ModDate", a.geaendert);

    const QByteArray xmp = xmpPaket(a, k);
    QPDFObjectHandle strom = QPDFObjectHandle::newStream(&pdf, std::string(xmp.constData(), xmp.size()));
    strom.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
    strom.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
    pdf.getRoot().replaceKey("/Metadata", strom);
}
