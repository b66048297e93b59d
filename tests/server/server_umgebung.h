// A real server on a free loopback port with its own program folder, and the
// server's parts built by the test itself.
#pragma once

#include "common/gemeinsam.h"
#include "server/datenbank.h"
#include "server/form3.h"
#include "test_hilfen.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// A server of the program folder ordner that listens on a free loopback port.
inline void lokal_in(Gemeinsam& gemeinsam, const QString& ordner)
{
    gemeinsam.programm_ordner = ordner;
    gemeinsam.g_port = 0;
    gemeinsam.g_adresse = QHostAddress::LocalHost;
}

// A peer on port, once the accept sequence has ended with NEUE_MSN to it.
inline std::unique_ptr<Gegenstelle> verbinde_mit(uint16_t port)
{
    auto g = std::make_unique<Gegenstelle>(port);
    EXPECT_FALSE(g->erwarte(QStringLiteral("NEUE_MSN")).isEmpty());
    return g;
}

struct ServerUmgebung {
    QTemporaryDir ordner;
    Gemeinsam gemeinsam;
    const Servervorgaben vorgaben;  // every start's
    std::unique_ptr<Form3> server;
    QStringList meldungen;  // the message boxes the server asked for

    explicit ServerUmgebung(const Servervorgaben& v = {}) : vorgaben(v) { starte(); }

    void starte()
    {
        lokal_in(gemeinsam, ordner.path());
        server = std::make_unique<Form3>(gemeinsam, nullptr, vorgaben);
        server->setze_meldung([this](const QString& text) { meldungen.append(text); });
        server->starte();
    }
    void neu_starten()
    {
        server.reset();
        starte();
    }
    uint16_t port() const { return server->blick().port(); }
    // A connection of its own to the folder's database, as a second program would hold
    // it; opened at its first use.
    Datenbank& zweite()
    {
        static int n = 0;
        if (!zweite_db) {
            zweite_db.emplace(QStringLiteral("server_umgebung_%1").arg(++n));
            EXPECT_TRUE(zweite_db->db_oeffnen(ordner.path())) << zweite_db->fehler().toStdString();
        }
        return *zweite_db;
    }
    int16_t aendere_datenbank(const QString& sql, const QVariantList& werte = {})
    {
        return zweite().db_ausfuehren(sql, werte);
    }
    std::unique_ptr<Gegenstelle> verbinde() { return verbinde_mit(port()); }

private:
    std::optional<Datenbank> zweite_db;
};

// The server's parts as Form3 puts them together, in the test's hands, on a
// free loopback port: the connection engine, the dispatch with its rights, and
// as handlers the board service of a folder of its own or the test's in its
// place. The service's database is loaded by lade() only.
struct Serverteile {
    QTemporaryDir ordner;
    Gemeinsam gemeinsam;
    Verbindungen netz;
    Brettdienst dienst;
    Verteiler verteiler;

    explicit Serverteile(const Servervorgaben& v = {}, Anfragen* anfragen = nullptr)
        : netz(gemeinsam, verteiler, v.sendegrenzen), dienst(gemeinsam, netz, v.uhr, v.bremsgrenzen),
          verteiler(netz, anfragen ? *anfragen : dienst)
    {
        lokal_in(gemeinsam, ordner.path());
        EXPECT_TRUE(netz.starte_server());
    }
    // What follows the sends belongs to the board service: it runs while that is there.
    ~Serverteile() { netz.stopp_winsock(); }

    void lade() { dienst.db_laden(); }
    uint16_t port() const { return netz.port(); }
    std::unique_ptr<Gegenstelle> verbinde() { return verbinde_mit(port()); }
};
