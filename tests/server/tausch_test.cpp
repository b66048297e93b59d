// The move of a place: two rows exchange everything but their key, and every connection hears of it.
#include "brett_daten.h"

#include <QFileInfo>

namespace {

// Columns the exchange carries; 0 (the key) and 9 to 12 stay with the row.
constexpr int TAUSCH_SPALTEN[] = {1, 2, 3, 4, 5, 6, 7, 8, 13, 14, 15, 16, 17};
// Together with TAUSCH_SPALTEN this covers columns 0 to 17 exactly once, so every column of a row
// is checked either as moved or as kept.
constexpr int BLEIBT[] = {0, 9, 10, 11, 12};

// The result follows the order of welche, not the column order, so a message's field order can be
// written directly, e.g. {6, 17, 5}.
QStringList spalten(const QStringList& zeile, std::initializer_list<int> welche)
{
    QStringList r;
    for (int s : welche)
        r.append(zeile[s]);
    return r;
}
// The same as above over a pointer range, used with the begin and end of the constant column
// arrays.
QStringList spalten(const QStringList& zeile, const int* von, const int* bis)
{
    QStringList r;
    for (const int* s = von; s != bis; ++s)
        r.append(zeile[*s]);
    return r;
}

// The broadcast every connection is expected to get for a place after the move: the place number,
// then columns 1, 2, 3, 7, 13, 8, 14, 15 and 16 in exactly that order.
QString mitarbeiter_aendern(int platz, const QStringList& z)
{
    return nachricht(QStringLiteral("MITARBEITER_\u00C4NDERN"),
                     QStringList{QString::number(platz)} + spalten(z, {1, 2, 3, 7, 13, 8, 14, 15, 16}));
}
// The status broadcast for a place carries only columns 6, 17 and 5 after the place number.
QString neuer_status(int platz, const QStringList& z)
{
    return nachricht(QStringLiteral("NEUER_STATUS"), QStringList{QString::number(platz)} + spalten(z, {6, 17, 5}));
}
// A row as ALLE_MITARBEITER carries the place.
QStringList im_brett(const QStringList& z)
{
    // Column 4 is not carried in the board entry.
    return spalten(z, {1, 2, 3, 5, 6, 7, 8, 13, 14, 15, 16, 17});
}

// Writes three rows, gives every row row-specific values in the reserve columns, restarts so the
// server loads them, and opens an admin, the user of place 12 and a plain viewer.
struct TauschUmgebung : BrettUmgebung {
    TauschUmgebung()
    {
        // Apostrophes and non-ASCII letters make sure the exchange carries such text unchanged
        // through both the database and the messages.
        schreibe({.index = 12, .login = QStringLiteral("wandert"), .passwort = QStringLiteral("pw1"),
                  .anzeige = QStringLiteral("O'Neil"), .nachname = QStringLiteral("O'Neil"),
                  .vorname = QStringLiteral("Se\u00E1n"), .funktion = QStringLiteral("Chef's B\u00FCro"),
                  .telefon = QStringLiteral("0815"), .status = 5, .notiz = QStringLiteral("it's me"),
                  .zeit = QStringLiteral("01.09.2026 07:00")});
        schreibe({.index = 20, .login = QStringLiteral("zweite"), .passwort = QStringLiteral("pw2"),
                  .anzeige = QStringLiteral("Zweite"), .fremdsehen = 1, .einstellen = 1, .status = 2,
                  .zeit = QStringLiteral("02.09.2026 08:00")});
        // A free place that still holds a status, a note and a time.
        schreibe({.index = 40, .status = 19, .notiz = QStringLiteral("frei"), .zeit = QStringLiteral("x")});
        // The update reaches every row, the free one included, with values that differ per LNr, so
        // a kept column that moved by mistake would show.
        EXPECT_EQ(zweite().db_ausfuehren(QStringLiteral("UPDATE tab_Mitarbeiter SET Reserve1 = 'a' || LNr, "
                                                      "Reserve2 = 'b' || LNr, Reserve3 = 'c' || LNr, "
                                                      "Reserve4 = 'd' || LNr")),
                  1);
        // The rows were written through a second connection; only a restart makes the server load
        // them.
        neu_starten();
        admin = als_admin();                                                      // connection 1
        wanderer = anmelden(QStringLiteral("wandert"), QStringLiteral("pw1"));   // connection 2, LNr 13
        zuschauer = verbinde();                                                   // connection 3
        // Clears the login and accept traffic so antworten later sees only what the exchange
        // caused.
        for (auto* g : alle())
            g->vergiss();
    }
    std::vector<Gegenstelle*> alle() { return {admin.get(), wanderer.get(), zuschauer.get()}; }

