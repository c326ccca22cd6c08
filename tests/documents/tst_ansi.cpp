#include "base/ansi.h"

#include <QTest>

class TstAnsi : public QObject {
    Q_OBJECT
private slots:
    void zeichen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringLiteral("Rech-Nr=12") << QByteArray("Rech-Nr=12");
        QTest::newRow("umlaute") << QStringLiteral("Große Äpfel")
                                 << QByteArray("Gro\xDF"
                                               "e \xC4pfel");
        QTest::newRow("euro") << QStringLiteral("5 €") << QByteArray("5 \x80");
        QTest::newRow("anführung") << QStringLiteral("„x“") << QByteArray("\x84x\x93");
        QTest::newRow("leer") << QString() << QByteArray();
    }
    void zeichen() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(nachAnsi(text), bytes);
        QCOMPARE(ausAnsi(bytes), text);
    }
    void nichtDarstellbarWirdFragezeichen() {
        QCOMPARE(nachAnsi(QStringLiteral("a\u4E2Db")), QByteArray("a?b"));
        QCOMPARE(nachAnsi(QString::fromUtf8("x\xF0\x9F\x98\x80y")), QByteArray("x?y"));
    }
    void alleBytesHinUndZurueck() {
        QByteArray alle;
        for (int i = 0; i < 256; ++i)
            alle.append(static_cast<char>(i));
        QCOMPARE(nachAnsi(ausAnsi(alle)), alle);
    }
    void zeilen_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("zeilen");
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("lf") << QByteArray("a\nb\n") << QStringList{"a", "b"};
        QTest::newRow("ohne ende") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("leer") << QByteArray() << QStringList{};
        QTest::newRow("leere zeile") << QByteArray("\r\n\r\nx") << QStringList{"", "", "x"};
        QTest::newRow("einzelnes cr") << QByteArray("a\rb") << QStringList{"a\rb"};
        QTest::newRow("nur cr") << QByteArray("\r") << QStringList{"\r"};
    }
    void zeilen() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, zeilen);
        QCOMPARE(zeilenAusAnsi(bytes), zeilen);
    }
    void schreibenMitCrLf() {
        QCOMPARE(zeilenNachAnsi({QStringLiteral("ä"), QString()}), QByteArray("\xE4\r\n\r\n"));
    }
    void binaerUndGross() {
        QByteArray binaer(1 << 20, '\0');
        for (int i = 0; i < binaer.size(); ++i)
            binaer[i] = static_cast<char>((i * 131) & 0xFF);
        const QStringList z = zeilenAusAnsi(binaer);
        QVERIFY(!z.isEmpty());
        const QStringList lang = zeilenAusAnsi(QByteArray(1 << 20, 'x'));
        QCOMPARE(lang.size(), 1);
        QCOMPARE(lang.first().size(), 1 << 20);
    }
};

QTEST_GUILESS_MAIN(TstAnsi)
#include "tst_ansi.moc"
