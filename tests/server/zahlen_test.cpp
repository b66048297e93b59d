// Numbers in requests: the range check and the handler read the same number,
// and a number too long for a double is too large, never 0.
#include "brett_daten.h"

#include <string>

namespace {

const QString ZU_LANG = QStringLiteral("1") + QString(400, u'0');

struct Zahlenfall {
    const char* name;
    QString anfrage;         // sent by the administrator
    QStringList anzeigen;    // Anzeige of places 0, 12, 13 and 40 afterwards, in the database and the copy
    QString status_0;        // status of place 0 afterwards
    qsizetype nachrichten;   // NEUER_STATUS and MITARBEITER_ÄNDERN that went out
};
void PrintTo(const Zahlenfall& fall, std::ostream* os) { *os << fall.name; }

class Zahlen : public testing::TestWithParam<Zahlenfall> {};

TEST_P(Zahlen, PruefungUndHandlerLesenDieselbeZahl)
{
    const auto& fall = GetParam();
    BrettUmgebung u;
    u.belege({{.index = 0, .anzeige = QStringLiteral("Null"), .status = 4},
              {.index = 12, .anzeige = QStringLiteral("Zwoelf")},
              {.index = 13, .anzeige = QStringLiteral("Dreizehn")}});
    auto admin = u.als_admin();
    admin->vergiss();
    admin->sende(fall.anfrage);
    warte_auf_marke(*admin, {admin.get()});

    QStringList in_db, im_speicher;
    for (int platz : {0, 12, 13, 40}) {
        in_db.append(u.zeile(platz)[7]);
        im_speicher.append(u.server->blick().brett()[platz].Anzeige);
    }
    EXPECT_EQ(in_db, fall.anzeigen);
    EXPECT_EQ(im_speicher, fall.anzeigen);
    EXPECT_EQ(u.zeile(0)[6], fall.status_0);
    EXPECT_EQ(admin->mit_wort(QStringLiteral("NEUER_STATUS")).size()
                  + admin->mit_wort(QStringLiteral("MITARBEITER_\u00C4NDERN")).size(),
              fall.nachrichten);
}

INSTANTIATE_TEST_SUITE_P(Tabelle, Zahlen, testing::Values(
    Zahlenfall{"tausch_ganz", QStringLiteral("TAUSCHEN\t12\t40"),
               {"Null", "", "Dreizehn", "Zwoelf"}, "4", 4},
    // 12.5 is place 12 to the range check, so it is place 12 that moves.
    Zahlenfall{"tausch_halb_zum_geraden", QStringLiteral("TAUSCHEN\t12.5\t40"),
               {"Null", "", "Dreizehn", "Zwoelf"}, "4", 4},
    Zahlenfall{"tausch_halb_nach_oben", QStringLiteral("TAUSCHEN\t12.51\t40"),
               {"Null", "Zwoelf", "", "Dreizehn"}, "4", 4},
    // -0.5 passes as place 0: LNr 1, never LNr 0.
    Zahlenfall{"tausch_minus_halb", QStringLiteral("TAUSCHEN\t-0.5\t40"),
               {"", "Zwoelf", "Dreizehn", "Null"}, "0", 4},
    Zahlenfall{"tausch_ziel_zu_lang", QStringLiteral("TAUSCHEN\t12\t") + ZU_LANG,
               {"Null", "Zwoelf", "Dreizehn", ""}, "4", 0},
    Zahlenfall{"status_platz_zu_lang", QStringLiteral("STATUS_NEU\t") + ZU_LANG + QStringLiteral("\t3\t\tn"),
               {"Null", "Zwoelf", "Dreizehn", ""}, "4", 0},
    Zahlenfall{"status_zu_lang", QStringLiteral("STATUS_NEU\t0\t") + ZU_LANG + QStringLiteral("\t\tn"),
               {"Null", "Zwoelf", "Dreizehn", ""}, "4", 0},
    Zahlenfall{"status_winzig_ist_null", QStringLiteral("STATUS_NEU\t0\t0.") + QString(400, u'0') + QStringLiteral("7\t\tn"),
               {"Null", "Zwoelf", "Dreizehn", ""}, "0", 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
