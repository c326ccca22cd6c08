/*
 * Builds an indented XML document in memory: a QXmlStreamWriter writes through a QBuffer into
 * m_bytes. The constructor opens the buffer and writes the declaration, callers then add elements,
 * and fertig ends the document and returns the bytes.
 */
#include "einvoice/xmlausgabe.h"

// m_bytes is declared before m_puffer, so the buffer is handed an array that already exists.
XmlAusgabe::XmlAusgabe() : m_puffer(&m_bytes) {
    m_puffer.open(QIODevice::WriteOnly);
    m_w.setDevice(&m_puffer);
    m_w.setAutoFormatting(true);
    m_w.setAutoFormattingIndent(2);
    m_w.writeStartDocument();
}

void XmlAusgabe::text(const QString& ns, const QString& name, const QString& text,
                      const QList<Attribute>& attribute) {
    if (text.isEmpty()) return;
    m_w.writeStartElement(ns, name);
    for (const auto& [a, wert] : attribute)
        if (!wert.isEmpty()) m_w.writeAttribute(a, wert);
    m_w.writeCharacters(text);
    m_w.writeEndElement();
}

void XmlAusgabe::umschlossen(const QString& nsAussen, const QString& aussen, const QString& nsInnen,
                             const QString& innen, const QString& text) {
    if (text.isEmpty()) return;
    m_w.writeStartElement(nsAussen, aussen);
    m_w.writeTextElement(nsInnen, innen, text);
    m_w.writeEndElement();
}

QByteArray XmlAusgabe::fertig() {
    m_w.writeEndDocument();
    m_puffer.close();
    return m_bytes;
}
