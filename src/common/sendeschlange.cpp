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
    schnappschuss.fill(0);
    fertig = eingereiht;
}

uint64_t Sendeschlange::reihe_ein(const QList<QByteArray>& teile, Art art)
{
    if (!ziel || teile.isEmpty())
        return 0;
    qint64 bytes = 0;
    for (const QByteArray& t : teile)
        bytes += t.size();
    uint64_t& voriger = schnappschuss[art];
    if (art != nachricht && voriger > fertig) {
        // Still wholly queued: the newer one goes out in its place.
        Nachricht& alt = ausgang[size_t(voriger - fertig - 1)];
        for (const QByteArray& t : alt.teile)
            ausgang_bytes -= t.size();
        alt.teile = teile;
        ausgang_bytes += bytes;
        return voriger;
    }
    if (leer())
        bewegung.start();
    ausgang.push_back({teile});
    ausgang_bytes += bytes;
    const uint64_t marke = ++eingereiht;
    if (art != nachricht)
        voriger = marke;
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

// The front message's current piece is written out.
void Sendeschlange::teil_fertig()
{
    if (++ausgang.front().gegeben < ausgang.front().teile.size())
        return;
    ausgang.pop_front();
    ++fertig;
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
            teil_fertig();
        }
        if (ausgang.empty())
            break;
        Nachricht& nachricht = ausgang.front();
        for (uint64_t& marke : schnappschuss)
            if (marke == fertig + 1)
                marke = 0;  // begun: from now on it goes out as it is
        const QByteArray teil = nachricht.teile[nachricht.gegeben];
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
            teil_fertig();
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
