#include "server/verbindungen.h"

#include "common/log.h"
#include "common/nachrichten.h"
#include "common/protokoll.h"
#include "common/text.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>

Verbindungen::Verbindungen(Gemeinsam& g, Empfaenger& e, const Sendegrenzen& b, QObject* parent)
    : QObject(parent), gemeinsam(g), empfaenger(e), grenzen(b)
{
    waechter.setInterval(1000);
    connect(&waechter, &QTimer::timeout, this, &Verbindungen::pruefe_grenzen);
    listen_uhr.setSingleShot(true);
    annahme_uhr.setSingleShot(true);
    connect(&annahme_uhr, &QTimer::timeout, this, &Verbindungen::nimm_wartende);
    connect(&listen_uhr, &QTimer::timeout, this, &Verbindungen::sende_listen);
}

void Verbindungen::melde(const QString& text)
{
    qCWarning(tablomat_log, "%s", qUtf8Printable(text));
    emit meldung(text);
}

uint16_t Verbindungen::port() const
{
    return Winsock0 ? Winsock0->serverPort() : 0;
}

QHostAddress Verbindungen::adresse(int16_t Index) const
{
    const Verbindung* v = verbindungen.at(Index);
    return v ? v->adresse() : QHostAddress();
}

bool Verbindungen::in_arbeit(int16_t Index) const
{
    const Verbindung* v = verbindungen.at(Index);
    return v && v->in_arbeit();
}

qint64 Verbindungen::wartende_bytes(int16_t Index) const
{
    const Verbindung* v = verbindungen.at(Index);
    return v ? v->wartende_bytes() : 0;
}

bool Verbindungen::starte_server()
{
    delete Winsock0;
    Winsock0 = new QTcpServer(this);
    connect(Winsock0, &QTcpServer::newConnection, this, &Verbindungen::verbindung_angefragt);
    connect(Winsock0, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
        melde(QStringLiteral("Server Fehler: %1(%2)").arg(Winsock0->errorString()).arg(int(Winsock0->serverError())));
    });
    // After a server restart every workstation reconnects within a second; a short
    // accept queue would drop their SYNs into the kernel's one-second retry.
    Winsock0->setListenBacklogSize(1024);
    // Qt takes no more from the kernel while this many wait to be taken.
    Winsock0->setMaxPendingConnections(MAX_ANNAHMEN_JE_RUNDE);
    if (!Winsock0->listen(gemeinsam.g_adresse, gemeinsam.g_port))
        melde(QStringLiteral("Server Fehler: Port %1 kann nicht ge\u00F6ffnet werden: %2")
                  .arg(gemeinsam.g_port).arg(Winsock0->errorString()));
    waechter.start();
    return Winsock0->isListening();
}

void Verbindungen::halte_annahme(bool halten)
{
    if (!Winsock0)
        return;
    annahme_gehalten = halten;
    if (halten) {
        Winsock0->pauseAccepting();
    } else {
        Winsock0->resumeAccepting();
        verbindung_angefragt();
    }
}

void Verbindungen::stopp_winsock()
{
    waechter.stop();
    listen_uhr.stop();
    user_faellig = false;
    if (Winsock0)
        Winsock0->close();
    for (int16_t i = 1; i <= anz_sockets; ++i)
        if (verbindungen[i])
            schliesse_verbindung(i);
    // Every wait has ended with its connection; what followed the sends runs now.
    erledige();
}

void Verbindungen::leere()
{
    anz_sockets = 0;
    sitzungen = {SitzungsDaten{}};
    clients_geaendert();
}

// Accept: a few waiting connections per round of the event loop, each with the
// accept sequence; the rest wait for the next round, the others' events first.
void Verbindungen::verbindung_angefragt()
{
    // A timer, not a posted event: it runs in a box's loop as well.
    if (!annahme_uhr.isActive())
        annahme_uhr.start(0);
}

void Verbindungen::nimm_wartende()
{
    for (int n = 0; n < MAX_ANNAHMEN_JE_RUNDE; ++n) {
        if (annahme_gehalten || !Winsock0 || !Winsock0->hasPendingConnections())
            return;
        nimm_an(Winsock0->nextPendingConnection());
    }
    if (Winsock0 && Winsock0->hasPendingConnections())
        verbindung_angefragt();
}

