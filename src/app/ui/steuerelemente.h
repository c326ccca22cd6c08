#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

/// A single-line text box whose length limit holds for typing and pasting only, as on the classic
/// platform: text set by the program (a loaded document, a cell shown in the editor) is never cut.
class Textfeld : public QLineEdit {
    Q_OBJECT
public:
    explicit Textfeld(QWidget* parent = nullptr) : QLineEdit(parent) {}
    void setMaxLaenge(int n) { m_max = n; }
    int maxLaenge() const { return m_max; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    int m_max = 0; ///< 0: no limit
};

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
