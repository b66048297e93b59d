// The connection engine: it accepts, keeps the connection table, schedules
// each connection's requests, checks the bounds on what waits for a
// workstation and sends. What a request means is the dispatch's (verteiler.*).
#pragma once

#include "common/gemeinsam.h"
#include "common/sendeschlange.h"
#include "server/verbindung.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>

class QTcpServer;
class QTcpSocket;

// One connection's entry.
struct SitzungsDaten {
    int16_t belegt = 0;      // -1 while it holds a connection
    QString zusatz;          // HIER_MEIN_NAME f2
    QString rechnername;     // HIER_MEIN_NAME f1, kept after the connection ends
    QString benutzer;
    QString gruppe;
    QString bemerkung;
    int32_t login_nr = 0;    // -1 none, 0 administrator, else the LNr of the own place
    int16_t darf_fremdsehen = 0;
    int16_t darf_einstellen = 0;
};

constexpr int MAX_VERBINDUNGEN = 200;
// Requests of one connection handled in one round of the event loop; the rest
// follow in later rounds, after the other connections have had theirs.
constexpr int MAX_ANFRAGEN_JE_RUNDE = 8;
// Connections taken from the listening queue in one round of the event loop:
// a flood of connection attempts waits in the kernel, not in front of the others.
constexpr int MAX_ANNAHMEN_JE_RUNDE = 4;
// The connection and user lists go to a workstation at most this often, and
// only when they have changed since it got the last one.
constexpr int LISTEN_ABSTAND_MS = 100;

// What one workstation may hold back before its connection is closed: bytes the
// socket has not taken yet (a dozen boards), and time in which nothing of a
// waiting send moved (a request waiting for it waits that long at most).
struct Sendegrenzen {
    qint64 max_bytes = 16 << 20;
    qint64 max_stillstand_ms = 5000;
};

// Where the engine hands what arrives.
class Empfaenger {
public:
    virtual ~Empfaenger() = default;
    // Connection Index has just been taken into the table.
    virtual void angenommen(int16_t Index) = 0;
    virtual void verarbeite_nachricht(const QString& msg, int16_t Index) = 0;
};

class Verbindungen : public QObject {
    Q_OBJECT
public:
    Verbindungen(Gemeinsam& gemeinsam, Empfaenger& empfaenger, const Sendegrenzen& grenzen = {},
                 QObject* parent = nullptr);

    // Listens on g_port and starts the bounds' check; false when it cannot listen.
    bool starte_server();
    // While held, requests wait in the listening queue and nobody is accepted.
    void halte_annahme(bool halten);
    // Every connection closed, and what followed their sends has run.
    void stopp_winsock();
    // The table emptied as well.
    void leere();

    // Queues the message for its recipients (Index -1: all) and returns at once.
    void Server_SendMessage(const QString& Message, int16_t Index, int16_t absender_index);
    // The same with pieces built once and shared by every recipient.
    void sende_teile(const QList<QByteArray>& teile, int16_t Index, int16_t absender_index,
                     Sendeschlange::Art art = Sendeschlange::nachricht);
    // What the current request does after its sends have gone out.
    void nach_versand(std::function<void()> schritt);
    // The current request stays at work, its connection's next requests behind
    // it, until gib_frei() runs its rest (which sends as the request would).
    struct Halt {
        AuftragZeiger auftrag;
        QPointer<Verbindung> verbindung;
    };
    Halt halte();
    // Its connection is still the one that sent it.
    bool lebt(const Halt& h) const;
    void gib_frei(const Halt& h, const std::function<void()>& rest);
    void setze_name(int16_t Index, const QString& name, const QString& zusatz);
    void setze_login(int16_t Index, int32_t login_nr, int16_t darf_fremdsehen, int16_t darf_einstellen);
    void tausche_login(int32_t quelle, int32_t ziel);
    uint16_t port() const;
    int16_t eintraege() const { return anz_sockets; }
    const SitzungsDaten& sitzung(int16_t Index) const { return sitzungen.at(Index); }
    // The peer's address of connection Index.
    QHostAddress adresse(int16_t Index) const;
    bool in_arbeit(int16_t Index) const;
    qint64 wartende_bytes(int16_t Index) const;

signals:
    // For the user: the listening socket failed.
    void meldung(const QString& text);

private:
    // ALLE_CLIENTS to every connection whose list is out of date, together with
    // the other changes of the next LISTEN_ABSTAND_MS.
    void hole_anz_clients();
    void verbindung_angefragt();
    void nimm_wartende();
    void nimm_an(QTcpSocket* neu);
    void lies(Verbindung& v);
    void empfange(Verbindung& v, const QByteArray& chunk);
    void arbeite(Verbindung& v);
    void fortschritt(Verbindung& v);
    void erledige();
    void pruefe_grenzen();
    void verbindung_zu(Verbindung& v);
    void schliesse_verbindung(int16_t Index);
    void sende_user_liste();
    void listen_faellig();
    void sende_listen();
    const QList<QByteArray>& aktuelle_clients();
    void clients_geaendert() { clients_veraltet = true; }
    void melde(const QString& text);

    // State, named as the program names it.
    Gemeinsam& gemeinsam;
    Empfaenger& empfaenger;
    int16_t anz_sockets = 0;
    QList<SitzungsDaten> sitzungen{SitzungsDaten{}};
    QTcpServer* Winsock0 = nullptr;
    // The live connection of each entry, none when it ended (it goes with deleteLater).
    std::array<Verbindung*, MAX_VERBINDUNGEN + 1> verbindungen{};
    uint64_t letzte_kennung = 0;
    AuftragZeiger laufend;               // the request whose handler runs now
    QList<AuftragZeiger> fertige;        // completed, their next steps not yet run
    QTimer waechter;                     // closes connections past their bounds
    const Sendegrenzen grenzen;
    QTimer annahme_uhr;                  // the next round's accepts
    bool annahme_gehalten = false;
    // The connection list as last built; its stand counts the changes of its text.
    QByteArray clients_text;
    QList<QByteArray> clients_teile;
    uint64_t clients_stand = 0;
    bool clients_veraltet = true;
    // The user list of each group as last built, by its folded name.
    struct Userliste {
        QByteArray text;
        QList<QByteArray> teile;
        uint64_t stand = 0;
    };
    QHash<QString, Userliste> user_listen;
    uint64_t user_staende = 0;
    bool user_faellig = false;
    QTimer listen_uhr;                   // the next sending of the lists
    QElapsedTimer listen_gesendet;       // since the last one
};
