#include "common/sendeschlange.h"

#include <QHash>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

// What one round of the event loop sends to a socket beyond its first hand-over
// is gathered by the kernel and goes out as full segments when the round is
// over, instead of one small segment, with the receiver's wake-up, per
// hand-over. A single message per round (a status change) goes out at once.
class Runde {
public:
    void vor_uebergabe(QAbstractSocket* s)
    {
        const auto it = sockets.find(s);
        if (it == sockets.end()) {
            if (sockets.isEmpty())
                QTimer::singleShot(0, [this] { gib_frei(); });
            sockets.insert(s, {s, false});
        } else if (!it->gesammelt && it->socket) {
            setze(s, 1);
            it->gesammelt = true;
        }
    }

private:
    struct Eintrag {
        QPointer<QAbstractSocket> socket;
        bool gesammelt;
    };
    static void setze(QAbstractSocket* s, int an)
    {
        setsockopt(int(s->socketDescriptor()), IPPROTO_TCP, TCP_CORK, &an, sizeof an);
    }
    void gib_frei()
    {
        for (const Eintrag& e : std::exchange(sockets, {}))
            if (e.gesammelt && e.socket)
                setze(e.socket, 0);
    }
    QHash<QAbstractSocket*, Eintrag> sockets;
};

Runde runde;

}  // namespace

void Sendeschlange::setze_geraet(QAbstractSocket* geraet)
{
    ziel = geraet;
    ausgang.clear();
    ausgang_bytes = 0;
    unterwegs = false;
    fertig = eingereiht;
}

uint64_t Sendeschlange::reihe_ein(const QList<QByteArray>& teile)
{
    if (!ziel || teile.isEmpty())
        return 0;
    if (leer())
        bewegung.start();
    ausgang.append(teile);
    for (const QByteArray& t : teile)
        ausgang_bytes += t.size();
    eingereiht += teile.size();
    const uint64_t marke = eingereiht;
    gib_weiter();
    return marke;
}

qint64 Sendeschlange::wartende_bytes() const
{
    return ausgang_bytes + (ziel ? ziel->bytesToWrite() : 0);
}

bool Sendeschlange::geschrieben()
{
    bewegung.start();
    const uint64_t vorher = fertig;
    gib_weiter();
    return fertig != vorher;
}

// Hands over piece after piece as long as the kernel takes each one whole,
// straight to the socket without a copy; the rest of a piece it cannot take at
// once goes through the socket's own buffer and on with the next bytesWritten.
void Sendeschlange::gib_weiter()
{
    if (in_arbeit)
        return;
    in_arbeit = true;
    while (ziel) {
        if (unterwegs) {
            if (ziel->bytesToWrite() > 0)
                break;
            unterwegs = false;
            ++fertig;
        }
        if (ausgang.isEmpty())
            break;
        const QByteArray teil = ausgang.takeFirst();
        ausgang_bytes -= teil.size();
        runde.vor_uebergabe(ziel);
        qint64 n = ::send(int(ziel->socketDescriptor()), teil.constData(), size_t(teil.size()),
                          MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            setze_geraet(nullptr);  // a failed hand-over drops the rest
            break;
        }
        if (n > 0)
            bewegung.start();
        if (n == teil.size()) {
            ++fertig;
            continue;
        }
        n = std::max<qint64>(n, 0);
        if (ziel->write(teil.constData() + n, teil.size() - n) != teil.size() - n) {
            setze_geraet(nullptr);
            break;
        }
        unterwegs = true;
    }
    in_arbeit = false;
}
