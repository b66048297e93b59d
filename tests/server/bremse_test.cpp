// Failed password checks slow the answers to failed checks; a right password
// is never held back behind them.
#include "brett_daten.h"

#include "server/passwortbremse.h"

namespace {

const QByteArray A = Passwortbremse::schluessel(QHostAddress(QStringLiteral("127.0.0.1")));
const QByteArray B = Passwortbremse::schluessel(QHostAddress(QStringLiteral("127.0.0.2")));
const QString ADMIN = QStringLiteral("A");
const QString ANNA = QStringLiteral("Uanna");
const auto ALLE_LEBEN = [](uint64_t) { return true; };

struct Schluesselfall {
    const char* a;
    const char* b;
    bool gleich;
};

TEST(Passwortbremse, AdressenZaehlenWieDasNetzSieSieht)
{
    const Schluesselfall faelle[] = {
        {"127.0.0.1", "::ffff:127.0.0.1", true},
        {"127.0.0.1", "127.0.0.2", false},
        {"2001:db8:1:2::1", "2001:db8:1:2:ffff:ffff:ffff:ffff", true},
        {"2001:db8:1:2::1", "2001:db8:1:3::1", false},
        {"::1", "127.0.0.1", false},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(Passwortbremse::schluessel(QHostAddress(QString::fromLatin1(f.a)))
                      == Passwortbremse::schluessel(QHostAddress(QString::fromLatin1(f.b))),
                  f.gleich)
            << f.a << " " << f.b;
}

// Checked at once; the first failure is answered at once, the next ones of the
// address one at a time, spaced out the more that login failed; a right
// password of the address goes at the next full second, before them.
TEST(Passwortbremse, FalscheAntwortenEinerAdresseEinzelnRichtigeNichtDahinter)
{
    Passwortbremse b;
    EXPECT_FALSE(b.geprueft(A, ADMIN, false, 0));
    const auto zweite = b.geprueft(A, ADMIN, false, 10);
    const auto dritte = b.geprueft(A, ADMIN, false, 20);
    ASSERT_TRUE(zweite && dritte);
    EXPECT_EQ(b.fehler(A, ADMIN), 3);
    const auto richtig = b.geprueft(A, ANNA, true, 300);
    ASSERT_TRUE(richtig);
    EXPECT_EQ(b.faellig(999, ALLE_LEBEN), QList<uint64_t>{});
    EXPECT_EQ(b.faellig(1000, ALLE_LEBEN), (QList<uint64_t>{*zweite, *richtig}));
    // Three failures of the login: the next one four seconds later.
    EXPECT_EQ(b.naechster_termin(), 5000);
    EXPECT_EQ(b.faellig(4999, ALLE_LEBEN), QList<uint64_t>{});
    EXPECT_EQ(b.faellig(5000, ALLE_LEBEN), QList<uint64_t>{*dritte});
    EXPECT_FALSE(b.naechster_termin());
}

// All addresses together get one wrong answer per server spacing; those whose
// connection is gone are dropped without using it.
TEST(Passwortbremse, AlleAdressenZusammenHabenEinBudget)
{
    Passwortbremse b;
    b.setze_grenzen({.abstand_ms = 1000, .hoechstens_ms = 4000, .server_abstand_ms = 100});
    QList<uint64_t> gehalten;
    for (int i = 0; i < 5; ++i) {
        const QByteArray adresse = Passwortbremse::schluessel(QHostAddress(quint32(0x0a000001 + i)));
        if (const auto nr = b.geprueft(adresse, ADMIN, false, 0))
            gehalten.append(*nr);
    }
    ASSERT_EQ(gehalten.size(), 4);  // the first was answered at once
    const auto tot = gehalten[0];
    const auto lebt = [&](uint64_t nr) { return nr != tot; };
    EXPECT_EQ(b.faellig(99, lebt), QList<uint64_t>{});
    EXPECT_EQ(b.faellig(100, lebt), QList<uint64_t>{gehalten[1]});
    EXPECT_EQ(b.faellig(199, lebt), QList<uint64_t>{});
    EXPECT_EQ(b.faellig(200, lebt), QList<uint64_t>{gehalten[2]});
    EXPECT_EQ(b.faellig(300, lebt), QList<uint64_t>{gehalten[3]});
    // Meanwhile a right password waits for the next full second, and no longer.
    const auto richtig = b.geprueft(B, ANNA, true, 350);
    ASSERT_TRUE(richtig);
    EXPECT_EQ(b.faellig(1000, lebt), QList<uint64_t>{*richtig});
    // Once nothing waits, a right password from an address without failures goes at once.
    EXPECT_FALSE(b.geprueft(B, ANNA, true, 1200));
}

// A success clears only the failures of what it proves; the address's other logins keep theirs.
TEST(Passwortbremse, ErfolgLoeschtNurDieFehlerSeinesLogins)
{
    Passwortbremse b;
    EXPECT_FALSE(b.geprueft(A, ADMIN, false, 0));
    EXPECT_FALSE(b.geprueft(A, ANNA, false, 5000));
    // The address failed lately: even a right answer waits for the next full second.
    EXPECT_TRUE(b.geprueft(A, ANNA, true, 6000));
    EXPECT_EQ(b.fehler(A, ANNA), 0);
    EXPECT_EQ(b.fehler(A, ADMIN), 1);
    EXPECT_FALSE(b.geprueft(A, QStringLiteral("Ubob"), true, 5001 + BREMSE_VERDACHT_MS));
    EXPECT_EQ(b.fehler(A, ADMIN), 1);
}

// The table is bounded: the address whose last failure is oldest goes first,
// and one that has not failed for a long time is forgotten.
TEST(Passwortbremse, TabelleBegrenztAeltesteZuerst)
{
    Passwortbremse b;
    b.setze_grenzen({.abstand_ms = 0});
    const auto adresse = [](int i) { return Passwortbremse::schluessel(QHostAddress(quint32(0x0a000000 + i))); };
    for (int i = 0; i <= MAX_BREMS_ADRESSEN; ++i)
        b.geprueft(adresse(i), ADMIN, false, i);
    EXPECT_EQ(b.adressen(), MAX_BREMS_ADRESSEN);
    EXPECT_EQ(b.fehler(adresse(0), ADMIN), 0);
    EXPECT_EQ(b.fehler(adresse(MAX_BREMS_ADRESSEN), ADMIN), 1);
    b.geprueft(adresse(2), ADMIN, false, MAX_BREMS_ADRESSEN + 5);  // failed again: now among the newest
    b.geprueft(adresse(MAX_BREMS_ADRESSEN + 1), ADMIN, false, MAX_BREMS_ADRESSEN + 10);
    EXPECT_EQ(b.fehler(adresse(1), ADMIN), 0);
    EXPECT_EQ(b.fehler(adresse(2), ADMIN), 2);
    EXPECT_EQ(b.fehler(adresse(3), ADMIN), 1);

    b.geprueft(B, ADMIN, false, 4 + BREMSE_VERGESSEN_MS);
    EXPECT_EQ(b.fehler(adresse(3), ADMIN), 0);
    EXPECT_EQ(b.fehler(adresse(4), ADMIN), 1);
    EXPECT_EQ(b.fehler(adresse(2), ADMIN), 2);
}

struct Pruefungsfall {
    const char* name;
    QString anfrage;
    int admin_danach;  // failures recorded afterwards, of the administrator and of anna
    int anna_danach;
};
void PrintTo(const Pruefungsfall& fall, std::ostream* os) { *os << fall.name; }

class Passwortpruefung : public testing::TestWithParam<Pruefungsfall> {};

TEST_P(Passwortpruefung, JedePruefungZaehltFuerIhrLogin)
{
    const auto& fall = GetParam();
    BrettUmgebung u;
    u.setze_admin_passwort(QStringLiteral("Admin"));
    u.belege({{.index = 3, .login = QStringLiteral("anna"), .passwort = QStringLiteral("pw"), .anzeige = QStringLiteral("A")}});
    // Earlier failures of the address: one of the administrator, one of anna.
    auto vorher = u.verbinde();
    vorher->sende(QStringLiteral("LOGIN\t\tfalsch\t1"));
    auto vorher_anna = u.verbinde();
    vorher_anna->sende(QStringLiteral("LOGIN\tAnna\tfalsch\t0"));
    const auto& bremse = u.server->blick().passwortbremse();
    ASSERT_TRUE(warte_bis([&] { return bremse.fehler(A, ADMIN) == 1 && bremse.fehler(A, ANNA) == 1; }));
    auto g = u.verbinde();
    g->sende(fall.anfrage);
    EXPECT_TRUE(warte_bis([&] { return bremse.fehler(A, ADMIN) == fall.admin_danach && bremse.fehler(A, ANNA) == fall.anna_danach; }))
        << bremse.fehler(A, ADMIN) << " " << bremse.fehler(A, ANNA);
    warte_auf_marke(*g, {g.get()});
    EXPECT_EQ(bremse.fehler(A, ADMIN), fall.admin_danach);
    EXPECT_EQ(bremse.fehler(A, ANNA), fall.anna_danach);
}

INSTANTIATE_TEST_SUITE_P(Tabelle, Passwortpruefung, testing::Values(
    Pruefungsfall{"login_unbekannt", QStringLiteral("LOGIN\tniemand\tpw\t0"), 1, 1},
    Pruefungsfall{"falsches_passwort", QStringLiteral("LOGIN\tanna\tPW\t0"), 1, 2},
    Pruefungsfall{"falsches_admin_passwort", QStringLiteral("LOGIN\tanna\tadmin\t1"), 2, 1},
    Pruefungsfall{"falsches_altes_admin_passwort", QStringLiteral("NEUES_PASSWORT\tAdmix\tneu"), 2, 1},
    Pruefungsfall{"login_angenommen", QStringLiteral("LOGIN\tANNA\tpw\t0"), 1, 0},
    Pruefungsfall{"admin_angenommen", QStringLiteral("LOGIN\tanna\tAdmin\t1"), 0, 1},
    Pruefungsfall{"admin_passwort_geaendert", QStringLiteral("NEUES_PASSWORT\tadmin\tneu"), 0, 1},
    Pruefungsfall{"andere_anfrage", QStringLiteral("STATUS_NEU\t3\t1\t\tx"), 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

int zahl_mit(const Gegenstelle& g, const QString& anfang)
{
    const QStringList alle = g.empfangen();
    return int(std::count_if(alle.begin(), alle.end(), [&](const QString& p) { return p.startsWith(anfang); }));
}

// Wrong administrator passwords pending on four connections of one address: the
// right one on a fifth is answered before them, and they keep the usual answer.
TEST(Passwortbremse, RichtigesPasswortVorDenFalschenAnderer)
{
    BrettUmgebung u;  // the administrator password is empty
    std::vector<std::unique_ptr<Gegenstelle>> rater;
    for (int i = 0; i < 4; ++i) {
        rater.push_back(u.verbinde());
        rater.back()->sende(QStringLiteral("LOGIN\t\tfalsch%1\t1").arg(i));
    }
    ASSERT_TRUE(warte_bis([&] { return u.server->blick().passwortbremse().fehler(A, ADMIN) == 4; }));
    auto admin = u.verbinde();
    EXPECT_TRUE(melde_admin_an(*admin).startsWith(QStringLiteral("LOGIN_STATUS\t0\t1\t1\t")));
    int falsch = 0;
    for (const auto& r : rater)
        falsch += zahl_mit(*r, QStringLiteral("LOGIN_STATUS\t3\t0\t0\t"));
    EXPECT_LE(falsch, 2);  // the first at once, perhaps the next one at the same second
    EXPECT_TRUE(warte_bis([&] {
        int n = 0;
        for (const auto& r : rater)
            n += zahl_mit(*r, QStringLiteral("LOGIN_STATUS\t3\t0\t0\t"));
        return n >= 2;
    }));
}

// A held wrong answer holds back its connection's later requests, no other's.
TEST(Passwortbremse, GehalteneAntwortHaeltNurIhreVerbindung)
{
    BrettUmgebung u(mit_testzeit({.bremsgrenzen = {.abstand_ms = 3000, .hoechstens_ms = 3000, .server_abstand_ms = 100}}));
    auto a = u.verbinde();
    EXPECT_EQ(felder(melde_admin_an(*a, QStringLiteral("falsch"))).value(1), QStringLiteral("3"));
    a->sende(QStringLiteral("LOGIN\t\tfalsch\t1"));
    a->sende(QStringLiteral("HIER_MEIN_NAME\tdanach"));
    auto zweite = u.verbinde();  // same address
    warte_auf_marke(*zweite, {a.get(), zweite.get()});
    EXPECT_EQ(a->mit_wort(QStringLiteral("LOGIN_STATUS")).size(), 1);
    EXPECT_EQ(u.server->blick().sitzung(1).rechnername, QString());
    // Then answered as always, in order.
    EXPECT_EQ(felder(a->erwarte(QStringLiteral("LOGIN_STATUS"))).value(1), QStringLiteral("3"));
    EXPECT_TRUE(warte_bis([&] { return u.server->blick().sitzung(1).rechnername == QStringLiteral("danach"); }));
}

}  // namespace
