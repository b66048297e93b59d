// The administration dialogs in tests: a workstation with a recording main
// window, recorded message boxes and colour choices, and the modal windows
// answered from the event loop.
#pragma once

#include "client/arbeitsplatz.h"
#include "client/aufzeichnung.h"
#include "common/protokoll.h"
#include "test_hilfen.h"
#include "widgets/farbdialog.h"
#include "widgets/meldung.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <vector>

struct Box {
    QString titel;
    QString text;
    MeldungsSymbol symbol;
    bool operator==(const Box&) const = default;
};

inline void PrintTo(const Box& b, std::ostream* os)
{
    *os << '[' << b.titel.toStdString() << "] \"" << b.text.toStdString() << '"' << int(b.symbol);
}

// Every message box is recorded and closed at once.
class Boxen {
public:
    Boxen()
    {
        dienst.setze_boxanzeige([this](const QString& titel, const QString& text, MeldungsSymbol symbol) {
            liste.push_back({titel, text, symbol});
        });
    }
    Boxen(const Boxen&) = delete;
    Boxen& operator=(const Boxen&) = delete;
    QStringList texte() const
    {
        QStringList t;
        for (const Box& b : liste)
            t << b.text;
        return t;
    }
    std::vector<Box> liste;
    Meldungsdienst dienst;  // handed to the dialog under test
};

// One workstation with its settings file in a folder of its own.
struct Platz {
    QTemporaryDir ordner;
    Gemeinsam gemeinsam;
    Aufzeichnung ui;
    Arbeitsplatz a{gemeinsam, ui, ui};

    explicit Platz(uint16_t port = 0)
    {
        gemeinsam.g_port = port;
        gemeinsam.programm_ordner = ordner.path();
        a.einstellungen.setze_ordner(ordner.path());
    }

    bool verbunden() const { return a.winsock_zustand() == sckConnected; }
    void verbinde()
    {
        a.einstellungen.setze_server_ip(QStringLiteral("127.0.0.1"));
        a.pruefe_verbindung();
        ASSERT_TRUE(verbunden());
    }
    // What the login box does, then the wait for the accepted answer.
    void anmelden(const QString& login, const QString& passwort, bool admin = false)
    {
        ui.login_text = login;
        a.g_passwort = passwort;
        const int vorher = ui.anzahl(QStringLiteral("login_angenommen"));
        a.Client_SendMessage(nachricht(QStringLiteral("LOGIN"),
                                       {login, passwort, admin ? QStringLiteral("1") : QStringLiteral("0")}));
        ASSERT_TRUE(warte_bis([&] { return ui.anzahl(QStringLiteral("login_angenommen")) > vorher; }));
    }
};

// A colour choice answered as the test says; every choice is noted.
class Farbwahlen {
public:
    explicit Farbwahlen(Farbantwort antwort, int32_t farbe = 0)
    {
        setze_farbdialog([this, antwort, farbe](Farbwahl& w) {
            gefragt.push_back(w);
            if (antwort.bestaetigt)
                w.farbe = farbe;
            return antwort;
        });
    }
    ~Farbwahlen() { setze_farbdialog({}); }
    std::vector<Farbwahl> gefragt;
};
