// The telephone status: the caller's place and the called MSN give the status,
// sent like the status buttons send it, with the optional call-back.
#include "client/arbeitsplatz.h"
#include "common/protokoll.h"
#include "common/text.h"
#include "isdn/capi_monitor.h"

#include <algorithm>

void CapiMonitor::setze_status_per_telefon(const QString& anrufer, const QString& gerufen, std::function<void()> danach)
{
    if (!danach)
        danach = [] {};
    int32_t platz = -1;
    QString rueckruf;
    const int anzahl = std::clamp<int>(client.anzahl_mitarbeiter(), 0, ANZ_PLAETZE);
    for (int k = 0; k < anzahl && !anrufer.isEmpty(); ++k) {
        if (gleich_ohne_gross_klein(anrufer, client.brett()[k].Telefon)) {
            platz = k;
            rueckruf = client.brett()[k].Telefon;
            break;
        }
    }
    // A call without a called number is no call to an office MSN, even where an MSN is empty.
    int32_t status = -1;
    QString msn;
    for (int i = 0; i < ANZ_MSN && !gerufen.isEmpty(); ++i) {
        if (gleich_ohne_gross_klein(gerufen, client.geteilt().msn_liste[i])) {
            status = i;
            msn = client.geteilt().msn_liste[i];
            break;
        }
    }
    if (platz < 0 || status < 0) {
        danach();
        return;
    }
    client.sende_status(platz, status, QStringLiteral("per Telefon"));
    // The option as it stands now: the settings window changes it at "Speichern".
    if (client.optionen().capi_rueckruf() == 1)
        waehle_rueckruf(rueckruf, msn, 10, std::move(danach));
    else
        danach();
}

void CapiMonitor::waehle_rueckruf(const QString& nummer, const QString& msn, int16_t sekunden, std::function<void()> danach)
{
    QString ziel = nummer;
    if (ziel.size() < 12)
        ziel += QString(12 - ziel.size(), u'0');
    capi_debug_zeile(QStringLiteral("W\u00E4hle ") + ziel + g_trenner + QStringLiteral(" MSN=") + msn);
    // The wait is a step the event loop runs when its time has come; windows
    // opened meanwhile do not hold it back.
    rueckruf_wecker.stelle(qint64(sekunden) * 1000, [this, ziel, msn, danach = std::move(danach)] {
        ++rueckruf_nr;
        sende(capi::connect_req(capi_appl_id, uint16_t(rueckruf_nr), ziel, msn));
        // The ringing is the acknowledgement: the call is cleared only once it has
        // rung a while, with the PLCI its CONNECT_CONF brings (the poll).
        offene_rueckrufe.append({uint16_t(rueckruf_nr), 0, client.zeitgeber().monoton()});
        if (danach)
            danach();
    });
}
