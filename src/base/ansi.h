#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The file boundary: every file the program writes is Windows-1252 with CR LF line ends; readers
// also take LF alone. Characters Windows-1252 cannot hold are written as "?".

QByteArray nachAnsi(const QString& text);
/// A text for one line of a file or a single-line box: every line break (CR LF, CR or LF) becomes
/// one blank.
QString einzeilig(QString text);
/// A text for a field of a line-based file: every line break (as `einzeilig`) and every other
/// control character except the tab (NUL .. US, DEL) becomes one blank.
QString ohneSteuerzeichen(QString text);
/// The first character of `text` that Windows-1252 cannot hold (an emoji as the whole character);
/// "" when the file can hold every one.
QString fremdzeichen(QStringView text);
QString ausAnsi(const QByteArray& bytes);

/// Each line followed by CR LF.
QByteArray zeilenNachAnsi(const QStringList& zeilen);
/// Splits at CR LF or LF (a CR directly before the LF is dropped). A last line without line end is
/// kept; an empty input gives no lines.
QStringList zeilenAusAnsi(const QByteArray& bytes);

/// The lines of a byte buffer as `zeilenAusAnsi` splits them, one at a time and without copying.
class ZeilenLeser {
public:
    explicit ZeilenLeser(const QByteArray& b) : m_b(b) {}
    bool naechste(QByteArrayView& zeile) {
        if (m_pos >= m_b.size()) return false;
        const qsizetype lf = m_b.indexOf('\n', m_pos);
        const qsizetype ende = lf < 0 ? m_b.size() : lf;
        qsizetype laenge = ende - m_pos;
        if (lf >= 0 && laenge > 0 && m_b.at(ende - 1) == '\r') --laenge;
        zeile = QByteArrayView(m_b.constData() + m_pos, laenge);
        m_pos = lf < 0 ? m_b.size() : lf + 1;
        return true;
    }

private:
    const QByteArray& m_b;
    qsizetype m_pos = 0;
};
