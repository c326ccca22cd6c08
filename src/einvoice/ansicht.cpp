/*
 * Turns an e-invoice model into a readable page and from there into a PDF. `erechnungsansicht`
 * gathers the title, the verdict on the rule findings, the findings themselves and a GiroCode
 * picture when the payment allows one. `ERechnungsdokument` registers that picture and lets
 * `seiteSetzen` fill a `QTextDocument` through `Setzer`, which holds the single cursor and the
 * flag that decides whether the next paragraph reuses an empty block. `erechnungDrucken` gives
 * that document page margins and a page size, then draws it page by page, scaled onto a paged
 * device with a page number under each page. `erechnungsPdf` and `erechnungsdateiAnzeigen` wrap
 * this for saving to a file and for the command path.
 */
#include "einvoice/ansicht.h"

#include "base/dateihilfen.h"
#include "base/dateizugriff.h"
#include "einvoice/codes.h"
#include "einvoice/leser.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFont>

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextStream>
#include <QTextTable>

// The resolution text documents are laid out in (Qt's own, exported by QtGui): a document pixel
// is 1/qt_defaultDpiX() inch on paper.
Q_GUI_EXPORT int qt_defaultDpiX();
// The vertical resolution is needed only for printing, where it turns the page height and margins
// into document pixels.
Q_GUI_EXPORT int qt_defaultDpiY();

namespace {

/// A break within a paragraph.
constexpr QChar Umbruch = QChar::LineSeparator;
// A no-break space keeps an amount and its currency, or a quantity and its unit, on one line.
constexpr QChar Hartes = QChar(0xA0);

/// Text from the file as it is set: its line breaks are breaks within the paragraph, tabs and
/// other control characters blanks (a tab would jump to the next column), and the characters a
/// text document keeps for its own frames and objects are never taken from the file.
QString f(const QString& text) {
    QString s = text;
    // "\r\n" is folded first; otherwise the loop below would turn a Windows line ending into two
    // breaks.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& c : s) {
        const char16_t u = c.unicode();
        // Paragraph separators, vertical tab, form feed and NEL would start new blocks or pages in
        // a text document, so they become breaks within the paragraph.
        if (u == u'\n' || u == u'\r' || u == 0x2029 || u == 0x0B || u == 0x0C || u == 0x85)
            c = Umbruch;
        else if (u < 0x20 || u == 0x7F)
            c = QLatin1Char(' ');
        else if (u == 0xFDD0 || u == 0xFDD1 || u == 0xFDD2 || u == 0xFFFC)
            c = QChar::ReplacementCharacter;
    }
    return s;
}

/// "1.234.567,89": a decimal text with a point, in German with groups of thousands.
QString deutscheZahl(const QString& punktText) {
    QString ganz = punktText;
    QString rest;
    // The text is split at the first point only: the part before it gets the groups, and the rest
    // follows after a decimal comma.
    if (const qsizetype p = punktText.indexOf(QLatin1Char('.')); p >= 0) {
        ganz = punktText.left(p);
        rest = QLatin1Char(',') + punktText.mid(p + 1);
    }
    // The sign is removed before grouping so it does not count as a digit. For "-1234567.89", ganz
    // becomes "1234567"; points go in at index 4 and then 1, which gives "-1.234.567,89".
    const bool minus = ganz.startsWith(QLatin1Char('-'));
    if (minus) ganz.remove(0, 1);
    // Because the condition is i > 0, no point is put in front of the first digit: "123456" gets
    // one point at index 3 and becomes "123.456".
    for (qsizetype i = ganz.size() - 3; i > 0; i -= 3)
        ganz.insert(i, QLatin1Char('.'));
    return (minus ? QStringLiteral("-") : QString()) + ganz + rest;
}

QString betrag(const Geld& g) {
    // An unusable amount is shown as "?" so that no wrong figure appears on the page.
    if (!g.gueltig()) return QStringLiteral("?");
    return deutscheZahl(g.punktText(2));
}

QString betrag(const Geld& g, const QString& waehrung) {
    return betrag(g) + Hartes + f(waehrung);
}

QString zahl(const Dezimal& d, int mindestens) {
    return deutscheZahl(d.text(mindestens));
}

QString prozent(const std::optional<Geld>& p) {
    // An absent or invalid rate gives an empty text, so the rate column stays blank instead of
    // showing "%".
    if (!p || !p->gueltig()) return {};
    return deutscheZahl(p->punktTextKurz(0)) + QStringLiteral("\u00A0%");
}

