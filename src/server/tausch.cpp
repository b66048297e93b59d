// The move of a place: two rows exchange everything but their key.
#include "server/brettdienst.h"

#include "common/nachrichten.h"
#include "server/verbindungen.h"

void Brettdienst::tausche_mitarbeiter(const Tauschen& anfrage, int16_t)
{
    const int32_t quelle = anfrage.quelle, ziel = anfrage.ziel;
    BrettZeile quell_zeile, ziel_zeile;
    // The store's rows are the place plus one. On failure, nothing in memory changes and nothing
    // is sent.
    if (!speicher.tausche(quelle + 1, ziel + 1, quell_zeile, ziel_zeile))
        return;
    aendere_platz(ziel) = quell_zeile.m;
    aendere_platz(quelle) = ziel_zeile.m;
    // Only the target can raise the last shown place, and only when it now holds a shown entry.
    if (ziel > letztes_objekt && !(*db_mitarbeiter)[ziel].Anzeige.isEmpty())
        letztes_objekt = int16_t(ziel);
    netz.tausche_login(quelle, ziel);

    // For each place, its data is sent before its status.
    for (const int32_t platz : {quelle, ziel}) {
        const MitarbeiterDaten& m = (*db_mitarbeiter)[platz];
        netz.Server_SendMessage(baue_mitarbeiter_aendern(platz, m), -1, -1);
        netz.Server_SendMessage(baue_neuer_status(platz, m.Status, m.Zeit, m.Notiz), -1, -1);
    }
}
