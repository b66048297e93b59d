// Loading the board, and the requests that change the board and the shared tables.
#include "brett_daten.h"

#include <QFileInfo>

namespace {

// Split at TAB, the text gives twelve fields plus the empty piece after the trailing TAB. Status
// (field 4) and the three flags (fields 8 to 10) read "0", and every other field is empty. The
// checks on platz_in below read field 3 as the note and field 5 as the display name.
const QString LEERER_PLATZ = QStringLiteral("\t\t\t\t0\t\t\t\t0\t0\t0\t\t");  // the twelve fields of a free place

// Builds a MITARBEITER_ÄNDERN request from the place and nine values, in the order the request
// carries them, with the three flags as decimal text. When the server stores the change it sends
// this same text back, so the tests compare replies against it directly.
QString aendern(int platz, const QString& nachname, const QString& vorname, const QString& login,
                const QString& anzeige, const QString& telefon, const QString& funktion, int fremdsehen,
                int einstellen, int label)
{
    return nachricht(QStringLiteral("MITARBEITER_\u00C4NDERN"),
                     {QString::number(platz), nachname, vorname, login, anzeige, telefon, funktion,
                      QString::number(fremdsehen), QString::number(einstellen), QString::number(label)});
}

TEST(Start, ErsterStartLegtVorbelegteDatenbankAn)
{
    BrettUmgebung u;
    EXPECT_TRUE(QFileInfo::exists(QDir(u.ordner.path()).filePath(QStringLiteral("Mitarbeiter.db"))));
    // A fresh file holds one row per place, 8000 in all, before any place is written.
    EXPECT_EQ(u.wert(QStringLiteral("SELECT count(*) FROM tab_Mitarbeiter")), QStringLiteral("8000"));

    auto g = u.verbinde();
    const QStringList farben = felder(g->mit_wort(QStringLiteral("NEUE_FARBEN")).value(0));
    // The welcome message is the word, 20 status names, 20 colours and the empty piece after the
    // trailing TAB. That is 1 + 20 + 20 + 1 = 42, so index 20 is the last name and index 40 the
    // last colour.
    ASSERT_EQ(farben.size(), 42);
    EXPECT_EQ(farben[20], QStringLiteral("frei"));
    EXPECT_EQ(farben[40], QStringLiteral("8421504"));
    EXPECT_EQ(farben[41], QString());
    // Ten empty numbers joined by TAB after the word, plus the trailing TAB, give 11 TABs.
    EXPECT_EQ(g->mit_wort(QStringLiteral("NEUE_MSN")).value(0), QStringLiteral("NEUE_MSN") + QString(11, QChar(9)));

    // The administrator password of a new file is empty.
    auto admin = u.als_admin();
    // With no place loaded the count is 0, and the list still carries place 0 as one free place.
    EXPECT_EQ(admin->mit_wort(QStringLiteral("ALLE_MITARBEITER")).value(0),
              QStringLiteral("ALLE_MITARBEITER\t0\t") + LEERER_PLATZ);
}

// One start scenario: the SQL run between writing three places and restarting, and the last place
// the board must report afterwards. An empty aenderung runs nothing.
struct Ladefall {
    const char* name;
    const char* aenderung;  // changes the row count before the start
    int letztes_objekt;
};
// Names each case in test output by its name field.
void PrintTo(const Ladefall& fall, std::ostream* os) { *os << fall.name; }

class Laden : public testing::TestWithParam<Ladefall> {};

TEST_P(Laden, NurMitGenau8000ZeilenWirdDasBrettGeladen)
{
    const auto& fall = GetParam();
    BrettUmgebung u;
    // Places 0, 5 and 4000 are written. 4000 is the highest of them, so a loaded board reports it
    // as the last place.
    const Platz null{.index = 0, .anzeige = QStringLiteral("Null"), .nachname = QStringLiteral("Nullmann")};
    const Platz fuenf{.index = 5, .login = QStringLiteral("fuenf"), .passwort = QStringLiteral("p"),
                      .anzeige = QStringLiteral("F\u00FCnf"), .status = 7, .notiz = QStringLiteral("n5"),
                      .zeit = QStringLiteral("02.03.2026 10:11")};
    const Platz viertausend{.index = 4000, .anzeige = QStringLiteral("Viertausend"), .label = 1};
    for (const Platz& p : {null, fuenf, viertausend})
        u.schreibe(p);
    // The change goes through a second connection to the same file and must touch exactly one row,
    // leaving 7999 or 8001 rows.
    if (*fall.aenderung) {
        ASSERT_EQ(u.zweite().db_ausfuehren(QString::fromUtf8(fall.aenderung)), 1);
    }
    u.neu_starten();

    // letzter_platz is read from the board the server built at the restart.
    EXPECT_EQ(u.server->blick().letzter_platz(), fall.letztes_objekt);
    const QString alle = u.als_admin()->mit_wort(QStringLiteral("ALLE_MITARBEITER")).value(0);
    // An unloaded board answers as a fresh file does: count 0 and one free place.
    if (fall.letztes_objekt == 0) {
        EXPECT_EQ(alle, QStringLiteral("ALLE_MITARBEITER\t0\t") + LEERER_PLATZ);
    } else {
        const QStringList f = felder(alle);
        // The word, the count, twelve fields for each of places 0 to 4000, and the empty piece
        // after the trailing TAB: 2 + 12 × 4001 + 1 = 48015 pieces.
        ASSERT_EQ(f.size(), 2 + 12 * 4001 + 1);
        EXPECT_EQ(f[1], QStringLiteral("4000"));
        EXPECT_EQ(f.last(), QString());  // trailing TAB
        EXPECT_EQ(platz_in(alle, 0), brett_felder(null));
        // Place 1 was never written, so it reads as a free place.
        EXPECT_EQ(platz_in(alle, 1).join(QChar(9)) + QChar(9), LEERER_PLATZ);  // free places before the last count
        EXPECT_EQ(platz_in(alle, 5), brett_felder(fuenf));
        EXPECT_EQ(platz_in(alle, 4000), brett_felder(viertausend));
    }
    // The login reads the database, loaded board or not.
    auto g = u.verbinde();
    EXPECT_EQ(melde_an(*g, QStringLiteral("fuenf"), QStringLiteral("p")),
              QStringLiteral("LOGIN_STATUS\t0\t0\t0\tF\u00FCnf\t02.03.2026 10:11\t7\t6\tn5"));
}

// Only the exact row count loads the board. One row missing or one row extra both leave the last
// place at 0.
INSTANTIATE_TEST_SUITE_P(Zeilen, Laden, testing::Values(
    Ladefall{"genau_8000", "", 4000},
    Ladefall{"nur_7999", "DELETE FROM tab_Mitarbeiter WHERE LNr = 8000", 0},
    Ladefall{"schon_8001", "INSERT INTO tab_Mitarbeiter (LNr, Login) VALUES (8001, 'x')", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Status, NeuerStatusMitDerZeitDesServersAnAlle)
{
    BrettUmgebung u;
    u.belege({{.index = 5, .login = QStringLiteral("fuenf"), .anzeige = QStringLiteral("F")}});
    auto admin = u.als_admin();
    auto andere = u.verbinde();
    // Both connections call vergiss before the request, so antworten below holds only what the
    // request caused.
    admin->vergiss();
    andere->vergiss();
    // The workstation's own time in f3 is never read.
    admin->sende(QStringLiteral("STATUS_NEU\t5\t3\t01.01.1999 00:00\tper Telefon"));
    warte_auf_marke(*admin, {admin.get(), andere.get()});
    // The time field of the reply is the server's TESTZEIT_TEXT, not the time the request carried.
    // The same line goes to the sender and to the other connection.
    const QString erwartet = QStringLiteral("NEUER_STATUS\t5\t3\t") + TESTZEIT_TEXT + QStringLiteral("\tper Telefon");
    EXPECT_EQ(antworten(*admin), QStringList{erwartet});
    EXPECT_EQ(antworten(*andere), QStringList{erwartet});

    // Row columns follow tab_Mitarbeiter: 5 is Notiz, 6 is status and 17 is zeit.
    const QStringList z = u.zeile(5);
    EXPECT_EQ(z[6], QStringLiteral("3"));
    EXPECT_EQ(z[17], TESTZEIT_TEXT);
    EXPECT_EQ(z[5], QStringLiteral("per Telefon"));
    // The board in memory holds the same three values as the row.
    const MitarbeiterDaten& m = u.server->blick().brett()[5];
    EXPECT_EQ(m.Status, 3);
    EXPECT_EQ(m.Zeit, TESTZEIT_TEXT);
    EXPECT_EQ(m.Notiz, QStringLiteral("per Telefon"));
}

TEST(Status, InfoNeuAendertNurDieNotiz)
{
    BrettUmgebung u;
    u.belege({{.index = 5, .login = QStringLiteral("fuenf"), .passwort = QStringLiteral("p"),
               .anzeige = QStringLiteral("F"), .status = 4, .notiz = QStringLiteral("alt"),
               .zeit = QStringLiteral("01.02.2026 07:30")}});
    // The sender is logged in as place 5 itself and still receives the broadcast.
    auto selbst = u.anmelden(QStringLiteral("fuenf"), QStringLiteral("p"));
    auto andere = u.verbinde();
    selbst->vergiss();
    andere->vergiss();
    // INFO_NEU carries only the place and the note. The reply reuses the stored status 4 and the
    // stored time.
    selbst->sende(QStringLiteral("INFO_NEU\t5\tneu"));
    warte_auf_marke(*selbst, {selbst.get(), andere.get()});
    const QStringList erwartet{QStringLiteral("NEUER_STATUS\t5\t4\t01.02.2026 07:30\tneu")};
    EXPECT_EQ(antworten(*selbst), erwartet);
    EXPECT_EQ(antworten(*andere), erwartet);

    const QStringList z = u.zeile(5);
    EXPECT_EQ(z[5], QStringLiteral("neu"));
    EXPECT_EQ(z[6], QStringLiteral("4"));
    EXPECT_EQ(z[17], QStringLiteral("01.02.2026 07:30"));
    EXPECT_EQ(u.server->blick().brett()[5].Notiz, QStringLiteral("neu"));
    EXPECT_EQ(u.server->blick().brett()[5].Zeit, QStringLiteral("01.02.2026 07:30"));
    // A note is no status change: no history line.
    EXPECT_FALSE(QFileInfo::exists(QDir(u.ordner.path()).filePath(QStringLiteral("Verlauf"))));
}

// One change request: target place, login, label flag and display name, and whether the server
// must store it. When gespeichert is false, only the sender gets LOGIN_DOPPELT and nothing
// changes.
struct Aenderungsfall {
    const char* name;
    int platz;
    const char* login;
    int label;
    const char* anzeige;
    bool gespeichert;  // else LOGIN_DOPPELT
};
void PrintTo(const Aenderungsfall& fall, std::ostream* os) { *os << fall.name; }

class Aendern : public testing::TestWithParam<Aenderungsfall> {};

TEST_P(Aendern, LoginDarfNurEinePersonTragen)
{
    const auto& fall = GetParam();
    BrettUmgebung u;
    // Place 3 owns a login of its own, and place 9 is a heading with label 1. Places 20 and 21
    // share one login, place 30 has a login with an umlaut, and the highest display name sits at
    // 30.
    u.belege({{.index = 3, .login = QStringLiteral("anna"), .anzeige = QStringLiteral("Anna")},
              {.index = 9, .anzeige = QStringLiteral("Kopf"), .label = 1},
              {.index = 20, .login = QStringLiteral("doppelt"), .anzeige = QStringLiteral("D1")},
              {.index = 21, .login = QStringLiteral("doppelt"), .anzeige = QStringLiteral("D2")},
              {.index = 30, .login = QStringLiteral("M\u00FCller"), .anzeige = QStringLiteral("M")}});
    auto admin = u.als_admin();
    auto andere = u.verbinde();
    const QStringList vorher = u.zeile(fall.platz);
    // A copy, not a reference, so the checks after a refused request compare against the state
    // before it.
    const MitarbeiterDaten m_vorher = u.server->blick().brett()[fall.platz];
    admin->vergiss();
    andere->vergiss();

    const QString login = QString::fromUtf8(fall.login);
    const QString anzeige = QString::fromUtf8(fall.anzeige);
    // Nachname, Vorname, phone, function and the flags 1 and 0 are the same in every case; only
    // place, login, display and label vary.
    const QString anfrage = aendern(fall.platz, QStringLiteral("Nach"), QStringLiteral("Vor"), login, anzeige,
                                    QStringLiteral("0815"), QStringLiteral("Chef"), 1, 0, fall.label);
    admin->sende(anfrage);
    warte_auf_marke(*admin, {admin.get(), andere.get()});

    const QStringList z = u.zeile(fall.platz);
    const MitarbeiterDaten& m = u.server->blick().brett()[fall.platz];
    if (fall.gespeichert) {
        EXPECT_EQ(antworten(*admin), QStringList{anfrage});
        EXPECT_EQ(antworten(*andere), QStringList{anfrage});
        const QStringList erwartet{QStringLiteral("Nach"), QStringLiteral("Vor"), login, anzeige,
                                   QStringLiteral("0815"), QStringLiteral("Chef"), QStringLiteral("1"),
                                   QStringLiteral("0"), QString::number(fall.label)};
        // Request values map to row columns: last name 1, first name 2, login 3, display 7, phone
        // 13, function 8, then the flags 14, 15 and 16.
        EXPECT_EQ((QStringList{z[1], z[2], z[3], z[7], z[13], z[8], z[14], z[15], z[16]}), erwartet);
        EXPECT_EQ(m.Login, login);
        EXPECT_EQ(m.Anzeige, anzeige);
        EXPECT_EQ(m.Funktion, QStringLiteral("Chef"));
        EXPECT_EQ(m.darf_fremdsehen, 1);
        EXPECT_EQ(m.ist_label, fall.label);
    } else {
        EXPECT_EQ(antworten(*admin), QStringList{QStringLiteral("LOGIN_DOPPELT")});
        // A refused change reaches no other connection.
        EXPECT_EQ(antworten(*andere), QStringList{});
        EXPECT_EQ(z, vorher);
        EXPECT_EQ(m.Login, m_vorher.Login);
        EXPECT_EQ(m.Anzeige, m_vorher.Anzeige);
    }

    // The last place rises to the changed place only when a display name is stored there, and it
    // never falls. Storing "S" at 7000 gives 7000; clearing the display at 30 keeps 30; a refused
    // request keeps 30.
    const int letztes = fall.gespeichert && !anzeige.isEmpty() ? std::max(30, fall.platz) : 30;
    EXPECT_EQ(u.server->blick().letzter_platz(), letztes);
    const QString alle = u.als_admin()->mit_wort(QStringLiteral("ALLE_MITARBEITER")).value(0);
    EXPECT_EQ(felder(alle).value(1), QString::number(letztes));
    // Field 5 of the place in the full list shows the new display when stored, else the old one.
    EXPECT_EQ(platz_in(alle, fall.platz).value(5), fall.gespeichert ? anzeige : m_vorher.Anzeige);
}

// The login check ignores case, folds umlauts and takes % literally. It finds the first place
// holding that login and passes when there is none, when that place is the target itself, or when
// label is 1. So place 21 loses to place 20, and an empty person login passes only at place 0, the
// first place with an empty login.
INSTANTIATE_TEST_SUITE_P(Faelle, Aendern, testing::Values(
    Aenderungsfall{"neuer_login", 12, "neu", 0, "Neu", true},
    Aenderungsfall{"fremder_login_andere_schreibweise", 12, "ANNA", 0, "X", false},
    Aenderungsfall{"fremder_login_umlaut", 12, "M\xC3\x9CLLER", 0, "X", false},
    Aenderungsfall{"fremder_login_fuer_ueberschrift", 12, "ANNA", 1, "X", true},
    Aenderungsfall{"eigener_login_bleibt", 3, "anna", 0, "Anna B.", true},
    Aenderungsfall{"eigener_login_andere_schreibweise", 3, "Anna", 0, "Anna", true},
    Aenderungsfall{"musterzeichen_ohne_bedeutung", 12, "ann%", 0, "X", true},
    Aenderungsfall{"leerer_login_person", 12, "", 0, "X", false},
    Aenderungsfall{"leerer_login_ueberschrift", 12, "", 1, "X", true},
    Aenderungsfall{"leerer_login_erster_gefundener_ist_selbst", 0, "", 0, "X", true},
    Aenderungsfall{"doppelt_erster_gefundener_ist_selbst", 20, "doppelt", 0, "D1", true},
    Aenderungsfall{"doppelt_erster_gefundener_ist_anderer", 21, "doppelt", 0, "D2", false},
    Aenderungsfall{"platz_7000_hebt_letztes_objekt", 7000, "siebentausend", 0, "S", true},
    Aenderungsfall{"anzeige_leeren_senkt_letztes_objekt_nicht", 30, "M\xC3\xBCller", 0, "", true},
    Aenderungsfall{"doppelt_hinter_letztem_objekt_hebt_nicht", 7000, "anna", 0, "S", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A field that is not there reads as the empty text, also for the login test.
TEST(Aendern, FehlenderLoginIstDerLeereLogin)
{
    BrettUmgebung u;
    auto admin = u.als_admin();
    admin->vergiss();
    // Only place and last name are sent, so the login reads as empty. Place 0 is the first place
    // holding the empty login, so the request for place 12 is refused and its last name stays
    // empty.
    admin->sende(QStringLiteral("MITARBEITER_\u00C4NDERN\t12\tNach"));
    warte_auf_marke(*admin, {admin.get()});
    EXPECT_EQ(antworten(*admin), QStringList{QStringLiteral("LOGIN_DOPPELT")});
    EXPECT_EQ(u.zeile(12)[1], QString());

    // Place 0 is the first place found with the empty login: stored, with the empty text.
    admin->vergiss();
    admin->sende(QStringLiteral("MITARBEITER_\u00C4NDERN\t0\tNach"));
    warte_auf_marke(*admin, {admin.get()});
    EXPECT_EQ(antworten(*admin), QStringList{QStringLiteral("MITARBEITER_\u00C4NDERN\t0\tNach")});
    EXPECT_EQ(u.zeile(0)[1], QStringLiteral("Nach"));
    // All 8000 rows still have an empty login and display; place 0 received only its last name.
    EXPECT_EQ(u.wert(QStringLiteral("SELECT count(*) FROM tab_Mitarbeiter WHERE Login = '' AND Anzeige = ''")),
              QStringLiteral("8000"));
}

TEST(Farben, AnAlleAusserDemAbsenderUndGespeichert)
{
    BrettUmgebung u;
    auto admin = u.als_admin();
    auto b = u.verbinde();
    auto c = u.verbinde();
    QStringList f;
    // ANZ_STATUS names follow the word, then ANZ_STATUS colours. Name 6 carries ß to check it
    // comes through unchanged.
    for (int i = 0; i < ANZ_STATUS; ++i)
        f.append(i == 6 ? QStringLiteral("au\u00DFer Haus") : QStringLiteral("Status %1").arg(i));
    for (int i = 0; i < ANZ_STATUS; ++i)
        f.append(QString::number(i * 1000 + 16000000));
    // The added TAB matches the trailing TAB of the welcome message, which the restart check below
    // compares against this text.
    const QString anfrage = nachricht(QStringLiteral("NEUE_FARBEN"), f) + QChar(9);
    for (auto* g : {admin.get(), b.get(), c.get()})
        g->vergiss();
    admin->sende(anfrage);
    warte_auf_marke(*admin, {admin.get(), b.get(), c.get()});
    // The sender gets nothing back; the two other connections get the request text unchanged.
    EXPECT_EQ(antworten(*admin), QStringList{});
    EXPECT_EQ(antworten(*b), QStringList{anfrage});
    EXPECT_EQ(antworten(*c), QStringList{anfrage});
    EXPECT_EQ(u.gemeinsam.status_liste[6].Name, QStringLiteral("au\u00DFer Haus"));
    // The colour of status 19 is 19 × 1000 + 16000000 = 16019000.
    EXPECT_EQ(u.gemeinsam.status_liste[19].Farbe, 16019000);

    // Read back from the database at the next start.
    u.gemeinsam.status_liste = {};
    u.neu_starten();
    auto neu = u.verbinde();
    EXPECT_EQ(neu->mit_wort(QStringLiteral("NEUE_FARBEN")).value(0), anfrage);
}

TEST(Msn, AnAlleMitAbsenderUndGespeichert)
{
    BrettUmgebung u;
    auto admin = u.als_admin();
    auto b = u.verbinde();
    QStringList f;
    for (int i = 0; i < ANZ_MSN; ++i)
        f.append(QStringLiteral("4711%1").arg(i));
    const QString anfrage = nachricht(QStringLiteral("NEUE_MSN"), f) + QChar(9);
    admin->vergiss();
    b->vergiss();
    admin->sende(anfrage);
    warte_auf_marke(*admin, {admin.get(), b.get()});
    // Unlike the colours, the numbers also go back to the sender.
    EXPECT_EQ(antworten(*admin), QStringList{anfrage});
    EXPECT_EQ(antworten(*b), QStringList{anfrage});
    // Stored one per row in LNr order, so the list reads 47110, 47111 and onward.
    EXPECT_EQ(u.wert(QStringLiteral("SELECT group_concat(msn, ',') FROM (SELECT msn FROM tab_msn ORDER BY LNr)")),
              f.join(u','));
    // A workstation that connects later is welcomed with them, whether or not
    // a workstation of the server's own program took them over.
    EXPECT_EQ(u.verbinde()->mit_wort(QStringLiteral("NEUE_MSN")).value(0), anfrage);

    u.neu_starten();
    EXPECT_EQ(u.verbinde()->mit_wort(QStringLiteral("NEUE_MSN")).value(0), anfrage);
}

// Each parameter goes into a status note, a note sent through INFO_NEU and every text field of a
// change, and must come back unchanged, both in the replies and from the file after a restart.
class FreieTexte : public testing::TestWithParam<const char*> {};

// Texts that look like SQL or paths are values like any other.
TEST_P(FreieTexte, KommenUnveraendertZurueck)
{
    const QString text = QString::fromUtf8(GetParam());
    BrettUmgebung u;
    u.belege({{.index = 5, .login = QStringLiteral("fuenf"), .anzeige = QStringLiteral("F")}});
    auto admin = u.als_admin();
    admin->vergiss();
    // The time field is empty; the reply carries the server's time instead.
    const QString status = QStringLiteral("STATUS_NEU\t5\t2\t\t") + text;
    // Place 6 was never written, so its reply keeps status 0 and an empty time.
    const QString info = QStringLiteral("INFO_NEU\t6\t") + text;
    const QString daten = aendern(7, text, text, text + QStringLiteral("_login"), text, text, text, 0, 0, 0);
    for (const QString& a : {status, info, daten})
        admin->sende(a);
    warte_auf_marke(*admin, {admin.get()});
    // Replies arrive in the order the requests were sent.
    EXPECT_EQ(antworten(*admin),
              (QStringList{QStringLiteral("NEUER_STATUS\t5\t2\t") + TESTZEIT_TEXT + QChar(9) + text,
                           QStringLiteral("NEUER_STATUS\t6\t0\t\t") + text, daten}));

    u.neu_starten();
    const QString alle = u.als_admin()->mit_wort(QStringLiteral("ALLE_MITARBEITER")).value(0);
    EXPECT_EQ(platz_in(alle, 5).value(3), text);
    EXPECT_EQ(platz_in(alle, 6).value(3), text);
    // Place 7 kept an empty note, status 0, empty time and zeroed flags; only the change's own
    // fields carry the text.
    EXPECT_EQ(platz_in(alle, 7),
              (QStringList{text, text, text + QStringLiteral("_login"), QString(), QStringLiteral("0"), text, text,
                           text, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QString()}));
}

INSTANTIATE_TEST_SUITE_P(Texte, FreieTexte, testing::Values(
    "x'); DROP TABLE tab_Mitarbeiter; --",
    "' OR '1'='1",
    "\"; UPDATE tab_pw SET pw = ''; --",
    "..\\..\\Verlauf\\2026-9.dat",
    "../../Mitarbeiter.db",
    "M\xC3\xBCller & S\xC3\xB6hne \xE2\x82\xAC 100%_"));

}  // namespace
