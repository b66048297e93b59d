// The outbound side of one connection: hand-overs go to the device one at a
// time, each after the previous one's bytes are written, so the pieces of one
// message never mix with another's.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QPointer>
#include <cstdint>

class Sendeschlange {
public:
    // A new device (or none); what was queued for the old one is dropped and
    // every wait for it ends.
    void setze_geraet(QIODevice* geraet);
    QIODevice* geraet() const { return ziel; }

    // Queues the hand-overs. When nothing was queued before, the result is the
    // mark that ist_gesendet() waits for; else 0: the message follows the
    // earlier one, which its own caller is waiting for.
    uint64_t reihe_ein(const QList<QByteArray>& teile);
    bool ist_gesendet(uint64_t marke) const { return fertig >= marke; }
    bool leer() const { return offen == 0 && ausgang.isEmpty(); }

    // The device's bytesWritten; true when a hand-over has completed.
    bool geschrieben(qint64 bytes);

private:
    void gib_weiter();

    QPointer<QIODevice> ziel;
    QList<QByteArray> ausgang;
    qint64 offen = 0;       // bytes of the current hand-over still to be written
    uint64_t eingereiht = 0;
    uint64_t fertig = 0;    // both only grow, so a mark never matches a later device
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
