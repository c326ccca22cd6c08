#pragma once

// Typing into the main window's cell editor as a user does.

#include <QString>
#include <QTest>
#include <QWidget>

namespace tastatur {

/// Types the text key by key; characters beyond ASCII arrive as text of an unknown key.
inline void tippen(QWidget* editor, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(editor, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

/// One line typed from the keyboard alone, starting in column 1 of the current row: description,
/// quantity and price, then a rate over the pre-filled one (the editor selects it) when one is
/// given, Return, then back to column 1.
inline void zeileTippen(QWidget* editor, const QString& bezeichnung, const QString& anzahl,
                        const QString& preis, const QString& satz = {}) {
    tippen(editor, bezeichnung);
    QTest::keyClick(editor, Qt::Key_Right);
    tippen(editor, anzahl);
    QTest::keyClick(editor, Qt::Key_Right);
    tippen(editor, preis);
    QTest::keyClick(editor, Qt::Key_Right);
    tippen(editor, satz);
    QTest::keyClick(editor, Qt::Key_Return);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(editor, Qt::Key_Left);
}

} // namespace tastatur
