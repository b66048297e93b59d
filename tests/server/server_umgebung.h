// A real server on a free loopback port with its own program folder.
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

struct ServerUmgebung {
    QTemporaryDir ordner;
    Gemeinsam gemeinsam;
    std::unique_ptr<Form3> server;
    QStringList meldungen;  // the message boxes the server asked for

    ServerUmgebung() { starte(); }

    void starte()
    {
        lokal_in(gemeinsam, ordner.path());
        server = std::make_unique<Form3>(gemeinsam);
        server->setze_meldung([this](const QString& text) { meldungen.append(text); });
        server->starte();
    }
    void neu_starten()
    {
        server.reset();
        starte();
    }
    uint16_t port() const { return server->port(); }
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
    std::unique_ptr<Gegenstelle> verbinde()
    {
        auto g = std::make_unique<Gegenstelle>(port());
        // The accept sequence ends with NEUE_MSN to the new connection.
        EXPECT_FALSE(g->erwarte(QStringLiteral("NEUE_MSN")).isEmpty());
        return g;
    }

private:
    std::optional<Datenbank> zweite_db;
};