// The list the others had before is unchanged by the request itself, so they are
// not sent it again; a refused request sends nothing at all.
void Verbindungen::nimm_an(QTcpSocket* neu)
{
    // Gone while it waited to be taken: nothing of it is left to answer.
    if (neu->state() != QAbstractSocket::ConnectedState) {
        neu->abort();
        neu->deleteLater();
        return;
    }
    int16_t i = 0;
    for (int16_t k = 1; k <= anz_sockets; ++k) {
        const Verbindung* v = verbindungen[k];
        if (!v || !v->verbunden()) {
            i = k;
            break;
        }
    }
    if (i == 0) {
        if (anz_sockets >= MAX_VERBINDUNGEN) {
            // Every entry is taken: the request is refused.
            neu->abort();
            neu->deleteLater();
            return;
        }
        ++anz_sockets;
        sitzungen.resize(anz_sockets + 1);
        i = anz_sockets;
    } else if (verbindungen[i]) {
        // Its peer is gone, and the end is still on its way from the event loop.
        schliesse_verbindung(i);
    }
    SitzungsDaten& s = sitzungen[i];
    s.belegt = -1;
    s.login_nr = -1;
    s.darf_fremdsehen = 0;
    s.darf_einstellen = 0;
    clients_geaendert();  // a reused entry brings its old name back

    Verbindung* v = new Verbindung(neu, i, ++letzte_kennung, this);
    verbindungen[i] = v;
    connect(v, &Verbindung::daten, this, [this, v] {
        lies(*v);
    });
    connect(v, &Verbindung::weiter, this, [this, v] {
        lies(*v);
        arbeite(*v);
    });
    connect(v, &Verbindung::gesendet, this, [this, v] { fortschritt(*v); });
    connect(v, &Verbindung::zu, this, [this, v] { verbindung_zu(*v); });

    // The new one gets the list at once, ahead of the statuses; the others with the next lists.
    const QList<QByteArray>& liste = aktuelle_clients();
    v->reihe_ein(liste, Sendeschlange::clients_liste, laufend);
    v->setze_listen_stand(clients_stand, 0);
    fortschritt(*v);
    hole_anz_clients();
    empfaenger.angenommen(i);
    // What it sent while it waited to be taken has been read into the socket already.
    if (verbindungen[i] == v)
        lies(*v);
}

void Verbindungen::lies(Verbindung& v)
{
    if (v.lesbar())
        empfange(v, v.lies());
}

void Verbindungen::empfange(Verbindung& v, const QByteArray& chunk)
{
    if (!v.empfange(chunk)) {
        qCWarning(tablomat_log, "connection %d closed, message too long", int(v.index()));
        verbindung_zu(v);
        return;
    }
    arbeite(v);
}

// Runs the connection's waiting requests in arrival order. A request whose
// sends have not all gone out holds back the next one; fortschritt() and
// erledige() resume when they have.
void Verbindungen::arbeite(Verbindung& v)
{
    for (int n = 0; v.bereit(); ++n) {
        // One connection's backlog never holds back the others.
        if (n == MAX_ANFRAGEN_JE_RUNDE) {
            v.plane_fortsetzung();
            return;
        }
        const QString msg = aus_cp1252(v.naechste());
        v.nimm_naechste();
        v.setze_in_arbeit(true);
        laufend = std::make_shared<Auftrag>(Auftrag{v.index(), v.kennung(), 0, {}});
        empfaenger.verarbeite_nachricht(msg, v.index());
        const AuftragZeiger a = std::exchange(laufend, nullptr);
        if (a->offen > 0)
            return;
        for (const auto& schritt : a->danach)
            schritt();
        v.setze_in_arbeit(false);
    }
    if (v.haelt_zurueck())
        v.plane_fortsetzung();
}

void Verbindungen::nach_versand(std::function<void()> schritt)
{
    if (laufend)
        laufend->danach.push_back(std::move(schritt));
    else
        schritt();
}

Verbindungen::Halt Verbindungen::halte()
{
    if (!laufend)
        return {};
    ++laufend->offen;
    return {laufend, verbindungen[laufend->index]};
}

bool Verbindungen::lebt(const Halt& h) const
{
    return h.auftrag && h.verbindung && verbindungen[h.auftrag->index] == h.verbindung.data()
        && h.verbindung->kennung() == h.auftrag->kennung;
}