    std::unique_ptr<Gegenstelle> admin, wanderer, zuschauer;
};

// quelle and ziel are the places the server is expected to read from felder, e.g. " 11.6\t40.4" is
// read as 12 and 40.
struct Tauschfall {
    const char* name;
    const char* felder;
    int quelle;
    int ziel;
};
void PrintTo(const Tauschfall& fall, std::ostream* os) { *os << fall.name; }

class Tauschen : public testing::TestWithParam<Tauschfall> {};

TEST_P(Tauschen, ZeilenSpeicherUndAnmeldungenTauschen)
{
    const auto& fall = GetParam();
    TauschUmgebung u;
    const int q = fall.quelle, z = fall.ziel;
    const QStringList s_vorher = u.zeile(q), t_vorher = u.zeile(z);

    u.admin->sende(QStringLiteral("TAUSCHEN\t") + QLatin1String(fall.felder));
    warte_auf_marke(*u.admin, u.alle());
    // The source place is announced first with the target's old row, then the target with the
    // source's old row.
    const QStringList erwartet{mitarbeiter_aendern(q, t_vorher), neuer_status(q, t_vorher),
                               mitarbeiter_aendern(z, s_vorher), neuer_status(z, s_vorher)};
    for (Gegenstelle* g : u.alle())
        EXPECT_EQ(antworten(*g), erwartet);

    const QStringList s_nachher = u.zeile(q), t_nachher = u.zeile(z);
    const auto getauscht = std::begin(TAUSCH_SPALTEN), ende = std::end(TAUSCH_SPALTEN);
    // With q equal to z both reads are the same row, so the source is checked against the target's
    // old data only when they differ.
    EXPECT_EQ(spalten(t_nachher, getauscht, ende), spalten(s_vorher, getauscht, ende));
    if (q != z) {
        EXPECT_EQ(spalten(s_nachher, getauscht, ende), spalten(t_vorher, getauscht, ende));
    }
    EXPECT_EQ(spalten(s_nachher, std::begin(BLEIBT), std::end(BLEIBT)),
              spalten(s_vorher, std::begin(BLEIBT), std::end(BLEIBT)));
    EXPECT_EQ(spalten(t_nachher, std::begin(BLEIBT), std::end(BLEIBT)),
              spalten(t_vorher, std::begin(BLEIBT), std::end(BLEIBT)));
    // A move is no status change.
    EXPECT_FALSE(QFileInfo::exists(QDir(u.ordner.path()).filePath(QStringLiteral("Verlauf"))));

    // The server's copy: what the next login gets.
    const int letztes = std::max(20, z);  // the free place 40 has no display text
    // The target always gets the display text of place 12: for z = 40 the last place becomes 40,
    // for z = 12 or 20 it stays 20.
    EXPECT_EQ(u.server->blick().letzter_platz(), letztes);
    // A fresh admin login receives the board; its field 1 is the last place.
    const QString brett = u.als_admin()->mit_wort(QStringLiteral("ALLE_MITARBEITER")).value(0);
    EXPECT_EQ(felder(brett).value(1), QString::number(letztes));
    EXPECT_EQ(platz_in(brett, z), im_brett(s_vorher));
    EXPECT_EQ(platz_in(brett, q), im_brett(q == z ? s_vorher : t_vorher));

    // The moved user keeps his login on his connection: now his own place is the target.
    EXPECT_EQ(u.server->blick().sitzung(2).login_nr, z + 1);
    // Place 12 has no right to see or set others, so the status for q passes only when q equals z,
    // which is why eigene has one or two entries.
    u.wanderer->vergiss();
    u.wanderer->sende(QStringLiteral("STATUS_NEU\t%1\t7\t\tselbst").arg(z));
    u.wanderer->sende(QStringLiteral("STATUS_NEU\t%1\t8\t\tfremd").arg(q));
    warte_auf_marke(*u.wanderer, {u.wanderer.get()});
    QStringList eigene{QStringLiteral("NEUER_STATUS\t%1\t7\t%2\tselbst").arg(z).arg(TESTZEIT_TEXT)};
    if (q == z)
        eigene.append(QStringLiteral("NEUER_STATUS\t%1\t8\t%2\tfremd").arg(z).arg(TESTZEIT_TEXT));
    EXPECT_EQ(antworten(*u.wanderer), eigene);

    // Same login, same password, new place.
    auto wieder = u.verbinde();
    // The login reply's field 7 must now be the target's LNr, e.g. 41 for place 40.
    const QStringList antwort = felder(melde_an(*wieder, QStringLiteral("wandert"), QStringLiteral("pw1")));
    EXPECT_EQ(antwort.value(1), QStringLiteral("0"));
    EXPECT_EQ(antwort.value(4), QStringLiteral("O'Neil"));
    EXPECT_EQ(antwort.value(7), QString::number(z + 1));
}

INSTANTIATE_TEST_SUITE_P(Faelle, Tauschen, testing::Values(
    Tauschfall{"auf_freien_platz", "12\t40", 12, 40},
    Tauschfall{"zwei_personen", "12\t20", 12, 20},
    Tauschfall{"auf_sich_selbst", "12\t12", 12, 12},
    Tauschfall{"hinter_das_letzte_objekt", "12\t7000", 12, 7000},
    Tauschfall{"bruch_und_leerzeichen", " 11.6\t40.4", 12, 40}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameter is the LNr whose update is refused: 41 is the target row at place 40, 13 the
// source row at place 12.
class TauschenAbgelehnt : public testing::TestWithParam<int> {};

// Either update refused: both rows, the server's copy and the logins stay, and nobody hears of it.
TEST_P(TauschenAbgelehnt, AllesBleibtWieEsWar)
{
    TauschUmgebung u;
    const QStringList s_vorher = u.zeile(12), t_vorher = u.zeile(40);
    u.sperre(QStringLiteral("tab_Mitarbeiter"), QStringLiteral("OLD.LNr = %1").arg(GetParam()));
    u.admin->sende(QStringLiteral("TAUSCHEN\t12\t40"));
    warte_auf_marke(*u.admin, u.alle());
    for (Gegenstelle* g : u.alle())
        EXPECT_EQ(antworten(*g), QStringList{});
    EXPECT_EQ(u.zeile(12), s_vorher);
    EXPECT_EQ(u.zeile(40), t_vorher);
    // Connection 2 still holds LNr 13, and the server's board still shows the login at place 12
    // and none at place 40.
    EXPECT_EQ(u.server->blick().sitzung(2).login_nr, 13);
    EXPECT_EQ(u.server->blick().brett()[12].Login, QStringLiteral("wandert"));
    EXPECT_EQ(u.server->blick().brett()[40].Login, QString());
}

// The target row is written first, the source row second.
INSTANTIATE_TEST_SUITE_P(Zeile, TauschenAbgelehnt, testing::Values(41, 13));

}  // namespace
