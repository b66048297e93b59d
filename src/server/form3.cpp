#include "server/form3.h"

#include "common/log.h"
#include "common/nachrichten.h"
#include "common/text.h"
#include "common/zahl.h"
#include "server/empfang.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

// Keywords in the order the dispatch compares them.
constexpr QStringView schluesselwoerter[] = {
    wort::HIER_MEIN_NAME, wort::NEUE_FARBEN, wort::STATUS_NEU,     wort::MITARBEITER_AENDERN,
    wort::LOGIN,          wort::PW_NEU,      wort::INFO_NEU,       wort::TAUSCHEN,
    wort::NEUES_PASSWORT, wort::HOLE_VERLAUF, wort::NEUE_MSN,
};
enum Zeile { HIER_MEIN_NAME, NEUE_FARBEN, STATUS_NEU, MITARBEITER_AENDERN, LOGIN, PW_NEU,
             INFO_NEU, TAUSCHEN, NEUES_PASSWORT, HOLE_VERLAUF, NEUE_MSN, KEINE };

bool im_bereich(const QString& text, int32_t von, int32_t bis)
{
    const auto n = lies_zahl<int32_t>(text);
    return n && *n >= von && *n <= bis;
}

bool ist_platz(const QString& text) { return im_bereich(text, 0, ANZ_PLAETZE - 1); }

// A workstation that vanished without FIN or RST is noticed within about a
// minute: keep-alive probes while idle, and a limit on unacknowledged data.
void halte_wach(QTcpSocket* s)
{
    s->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const int fd = int(s->socketDescriptor());
    const int leerlauf_s = 30, abstand_s = 10, versuche = 3, unbestaetigt_ms = 60000;
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &leerlauf_s, sizeof leerlauf_s);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &abstand_s, sizeof abstand_s);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &versuche, sizeof versuche);
    setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &unbestaetigt_ms, sizeof unbestaetigt_ms);
}

}  // namespace

Form3::Form3(Gemeinsam& g, QObject* parent)
    : QObject(parent), gemeinsam(g), db(QStringLiteral("tablomat_%1").arg(quintptr(this)))
{
    waechter.setInterval(1000);
    connect(&waechter, &QTimer::timeout, this, &Form3::pruefe_grenzen);
    laufzeit.start();
}

Form3::~Form3()
{
    // The sockets outlive the members as children; they must not call back into them.
    for (Verbindung& v : verbindungen)
        if (v.socket)
            disconnect(v.socket, nullptr, this, nullptr);
    stopp_winsock();
}

Form3::Verbindungsansicht Form3::verbindung(int16_t Index) const
{
    const Verbindung& v = verbindungen.at(Index);
    return {sitzungen.at(Index), v.in_arbeit, v.ausgang.wartende_bytes()};
}

void Form3::melde(const QString& text)
{
    qCWarning(tablomat_log, "%s", qUtf8Printable(text));
    zeige_spaeter(text);
}

// A box waits for its OK in a loop of its own: it is shown from the event loop,
// never inside the server's own call (its start above all).
void Form3::zeige_spaeter(const QString& text)
{
    QMetaObject::invokeMethod(this, [this, text] {
        if (meldung)
            meldung(text);
    }, Qt::QueuedConnection);
}

uint16_t Form3::port() const
{
    return Winsock0 ? Winsock0->serverPort() : 0;
}

bool Form3::starte()
{
    g_server_laeuft = 1;
    starte_server();
    waechter.start();
    db_laden();
    return Winsock0->isListening();
}

void Form3::starte_server()
{
    delete Winsock0;
    Winsock0 = new QTcpServer(this);
    connect(Winsock0, &QTcpServer::newConnection, this, &Form3::verbindung_angefragt);
    connect(Winsock0, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
        melde(QStringLiteral("Server Fehler: %1(%2)").arg(Winsock0->errorString()).arg(int(Winsock0->serverError())));
    });
    // After a server restart every workstation reconnects within a second; a short
    // accept queue would drop their SYNs into the kernel's one-second retry.
    Winsock0->setListenBacklogSize(1024);
    if (!Winsock0->listen(gemeinsam.g_adresse, gemeinsam.g_port))
        melde(QStringLiteral("Server Fehler: Port %1 kann nicht ge\u00F6ffnet werden: %2")
                  .arg(gemeinsam.g_port).arg(Winsock0->errorString()));
}

void Form3::stoppe()
{
    stopp_winsock();
    g_server_laeuft = 0;
    anz_sockets = 0;
    sitzungen = {SitzungsDaten{}};
    clients_geaendert();
}

