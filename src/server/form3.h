// Form3: the board server. It never shows a window: it listens, keeps one
// entry per workstation connection, reassembles and dispatches requests and
// sends answers and broadcasts. The request handlers live in brett.cpp,
// anmeldung.cpp, verlauf.cpp and tausch.cpp.
#pragma once

#include "common/gemeinsam.h"
#include "common/sendeschlange.h"
#include "common/typen.h"
#include "server/anfragen.h"
#include "server/brettspeicher.h"
#include "server/datenbank.h"
#include "server/passwortbremse.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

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
// A request is a few KB; a connection whose unfinished message grows beyond this is closed.
constexpr qsizetype MAX_EMPFANGS_PUFFER = 1 << 20;
// Requests received but not handled yet, per connection: past either bound the
// socket is not read until they drain, and TCP holds the rest back.
constexpr qsizetype MAX_EINGANG_ANFRAGEN = 64;
constexpr qsizetype MAX_EINGANG_BYTES = 64 << 10;
// Requests of one connection handled in one round of the event loop; the rest
// follow in later rounds, after the other connections have had theirs.
constexpr int MAX_ANFRAGEN_JE_RUNDE = 8;

// What one workstation may hold back before its connection is closed: bytes the
// socket has not taken yet (a dozen boards), and time in which nothing of a
// waiting send moved (a request waiting for it waits that long at most).
struct Sendegrenzen {
    qint64 max_bytes = 16 << 20;
    qint64 max_stillstand_ms = 5000;
};

class Form3 : public QObject, public Anfragen {
    Q_OBJECT
public:
    explicit Form3(Gemeinsam& gemeinsam, QObject* parent = nullptr);
    ~Form3() override;

    // Form_Load: listen on g_port, then open the database and load board, statuses,
    // MSNs and the administrator password. False when it cannot listen.
    bool starte();
    // The stop sequence of the callers: every connection closed, the table emptied.
    void stoppe();
    void stopp_winsock();

    // Queues the message for its recipients and returns at once. What the
    // current request does after its sends have gone out follows with nach_versand.
    void Server_SendMessage(const QString& Message, int16_t Index, int16_t absender_index);
    void nach_versand(std::function<void()> schritt);
    void hole_anz_clients();
    void setze_login(int16_t Index, int32_t login_nr, int16_t darf_fremdsehen, int16_t darf_einstellen);
    void tausche_login(int32_t quelle, int32_t ziel);
    // Bytes received on connection Index: reassembled, then dispatched in order.
    void empfange(int16_t Index, const QByteArray& chunk);

    // The handlers that dispatch calls; tests put a recorder in place of the server's own.
    void setze_anfragen(Anfragen* a) { anfragen = a ? a : this; }

    // Messages for the user (the window layer shows them in a message box); always in the log too.
    void setze_meldung(std::function<void(const QString&)> m) { meldung = std::move(m); }
    // The server's clock: status times and month files.
    void setze_uhr(std::function<QDateTime()> u) { uhr = std::move(u); }
    void setze_grenzen(const Sendegrenzen& g) { grenzen = g; }
    // The password delay's first wait after a failure.
    void setze_erste_wartezeit(qint64 ms) { bremse.erste_ms = ms; }

    uint16_t port() const;  // the port listened on (tests listen on 0)
    bool laeuft() const { return g_server_laeuft == 1; }
    // Entries of the connection table in use so far (entry 0 is never a connection).
    int16_t eintraege() const { return anz_sockets; }
    // Entry Index of the connection table; an empty entry past its end.
    SitzungsDaten sitzung(int16_t Index) const { return sitzungen.value(Index); }
    const QString& admin_passwort() const { return admin_pw; }
    // The board copy the server answers from, and the last place shown on it.
    const std::array<MitarbeiterDaten, ANZ_PLAETZE>& brett() const { return db_mitarbeiter; }
    int16_t letzter_platz() const { return letztes_objekt; }
    const Passwortbremse& passwortbremse() const { return bremse; }
    // What connection Index's entry holds, to look at.
    struct Verbindungsansicht {
        const SitzungsDaten& sitzung;
        bool in_arbeit;  // one of its requests runs or waits for its sends
        qint64 wartende_bytes;
    };
    Verbindungsansicht verbindung(int16_t Index) const;