// Runs from the event loop: its sends are the request's, and it goes on as if
// they had been queued by its handler.
void Verbindungen::gib_frei(const Halt& h, const std::function<void()>& rest)
{
    if (!lebt(h))
        return;  // its connection is gone, and the request with it
    const AuftragZeiger vorher = std::exchange(laufend, h.auftrag);
    rest();
    laufend = vorher;
    // Let go inside its own handler: that one goes on by itself.
    if (--h.auftrag->offen == 0 && h.auftrag != laufend) {
        const bool war_leer = fertige.isEmpty();
        fertige.append(h.auftrag);
        if (war_leer)
            QMetaObject::invokeMethod(this, &Verbindungen::erledige, Qt::QueuedConnection);
    }
}

// Hand-overs of the connection have completed: the requests waiting for them
// go on from the event loop, never inside the send that completed them.
void Verbindungen::fortschritt(Verbindung& v)
{
    const bool war_leer = fertige.isEmpty();  // else erledige() is already on its way
    v.nimm_fertige(fertige, laufend);
    if (war_leer && !fertige.isEmpty())
        QMetaObject::invokeMethod(this, &Verbindungen::erledige, Qt::QueuedConnection);
}

void Verbindungen::erledige()
{
    while (!fertige.isEmpty()) {
        const AuftragZeiger a = fertige.takeFirst();
        for (const auto& schritt : a->danach)
            schritt();
        // The sender may be gone, its entry even taken by another connection.
        Verbindung* v = verbindungen[a->index];
        if (v && v->kennung() == a->kennung) {
            v->setze_in_arbeit(false);
            arbeite(*v);
        }
    }
}

// Once a second: a workstation that holds back too much, or has not taken
// anything for too long, is closed, so that it never holds back the others.
void Verbindungen::pruefe_grenzen()
{
    for (int16_t i = 1; i <= anz_sockets; ++i) {
        Verbindung* v = verbindungen[i];
        if (v && (v->wartende_bytes() > grenzen.max_bytes || v->stillstand_ms() > grenzen.max_stillstand_ms)) {
            qCWarning(tablomat_log, "connection %d closed, it does not take what is sent to it", int(i));
            verbindung_zu(*v);
        }
    }
}

// Close and error both end a connection; only the first of them counts.
void Verbindungen::verbindung_zu(Verbindung& v)
{
    if (verbindungen[v.index()] != &v)
        return;
    schliesse_verbindung(v.index());
    hole_anz_clients();
    sende_user_liste();
}

void Verbindungen::schliesse_verbindung(int16_t Index)
{
    SitzungsDaten& s = sitzungen[Index];
    s.belegt = 0;
    s.zusatz.clear();
    s.benutzer.clear();
    s.login_nr = -1;
    s.darf_fremdsehen = 0;
    s.darf_einstellen = 0;
    clients_geaendert();
    Verbindung* v = std::exchange(verbindungen[Index], nullptr);
    v->beende();
    fortschritt(*v);
    v->deleteLater();
}

// The connection list as it stands; its stand moves only when its text changed.
const QList<QByteArray>& Verbindungen::aktuelle_clients()
{
    if (std::exchange(clients_veraltet, false)) {
        QList<ClientZeile> zeilen;
        for (int16_t i = 1; i <= anz_sockets; ++i) {
            const SitzungsDaten& s = sitzungen[i];
            if (s.belegt == -1 && !s.rechnername.isEmpty())
                zeilen.append({s.rechnername, s.zusatz, s.bemerkung});
        }
        QByteArray text = nach_cp1252(baue_alle_clients(zeilen));
        if (clients_stand == 0 || text != clients_text) {
            clients_teile = in_stuecke(text, STUECK_SERVER);
            clients_text = std::move(text);
            ++clients_stand;
        }
    }
    return clients_teile;
}

void Verbindungen::hole_anz_clients()
{
    if (anz_sockets >= 1)
        listen_faellig();
}

// After the end of a connection, each connection's group list.
void Verbindungen::sende_user_liste()
{
    user_faellig = true;
    listen_faellig();
}

// The lists go out together, in the next round, or LISTEN_ABSTAND_MS after the last ones.
void Verbindungen::listen_faellig()
{
    if (listen_uhr.isActive())
        return;
    const qint64 seit = listen_gesendet.isValid() ? listen_gesendet.elapsed() : LISTEN_ABSTAND_MS;
    listen_uhr.start(int(std::clamp<qint64>(LISTEN_ABSTAND_MS - seit, 0, LISTEN_ABSTAND_MS)));
}

