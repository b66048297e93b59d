// A database that refuses changes, and a server killed in the middle of its work.
#include "brett_daten.h"

#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTimer>
#include <functional>

namespace {

struct Sperrfall {
    const char* name;
    const char* tabelle;
    const char* wann;     // empty: every update of the table is refused
    QString anfrage;      // sent by a login that may do everything
    QStringList andere;   // what another connection receives
    std::function<void(BrettUmgebung&)> danach;
};
void PrintTo(const Sperrfall& fall, std::ostream* os) { *os << fall.name; }

class Gesperrt : public testing::TestWithParam<Sperrfall> {};

TEST_P(Gesperrt, AbgelehnteAenderungErfaehrtNiemand)
{
    const auto& fall = GetParam();
    BrettUmgebung u;
    u.setze_admin_passwort(QStringLiteral("Admin"));
    u.belege({{.index = 3, .login = QStringLiteral("chef"), .passwort = QStringLiteral("c"),
               .anzeige = QStringLiteral("Chef"), .fremdsehen = 1, .einstellen = 1, .status = 1,
               .notiz = QStringLiteral("alt"), .zeit = QStringLiteral("01.01.2026 01:01")},
              {.index = 12, .login = QStringLiteral("wandert"), .anzeige = QStringLiteral("W")}});
    auto chef = u.anmelden(QStringLiteral("chef"), QStringLiteral("c"));
    auto andere = u.verbinde();
    u.sperre(QString::fromUtf8(fall.tabelle), QString::fromUtf8(fall.wann));
    chef->vergiss();
    andere->vergiss();

    chef->sende(fall.anfrage);
    warte_auf_marke(*chef, {chef.get(), andere.get()});
    EXPECT_EQ(antworten(*chef), QStringList{});
    EXPECT_EQ(antworten(*andere), fall.andere);
    EXPECT_TRUE(chef->verbunden());
    fall.danach(u);
}

const auto brett_platz = [](BrettUmgebung& u, int platz) {
    return platz_in(u.als_admin()->mit_wort(QStringLiteral("ALLE_MITARBEITER")).value(0), platz);
};

INSTANTIATE_TEST_SUITE_P(Anfragen, Gesperrt, testing::Values(
    Sperrfall{"status_bleibt_im_speicher", "tab_Mitarbeiter", "", QStringLiteral("STATUS_NEU\t3\t6\t\tneu"), {},
              [](BrettUmgebung& u) {
                  EXPECT_EQ(u.zeile(3)[6], QStringLiteral("1"));
                  EXPECT_FALSE(QFileInfo::exists(QDir(u.ordner.path()).filePath(QStringLiteral("Verlauf"))));
                  const QStringList p = brett_platz(u, 3);
                  EXPECT_EQ((QStringList{p.value(4), p.value(11), p.value(3)}),
                            (QStringList{QStringLiteral("6"), TESTZEIT_TEXT, QStringLiteral("neu")}));
              }},
    Sperrfall{"info", "tab_Mitarbeiter", "", QStringLiteral("INFO_NEU\t3\tneu"), {},
              [](BrettUmgebung& u) {
                  EXPECT_EQ(u.zeile(3)[5], QStringLiteral("alt"));
                  EXPECT_EQ(brett_platz(u, 3).value(3), QStringLiteral("alt"));
              }},
    Sperrfall{"platzdaten", "tab_Mitarbeiter", "",
              QStringLiteral("MITARBEITER_\u00C4NDERN\t12\tN\tV\tneu\tNeu\t\t\t0\t0\t0"), {},
              [](BrettUmgebung& u) {
                  EXPECT_EQ(u.zeile(12)[3], QStringLiteral("wandert"));
                  EXPECT_EQ(brett_platz(u, 12).value(2), QStringLiteral("wandert"));
              }},
    Sperrfall{"msn_zehnte_abgelehnt", "tab_msn", "OLD.LNr = 10",
              QStringLiteral("NEUE_MSN\tm0\tm1\tm2\tm3\tm4\tm5\tm6\tm7\tm8\tm9\t"), {},
              [](BrettUmgebung& u) {
                  EXPECT_EQ(u.wert(QStringLiteral("SELECT msn FROM tab_msn WHERE LNr = 10")), QString());
              }},
    // The ten MSNs stand together or not at all.
    Sperrfall{"msn_fuenfte_abgelehnt", "tab_msn", "OLD.LNr = 5",
              QStringLiteral("NEUE_MSN\tm0\tm1\tm2\tm3\tm4\tm5\tm6\tm7\tm8\tm9\t"), {},
              [](BrettUmgebung& u) {
                  EXPECT_EQ(u.wert(QStringLiteral("SELECT group_concat(msn, ',') FROM (SELECT msn FROM tab_msn ORDER BY LNr)")),
                            QString(9, u','));
              }},
    // So do the twenty statuses; the request goes on as it does when none is taken.
    Sperrfall{"farben_zehnte_abgelehnt", "tab_Status", "OLD.LNr = 10",
              QStringLiteral("NEUE_FARBEN\t") + QStringLiteral("neu\t").repeated(20) + QStringLiteral("7\t").repeated(20),
              {QStringLiteral("NEUE_FARBEN\t") + QStringLiteral("neu\t").repeated(20) + QStringLiteral("7\t").repeated(20)},
              [](BrettUmgebung& u) {
                  EXPECT_EQ(u.wert(QStringLiteral("SELECT count(*) FROM tab_Status WHERE Name = 'neu'")), QStringLiteral("0"));
              }},
    Sperrfall{"farben_trotzdem_weiter", "tab_Status", "",
              QStringLiteral("NEUE_FARBEN\t") + QStringLiteral("neu\t").repeated(20) + QStringLiteral("7\t").repeated(20),
              {QStringLiteral("NEUE_FARBEN\t") + QStringLiteral("neu\t").repeated(20) + QStringLiteral("7\t").repeated(20)},
              [](BrettUmgebung& u) {
                  EXPECT_EQ(u.gemeinsam.status_liste[0].Name, QStringLiteral("neu"));
                  EXPECT_EQ(u.gemeinsam.status_liste[19].Farbe, 7);
                  EXPECT_EQ(u.wert(QStringLiteral("SELECT Name FROM tab_Status WHERE LNr = 20")), QStringLiteral("frei"));
              }},
    Sperrfall{"eigenes_passwort", "tab_Mitarbeiter", "", QStringLiteral("PW_NEU\t4\tneu"), {},
              [](BrettUmgebung& u) { u.anmelden(QStringLiteral("chef"), QStringLiteral("c")); }},
    Sperrfall{"admin_passwort", "tab_pw", "", QStringLiteral("NEUES_PASSWORT\tAdmin\tneu"), {},
              [](BrettUmgebung& u) {
                  EXPECT_EQ(u.server->blick().admin_passwort(), QStringLiteral("Admin"));
                  u.als_admin();
              }},
    Sperrfall{"tauschen", "tab_Mitarbeiter", "", QStringLiteral("TAUSCHEN\t12\t40"), {},
              [](BrettUmgebung& u) {
                  EXPECT_EQ(u.zeile(12)[3], QStringLiteral("wandert"));
                  EXPECT_EQ(brett_platz(u, 12).value(2), QStringLiteral("wandert"));
              }}),
    [](const auto& info) { return std::string(info.param.name); });

// The board to a connection that stops reading keeps its login request busy for
// as long as it likes; the next request of that connection arrives meanwhile.
TEST(Reihenfolge, AnfrageWaehrendDieAntwortNochLaeuftWirdBearbeitet)
{
    BrettUmgebung u;
    u.grosses_brett();

    QTcpSocket peer;
    peer.setReadBufferSize(1);
    peer.connectToHost(QStringLiteral("127.0.0.1"), u.port());
    ASSERT_TRUE(warte_bis([&] { return peer.state() == QAbstractSocket::ConnectedState; }));
    const QByteArray erwartet = g_msg_anfang + "ALLE_CLIENTS\tdanach";
    QByteArray bekommen;
    bool angekommen = false;
    auto lies = [&] {
        const qsizetype ab = std::max<qsizetype>(0, bekommen.size() - erwartet.size());
        bekommen += peer.readAll();
        angekommen = angekommen || bekommen.indexOf(erwartet, ab) >= 0;
    };
    // Everything happens while the server waits inside its send, so it runs from timers.
    QTimer::singleShot(200, [&] { peer.write(g_msg_anfang + "HIER_MEIN_NAME\tdanach" + g_msg_ende); });
    QTimer::singleShot(400, [&] {
        peer.setReadBufferSize(0);
        QObject::connect(&peer, &QTcpSocket::readyRead, lies);
        lies();
    });
    peer.write(g_msg_anfang + "LOGIN\t\t\t1" + g_msg_ende);
    EXPECT_TRUE(warte_bis([&] { return angekommen; }, 10000));
    EXPECT_TRUE(bekommen.contains(g_msg_anfang + "LOGIN_STATUS\t0\t"));
}

// A free port for a server in another process.
uint16_t freier_port()
{
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    return probe.serverPort();
}

// The other process gives no sign when it listens: a refused attempt is
// repeated 20 ms later.
bool lauscht(uint16_t port)
{
    QTcpSocket s;
    QTimer nochmal;
    nochmal.setSingleShot(true);
    const auto versuche = [&] {
        s.abort();
        s.connectToHost(QStringLiteral("127.0.0.1"), port);
    };
    QObject::connect(&nochmal, &QTimer::timeout, versuche);
    QObject::connect(&s, &QTcpSocket::errorOccurred, [&] { nochmal.start(20); });
    versuche();
    return warte_bis([&] { return s.state() == QAbstractSocket::ConnectedState; });
}

TEST(Absturz, NachSigkillStehenStatusUndVerlaufszeile)
{
    QTemporaryDir ordner;
    {
        Datenbank db(QStringLiteral("absturz_vorbereitung"));
        ASSERT_TRUE(db.db_oeffnen(ordner.path()));
        ASSERT_EQ(db.db_ausfuehren(QStringLiteral("UPDATE tab_Mitarbeiter SET Login = 'Anna', Anzeige = 'A' "
                                                  "WHERE LNr = 4")),
                  1);
    }
    const uint16_t port = freier_port();
    QProcess prozess;
    prozess.start(QStringLiteral(SERVER_PROZESS),
                  {QStringLiteral("--folder"), ordner.path(), QStringLiteral("--port"), QString::number(port)});
    ASSERT_TRUE(prozess.waitForStarted());
    ASSERT_TRUE(lauscht(port));

    QString zeit;
    {
        Gegenstelle g(port);
        ASSERT_FALSE(g.erwarte(QStringLiteral("NEUE_MSN")).isEmpty());
        ASSERT_TRUE(melde_admin_an(g).startsWith(QStringLiteral("LOGIN_STATUS\t0\t")));
        g.sende(QStringLiteral("STATUS_NEU\t3\t7\t\tvor dem Absturz"));
        zeit = felder(g.erwarte(QStringLiteral("NEUER_STATUS"))).value(3);
        ASSERT_EQ(zeit.size(), 16);
        // The connection's next request runs only after the status change has been handled in full.
        warte_auf_marke(g, {&g});
        prozess.kill();
        ASSERT_TRUE(prozess.waitForFinished());
        EXPECT_EQ(prozess.exitStatus(), QProcess::CrashExit);
    }

    Gemeinsam gemeinsam;
    lokal_in(gemeinsam, ordner.path());
    Form3 server(gemeinsam);
    ASSERT_TRUE(server.starte());
    Gegenstelle g(server.blick().port());
    ASSERT_FALSE(g.erwarte(QStringLiteral("NEUE_MSN")).isEmpty());
    // The board comes before the login's answer.
    ASSERT_TRUE(melde_admin_an(g).startsWith(QStringLiteral("LOGIN_STATUS\t0\t")));
    const QStringList platz = platz_in(g.mit_wort(QStringLiteral("ALLE_MITARBEITER")).value(0), 3);
    EXPECT_EQ((QStringList{platz.value(2), platz.value(3), platz.value(4), platz.value(11)}),
              (QStringList{QStringLiteral("Anna"), QStringLiteral("vor dem Absturz"), QStringLiteral("7"), zeit}));

    const QDate tag = QDate::fromString(zeit.left(10), QStringLiteral("dd.MM.yyyy"));
    const QString monat = QStringLiteral("%1-%2").arg(tag.year()).arg(tag.month());
    EXPECT_EQ(lies_datei(QDir(ordner.path()).filePath(QStringLiteral("Verlauf/%1.dat").arg(monat))),
              QByteArray("Anna\t") + zeit.toLatin1() + "\t7\r\n");
    g.sende(QStringLiteral("HOLE_VERLAUF\t3\t") + monat);
    EXPECT_EQ(g.erwarte(QStringLiteral("HIER_VERLAUF")), QStringLiteral("HIER_VERLAUF\t%1\t7\t").arg(zeit));
}

}  // namespace
