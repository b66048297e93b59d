#include "server/verbindung.h"

#include "server/empfang.h"

#include <QTcpSocket>
#include <algorithm>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace {

// A workstation that vanished without FIN or RST is noticed within about a
// minute: keep-alive probes while idle, and a limit on unacknowledged data.
void halte_wach(QTcpSocket* s)
{
    s->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const int fd = int(s->socketDescriptor());
    const int leerlauf_s = 30, abstand_s = 10, versuche = 3, unbestaetigt_ms = 60000;
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &leerlauf_s, sizeof leerlauf_s);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &abstand_s, sizeof abstand_s);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &versuche, sizeof versuche);
    setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &unbestaetigt_ms, sizeof unbestaetigt_ms);
}

}  // namespace

Verbindung::Verbindung(QTcpSocket* s, int16_t index, uint64_t kennung, QObject* parent)
    : QObject(parent), socket(s), nr(index), id(kennung), peer(s->peerAddress())
{
    s->setParent(this);
    ausgang.setze_geraet(s);
    // What the socket reads ahead of the inbound queue's bound.
    s->setReadBufferSize(MAX_EINGANG_BYTES);
    // Every message is one hand-over already; Nagle would hold a broadcast back
    // until the workstation's delayed ACK of the previous one (up to 40 ms).
    s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    halte_wach(s);
    connect(s, &QTcpSocket::readyRead, this, [this] {
        if (!beendet)
            emit daten();
    });
    connect(s, &QTcpSocket::bytesWritten, this, [this] {
        if (!beendet && ausgang.geschrieben())
            emit gesendet();
    });
    // A failing write reports the end from inside the send; it is handled from the event loop.
    const auto ende = [this] {
        if (!beendet)
            emit zu();
    };
    connect(s, &QTcpSocket::disconnected, this, ende, Qt::QueuedConnection);
    connect(s, &QTcpSocket::errorOccurred, this, ende, Qt::QueuedConnection);
}

bool Verbindung::verbunden() const
{
    return socket->state() != QAbstractSocket::UnconnectedState;
}

bool Verbindung::lesbar() const
{
    return socket->bytesAvailable() > 0 && eingang.size() < MAX_EINGANG_ANFRAGEN && eingang_bytes < MAX_EINGANG_BYTES;
}

QByteArray Verbindung::lies()
{
    return socket->readAll();
}

bool Verbindung::empfange(const QByteArray& chunk)
{
    for (QByteArray& anfrage : empfange_stueck(empfangs_puffer, chunk)) {
        eingang_bytes += anfrage.size();
        eingang.append(std::move(anfrage));
    }
    // Never a request: the peer floods without ending its message.
    return empfangs_puffer.size() <= MAX_EMPFANGS_PUFFER;
}

bool Verbindung::haelt_zurueck() const
{
    return !laeuft && socket->bytesAvailable() > 0;
}

void Verbindung::nimm_naechste()
{
    eingang_bytes -= eingang.takeFirst().size();
}

void Verbindung::plane_fortsetzung()
{
    if (fortsetzung)
        return;
    fortsetzung = true;
    QMetaObject::invokeMethod(this, [this] {
        fortsetzung = false;
        if (!beendet)
            emit weiter();
    }, Qt::QueuedConnection);
}

void Verbindung::reihe_ein(const QList<QByteArray>& teile, Sendeschlange::Art art, const AuftragZeiger& a)
{
    const bool frei = ausgang.leer();
    const uint64_t marke = ausgang.reihe_ein(teile, art);
    if (a && frei && marke != 0 && !ausgang.ist_gesendet(marke)) {
        warter.append({marke, a});
        ++a->offen;
    }
}

void Verbindung::nimm_fertige(QList<AuftragZeiger>& fertige, const AuftragZeiger& laufend)
{
    while (!warter.isEmpty() && ausgang.ist_gesendet(warter.first().first)) {
        const AuftragZeiger a = warter.takeFirst().second;
        if (--a->offen == 0 && a != laufend)
            fertige.append(a);
    }
}

qint64 Verbindung::stillstand_ms()
{
    int rest = 0;
    const int fd = int(socket->socketDescriptor());
    if (fd >= 0 && ioctl(fd, SIOCOUTQ, &rest) == 0) {
        if (!kernel_bewegt.isValid() || rest < kernel_rest)
            kernel_bewegt.start();
        kernel_rest = rest;
    }
    const qint64 still = ausgang.stillstand_ms();
    return kernel_bewegt.isValid() ? std::min(still, kernel_bewegt.elapsed()) : still;
}

void Verbindung::beende()
{
    beendet = true;
    eingang.clear();
    eingang_bytes = 0;
    empfangs_puffer.clear();
    ausgang.setze_geraet(nullptr);  // ends every wait for this connection
    socket->abort();
}
