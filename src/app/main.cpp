// Tablomat: the presence and status board. Nothing here but start-up.
#include "mainwindow/programm.h"
#include "widgets/schrift.h"
#include "widgets/sprache.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

int main(int argc, char** argv)
{
    // Qt's own dispatcher: with 200 workstation sockets the GLib main loop spends
    // more on bookkeeping per round than on the sockets themselves.
    qputenv("QT_NO_GLIB", "1");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tablomat"));
    QApplication::setFont(programmschrift());
    lade_qt_deutsch();
    QCommandLineParser optionen;
    optionen.addHelpOption();
    const QCommandLineOption ordner(QStringLiteral("folder"), QStringLiteral("program folder (server.ini, Mitarbeiter.db, Verlauf/)"),
                                    QStringLiteral("DIR"), QCoreApplication::applicationDirPath());
    optionen.addOption(ordner);
    optionen.process(app);
    const QString pfad = QDir(optionen.value(ordner)).absolutePath();
    if (!QDir().mkpath(pfad))
        return 1;

    Programm programm(pfad);
    programm.starte();
    programm.fenster().show();
    return app.exec();
}
