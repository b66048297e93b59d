// One workstation in tests: its own shared state, a recording window and a
// settings file in a folder of its own.
#pragma once

#include "client/arbeitsplatz.h"
#include "client/aufzeichnung.h"
#include "common/protokoll.h"
#include "test_hilfen.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

struct Station {
    QTemporaryDir ordner;
    Gemeinsam gemeinsam;
    Aufzeichnung ui;
    Arbeitsplatz a{gemeinsam, ui, ui};

    explicit Station(uint16_t port = 0, const QString& server_ip = {})
    {
        gemeinsam.g_port = port;
        gemeinsam.programm_ordner = ordner.path();
        a.optionen().setze_ordner(ordner.path());
        a.optionen().setze_server_ip(server_ip);
    }

    bool verbunden() const { return a.winsock_zustand() == sckConnected; }

    // The watchdog's run against the server on this machine, and the wait for the connection.
    void verbinde()
    {
        a.optionen().setze_server_ip(QStringLiteral("127.0.0.1"));
        a.pruefe_verbindung();
        ASSERT_TRUE(warte_bis([this] { return verbunden(); }));
    }

    // A watchdog run, and the wait until its connect attempt has ended.
    bool versuche()
    {
        a.pruefe_verbindung();
        return warte_bis([this] { return !a.verbindet(); });
    }

    // What the login box does, then the wait for the accepted answer.
    void anmelden(const QString& login, const QString& passwort, bool admin = false)
    {
        ui.login_text = login;
        const int vorher = ui.anzahl(QStringLiteral("login_angenommen"));
        a.melde_an(login, passwort, admin);
        ASSERT_TRUE(warte_bis([&] { return ui.anzahl(QStringLiteral("login_angenommen")) > vorher; }));
    }
};
