#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QPainter;
class QPaintDevice;
class QPagedPaintDevice;
class QFont;

// The page model: a pen (position in twips from the top left corner of the printable area, and a
// font) over a drawing surface. The layout of the printed invoice and of the preview is written
// against `Seite` only, so the same code draws on a printer, on the preview picture and on the
// recording surface of the tests.

/// Twips per inch.
constexpr double TwipsProZoll = 1440.0;

struct Schrift {
    QString name = QStringLiteral("Arial");
    double groesse = 10.0; ///< points
    bool fett = false;
    bool kursiv = false;
    bool operator==(const Schrift&) const = default;
};

/// The same font as a QFont (point size; the family is resolved by the font system, so "Courier New"
/// becomes its installed metric twin).
QFont alsQFont(const Schrift& s);

/// Text widths and line heights in twips.
class Metrik {
public:
    virtual ~Metrik() = default;
    virtual double breite(const Schrift& s, const QString& text) const = 0;
    /// Height of a line of the font (the line step of "print a line").
    virtual double hoehe(const Schrift& s) const = 0;
};

/// Fixed metrics for tests, independent of installed fonts: every character of every font is
/// 0.6 em wide (12 twips per point), a line is 1.15 em high (23 twips per point).
class FesteMetrik : public Metrik {
public:
    double breite(const Schrift& s, const QString& text) const override;
    double hoehe(const Schrift& s) const override;
};

/// Metrics of the real fonts as they come out on a paint device (printer, PDF writer, image).
class GeraeteMetrik : public Metrik {
public:
    explicit GeraeteMetrik(const QPaintDevice& geraet);
    double breite(const Schrift& s, const QString& text) const override;
    double hoehe(const Schrift& s) const override;

private:
    const QPaintDevice& m_geraet;
    double m_xFaktor;
    double m_yFaktor;
    mutable Schrift m_letzte;
    mutable double m_letzteHoehe = -1;
};

/// The pen and the operations of the page model. A line of text is drawn with its top left corner
/// at the pen; "\r\n" inside a text continues on the next line at x = 0.
class Seite {
public:
    virtual ~Seite() = default;

    double x() const { return m_x; }
    double y() const { return m_a + m_b; }
    void setX(double x) { m_x = x; }
    /// An absolute position: it does not move when the body's line pitch is tightened.
    void setY(double y) {
        m_a = y;
        m_b = 0;
    }
    void setPosition(double x, double y) {
        setX(x);
        setY(y);
    }

    const Schrift& schrift() const { return m_schrift; }
    void setSchrift(const Schrift& s) { m_schrift = s; }
    void setFontName(const QString& name) { m_schrift.name = name; }
    void setFontSize(double punkte) { m_schrift.groesse = punkte; }
    void setFontBold(bool fett) { m_schrift.fett = fett; }
    void setFontItalic(bool kursiv) { m_schrift.kursiv = kursiv; }

    /// Print a line: draw the text, then x := 0 and y := y + line height. The empty text only moves.
    void zeile(const QString& text);
    /// Draw the text at the pen without moving the pen (the preview's way of drawing).
    void text(const QString& text);
    /// Draw the text at the pen in `punkte` points of the current font, standing on the current
    /// font's line: its foot where a text of the current font has its foot. Pen and font stay.
    void textInGroesse(const QString& text, double punkte);
    double textbreite(const QString& text) const { return metrik().breite(m_schrift, text); }
    double zeilenhoehe() const { return metrik().hoehe(m_schrift); }

    /// From here on every line step belongs to the body of the page (the flowing text below the
    /// fixed blocks), whose pitch may be tightened to fit a short page. Lasts to the end of the document.
    void rumpfBeginnt() { m_rumpf = true; }
    bool imRumpf() const { return m_rumpf; }

    /// Draw a picture at its own size, top left at (x, y); the pen stays.
    virtual void bild(const QImage& bild, double x, double y) = 0;
    /// Draw a picture with its top left at (x, the pen's y); in the body it moves with the lines
    /// when their pitch is tightened. The pen stays.
    void bildAmStift(const QImage& bild, double x) { bildAusgeben(bild, x, m_a, m_b); }
    void neueSeite();
    void dokumentEnde() { dokumentAbschliessen(); }
    int seitennummer() const { return m_seite; }

