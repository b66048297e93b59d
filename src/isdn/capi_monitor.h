// The ISDN call monitor and the telephone status: registers with CAPI, fetches
// one CAPI message per watchdog run, turns a call from a known number to an
// office MSN into a status change with an optional call-back, and answers the
// call's indications without ever taking the call.
#pragma once

#include "isdn/capi.h"
#include "isdn/capi_nachrichten.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class Arbeitsplatz;

// The parameters of the last CONNECT_IND: PLCI, CIP value and the 100 bytes that follow.
struct ConnectInd {
    static constexpr int PARAMETER = 100;
    uint32_t PLCI = 0;
    uint16_t CIP = 0;
    std::array<char, PARAMETER> parameter{};  // zero beyond the message's end
};

struct DisconnectInd {
    uint32_t PLCI = 0;
    uint16_t Reason = 0;
};

// A call-back still ringing: its message number, its PLCI once CAPI told it, when it was dialled.
struct OffenerRueckruf {
    uint16_t nummer = 0;
    uint32_t plci = 0;
    QDateTime gewaehlt_um;
};

class CapiMonitor {
public:
    // How long a call-back rings before it is cleared.
    static constexpr int RUFDAUER_S = 20;

    explicit CapiMonitor(Arbeitsplatz& client);

    void capi_anmelden();
    void capi_abmelden();
    // At most one message; anything it cannot use ends it silently.
    void capi_hole_nachricht();
    void capi_debug_zeile(const QString& text);

    void setze_status_per_telefon(const QString& anrufer, const QString& gerufen);
    void waehle_rueckruf(const QString& nummer, const QString& msn, int16_t sekunden);

    Arbeitsplatz& client;
    std::unique_ptr<CapiSchnittstelle> capi;  // none while the library was not found
    int16_t capi_rueckruf = 0;
    uint32_t capi_appl_id = 0;
    capi::Kopf capi_kopf;
    ConnectInd connect_ind;
    DisconnectInd disconnect_ind;
    int32_t rueckruf_nr = 0;
    QList<OffenerRueckruf> offene_rueckrufe;

    // A new first row of the incoming-call list: time, TAB, text.
    std::function<void(const QString&)> zeige_zeile;
    // The call-back's wait and the clock: the workstation's unless a test replaces them.
    std::function<void(int32_t ms)> warte;
    std::function<QDateTime()> jetzt;

private:
    void anruf(QByteArrayView nachricht);
    void rueckruf_bestaetigt(const capi::Kopf& kopf, QByteArrayView nachricht);
    void beende_rueckrufe();
    void sende(const QByteArray& nachricht);
};