    // Anfragen: the server's own handlers.
    void setze_farben(const QString& msg, int16_t index) override;
    void setze_status(const QString& msg, int16_t index) override;
    void aendere_mitarbeiter(const QString& msg, int16_t index) override;
    void pruefe_login(const QString& msg, int16_t index) override;
    void setze_passwort(const QString& msg, int16_t index) override;
    void setze_info(const QString& msg, int16_t index) override;
    void tausche_mitarbeiter(const QString& msg, int16_t index) override;
    void setze_admin_pw(const QString& msg, int16_t index) override;
    void hole_verlauf(const QString& msg, int16_t index) override;
    void setze_msn(const QString& msg, int16_t index) override;
    void sende_farben(int16_t index) override;
    void sende_msn(int16_t index) override;
    void sende_alle_mitarbeiter(int16_t index);

private:
    Passwortbremse bremse;
    std::function<void(const QString&)> meldung;
    std::function<QDateTime()> uhr = [] { return QDateTime::currentDateTime(); };
    Sendegrenzen grenzen;

    // State, named as the program names it.
    Gemeinsam& gemeinsam;
    int16_t anz_sockets = 0;
    QList<SitzungsDaten> sitzungen{SitzungsDaten{}};
    int16_t g_server_laeuft = 0;
    std::array<MitarbeiterDaten, ANZ_PLAETZE> db_mitarbeiter;
    int16_t letztes_objekt = 0;
    QString admin_pw;
    bool geladen = false;  // board, statuses and admin_pw were read: only then may the administrator log in
    Datenbank db;
    Brettspeicher speicher{db};

    // One request from its dispatch until every send it waits for has gone out.
    struct Auftrag {
        int16_t index;
        uint64_t kennung;
        int offen = 0;  // hand-overs still to complete
        std::vector<std::function<void()>> danach;
    };
    using AuftragZeiger = std::shared_ptr<Auftrag>;

    // Socket i's side of the connection. kennung is new at every accept, so a
    // reused entry is never mistaken for the connection that held it before.
    struct Verbindung {
        QPointer<QTcpSocket> socket;
        uint64_t kennung = 0;
        QString adresse;            // the peer's, for the password delay
        QByteArray empfangs_puffer;
        QList<QByteArray> eingang;  // requests waiting, in arrival order
        qsizetype eingang_bytes = 0;
        bool in_arbeit = false;     // one of its requests is running or waiting for its sends
        bool gebremst = false;      // its next request is a password request put off by the delay
        bool fortsetzung = false;   // weiter() is queued for it
        Sendeschlange ausgang;
        QList<std::pair<uint64_t, AuftragZeiger>> warter;  // ascending marks of ausgang
    };

    void starte_server();
    void verbindung_angefragt();
    void nimm_an(QTcpSocket* neu);
    void daten_angekommen(int16_t Index, uint64_t kennung);
    void lies(int16_t Index);
    void weiter(int16_t Index, uint64_t kennung);
    void plane_fortsetzung(int16_t Index);
    bool bremst(const QString& msg, int16_t Index);
    void passwort_geprueft(int16_t Index, bool richtig);
    void verbindung_zu(int16_t Index, uint64_t kennung);
    void schliesse_verbindung(int16_t Index);
    void sende_user_liste();
    void sende_teile(const QList<QByteArray>& teile, int16_t Index, int16_t absender_index,
                     Sendeschlange::Art art = Sendeschlange::nachricht);
    void arbeite(int16_t Index);
    void fortschritt(int16_t Index);
    void erledige();
    void pruefe_grenzen();
    bool lebt(int16_t Index, uint64_t kennung) const;
    void verarbeite_nachricht(const QString& msg, int16_t Index);
    bool zugelassen(int zeile, const QStringList& f, const SitzungsDaten& s) const;
    void melde(const QString& text);
    void zeige_spaeter(const QString& text);

    void db_laden();
    bool lade_mitarbeiter();
    bool lade_status();
    void lade_msn();
    void haenge_verlauf_an(const QString& login, const QDateTime& jetzt, const QString& zeit, int16_t status);
    // The board message is built once per change of the board and shared by every login.
    const QList<QByteArray>& brett_teile();
    void brett_geaendert() { brett_cache.clear(); }
    // The one way the handlers change a place of the board copy: it marks the board changed.
    MitarbeiterDaten& aendere_platz(int32_t platz)
    {
        brett_geaendert();
        return db_mitarbeiter[size_t(platz)];
    }
    // The same for the connection list.
    void clients_geaendert() { clients_cache.clear(); }

    Anfragen* anfragen = this;
    QTcpServer* Winsock0 = nullptr;
    std::array<Verbindung, MAX_VERBINDUNGEN + 1> verbindungen;
    uint64_t letzte_kennung = 0;
    AuftragZeiger laufend;               // the request whose handler runs now
    QList<AuftragZeiger> fertige;        // completed, their next steps not yet run
    QTimer waechter;                     // closes connections past their bounds
    QList<QByteArray> brett_cache;
    QList<QByteArray> clients_cache;
    QElapsedTimer laufzeit;              // the password delay's clock
    bool verlauf_gemeldet = false;       // lost history lines were reported in a box
};
