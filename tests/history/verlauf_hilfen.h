// The history window in tests: a workstation of its own with known status
// colours and a clock the test sets, recorded message boxes, and a bare
// server that shows what the window sends.
#pragma once

#include "client/gesendet.h"
#include "client/arbeitsplatz.h"
#include "client/aufzeichnung.h"
#include "client/vom_server.h"
#include "history/form6.h"
#include "history/zeitplan.h"
#include "test_hilfen.h"
#include "widgets/meldung.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <vector>

constexpr int32_t FARBE_BASIS = 0x102030;
constexpr int32_t farbe_von(int status) { return FARBE_BASIS + status; }

// One bar as the chart holds it.
struct Balkenbild {
    int zeile;
    int32_t start;
    int32_t ende;
    std::optional<int32_t> farbe;
    QString text;
    bool operator==(const Balkenbild&) const = default;
};

inline void PrintTo(const Balkenbild& b, std::ostream* os)
{
    *os << "{row " << b.zeile << ", " << b.start << ".." << b.ende << ", colour "
        << (b.farbe ? std::to_string(*b.farbe) : std::string("none")) << ", \"" << b.text.toStdString() << "\"}";
}

inline std::vector<Balkenbild> balken_von(const Zeitplan& s)
{
    std::vector<Balkenbild> liste;
    for (qsizetype z = 0; z < s.zeilen().size(); ++z)
        for (const Zeitplan::Balken& b : s.zeilen()[z].balken)
            liste.push_back({int(z), b.start, b.ende, b.farbe, b.text});
    return liste;
}

class VerlaufTest : public testing::Test {
protected:
    VerlaufTest()
    {
        StatusListe status;
        for (int i = 0; i < ANZ_STATUS; ++i)
            status[i].Farbe = farbe_von(i);
        client.verarbeite_antwort(baue_neue_farben(status));
        client.zeitgeber().jetzt = [this] { return jetzt; };
        dienst.setze_anzeige([this](const QString& text, MeldungsSymbol) { meldungen << text; });
    }

    void verbinde()
    {
        client.optionen().setze_server_ip(QStringLiteral("127.0.0.1"));
        g.g_port = roh.port();
        client.pruefe_verbindung();
        ASSERT_TRUE(warte_bis([this] { return client.winsock_zustand() == sckConnected; }));
        ASSERT_FALSE(roh.erwarte(QStringLiteral("HIER_MEIN_NAME")).isEmpty());
    }

    QStringList gesendet() { return ::gesendet(client, roh); }

    // The board from the server: these places.
    void setze_plaetze(const QStringList& namen)
    {
        std::vector<MitarbeiterDaten> brett(namen.size());
        for (qsizetype i = 0; i < namen.size(); ++i)
            brett[i].Anzeige = namen[i];
        brett_vom_server(client, brett);
    }

    RohServer roh;
    Gemeinsam g;
    Aufzeichnung ui;
    Arbeitsplatz client{g, ui, ui};
    QDateTime jetzt{QDate(2026, 12, 15), QTime(15, 0)};
    Meldungsdienst dienst;
    // The window as the board opens it on a place; a test opens it on another with waehle().
    std::unique_ptr<Form6> fenster = std::make_unique<Form6>(client, 0, dienst);
    Form6* f = fenster.get();
    void waehle(int32_t platz)
    {
        fenster = std::make_unique<Form6>(client, platz, dienst);
        f = fenster.get();
    }
    QStringList meldungen;
};
