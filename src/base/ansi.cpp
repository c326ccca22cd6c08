/*
 * Converts text between QString and Windows-1252 bytes with one table for 0x80..0x9F used in both
 * directions. The module also makes text single-line, replaces control characters, finds the first
 * character the code page cannot hold, and writes or reads lines ending in CR LF. Characters that
 * cannot be encoded become "?", one per character even when it takes two UTF-16 units.
 */
#include "base/ansi.h"

#include <algorithm>
#include <array>

namespace {
// Code points of the bytes 0x80..0x9F; the five bytes Windows-1252 leaves undefined map to the
// C1 control of the same number, as Windows itself converts them.
constexpr std::array<char16_t, 32> obereTabelle = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char zuAnsi(char16_t c) {
    // ASCII and 0xA0..0xFF are the same number in both encodings.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (std::size_t i = 0; i < obereTabelle.size(); ++i)
        if (obereTabelle[i] == c) return static_cast<char>(0x80 + i);
    return '?';
}
} // namespace

QByteArray nachAnsi(const QString& text) {
    QByteArray aus;
    aus.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A lone surrogate is not skipped and becomes "?" by itself.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i; // one "?" for the whole character
        aus.append(zuAnsi(c.unicode()));
    }
    return aus;
}

QString einzeilig(QString text) {
    // CR LF is replaced first, so a pair becomes one blank and not two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QString ohneSteuerzeichen(QString text) {
    const auto steuer = [](QChar c) {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != u'\t') || u == 0x7F;
    };
    // Text with no control character comes back unchanged.
    if (std::none_of(text.cbegin(), text.cend(), steuer)) return text;
    // Line breaks go first, so CR LF becomes one blank and not two; tab is kept.
    text = einzeilig(text);
    for (QChar& c : text)
        if (steuer(c)) c = QLatin1Char(' ');
    return text;
}

QString fremdzeichen(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) continue;
        const qsizetype laenge =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        // A surrogate pair is always foreign, and the first foreign character found is returned
        // whole.
        if (laenge == 2 || zuAnsi(u) == '?') return text.mid(i, laenge).toString();
    }
    return {};
}

QString ausAnsi(const QByteArray& bytes) {
    QString aus;
    // Every byte gives exactly one UTF-16 unit, so the length is known in advance.
    aus.resize(bytes.size());
    QChar* ziel = aus.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        ziel[i] = (b >= 0x80 && b < 0xA0) ? QChar(obereTabelle[b - 0x80]) : QChar(char16_t(b));
    }
    return aus;
}

QByteArray zeilenNachAnsi(const QStringList& zeilen) {
    QByteArray aus;
    for (const QString& z : zeilen) {
        aus += nachAnsi(z);
        // Every line ends with CR LF, the last one too.
        aus += "\r\n";
    }
    return aus;
}

QStringList zeilenAusAnsi(const QByteArray& bytes) {
    QStringList zeilen;
    ZeilenLeser leser(bytes);
    QByteArrayView zeile;
    while (leser.naechste(zeile))
        zeilen.append(ausAnsi(QByteArray::fromRawData(zeile.data(), zeile.size())));
    return zeilen;
}
