#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QXmlStreamWriter>
#include <utility>

class QDate;

/// An XML document being written into memory, with the few forms both invoice syntaxes need.
/// Elements with empty text are left out: an e-invoice carries no empty elements.
class XmlAusgabe {
public:
    /// Name and value of an attribute; one with an empty value is left out.
    using Attribute = std::pair<QString, QString>;

    XmlAusgabe();

    void start(const QString& ns, const QString& name) { m_w.writeStartElement(ns, name); }
    void ende() { m_w.writeEndElement(); }
    /// Declared on the next element started (call before the root for prefixes used throughout).
    void namensraum(const QString& ns, const QString& praefix) { m_w.writeNamespace(ns, praefix); }
    /// <name a="…">text</name>, nothing when `text` is empty.
    void text(const QString& ns, const QString& name, const QString& text,
              const QList<Attribute>& attribute = {});
    /// <aussen><innen>text</innen></aussen>, nothing when `text` is empty.
    void umschlossen(const QString& nsAussen, const QString& aussen, const QString& nsInnen,
                     const QString& innen, const QString& text);
    /// The complete document, UTF-8.
    QByteArray fertig();

private:
    QByteArray m_bytes;
    QBuffer m_puffer;
    QXmlStreamWriter m_w;
};
