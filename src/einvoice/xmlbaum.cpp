/*
 * Parses bytes with QXmlStreamReader into a tree of XmlKnoten that owns its children by value, and
 * offers lookups by local name on it. xmlLesen checks the size, then walks the token stream with a
 * stack of open nodes and stops at the first DTD, entity reference or exceeded limit. The result
 * holds either the root or a German error text.
 */
#include "einvoice/xmlbaum.h"

#include <QXmlStreamReader>

// Linear search; with several children of the same name only the first is found, so alle is needed
// for the rest.
const XmlKnoten* XmlKnoten::kind(QStringView n) const {
    for (const XmlKnoten& k : kinder)
        if (k.name == n) return &k;
    return nullptr;
}

std::vector<const XmlKnoten*> XmlKnoten::alle(QStringView n) const {
    std::vector<const XmlKnoten*> aus;
    for (const XmlKnoten& k : kinder)
        if (k.name == n) aus.push_back(&k);
    return aus;
}

QString XmlKnoten::attribut(QStringView n) const {
    for (const auto& [name, wert] : attribute)
        if (name == n) return wert;
    return {};
}

// Each step takes the first child of that name; an empty list yields this node itself.
const XmlKnoten* XmlKnoten::pfad(std::initializer_list<QStringView> namen) const {
    const XmlKnoten* k = this;
    for (QStringView n : namen) {
        k = k->kind(n);
        if (!k) return nullptr;
    }
    return k;
}

XmlGelesen xmlLesen(const QByteArray& daten) {
    XmlGelesen g;
    // Checked before any parsing, so an oversized file is never read; the message shows the limit
    // in whole megabytes, 32.
    if (daten.size() > xmlgrenzen::Bytes) {
        g.fehler =
            QStringLiteral("Die XML-Datei ist größer als %1 MB.").arg(xmlgrenzen::Bytes / (1024 * 1024));
        return g;
    }
    QXmlStreamReader r(daten);
    // Nothing outside the document is ever fetched; a DTD is refused below before it is used.
    r.setEntityResolver(nullptr);
    // Pointers to the open elements, root first. A new child is appended to the innermost open
    // node's kinder, which may move that vector, but every earlier sibling there is already closed
    // and popped, so no pointer on the stack is left dangling.
    std::vector<XmlKnoten*> stapel;
    XmlKnoten wurzel;
    bool wurzelGesehen = false;
    qsizetype elemente = 0;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::DTD:
            g.fehler = QStringLiteral(
                "Die XML-Datei enthält eine Dokumenttypdefinition (DTD); solche Dateien werden "
                "aus Sicherheitsgründen nicht gelesen.");
            return g;
        case QXmlStreamReader::EntityReference:
            g.fehler =
                QStringLiteral("Die XML-Datei verwendet eine nicht erlaubte Entität („%1“).").arg(r.name());
            return g;
        case QXmlStreamReader::StartElement: {
            // Counted before the element is stored: the 1,000,001st start element ends reading.
            if (++elemente > xmlgrenzen::Elemente) {
                g.fehler =
                    QStringLiteral("Die XML-Datei hat mehr als %1 Elemente.").arg(xmlgrenzen::Elemente);
                return g;
            }
            // The stack size is the depth of the new element's parent, so at most 64 elements are
            // open at once and a 65th level is refused.
            if (static_cast<int>(stapel.size()) >= xmlgrenzen::Tiefe) {
                g.fehler = QStringLiteral("Die XML-Datei ist tiefer als %1 Ebenen verschachtelt.")
                               .arg(xmlgrenzen::Tiefe);
                return g;
            }
            XmlKnoten* k = nullptr;
            if (stapel.empty()) {
                if (wurzelGesehen) break; // the reader reports a second root as an error
                wurzelGesehen = true;
                k = &wurzel;
            } else {
                k = &stapel.back()->kinder.emplace_back();
            }
            k->name = r.name().toString();
            for (const QXmlStreamAttribute& a : r.attributes())
                k->attribute.emplace_back(a.name().toString(), a.value().toString());
            stapel.push_back(k);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!stapel.empty()) stapel.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Whitespace-only text is kept only once the element already has other text, so
            // indentation before an element's first content is dropped while spacing after text
            // survives.
            if (!stapel.empty() && !r.isWhitespace())
                stapel.back()->text += r.text();
            else if (!stapel.empty() && !stapel.back()->text.isEmpty())
                stapel.back()->text += r.text();
            break;
        default:
            break;
        }
    }
    if (r.hasError()) {
        // The reader's own error texts are English; the place tells the user where to look.
        g.fehler = QStringLiteral("Die Datei ist kein wohlgeformtes XML (Zeile %1, Spalte %2%3).")
                       .arg(r.lineNumber())
                       .arg(r.columnNumber())
                       .arg(r.error() == QXmlStreamReader::PrematureEndOfDocumentError
                                ? QStringLiteral(": sie endet vorzeitig")
                                : QString());
        return g;
    }
    if (!wurzelGesehen) {
        g.fehler = QStringLiteral("Die Datei enthält kein XML-Dokument.");
        return g;
    }
    g.wurzel = std::move(wurzel);
    return g;
}
