// tablomat-stoerer: peers that make the board server's life hard, for the stress
// runs. Plain blocking POSIX sockets to 127.0.0.1, no event loop of its own that
// could hide a fault of the server's.
//
//   tablomat-stoerer stumm PORT          administrator login, then never reads again
//   tablomat-stoerer namen PORT SECONDS  four peers sending HIER_MEIN_NAME with names of
//                                        0 to 1.5 MB, split at random, reconnecting after
//                                        every send error
#include "common/nachrichten.h"
#include "common/protokoll.h"
#include "common/text.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string gerahmt(const QString& payload)
{
    return (g_msg_anfang + nach_cp1252(payload) + g_msg_ende).toStdString();
}

// empfang > 0: a receive buffer that small, so that the kernel cannot hide a
// peer that stops reading.
int verbinde(int port, int empfang = 0)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd >= 0 && empfang > 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &empfang, sizeof empfang);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    return fd;
}

bool sende(int fd, const char* p, size_t n)
{
    while (n > 0) {
        const ssize_t w = send(fd, p, n, MSG_NOSIGNAL);
        if (w <= 0)
            return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

int stumm(int port)
{
    const int fd = verbinde(port, 4096);
    const std::string login = gerahmt(baue_login(QString(), QString(), true));
    if (fd < 0 || !sende(fd, login.data(), login.size())) {
        std::fprintf(stderr, "tablomat-stoerer: no connection to port %d\n", port);
        return 1;
    }
    // The board and everything after it pile up unread until the server gives up on us.
    char c;
    while (recv(fd, &c, 1, MSG_PEEK) != 0)
        std::this_thread::sleep_for(std::chrono::seconds(1));
    return 0;
}

void namen_peer(int port, int sekunden, unsigned saat)
{
    std::mt19937 zufall(saat);
    const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(sekunden);
    int fd = -1;
    while (std::chrono::steady_clock::now() < ende) {
        if (fd < 0 && (fd = verbinde(port)) < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        const size_t laenge = zufall() % 1'500'001;
        const std::string nachricht = gerahmt(baue_hier_mein_name(QString(qsizetype(laenge), QChar('n')), QString()));
        bool ok = true;
        for (size_t von = 0; ok && von < nachricht.size();) {
            const size_t stueck = std::min(nachricht.size() - von, size_t(1 + zufall() % 200'000));
            ok = sende(fd, nachricht.data() + von, stueck);
            von += stueck;
        }
        if (!ok) {
            close(fd);
            fd = -1;
        }
    }
    if (fd >= 0)
        close(fd);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string art = argc > 2 ? argv[1] : "";
    const int port = argc > 2 ? std::atoi(argv[2]) : 0;
    if (art == "stumm" && port > 0)
        return stumm(port);
    if (art == "namen" && port > 0 && argc > 3) {
        std::vector<std::thread> peers;
        for (unsigned i = 0; i < 4; ++i)
            peers.emplace_back(namen_peer, port, std::atoi(argv[3]), 1000 + i);
        for (auto& t : peers)
            t.join();
        return 0;
    }
    std::fprintf(stderr, "usage: tablomat-stoerer stumm PORT | namen PORT SECONDS\n");
    return 2;
}
