// The outbound side of one connection: hand-overs go to the socket one at a
// time, each once the previous one is written out, so the pieces of one
// message never mix with another's.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QPointer>
#include <array>
#include <cstdint>
#include <deque>

// The way one piece reaches the device. A TCP socket gets it straight into
// the kernel, and what one round of the event loop hands it beyond its first
// piece is gathered there and goes out as full segments when the round is
// over, instead of one small segment, with the receiver's wake-up, per piece.
// A device without those socket options is written through its own buffer.
class Sendeweg {
public:
    void setze(QIODevice* geraet);
    QIODevice* geraet() const { return ziel; }
    // Bytes of the anzahl pieces from teile on that the kernel took at once,
    // in one call (0 on the plain path), -1 when the device failed; the caller
    // writes the rest of the first piece not taken whole through the device.
    qint64 direkt(const QByteArray* teile, qsizetype anzahl);

private:
    int socket_fd() const;  // -1 unless a connected TCP socket
    void sammle(int fd);
    void runde_vorbei();

    QPointer<QIODevice> ziel;
    bool in_runde = false;   // the end of the round is queued
    int gesammelt_fd = -1;   // the socket gathering this round
    QObject runde;           // the end of the round's context: it goes with this object
};

class Sendeschlange {
public:
    // A new device (or none); what was queued for the old one is dropped and
    // every mark handed out so far counts as sent.
    void setze_geraet(QIODevice* geraet);

    // Queues the hand-overs of one message and returns the mark that
    // ist_gesendet() reaches once its last hand-over is written out; 0 when
    // there is no socket. The pieces are shared, never copied per recipient.
    // A snapshot (the lists ALLE_CLIENTS and USER) takes the place of the
    // previous one of its kind when none of that one has been handed to the
    // socket yet.
    enum Art { nachricht, clients_liste, user_liste, ARTEN };
    uint64_t reihe_ein(const QList<QByteArray>& teile, Art art = nachricht);
    bool ist_gesendet(uint64_t marke) const { return fertig >= marke; }
    bool leer() const { return !unterwegs && ausgang.empty(); }

    // Bytes queued that the socket has not taken yet, and how long nothing
    // moved while something was waiting (0 when idle).
    qint64 wartende_bytes() const;
    qint64 stillstand_ms() const { return leer() ? 0 : bewegung.elapsed(); }

    // The device's bytesWritten; true when hand-overs have completed.
    bool geschrieben();

private:
    struct Nachricht {
        QList<QByteArray> teile;
        qsizetype gegeben = 0;  // pieces handed to the socket
    };
    void gib_weiter();
    void teil_fertig();

    Sendeweg weg;
    std::deque<Nachricht> ausgang;  // the front one's pieces are being handed over
    qint64 ausgang_bytes = 0;       // of the pieces not handed over yet
    bool unterwegs = false;   // the current hand-over is still in the socket's buffer
    bool in_arbeit = false;   // writing may report bytesWritten from inside gib_weiter
    // Marks count messages: a message's mark is eingereiht after it was queued.
    uint64_t eingereiht = 0;
    uint64_t fertig = 0;      // both only grow, so a mark never matches a later socket
    std::array<uint64_t, ARTEN> schnappschuss{};  // marks of the snapshots not yet begun, 0 none
    QElapsedTimer bewegung;
};

// The inbound side: payloads are handled one at a time in arrival order, also
// when handling one lets the event loop run and more arrive meanwhile.
class Eingangsschlange {
public:
    template <typename Behandle>
    void arbeite(Behandle behandle)
    {
        if (in_arbeit)
            return;
        in_arbeit = true;
        while (!wartend.isEmpty())
            behandle(wartend.takeFirst());
        in_arbeit = false;
    }
    void anhaengen(const QByteArray& payload) { wartend.append(payload); }
    void leeren() { wartend.clear(); }

private:
    QList<QByteArray> wartend;
    bool in_arbeit = false;
};
