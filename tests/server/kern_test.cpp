// The server under hostile timing: entries reused while requests are in flight,
// workstations that stop reading, and connections that come and go in bursts.
#include "brett_daten.h"

#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A peer that takes its welcome and then never reads again, so that what is sent
// to it piles up in the socket buffers.
template <typename Umgebung>
std::unique_ptr<Gegenstelle> verstummt(Umgebung& u)
{
    auto g = u.verbinde();
    QObject::disconnect(g->socket.get(), &QTcpSocket::readyRead, nullptr, nullptr);
    g->socket->setReadBufferSize(1);
    return g;
}

// A sends a name and a login in one go and leaves while the server is busy with
// the name; B connects at that moment and may take A's free entry. A's login
// must not be answered to B, nor give B its rights.
TEST(Kern, AntwortAnEineGeschlosseneVerbindungErreichtNieIhrenNachfolger)
{
    BrettUmgebung u;  // the administrator password is empty
    auto a = u.verbinde();
    QTcpSocket* a_beim_server = u.server->findChildren<QTcpSocket*>().value(0);
    ASSERT_NE(a_beim_server, nullptr);
    QTcpSocket b;
    QByteArray b_puffer;
    QStringList b_empfangen;
    QObject::connect(&b, &QTcpSocket::readyRead, [&] {
        b_puffer += b.readAll();
        b_empfangen += nimm_nachrichten(b_puffer);
    });
    // Whichever the server reports first while it deals with A.
    bool einmal = false;
    const auto a_geht_b_kommt = [&] {
        if (std::exchange(einmal, true))
            return;
        b.connectToHost(QStringLiteral("127.0.0.1"), u.port());
        b.waitForConnected(5000);
        a->socket->disconnectFromHost();
    };
    QObject::connect(a_beim_server, &QTcpSocket::bytesWritten, a_geht_b_kommt);
    QObject::connect(a_beim_server, &QTcpSocket::readyRead, a_geht_b_kommt);
    a->sende_roh(g_msg_anfang + "HIER_MEIN_NAME\ta" + g_msg_ende + g_msg_anfang + "LOGIN\t\t\t1" + g_msg_ende);
    ASSERT_TRUE(warte_bis([&] { return einmal && b.state() == QAbstractSocket::ConnectedState; }));
    ASSERT_TRUE(warte_bis([&] { return b_empfangen.contains(QStringLiteral("NEUE_MSN\t\t\t\t\t\t\t\t\t\t\t")); }));
    // Everything of A's has been handled once a later request of B is answered.
    b.write(g_msg_anfang + "HIER_MEIN_NAME\tb" + g_msg_ende);
    ASSERT_TRUE(warte_bis([&] { return b_empfangen.contains(QStringLiteral("ALLE_CLIENTS\tb -  - \r\n")); }));
    for (const QString& p : b_empfangen) {
        EXPECT_FALSE(p.startsWith(QStringLiteral("ALLE_MITARBEITER")));
        EXPECT_FALSE(p.startsWith(QStringLiteral("LOGIN_STATUS")));
    }
    for (int16_t i = 1; i <= u.server->blick().eintraege(); ++i) {
        if (u.server->blick().sitzung(i).belegt == -1) {
            EXPECT_EQ(u.server->blick().sitzung(i).login_nr, -1) << "entry " << i;
        }
    }
}

