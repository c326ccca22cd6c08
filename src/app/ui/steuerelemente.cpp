#include "app/ui/steuerelemente.h"

#include "amounts/zifferntaste.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextCursor>

namespace {
// Room left for new text when the selection is replaced.
int platz(int max, qsizetype laenge, qsizetype auswahl) {
    return max - static_cast<int>(laenge - auswahl);
}
} // namespace

bool zifferntasteFiltern(Textfeld* feld, QKeyEvent* k, const QString& land) {
    int zeichen = 0;
    if ((k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier &&
        k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z) {
        zeichen = k->key() - Qt::Key_A + 1;
    } else {
        const QString t = k->text();
        if (t.size() != 1 || k->modifiers() & (Qt::ControlModifier | Qt::AltModifier) || !t.at(0).isPrint())
            return false;
        zeichen = t.at(0).unicode();
    }
    TextfeldZustand z;
    z.text = feld->text();
    z.cursor = feld->cursorPosition();
    z.auswahlStart = feld->hasSelectedText() ? feld->selectionStart() : z.cursor;
    z.auswahlLaenge = static_cast<int>(feld->selectedText().size());
    const int code = Check_NumericKey(zeichen, true, true, &z, land);
    if (code == 0) return true;
    if (code == zeichen) return false;
    // The filter exchanged the character (a point typed for the decimal comma).
    if (feld->maxLaenge() <= 0 || platz(feld->maxLaenge(), z.text.size(), z.auswahlLaenge) > 0)
        feld->insert(QString(QChar(code)));
    return true;
}

void Textfeld::keyPressEvent(QKeyEvent* e) {
    if (m_max > 0) {
        const int frei = platz(m_max, text().size(), selectedText().size());
        if (e->matches(QKeySequence::Paste)) {
            QString neu = QApplication::clipboard()->text();
            neu.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            if (!isReadOnly() && frei > 0) insert(neu.left(frei));
            return;
        }
        const QString t = e->text();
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
        if (zeilenumbruch ? frei < 2 : (!t.isEmpty() && t.at(0).isPrint() && t.size() > frei)) return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void Befehlsknopf::paintEvent(QPaintEvent*) {
    QStylePainter maler(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    maler.drawControl(QStyle::CE_PushButton, option);
    maler.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    const int rand = style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this) / 2 + 2;
    maler.drawText(rect().adjusted(rand, rand, -rand, -rand), Qt::AlignCenter | Qt::TextWordWrap, text());
}
