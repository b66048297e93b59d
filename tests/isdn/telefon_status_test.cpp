// The telephone status: which calls set which status, the call-back's request,
// and a call that reaches a second workstation through a real server.
#include "client/gesendet.h"
#include "client/vom_server.h"
#include "common/farbe.h"
#include "common/nachrichten.h"
#include "isdn/platz.h"
#include "server/server_umgebung.h"

#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A workstation connected to a bare server that shows what it sends.
struct AmServer : Platz {
    RohServer roh;

    AmServer()
    {
        gemeinsam.g_port = roh.port();
        station.verbinde();
        EXPECT_FALSE(roh.erwarte(QStringLiteral("HIER_MEIN_NAME")).isEmpty());
    }

    QStringList gesendet() { return ::gesendet(client, roh); }
};

// What the server sent: places 12 and 57 share a number, place 80 lies beyond
// the board of 80 places (none without mit_brett); MSN 3 and 7 are the same
// number, MSN 5 is empty.
void richte_ein(Arbeitsplatz& a, bool mit_brett = true)
{
    const std::pair<int, QString> nummern[] = {{4, QStringLiteral("0891234")},  {12, QStringLiteral("0301234567")},
                                               {57, QStringLiteral("0301234567")}, {63, QStringLiteral("Zentrale")},
                                               {80, QStringLiteral("0401111")}};
    for (const auto& [k, nummer] : nummern)
        platz_vom_server(a, k, [&](MitarbeiterDaten& m) { m.Telefon = nummer; });
    if (mit_brett)
        brett_vom_server(a, std::span(a.brett()).first(80));
    a.verarbeite_antwort(baue_neue_msn({"4710", "4711", "4712", "4713", "4714", "", "4716", "4713", "4718", "4719"}));
}

struct Statusfall {
    const char* name;
    const char* anrufer;
    const char* gerufen;
    int platz;   // -1: nothing is sent
    int status;
};

class Telefon : public testing::TestWithParam<Statusfall> {};

TEST_P(Telefon, SetztDenStatusDesAnrufers)
{
    const auto& fall = GetParam();
    AmServer p;
    richte_ein(p.client);
    p.isdn.setze_status_per_telefon(QString::fromUtf8(fall.anrufer), QString::fromUtf8(fall.gerufen));
    const QStringList f = p.gesendet();
    if (fall.platz < 0) {
        EXPECT_TRUE(f.isEmpty()) << f.join(u'|').toStdString();
        return;
    }
    ASSERT_EQ(f.size(), 1);
    const QStringList felder = f[0].split(u'\t');
    ASSERT_EQ(felder.size(), 5);
    EXPECT_EQ(felder[0], QStringLiteral("STATUS_NEU"));
    EXPECT_EQ(felder[1].toInt(), fall.platz);
    EXPECT_EQ(felder[2].toInt(), fall.status);
    EXPECT_TRUE(felder[3].startsWith(QLocale().toString(QDate(2026, 12, 15), QLocale::ShortFormat) + u' '));
    EXPECT_EQ(felder[4], QStringLiteral("per Telefon"));
    // The call-back is off.
    EXPECT_TRUE(p.vst->gesendet.isEmpty());
    EXPECT_FALSE(p.isdn.rueckruf_wartet());
}

