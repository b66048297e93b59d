// The outbound queue: over devices without socket options written plainly,
// in order, and a snapshot still takes the place of one not begun; over a TCP
// socket whose kernel buffer takes only part of the pieces, every byte arrives
// once and in order.
#include "common/sendeschlange.h"
#include "test_hilfen.h"

#include <QBuffer>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <sys/socket.h>

namespace {

TEST(Sendeschlange, OhneSocketWirdSchlichtGeschrieben)
{
    QBuffer puffer;
    ASSERT_TRUE(puffer.open(QIODevice::WriteOnly));
    Sendeschlange s;
    s.setze_geraet(&puffer);
    const uint64_t erste = s.reihe_ein({"ab", "cd"});
    const uint64_t zweite = s.reihe_ein({"ef"}, Sendeschlange::clients_liste);
    EXPECT_NE(erste, 0u);
    EXPECT_TRUE(s.ist_gesendet(erste));
    EXPECT_TRUE(s.ist_gesendet(zweite));
    EXPECT_TRUE(s.leer());
    EXPECT_EQ(s.wartende_bytes(), 0);
    EXPECT_EQ(puffer.data(), QByteArray("abcdef"));
}

TEST(Sendeschlange, GeschlossenesGeraetNimmtNichts)
{
    QBuffer puffer;
    Sendeschlange s;
    s.setze_geraet(&puffer);  // not open: every write fails
    const uint64_t marke = s.reihe_ein({"ab"});
    EXPECT_TRUE(s.ist_gesendet(marke));
    EXPECT_EQ(s.reihe_ein({"cd"}), 0u);  // the failed device was dropped
    EXPECT_TRUE(puffer.data().isEmpty());
}

struct Stuecke {
    const char* name;
    int anzahl;  // pieces of the first message
    int groesse;
};

// More pieces than one call hands over, pieces smaller than a segment, and
// pieces larger than the whole send buffer.
const Stuecke stuecke_faelle[] = {
    {"viele_mittlere", 300, 997},
    {"winzige", 20000, 10},
    {"grosse", 5, 70001},
};

TEST(Sendeschlange, UeberSocketKommtJedesByteEinmalInReihe)
{
    for (const Stuecke& f : stuecke_faelle) {
        SCOPED_TRACE(f.name);
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QTcpSocket sender;
        sender.connectToHost(QHostAddress::LocalHost, server.serverPort());
        ASSERT_TRUE(warte_bis([&] { return server.hasPendingConnections(); }));
        QTcpSocket* empfaenger = server.nextPendingConnection();
        ASSERT_TRUE(warte_bis([&] { return sender.state() == QAbstractSocket::ConnectedState; }));
        const int klein = 4096;
        setsockopt(int(sender.socketDescriptor()), SOL_SOCKET, SO_SNDBUF, &klein, sizeof klein);

        Sendeschlange s;
        s.setze_geraet(&sender);
        QObject::connect(&sender, &QTcpSocket::bytesWritten, [&s] { s.geschrieben(); });
        QList<QByteArray> teile;
        QByteArray erwartet;
        for (int k = 0; k < f.anzahl; ++k) {
            teile.append(QByteArray(f.groesse, char('a' + k % 26)) + QByteArray::number(k));
            erwartet += teile.back();
        }
        const uint64_t erste = s.reihe_ein(teile);
        const uint64_t zweite = s.reihe_ein({"danach"});
        erwartet += "danach";
        EXPECT_FALSE(s.ist_gesendet(erste));  // the kernel could not take it all at once

        QByteArray angekommen;
        EXPECT_TRUE(warte_bis([&] {
            angekommen += empfaenger->readAll();
            return angekommen.size() >= erwartet.size() && s.ist_gesendet(zweite);
        }));
        EXPECT_TRUE(angekommen == erwartet);
        EXPECT_TRUE(s.ist_gesendet(erste));
        EXPECT_TRUE(s.leer());
        EXPECT_EQ(s.wartende_bytes(), 0);
    }
}

}  // namespace
