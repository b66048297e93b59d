// A workstation with a call monitor on a simulated exchange, and CAPI
// messages built by hand.
#pragma once

#include "client/station.h"
#include "isdn/capi_monitor.h"
#include "isdn/vermittlung.h"
#include "test_hilfen.h"

#include <memory>

using sim::bytes;
using sim::le16;
using sim::le32;

constexpr int ID = 7;  // the application id the exchange hands out

inline QByteArray hex(const QByteArray& b) { return b.toHex(' '); }

// A CONNECT_IND: PLCI, CIP value 1, then the parameter bytes given.
inline QByteArray connect_ind(int nummer, uint32_t plci, const QByteArray& parameter, int laenge = -1)
{
    return sim::nachricht(ID, 0x02, 0x82, nummer, le32(plci) + le16(1) + parameter, laenge);
}

// Called party number struct: octet 3, then the digits.
inline QByteArray gerufen(const QByteArray& ziffern) { return bytes({int(ziffern.size()) + 1, 0x81}) + ziffern; }
// Calling party number struct: octets 3 and 3a, then the digits.
inline QByteArray anrufer(int oktett3, int oktett3a, const QByteArray& ziffern)
{
    return bytes({int(ziffern.size()) + 2, oktett3, oktett3a}) + ziffern;
}
// The two subaddresses and the rest of a call's parameters, all empty.
inline const QByteArray REST = bytes({0, 0, 0, 0, 0, 0, 0});

inline QByteArray alert_req(uint32_t plci) { return bytes({17, 0, ID, 0, 0x01, 0x80, 0, 0}) + le32(plci) + QByteArray(5, 0); }
inline QByteArray connect_resp(int nummer, uint32_t plci)
{
    return bytes({27, 0, ID, 0, 0x02, 0x83}) + le16(nummer) + le32(plci) + bytes({1, 0}) + QByteArray(13, 0);
}

// One workstation with a monitor on a simulated exchange, its clock and wait in the test's hands.
struct Platz {
    Station station;
    Gemeinsam& gemeinsam = station.gemeinsam;
    Aufzeichnung& ui = station.ui;
    Arbeitsplatz& client = station.a;
    CapiMonitor isdn{client};
    Vermittlung* vst = nullptr;
    QStringList zeilen;  // the incoming-call list, newest first
    QDateTime uhr{QDate(2026, 12, 15), QTime(9, 30, 5)};  // the wall clock
    qint64 mono = 1000;  // the monotonic count, ms

    Platz()
    {
        auto v = std::make_unique<Vermittlung>();
        vst = v.get();
        vst->uhr = [this] { return uhr; };
        isdn.setze_capi(std::move(v));
        isdn.setze_zeilenanzeige([this](const QString& z) { zeilen.prepend(z); });
        client.zeitgeber().jetzt = [this] { return uhr; };
        client.zeitgeber().monoton = [this] { return mono; };
    }

    // Time passes; a step whose time has come runs.
    void vergehen(int ms)
    {
        uhr = uhr.addMSecs(ms);
        mono += ms;
        emit client.zeitgeber().gestellt();
    }

    // Only the wall clock is set, back or on.
    void wanduhr_stellen(int s)
    {
        uhr = uhr.addSecs(s);
        emit client.zeitgeber().gestellt();
    }

    void rueckruf_an() { client.optionen().speichere_isdn(client.optionen().capi_aktiv(), 1, 0); }

    // The watchdog runs the monitor, as the program wires it.
    void im_waechter()
    {
        client.optionen().setze_capi_aktiv(1);
        client.setze_telefon(&isdn);
    }

    // Registered, the LISTEN_REQ left out of what was sent.
    void anmelden()
    {
        isdn.capi_anmelden();
        vst->gesendet.clear();
    }

    void hole(const QByteArray& n)
    {
        vst->warteschlange.push_back(n);
        isdn.capi_hole_nachricht();
    }

    // The text of the newest line without its time.
    QString letzte_zeile() const { return zeilen.isEmpty() ? QString() : zeilen.first().section(u'\t', 1); }
};

