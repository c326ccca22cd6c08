#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>

/// A single-line text box whose length limit holds for what the user puts in (typing, pasting by
/// key or menu, dropping, composed characters), as on the classic platform: text set by the
/// program (a loaded document, a cell shown in the editor) is never cut. A box that takes amounts
/// also refuses characters put in other than by typing that its number filter would not let through.
/// It never holds a line break: one that comes in, from the user or the program, becomes a blank.
class Textfeld : public QLineEdit {
    Q_OBJECT
public:
    explicit Textfeld(QWidget* parent = nullptr);
    /// Text set by the program: neither cut nor filtered (QLineEdit would check it too); only line
    /// breaks become blanks.
    void setText(const QString& text);
    void setMaxLaenge(int n) { m_max = n; }
    int maxLaenge() const { return m_max; }
    /// For a box whose text becomes a field of a document line, which ";" would split: a typed ";"
    /// is refused, one that comes in otherwise (pasted, dropped, set by the program) becomes ",".
    void setOhneFeldtrenner(bool an) { m_ohneFeldtrenner = an; }
    /// For a box whose text goes into a file in Windows-1252: what the user puts in (typed, pasted,
    /// dropped) is refused whole when it holds a character that code page cannot hold, and
    /// `abgelehnt` is told the character once the input has been handled (so no message box opens
    /// in the middle of it). Text set by the program is not checked.
    void setNurAnsi(std::function<void(const QString& zeichen)> abgelehnt) {
        m_abgelehnt = std::move(abgelehnt);
    }
    /// Makes the box an amount box while `aktiv` says so; `land` names the country as
    /// land_ermitteln does (the decimal separator is the point only in Switzerland).
    void setZahlenfeld(std::function<bool()> aktiv, std::function<QString()> land);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    friend class Eingabepruefung;
    bool eingabePruefen(QString& eingabe, int& pos) const;

    int m_max = 0; ///< 0: no limit
    bool m_ohneFeldtrenner = false;
    bool m_vomProgramm = false;
    QString m_stand; ///< the text before the change being checked
    std::function<bool()> m_zahlAktiv;
    std::function<QString()> m_land;
    std::function<void(const QString&)> m_abgelehnt;
    mutable bool m_ablehnungOffen = false; ///< a refusal is waiting to be told
};

/// The control character a shortcut stands for (Ctrl+A is 1, Ctrl+V is 22), 0 for any other key.
int steuerzeichen(const QKeyEvent* k);

/// The number filter for a key pressed in a text box that takes amounts: true when the key is
/// consumed (rejected, or its character exchanged and inserted), false when the box handles it.
/// A shortcut (Ctrl with a letter) counts as the control character it is (Ctrl+V is 22) and is
/// rejected with it, so nothing can be pasted; editing keys such as Delete or Home pass.
bool zifferntasteFiltern(Textfeld* feld, QKeyEvent* k, const QString& land);

/// A multi-line text box with the same typing-only limit. Its text uses CR LF between lines, as the
/// settings file and the printed closing lines expect.
class Mehrzeilenfeld : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit Mehrzeilenfeld(QWidget* parent = nullptr);
    void setMaxLaenge(int n) { m_max = n; }
    QString text() const;
    void setText(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    int m_max = 0;
};

/// A command button whose caption wraps onto several lines when it is wider than the button, as the
/// classic buttons do.
class Befehlsknopf : public QPushButton {
    Q_OBJECT
public:
    explicit Befehlsknopf(QWidget* parent = nullptr) : QPushButton(parent) {}

protected:
    void paintEvent(QPaintEvent* e) override;
};
