// Server messages handed to a workstation's message handling: the state a test
// needs is the state that the server's answers leave behind.
#pragma once

#include "client/arbeitsplatz.h"
#include "common/nachrichten.h"
#include "common/protokoll.h"
#include "common/text.h"

#include <functional>
#include <span>

// LOGIN_STATUS accepting a login with these rights on place lnr (0: the administrator).
inline void login_vom_server(Arbeitsplatz& a, int16_t fremdsehen, int16_t einstellen, int32_t lnr = 0,
                             const QString& anzeige = {})
{
    LoginStatus s;
    s.darf_fremdsehen = fremdsehen;
    s.darf_einstellen = einstellen;
    s.lnr = lnr;
    s.anzeige = anzeige;
    a.verarbeite_antwort(baue_login_status(s));
}

// One message framed as it comes off the wire, into the workstation's reassembly.
inline void vom_server(Arbeitsplatz& a, const QString& payload)
{
    a.empfange_daten(g_msg_anfang + nach_cp1252(payload) + g_msg_ende);
}

// ALLE_MITARBEITER: these places, from place 0 on.
inline void brett_vom_server(Arbeitsplatz& a, std::span<const MitarbeiterDaten> plaetze)
{
    vom_server(a, baue_alle_mitarbeiter(int16_t(plaetze.size() - 1), plaetze));
}

// MITARBEITER_ÄNDERN: place k's data as the workstation holds them, changed by aendern.
inline void platz_vom_server(Arbeitsplatz& a, int32_t k, const std::function<void(MitarbeiterDaten&)>& aendern)
{
    MitarbeiterDaten m = a.brett()[k];
    aendern(m);
    a.verarbeite_antwort(baue_mitarbeiter_aendern(k, m));
}
