// One workstation connection: its socket, the reassembly of its stream, its
// inbound queue, its outbound queue with the requests waiting for it, and
// the identity that tells it from a later connection in the same entry.
#pragma once

#include "common/sendeschlange.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QTcpSocket;

// A request is a few KB; a connection whose unfinished message grows beyond this is closed.
constexpr qsizetype MAX_EMPFANGS_PUFFER = 1 << 20;
// Requests received but not handled yet, per connection: past either bound the
// socket is not read until they drain, and TCP holds the rest back.
constexpr qsizetype MAX_EINGANG_ANFRAGEN = 64;
constexpr qsizetype MAX_EINGANG_BYTES = 64 << 10;

// One request from its dispatch until every send it waits for has gone out.
struct Auftrag {
    int16_t index;
    uint64_t kennung;
    int offen = 0;  // hand-overs still to complete
    std::vector<std::function<void()>> danach;
};
using AuftragZeiger = std::shared_ptr<Auftrag>;

// Ended with beende() and then removed with deleteLater by its owner; until
// then its signals stay quiet, so nothing of it runs after its end.
class Verbindung : public QObject {
    Q_OBJECT
public:
    // Takes the socket as its child. kennung is new at every accept, so a
    // reused entry is never mistaken for the connection that held it before.
    Verbindung(QTcpSocket* socket, int16_t index, uint64_t kennung, QObject* parent);

    int16_t index() const { return nr; }
    uint64_t kennung() const { return id; }
    const QHostAddress& adresse() const { return peer; }  // the peer's, for the password delay

    // The socket is still connected (its end may still be on its way).
    bool verbunden() const;

    // Past the inbound queue's bound the socket is not read: the rest stays in
    // the kernel, TCP stops the peer, and the queue drains first.
    bool lesbar() const;
    QByteArray lies();
    // Takes a chunk into the reassembly and the inbound queue. False when the
    // peer floods without ending its message.
    bool empfange(const QByteArray& chunk);
    // Nothing runs or waits, and the socket still holds bytes: a later round reads them.
    bool haelt_zurueck() const;

    // The next request may run: none runs, and one waits.
    bool bereit() const { return !laeuft && !eingang.isEmpty(); }
    const QByteArray& naechste() const { return eingang.first(); }
    void nimm_naechste();
    bool in_arbeit() const { return laeuft; }  // one of its requests runs or waits for its sends
    void setze_in_arbeit(bool a) { laeuft = a; }
    // weiter() follows in a later round of the event loop, once however often asked.
    void plane_fortsetzung();

    // Queues the message; the running request a (if any) waits for it when
    // the connection was idle. One still busy with an earlier message gets
    // this one behind it without being waited for.
    void reihe_ein(const QList<QByteArray>& teile, Sendeschlange::Art art, const AuftragZeiger& a);
    // Moves the requests whose last wait here has completed to fertige
    // (not laufend, which goes on by itself).
    void nimm_fertige(QList<AuftragZeiger>& fertige, const AuftragZeiger& laufend);
    qint64 wartende_bytes() const { return ausgang.wartende_bytes(); }
    // How long nothing of what waits for it moved, neither into the kernel nor
    // out of it to the workstation (the kernel's unsent and unacknowledged
    // bytes, looked at here: the send-complete event comes only once much of a
    // large send buffer has drained).
    qint64 stillstand_ms();

    // The stands of the connection and user lists it was last given.
    uint64_t clients_stand() const { return clients_gegeben; }
    uint64_t user_stand() const { return user_gegeben; }
    void setze_listen_stand(uint64_t clients, uint64_t user) { clients_gegeben = clients; user_gegeben = user; }

    // Drops both queues, ends every wait for it and aborts the socket.
    void beende();

signals:
    void daten();      // bytes arrived
    void gesendet();   // hand-overs have completed
    void zu();         // the peer ended it or it failed, from the event loop
    void weiter();     // a later round may go on

private:
    QTcpSocket* socket;
    int16_t nr;
    uint64_t id;
    QHostAddress peer;
    bool beendet = false;
    QByteArray empfangs_puffer;
    QList<QByteArray> eingang;  // requests waiting, in arrival order
    qsizetype eingang_bytes = 0;
    bool laeuft = false;
    bool fortsetzung = false;   // weiter is queued
    Sendeschlange ausgang;
    QList<std::pair<uint64_t, AuftragZeiger>> warter;  // ascending marks of ausgang
    int kernel_rest = -1;           // bytes in the kernel's send queue when last looked at
    QElapsedTimer kernel_bewegt;    // since that queue last shrank
    uint64_t clients_gegeben = 0;
    uint64_t user_gegeben = 0;
};