    virtual const Metrik& metrik() const = 0;

protected:
    /// Draws one line piece (no line break inside) at (x, y). `a` and `b` split y into its absolute
    /// part and the sum of the body's line steps since that part was set (y = a + b at full pitch).
    virtual void textAusgeben(const QString& text, double x, double y, double a, double b) = 0;
    /// A picture at (x, a + b), split as for a text.
    virtual void bildAusgeben(const QImage& bild, double x, double a, double b) {
        this->bild(bild, x, a + b);
    }
    virtual void seiteBeenden() = 0;
    virtual void dokumentAbschliessen() = 0;

private:
    void ausgeben(const QString& text, bool vorschub);
    void vorschieben();

    Schrift m_schrift;
    double m_x = 0;
    double m_a = 0; ///< absolute part of y
    double m_b = 0; ///< body line steps since
    bool m_rumpf = false;
    int m_seite = 1;
};

/// One drawn text or picture of a recording.
struct Eintrag {
    int seite = 1; ///< page, from 1
    double x = 0;
    double y = 0; ///< top in twips at full line pitch
    double a = 0; ///< absolute part of y
    double b = 0; ///< body line steps in y
    Schrift schrift;
    QString text;     ///< empty for a picture
    QImage bild;      ///< null for a text
    double hoehe = 0; ///< line height of the font, or the picture's height
    double breite = 0;
    bool istBild() const { return !bild.isNull(); }
};

/// The recording surface: keeps every drawn text and picture with its page, position and font, in
/// the metrics it is given. Used by the tests, and by the printer and the preview, which replay a
/// recording only once the layout has run through without a failure.
class Aufzeichnung : public Seite {
public:
    explicit Aufzeichnung(std::shared_ptr<const Metrik> metrik = std::make_shared<FesteMetrik>());

    const QList<Eintrag>& eintraege() const { return m_eintraege; }
    int seiten() const { return seitennummer(); }
    bool abgeschlossen() const { return m_abgeschlossen; }
    /// The texts of one page in drawing order (tests).
    QList<Eintrag> texteAufSeite(int seite) const;

    void bild(const QImage& bild, double x, double y) override;
    const Metrik& metrik() const override { return *m_metrik; }

protected:
    void textAusgeben(const QString& text, double x, double y, double a, double b) override;
    void bildAusgeben(const QImage& bild, double x, double a, double b) override;
    void seiteBeenden() override {}
    void dokumentAbschliessen() override { m_abgeschlossen = true; }

private:
    std::shared_ptr<const Metrik> m_metrik;
    QList<Eintrag> m_eintraege;
    bool m_abgeschlossen = false;
};

/// Size of a picture in twips: its pixels at its own resolution (96 dpi when it names none, as a
/// GIF does: 15 twips per pixel).
QSizeF bildGroesseTwips(const QImage& bild);

/// A recording laid out on pages of the given printable height: on each page whose texts reach below
/// that height, the body's line pitch is tightened just enough (never below the body font's own
/// size); a text that still does not fit goes to a new page, before it. Height 0 means unlimited.
struct Seitenplan {
    QList<QList<Eintrag>> seiten;
    QList<double> faktoren; ///< line-pitch factor of each recorded page (1 = natural)
};
Seitenplan seitenEinpassen(const QList<Eintrag>& eintraege, int seiten, double druckhoehe);

/// Runs the layout on a recording in the metrics of the device and fits it to the device's printable
/// height, so a failing layout leaves the device untouched. Passes on what the layout throws.
Seitenplan seitenplanFuer(const QPagedPaintDevice& geraet, const std::function<void(Seite&)>& layout);

/// The painter surface: draws onto a QPainter whose device is a printer, a PDF writer or an image.
/// Positions are twips; they are turned into the device's pixels here, and fonts keep their point size.
class MalSeite : public Seite {
public:
    /// `neueSeiteFn` starts the next sheet of the device (QPrinter::newPage); it answers false on failure.
    MalSeite(QPainter& maler, const QPaintDevice& geraet, std::function<bool()> neueSeiteFn = {});

    void bild(const QImage& bild, double x, double y) override;
    const Metrik& metrik() const override { return m_metrik; }
    bool fehlerfrei() const { return m_ok; }

protected:
    void textAusgeben(const QString& text, double x, double y, double a, double b) override;
    void seiteBeenden() override;
    void dokumentAbschliessen() override {}

private:
    QPainter& m_maler;
    GeraeteMetrik m_metrik;
    std::function<bool()> m_neueSeite;
    double m_xFaktor;
    double m_yFaktor;
    bool m_ok = true;
};

/// Draws a laid-out recording onto a surface, page by page, and ends the document.
void abspielen(const Seitenplan& plan, Seite& ziel);
