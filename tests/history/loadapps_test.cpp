// The month chart built from one HIER_VERLAUF answer: rows per day and the
// bars the chart holds, for a December with "now" on the 15th at 15:00.
#include "verlauf_hilfen.h"

namespace {

// A bar drawn without colour.
constexpr std::nullopt_t KEINE = std::nullopt;
constexpr int32_t DEZEMBER_2026 = 46357;  // day number of 1.12.2026

// payload is the raw answer text, zeilen the expected row count, and balken the expected bars in
// row order.
struct Chartfall {
    const char* name;
    const char* payload;
    int zeilen;
    std::vector<Balkenbild> balken;
};

class Monatschart : public VerlaufTest, public testing::WithParamInterface<Chartfall> {};

TEST_P(Monatschart, ZeilenUndBalken)
{
    const Chartfall& fall = GetParam();
    login_vom_server(client, 1, 0);
    f->Form_Load();
    // Nothing of an earlier answer stays.
    f->LoadApps(QStringLiteral("HIER_VERLAUF\t01.12.2026 08:00\t1\t20.12.2026 08:00\t2\t"));

    f->LoadApps(QString::fromUtf8(fall.payload));

    const Zeitplan& s = *kind<Zeitplan>(*f, "ctSchedule1");
    // One row per day of the month, up to the last day that has a record. For example, a record on
    // 5.12 gives five rows titled "1" to "5".
    ASSERT_EQ(s.zeilen().size(), fall.zeilen);
    for (int d = 0; d < fall.zeilen; ++d)
        EXPECT_EQ(s.zeilen()[d].titel, QString::number(d + 1));
    EXPECT_EQ(balken_von(s), fall.balken);
    for (const Zeitplan::Zeile& z : s.zeilen())
        for (const Zeitplan::Balken& b : z.balken) {
            // Every bar carries the day number of 1.12.2026, whatever its row. The row gives the
            // day, and start and end are minutes within that day.
            EXPECT_EQ(b.tag_von, DEZEMBER_2026);
            EXPECT_EQ(b.tag_bis, DEZEMBER_2026);
        }
}

// Traced example: a record at 03.12 08:00 with status 2 puts a bar in row 2 from minute 480 to 750
// (12:30), with text "270", their difference. Status 5 then runs on to 1440 and fills all of day
// 4. Today, the 15th, ends at minute 900, the 15:00 clock, so a record at 16:00 gives 960..900 and
// "-60". Status 25 and 20 draw without colour but are carried on, and "07" counts as 7. An
// unreadable record in between is skipped, but one at the end leaves no rows at all.
INSTANTIATE_TEST_SUITE_P(Antworten, Monatschart, testing::Values(
    Chartfall{"ohne_paare", "HIER_VERLAUF\t", 0, {}},
    Chartfall{"zwei_tage_und_einer_dazwischen",
              "HIER_VERLAUF\t03.12.2026 08:00\t2\t03.12.2026 12:30\t5\t05.12.2026 09:15\t0\t", 5,
              {{2, 480, 750, farbe_von(2), "270"}, {2, 750, 1440, farbe_von(5), "690"},
               {3, 0, 1440, farbe_von(5), "1440"},
               {4, 0, 555, farbe_von(5), "555"}, {4, 555, 1440, farbe_von(0), "885"}}},
    // Nothing is known before the month's first record: no carry-over on its day.
    Chartfall{"erster_eintrag_am_fuenften", "HIER_VERLAUF\t05.12.2026 10:00\t1\t", 5,
              {{4, 600, 1440, farbe_von(1), "840"}}},
    Chartfall{"heute_bis_zur_jetzigen_minute",
              "HIER_VERLAUF\t14.12.2026 20:00\t3\t15.12.2026 14:10\t4\t", 15,
              {{13, 1200, 1440, farbe_von(3), "240"},
               {14, 0, 850, farbe_von(3), "850"}, {14, 850, 900, farbe_von(4), "50"}}},
    // The server's clock ahead of the workstation's.
    Chartfall{"heute_nach_der_jetzigen_minute", "HIER_VERLAUF\t15.12.2026 16:00\t1\t", 15,
              {{14, 960, 900, farbe_von(1), "-60"}}},
    Chartfall{"zwei_zur_selben_minute", "HIER_VERLAUF\t02.12.2026 08:00\t1\t02.12.2026 08:00\t2\t", 2,
              {{1, 480, 480, farbe_von(1), "0"}, {1, 480, 1440, farbe_von(2), "960"}}},
    Chartfall{"status_20_und_mehr_ohne_farbe_weitergetragen",
              "HIER_VERLAUF\t01.12.2026 08:00\t25\t03.12.2026 10:00\t07\t04.12.2026 11:00\t20\t", 4,
              {{0, 480, 1440, KEINE, "960"}, {1, 0, 1440, KEINE, "1440"},
               {2, 0, 600, KEINE, "600"}, {2, 600, 1440, farbe_von(7), "840"},
               {3, 0, 660, farbe_von(7), "660"}, {3, 660, 1440, KEINE, "780"}}},
    // A status below 0 draws without colour and carries nothing on.
    Chartfall{"negativer_status", "HIER_VERLAUF\t01.12.2026 08:00\t-1\t03.12.2026 09:00\t1\t", 3,
              {{0, 480, 1440, KEINE, "960"}, {2, 540, 1440, farbe_von(1), "900"}}},
    Chartfall{"status_ohne_zahl_ist_0", "HIER_VERLAUF\t02.12.2026 08:00\tfrei\t", 2,
              {{1, 480, 1440, farbe_von(0), "960"}}},
    Chartfall{"unlesbares_datum_dazwischen",
              "HIER_VERLAUF\t02.12.2026 08:00\t1\tkaputt\t2\t04.12.2026 09:00\t3\t", 4,
              {{1, 480, 1440, farbe_von(1), "960"}, {2, 0, 1440, farbe_von(1), "1440"},
               {3, 0, 540, farbe_von(1), "540"}, {3, 540, 1440, farbe_von(3), "900"}}},
    Chartfall{"unlesbare_uhrzeit_zuletzt",
              "HIER_VERLAUF\t02.12.2026 08:00\t1\t02.12.2026 8h\t2\t", 0, {}},
    Chartfall{"unlesbares_datum_zuletzt", "HIER_VERLAUF\t02.12.2026 08:00\t1\t32.12.2026 09:00\t2\t", 0, {}},
    Chartfall{"ohne_letzten_tab", "HIER_VERLAUF\t03.12.2026 08:00\t2", 3,
              {{2, 480, 1440, farbe_von(2), "960"}}}),
    [](const testing::TestParamInfo<Chartfall>& info) { return std::string(info.param.name); });

TEST_F(VerlaufTest, EintraegeDerLetztenAntwort)
{
    f->Form_Load();
    f->LoadApps(QStringLiteral("HIER_VERLAUF\t03.12.2026 08:00\t07\tkaputt\tx\t"));
    // Both pairs count as entries, the unreadable one included.
    ASSERT_EQ(f->anzahl_eintraege(), 2);
    ASSERT_EQ(f->verlauf().size(), 2);
    EXPECT_EQ(f->verlauf()[0].datum, QStringLiteral("03.12.2026"));
    EXPECT_EQ(f->verlauf()[0].zeitpunkt, QStringLiteral("03.12.2026 08:00"));
    EXPECT_EQ(f->verlauf()[0].tag, 3);
    EXPECT_EQ(f->verlauf()[0].status, QStringLiteral("7"));
    // The pair with date "kaputt" gets day 0, and its status "x" is stored as "0". The readable
    // pair's "07" is stored as "7", and its day is the day of the month.
    EXPECT_EQ(f->verlauf()[1].tag, 0);
    EXPECT_EQ(f->verlauf()[1].status, QStringLiteral("0"));
}

}  // namespace
