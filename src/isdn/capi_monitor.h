// The ISDN call monitor and the telephone status: registers with CAPI, fetches
// one CAPI message per watchdog run, turns a call from a known number to an
// office MSN into a status change with an optional call-back, and answers the
// call's indications without ever taking the call.
#pragma once

#include "client/telefonabfrage.h"
#include "common/uhr.h"
#include "isdn/capi.h"
#include "isdn/capi_nachrichten.h"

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

// A call-back still ringing: its message number, its PLCI once CAPI told it,
// when it was dialled (the workstation's monotonic clock).
struct OffenerRueckruf {
    uint16_t nummer = 0;
    uint32_t plci = 0;
    qint64 gewaehlt_ms = 0;
};

class CapiMonitor : public Telefonabfrage {
public:
    // How long a call-back rings before it is cleared.
    static constexpr int RUFDAUER_S = 20;

    explicit CapiMonitor(Arbeitsplatz& client);

    void capi_anmelden();
    // A call-back still waiting is dropped first: nothing is got from or put to
    // CAPI after the release.
    void capi_abmelden();
    // At most one message; anything it cannot use ends it silently. A call
    // that gets a call-back is answered once the call-back has gone out.
    void capi_hole_nachricht() override;
    bool rueckruf_wartet() const override { return rueckruf_wecker.gestellt(); }
    void capi_debug_zeile(const QString& text);

    // Each calls danach once it is done with the call, the call-back's wait included.
    void setze_status_per_telefon(const QString& anrufer, const QString& gerufen, std::function<void()> danach = {});
    void waehle_rueckruf(const QString& nummer, const QString& msn, int16_t sekunden, std::function<void()> danach = {});

    // The library to use; none while it was not found.
    void setze_capi(std::unique_ptr<CapiSchnittstelle> c) { capi = std::move(c); }
    bool capi_geladen() const { return bool(capi); }
    // Where a new first row of the incoming-call list goes: time, TAB, text.
    void setze_zeilenanzeige(std::function<void(const QString&)> anzeige) { zeige_zeile = std::move(anzeige); }

    uint32_t appl_id() const { return capi_appl_id; }
    const ConnectInd& letzter_anruf() const { return connect_ind; }
    int32_t rueckrufe_gewaehlt() const { return rueckruf_nr; }
    bool rueckruf_klingelt() const { return !offene_rueckrufe.isEmpty(); }

private:
    Arbeitsplatz& client;
    std::unique_ptr<CapiSchnittstelle> capi;  // none while the library was not found
    bool freigegeben = false;                 // CAPI_RELEASE was called
    uint32_t capi_appl_id = 0;
    capi::Kopf capi_kopf;
    ConnectInd connect_ind;
    DisconnectInd disconnect_ind;
    int32_t rueckruf_nr = 0;
    QList<OffenerRueckruf> offene_rueckrufe;
    // The call-back's wait, on the workstation's clock.
    Wecker rueckruf_wecker;
    std::function<void(const QString&)> zeige_zeile;

    void anruf(QByteArrayView nachricht);
    void rueckruf_bestaetigt(const capi::Kopf& kopf, QByteArrayView nachricht);
    void beende_rueckrufe();
    void sende(const QByteArray& nachricht);
};
