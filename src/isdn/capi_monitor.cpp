#include "isdn/capi_monitor.h"

#include "client/arbeitsplatz.h"
#include "common/protokoll.h"

#include <algorithm>
#include <cstring>

CapiMonitor::CapiMonitor(Arbeitsplatz& c) : client(c), rueckruf_wecker(c.zeitgeber()) {}

namespace {

// A record of groesse bytes filled from the message's parameters: as many as
// the message has, zero where it ends.
QByteArray satz(QByteArrayView n, qsizetype groesse)
{
    QByteArray s(groesse, '\0');
    const qsizetype da = std::clamp<qsizetype>(n.size() - capi::KOPF_LAENGE, 0, groesse);
    if (da > 0)
        std::memcpy(s.data(), n.data() + capi::KOPF_LAENGE, size_t(da));
    return s;
}

}  // namespace

void CapiMonitor::capi_anmelden()
{
    if (!capi)
        return;
    // Result codes are not examined; a failed registration leaves the id 0,
    // which CAPI refuses at every poll.
    capi->CAPI_REGISTER(3072, 2, 7, 2048, capi_appl_id);
    sende(capi::listen_req(capi_appl_id));
}

void CapiMonitor::capi_abmelden()
{
    rueckruf_wecker.stoppe();
    if (!capi || freigegeben)
        return;
    freigegeben = true;
    capi->CAPI_RELEASE(capi_appl_id);
}

void CapiMonitor::sende(const QByteArray& nachricht)
{
    if (capi && !freigegeben)
        capi->CAPI_PUT_MESSAGE(capi_appl_id, nachricht);
}

void CapiMonitor::capi_hole_nachricht()
{
    if (!capi || freigegeben)
        return;
    beende_rueckrufe();
    QByteArray m;
    const auto kopf = capi->CAPI_GET_MESSAGE(capi_appl_id, m) == 0 ? capi::lies_kopf(m) : std::nullopt;
    if (!kopf)
        return;
    capi_kopf = *kopf;
    // What the header announces, as far as it was received.
    const QByteArrayView n = QByteArrayView(m).first(std::min<qsizetype>(kopf->laenge, m.size()));
    switch (kopf->art()) {
    case capi::CONNECT_IND:
        anruf(n);
        break;
    case capi::INFO_IND:
        sende(capi::info_resp(capi_appl_id, kopf->nummer, capi::lies_32(satz(n, 4), 0)));
        break;
    case capi::DISCONNECT_IND: {
        const QByteArray d = satz(n, 6);
        disconnect_ind = {capi::lies_32(d, 0), capi::lies_16(d, 4)};
        capi_debug_zeile(QStringLiteral("Rufbehandlung: ") + capi::grund_text(disconnect_ind.Reason));
        sende(capi::disconnect_resp(capi_appl_id, kopf->nummer, disconnect_ind.PLCI));
        // A call-back that the caller rejected needs no clearing any more.
        offene_rueckrufe.removeIf([&](const OffenerRueckruf& r) { return r.plci == disconnect_ind.PLCI; });
        break;
    }
    case capi::CONNECT_CONF:
        rueckruf_bestaetigt(*kopf, n);
        break;
    default:
        break;  // confirmations and other indications are dropped
    }
}

void CapiMonitor::anruf(QByteArrayView n)
{
    // The record takes PLCI, CIP value and 100 bytes; a longer message is read from its start.
    const QByteArray s = satz(n, 6 + ConnectInd::PARAMETER);
    connect_ind.PLCI = capi::lies_32(s, 0);
    connect_ind.CIP = capi::lies_16(s, 4);
    std::memcpy(connect_ind.parameter.data(), s.constData() + 6, ConnectInd::PARAMETER);

    const auto nummern = capi::lies_rufnummern(QByteArrayView(connect_ind.parameter.data(), ConnectInd::PARAMETER));
    if (!nummern)
        return;
    const uint16_t nummer = capi_kopf.nummer;
    const uint32_t plci = connect_ind.PLCI;
    capi_debug_zeile(QStringLiteral("Eingang: <") + nummern->anrufer + QStringLiteral("> ruft: <") + nummern->gerufen
                     + QStringLiteral(">"));
    // The call is answered once the telephone status is done with it, after the call-back when one is made.
    setze_status_per_telefon(nummern->anrufer, nummern->gerufen, [this, nummer, plci] {
        sende(capi::alert_req(capi_appl_id, plci));
        sende(capi::connect_resp(capi_appl_id, nummer, plci));
    });
}

// The CONNECT_CONF of a call-back tells its PLCI; otherwise it is dropped like every confirmation.
void CapiMonitor::rueckruf_bestaetigt(const capi::Kopf& kopf, QByteArrayView n)
{
    if (n.size() < capi::KOPF_LAENGE + 6)
        return;
    const auto r = std::find_if(offene_rueckrufe.begin(), offene_rueckrufe.end(),
                                [&](const OffenerRueckruf& o) { return o.nummer == kopf.nummer && o.plci == 0; });
    if (r == offene_rueckrufe.end())
        return;
    if (capi::lies_16(n, 12) == 0)
        r->plci = capi::lies_32(n, 8);
    else
        offene_rueckrufe.erase(r);  // the call-back was refused: nothing rings
}

// A call-back rings long enough to be noticed, then it is cleared; one whose
// PLCI never came is left to the network.
void CapiMonitor::beende_rueckrufe()
{
    const qint64 t = client.zeitgeber().monoton();
    for (auto r = offene_rueckrufe.begin(); r != offene_rueckrufe.end();) {
        if (t - r->gewaehlt_ms < RUFDAUER_S * 1000) {
            ++r;
            continue;
        }
        if (r->plci != 0)
            sende(capi::disconnect_req(capi_appl_id, r->nummer, r->plci));
        r = offene_rueckrufe.erase(r);
    }
}

void CapiMonitor::capi_debug_zeile(const QString& text)
{
    if (zeige_zeile)
        zeige_zeile(client.zeitgeber().jetzt().time().toString(QStringLiteral("hh:mm:ss")) + g_trenner + text);
}
