// Form3: the board server. It never shows a window. It puts together the
// connection engine (verbindungen.*, one connection in verbindung.*), the
// dispatch with its rights (verteiler.*) and the board service with the
// handlers (brettdienst.*), and is what the program and the tests hold.
#pragma once

#include "common/gemeinsam.h"
#include "server/brettdienst.h"
#include "server/passwortbremse.h"
#include "server/verbindungen.h"
#include "server/verteiler.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

// What a server is built with; the defaults are the program's.
struct Servervorgaben {
    // The server's clock: status times and month files.
    std::function<QDateTime()> uhr = [] { return QDateTime::currentDateTime(); };
    Sendegrenzen sendegrenzen;
    // The password delay's spacings (abstand_ms 0: nothing is held back).
    Bremsgrenzen bremsgrenzen;
};

// A read-only look at a server's connection table and board.
class Serverblick {
public:
    Serverblick(const Verbindungen& netz, const Brettdienst& dienst) : netz(netz), dienst(dienst) {}

    uint16_t port() const { return netz.port(); }  // the port listened on (tests listen on 0)
    // Entries of the connection table in use so far (entry 0 is never a connection).
    int16_t eintraege() const { return netz.eintraege(); }
    // Entry Index of the connection table; an empty entry past its end.
    SitzungsDaten sitzung(int16_t Index) const;
    // What connection Index's entry holds.
    struct Verbindungsansicht {
        const SitzungsDaten& sitzung;
        bool in_arbeit;  // one of its requests runs or waits for its sends
        qint64 wartende_bytes;
    };
    Verbindungsansicht verbindung(int16_t Index) const;
    const QString& admin_passwort() const { return dienst.admin_passwort(); }
    // The board copy the server answers from, and the last place shown on it.
    const std::array<MitarbeiterDaten, ANZ_PLAETZE>& brett() const { return dienst.brett(); }
    int16_t letzter_platz() const { return dienst.letzter_platz(); }
    const Passwortbremse& passwortbremse() const { return dienst.passwortbremse(); }

private:
    const Verbindungen& netz;
    const Brettdienst& dienst;
};

class Form3 : public QObject {
    Q_OBJECT
public:
    explicit Form3(Gemeinsam& gemeinsam, QObject* parent = nullptr, const Servervorgaben& vorgaben = {});
    ~Form3() override;

    // Form_Load: listen on g_port, then open the database and load board, statuses,
    // MSNs and the administrator password. False when it cannot listen.
    bool starte();
    // The same in two steps: hoere listens, and requests wait in the listening
    // queue until lade has loaded the database. lade does nothing once stopped.
    bool hoere();
    void lade();
    // Every connection closed, what followed their sends run, the table emptied.
    void stoppe();
    bool laeuft() const { return g_server_laeuft == 1; }

    // Messages for the user (the window layer shows them in a message box); always in the log too.
    void setze_meldung(std::function<void(const QString&)> m) { meldung = std::move(m); }

    const Serverblick& blick() const { return ansicht; }

private:
    // A box waits for its OK in a loop of its own: it is shown from the event loop,
    // never inside the server's own call (its start above all).
    void zeige_spaeter(const QString& text);

    std::function<void(const QString&)> meldung;
    int16_t g_server_laeuft = 0;
    bool laden_offen = false;  // listening, the database not yet loaded
    // The engine calls the dispatch, the dispatch the service, the service sends through the engine.
    Verbindungen netz;
    Brettdienst dienst;
    Verteiler verteiler;
    Serverblick ansicht{netz, dienst};
};