// One workstation that stops reading is closed at its bound; everybody else is
// served meanwhile and after.
TEST(Kern, EinStummerArbeitsplatzHaeltNiemandenAuf)
{
    Serverteile u(mit_testzeit({.sendegrenzen = {.max_stillstand_ms = 300}}));
    {
        Datenbank db(QStringLiteral("kern_stumm"));
        ASSERT_TRUE(db.db_oeffnen(u.ordner.path())) << db.fehler().toStdString();
        schreibe_platz(db, {.index = 3, .login = QStringLiteral("chef"), .passwort = QStringLiteral("c"),
                            .anzeige = QStringLiteral("Chef"), .fremdsehen = 1, .einstellen = 1},
                       u.gemeinsam.g_schluessel);
    }
    u.lade();
    auto chef = u.verbinde();
    ASSERT_TRUE(melde_an(*chef, QStringLiteral("chef"), QStringLiteral("c")).startsWith(QStringLiteral("LOGIN_STATUS\t0\t")));
    auto stumm = verstummt(u);
    auto neu = u.verbinde();  // connected now, so that no later connection takes the silent one's entry
    // More than the socket buffers of a loopback connection hold.
    for (int i = 0; i < 80; ++i) {
        u.netz.Server_SendMessage(QStringLiteral("FUELLUNG\t") + QString(200'000, QChar('f')), -1, -1);
        ASSERT_TRUE(warte_bis([&] { return chef->mit_wort(QStringLiteral("FUELLUNG")).size() == i + 1; }));
    }
    // A login in the middle of it gets its board and its answer.
    EXPECT_TRUE(melde_an(*neu, QStringLiteral("chef"), QStringLiteral("c"), 10000).startsWith(QStringLiteral("LOGIN_STATUS\t0")));
    chef->sende(QStringLiteral("INFO_NEU\t3\tnoch da"));
    EXPECT_EQ(chef->erwarte(QStringLiteral("NEUER_STATUS"), 10000).section(QChar(9), 4), QStringLiteral("noch da"));
    // A change whose sender leaves at once still gets its history line.
    chef->sende(QStringLiteral("STATUS_NEU\t3\t5\t\tweg"));
    chef->socket->disconnectFromHost();
    EXPECT_TRUE(warte_bis([&] { return lies_datei(verlauf_datei(u.ordner, QStringLiteral("2026-9"))).contains("chef\t03.09.2026 08:05\t5"); }, 10000));
    // The silent one cannot notice its end (it reads nothing); its entry shows it.
    EXPECT_TRUE(warte_bis([&] { return u.netz.sitzung(2).belegt == 0; }, 10000));
}

// A workstation that reads slowly but steadily is not stalled, however long the
// kernel takes to say that its send buffer has room again.
TEST(Kern, LangsamerLeserWirdNichtGeschlossen)
{
    Serverteile u({.sendegrenzen = {.max_stillstand_ms = 300}});
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const int klein = 4096;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &klein, sizeof klein);
    sockaddr_in ziel{};
    ziel.sin_family = AF_INET;
    ziel.sin_port = htons(u.port());
    ziel.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&ziel), sizeof ziel), 0);
    ASSERT_TRUE(warte_bis([&] { return u.netz.sitzung(1).belegt == -1; }));
    // More than the kernel's buffers hold, so that most of it waits in the server.
    for (int i = 0; i < 4; ++i)
        u.netz.Server_SendMessage(QStringLiteral("GROSS\t") + QString(1'500'000, QChar('g')), -1, -1);
    qint64 bekommen = 0;
    int lesungen = 0;
    bool zu = false;
    // 4 KB every 50 ms, 60 times: far less than a third of a send buffer in a
    // second, and several times the bound on a standstill.
    QTimer leser;
    QObject::connect(&leser, &QTimer::timeout, [&] {
        char b[4096];
        const ssize_t n = recv(fd, b, sizeof b, MSG_DONTWAIT);
        zu = zu || n == 0;
        bekommen += std::max<ssize_t>(n, 0);
        ++lesungen;
    });
    leser.start(50);
    ASSERT_TRUE(warte_bis([&] { return zu || lesungen >= 60; }, 60000));
    EXPECT_FALSE(zu);
    EXPECT_GT(bekommen, 0);
    EXPECT_EQ(u.netz.sitzung(1).belegt, -1);
    EXPECT_GT(u.netz.wartende_bytes(1), 0);  // still something to take
    ::close(fd);
}

