// A simulated ISDN exchange behind the CAPI interface: hands out the messages
// a test queues, byte for byte, and records every call the program makes.
#pragma once

#include "isdn/capi.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <deque>
#include <functional>
#include <initializer_list>

namespace sim {

// Bytes written out one by one, for messages built by hand.
inline QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray r;
    for (int x : b)
        r.append(char(x));
    return r;
}
inline QByteArray le16(int v) { return bytes({v & 0xFF, (v >> 8) & 0xFF}); }
inline QByteArray le32(uint32_t v) { return le16(int(v & 0xFFFF)) + le16(int(v >> 16)); }

// Header and parameters; laenge overrides the total length field.
inline QByteArray nachricht(int appl_id, int befehl, int unterbefehl, int nummer, const QByteArray& parameter,
                            int laenge = -1)
{
    return le16(laenge < 0 ? 8 + int(parameter.size()) : laenge) + le16(appl_id) + bytes({befehl, unterbefehl})
           + le16(nummer) + parameter;
}

}  // namespace sim

class Vermittlung : public CapiSchnittstelle {
public:
    static constexpr uint32_t ILLEGALE_ID = 0x1101;
    static constexpr uint32_t KEINE_NACHRICHT = 0x1104;

    struct Gesendet {
        uint32_t appl_id;
        QByteArray nachricht;
        QDateTime zeit;
    };

    uint32_t CAPI_REGISTER(uint32_t puffer, uint32_t verbindungen, uint32_t bloecke, uint32_t laenge,
                           uint32_t& ApplID) override
    {
        anmeldung = {puffer, verbindungen, bloecke, laenge};
        if (anmeldung_ergebnis != 0)
            return anmeldung_ergebnis;
        ApplID = vergebene_id;
        angemeldet = true;
        return 0;
    }
    uint32_t CAPI_RELEASE(uint32_t ApplID) override
    {
        freigegeben.append(ApplID);
        if (!gilt(ApplID))
            return ILLEGALE_ID;
        angemeldet = false;
        return 0;
    }
    uint32_t CAPI_PUT_MESSAGE(uint32_t ApplID, const QByteArray& n) override
    {
        nach_freigabe += !freigegeben.isEmpty();
        gesendet.append({ApplID, n, uhr ? uhr() : QDateTime()});
        return gilt(ApplID) ? 0 : ILLEGALE_ID;
    }
    uint32_t CAPI_GET_MESSAGE(uint32_t ApplID, QByteArray& n) override
    {
        ++abrufe;
        nach_freigabe += !freigegeben.isEmpty();
        if (!gilt(ApplID))
            return ILLEGALE_ID;
        if (warteschlange.empty())
            return KEINE_NACHRICHT;
        n = warteschlange.front();
        warteschlange.pop_front();
        abgeholt_um.append(uhr ? uhr() : QDateTime());
        return 0;
    }

    QList<QByteArray> nachrichten() const
    {
        QList<QByteArray> n;
        for (const Gesendet& g : gesendet)
            n.append(g.nachricht);
        return n;
    }

    uint32_t vergebene_id = 7;
    uint32_t anmeldung_ergebnis = 0;  // what the register call answers
    QList<uint32_t> anmeldung;        // its four arguments
    bool angemeldet = false;
    QList<uint32_t> freigegeben;
    std::deque<QByteArray> warteschlange;
    QList<Gesendet> gesendet;
    QList<QDateTime> abgeholt_um;
    int abrufe = 0;
    int nach_freigabe = 0;  // gets and puts after the first release
    std::function<QDateTime()> uhr;

private:
    bool gilt(uint32_t id) const { return angemeldet && id == vergebene_id; }
};