INSTANTIATE_TEST_SUITE_P(Faelle, Telefon, testing::Values(
    Statusfall{"bekannt", "0891234", "4712", 4, 2},
    Statusfall{"erster_von_zwei_plaetzen", "0301234567", "4711", 12, 1},
    Statusfall{"erste_von_zwei_msn", "0891234", "4713", 4, 3},
    Statusfall{"ohne_ansehen_der_schreibung", "zentrale", "4710", 63, 0},
    Statusfall{"unbekannte_nummer", "0301111", "4711", -1, 0},
    Statusfall{"keine_msn", "0891234", "4715", -1, 0},
    Statusfall{"hinter_dem_empfangenen_brett", "0401111", "4711", -1, 0},
    Statusfall{"nicht_erkannt", "nicht erkannt", "4711", -1, 0},
    Statusfall{"unbekannt", "Unbekannt", "4711", -1, 0},
    Statusfall{"isdn_hidden", "ISDN Hidden", "4711", -1, 0},
    // Places without a number exist; an empty caller matches none of them.
    Statusfall{"leerer_anrufer", "", "4711", -1, 0},
    // MSN 5 is empty; a call without a called number is no call to it.
    Statusfall{"ohne_gerufene_nummer", "0891234", "", -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Telefon, OhneBrettKeinStatusUndKeinRueckruf)
{
    AmServer p;
    richte_ein(p.client, false);
    p.rueckruf_an();
    p.isdn.setze_status_per_telefon(QStringLiteral("0891234"), QStringLiteral("4712"));
    EXPECT_TRUE(p.gesendet().isEmpty());
    EXPECT_TRUE(p.vst->gesendet.isEmpty());
}

// ---------------------------------------------------------------------------
// The call-back

struct Rueckruffall {
    const char* name;
    const char* nummer;
    const char* msn;
    const char* ziel;      // the 12 digits called
    const char* absender;  // the 8 characters called from
    const char* zeile;
};

class Rueckruf : public testing::TestWithParam<Rueckruffall> {};

TEST_P(Rueckruf, WaehltNachZehnSekunden)
{
    const auto& fall = GetParam();
    Platz p;
    p.anmelden();
    const QDateTime anfang = p.uhr;
    p.isdn.waehle_rueckruf(QString::fromUtf8(fall.nummer), QString::fromUtf8(fall.msn), 10);
    EXPECT_EQ(p.zeilen, QStringList{QStringLiteral("09:30:05\t") + QString::fromUtf8(fall.zeile)});
    p.vergehen(9999);
    EXPECT_TRUE(p.vst->gesendet.isEmpty());
    p.vergehen(1);
    ASSERT_EQ(p.vst->gesendet.size(), 1);
    EXPECT_EQ(anfang.msecsTo(p.vst->gesendet[0].zeit), 10000);
    const QByteArray erwartet = bytes({46, 0, ID, 0, 0x02, 0x80, 1, 0, 1, 0, 0, 0, 1, 0, 13, 0x80}) + fall.ziel
                                + bytes({10, 0x00, 0x80}) + fall.absender + bytes({0, 0, 1, 0, 0, 0, 0});
    EXPECT_EQ(hex(p.vst->gesendet[0].nachricht), hex(erwartet));
}

INSTANTIATE_TEST_SUITE_P(Faelle, Rueckruf, testing::Values(
    Rueckruffall{"aufgefuellt", "0301234", "4713", "030123400000", "4713    ", "W\u00E4hle 030123400000\t MSN=4713"},
    Rueckruffall{"zwoelf_stellen", "030123456789", "4713", "030123456789", "4713    ", "W\u00E4hle 030123456789\t MSN=4713"},
    Rueckruffall{"laenger_abgeschnitten", "03012345678901", "123456789", "030123456789", "12345678",
                 "W\u00E4hle 03012345678901\t MSN=123456789"},
    Rueckruffall{"leere_msn", "0301234", "", "030123400000", "        ", "W\u00E4hle 030123400000\t MSN="}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Rueckruf, NachrichtennummerZaehltDieRueckrufeDesLaufs)
{
    Platz p;
    p.anmelden();
    p.isdn.waehle_rueckruf(QStringLiteral("0301234"), QStringLiteral("4713"), 10);
    p.vergehen(10000);
    p.isdn.waehle_rueckruf(QStringLiteral("0891234"), QStringLiteral("4711"), 10);
    p.vergehen(10000);
    ASSERT_EQ(p.vst->gesendet.size(), 2);
    EXPECT_EQ(p.vst->gesendet[0].nachricht.mid(6, 2), le16(1));
    EXPECT_EQ(p.vst->gesendet[1].nachricht.mid(6, 2), le16(2));
    EXPECT_EQ(p.isdn.rueckrufe_gewaehlt(), 2);
}

TEST(Rueckruf, AnrufMitRueckrufBeantwortetDenAnrufErstDanach)
{
    AmServer p;
    richte_ein(p.client);
    p.anmelden();
    p.rueckruf_an();
    p.hole(connect_ind(0x44, 0x0301, gerufen("4711") + anrufer(0x21, 0x80, "891234") + REST));
    EXPECT_TRUE(p.vst->gesendet.isEmpty());
    p.vergehen(10000);
    EXPECT_EQ(p.zeilen.size(), 2);
    EXPECT_EQ(p.letzte_zeile(), QStringLiteral("W\u00E4hle 089123400000\t MSN=4711"));
    EXPECT_EQ(p.zeilen[1].section(u'\t', 1), QStringLiteral("Eingang: <0891234> ruft: <4711>"));
    ASSERT_EQ(p.vst->gesendet.size(), 3);
    EXPECT_EQ(p.vst->gesendet[0].nachricht.mid(4, 2), bytes({0x02, 0x80}));
    EXPECT_EQ(hex(p.vst->gesendet[1].nachricht), hex(alert_req(0x0301)));
    EXPECT_EQ(hex(p.vst->gesendet[2].nachricht), hex(connect_resp(0x44, 0x0301)));
    const QStringList f = p.gesendet();
    ASSERT_EQ(f.size(), 1);
    EXPECT_TRUE(f[0].startsWith(QStringLiteral("STATUS_NEU\t4\t1\t")));
}

// The watchdog's run with a call to call back: the wait is a step of the
// event loop, the watchdog rests until it has gone out, and a modal window
// opened meanwhile does not hold it back.
TEST(Rueckruf, WartezeitIstEinSchrittDerEreignisschleife)
{
    Platz p;
    richte_ein(p.client);
    p.anmelden();
    p.rueckruf_an();
    p.im_waechter();
    // Nobody answers at the address: the status goes nowhere, the call-back still comes.
    p.client.optionen().setze_server_ip(QStringLiteral("127.0.0.1"));
    const QDateTime anruf = p.uhr;
    p.vst->warteschlange.push_back(connect_ind(0x44, 0x0301, gerufen("4712") + anrufer(0x21, 0x80, "891234") + REST));
    p.client.pruefe_verbindung();
    EXPECT_EQ(p.letzte_zeile(), QStringLiteral("W\u00E4hle 089123400000\t MSN=4712"));
    EXPECT_TRUE(p.vst->gesendet.isEmpty());
    EXPECT_TRUE(p.isdn.rueckruf_wartet());

    // Its ticks poll nothing and look at no connection.
    p.vst->warteschlange.push_back(sim::nachricht(ID, 0x04, 0x82, 9, le32(0x0301) + le16(0x3490)));
    const qsizetype farben = p.ui.server_farben.size();
    p.client.timer_tick();
    EXPECT_EQ(p.vst->abrufe, 1);
    EXPECT_EQ(p.ui.server_farben.size(), farben);
    EXPECT_EQ(p.ui.anzahl(QStringLiteral("meldung")), 0);  // no connect attempt, no first-run prompt

    QList<QByteArray> bei_offenem_fenster;
    bei_naechstem_fenster([&](QDialog* d) {
        p.vergehen(9999);
        EXPECT_TRUE(p.vst->gesendet.isEmpty());
        p.vergehen(1);
        bei_offenem_fenster = p.vst->nachrichten();
        d->close();
    });
    QDialog fenster;
    fenster.exec();
    ASSERT_EQ(bei_offenem_fenster.size(), 3);
    EXPECT_EQ(bei_offenem_fenster[0].mid(4, 4), bytes({0x02, 0x80, 1, 0}));
    EXPECT_EQ(anruf.msecsTo(p.vst->gesendet[0].zeit), 10000);
    EXPECT_EQ(hex(bei_offenem_fenster[1]), hex(alert_req(0x0301)));
    EXPECT_EQ(hex(bei_offenem_fenster[2]), hex(connect_resp(0x44, 0x0301)));
    EXPECT_FALSE(p.isdn.rueckruf_wartet());
    EXPECT_EQ(p.ui.capi_farben, QList<int32_t>{FARBE_GRUEN});

    // The next run polls again.
    p.client.pruefe_verbindung();
    EXPECT_EQ(p.vst->abrufe, 2);
    EXPECT_EQ(p.letzte_zeile(), QStringLiteral("Rufbehandlung: Anrufer hat aufgelegt"));
}

// The wall clock set back or on while the call-back waits: it still goes out
// ten seconds after the call, and the watchdog rests no longer than that.
TEST(Rueckruf, WanduhrGestelltWaehrendDerWartezeit)
{
    for (const int sprung : {-60, 3600}) {
        SCOPED_TRACE(sprung);
        Platz p;
        p.anmelden();
        const qint64 anruf = p.mono;
        p.isdn.waehle_rueckruf(QStringLiteral("0301234"), QStringLiteral("4713"), 10);
        p.vergehen(3000);
        p.wanduhr_stellen(sprung);
        p.vergehen(6999);
        EXPECT_TRUE(p.vst->gesendet.isEmpty());
        EXPECT_TRUE(p.isdn.rueckruf_wartet());
        p.vergehen(1);
        ASSERT_EQ(p.vst->gesendet.size(), 1);
        EXPECT_EQ(p.vst->gesendet[0].nachricht.mid(4, 2), bytes({0x02, 0x80}));
        EXPECT_EQ(p.mono - anruf, 10000);
        EXPECT_FALSE(p.isdn.rueckruf_wartet());
    }
}

TEST(Rueckruf, EndeDesProgrammsVerwirftIhnVorDerFreigabe)
{
    Platz p;
    p.anmelden();
    p.isdn.waehle_rueckruf(QStringLiteral("0301234"), QStringLiteral("4713"), 10);
    p.gemeinsam.g_ende = 1;
    p.isdn.capi_abmelden();
    p.vergehen(20000);
    EXPECT_TRUE(p.vst->gesendet.isEmpty());
    EXPECT_FALSE(p.isdn.rueckruf_wartet());
}

// ---------------------------------------------------------------------------
// A call from a known number reaches another workstation's board.

// Clearing the call-back: it rings for a while, then goes with the PLCI its confirmation told.

QByteArray connect_conf(int nummer, uint32_t plci, int info) { return sim::nachricht(ID, 0x02, 0x81, nummer, le32(plci) + le16(info)); }
QByteArray disconnect_req(int nummer, uint32_t plci) { return bytes({13, 0, ID, 0, 0x04, 0x80}) + le16(nummer) + le32(plci) + bytes({0}); }

struct Klingeln : Platz {
    Klingeln()
    {
        anmelden();
        isdn.waehle_rueckruf(QStringLiteral("0301234"), QStringLiteral("4713"), 10);
        vergehen(10000);
        gewaehlt = mono;
        vst->gesendet.clear();
    }
    // One watchdog run s seconds after the call-back went out.
    void poll_nach(int s, const QByteArray& n = {})
    {
        mono = gewaehlt + s * 1000;
        if (!n.isEmpty())
            vst->warteschlange.push_back(n);
        isdn.capi_hole_nachricht();
    }
    qint64 gewaehlt = 0;
};

TEST(Rueckruf, KlingeltZwanzigSekundenUndWirdDannBeendet)
{
    Klingeln p;
    p.poll_nach(1, connect_conf(1, 0x0501, 0));
    p.poll_nach(19);
    EXPECT_TRUE(p.vst->gesendet.isEmpty());
    p.poll_nach(20);
    ASSERT_EQ(p.vst->gesendet.size(), 1);
    EXPECT_EQ(hex(p.vst->gesendet[0].nachricht), hex(disconnect_req(1, 0x0501)));
    p.poll_nach(40);
    EXPECT_EQ(p.vst->gesendet.size(), 1);
}

TEST(Rueckruf, AbgewiesenOderAbgelehntWirdNichtBeendet)
{
    {
        // The caller rejects it: its DISCONNECT_IND is answered, nothing more.
        Klingeln p;
        p.poll_nach(1, connect_conf(1, 0x0501, 0));
        p.poll_nach(5, sim::nachricht(ID, 0x04, 0x82, 9, le32(0x0501) + le16(0x34A9)));
        p.poll_nach(25);
        ASSERT_EQ(p.vst->gesendet.size(), 1);
        EXPECT_EQ(p.vst->gesendet[0].nachricht.mid(4, 2), bytes({0x04, 0x83}));
    }
    {
        // CAPI refused the call-back: nothing rings.
        Klingeln p;
        p.poll_nach(1, connect_conf(1, 0x0501, 0x2002));
        p.poll_nach(25);
        EXPECT_TRUE(p.vst->gesendet.isEmpty());
    }
    {
        // A confirmation of another request tells nothing about it.
        Klingeln p;
        p.poll_nach(1, connect_conf(2, 0x0501, 0));
        p.poll_nach(25);
        EXPECT_TRUE(p.vst->gesendet.isEmpty());
        EXPECT_FALSE(p.isdn.rueckruf_klingelt());
    }
}

// A workstation at the real server, logged in as the administrator (the new
// database's empty password).
void als_admin_am_server(Platz& p, uint16_t port)
{
    p.gemeinsam.g_port = port;
    p.station.verbinde();
    p.station.anmelden({}, {}, true);
}

TEST(EndeZuEnde, AnrufSetztDenStatusAufEinemAnderenArbeitsplatz)
{
    ServerUmgebung u;
    Platz isdn_platz;  // the workstation with the ISDN card
    Platz andere;
    isdn_platz.gemeinsam.g_port = u.port();
    isdn_platz.station.verbinde();

    // The administrator at the other workstation stores a number with place 5 and the MSNs.
    als_admin_am_server(andere, u.port());
    MitarbeiterDaten anna;
    anna.Nachname = QStringLiteral("Meier");
    anna.Vorname = QStringLiteral("Anna");
    anna.Login = QStringLiteral("anna");
    anna.Anzeige = QStringLiteral("Anna M.");
    anna.Telefon = QStringLiteral("0301234567");
    anna.Funktion = QStringLiteral("Vertrieb");
    andere.client.aendere_platz(5, anna);
    MsnListe msn;
    for (int i = 0; i < ANZ_MSN; ++i)
        msn[i] = QString::number(4710 + i);
    andere.client.speichere_msn(msn);
    ASSERT_TRUE(warte_bis([&] { return isdn_platz.gemeinsam.msn_liste[3] == QStringLiteral("4713"); }));
    ASSERT_TRUE(warte_bis([&] { return andere.client.brett()[5].Telefon == QStringLiteral("0301234567"); }));

    // The board reaches the ISDN workstation with its login.
    als_admin_am_server(isdn_platz, u.port());
    ASSERT_GE(isdn_platz.client.anzahl_mitarbeiter(), 6);
    ASSERT_EQ(isdn_platz.client.brett()[5].Telefon, QStringLiteral("0301234567"));

    // The watchdog's run fetches the call: a national number without its zero, to MSN 3.
    isdn_platz.anmelden();
    isdn_platz.rueckruf_an();
    isdn_platz.im_waechter();
    isdn_platz.vst->warteschlange.push_back(
        connect_ind(0x21, 0x0101, gerufen("4713") + anrufer(0x21, 0x80, "301234567") + REST));
    isdn_platz.client.pruefe_verbindung();

    ASSERT_TRUE(warte_bis([&] { return andere.client.brett()[5].Status == 3; }));
    EXPECT_EQ(andere.client.brett()[5].Notiz, QStringLiteral("per Telefon"));
    EXPECT_EQ(andere.ui.anzahl(QStringLiteral("zeichne_zelle 5")), 1);
    isdn_platz.vergehen(10000);

    // The call-back about ten seconds after the call came, then the call's own answers.
    const auto& g = isdn_platz.vst->gesendet;
    ASSERT_EQ(g.size(), 3);
    ASSERT_EQ(isdn_platz.vst->abgeholt_um.size(), 1);
    const qint64 spaeter = isdn_platz.vst->abgeholt_um[0].msecsTo(g[0].zeit);
    EXPECT_GE(spaeter, 10000);
    EXPECT_LT(spaeter, 11000);
    EXPECT_EQ(g[0].nachricht.mid(4, 4), bytes({0x02, 0x80, 1, 0}));
    EXPECT_EQ(g[0].nachricht.mid(16, 12), QByteArray("030123456700"));
    EXPECT_EQ(g[0].nachricht.mid(31, 8), QByteArray("4713    "));
    EXPECT_EQ(hex(g[1].nachricht), hex(alert_req(0x0101)));
    EXPECT_EQ(hex(g[2].nachricht), hex(connect_resp(0x21, 0x0101)));
    EXPECT_EQ(isdn_platz.zeilen.size(), 2);
}

}  // namespace

namespace {

// The board server of the same program serves another workstation from the
// event loop while the call-back waits.
TEST(EndeZuEnde, ServerAntwortetWaehrendDerRueckrufWartet)
{
    ServerUmgebung u;
    Platz isdn_platz;
    als_admin_am_server(isdn_platz, u.port());
    richte_ein(isdn_platz.client);
    Gegenstelle andere(u.port());
    andere.sende(QStringLiteral("LOGIN\t\t\t1"));
    ASSERT_FALSE(andere.erwarte(QStringLiteral("LOGIN_STATUS")).isEmpty());

    isdn_platz.anmelden();
    isdn_platz.rueckruf_an();
    isdn_platz.im_waechter();
    isdn_platz.vst->warteschlange.push_back(connect_ind(0x21, 0x0101, gerufen("4712") + anrufer(0x21, 0x80, "891234") + REST));
    isdn_platz.client.pruefe_verbindung();
    EXPECT_TRUE(andere.erwarte(QStringLiteral("NEUER_STATUS")).startsWith(QStringLiteral("NEUER_STATUS\t4\t2\t")));
    for (int i = 0; i < 20; ++i) {
        const QString info = QStringLiteral("Runde %1").arg(i);
        andere.sende(QStringLiteral("STATUS_NEU\t7\t1\t\t") + info);
        ASSERT_TRUE(andere.erwarte(QStringLiteral("NEUER_STATUS")).endsWith(info));
    }
    EXPECT_TRUE(isdn_platz.vst->gesendet.isEmpty());
    EXPECT_TRUE(isdn_platz.isdn.rueckruf_wartet());

    isdn_platz.vergehen(10000);
    ASSERT_EQ(isdn_platz.vst->gesendet.size(), 3);
    EXPECT_EQ(isdn_platz.vst->gesendet[0].nachricht.mid(4, 2), bytes({0x02, 0x80}));
    EXPECT_EQ(hex(isdn_platz.vst->gesendet[2].nachricht), hex(connect_resp(0x21, 0x0101)));
}

}  // namespace