// What piles up for one connection without anybody waiting for it is bounded too.
TEST(Kern, ZuVielUngelesenesSchliesstNurDieseVerbindung)
{
    Serverteile u({.sendegrenzen = {.max_bytes = 1 << 20}});
    auto andere = u.verbinde();
    auto stumm = verstummt(u);
    const QString gross = QStringLiteral("GROSS\t") + QString(200'000, QChar('g'));
    // Paced so that the reading one keeps up while the silent one falls behind.
    for (int i = 0; i < 80; ++i) {
        u.netz.Server_SendMessage(gross, -1, -1);
        ASSERT_TRUE(warte_bis([&] { return andere->mit_wort(QStringLiteral("GROSS")).size() == i + 1; }));
    }
    EXPECT_TRUE(warte_bis([&] { return u.netz.sitzung(2).belegt == 0; }, 10000));
    EXPECT_TRUE(warte_bis([&] { return andere->mit_wort(QStringLiteral("GROSS")).size() == 80; }, 10000));
    EXPECT_EQ(u.netz.sitzung(1).belegt, -1);
}

// Peers that connect, announce themselves with long names and vanish, over and
// over, while one workstation has stopped reading: the server keeps serving.
TEST(Kern, VerbindungenKommenUndGehenInSchuben)
{
    BrettUmgebung u(mit_testzeit({.sendegrenzen = {.max_stillstand_ms = 2000}}));
    auto beobachter = u.verbinde();
    auto stumm = verstummt(u);
    for (int runde = 0; runde < 30; ++runde) {
        std::vector<std::unique_ptr<QTcpSocket>> schub;
        for (int k = 0; k < 4; ++k) {
            auto s = std::make_unique<QTcpSocket>();
            s->connectToHost(QStringLiteral("127.0.0.1"), u.port());
            s->waitForConnected(5000);
            s->write(g_msg_anfang + "HIER_MEIN_NAME\t" + QByteArray((runde * 7919 + k * 104729) % 3000, 'n')
                     + g_msg_ende);
            s->flush();
            schub.push_back(std::move(s));
        }
        // The server gets to some of the burst, not necessarily all of it.
        pumpe_runden(3);
        for (auto& s : schub)
            (runde % 2 ? s->abort() : s->disconnectFromHost());
    }
    beobachter->vergiss();
    beobachter->sende(QStringLiteral("HIER_MEIN_NAME\tnoch da"));
    EXPECT_FALSE(beobachter->erwarte(QStringLiteral("ALLE_CLIENTS"), 20000).isEmpty());
}

// A peer whose reading the test switches off and on; it logs in as the
// administrator to the big board (BrettUmgebung::grosses_brett, before any
// connection), so that everything sent to it after the board waits in the server
// (its server is built with a bound that lets it wait, zaeh_vorgaben).
const Servervorgaben zaeh_vorgaben = mit_testzeit({.sendegrenzen = {.max_stillstand_ms = 60000}});

struct Zaeher {
    QTcpSocket socket;
    QByteArray puffer;
    QStringList empfangen;

    explicit Zaeher(BrettUmgebung& u)
    {
        socket.setReadBufferSize(1);
        socket.connectToHost(QStringLiteral("127.0.0.1"), u.port());
        EXPECT_TRUE(warte_bis([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
        socket.write(g_msg_anfang + "LOGIN\t\t\t1" + g_msg_ende);
    }
    void lies_wieder()
    {
        socket.setReadBufferSize(0);
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { lies(); });
        lies();
    }
    void lies()
    {
        puffer += socket.readAll();
        empfangen += nimm_nachrichten(puffer);
    }
    bool hat(const QString& anfang) const
    {
        return std::any_of(empfangen.begin(), empfangen.end(), [&](const QString& p) { return p.startsWith(anfang); });
    }
};

// The connection list is a snapshot: a workstation that has not been handed
// the previous one gets the newest in its place, not one list per change.
TEST(Kern, VerbindungslisteWirdErsetztNichtAngehaengt)
{
    BrettUmgebung u(zaeh_vorgaben);
    u.grosses_brett();
    auto andere = u.verbinde();
    Zaeher zaeh(u);
    ASSERT_TRUE(warte_bis([&] { return u.server->blick().verbindung(2).in_arbeit; }));  // its board waits
    for (int i = 0; i < 100; ++i)
        andere->sende(QStringLiteral("HIER_MEIN_NAME\tname%1").arg(i));
    ASSERT_TRUE(warte_bis([&] {
        const QStringList listen = andere->mit_wort(QStringLiteral("ALLE_CLIENTS"));
        return !listen.isEmpty() && listen.last().contains(QStringLiteral("name99 - "));
    }, 10000));
    zaeh.lies_wieder();
    ASSERT_TRUE(warte_bis([&] { return zaeh.hat(QStringLiteral("ALLE_CLIENTS\tname99 - ")); }, 20000));
    // Answered to it alone, behind whatever was queued for it before.
    zaeh.socket.write(g_msg_anfang + "HOLE_VERLAUF\t0\t2026-1" + g_msg_ende);
    ASSERT_TRUE(warte_bis([&] { return zaeh.hat(QStringLiteral("HIER_KEIN_VERLAUF")); }));
    const auto beginnt = [](const char* anfang) {
        return [anfang](const QString& p) { return p.startsWith(QLatin1String(anfang)); };
    };
    const auto login = std::find_if(zaeh.empfangen.cbegin(), zaeh.empfangen.cend(), beginnt("LOGIN_STATUS\t0\t"));
    const auto antwort = std::find_if(login, zaeh.empfangen.cend(), beginnt("HIER_KEIN_VERLAUF"));
    ASSERT_NE(login, zaeh.empfangen.cend());
    EXPECT_EQ(QStringList(login + 1, antwort), QStringList{QStringLiteral("ALLE_CLIENTS\tname99 -  - \r\n")});
}

// What a connection sends faster than it is served waits in TCP, not in the
// server's memory, and none of it is lost.
TEST(Kern, EingangEinerVerbindungIstBegrenzt)
{
    BrettUmgebung u(zaeh_vorgaben);
    u.grosses_brett();
    Zaeher zaeh(u);
    ASSERT_TRUE(warte_bis([&] { return u.server->blick().verbindung(1).in_arbeit; }));  // its board waits
    QTcpSocket* beim_server = u.server->findChild<QTcpSocket*>();
    ASSERT_NE(beim_server, nullptr);
    const QByteArray name = g_msg_anfang + "HIER_MEIN_NAME\t" + QByteArray(255, 'n') + g_msg_ende;
    QByteArray viele;
    while (viele.size() < (16 << 20))
        viele += name;
    zaeh.socket.write(viele + g_msg_anfang + "HIER_MEIN_NAME\tfertig" + g_msg_ende);
    // The server takes what its inbound queue holds and then no more: the socket's
    // buffer fills up to its bound and stays there, the rest waits in TCP.
    ASSERT_TRUE(warte_bis([&] { return beim_server->bytesAvailable() >= MAX_EINGANG_BYTES; }, 10000));
    EXPECT_EQ(beim_server->bytesAvailable(), MAX_EINGANG_BYTES);
    EXPECT_TRUE(u.server->blick().verbindung(1).in_arbeit);
    EXPECT_EQ(u.server->blick().sitzung(1).rechnername, QString());  // none of the names handled yet
    zaeh.lies_wieder();
    EXPECT_TRUE(warte_bis([&] { return zaeh.hat(QStringLiteral("ALLE_CLIENTS\tfertig -  - ")); }, 60000));
    EXPECT_EQ(u.server->blick().sitzung(1).rechnername, QStringLiteral("fertig"));
}

}  // namespace
