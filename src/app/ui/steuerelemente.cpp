/*
 * Provides the text boxes and the button the forms use. Textfeld installs an Eingabepruefung
 * validator that passes each change to eingabePruefen. That function compares the new text with
 * m_stand, the previous text, to find the part that was put in. It then refuses or rewrites that
 * part for Windows-1252, line breaks, ";", the number filter and the length limit, while text set
 * through setText passes unchecked. keyPressEvent in both boxes applies the limit to typing and to
 * Paste by key. Mehrzeilenfeld counts line breaks as CR LF. Befehlsknopf draws its caption itself
 * so that it wraps.
 */
#include "app/ui/steuerelemente.h"

#include "amounts/zifferntaste.h"
#include "base/ansi.h"
#include "documents/dokument.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextCursor>
#include <QValidator>

#include <algorithm>

namespace {
// Room left for new text when the selection is replaced.
int platz(int max, qsizetype laenge, qsizetype auswahl) {
    // Example: limit 10, text of 8 with 3 selected leaves 10 − (8 − 3) = 5 characters.
    return max - static_cast<int>(laenge - auswahl);
}
} // namespace

int steuerzeichen(const QKeyEvent* k) {
    // Only Ctrl without Alt counts, so an Alt or Ctrl+Alt combination gives 0.
    if ((k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != Qt::ControlModifier) return 0;
    // Ctrl+V gives 'V' − 'A' + 1 = 22.
    return k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z ? k->key() - Qt::Key_A + 1 : 0;
}

bool zifferntasteFiltern(Textfeld* feld, QKeyEvent* k, const QString& land) {
    int zeichen = steuerzeichen(k);
    if (zeichen == 0) {
        const QString t = k->text();
        // Keys without exactly one printable character, and other modified keys, go to the box
        // unfiltered, so editing keys work.
        if (t.size() != 1 || k->modifiers() & (Qt::ControlModifier | Qt::AltModifier) || !t.at(0).isPrint())
            return false;
        zeichen = t.at(0).unicode();
    }
    TextfeldZustand z;
    z.text = feld->text();
    z.cursor = feld->cursorPosition();
    // With no selection the selection starts at the cursor and is 0 long.
    z.auswahlStart = feld->hasSelectedText() ? feld->selectionStart() : z.cursor;
    z.auswahlLaenge = static_cast<int>(feld->selectedText().size());
    // Going by how the result is read here, 0 rejects the key, the same character lets the box
    // insert it, and any other value is the character to insert instead.
    const int code = Check_NumericKey(zeichen, true, true, &z, land);
    if (code == 0) return true;
    if (code == zeichen) return false;
    // The filter exchanged the character (a point typed for the decimal comma).
    if (feld->maxLaenge() <= 0 || platz(feld->maxLaenge(), z.text.size(), z.auswahlLaenge) > 0)
        feld->insert(QString(QChar(code)));
    return true;
}

/// Checks every change the user makes to a Textfeld; QLineEdit leaves text set by the program alone.
class Eingabepruefung : public QValidator {
public:
    explicit Eingabepruefung(Textfeld* feld) : QValidator(feld), m_feld(feld) {}
    State validate(QString& eingabe, int& pos) const override {
        // Invalid makes QLineEdit keep the old text, and changes to eingabe and pos are taken
        // over.
        return m_feld->eingabePruefen(eingabe, pos) ? Acceptable : Invalid;
    }

private:
    Textfeld* m_feld;
};

Textfeld::Textfeld(QWidget* parent) : QLineEdit(parent) {
    // m_stand follows every change and is the baseline eingabePruefen compares against.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { m_stand = t; });
    setValidator(new Eingabepruefung(this));
}

void Textfeld::setZahlenfeld(std::function<bool()> aktiv, std::function<QString()> land) {
    m_zahlAktiv = std::move(aktiv);
    m_land = std::move(land);
}

void Textfeld::setText(const QString& text) {
    // The flag makes eingabePruefen pass the text set here unchecked and uncut.
    m_vomProgramm = true;
    QLineEdit::setText(m_ohneFeldtrenner ? ohneFeldtrenner(einzeilig(text)) : einzeilig(text));
    m_vomProgramm = false;
}

bool Textfeld::eingabePruefen(QString& eingabe, int& pos) const {
    if (m_vomProgramm) return true;
    const qsizetype alt = m_stand.size();
    const qsizetype neu = eingabe.size();
    // The part put in: what lies between the unchanged beginning and the unchanged end.
    qsizetype vorn = 0;
    // Example: old "abc", new "abXYc": the common beginning is 2 and the common end is 1, so the
    // part put in is "XY" at 2..4.
    while (vorn < alt && vorn < neu && m_stand.at(vorn) == eingabe.at(vorn))
        ++vorn;
    qsizetype hinten = 0;
    // The end is limited to what the beginning left, so both never count the same character.
    while (hinten < alt - vorn && hinten < neu - vorn &&
           m_stand.at(alt - 1 - hinten) == eingabe.at(neu - 1 - hinten))
        ++hinten;
    qsizetype ende = neu - hinten;
    // Deleting is always allowed, even when the text is over the limit.
    if (ende <= vorn) return true; // only removed

    if (m_abgelehnt) {
        // Written as "?", the text would come back changed: refused here, with its reason.
        const QString zeichen = fremdzeichen(QStringView(eingabe).mid(vorn, ende - vorn));
        if (!zeichen.isEmpty()) {
            // Only one refusal is queued at a time, so a burst of changes gives a single message.
            if (!m_ablehnungOffen) {
                m_ablehnungOffen = true;
                // Queued to run after the validator returns, because a message box must not open
                // during the edit; m_abgelehnt is checked again when it runs.
                QMetaObject::invokeMethod(
                    const_cast<Textfeld*>(this),
                    [this, zeichen] {
                        m_ablehnungOffen = false;
                        if (m_abgelehnt) m_abgelehnt(zeichen);
                    },
                    Qt::QueuedConnection);
            }
            return false;
        }
    }

    // A single-line box never holds a line break: one that comes in (pasted) becomes a blank.
    if (const QStringView teil = QStringView(eingabe).mid(vorn, ende - vorn);
        teil.contains(QLatin1Char('\r')) || teil.contains(QLatin1Char('\n'))) {
        const QString ersatz = einzeilig(teil.toString());
        eingabe.replace(vorn, ende - vorn, ersatz);
        // einzeilig makes "\r\n" one blank, so a pasted "a\r\nb" (4) becomes "a b" (3), and a
        // cursor behind it moves back by 1.
        if (pos >= ende) pos -= static_cast<int>(ende - vorn - ersatz.size());
        ende = vorn + ersatz.size();
    }
    if (m_ohneFeldtrenner)
        for (qsizetype i = vorn; i < ende; ++i)
            if (eingabe.at(i) == QLatin1Char(';')) eingabe[i] = QLatin1Char(',');

    if (m_zahlAktiv && m_zahlAktiv()) {
        // Each character put in must pass the number filter as if typed where it stands.
        const QString land = m_land ? m_land() : QString();
        const QString rest = eingabe.mid(ende);
        for (qsizetype i = vorn; i < ende; ++i) {
            const QChar c = eingabe.at(i);
            TextfeldZustand z;
            // Each character is checked against the characters put in before it plus the unchanged
            // tail, with the cursor at its own position.
            z.text = eingabe.left(i) + rest;
            z.cursor = static_cast<int>(i);
            z.auswahlStart = z.cursor;
            if (!c.isPrint() || Check_NumericKey(c.unicode(), true, true, &z, land) != c.unicode())
                return false;
        }
    }
    if (m_max > 0) {
        // Text already longer than the limit, as set by the program, may keep its length but not
        // grow.
        const qsizetype grenze = std::max<qsizetype>(m_max, alt);
        if (eingabe.size() > grenze) {
            // Only the end of what was put in is dropped, so that it fills the box.
            const qsizetype zuviel = eingabe.size() - grenze;
            // Example: limit 10, old 8, 5 pasted at the end make 13 characters; the last 3 go,
            // leaving 10.
            eingabe.remove(ende - zuviel, zuviel);
            // A cursor in the removed range moves to its start, and one behind it moves back by
            // zuviel.
            if (pos > ende - zuviel) pos = static_cast<int>(std::max<qsizetype>(ende - zuviel, pos - zuviel));
        }
    }
    return true;
}

void Textfeld::keyPressEvent(QKeyEvent* e) {
    if (m_ohneFeldtrenner && e->text() == QLatin1String(";") &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QApplication::beep();
        return;
    }
    if (m_max > 0) {
        // The free room is computed once for both the paste and the typed key.
        const int frei = platz(m_max, text().size(), selectedText().size());
        if (e->matches(QKeySequence::Paste)) {
            const QString neu = einzeilig(QApplication::clipboard()->text());
            // Paste by key inserts as much of the clipboard as fits rather than refusing it.
            // Nothing is inserted when the box is read-only or full.
            if (!isReadOnly() && frei > 0) insert(neu.left(frei));
            return;
        }
        const QString t = e->text();
        // A printable key that does not fit is swallowed, and non-printing keys pass.
        if (!t.isEmpty() && t.at(0).isPrint() && t.size() > frei) return;
    }
    QLineEdit::keyPressEvent(e);
}

Mehrzeilenfeld::Mehrzeilenfeld(QWidget* parent) : QPlainTextEdit(parent) {}

QString Mehrzeilenfeld::text() const {
    QString t = toPlainText();
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

void Mehrzeilenfeld::setText(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setPlainText(t);
}

void Mehrzeilenfeld::keyPressEvent(QKeyEvent* e) {
    if (m_max > 0) {
        // A line break counts two characters (CR LF), as in the stored text.
        const int frei = platz(
            m_max, text().size(),
            textCursor().selectedText().replace(QChar::ParagraphSeparator, QStringLiteral("\r\n")).size());
        if (e->matches(QKeySequence::Paste)) {
            QString neu = QApplication::clipboard()->text();
            neu.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            QString gekuerzt;
            int n = 0;
            for (const QChar c : neu) {
                // Example: 5 free, clipboard "ab\r\ncd" becomes "ab\ncd" and is cut to "ab\nc" (1
                // + 1 + 2 + 1 = 5).
                const int l = c == QLatin1Char('\n') ? 2 : 1;
                if (n + l > frei) break;
                n += l;
                gekuerzt.append(c);
            }
            if (!isReadOnly()) insertPlainText(gekuerzt);
            return;
        }
        const bool zeilenumbruch = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        const QString t = e->text();
        // Return or Enter needs two free characters for CR LF.
        if (zeilenumbruch ? frei < 2 : (!t.isEmpty() && t.at(0).isPrint() && t.size() > frei)) return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void Befehlsknopf::paintEvent(QPaintEvent*) {
    QStylePainter maler(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The frame is drawn without the caption, which is then drawn wrapped on top.
    option.text.clear();
    maler.drawControl(QStyle::CE_PushButton, option);
    // The colour follows the enabled state, so a disabled button's caption looks disabled.
    maler.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    // The caption is inset by half the style's button margin plus 2 pixels on each side.
    const int rand = style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this) / 2 + 2;
    maler.drawText(rect().adjusted(rand, rand, -rand, -rand), Qt::AlignCenter | Qt::TextWordWrap, text());
}
