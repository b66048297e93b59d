// The board requests.
#include "server/brettdienst.h"

#include "common/nachrichten.h"
#include "common/text.h"
#include "common/zahl.h"
#include "common/zeit.h"
#include "server/verbindungen.h"

void Brettdienst::setze_status(const StatusNeu& anfrage, int16_t)
{
    const int32_t platz = anfrage.platz;
    const int16_t status = anfrage.status;
    const QString& notiz = anfrage.info;
    const QDateTime jetzt = uhr();
    const QString zeit = zeit_text(jetzt);

    MitarbeiterDaten& m = aendere_platz(platz);
    m.Status = status;
    m.Zeit = zeit;
    m.Notiz = notiz;
    if (speicher.setze_status(platz + 1, status, zeit, notiz) != 1)
        return;
    netz.Server_SendMessage(baue_neuer_status(platz, status, zeit, notiz), -1, -1);
    // The line belongs to the change: the login and month it was made in.
    if (!m.Login.isEmpty())
        netz.nach_versand(
            [this, login = m.Login, jetzt, zeit, status] { haenge_verlauf_an(login, jetzt, zeit, status); });
}

void Brettdienst::setze_info(const InfoNeu& anfrage, int16_t)
{
    const int32_t platz = anfrage.platz;
    const QString& notiz = anfrage.info;
    if (speicher.setze_notiz(platz + 1, notiz) != 1)
        return;
    MitarbeiterDaten& m = aendere_platz(platz);
    m.Notiz = notiz;
    netz.Server_SendMessage(baue_neuer_status(platz, m.Status, m.Zeit, notiz), -1, -1);
}

void Brettdienst::aendere_mitarbeiter(const MitarbeiterAendern& anfrage, int16_t index)
{
    const int32_t platz = anfrage.platz;
    const MitarbeiterDaten& neu = anfrage.daten;
    const QString& login = neu.Login;
    const int16_t ueberschrift = neu.ist_label;

    const QList<BrettZeile> gefunden = speicher.zeilen_mit_login(login, 1);
    const bool vergeben = !gefunden.isEmpty() && gefunden[0].LNr != platz + 1;
    if (vergeben && ueberschrift != 1) {
        netz.Server_SendMessage(baue_login_doppelt(), index, -1);
        return;
    }
    if (speicher.setze_platzdaten(platz + 1, neu) != 1)
        return;
    // The request carries the place data; status, note and time stay the board's.
    MitarbeiterDaten& m = aendere_platz(platz);
    m = MitarbeiterDaten{neu.Nachname, neu.Vorname, neu.Login, neu.Anzeige, neu.Funktion, m.Status, m.Notiz,
                         m.Zeit, neu.Telefon, neu.ist_label, neu.darf_fremdsehen, neu.darf_einstellen};
    if (platz > letztes_objekt && !m.Anzeige.isEmpty())
        letztes_objekt = int16_t(platz);
    netz.Server_SendMessage(anfrage.text, -1, -1);
}

void Brettdienst::setze_farben(const NeueFarben& anfrage, int16_t index)
{
    // The workstations follow the shared list, which has changed whatever the file took.
    gemeinsam.status_liste = anfrage.liste;
    speicher.setze_farben(gemeinsam.status_liste);
    netz.Server_SendMessage(anfrage.text, -1, index);
}

void Brettdienst::setze_msn(const NeueMsn& anfrage, int16_t)
{
    if (speicher.setze_msn(anfrage.liste) != 1)
        return;
    // What the database holds goes to every later connection, whether or not
    // this program's own workstation is there to take the list over.
    gemeinsam.msn_liste = anfrage.liste;
    netz.Server_SendMessage(anfrage.text, -1, -1);
}

void Brettdienst::sende_alle_mitarbeiter(int16_t index)
{
    netz.sende_teile(brett_teile(), index, -1);
}

// Up to 200 logins may ask for the 1 MB board at once: it is built once per
// change, sized first and written in one pass, and its pieces are shared.
const QList<QByteArray>& Brettdienst::brett_teile()
{
    if (!brett_cache.isEmpty())
        return brett_cache;
    brett_cache = in_stuecke(nach_cp1252(baue_alle_mitarbeiter(letztes_objekt, *db_mitarbeiter)), STUECK_SERVER);
    return brett_cache;
}

void Brettdienst::sende_farben(int16_t index)
{
    netz.Server_SendMessage(baue_neue_farben(gemeinsam.status_liste), index, -1);
}

void Brettdienst::sende_msn(int16_t index)
{
    netz.Server_SendMessage(baue_neue_msn(gemeinsam.msn_liste), index, -1);
}
