#include "app/befehlszeile.h"
#include "app/dateiaufruf.h"
#include "app/ui/programm.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QTextStream>

#include <cstdio>

namespace {
QStringList argumenteVon(int argc, char** argv) {
    QStringList liste;
    for (int i = 1; i < argc; ++i)
        liste << QString::fromLocal8Bit(argv[i]);
    return liste;
}

/// Without a window the program says only its own words: Qt's notes (a missing runtime folder, a
/// font it had to replace) would mix into what a script reads. A fatal one still ends the program
/// with its text.
void nurFatales(QtMsgType art, const QMessageLogContext&, const QString& text) {
    if (art != QtFatalMsg) return;
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
}

/// Every command, the help and a call that cannot be used: no window and no screen, whatever the
/// caller's session names (fonts and the PDF writer work on Qt's offscreen platform), no notes of Qt.
int ohneFenster(char* programm, const Befehl& befehl) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(nurFatales);
    // Qt sees no arguments: they were read above, and none of them is meant for the window system.
    int argc = 1;
    char* argv[] = {programm, nullptr};
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Kontorix"));
    QTextStream aus(stdout);
    QTextStream err(stderr);
    const QString verzeichnis = Programm::arbeitsordnerWaehlen(QCoreApplication::applicationDirPath(),
                                                               Programm::benutzerDatenordner());
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return befehlAusfuehren(befehl, verzeichnis, name, aus, err);
}
} // namespace

int main(int argc, char** argv) {
    const Befehl befehl = befehlLesen(argumenteVon(argc, argv));
    if (befehl.ohneFenster()) return ohneFenster(argv[0], befehl);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kontorix"));
    QApplication::setWindowIcon(Programm::symbol());
    Programm programm;
    // Qt has taken its own options out of the arguments by now.
    if (!programm.starten(dateiAusArgumenten(QApplication::arguments().mid(1)))) return 0;
    return app.exec();
}