// Snapshots: built once for all, sent to each connection whose last one differs,
// and a workstation that has not been handed its previous one yet gets the newest
// in its place.
void Verbindungen::sende_listen()
{
    listen_gesendet.start();
    const QList<QByteArray>& clients = aktuelle_clients();
    const bool mit_user = std::exchange(user_faellig, false);
    if (mit_user) {
        QHash<QString, Userliste> neue;
        for (int16_t i = 1; i <= anz_sockets; ++i) {
            const QString gruppe = sitzungen[i].gruppe.toCaseFolded();
            if (!verbindungen[i] || neue.contains(gruppe))
                continue;
            QList<UserZeile> zeilen;
            for (int16_t j = 1; j <= anz_sockets; ++j)
                if (sitzungen[j].belegt == -1 && gleich_ohne_gross_klein(sitzungen[j].gruppe, sitzungen[i].gruppe))
                    zeilen.append({sitzungen[j].benutzer, sitzungen[j].zusatz});
            Userliste l{nach_cp1252(baue_user(zeilen)), {}, 0};
            const auto alt = user_listen.constFind(gruppe);
            if (alt != user_listen.cend() && alt->text == l.text) {
                l = *alt;
            } else {
                l.teile = in_stuecke(l.text, STUECK_SERVER);
                l.stand = ++user_staende;
            }
            neue.insert(gruppe, std::move(l));
        }
        user_listen = std::move(neue);
    }
    for (int16_t i = 1; i <= anz_sockets; ++i) {
        Verbindung* v = verbindungen[i];
        if (!v)
            continue;
        uint64_t user = v->user_stand();
        if (v->clients_stand() != clients_stand)
            v->reihe_ein(clients, Sendeschlange::clients_liste, nullptr);
        const auto l = mit_user ? user_listen.constFind(sitzungen[i].gruppe.toCaseFolded()) : user_listen.cend();
        if (l != user_listen.cend() && user != l->stand) {
            v->reihe_ein(l->teile, Sendeschlange::user_liste, nullptr);
            user = l->stand;
        }
        v->setze_listen_stand(clients_stand, user);
        fortschritt(*v);
    }
}

void Verbindungen::setze_name(int16_t Index, const QString& name, const QString& zusatz)
{
    SitzungsDaten& s = sitzungen[Index];
    if (s.rechnername != name || s.zusatz != zusatz)
        clients_geaendert();
    s.rechnername = name;
    s.zusatz = zusatz;
    hole_anz_clients();
}

void Verbindungen::setze_login(int16_t Index, int32_t login_nr, int16_t darf_fremdsehen, int16_t darf_einstellen)
{
    SitzungsDaten& s = sitzungen[Index];
    s.login_nr = login_nr;
    s.darf_fremdsehen = darf_fremdsehen;
    s.darf_einstellen = darf_einstellen;
}

void Verbindungen::tausche_login(int32_t quelle, int32_t ziel)
{
    for (int16_t i = 1; i <= anz_sockets; ++i) {
        int32_t& nr = sitzungen[i].login_nr;
        if (nr == quelle + 1)
            nr = ziel + 1;
        else if (nr == ziel + 1)
            nr = quelle + 1;
    }
}

void Verbindungen::Server_SendMessage(const QString& Message, int16_t Index, int16_t absender_index)
{
    if (anz_sockets < 1)
        return;
    sende_teile(in_stuecke(nach_cp1252(Message), STUECK_SERVER), Index, absender_index);
}

// Queues the hand-overs for every recipient at once. The current request waits
// for the recipients that were idle; one still busy with an earlier message
// gets this one behind it without being waited for.
void Verbindungen::sende_teile(const QList<QByteArray>& teile, int16_t Index, int16_t absender_index,
                               Sendeschlange::Art art)
{
    const int16_t von = Index < 0 ? 1 : Index;
    const int16_t bis = Index < 0 ? anz_sockets : std::min(Index, anz_sockets);
    for (int16_t i = von; i <= bis; ++i) {
        Verbindung* v = verbindungen[i];
        // A recipient that is gone is skipped; the others still get the message.
        if (i == absender_index || !v)
            continue;
        v->reihe_ein(teile, art, laufend);
        fortschritt(*v);
    }
}
