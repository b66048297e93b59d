// A board server in a process of its own, for tests that kill it:
// tablomat_server_prozess --folder DIR --port P
#include "common/gemeinsam.h"
#include "server/form3.h"

#include <QCommandLineParser>
#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser optionen;
    optionen.addOption({QStringLiteral("folder"), QStringLiteral("program folder"), QStringLiteral("DIR")});
    optionen.addOption({QStringLiteral("port"), QStringLiteral("port to listen on"), QStringLiteral("P")});
    optionen.process(app);

    Gemeinsam gemeinsam;
    gemeinsam.programm_ordner = optionen.value(QStringLiteral("folder"));
    gemeinsam.g_port = optionen.value(QStringLiteral("port")).toUShort();
    gemeinsam.g_adresse = QHostAddress::LocalHost;
    Form3 server(gemeinsam);
    if (!server.starte())
        return 1;
    return app.exec();
}
