#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>
#include <utility>
#include <vector>

// An XML document read into a small tree for the e-invoice readers, refusing what a hostile file
// could use against the reader: a document type definition (and with it every entity
// declaration) is refused before anything of it is used, external entities are never resolved,
// and size, depth and the number of elements are limited. Elements and attributes are found by
// their local names; both invoice syntaxes use each name for one thing only.

struct XmlKnoten {
    QString name;                                       ///< local name
    std::vector<std::pair<QString, QString>> attribute; ///< local name and value
    QString text; ///< the character data directly inside (CDATA included)
    std::vector<XmlKnoten> kinder;

    /// The first child named `name`, or nullptr.
    const XmlKnoten* kind(QStringView name) const;
    /// All children named `name`, in document order.
    std::vector<const XmlKnoten*> alle(QStringView name) const;
    /// The value of attribute `name`, or "" when it is missing.
    QString attribut(QStringView name) const;
    /// The node at the end of a path of child names, or nullptr.
    const XmlKnoten* pfad(std::initializer_list<QStringView> namen) const;
};

struct XmlGelesen {
    std::optional<XmlKnoten> wurzel;
    QString fehler; ///< German, when the bytes are no XML document the readers accept
};

namespace xmlgrenzen {
constexpr qsizetype Bytes = 32 * 1024 * 1024; ///< an XML e-invoice larger than this is refused
constexpr int Tiefe = 64;                     ///< nesting of elements
constexpr qsizetype Elemente = 1000000;       ///< elements in one document
} // namespace xmlgrenzen

/// The document in `daten`, or why it cannot be read (not well-formed, a DTD, beyond the limits).
XmlGelesen xmlLesen(const QByteArray& daten);
