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
} // namespace

int main(int argc, char** argv) {
    const Befehl befehl = befehlLesen(argumenteVon(argc, argv));
    if (befehl.art != Befehl::Art::Keiner || !befehl.fehler.isEmpty()) {
        // Batch use needs no screen: fonts and the PDF writer work without one.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        QGuiApplication::setApplicationName(QStringLiteral("Kontorix"));
        QTextStream aus(stdout);
        QTextStream err(stderr);
        const QString verzeichnis = Programm::arbeitsordnerWaehlen(QCoreApplication::applicationDirPath(),
                                                                   Programm::benutzerDatenordner());
        const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        return befehlAusfuehren(befehl, verzeichnis, name, aus, err);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kontorix"));
    QApplication::setWindowIcon(Programm::symbol());
    Programm programm;
    // Qt has taken its own options out of the arguments by now.
    if (!programm.starten(dateiAusArgumenten(QApplication::arguments().mid(1)))) return 0;
    return app.exec();
}