QString datum(const QDate& d) {
    // An invalid date gives "", and `Setzer::angabe` then leaves out the whole row.
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString zeitraum(const Zeitraum& z) {
    // Callers only pass periods that are not `leer()`, so at least one of the two dates is
    // expected to be set here.
    if (z.von.isValid() && z.bis.isValid()) return datum(z.von) + QStringLiteral(" bis ") + datum(z.bis);
    if (z.von.isValid()) return QStringLiteral("ab ") + datum(z.von);
    return QStringLiteral("bis ") + datum(z.bis);
}

/// "DE02 1203 0000 0000 2020 51"
QString ibanGruppiert(const QString& iban) {
    // The IBAN is normalised first and then cut into groups of four joined by blanks; the last
    // group may be shorter.
    const QString n = ibanNormiert(iban);
    QString t;
    for (qsizetype i = 0; i < n.size(); i += 4)
        t += (i ? QStringLiteral(" ") : QString()) + n.mid(i, 4);
    return t;
}

/// A value with a small addition after it: "04011000-12345-03 (Schema 0204)".
struct Wert {
    QString text;
    QString klein;
    // An entry that is empty in both parts is skipped completely by `Setzer::angabe`.
    bool leer() const { return text.isEmpty() && klein.isEmpty(); }
};

Wert kennung(const Kennung& k) {
    // The scheme goes into the small addition, and only when the file names one.
    if (k.schema.isEmpty()) return {f(k.wert), {}};
    return {f(k.wert), QStringLiteral("(Schema ") + f(k.schema) + QLatin1Char(')')};
}

/// The same in one text, for a line of small print.
QString kennungText(const Kennung& k) {
    const Wert w = kennung(k);
    return w.klein.isEmpty() ? w.text : w.text + QLatin1Char(' ') + w.klein;
}

QString anschrift(const Anschrift& a) {
    QStringList z;
    for (const QString& t : {a.strasse, a.zusatz, a.zeile3})
        if (!t.trimmed().isEmpty()) z << f(t);
    // Postcode and town are joined and then trimmed, so a missing one leaves no stray blank.
    const QString ort = QString(a.plz + QLatin1Char(' ') + a.ort).trimmed();
    if (!ort.isEmpty()) z << f(ort);
    if (!a.region.isEmpty()) z << f(a.region);
    // The country is shown only when it is not "DE".
    if (!a.land.isEmpty() && a.land != QStringLiteral("DE")) z << f(a.land);
    // The address parts are joined with in-paragraph breaks so the address stays one block under
    // its heading.
    return z.join(Umbruch);
}

QString abschlagName(const AbUndZuschlag& a) {
    return a.zuschlag ? QStringLiteral("Zuschlag") : QStringLiteral("Abschlag");
}

/// "Abschlag 5 % von 485,00: Mengenrabatt (95)"
QString abschlagText(const AbUndZuschlag& a) {
    QString t = abschlagName(a);
    if (a.prozent) t += QLatin1Char(' ') + prozent(a.prozent);
    if (a.basis) t += QStringLiteral(" von ") + betrag(*a.basis);
    QString grund = f(a.grund);
    // The reason code goes in parentheses after the reason text, with a blank only when there is a
    // reason text.
    if (!a.grundCode.isEmpty())
        grund += (grund.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("(") + f(a.grundCode) +
                 QStringLiteral(")");
    if (!grund.isEmpty()) t += QStringLiteral(": ") + grund;
    return t;
}

QString kategorieText(const QString& kategorie, const std::optional<Geld>& satz) {
    QString t = f(kategorie);
    if (satz) t += QLatin1Char(' ') + prozent(satz);
    return t;
}

// These payment-means codes are the only ones treated as a bank transfer, so only they can get a
// GiroCode.
bool istUeberweisung(const QString& code) {
    return code == QStringLiteral("30") || code == QStringLiteral("31") || code == QStringLiteral("42") ||
           code == QStringLiteral("58");
}

QTextOption::Tab links(qreal x) {
    return QTextOption::Tab(x, QTextOption::LeftTab);
}
QTextOption::Tab rechts(qreal x) {
    return QTextOption::Tab(x, QTextOption::RightTab);
}

/// Sets the page: paragraphs with tab stops for the columns, every format made once.
class Setzer {
public:
    // k scales every fixed width written at 96 dpi to the resolution the document is measured in;
    // where qt_defaultDpiX() is 96, k is 1.
    Setzer(QTextDocument& d, qreal breite) : m_c(&d), w(breite), k(qt_defaultDpiX() / 96.0) {
        const QFont grund = d.defaultFont();
        m_fett.setFontWeight(QFont::Bold);
        m_klein.setFontPointSize(7.5);
        m_klein.setForeground(QColor(0x55, 0x55, 0x55));
        m_beschr.setForeground(QColor(0x44, 0x44, 0x44));
        m_h1.setFontPointSize(15);
        m_h1.setFontWeight(QFont::Bold);
        m_h2.setFontPointSize(10.5);
        m_h2.setFontWeight(QFont::Bold);
        m_kopf = m_fett;
        m_kopf.setBackground(QColor(0xE4, 0xE8, 0xEE));
        // There is one character format per finding level, indexed by int(level), so m_stufe needs
        // exactly these three entries. Only Hinweis stays in normal weight.
        for (Stufe s : {Stufe::Fehler, Stufe::Warnung, Stufe::Hinweis}) {
            QTextCharFormat& z = m_stufe[int(s)];
            z.setForeground(s == Stufe::Fehler    ? QColor(0x8A, 0x0C, 0x0C)
                            : s == Stufe::Warnung ? QColor(0x8A, 0x5A, 0x00)
                                                  : QColor(0x33, 0x33, 0x33));
            if (s != Stufe::Hinweis) z.setFontWeight(QFont::Bold);
        }
        QFont fett = grund;
        fett.setBold(true);
        // The measurements are taken in the document's default font. A bold copy is kept because
        // position names are set in bold and are measured that way in passt.
        m_masse = QFontMetricsF(grund);
        m_masseFett = QFontMetricsF(fett);

        m_absatz.setBottomMargin(2);
        m_ueber.setTopMargin(0);
        m_ueber.setBottomMargin(1);
        m_u1.setTopMargin(14);
        m_u1.setBottomMargin(3);
        m_u2.setTopMargin(12);
        m_u2.setBottomMargin(3);

        // Positions: number, name, quantity, unit, price, VAT, amount.
        betragR = w - px(2);
        ustR = betragR - px(82);
        preisR = ustR - px(55);
        einheitL = preisR - px(178);
        mengeR = einheitL - px(6);
        nameL = px(34);
        nameBreite = mengeR - px(62) - nameL;
        // There are six tab stops for seven columns because the position number sits at the start
        // of the line. The right stops align the figures on their last digit.
        m_posKopf.setTabPositions(
            {links(nameL), rechts(mengeR), links(einheitL), rechts(preisR), rechts(ustR), rechts(betragR)});
        m_posKopf.setBackground(m_kopf.background());
        m_posKopf.setTopMargin(2);
        m_posKopf.setBottomMargin(2);
        // A position row uses the head's tab stops without its shading, so figures line up with
        // the column captions.
        m_posZeile = m_posKopf;
        m_posZeile.clearBackground();
        m_posZeile.setTopMargin(5);
        m_posZeile.setBottomMargin(0);
        // This format gives a hanging indent: the number sits in the first nameL pixels, wrapped
        // name lines stay under the name, and the right margin keeps them out of the quantity
        // column.
        m_posName = m_posZeile;
        m_posName.setLeftMargin(nameL);
        m_posName.setTextIndent(-nameL);
        m_posName.setRightMargin(w - mengeR + px(6));
        // When the name does not fit beside them, the figures get a line of their own under the
        // name with the same tab stops.
        m_posZahlen = m_posKopf;
        m_posZahlen.clearBackground();
        m_posZahlen.setTopMargin(0);
        m_posZahlen.setBottomMargin(0);
        // Description and small print run under the name and stop before the price column.
        m_posText.setLeftMargin(nameL);
        m_posText.setRightMargin(w - preisR);
        m_posText.setBottomMargin(0);
    }

    // This is the one cursor every paragraph goes through. `nebeneinander` points it into table
    // cells for a while and then puts it back.
    QTextCursor m_c;
    /// The block the cursor stands in is still empty and takes the next paragraph.
    bool m_frei = true;
    qreal w;
    /// Document pixels per pixel at 96 dpi: the fixed widths below grow with the resolution the
    /// text is measured in, as the letters do.
    qreal k;
    qreal px(qreal x) const { return x * k; }
    // These are column positions and widths in document pixels, measured from the left edge of a
    // line.
    qreal betragR, ustR, preisR, einheitL, mengeR, nameL, nameBreite;

    QTextCharFormat m_normal, m_fett, m_klein, m_beschr, m_h1, m_h2, m_kopf, m_stufe[3];
    // The metrics start with a default font and are replaced in the constructor by those of the
    // document font.
    QFontMetricsF m_masse{QFont()}, m_masseFett{QFont()};
    QTextBlockFormat m_absatz, m_ueber, m_u1, m_u2;
    QTextBlockFormat m_posKopf, m_posZeile, m_posName, m_posZahlen, m_posText;

    void absatz(const QTextBlockFormat& b) {
        // At the start of the document, of a cell, or after a frame, the empty block already there
        // takes the paragraph. Inserting a new block instead would leave an empty line above it.
        if (m_frei) {
            m_c.setBlockFormat(b);
            m_c.setBlockCharFormat(m_normal);
            m_frei = false;
        } else {
            // Each new block starts in m_normal, so no character format carries over from the
            // previous paragraph.
            m_c.insertBlock(b, m_normal);
        }
    }
    void text(const QString& t, const QTextCharFormat& z) {
        // Empty text inserts nothing, so optional parts can be passed in without checking them
        // first.
        if (!t.isEmpty()) m_c.insertText(t, z);
    }
    void text(const QString& t) { text(t, m_normal); }
    /// After a frame or table: on in the empty paragraph behind it.
    void dahinter() {
        // Tables and frames are always inserted at the end, so End lands in the empty block Qt
        // keeps after them.
        m_c.movePosition(QTextCursor::End);
        m_frei = true;
    }
    bool passt(const QString& t, qreal breite, bool fett = false) const {
        // A text with a break needs several lines and therefore never counts as fitting. The width
        // is in document pixels.
        if (t.contains(Umbruch)) return false;
        return (fett ? m_masseFett : m_masse).horizontalAdvance(t) <= breite;
    }

    void ueberschrift(const QString& t) {
        absatz(m_u2);
        text(t, m_h2);
    }

    /// A head row of columns: the texts with tabs between them.
    void kopfzeile(const QTextBlockFormat& b, const QStringList& spalten) {
        absatz(b);
        // The captions are joined with tabs and set in the shaded bold head format, so they line
        // up with the rows below.
        text(spalten.join(QLatin1Char('\t')), m_kopf);
    }

    /// The block format of rows "caption: value": the caption in a column of `spalte` pixels,
    /// the value beside it, wrapped lines under the value. (Tab stops count from where a line
    /// starts: the first line starts at the left edge, the others under the value.)
    QTextBlockFormat angabenFormat(qreal spalte) const {
        // The caption width is scaled like every other fixed width. With spalte 160 and k = 1, the
        // left margin is 160 and the first-line indent −160, so the caption starts at the edge and
        // the tab stop at 160 puts the value beside it.
        spalte = px(spalte);
        QTextBlockFormat b;
        b.setLeftMargin(spalte);
        b.setTextIndent(-spalte);
        b.setTabPositions({links(spalte)});
        b.setBottomMargin(1);
        return b;
    }
    /// A row "caption: value"; nothing when the value is empty.
    void angabe(const QTextBlockFormat& b, const QString& beschriftung, const Wert& wert) {
        if (wert.leer()) return;
        absatz(b);
        text(beschriftung, m_beschr);
        // The tab carries the value to the value column.
        text(QStringLiteral("\t"));
        text(wert.text);
        if (!wert.klein.isEmpty()) {
            text(QStringLiteral(" "));
            text(wert.klein, m_klein);
        }
    }
    void angabe(const QTextBlockFormat& b, const QString& beschriftung, const QString& wert) {
        angabe(b, beschriftung, Wert{wert, {}});
    }

    /// A table of one row without frames, its columns `anteile` percent of the width wide; the
    /// cursor of each cell is handed to `zelle`.
    template <typename Fn> void nebeneinander(std::initializer_list<qreal> anteile, qreal oben, Fn zelle) {
        QTextTableFormat tf;
        tf.setBorder(0);
        tf.setBorderStyle(QTextFrameFormat::BorderStyle_None);
        tf.setCellPadding(0);
        tf.setCellSpacing(0);
        tf.setTopMargin(oben);
        tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        QList<QTextLength> breiten;
        for (qreal a : anteile)
            breiten << QTextLength(QTextLength::PercentageLength, a);
        tf.setColumnWidthConstraints(breiten);
        // The table is inserted at the cursor, which is at the end of the document, as dahinter
        // relies on.
        QTextTable* t = m_c.insertTable(1, int(anteile.size()), tf);
        for (int i = 0; i < int(anteile.size()); ++i) {
            QTextTableCellFormat zf;
            zf.setVerticalAlignment(QTextCharFormat::AlignTop);
            // Every cell except the last keeps a 12 px gap to its right neighbour.
            zf.setRightPadding(i + 1 < int(anteile.size()) ? px(12) : 0);
            QTextTableCell c = t->cellAt(0, i);
            c.setFormat(zf);
            // The outer cursor is saved, and each cell starts in its own empty block (m_frei
            // true), so the first paragraph of the cell fills that block.
            QTextCursor vorher = m_c;
            m_c = c.firstCursorPosition();
            m_frei = true;
            zelle(i);
            m_c = vorher;
        }
        // After the table, setting continues in the empty paragraph behind it.
        dahinter();
    }

    void partei(const Partei& p, const QString& ueber, bool verkaeufer) {
        absatz(m_ueber);
        text(ueber, m_klein);
        absatz(m_absatz);
        text(f(p.name), m_fett);
        // The trade name is added only when it differs from the name, so the same name never
        // appears twice.
        if (!p.handelsname.isEmpty() && p.handelsname != p.name) text(Umbruch + f(p.handelsname));
        if (const QString a = anschrift(p.anschrift); !a.isEmpty()) text(Umbruch + a);
        // The captions of a party get a column of 132 px.
        const QTextBlockFormat b = angabenFormat(132);
        angabe(b, QStringLiteral("USt-IdNr."), f(p.ustid));
        angabe(b, QStringLiteral("Steuernummer"), f(p.steuernummer));
        angabe(b, QStringLiteral("Registernummer"), kennung(p.registrierung));
        // Each identifier gets its own row. A seller's identifiers are captioned "Kennung" and a
        // buyer's "Kundennummer".
        for (const Kennung& k : p.kennungen)
            angabe(b, verkaeufer ? QStringLiteral("Kennung") : QStringLiteral("Kundennummer"), kennung(k));
        angabe(b, QStringLiteral("Ansprechpartner"), f(p.kontakt.name));
        angabe(b, QStringLiteral("Telefon"), f(p.kontakt.telefon));
        angabe(b, QStringLiteral("E-Mail"), f(p.kontakt.email));
        angabe(b, QStringLiteral("Elektronische Adresse"), kennung(p.elektronischeAdresse));
        angabe(b, QStringLiteral("Rechtliche Angaben"), f(p.rechtlicheAngaben));
    }

    /// One line of the positions: its figures on the first line beside the name when the name
    /// fits its column, on a line of their own under it otherwise; description and details below.
    void position(const Position& p, const QString& waehrung) {
        const QString name = f(p.name);
        // The five figures are joined with tabs in the order of the tab stops after the name:
        // quantity, unit, price, VAT and amount.
        const QString zahlen = zahl(p.menge, 0) + QLatin1Char('\t') + f(einheitName(p.einheit)) +
                               QLatin1Char('\t') + zahl(p.preis, 2) + QLatin1Char('\t') +
                               kategorieText(p.kategorie, p.satz) + QLatin1Char('\t') + betrag(p.betrag);
        const QString nummer = f(p.id);
        // One line is used only when the bold name fits its column and the number fits before the
        // name with 4 px to spare.
        if (passt(name, nameBreite, true) && passt(nummer, nameL - px(4))) {
            absatz(m_posZeile);
            text(nummer + QLatin1Char('\t'));
            text(name, m_fett);
            text(QLatin1Char('\t') + zahlen);
        } else {
            absatz(m_posName);
            text(nummer + QLatin1Char('\t'));
            text(name, m_fett);
            absatz(m_posZahlen);
            // The two leading tabs pass the number and name stops, so the quantity still lands at
            // mengeR.
            text(QStringLiteral("\t\t") + zahlen);
        }

        // Small print is gathered first so that nothing is set when a line has neither description
        // nor details.
        QStringList klein;
        if (!p.verkaeuferNummer.isEmpty()) klein << QStringLiteral("Art.-Nr. ") + f(p.verkaeuferNummer);
        if (!p.kaeuferNummer.isEmpty()) klein << QStringLiteral("Ihre Art.-Nr. ") + f(p.kaeuferNummer);
        if (!p.standardKennung.leer())
            klein << QStringLiteral("GTIN/Kennung ") + kennungText(p.standardKennung);
        if (!p.zeitraum.leer()) klein << QStringLiteral("Zeitraum ") + zeitraum(p.zeitraum);
        if (!p.bestellposition.isEmpty()) klein << QStringLiteral("Bestellposition ") + f(p.bestellposition);
        if (!p.buchungsreferenz.isEmpty())
            klein << QStringLiteral("Buchungsreferenz ") + f(p.buchungsreferenz);
        if (!p.objekt.leer()) klein << QStringLiteral("Objekt ") + kennungText(p.objekt);
        if (!p.herkunftsland.isEmpty()) klein << QStringLiteral("Herkunft ") + f(p.herkunftsland);
        for (const Eigenschaft& e : p.eigenschaften)
            klein << f(e.name) + QStringLiteral(": ") + f(e.wert);
        if (p.nachlass || p.bruttopreis) {
            QString preis =
                QStringLiteral("Listenpreis ") + (p.bruttopreis ? zahl(*p.bruttopreis, 2) : QString());
            if (p.nachlass) preis += QStringLiteral(", Nachlass ") + zahl(*p.nachlass, 2);
            klein << preis;
        }
        if (p.basismenge)
            klein << QStringLiteral("Preis je ") + zahl(*p.basismenge, 0) + Hartes +
                         f(einheitName(p.basiseinheit.isEmpty() ? p.einheit : p.basiseinheit));
        if (!p.notiz.isEmpty()) klein << f(p.notiz);
        for (const AbUndZuschlag& a : p.abUndZuschlaege)
            klein << abschlagText(a) + QStringLiteral(": ") +
                         (a.zuschlag ? QStringLiteral("+") : QStringLiteral("−")) +
                         betrag(a.betrag, waehrung);
        // A line with neither description nor details gets no paragraph at all.
        if (p.beschreibung.isEmpty() && klein.isEmpty()) return;
        absatz(m_posText);
        text(f(p.beschreibung));
        if (!klein.isEmpty())
            text((p.beschreibung.isEmpty() ? QString() : QString(Umbruch)) + klein.join(Umbruch), m_klein);
    }
};

} // namespace

std::optional<GiroCodeDaten> erechnungGiroCode(const ERechnung& r) {
    // A credit note's amount is paid by the seller: nothing for the reader to transfer.
    if (istGutschriftArt(r.art.trimmed()) || !istUeberweisung(r.zahlung.code.trimmed()) ||
        !r.summen.zahlbar || !r.summen.zahlbar->gueltig())
        return std::nullopt;
    // Accounts whose IBAN is invalid are skipped; the first account with a valid IBAN decides the
    // result.
    for (const Konto& k : r.zahlung.konten) {
        if (!ibanGueltig(k.iban)) continue;
        GiroCodeDaten d;
        d.bic = k.bic.trimmed();
        // The account holder is taken from the account name, then from the payee's name, and is
        // otherwise left empty.
        d.inhaber = !k.name.trimmed().isEmpty()              ? k.name.trimmed()
                    : !r.empfaenger.name.trimmed().isEmpty() ? r.empfaenger.name.trimmed()
                                                             : QString();
        d.firma = r.verkaeufer.name.trimmed();
        d.iban = ibanNormiert(k.iban);
        d.cent = r.summen.zahlbar->cent();
        d.nummer = r.nummer;
        // If giroCodeAnwendbar does not accept the data, no GiroCode is offered at all.
        if (!giroCodeAnwendbar(d, false, r.waehrung, true)) return std::nullopt;
        return d;
    }
    return std::nullopt;
}

ERechnungsansicht erechnungsansicht(const ERechnung& r, const std::vector<Befund>& befunde,
                                    const QString& syntax) {
    ERechnungsansicht a;
    // The text is trimmed so that an invoice without a number leaves no trailing blank in the
    // title.
    a.titel = QString(rechnungsartName(r.art) + QLatin1Char(' ') + r.nummer).trimmed();
    a.urteil = urteil(befunde);
    // The picture is made only when GiroCode data exist; a null image later means no payment
    // picture.
    if (const auto g = erechnungGiroCode(r)) a.giroCode = giroCodeBild(giroCodeNutzdaten(*g));
    // The view keeps its own shared, read-only copy of the invoice.
    a.rechnung = std::make_shared<const ERechnung>(r);
    a.befunde = befunde;
    a.syntax = syntax;
    return a;
}

namespace {

void seiteSetzen(Setzer& s, const ERechnungsansicht& a, bool mitUrteil) {
    // A view without an invoice is set from an empty one, so every optional section is simply left
    // out.
    static const ERechnung Leer;
    const ERechnung& r = a.rechnung ? *a.rechnung : Leer;
    const QString w = f(r.waehrung);
    const qreal breite = s.w;

    // The verdict first: the reader should know at once whether the invoice can be booked as it is.
    if (mitUrteil) {
        // The verdict is green only when no finding of level Fehler exists.
        const bool gut = anzahlFehler(a.befunde) == 0;
        QTextFrameFormat rahmen;
        rahmen.setBorder(0);
        rahmen.setPadding(6);
        rahmen.setBottomMargin(4);
        rahmen.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        rahmen.setBackground(gut ? QColor(0xD8, 0xF0, 0xD8) : QColor(0xF8, 0xD8, 0xD8));
        QTextCharFormat z;
        z.setFontPointSize(12);
        z.setFontWeight(QFont::Bold);
        z.setForeground(gut ? QColor(0x0B, 0x5A, 0x0B) : QColor(0x8A, 0x0C, 0x0C));
        // The paragraph before the frame takes no room.
        QTextBlockFormat davor;
        davor.setLineHeight(0, QTextBlockFormat::FixedHeight);
        s.m_c.setBlockFormat(davor);
        // The frame goes in after the zero-height paragraph, and the verdict is written inside it.
        s.m_c.insertFrame(rahmen);
        s.m_c.setBlockCharFormat(z);
        s.m_c.insertText(f(a.urteil), z);
        // Setting continues after the verdict frame.
        s.dahinter();
    }
    {
        QString herkunft = QStringLiteral("E-Rechnung");
        if (!a.syntax.isEmpty()) herkunft += QStringLiteral(" im Format ") + f(a.syntax);
        // An XRechnung is named as such; any other specification is shown by its identifier.
        if (istXRechnung(r))
            herkunft += QStringLiteral(", XRechnung");
        else if (!r.spezifikation.isEmpty())
            herkunft += QStringLiteral(", Spezifikation ") + f(r.spezifikation);
        s.absatz(s.m_absatz);
        s.text(herkunft, s.m_klein);
    }
    if (!a.befunde.empty()) {
        s.ueberschrift(QStringLiteral("Ergebnis der Prüfung"));
        QTextBlockFormat b;
        // Tab stops at 96 and 160 px give the columns rule, level and finding.
        b.setTabPositions({links(s.px(96)), links(s.px(160))});
        b.setTopMargin(1);
        b.setBottomMargin(1);
        QTextBlockFormat kopf = b;
        kopf.setBackground(s.m_kopf.background());
        s.kopfzeile(kopf, {QStringLiteral("Regel"), QStringLiteral("Stufe"), QStringLiteral("Befund")});
        // A hanging indent keeps the wrapped text of a finding under the finding column.
        b.setLeftMargin(s.px(160));
        b.setTextIndent(-s.px(160));
        for (const Befund& x : a.befunde) {
            s.absatz(b);
            s.text(f(x.regel) + QLatin1Char('\t'));
            s.text(stufeName(x.stufe), s.m_stufe[int(x.stufe)]);
            s.text(QLatin1Char('\t') + f(x.text));
        }
    }

    // Letterhead of the seller, then the buyer beside it.
    s.nebeneinander({50, 50}, 10, [&](int spalte) {
        if (spalte == 0)
            s.partei(r.verkaeufer, QStringLiteral("Rechnungssteller"), true);
        else
            s.partei(r.kaeufer, QStringLiteral("Rechnungsempfänger"), false);
    });

    s.absatz(s.m_u1);
    s.text(f(a.titel), s.m_h1);
    {
        // The caption column here is 160 px wide; rows with an empty value are dropped by angabe.
        const QTextBlockFormat b = s.angabenFormat(160);
        s.angabe(b, QStringLiteral("Art"),
                 Wert{f(rechnungsartName(r.art)), QStringLiteral("(") + f(r.art) + QLatin1Char(')')});
        s.angabe(b, QStringLiteral("Rechnungsnummer"), f(r.nummer));
        s.angabe(b, QStringLiteral("Rechnungsdatum"), datum(r.datum));
        s.angabe(b, QStringLiteral("Fällig am"), datum(r.faellig));
        s.angabe(b, QStringLiteral("Lieferdatum"), datum(r.lieferung.datum));
        if (!r.zeitraum.leer()) s.angabe(b, QStringLiteral("Leistungszeitraum"), zeitraum(r.zeitraum));
        // A tax date is shown as a date when the file gives one, and otherwise by the name of its
        // date code.
        if (r.steuerdatum.isValid())
            s.angabe(b, QStringLiteral("Steuerdatum"), datum(r.steuerdatum));
        else if (!r.steuerdatumCode.isEmpty())
            s.angabe(b, QStringLiteral("Steuerdatum"), f(steuerdatumName(r.steuerdatumCode)));
        s.angabe(b, QStringLiteral("Käuferreferenz / Leitweg-ID"), f(r.kaeuferReferenz));
        s.angabe(b, QStringLiteral("Bestellung"), f(r.bestellung));
        s.angabe(b, QStringLiteral("Auftrag"), f(r.auftrag));
        s.angabe(b, QStringLiteral("Vertrag"), f(r.vertrag));
        s.angabe(b, QStringLiteral("Projekt"), f(r.projekt));
        s.angabe(b, QStringLiteral("Vergabe / Los"), f(r.vergabe));
        s.angabe(b, QStringLiteral("Wareneingang"), f(r.wareneingang));
        s.angabe(b, QStringLiteral("Lieferschein"), f(r.versandanzeige));
        s.angabe(b, QStringLiteral("Objekt"), kennung(r.objekt));
        s.angabe(b, QStringLiteral("Buchungsreferenz"), f(r.buchungsreferenz));
        // Each preceding invoice gets a row, with its date when the file gives one.
        for (const Vorrechnung& v : r.vorrechnungen)
            s.angabe(b, QStringLiteral("Bezieht sich auf Rechnung"),
                     f(v.nummer) +
                         (v.datum.isValid() ? QStringLiteral(" vom ") + datum(v.datum) : QString()));
        s.angabe(b, QStringLiteral("Währung"), w);
        // The tax currency is shown only when it differs from the invoice currency.
        if (!r.steuerwaehrung.isEmpty() && r.steuerwaehrung != r.waehrung)
            s.angabe(b, QStringLiteral("Steuerwährung"), f(r.steuerwaehrung));
    }

    if (!r.lieferung.leer()) {
        QString l = f(r.lieferung.name);
        // Name, address and place of delivery are joined with breaks, with a break only between
        // parts that are present.
        if (const QString an = anschrift(r.lieferung.anschrift); !an.isEmpty())
            l += (l.isEmpty() ? QString() : QString(Umbruch)) + an;
        if (!r.lieferung.ort.leer())
            l += (l.isEmpty() ? QString() : QString(Umbruch)) + QStringLiteral("Lieferort ") +
                 kennungText(r.lieferung.ort);
        // The delivery section appears only when at least one of its parts has text.
        if (!l.isEmpty()) {
            s.ueberschrift(QStringLiteral("Lieferanschrift"));
            s.absatz(s.m_absatz);
            s.text(l);
        }
    }

    // Positions.
    s.ueberschrift(QStringLiteral("Positionen"));
    s.kopfzeile(s.m_posKopf, {QStringLiteral("Pos."), QStringLiteral("Bezeichnung"), QStringLiteral("Menge"),
                              QStringLiteral("Einheit"), QStringLiteral("Einzelpreis"), QStringLiteral("USt"),
                              QStringLiteral("Betrag")});
    for (const Position& p : r.positionen)
        s.position(p, w);

    // Allowances, charges and totals: the amounts in the column of the line amounts.
    QTextBlockFormat zahlen;
    // These reuse the VAT and amount positions of the line table, so document-level allowances and
    // charges align with the line amounts.
    zahlen.setTabPositions({rechts(s.ustR), rechts(s.betragR)});
    zahlen.setTopMargin(1);
    zahlen.setBottomMargin(1);
    if (!r.abUndZuschlaege.empty()) {
        s.ueberschrift(QStringLiteral("Abschläge und Zuschläge auf die Rechnung"));
        QTextBlockFormat kopf = zahlen;
        kopf.setBackground(s.m_kopf.background());
        s.kopfzeile(kopf, {QStringLiteral("Art"), QStringLiteral("USt"), QStringLiteral("Betrag")});
        QTextBlockFormat lang = zahlen;
        // For a long reason text, the right margin keeps the wrapped text 60 px clear of the VAT
        // column.
        lang.setRightMargin(breite - s.ustR + s.px(60));
        for (const AbUndZuschlag& z : r.abUndZuschlaege) {
            const QString text = abschlagText(z);
            const QString rest = QLatin1Char('\t') + kategorieText(z.kategorie, z.satz) + QLatin1Char('\t') +
                                 (z.zuschlag ? QString() : QStringLiteral("−")) + betrag(z.betrag);
            // The text goes on the same line as the figures only if it fits in the space before
            // the VAT column less 70 px.
            if (s.passt(text, s.ustR - s.px(70))) {
                s.absatz(zahlen);
                s.text(text + rest);
            } else {
                s.absatz(lang);
                s.text(text);
                s.absatz(zahlen);
                s.text(rest);
            }
        }
    }

    // Totals, every one the file carries, in the right half.
    {
        const ERechnungsSummen& z = r.summen;
        QTextBlockFormat b;
        // Tab stops count from where the line starts.
        b.setLeftMargin(breite * 0.45);
        // Tab stops count from the indented line start. With w = 700 and k = 1, the margin is 315
        // and the stop 383, which is 698 from the edge, the amount column.
        b.setTabPositions({rechts(s.betragR - breite * 0.45)});
        b.setTopMargin(1);
        b.setBottomMargin(1);
        bool erste = true;
        // Absent totals are skipped, and the first total that is shown gets an extra 10 px above
        // it.
        const auto summe = [&](const QString& name, const Geld* g, const QString& waehrung, bool fett) {
            if (!g) return;
            QTextBlockFormat bb = b;
            if (erste) bb.setTopMargin(10);
            erste = false;
            s.absatz(bb);
            s.text(name + QLatin1Char('\t') + betrag(*g, waehrung), fett ? s.m_fett : s.m_normal);
        };
        // An optional is turned into a pointer, null when it is empty, for summe.
        const auto g = [](const std::optional<Geld>& x) { return x ? &*x : nullptr; };
        summe(QStringLiteral("Summe der Positionen"), g(z.positionen), r.waehrung, false);
        summe(QStringLiteral("Abschläge"), g(z.abschlaege), r.waehrung, false);
        summe(QStringLiteral("Zuschläge"), g(z.zuschlaege), r.waehrung, false);
        summe(QStringLiteral("Gesamtbetrag netto"), g(z.ohneSteuer), r.waehrung, true);
        summe(QStringLiteral("Umsatzsteuer"), g(z.steuer), r.waehrung, false);
        // The tax in the tax currency is shown with that currency; when the file carries no such
        // amount, the row is skipped.
        summe(QStringLiteral("Umsatzsteuer in ") + f(r.steuerwaehrung), g(z.steuerBuchung), r.steuerwaehrung,
              false);
        summe(QStringLiteral("Gesamtbetrag brutto"), g(z.mitSteuer), r.waehrung, true);
        summe(QStringLiteral("Bereits gezahlt"), g(z.vorausbezahlt), r.waehrung, false);
        summe(QStringLiteral("Rundung"), g(z.rundung), r.waehrung, false);
        summe(QStringLiteral("Zahlbetrag"), g(z.zahlbar), r.waehrung, true);
    }

    if (!r.steuern.empty()) {
        s.ueberschrift(QStringLiteral("Umsatzsteuer"));
        // The exemption reason starts 190 px before the right edge; category, rate, net and tax
        // are right-aligned before it.
        const qreal grundL = breite - s.px(190);
        QTextBlockFormat b;
        b.setTabPositions({rechts(grundL - s.px(210)), rechts(grundL - s.px(110)), rechts(grundL - s.px(12)),
                           links(grundL)});
        b.setTopMargin(1);
        b.setBottomMargin(1);
        QTextBlockFormat kopf = b;
        kopf.setBackground(s.m_kopf.background());
        s.kopfzeile(kopf, {QStringLiteral("Kategorie"), QStringLiteral("Satz"), QStringLiteral("Nettobetrag"),
                           QStringLiteral("Steuerbetrag"), QStringLiteral("Befreiungsgrund")});
        // A hanging indent at the reason column keeps a long reason wrapping under itself.
        b.setLeftMargin(grundL);
        b.setTextIndent(-grundL);
        for (const Steueraufschluesselung& x : r.steuern) {
            QString grund = f(x.befreiungsgrund);
            if (!x.befreiungsCode.isEmpty())
                grund += (grund.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("(") +
                         f(x.befreiungsCode) + QStringLiteral(")");
            s.absatz(b);
            s.text(f(steuerkategorieName(x.kategorie)) + QStringLiteral(" (") + f(x.kategorie) +
                   QStringLiteral(")\t") + prozent(x.satz) + QLatin1Char('\t') + betrag(x.basis, r.waehrung) +
                   QLatin1Char('\t') + betrag(x.steuer, r.waehrung) + QLatin1Char('\t') + grund);
        }
    }

    // Payment, with the GiroCode beside it when there is one.
    {
        const Zahlungsanweisung& z = r.zahlung;
        // The rows are gathered first, so that they can be set either alone or beside the
        // GiroCode, and so that no heading appears when there are none.
        std::vector<std::pair<QString, Wert>> angaben;
        const auto angabe = [&](const QString& name, const Wert& wert) {
            if (!wert.leer()) angaben.emplace_back(name, wert);
        };
        const auto text = [&](const QString& name, const QString& wert) { angabe(name, Wert{wert, {}}); };
        if (!z.code.isEmpty())
            angabe(QStringLiteral("Zahlungsart"),
                   Wert{f(zahlungsartName(z.code)), QStringLiteral("(") + f(z.code) + QLatin1Char(')')});
        text(QStringLiteral("Hinweis"), f(z.text));
        for (const Konto& k : z.konten) {
            text(QStringLiteral("Kontoinhaber"), f(k.name));
            // An IBAN is grouped only when it is valid; otherwise it is shown as the file gives
            // it.
            text(QStringLiteral("IBAN"), f(ibanGueltig(k.iban) ? ibanGruppiert(k.iban) : k.iban));
            text(QStringLiteral("BIC"), f(k.bic));
        }
        text(QStringLiteral("Verwendungszweck"), f(r.verwendungszweck));
        if (z.karte())
            text(QStringLiteral("Karte"),
                 QStringLiteral("Endziffern ") + f(z.kartennummer) +
                     (z.karteninhaber.isEmpty() ? QString() : QStringLiteral(", ") + f(z.karteninhaber)));
        text(QStringLiteral("Mandatsreferenz"), f(z.mandat));
        text(QStringLiteral("Gläubiger-ID"), f(z.glaeubigerId));
        text(QStringLiteral("Belastetes Konto"), f(z.belastetesKonto));
        if (!r.empfaenger.leer()) {
            QString e = f(r.empfaenger.name);
            // The payee's identifier and register number are added when they are not empty.
            for (const auto& [was, k] :
                 {std::pair{QStringLiteral(", Kennung "), &r.empfaenger.kennung},
                  std::pair{QStringLiteral(", Register "), &r.empfaenger.registrierung}})
                if (!k->leer()) e += was + kennungText(*k);
            text(QStringLiteral("Zahlungsempfänger"), e);
        }
        text(QStringLiteral("Fällig am"), datum(r.faellig));
        QStringList bedingungen;
        for (const QString& t : zahlungsbedingungTexte(r.zahlungsbedingungen))
            bedingungen << f(t);
        for (const Skonto& k : skontoZeilen(r.zahlungsbedingungen))
            bedingungen << f(skontoText(k, r.waehrung));
        text(QStringLiteral("Zahlungsbedingungen"), bedingungen.join(Umbruch));

        const auto setzen = [&] {
            const QTextBlockFormat b = s.angabenFormat(160);
            for (const auto& [name, wert] : angaben)
                s.angabe(b, name, wert);
        };
        // The GiroCode data are looked up again only when the view carries a picture, for the
        // amount in the caption.
        const auto g = a.giroCode.isNull() ? std::nullopt : erechnungGiroCode(r);
        if (g) {
            s.ueberschrift(QStringLiteral("Zahlung"));
            // The payment rows take 70 % of the width and the picture 30 %.
            s.nebeneinander({70, 30}, 0, [&](int spalte) {
                if (spalte == 0) {
                    setzen();
                    return;
                }
                s.absatz(s.m_absatz);
                QTextImageFormat bild;
                // The name points to the image resource the document constructor registered;
                // loadResource fetches nothing else.
                bild.setName(GiroCodeQuelle.toString());
                // The picture is 113 px square at 96 dpi, scaled like every other width.
                bild.setWidth(s.px(113));
                bild.setHeight(s.px(113));
                s.m_c.insertImage(bild);
                s.absatz(s.m_absatz);
                s.text(QStringLiteral("GiroCode: ") + betrag(Geld::ausCent(g->cent), QStringLiteral("EUR")) +
                           QStringLiteral(" mit der Banking-App bezahlen"),
                       s.m_klein);
            });
        } else if (!angaben.empty()) {
            s.ueberschrift(QStringLiteral("Zahlung"));
            setzen();
        }
    }

    if (!r.bemerkungen.empty()) {
        s.ueberschrift(QStringLiteral("Bemerkungen"));
        for (const Bemerkung& b : r.bemerkungen) {
            s.absatz(s.m_absatz);
            if (!b.thema.isEmpty()) s.text(QLatin1Char('[') + f(b.thema) + QStringLiteral("] "), s.m_klein);
            s.text(f(b.text));
        }
    }

    if (!r.anhaenge.empty()) {
        s.ueberschrift(QStringLiteral("Anhänge"));
        QTextBlockFormat b;
        // The stops are number at 30 px, identifier at 170 px and file at 58 % of the width; the
        // hanging indent keeps wrapped file text in that column.
        b.setTabPositions({links(s.px(30)), links(s.px(170)), links(breite * 0.58)});
        b.setLeftMargin(breite * 0.58);
        b.setTextIndent(-breite * 0.58);
        b.setTopMargin(1);
        b.setBottomMargin(1);
        QTextBlockFormat kopf = b;
        kopf.setBackground(s.m_kopf.background());
        s.kopfzeile(kopf, {QStringLiteral("Nr."), QStringLiteral("Kennung"), QStringLiteral("Beschreibung"),
                           QStringLiteral("Datei")});
        // Identifier and description wrap in their own lines when they do not fit their column.
        QTextBlockFormat lang;
        lang.setTopMargin(1);
        lang.setBottomMargin(0);
        int n = 0;
        for (const Anhang& an : r.anhaenge) {
            QString datei;
            // A file part is shown only when the attachment has content or a file name; its size
            // is the number of bytes embedded.
            if (!an.inhalt.isEmpty() || !an.dateiname.isEmpty()) {
                datei = f(an.dateiname.isEmpty() ? QStringLiteral("(ohne Namen)") : an.dateiname);
                if (!an.mimeCode.isEmpty()) datei += QStringLiteral(", ") + f(an.mimeCode);
                datei += QStringLiteral(", ") + QString::number(an.inhalt.size()) + QStringLiteral(" Bytes");
            }
            // An external reference is only named here, never fetched.
            if (!an.adresse.isEmpty())
                datei += (datei.isEmpty() ? QString() : QString(Umbruch)) +
                         QStringLiteral("Verweis (nicht geladen): ") + f(an.adresse);
            const QString id = f(an.id), beschreibung = f(an.beschreibung);
            const QString nummer = QString::number(++n);
            // One row is used only when the identifier fits between 30 and 164 px and the
            // description fits before the file column with 6 px to spare.
            if (s.passt(id, s.px(170 - 30 - 6)) && s.passt(beschreibung, breite * 0.58 - s.px(170 + 6))) {
                s.absatz(b);
                s.text(nummer + QLatin1Char('\t') + id + QLatin1Char('\t') + beschreibung +
                       QLatin1Char('\t') + datei);
            } else {
                QTextBlockFormat erst = lang;
                erst.setLeftMargin(s.px(30));
                erst.setTextIndent(-s.px(30));
                erst.setTabPositions({links(s.px(30))});
                s.absatz(erst);
                // Otherwise number and identifier go on one line with the description under them,
                // and the file follows in its own row, three tabs to its column.
                s.text(nummer + QLatin1Char('\t') + id + Umbruch + beschreibung);
                s.absatz(b);
                s.text(QStringLiteral("\t\t\t") + datei);
            }
        }
    }

    // The seller's tax representative is shown only when the file names one.
    if (!r.vertreter.leer()) {
        s.ueberschrift(QStringLiteral("Steuerlicher Vertreter des Verkäufers"));
        s.absatz(s.m_absatz);
        QString t = f(r.vertreter.name);
        if (!r.vertreter.ustid.isEmpty()) t += Umbruch + QStringLiteral("USt-IdNr. ") + f(r.vertreter.ustid);
        if (const QString an = anschrift(r.vertreter.anschrift); !an.isEmpty()) t += Umbruch + an;
        s.text(t);
    }
}

} // namespace

ERechnungsdokument::ERechnungsdokument(const ERechnungsansicht& a, qreal breite, bool mitUrteil,
                                       QObject* eltern)
    : QTextDocument(eltern) {
    // A generated document keeps no undo history.
    setUndoRedoEnabled(false);
    QFont schrift(QStringLiteral("Liberation Sans"));
    schrift.setPointSizeF(9);
    setDefaultFont(schrift);
    // With no document margin the text width is exactly breite; erechnungDrucken adds the page
    // margins through the root frame.
    setDocumentMargin(0);
    // The picture must be registered before the page is set, since loadResource supplies nothing.
    if (!a.giroCode.isNull()) addResource(QTextDocument::ImageResource, GiroCodeQuelle, a.giroCode);
    setMetaInformation(QTextDocument::DocumentTitle, a.titel);
    // A width of 0 or less means the text width of an A4 page.
    Setzer s(*this, breite > 0 ? breite : seitenbreite());
    // All insertions form one edit block.
    s.m_c.beginEditBlock();
    seiteSetzen(s, a, mitUrteil);
    s.m_c.endEditBlock();
}

namespace {

/// Margins of the printed page, in inches.
constexpr qreal Papierrand = 2 / 2.54;

} // namespace

// The A4 width is about 8.27 in. Less two margins of 2 cm (0.787 in), that gives about 6.69 in, or
// about 642 document pixels at 96 dpi.
qreal ERechnungsdokument::seitenbreite() {
    return (QPageSize(QPageSize::A4).size(QPageSize::Inch).width() - 2 * Papierrand) * qt_defaultDpiX();
}

bool erechnungDrucken(const ERechnungsansicht& a, QPagedPaintDevice& geraet) {
    // The document is laid out in its own pixels, page by page, and drawn scaled to the device.
    const qreal dpiX = qt_defaultDpiX(), dpiY = qt_defaultDpiY();
    // The printable area of the device's page layout is taken in inches.
    const QRectF papier = geraet.pageLayout().paintRect(QPageLayout::Inch);
    const qreal randX = Papierrand * dpiX, randY = Papierrand * dpiY;
    const QSizeF seite(papier.width() * dpiX, papier.height() * dpiY);
    // A page is refused unless it is wider and taller than four margins, that is about 3.15 in at
    // 2 cm margins.
    if (seite.width() <= 4 * randX || seite.height() <= 4 * randY) return false;
    // The text width is the page width less both margins, so the margins can sit inside the
    // document's own pages.
    ERechnungsdokument d(a, seite.width() - 2 * randX);
    QTextFrameFormat rahmen = d.rootFrame()->frameFormat();
    rahmen.setLeftMargin(randX);
    rahmen.setRightMargin(randX);
    rahmen.setTopMargin(randY);
    rahmen.setBottomMargin(randY);
    // Margins on the root frame repeat on every page once a page size is set.
    d.rootFrame()->setFrameFormat(rahmen);
    // The page size must be set before pageCount so the layout breaks into pages of this height.
    d.setPageSize(seite);
    const int seiten = d.pageCount();

    QPainter p;
    if (!p.begin(&geraet)) return false;
    // The scale factors turn document pixels into the device's logical pixels.
    const qreal skalaX = geraet.logicalDpiX() / dpiX, skalaY = geraet.logicalDpiY() / dpiY;
    QFont klein = d.defaultFont();
    klein.setPointSizeF(7.5);
    for (int i = 0; i < seiten; ++i) {
        // Every page after the first needs a new device page; if one cannot be made, printing
        // stops with false.
        if (i > 0 && !geraet.newPage()) return false;
        p.save();
        p.scale(skalaX, skalaY);
        // Page i is the slice of the tall layout starting at i × page height. The translation
        // moves it to the top, and the clip keeps the next page out.
        const QRectF ausschnitt(0, i * seite.height(), seite.width(), seite.height());
        p.translate(0, -ausschnitt.top());
        p.setClipRect(ausschnitt);
        QAbstractTextDocumentLayout::PaintContext kontext;
        kontext.clip = ausschnitt;
        // Text is black whatever the application palette is.
        kontext.palette.setColor(QPalette::Text, Qt::black);
        d.documentLayout()->draw(&p, kontext);
        // The transform is restored before the page number so it is drawn in device coordinates.
        p.restore();
        // In the device's own coordinates: the font's points are the device's.
        p.setFont(klein);
        p.setPen(QColor(0x55, 0x55, 0x55));
        // The footer sits a quarter margin below the text area, half a margin high, right-aligned
        // across the text width.
        p.drawText(QRectF(randX * skalaX, (seite.height() - randY * 0.75) * skalaY,
                          (seite.width() - 2 * randX) * skalaX, randY * 0.5 * skalaY),
                   Qt::AlignRight | Qt::AlignTop, QStringLiteral("Seite %1 von %2").arg(i + 1).arg(seiten));
    }
    // The result of ending the painter is the result of printing.
    return p.end();
}

QVariant ERechnungsdokument::loadResource(int, const QUrl&) {
    // Only the pictures added above; nothing named in a file is ever fetched.
    return {};
}

QByteArray erechnungsPdf(const ERechnungsansicht& a) {
    QByteArray pdf;
    QBuffer puffer(&pdf);
    if (!puffer.open(QIODevice::WriteOnly)) return {};
    {
        // The writer lives in its own scope, so the PDF is complete in the buffer before the
        // buffer is closed and checked.
        QPdfWriter schreiber(&puffer);
        schreiber.setTitle(a.titel);
        schreiber.setCreator(QStringLiteral("Kontorix"));
        // The PDF is written at 600 dpi; the text is scaled to it by erechnungDrucken.
        schreiber.setResolution(600);
        // The margins are those of the printed page.
        schreiber.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                            QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        if (!erechnungDrucken(a, schreiber)) return {};
    }
    puffer.close();
    // Anything that does not start with a PDF header counts as failure and gives an empty result.
    if (!pdf.startsWith("%PDF-")) return {};
    return pdf;
}

int erechnungsPdfSpeichern(const QString& pfad, const ERechnungsansicht& a) {
    const QByteArray pdf = erechnungsPdf(a);
    if (pdf.isEmpty()) return 75; // path/file access error: nothing sensible was made
    // The result is whatever dateiSpeichern returns; 0 means saved.
    return dateiSpeichern(pfad, pdf);
}

QString ansichtZielVorgabe(const QString& datei) {
    const QFileInfo info(datei);
    const QDir ordner = info.absoluteDir();
    // completeBaseName drops only the last suffix: "a.b.xml" in a folder becomes "a.b.pdf" in the
    // same folder.
    const QString einfach = ordner.filePath(info.completeBaseName() + QStringLiteral(".pdf"));
    const QFileInfo ziel(einfach);
    // If that name is taken, the target is "a.b-Ansicht.pdf", which is used whether or not it
    // exists.
    if (!ziel.exists()) return einfach;
    return ordner.filePath(info.completeBaseName() + QStringLiteral("-Ansicht.pdf"));
}

int erechnungsdateiAnzeigen(const QString& datei, const QString& ziel, QTextStream& aus,
                            QTextStream& fehler) {
    const ERechnungGelesen g = erechnungsdateiLesen(datei);
    // An unreadable file prints its reason and returns 2; the other failures return 1.
    if (!g.rechnung) {
        fehler << g.fehler << Qt::endl;
        return 2;
    }
    const QString pfad = ziel.isEmpty() ? ansichtZielVorgabe(datei) : ziel;
    const QFileInfo quelle(datei), zielInfo(pfad);
    // Canonical paths are compared only when the target exists, since a path that does not exist
    // has no canonical form.
    if (zielInfo.exists() && quelle.canonicalFilePath() == zielInfo.canonicalFilePath()) {
        fehler << QStringLiteral(
                      "Die Ansicht würde die E-Rechnung selbst überschreiben; bitte ein anderes Ziel "
                      "mit -o angeben.")
               << Qt::endl;
        return 1;
    }
    // The findings come from the rule check in the syntax the reader reports, and they appear on
    // the page.
    const std::vector<Befund> befunde = regelnPruefen(*g.rechnung, g.pruefsyntax);
    if (const int n = erechnungsPdfSpeichern(pfad, erechnungsansicht(*g.rechnung, befunde, g.syntax));
        n != 0) {
        fehler << QStringLiteral("PDF konnte nicht gespeichert werden ! ") + fehler_code(n) << Qt::endl;
        return 1;
    }
    // On success, only the target path is printed, with native separators.
    aus << QDir::toNativeSeparators(pfad) << Qt::endl;
    return 0;
}
