#include "common/sendeschlange.h"

#include <QAbstractSocket>
#include <algorithm>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/uio.h>

namespace {

// Pieces handed to the kernel in one call: a 1 MB board is two calls, not a hundred.
constexpr qsizetype MAX_TEILE_JE_AUFRUF = 64;

}  // namespace

void Sendeweg::setze(QIODevice* geraet)
{
    if (gesammelt_fd >= 0 && ziel)
        runde_vorbei();
    ziel = geraet;
}

int Sendeweg::socket_fd() const
{
    const auto* s = qobject_cast<const QAbstractSocket*>(ziel.data());
    if (!s || s->socketType() != QAbstractSocket::TcpSocket)
        return -1;
    return int(s->socketDescriptor());
}

qint64 Sendeweg::direkt(const QByteArray* teile, qsizetype anzahl)
{
    const int fd = socket_fd();
    if (fd < 0)
        return ziel && ziel->isWritable() ? 0 : -1;
    sammle(fd);
    iovec iov[MAX_TEILE_JE_AUFRUF];
    const qsizetype k = std::min(anzahl, MAX_TEILE_JE_AUFRUF);
    for (qsizetype i = 0; i < k; ++i)
        iov[i] = {const_cast<char*>(teile[i].constData()), size_t(teile[i].size())};
    msghdr m{};
    m.msg_iov = iov;
    m.msg_iovlen = size_t(k);
    const qint64 n = ::sendmsg(fd, &m, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
    return n;
}

// The first piece of a round goes out at once; from the second on they are gathered.
void Sendeweg::sammle(int fd)
{
    if (!in_runde) {
        in_runde = true;
        QMetaObject::invokeMethod(&runde, [this] { runde_vorbei(); }, Qt::QueuedConnection);
    } else if (gesammelt_fd < 0) {
        const int an = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_CORK, &an, sizeof an);
        gesammelt_fd = fd;
    }
}

void Sendeweg::runde_vorbei()
{
    in_runde = false;
    // Only the socket that gathered, if it is still the one held.
    if (std::exchange(gesammelt_fd, -1) == socket_fd() && socket_fd() >= 0) {
        const int aus = 0;
        setsockopt(socket_fd(), IPPROTO_TCP, TCP_CORK, &aus, sizeof aus);
    }
}

void Sendeschlange::setze_geraet(QIODevice* geraet)
{
    weg.setze(geraet);
    ausgang.clear();
    ausgang_bytes = 0;
    unterwegs = false;
    schnappschuss.fill(0);
    fertig = eingereiht;
}

uint64_t Sendeschlange::reihe_ein(const QList<QByteArray>& teile, Art art)
{
    if (!weg.geraet() || teile.isEmpty())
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
    return ausgang_bytes + (weg.geraet() ? weg.geraet()->bytesToWrite() : 0);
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

// Hands over the front message's pieces, many in one call, as long as the
// kernel takes them whole, straight to the socket without a copy; the rest of
// a piece it cannot take at once goes through the device's own buffer and on
// with the next bytesWritten.
void Sendeschlange::gib_weiter()
{
    if (in_arbeit)
        return;
    in_arbeit = true;
    while (QIODevice* ziel = weg.geraet()) {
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
        const qsizetype anzahl = std::min(nachricht.teile.size() - nachricht.gegeben, MAX_TEILE_JE_AUFRUF);
        const QByteArray* teile = nachricht.teile.constData() + nachricht.gegeben;
        qint64 n = weg.direkt(teile, anzahl);
        if (n < 0) {
            setze_geraet(nullptr);  // a failed hand-over drops the rest
            break;
        }
        if (n > 0)
            bewegung.start();
        qsizetype ganz = 0;  // pieces the kernel took whole
        while (ganz < anzahl && n >= teile[ganz].size()) {
            n -= teile[ganz].size();
            ausgang_bytes -= teile[ganz].size();
            ++ganz;
        }
        // Shared before teil_fertig() may drop the message.
        const QByteArray teil = ganz < anzahl ? teile[ganz] : QByteArray();
        for (qsizetype i = 0; i < ganz; ++i)
            teil_fertig();
        if (ganz == anzahl)
            continue;
        ausgang_bytes -= teil.size();
        if (ziel->write(teil.constData() + n, teil.size() - n) != teil.size() - n) {
            setze_geraet(nullptr);
            break;
        }
        unterwegs = true;
    }
    in_arbeit = false;
}
