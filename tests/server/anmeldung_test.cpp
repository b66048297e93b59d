// Logins, the own password and the administrator password, over real connections.
#include "brett_daten.h"

namespace {

// The places every case here starts with; the administrator password is "Admin".
struct AnmeldeUmgebung : BrettUmgebung {
    // Writes seven places and the administrator password through the second connection, then
    // restarts so the server loads them. A place's LNr is its index plus one, so Anna at index 3
    // is LNr 4, bernd at 7 is LNr 8 and ann_ at 12 is LNr 13; these are the login numbers the
    // cases below expect. Places 9 and 10 have logins that differ only in case.
    AnmeldeUmgebung()
    {
        setze_admin_passwort(QStringLiteral("Admin"));
        for (const Platz& p : std::vector<Platz>{
                 {.index = 3, .login = QStringLiteral("Anna"), .passwort = QStringLiteral("Geheim"),
                  .anzeige = QStringLiteral("Anna A."), .fremdsehen = 1, .status = 4,
                  .notiz = QStringLiteral("im Haus"), .zeit = QStringLiteral("01.02.2026 07:30:15")},
                 {.index = 7, .login = QStringLiteral("bernd"), .passwort = QStringLiteral("pw"),
                  .anzeige = QStringLiteral("Bernd"), .status = 2, .zeit = QStringLiteral("02.02.2026 09:00")},
                 {.index = 8, .login = QStringLiteral("carla"), .passwort = QStringLiteral("c"),
                  .anzeige = QStringLiteral("Carla"), .fremdsehen = 2, .einstellen = 2},
                 {.index = 9, .login = QStringLiteral("Doppelt"), .passwort = QStringLiteral("d"),
                  .anzeige = QStringLiteral("D")},
                 {.index = 10, .login = QStringLiteral("doppelt"), .passwort = QStringLiteral("d"),
                  .anzeige = QStringLiteral("Abteilung"), .label = 1},
                 {.index = 11, .login = QStringLiteral("M\u00FCller"), .passwort = QStringLiteral("\u00FC"),
                  .anzeige = QStringLiteral("M\u00FCller"), .einstellen = 1},
                 {.index = 12, .login = QStringLiteral("ann_"), .passwort = QStringLiteral("x"),
                  .anzeige = QStringLiteral("Muster")}})
            schreibe(p);
        neu_starten();
    }
};

// One login case: the three LOGIN fields sent, the answer expected in full, whether the board must
// come first, and the rights recorded on the connection. A login_nr of -1 means no login was
// recorded.
struct Loginfall {
    const char* name;
    const char* login;
    const char* passwort;
    const char* admin;
    const char* vorbereitung;  // SQL on the database before the start
    const char* antwort;       // the whole LOGIN_STATUS
    bool brett;
    int32_t login_nr;          // recorded on the connection afterwards
    int16_t fremdsehen;
    int16_t einstellen;
};
// Lets the test output name a failing case by its name.
void PrintTo(const Loginfall& fall, std::ostream* os) { *os << fall.name; }

class Login : public testing::TestWithParam<Loginfall> {};

TEST_P(Login, AntwortBrettUndAnmeldungDerVerbindung)
{
    const auto& fall = GetParam();
    AnmeldeUmgebung u;
    // An empty preparation runs nothing. Any other SQL is run before a restart so that the server
    // starts from the changed database. For example, "DELETE FROM tab_pw" leaves no administrator
    // password at all.
    if (*fall.vorbereitung) {
        ASSERT_EQ(u.zweite().db_ausfuehren(QString::fromUtf8(fall.vorbereitung)), 1);
        u.neu_starten();
    }
    auto g = u.verbinde();
    // Forgets what the connect brought, so the list read below holds only what follows the login.
    // The a.size() checks rely on this.
    g->vergiss();
    g->sende(nachricht(QStringLiteral("LOGIN"), {QString::fromUtf8(fall.login), QString::fromUtf8(fall.passwort),
                                                 QString::fromUtf8(fall.admin)}));
    ASSERT_FALSE(g->erwarte(QStringLiteral("LOGIN_STATUS")).isEmpty());
    const QStringList a = antworten(*g);
    ASSERT_FALSE(a.isEmpty());
    // The fields after the display name are the time, the status, the login number and the note.
    // Anna's stored "01.02.2026 07:30:15" comes back as "01.02.2026 07:30", with the seconds cut.
    // Her status 4 and LNr 4 follow it.
    EXPECT_EQ(a.last(), QString::fromUtf8(fall.antwort));
    // The board comes only with darf_fremdsehen 1 or an administrator login. carla's value of 2
    // gets none, as do bernd's 0 and a failed login.
    if (fall.brett) {
        // The board comes right before the answer.
        ASSERT_EQ(a.size(), 2);
        EXPECT_EQ(schluesselwort(a[0]), QStringLiteral("ALLE_MITARBEITER"));
        // Field 5 of a place in ALLE_MITARBEITER is its display name, and place 11 is the one
        // whose login holds an umlaut. This checks that the text passes through the board
        // unchanged.
        EXPECT_EQ(platz_in(a[0], 11).value(5), QStringLiteral("M\u00FCller"));
    } else {
        EXPECT_EQ(a.size(), 1);
    }
    // Session 1 is this environment's only connection after the restart.
    const SitzungsDaten& s = u.server->blick().sitzung(1);
    EXPECT_EQ(s.login_nr, fall.login_nr);
    EXPECT_EQ(s.darf_fremdsehen, fall.fremdsehen);
    EXPECT_EQ(s.darf_einstellen, fall.einstellen);
}

// The codes are 0 for accepted, 1 for unknown, 2 for a wrong password and 3 for a wrong
// administrator password. The login's case does not count, but the password's does. Two places
// matching one login answer as unknown. % and _ only match themselves. With the administrator flag
// the login is ignored.
INSTANTIATE_TEST_SUITE_P(Faelle, Login, testing::Values(
    Loginfall{"andere_schreibweise_des_logins", "ANNA", "Geheim", "0", "",
              "LOGIN_STATUS\t0\t1\t0\tAnna A.\t01.02.2026 07:30\t4\t4\tim Haus", true, 4, 1, 0},
    Loginfall{"passwort_andere_schreibweise", "Anna", "geheim", "0", "",
              "LOGIN_STATUS\t2\t0\t0\t\t\t0\t0\t", false, -1, 0, 0},
    Loginfall{"unbekannt", "niemand", "Geheim", "0", "", "LOGIN_STATUS\t1\t0\t0\t\t\t0\t0\t", false, -1, 0, 0},
    Loginfall{"zwei_plaetze_ein_login", "doppelt", "d", "0", "", "LOGIN_STATUS\t1\t0\t0\t\t\t0\t0\t", false, -1, 0, 0},
    Loginfall{"musterzeichen_ohne_bedeutung", "an%", "Geheim", "0", "", "LOGIN_STATUS\t1\t0\t0\t\t\t0\t0\t", false, -1,
              0, 0},
    Loginfall{"unterstrich_ist_ein_zeichen", "ann_", "x", "0", "", "LOGIN_STATUS\t0\t0\t0\tMuster\t\t0\t13\t", false,
              13, 0, 0},
    Loginfall{"ohne_recht_auf_das_brett", "bernd", "pw", "0", "",
              "LOGIN_STATUS\t0\t0\t0\tBernd\t02.02.2026 09:00\t2\t8\t", false, 8, 0, 0},
    Loginfall{"recht_2_ist_kein_recht", "carla", "c", "0", "", "LOGIN_STATUS\t0\t0\t0\tCarla\t\t0\t9\t", false, 9, 0,
              0},
    Loginfall{"umlaut_im_login", "M\xC3\x9CLLER", "\xC3\xBC", "0", "",
              "LOGIN_STATUS\t0\t0\t1\tM\xC3\xBCller\t\t0\t12\t", false, 12, 0, 1},
    Loginfall{"admin_uebergeht_den_login", "Anna", "Admin", "1", "", "LOGIN_STATUS\t0\t1\t1\t\t\t0\t0\t", true, 0, 1,
              1},
    Loginfall{"admin_passwort_genau", "", "admin", "1", "", "LOGIN_STATUS\t3\t0\t0\t\t\t0\t0\t", false, -1, 0, 0},
    Loginfall{"admin_mit_benutzerpasswort", "Anna", "Geheim", "1", "", "LOGIN_STATUS\t3\t0\t0\t\t\t0\t0\t", false, -1,
              0, 0},
    Loginfall{"leere_tab_pw_leeres_admin_passwort", "", "", "1", "DELETE FROM tab_pw",
              "LOGIN_STATUS\t0\t1\t1\t\t\t0\t0\t", true, 0, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Login, AbgewiesenerLoginLaesstDieAnmeldungStehen)
{
    AnmeldeUmgebung u;
    auto g = u.anmelden(QStringLiteral("anna"), QStringLiteral("Geheim"));
    // A wrong password for another login on the same connection is refused with code 2.
    EXPECT_TRUE(melde_an(*g, QStringLiteral("bernd"), QStringLiteral("falsch")).startsWith(QStringLiteral("LOGIN_STATUS\t2\t")));
    // The earlier accepted login, Anna's LNr 4 with her right to see others, stays on the
    // connection.
    EXPECT_EQ(u.server->blick().sitzung(1).login_nr, 4);
    EXPECT_EQ(u.server->blick().sitzung(1).darf_fremdsehen, 1);
    // A later accepted login replaces it.
    EXPECT_TRUE(melde_an(*g, QStringLiteral("bernd"), QStringLiteral("pw")).startsWith(QStringLiteral("LOGIN_STATUS\t0\t")));
    EXPECT_EQ(u.server->blick().sitzung(1).login_nr, 8);
    EXPECT_EQ(u.server->blick().sitzung(1).darf_fremdsehen, 0);
}

TEST(Passwort, EigenesPasswortGiltBeimNaechstenLogin)
{
    AnmeldeUmgebung u;
    auto g = u.anmelden(QStringLiteral("bernd"), QStringLiteral("pw"));
    g->vergiss();
    // Sets a new password for place LNr 8, bernd's own. The quote and the umlaut check that the
    // text is stored and echoed unaltered.
    g->sende(QStringLiteral("PW_NEU\t8\tNeu'es \u00DC"));
    EXPECT_EQ(g->erwarte(QStringLiteral("PW_NEU_OK")), QStringLiteral("PW_NEU_OK\tNeu'es \u00DC"));
    // Stored enciphered, never in clear.
    const QString gespeichert = u.zeile(7)[4];
    EXPECT_NE(gespeichert, QStringLiteral("Neu'es \u00DC"));
    EXPECT_EQ(entschluesseln(gespeichert, u.gemeinsam.g_schluessel), QStringLiteral("Neu'es \u00DC"));

    auto alt = u.verbinde();
    // A fresh connection with the old password is refused with code 2.
    EXPECT_TRUE(melde_an(*alt, QStringLiteral("bernd"), QStringLiteral("pw")).startsWith(QStringLiteral("LOGIN_STATUS\t2\t")));
    // anmelden itself expects the new password to be accepted.
    u.anmelden(QStringLiteral("bernd"), QStringLiteral("Neu'es \u00DC"));
}

TEST(Passwort, AdminPasswortAendertJederDerDasAlteKennt)
{
    AnmeldeUmgebung u;
    auto g = u.verbinde();  // nobody logged in here
    g->vergiss();
    g->sende(QStringLiteral("NEUES_PASSWORT\tadmi\tFalsch"));  // wrong old one: no answer
    g->sende(QStringLiteral("NEUES_PASSWORT\taDMIN\tNeu"));    // case does not count here
    // The marker answer comes after any answer to the two requests, so anything missing from the
    // list was never sent.
    warte_auf_marke(*g, {g.get()});
    EXPECT_EQ(antworten(*g), QStringList{QStringLiteral("ADMIN_PW_NEU\tNeu")});
    EXPECT_EQ(u.server->blick().admin_passwort(), QStringLiteral("Neu"));
    // Changing the administrator password logs nobody in on this connection.
    EXPECT_EQ(u.server->blick().sitzung(1).login_nr, -1);

    // The login compares exactly, also after a restart.
    for (int runde = 0; runde < 2; ++runde) {
        SCOPED_TRACE(runde);
        struct Versuch {
            const char* pw;
            const char* code;
        };
        // After the change only "Neu", exactly as typed, is accepted. The old "Admin" and the
        // other case "neu" both get code 3.
        for (const Versuch& v : {Versuch{"Admin", "3"}, Versuch{"neu", "3"}, Versuch{"Neu", "0"}}) {
            auto a = u.verbinde();
            EXPECT_EQ(felder(melde_admin_an(*a, QLatin1String(v.pw))).value(1), QLatin1String(v.code)) << v.pw;
        }
        // tab_pw never holds the new password as plain text.
        EXPECT_NE(u.wert(QStringLiteral("SELECT pw FROM tab_pw")), QStringLiteral("Neu"));
        // The second round repeats the checks against what the server reads back from the file
        // after a restart.
        u.neu_starten();
    }
}

}  // namespace
