#include "server/form3.h"

Form3::Form3(Gemeinsam& g, QObject* parent)
    : QObject(parent), netz(g, verteiler, this), dienst(g, netz, this), verteiler(netz, dienst)
{
    connect(&netz, &Verbindungen::meldung, this, &Form3::zeige_spaeter);
    connect(&dienst, &Brettdienst::meldung, this, &Form3::zeige_spaeter);
}

Form3::~Form3()
{
    // What follows the sends still belongs to the board service: it runs while that is there.
    stopp_winsock();
}

SitzungsDaten Form3::sitzung(int16_t Index) const
{
    return Index >= 0 && Index <= netz.eintraege() ? netz.sitzung(Index) : SitzungsDaten{};
}

Form3::Verbindungsansicht Form3::verbindung(int16_t Index) const
{
    return {netz.sitzung(Index), netz.in_arbeit(Index), netz.wartende_bytes(Index)};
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
    netz.halte_annahme(true);
    laden_offen = true;
    return hoert;
}

void Form3::lade()
{
    if (!laden_offen)
        return;
    laden_offen = false;
    dienst.db_laden();
    netz.halte_annahme(false);
}

void Form3::stoppe()
{
    stopp_winsock();
    g_server_laeuft = 0;
    netz.leere();
}

void Form3::stopp_winsock()
{
    laden_offen = false;
    netz.stopp_winsock();
}

void Form3::Server_SendMessage(const QString& Message, int16_t Index, int16_t absender_index)
{
    netz.Server_SendMessage(Message, Index, absender_index);
}

void Form3::hole_anz_clients()
{
    netz.hole_anz_clients();
}

void Form3::setze_login(int16_t Index, int32_t login_nr, int16_t darf_fremdsehen, int16_t darf_einstellen)
{
    netz.setze_login(Index, login_nr, darf_fremdsehen, darf_einstellen);
}

void Form3::empfange(int16_t Index, const QByteArray& chunk)
{
    netz.empfange(Index, chunk);
}