void Form3::stopp_winsock()
{
    waechter.stop();
    if (Winsock0)
        Winsock0->close();
    for (int16_t i = 1; i <= anz_sockets; ++i) {
        const QTcpSocket* s = verbindungen[i].socket;
        if ((s && s->state() == QAbstractSocket::ConnectedState) || sitzungen[i].belegt == -1)
            schliesse_verbindung(i);
    }
    // Every wait has ended with its connection; what followed the sends runs now.
    erledige();
}

// Accept: take every waiting connection; each follows the accept sequence.
void Form3::verbindung_angefragt()
{
    while (Winsock0 && Winsock0->hasPendingConnections())
        nimm_an(Winsock0->nextPendingConnection());
}

void Form3::nimm_an(QTcpSocket* neu)
{
    hole_anz_clients();
    int16_t i = 0;
    for (int16_t k = 1; k <= anz_sockets; ++k) {
        const QTcpSocket* s = verbindungen[k].socket;
        if (!s || s->state() == QAbstractSocket::UnconnectedState) {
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
    }
    SitzungsDaten& s = sitzungen[i];
    s.belegt = -1;
    s.login_nr = -1;
    s.darf_fremdsehen = 0;
    s.darf_einstellen = 0;
    clients_geaendert();  // a reused entry brings its old name back

    Verbindung& v = verbindungen[i];
    if (v.socket)
        v.socket->deleteLater();
    const uint64_t kennung = ++letzte_kennung;
    v.socket = neu;
    v.kennung = kennung;
    v.adresse = neu->peerAddress().toString();
    v.empfangs_puffer.clear();
    v.eingang.clear();
    v.eingang_bytes = 0;
    v.in_arbeit = false;
    v.gebremst = false;
    v.fortsetzung = false;
    v.ausgang.setze_geraet(neu);
    neu->setParent(this);
    // What the socket reads ahead of the inbound queue's bound.
    neu->setReadBufferSize(MAX_EINGANG_BYTES);
    // Every message is one hand-over already; Nagle would hold a broadcast back
    // until the workstation's delayed ACK of the previous one (up to 40 ms).
    neu->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    halte_wach(neu);
    connect(neu, &QTcpSocket::readyRead, this, [this, i, kennung] { daten_angekommen(i, kennung); });
    connect(neu, &QTcpSocket::bytesWritten, this, [this, i, kennung] {
        if (lebt(i, kennung) && verbindungen[i].ausgang.geschrieben())
            fortschritt(i);
    });
    // A failing write reports the end from inside the send; it is handled from the event loop.
    connect(neu, &QTcpSocket::disconnected, this, [this, i, kennung] { verbindung_zu(i, kennung); },
            Qt::QueuedConnection);
    connect(neu, &QTcpSocket::errorOccurred, this, [this, i, kennung] { verbindung_zu(i, kennung); },
            Qt::QueuedConnection);

    hole_anz_clients();
    anfragen->sende_farben(i);
    anfragen->sende_msn(i);
}

bool Form3::lebt(int16_t Index, uint64_t kennung) const
{
    return verbindungen[Index].kennung == kennung && sitzungen.value(Index).belegt == -1;
}

void Form3::daten_angekommen(int16_t Index, uint64_t kennung)
{
    if (lebt(Index, kennung))
        lies(Index);
}

namespace {

bool hat_platz(qsizetype anfragen, qsizetype bytes)
{
    return anfragen < MAX_EINGANG_ANFRAGEN && bytes < MAX_EINGANG_BYTES;
}

}  // namespace

// Past the inbound queue's bound the socket is not read: the rest stays in
// the kernel, TCP stops the peer, and the queue drains first.
void Form3::lies(int16_t Index)
{
    Verbindung& v = verbindungen[Index];
    if (v.socket && v.socket->bytesAvailable() > 0 && hat_platz(v.eingang.size(), v.eingang_bytes))
        empfange(Index, v.socket->readAll());
}

void Form3::empfange(int16_t Index, const QByteArray& chunk)
{
    Verbindung& v = verbindungen[Index];
    for (QByteArray& anfrage : empfange_stueck(v.empfangs_puffer, chunk)) {
        v.eingang_bytes += anfrage.size();
        v.eingang.append(std::move(anfrage));
    }
    if (v.empfangs_puffer.size() > MAX_EMPFANGS_PUFFER) {
        // Never a request: the peer floods without ending its message.
        qCWarning(tablomat_log, "connection %d closed, message too long", int(Index));
        verbindung_zu(Index, v.kennung);
        return;
    }
    arbeite(Index);
}

// Runs the connection's waiting requests in arrival order. A request whose
// sends have not all gone out holds back the next one; fortschritt() and
// erledige() resume when they have.
void Form3::arbeite(int16_t Index)
{
    Verbindung& v = verbindungen[Index];
    for (int n = 0; !v.in_arbeit && !v.gebremst && !v.eingang.isEmpty(); ++n) {
        // One connection's backlog never holds back the others.
        if (n == MAX_ANFRAGEN_JE_RUNDE) {
            plane_fortsetzung(Index);
            return;
        }
        const QString msg = aus_cp1252(v.eingang.first());
        if (bremst(msg, Index))
            return;
        v.eingang_bytes -= v.eingang.takeFirst().size();
        v.in_arbeit = true;
        laufend = std::make_shared<Auftrag>(Auftrag{Index, v.kennung, 0, {}});
        verarbeite_nachricht(msg, Index);
        const AuftragZeiger a = std::exchange(laufend, nullptr);
        if (a->offen > 0)
            return;
        for (const auto& schritt : a->danach)
            schritt();
        v.in_arbeit = false;
    }
    // The queue has room again for what the socket held back.
    if (!v.in_arbeit && !v.gebremst && v.socket && v.socket->bytesAvailable() > 0)
        plane_fortsetzung(Index);
}

void Form3::plane_fortsetzung(int16_t Index)
{
    Verbindung& v = verbindungen[Index];
    if (v.fortsetzung)
        return;
    v.fortsetzung = true;
    QMetaObject::invokeMethod(this, [this, Index, kennung = v.kennung] { weiter(Index, kennung); },
                              Qt::QueuedConnection);
}

// Connection Index goes on in a later round: it reads what waits, then handles its requests.
void Form3::weiter(int16_t Index, uint64_t kennung)
{
    if (!lebt(Index, kennung))
        return;
    verbindungen[Index].fortsetzung = false;
    lies(Index);
    arbeite(Index);
}

// A password request of an address whose last checks failed waits its time,
// as a timer; the connection's later requests wait behind it, no other's do.
bool Form3::bremst(const QString& msg, int16_t Index)
{
    const QString wort = schluesselwort(msg);
    if (wort != wort::LOGIN && wort != wort::PW_NEU && wort != wort::NEUES_PASSWORT)
        return false;
    Verbindung& v = verbindungen[Index];
    const qint64 warten = bremse.wartezeit_ms(v.adresse, laufzeit.elapsed());
    if (warten <= 0)
        return false;
    v.gebremst = true;
    QTimer::singleShot(std::chrono::milliseconds(warten), this, [this, Index, kennung = v.kennung] {
        if (!lebt(Index, kennung))
            return;
        verbindungen[Index].gebremst = false;
        weiter(Index, kennung);
    });
    return true;
}

void Form3::passwort_geprueft(int16_t Index, bool richtig)
{
    const QString& adresse = verbindungen[Index].adresse;
    if (richtig)
        bremse.erfolg(adresse);
    else
        bremse.fehlschlag(adresse, laufzeit.elapsed());
}

void Form3::nach_versand(std::function<void()> schritt)
{
    if (laufend)
        laufend->danach.push_back(std::move(schritt));
    else
        schritt();
}

// Hand-overs of connection Index have completed: the requests waiting for them
// go on from the event loop, never inside the send that completed them.
void Form3::fortschritt(int16_t Index)
{
    Verbindung& v = verbindungen[Index];
    const bool war_leer = fertige.isEmpty();  // else erledige() is already on its way
    while (!v.warter.isEmpty() && v.ausgang.ist_gesendet(v.warter.first().first)) {
        const AuftragZeiger a = v.warter.takeFirst().second;
        if (--a->offen == 0 && a != laufend)
            fertige.append(a);
    }
    if (war_leer && !fertige.isEmpty())
        QMetaObject::invokeMethod(this, &Form3::erledige, Qt::QueuedConnection);
}

void Form3::erledige()
{
    while (!fertige.isEmpty()) {
        const AuftragZeiger a = fertige.takeFirst();
        for (const auto& schritt : a->danach)
            schritt();
        // The sender may be gone, its entry even taken by another connection.
        if (verbindungen[a->index].kennung == a->kennung) {
            verbindungen[a->index].in_arbeit = false;
            arbeite(a->index);
        }
    }
}

// Once a second: a workstation that holds back too much, or has not taken
// anything for too long, is closed, so that it never holds back the others.
void Form3::pruefe_grenzen()
{
    bremse.vergiss_alte(laufzeit.elapsed());
    for (int16_t i = 1; i <= anz_sockets; ++i) {
        const Verbindung& v = verbindungen[i];
        if (sitzungen[i].belegt != -1)
            continue;
        if (v.ausgang.wartende_bytes() > grenzen.max_bytes || v.ausgang.stillstand_ms() > grenzen.max_stillstand_ms) {
            qCWarning(tablomat_log, "connection %d closed, it does not take what is sent to it", int(i));
            verbindung_zu(i, v.kennung);
        }
    }
}

void Form3::verarbeite_nachricht(const QString& msg, int16_t Index)
{
    const QString wort = schluesselwort(msg);
    int zeile = 0;
    while (zeile < KEINE && schluesselwoerter[zeile] != wort)
        ++zeile;
    if (zeile == KEINE)
        return;
    const QStringList f = felder(msg);
    if (!zugelassen(zeile, f, sitzungen[Index]))
        return;
    switch (zeile) {
    case HIER_MEIN_NAME: {
        // The identification is an address: anything longer than a host name is cut.
        const HierMeinName anfrage = lies_hier_mein_name(f);
        const QString name = anfrage.name.left(MAX_TEXT), zusatz = anfrage.zusatz.left(MAX_TEXT);
        if (!ist_sauber(name, Zeilen::verboten) || !ist_sauber(zusatz, Zeilen::verboten))
            return;  // it would break the connection list
        SitzungsDaten& s = sitzungen[Index];
        if (s.rechnername != name || s.zusatz != zusatz)
            clients_geaendert();
        s.rechnername = name;
        s.zusatz = zusatz;
        hole_anz_clients();
        break;
    }
    case NEUE_FARBEN: anfragen->setze_farben(msg, Index); break;
    case STATUS_NEU: anfragen->setze_status(msg, Index); break;
    case MITARBEITER_AENDERN: anfragen->aendere_mitarbeiter(msg, Index); break;
    case LOGIN: anfragen->pruefe_login(msg, Index); break;
    case PW_NEU: anfragen->setze_passwort(msg, Index); break;
    case INFO_NEU: anfragen->setze_info(msg, Index); break;
    case TAUSCHEN: anfragen->tausche_mitarbeiter(msg, Index); break;
    case NEUES_PASSWORT: anfragen->setze_admin_pw(msg, Index); break;
    case HOLE_VERLAUF: anfragen->hole_verlauf(msg, Index); break;
    case NEUE_MSN: anfragen->setze_msn(msg, Index); break;
    }
}

// Rights of the login on the connection, and the ranges the handlers rely on.
bool Form3::zugelassen(int zeile, const QStringList& f, const SitzungsDaten& s) const
{
    const bool einstellen = s.darf_einstellen == 1;
    auto eigener_platz = [&] {
        const auto platz = lies_zahl<int32_t>(feld(f, 1));
        return s.login_nr >= 1 && platz && int64_t(*platz) + 1 == s.login_nr;
    };
    // What is relayed unchanged must be clean in every field.
    const bool alle_sauber = std::all_of(f.begin(), f.end(), [](const QString& t) { return ist_sauber(t); });
    switch (zeile) {
    case HIER_MEIN_NAME:
    case LOGIN:
        return true;
    case NEUES_PASSWORT:
        return ist_sauber(feld(f, 2));
    case NEUE_FARBEN:
    case NEUE_MSN:
        return einstellen && alle_sauber;
    case STATUS_NEU:
        return ist_platz(feld(f, 1)) && im_bereich(feld(f, 2), 0, ANZ_STATUS - 1) && ist_sauber(feld(f, 4))
            && (eigener_platz() || einstellen
                || (s.darf_fremdsehen == 1 && feld(f, 4) == QStringLiteral("per Telefon")));
    case MITARBEITER_AENDERN:
        // The login keys the lines of the history files.
        return einstellen && ist_platz(feld(f, 1)) && alle_sauber && ist_sauber(feld(f, 4), Zeilen::verboten);
    case HOLE_VERLAUF:
        return einstellen && ist_platz(feld(f, 1));
    case PW_NEU: {
        const auto lnr = lies_zahl<int32_t>(feld(f, 1));
        return im_bereich(feld(f, 1), 1, ANZ_PLAETZE) && s.login_nr >= 1 && s.login_nr == *lnr
            && ist_sauber(feld(f, 2));
    }
    case INFO_NEU:
        return ist_platz(feld(f, 1)) && ist_sauber(feld(f, 2)) && (eigener_platz() || einstellen);
    case TAUSCHEN:
        return einstellen && ist_platz(feld(f, 1)) && ist_platz(feld(f, 2));
    }
    return false;
}

void Form3::verbindung_zu(int16_t Index, uint64_t kennung)
{
    // Close and error both end a connection; only the first of them counts.
    if (Index < 1 || !lebt(Index, kennung))
        return;
    schliesse_verbindung(Index);
    hole_anz_clients();
    sende_user_liste();
}

void Form3::schliesse_verbindung(int16_t Index)
{
    SitzungsDaten& s = sitzungen[Index];
    s.belegt = 0;
    s.zusatz.clear();
    s.benutzer.clear();
    s.login_nr = -1;
    s.darf_fremdsehen = 0;
    s.darf_einstellen = 0;
    clients_geaendert();
    Verbindung& v = verbindungen[Index];
    v.eingang.clear();
    v.eingang_bytes = 0;
    v.ausgang.setze_geraet(nullptr);  // ends every wait for this connection
    fortschritt(Index);
    v.empfangs_puffer.clear();
    if (v.socket)
        v.socket->abort();
}

// The list is a snapshot: built once per change, and a workstation that has
// not been handed the previous one yet gets only the newest in its place.
void Form3::hole_anz_clients()
{
    if (anz_sockets < 1)
        return;
    if (clients_cache.isEmpty()) {
        QList<ClientZeile> zeilen;
        for (int16_t i = 1; i <= anz_sockets; ++i) {
            const SitzungsDaten& s = sitzungen[i];
            if (s.belegt == -1 && !s.rechnername.isEmpty())
                zeilen.append({s.rechnername, s.zusatz, s.bemerkung});
        }
        clients_cache = in_stuecke(nach_cp1252(baue_alle_clients(zeilen)), STUECK_SERVER);
    }
    sende_teile(clients_cache, -1, -1, Sendeschlange::clients_liste);
}

// A snapshot as well, built once per group.
void Form3::sende_user_liste()
{
    QList<std::pair<QString, QList<QByteArray>>> listen;
    for (int16_t i = 1; i <= anz_sockets; ++i) {
        const QString& gruppe = sitzungen[i].gruppe;
        auto liste = std::find_if(listen.begin(), listen.end(),
                                  [&](const auto& l) { return gleich_ohne_gross_klein(l.first, gruppe); });
        if (liste == listen.end()) {
            QList<UserZeile> zeilen;
            for (int16_t j = 1; j <= anz_sockets; ++j)
                if (sitzungen[j].belegt == -1 && gleich_ohne_gross_klein(sitzungen[j].gruppe, gruppe))
                    zeilen.append({sitzungen[j].benutzer, sitzungen[j].zusatz});
            listen.append({gruppe, in_stuecke(nach_cp1252(baue_user(zeilen)), STUECK_SERVER)});
            liste = listen.end() - 1;
        }
        sende_teile(liste->second, i, -1, Sendeschlange::user_liste);
    }
}

void Form3::setze_login(int16_t Index, int32_t login_nr, int16_t darf_fremdsehen, int16_t darf_einstellen)
{
    SitzungsDaten& s = sitzungen[Index];
    s.login_nr = login_nr;
    s.darf_fremdsehen = darf_fremdsehen;
    s.darf_einstellen = darf_einstellen;
}

void Form3::tausche_login(int32_t quelle, int32_t ziel)
{
    for (int16_t i = 1; i <= anz_sockets; ++i) {
        int32_t& nr = sitzungen[i].login_nr;
        if (nr == quelle + 1)
            nr = ziel + 1;
        else if (nr == ziel + 1)
            nr = quelle + 1;
    }
}

void Form3::Server_SendMessage(const QString& Message, int16_t Index, int16_t absender_index)
{
    if (anz_sockets < 1)
        return;
    sende_teile(in_stuecke(nach_cp1252(Message), STUECK_SERVER), Index, absender_index);
}

// Queues the hand-overs for every recipient at once. The current request waits
// for the recipients that were idle; one still busy with an earlier message
// gets this one behind it without being waited for.
void Form3::sende_teile(const QList<QByteArray>& teile, int16_t Index, int16_t absender_index, Sendeschlange::Art art)
{
    const int16_t von = Index < 0 ? 1 : Index;
    const int16_t bis = Index < 0 ? anz_sockets : std::min(Index, anz_sockets);
    for (int16_t i = von; i <= bis; ++i) {
        if (i == absender_index || sitzungen[i].belegt != -1)
            continue;
        Verbindung& v = verbindungen[i];
        const bool frei = v.ausgang.leer();
        // A recipient that is gone is skipped; the others still get the message.
        const uint64_t marke = v.ausgang.reihe_ein(teile, art);
        if (laufend && frei && marke != 0 && !v.ausgang.ist_gesendet(marke)) {
            v.warter.append({marke, laufend});
            ++laufend->offen;
        }
        fortschritt(i);
    }
}
