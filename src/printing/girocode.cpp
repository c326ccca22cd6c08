#include "printing/girocode.h"

#include <QStringList>
#include <algorithm>
#include <memory>
#include <qrencode.h>

namespace {
constexpr qint64 HoechstbetragCent = 99999999999; ///< EUR999999999.99
constexpr qsizetype HoechstNutzdaten = 331;       ///< bytes

/// A line break inside a field would shift every line after it.
QString einzeilig(QString text) {
    for (QChar& c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char(' ');
    return text.trimmed();
}

/// The first n characters (code points, so no surrogate pair is split).
QString gekuerzt(const QString& text, qsizetype n) {
    const QList<uint> zeichen = text.toUcs4();
    return zeichen.size() <= n ? text
                               : QString::fromUcs4(reinterpret_cast<const char32_t*>(zeichen.constData()), n);
}

QString betrag(qint64 cent) {
    const qint64 b = cent < 0 ? -cent : cent;
    return QLatin1String(cent < 0 ? "-" : "") + QString::number(b / 100) + QLatin1Char('.') +
           QStringLiteral("%1").arg(b % 100, 2, 10, QLatin1Char('0'));
}

QString name(const GiroCodeDaten& d) {
    const QString inhaber = einzeilig(d.inhaber);
    return gekuerzt(inhaber.isEmpty() ? einzeilig(d.firma) : inhaber, 70);
}

QByteArray zusammensetzen(const QString& name, const GiroCodeDaten& d, const QString& zweck) {
    const QStringList zeilen{QStringLiteral("BCD"),
                             QStringLiteral("002"),
                             QStringLiteral("1"),
                             QStringLiteral("SCT"),
                             einzeilig(d.bic).remove(QLatin1Char(' ')).toUpper(),
                             name,
                             ibanNormiert(einzeilig(d.iban)),
                             QStringLiteral("EUR") + betrag(d.cent),
                             QString(),
                             QString(),
                             zweck};
    return zeilen.join(QLatin1Char('\n')).toUtf8();
}
} // namespace

QString ibanNormiert(const QString& iban) {
    QString n = iban;
    n.remove(QLatin1Char(' '));
    return n.toUpper();
}

bool ibanGueltig(const QString& iban) {
    const QString n = ibanNormiert(iban);
    if (n.size() < 15 || n.size() > 34) return false;
    if (!n[0].isLetter() || !n[1].isLetter() || !n[2].isDigit() || !n[3].isDigit()) return false;
    // The first four characters go to the end; letters count as 10 to 35.
    const QString umgestellt = n.mid(4) + n.left(4);
    int rest = 0;
    for (const QChar c : umgestellt) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            rest = (rest * 10 + (u - u'0')) % 97;
        else if (u >= u'A' && u <= u'Z')
            rest = (rest * 100 + (u - u'A' + 10)) % 97;
        else
            return false;
    }
    return rest == 1;
}

QByteArray giroCodeNutzdaten(const GiroCodeDaten& d) {
    const QString n = name(d);
    QString zweck = gekuerzt(einzeilig(QStringLiteral("Rechnung ") + einzeilig(d.nummer)), 140);
    QByteArray nutzdaten = zusammensetzen(n, d, zweck);
    // The whole payload may hold 331 bytes; long texts in multi-byte characters give way at the end
    // of the remittance text, which matters least for the payment.
    while (nutzdaten.size() > HoechstNutzdaten && !zweck.isEmpty()) {
        zweck = gekuerzt(zweck, zweck.toUcs4().size() - 1).trimmed();
        nutzdaten = zusammensetzen(n, d, zweck);
    }
    return nutzdaten;
}

bool giroCodeAnwendbar(const GiroCodeDaten& d, bool angebot, const QString& waehrung, bool angehakt) {
    const QString w = waehrung.trimmed();
    const bool euro = w.compare(QLatin1String("EUR"), Qt::CaseInsensitive) == 0 || w == QStringLiteral("€");
    return angehakt && !angebot && euro && d.cent > 0 && d.cent <= HoechstbetragCent &&
           ibanGueltig(einzeilig(d.iban)) && !name(d).isEmpty();
}

QImage giroCodeBild(const QByteArray& nutzdaten) {
    if (nutzdaten.isEmpty()) return {};
    std::unique_ptr<QRcode, decltype(&QRcode_free)> qr(
        QRcode_encodeData(static_cast<int>(nutzdaten.size()),
                          reinterpret_cast<const unsigned char*>(nutzdaten.constData()), 0, QR_ECLEVEL_M),
        &QRcode_free);
    if (!qr) return {};
    // Several pixels per module keep the edges sharp however the page is scaled.
    constexpr int Ruhezone = 4;
    constexpr int Pixel = 8;
    const int module = qr->width + 2 * Ruhezone;
    QImage bild(module * Pixel, module * Pixel, QImage::Format_Grayscale8);
    bild.fill(255);
    for (int y = 0; y < qr->width; ++y) {
        for (int x = 0; x < qr->width; ++x) {
            if (!(qr->data[y * qr->width + x] & 1)) continue;
            for (int py = 0; py < Pixel; ++py) {
                uchar* zeile = bild.scanLine((y + Ruhezone) * Pixel + py);
                std::fill_n(zeile + (x + Ruhezone) * Pixel, Pixel, uchar(0));
            }
        }
    }
    const int punkteProMeter = qRound(bild.width() / GiroCodeKante);
    bild.setDotsPerMeterX(punkteProMeter);
    bild.setDotsPerMeterY(punkteProMeter);
    return bild;
}
