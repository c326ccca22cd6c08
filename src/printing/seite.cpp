#include "printing/seite.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

QFont alsQFont(const Schrift& s) {
    QFont f(s.name);
    f.setPointSizeF(s.groesse > 0 ? s.groesse : 1.0);
    f.setBold(s.fett);
    f.setItalic(s.kursiv);
    // Fixed-pitch columns are built with blanks; kerning or hinting must not change a blank's width.
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

double FesteMetrik::breite(const Schrift& s, const QString& text) const {
    return static_cast<double>(text.size()) * s.groesse * 12.0;
}

double FesteMetrik::hoehe(const Schrift& s) const {
    return s.groesse * 23.0;
}

GeraeteMetrik::GeraeteMetrik(const QPaintDevice& geraet)
    : m_geraet(geraet), m_xFaktor(TwipsProZoll / std::max(1, geraet.logicalDpiX())),
      m_yFaktor(TwipsProZoll / std::max(1, geraet.logicalDpiY())) {}

double GeraeteMetrik::breite(const Schrift& s, const QString& text) const {
    QFontMetricsF fm(alsQFont(s), &m_geraet);
    return fm.horizontalAdvance(text) * m_xFaktor;
}

double GeraeteMetrik::hoehe(const Schrift& s) const {
    if (m_letzteHoehe < 0 || !(s == m_letzte)) {
        QFontMetricsF fm(alsQFont(s), &m_geraet);
        m_letzte = s;
        m_letzteHoehe = fm.height() * m_yFaktor;
    }
    return m_letzteHoehe;
}

void Seite::zeile(const QString& text) {
    ausgeben(text, true);
}

void Seite::text(const QString& text) {
    ausgeben(text, false);
}

void Seite::textInGroesse(const QString& text, double punkte) {
    const Schrift vorher = m_schrift;
    const double tiefer = zeilenhoehe();
    m_schrift.groesse = punkte;
    const double a0 = m_a;
    m_a += tiefer - zeilenhoehe();
    ausgeben(text, false);
    m_a = a0;
    m_schrift = vorher;
}

void Seite::ausgeben(const QString& text, bool vorschub) {
    const double x0 = m_x, a0 = m_a, b0 = m_b;
    const QString umbruch = QStringLiteral("\r\n");
    qsizetype von = 0;
    while (true) {
        const qsizetype bis = text.indexOf(umbruch, von);
        const QString stueck = text.mid(von, bis < 0 ? -1 : bis - von);
        if (!stueck.isEmpty()) textAusgeben(stueck, m_x, m_a + m_b, m_a, m_b);
        if (bis < 0) break;
        vorschieben();
        von = bis + umbruch.size();
    }
    if (vorschub) {
        vorschieben();
    } else {
        m_x = x0;
        m_a = a0;
        m_b = b0;
    }
}

void Seite::vorschieben() {
    m_x = 0;
    if (m_rumpf)
        m_b += zeilenhoehe();
    else
        m_a += zeilenhoehe();
}

void Seite::neueSeite() {
    seiteBeenden();
    ++m_seite;
    m_x = 0;
    m_a = 0;
    m_b = 0;
}

Aufzeichnung::Aufzeichnung(std::shared_ptr<const Metrik> metrik) : m_metrik(std::move(metrik)) {}

QList<Eintrag> Aufzeichnung::texteAufSeite(int seite) const {
    QList<Eintrag> liste;
    for (const Eintrag& e : m_eintraege)
        if (e.seite == seite && !e.istBild()) liste.append(e);
    return liste;
}

void Aufzeichnung::textAusgeben(const QString& text, double x, double y, double a, double b) {
    Eintrag e;
    e.seite = seitennummer();
    e.x = x;
    e.y = y;
    e.a = a;
    e.b = b;
    e.schrift = schrift();
    e.text = text;
    e.hoehe = zeilenhoehe();
    m_eintraege.append(e);
}

namespace {
/// Dots per inch from dots per metre; whole-number resolutions come back exact (3780 is 96 dpi).
double dpi(int dpm) {
    const double d = dpm > 0 ? dpm * 0.0254 : 96.0;
    return std::abs(d - std::round(d)) < 0.05 ? std::round(d) : d;
}
} // namespace

QSizeF bildGroesseTwips(const QImage& bild) {
    // A picture without a resolution of its own (a GIF) is taken at 96 dpi: 15 twips per pixel.
    return {bild.width() * TwipsProZoll / dpi(bild.dotsPerMeterX()),
            bild.height() * TwipsProZoll / dpi(bild.dotsPerMeterY())};
}

void Aufzeichnung::bild(const QImage& bild, double x, double y) {
    bildAusgeben(bild, x, y, 0);
}

void Aufzeichnung::bildAusgeben(const QImage& bild, double x, double a, double b) {
    if (bild.isNull()) return;
    Eintrag e;
    e.seite = seitennummer();
    e.x = x;
    e.y = a + b;
    e.a = a;
    e.b = b;
    e.bild = bild;
    const QSizeF g = bildGroesseTwips(bild);
    e.breite = g.width();
    e.hoehe = g.height();
    m_eintraege.append(e);
}

Seitenplan seitenEinpassen(const QList<Eintrag>& eintraege, int seiten, double druckhoehe) {
    Seitenplan plan;
    QList<QList<Eintrag>> roh(std::max(seiten, 1));
    for (const Eintrag& e : eintraege)
        roh[std::clamp(e.seite, 1, static_cast<int>(roh.size())) - 1].append(e);

    for (const QList<Eintrag>& seite : roh) {
        double faktor = 1.0;
        double untergrenze = 0.0;
        if (druckhoehe > 0) {
            for (const Eintrag& e : seite) {
                if (e.istBild() || e.b <= 0) continue;
                faktor = std::min(faktor, (druckhoehe - e.hoehe - e.a) / e.b);
                // Lines may come closer, but never closer than the font's own size.
                if (e.hoehe > 0) untergrenze = std::max(untergrenze, e.schrift.groesse * 20.0 / e.hoehe);
            }
            faktor = std::max(faktor, std::min(untergrenze, 1.0));
        }
        plan.faktoren.append(faktor);

        QList<Eintrag> blatt;
        double versatz = 0;
        for (Eintrag e : seite) {
            e.y = e.a + faktor * e.b - versatz;
            if (druckhoehe > 0 && !e.istBild() && !blatt.isEmpty() && e.y + e.hoehe > druckhoehe + 0.5) {
                // Still too low: this line opens the next sheet rather than running off the paper.
                plan.seiten.append(blatt);
                blatt.clear();
                versatz += e.y;
                e.y = 0;
            }
            blatt.append(e);
        }
        plan.seiten.append(blatt);
    }
    return plan;
}

Seitenplan seitenplanFuer(const QPagedPaintDevice& geraet, const std::function<void(Seite&)>& layout) {
    Aufzeichnung aufnahme(std::make_shared<GeraeteMetrik>(geraet));
    layout(aufnahme);
    const int dpi = std::max(1, geraet.logicalDpiY());
    const double hoehe = geraet.pageLayout().paintRectPixels(dpi).height() * TwipsProZoll / dpi;
    return seitenEinpassen(aufnahme.eintraege(), aufnahme.seiten(), hoehe);
}

MalSeite::MalSeite(QPainter& maler, const QPaintDevice& geraet, std::function<bool()> neueSeiteFn)
    : m_maler(maler), m_metrik(geraet), m_neueSeite(std::move(neueSeiteFn)),
      m_xFaktor(std::max(1, geraet.logicalDpiX()) / TwipsProZoll),
      m_yFaktor(std::max(1, geraet.logicalDpiY()) / TwipsProZoll) {
    // Qt would store pictures in a PDF (also the one sent to a print queue) as JPEG: blurred edges
    // spoil a QR code and a drawn logo.
    m_maler.setRenderHint(QPainter::LosslessImageRendering);
}

void MalSeite::textAusgeben(const QString& text, double x, double y, double, double) {
    const QFont f = alsQFont(schrift());
    m_maler.setFont(f);
    m_maler.setPen(Qt::black);
    QFontMetricsF fm(f, m_maler.device());
    m_maler.drawText(QPointF(x * m_xFaktor, y * m_yFaktor + fm.ascent()), text);
}

void MalSeite::bild(const QImage& bild, double x, double y) {
    if (bild.isNull()) return;
    const QSizeF g = bildGroesseTwips(bild);
    m_maler.drawImage(QRectF(x * m_xFaktor, y * m_yFaktor, g.width() * m_xFaktor, g.height() * m_yFaktor),
                      bild);
}

void MalSeite::seiteBeenden() {
    if (m_neueSeite && !m_neueSeite()) m_ok = false;
}

void abspielen(const Seitenplan& plan, Seite& ziel) {
    for (qsizetype i = 0; i < plan.seiten.size(); ++i) {
        if (i > 0) ziel.neueSeite();
        for (const Eintrag& e : plan.seiten[i]) {
            if (e.istBild()) {
                ziel.bild(e.bild, e.x, e.y);
                continue;
            }
            ziel.setSchrift(e.schrift);
            ziel.setPosition(e.x, e.y);
            ziel.text(e.text);
        }
    }
    ziel.dokumentEnde();
}
