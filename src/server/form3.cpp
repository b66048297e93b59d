/*
 * Builds the server and starts and stops it in order. hoere listens while acceptance is held. lade
 * loads the database once and then releases acceptance. stoppe closes everything. Messages from
 * the engine and the service reach the user callback queued through the event loop.
 */
#include "server/form3.h"

SitzungsDaten Serverblick::sitzung(int16_t Index) const
{
    // Indexes 0 through eintraege() are read from the table; any other index gives an empty entry.
    return Index >= 0 && Index <= netz.eintraege() ? netz.sitzung(Index) : SitzungsDaten{};
}

Serverblick::Verbindungsansicht Serverblick::verbindung(int16_t Index) const
{
    return {netz.sitzung(Index), netz.in_arbeit(Index), netz.wartende_bytes(Index)};
}

Form3::Form3(Gemeinsam& g, QObject* parent, const Servervorgaben& vorgaben)
    : QObject(parent), netz(g, verteiler, vorgaben.sendegrenzen, this),
      dienst(g, netz, vorgaben.uhr, vorgaben.bremsgrenzen, this), verteiler(netz, dienst)
{
    connect(&netz, &Verbindungen::meldung, this, &Form3::zeige_spaeter);
    connect(&dienst, &Brettdienst::meldung, this, &Form3::zeige_spaeter);
}

Form3::~Form3()
{
    // What follows the sends still belongs to the board service: it runs while that is there.
    stoppe();
}

void Form3::zeige_spaeter(const QString& text)
{
    QMetaObject::invokeMethod(this, [this, text] {
        if (meldung)
            meldung(text);
    }, Qt::QueuedConnection);
}

bool Form3::starte()
{
    const bool hoert = hoere();
    lade();
    return hoert;
}

bool Form3::hoere()
{
    g_server_laeuft = 1;
    const bool hoert = netz.starte_server();
    // Accepted connections wait here until lade has loaded the database.
    netz.halte_annahme(true);
    laden_offen = true;
    return hoert;
}

void Form3::lade()
{
    if (!laden_offen)
        return;
    // Cleared before loading, so a second lade, or one after stoppe, loads nothing.
    laden_offen = false;
    dienst.db_laden();
    netz.halte_annahme(false);
}

void Form3::stoppe()
{
    laden_offen = false;
    netz.stopp_winsock();
    g_server_laeuft = 0;
    netz.leere();
}
