// Failed password checks slow the next password answers of their address.
#include "brett_daten.h"

#include "server/passwortbremse.h"

namespace {

const QString A = QStringLiteral("127.0.0.1");
const QString B = QStringLiteral("127.0.0.2");

bool hat_liste_mit(const Gegenstelle& g, const QString& name)
{
    for (const QString& p : g.empfangen())
        if (p.startsWith(QStringLiteral("ALLE_CLIENTS\t")) && p.contains(name))
            return true;
    return false;
}

TEST(Passwortbremse, JederFehlschlagVerdoppeltDieWartezeitBisZurGrenze)
{
    Passwortbremse b(100, 1000);
    EXPECT_EQ(b.wartezeit_ms(A, 0), 0);
    const qint64 erwartet[] = {100, 200, 400, 800, 1000, 1000};
    for (qint64 w : erwartet) {
        b.fehlschlag(A, 5000);
        EXPECT_EQ(b.wartezeit_ms(A, 5000), w);
    }
    EXPECT_EQ(b.wartezeit_ms(A, 5600), 400);
    EXPECT_EQ(b.wartezeit_ms(A, 6000), 0);
    EXPECT_EQ(b.wartezeit_ms(B, 5000), 0);  // another address waits for nothing

    b.erfolg(A);
    EXPECT_EQ(b.wartezeit_ms(A, 5000), 0);
    b.fehlschlag(A, 5000);
    EXPECT_EQ(b.wartezeit_ms(A, 5000), 100);  // counted from the first again
}

TEST(Passwortbremse, LangeNachDemLetztenFehlschlagVergessen)
{
    Passwortbremse b;
    b.fehlschlag(A, 0);
    b.fehlschlag(A, 0);
    b.vergiss_alte(60'000);
    EXPECT_GT(b.wartezeit_ms(A, 0), 0);
    b.vergiss_alte(3'600'000);
    EXPECT_EQ(b.wartezeit_ms(A, 0), 0);
}

struct Pruefungsfall {
    const char* name;
    QString anfrage;
    bool fehlschlag;  // counts as a failed password check of the address
};
void PrintTo(const Pruefungsfall& fall, std::ostream* os) { *os << fall.name; }

class Passwortpruefung : public testing::TestWithParam<Pruefungsfall> {};

TEST_P(Passwortpruefung, NurFehlgeschlageneZaehlen)
{
    const auto& fall = GetParam();
    BrettUmgebung u;
    u.setze_admin_passwort(QStringLiteral("Admin"));
    u.belege({{.index = 3, .login = QStringLiteral("anna"), .passwort = QStringLiteral("pw"), .anzeige = QStringLiteral("A")}});
    auto g = u.verbinde();
    g->sende(QStringLiteral("LOGIN\tniemand\tpw\t0"));  // an earlier failure of the address
    EXPECT_EQ(felder(g->erwarte(QStringLiteral("LOGIN_STATUS"))).value(1), QStringLiteral("1"));
    const qint64 vorher = u.server->passwortbremse().wartezeit_ms(A, 0);
    EXPECT_GT(vorher, 0);
    g->sende(fall.anfrage);
    warte_auf_marke(*g, {g.get()});
    // Counted from the server's start: a failure leaves a longer time to wait, a success none.
    if (fall.fehlschlag)
        EXPECT_GT(u.server->passwortbremse().wartezeit_ms(A, 0), vorher);
    else if (fall.anfrage.startsWith(QStringLiteral("LOGIN")) || fall.anfrage.startsWith(QStringLiteral("NEUES_")))
        EXPECT_EQ(u.server->passwortbremse().wartezeit_ms(A, 0), 0);
    else
        EXPECT_EQ(u.server->passwortbremse().wartezeit_ms(A, 0), vorher);  // untouched
}

INSTANTIATE_TEST_SUITE_P(Tabelle, Passwortpruefung, testing::Values(
    Pruefungsfall{"login_unbekannt", QStringLiteral("LOGIN\tniemand\tpw\t0"), true},
    Pruefungsfall{"falsches_passwort", QStringLiteral("LOGIN\tanna\tPW\t0"), true},
    Pruefungsfall{"falsches_admin_passwort", QStringLiteral("LOGIN\t\tadmin\t1"), true},
    Pruefungsfall{"falsches_altes_admin_passwort", QStringLiteral("NEUES_PASSWORT\tAdmix\tneu"), true},
    Pruefungsfall{"login_angenommen", QStringLiteral("LOGIN\tANNA\tpw\t0"), false},
    Pruefungsfall{"admin_angenommen", QStringLiteral("LOGIN\t\tAdmin\t1"), false},
    Pruefungsfall{"admin_passwort_geaendert", QStringLiteral("NEUES_PASSWORT\tadmin\tneu"), false},
    Pruefungsfall{"andere_anfrage", QStringLiteral("STATUS_NEU\t3\t1\t\tx"), false}),
    [](const auto& info) { return std::string(info.param.name); });

// After a failure the address's next password answer waits; the answer itself,
// other requests and other addresses are not held up.
TEST(Passwortbremse, NaechsteAntwortDerAdresseWartetSonstNichts)
{
    BrettUmgebung u;
    u.server->setze_erste_wartezeit(3000);
    auto a = u.verbinde();
    a->sende(QStringLiteral("LOGIN\t\tfalsch\t1"));
    EXPECT_EQ(felder(a->erwarte(QStringLiteral("LOGIN_STATUS"))).value(1), QStringLiteral("3"));

    a->sende(QStringLiteral("LOGIN\t\t\t1"));
    auto zweite = u.verbinde();  // same address
    zweite->sende(QStringLiteral("LOGIN\t\t\t1"));
    zweite->sende(QStringLiteral("HIER_MEIN_NAME\tdanach"));
    auto andere = std::make_unique<Gegenstelle>(u.port(), QHostAddress(B));
    ASSERT_TRUE(andere->verbunden());
    andere->sende(QStringLiteral("LOGIN\t\t\t1"));
    EXPECT_EQ(felder(andere->erwarte(QStringLiteral("LOGIN_STATUS"))).value(1), QStringLiteral("0"));
    andere->sende(QStringLiteral("HIER_MEIN_NAME\tfrei"));
    EXPECT_TRUE(warte_bis([&] { return hat_liste_mit(*a, QStringLiteral("frei")); }));
    EXPECT_TRUE(warte_bis([&] { return hat_liste_mit(*zweite, QStringLiteral("frei")); }));
    // Still held: the others have been answered meanwhile.
    EXPECT_EQ(a->mit_wort(QStringLiteral("LOGIN_STATUS")).size(), 1);
    EXPECT_TRUE(zweite->mit_wort(QStringLiteral("LOGIN_STATUS")).isEmpty());

    // Then answered as always, in order; the success clears the address.
    EXPECT_TRUE(a->erwarte(QStringLiteral("LOGIN_STATUS")).startsWith(QStringLiteral("LOGIN_STATUS\t0\t1\t1\t")));
    EXPECT_TRUE(zweite->erwarte(QStringLiteral("LOGIN_STATUS")).startsWith(QStringLiteral("LOGIN_STATUS\t0\t1\t1\t")));
    EXPECT_TRUE(warte_bis([&] { return hat_liste_mit(*zweite, QStringLiteral("danach")); }));
    EXPECT_EQ(u.server->passwortbremse().wartezeit_ms(A, 0), 0);
}

}  // namespace
