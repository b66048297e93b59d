// tablomat-fuzz-server: libFuzzer target for the board server's receive path.
//
// Each input is one chunk of connection 1's byte stream, handed to
// Form3::empfange while the administrator is logged in there, so every
// request reaches its handler. The server has a real database in a temporary
// folder and a real loopback peer on entry 1, which reads and drops whatever
// the handlers send. Every few hundred inputs the server starts again on a
// fresh database, so the board the inputs fill stays small and the runs fast.

#include "common/gemeinsam.h"
#include "common/protokoll.h"
#include "server/form3.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

constexpr int EINGABEN_JE_START = 500;
const QString DB_DATEI = QStringLiteral("Mitarbeiter.db");
const QString DB_VORLAGE = QStringLiteral("Mitarbeiter.db.neu");

struct Umgebung {
    QTemporaryDir ordner;
    Gemeinsam gemeinsam;
    std::unique_ptr<Form3> server;
    std::unique_ptr<QTcpSocket> gegenstelle;
    int eingaben = 0;  // since the last start
};

// Lives until the process ends; the folder goes with it.
Umgebung* umgebung = nullptr;

[[noreturn]] void scheitere(const char* grund)
{
    std::fprintf(stderr, "tablomat-fuzz-server: %s\n", grund);
    std::abort();
}

bool pumpe_bis(const std::function<bool()>& fertig, int ms)
{
    QElapsedTimer uhr;
    uhr.start();
    while (!fertig()) {
        if (uhr.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

bool eintrag_1_verbunden()
{
    const Form3& s = *umgebung->server;
    return s.eintraege() >= 1 && s.sitzung(1).belegt == -1 && umgebung->gegenstelle
        && umgebung->gegenstelle->state() == QAbstractSocket::ConnectedState;
}

// A fresh peer on entry 1; the accept sequence has run when it is taken.
void verbinde()
{
    auto g = std::make_unique<QTcpSocket>();
    QTcpSocket* p = g.get();
    QObject::connect(p, &QTcpSocket::readyRead, p, [p] { p->readAll(); });
    umgebung->gegenstelle = std::move(g);
    p->connectToHost(QStringLiteral("127.0.0.1"), umgebung->server->port());
    if (!pumpe_bis(eintrag_1_verbunden, 5000) || umgebung->server->eintraege() != 1)
        scheitere("no connection on entry 1");
}

// A server on the fresh database, with its peer on entry 1.
void starte_server()
{
    Umgebung& u = *umgebung;
    u.gegenstelle.reset();
    u.server.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QDir ordner(u.ordner.path());
    QDir(ordner.filePath(QStringLiteral("Verlauf"))).removeRecursively();
    if (ordner.exists(DB_VORLAGE)) {
        ordner.remove(DB_DATEI);
        if (!QFile::copy(ordner.filePath(DB_VORLAGE), ordner.filePath(DB_DATEI)))
            scheitere("cannot copy the fresh database");
    }
    u.server = std::make_unique<Form3>(u.gemeinsam);
    // A fixed clock keeps status times and the month file the same for every run.
    u.server->setze_uhr([] { return QDateTime(QDate(2024, 2, 1), QTime(9, 30)); });
    if (!u.server->starte())
        scheitere("server does not listen");
    if (!ordner.exists(DB_VORLAGE) && !QFile::copy(ordner.filePath(DB_DATEI), ordner.filePath(DB_VORLAGE)))
        scheitere("cannot keep the fresh database");
    u.eingaben = 0;
    verbinde();
}

void raeume_auf()
{
    if (umgebung)
        umgebung->ordner.remove();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static int argc = 1;
    static char name[] = "tablomat-fuzz-server";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);

    umgebung = new Umgebung;
    if (!umgebung->ordner.isValid())
        scheitere("no temporary folder");
    std::atexit(raeume_auf);
    umgebung->gemeinsam.programm_ordner = umgebung->ordner.path();
    umgebung->gemeinsam.g_port = 0;
    starte_server();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (++umgebung->eingaben > EINGABEN_JE_START)
        starte_server();
    else if (!eintrag_1_verbunden())
        verbinde();
    Form3& server = *umgebung->server;
    server.setze_login(1, 0, 1, 1);
    server.empfange(1, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    // An unfinished message must not run into the next input: a complete empty
    // message replaces the buffer and dispatches nothing.
    if (eintrag_1_verbunden())
        server.empfange(1, g_msg_anfang + g_msg_ende);
    // Let the peer take what is still on its way.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    // The month file would grow with every status change and slow every later history request.
    QDir(umgebung->ordner.filePath(QStringLiteral("Verlauf"))).removeRecursively();
    return 0;
}
