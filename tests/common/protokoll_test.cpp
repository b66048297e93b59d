/*
 * Checks the framing and field helpers of the message protocol. in_stuecke must cut a payload,
 * wrapped in the start and end markers, into hand-overs of the listed sizes without losing or
 * reordering a byte. felder and feld split on TAB and give an empty string for any missing field.
 * zeit_text, baue_hole_verlauf and lies_hier_verlauf are held to their exact text forms. The piece
 * cases sit at the edges of both piece sizes.
 */
#include "common/nachrichten.h"
#include "common/zeit.h"

#include <gtest/gtest.h>

namespace {

struct Stueckfall {
    qsizetype laenge;
    qsizetype stueck;
    QList<qsizetype> groessen;  // sizes of the hand-overs, markers included
};

class Stuecke : public testing::TestWithParam<Stueckfall> {};

TEST_P(Stuecke, SchneidetNachStueckgroesse)
{
    const auto& fall = GetParam();
    const QByteArray payload(fall.laenge, 'x');
    const QList<QByteArray> teile = in_stuecke(payload, fall.stueck);
    QList<qsizetype> groessen;
    for (const QByteArray& t : teile)
        groessen.append(t.size());
    EXPECT_EQ(groessen, fall.groessen);
    // Joining all pieces must give exactly the markers plus the payload, so each row's sizes add
    // up to laenge + 11: for 20000 bytes, 10001 + 10000 + 10 = 20011.
    EXPECT_EQ(teile.join(), g_msg_anfang + payload + g_msg_ende);
}

INSTANTIATE_TEST_SUITE_P(Grenzen, Stuecke, testing::Values(
    Stueckfall{0, STUECK_SERVER, {11}},
    Stueckfall{10000, STUECK_SERVER, {10011}},
    Stueckfall{10001, STUECK_SERVER, {10001, 11}},
    Stueckfall{20000, STUECK_SERVER, {10001, 10000, 10}},
    Stueckfall{32000, STUECK_CLIENT, {32011}},
    Stueckfall{32001, STUECK_CLIENT, {32001, 11}}));

TEST(Felder, FehlendesFeldIstLeer)
{
    const QStringList f = felder(QStringLiteral("NEUE_MSN\t1\t2\t"));
    EXPECT_EQ(feld(f, 0), QStringLiteral("NEUE_MSN"));
    EXPECT_EQ(feld(f, 2), QStringLiteral("2"));
    // The closing TAB leaves an empty field 3, and index 99, past the end, is read as empty too
    // rather than failing.
    EXPECT_EQ(feld(f, 3), QString());
    EXPECT_EQ(feld(f, 99), QString());
    EXPECT_EQ(schluesselwort(QStringLiteral("LOGIN_DOPPELT")), QStringLiteral("LOGIN_DOPPELT"));
    EXPECT_EQ(nachricht(QStringLiteral("A"), {QStringLiteral("1"), QString()}), QStringLiteral("A\t1\t"));
}

TEST(Zeit, SechzehnZeichenMitFuehrendenNullen)
{
    // The seconds, 59 here, are cut off, not rounded up to 05:07.
    const QString t = zeit_text(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 59)));
    EXPECT_EQ(t, QStringLiteral("04.03.2026 05:06"));
}

TEST(Verlauf, AnfrageOhneTabAmEnde)
{
    EXPECT_EQ(baue_hole_verlauf(12, QStringLiteral("2026-5")), QStringLiteral("HOLE_VERLAUF\t12\t2026-5"));
}

struct Paarfall {
    const char* name;
    const char* payload;
    QList<VerlaufPaar> paare;
};

class VerlaufPaare : public testing::TestWithParam<Paarfall> {};

TEST_P(VerlaufPaare, NimmtFelderPaarweise)
{
    EXPECT_EQ(lies_hier_verlauf(QString::fromUtf8(GetParam().payload)), GetParam().paare);
}

INSTANTIATE_TEST_SUITE_P(Antworten, VerlaufPaare, testing::Values(
    Paarfall{"leer", "HIER_VERLAUF\t", {}},
    Paarfall{"wort_allein", "HIER_VERLAUF", {}},
    Paarfall{"zwei_paare", "HIER_VERLAUF\t03.12.2026 08:00\t2\t04.12.2026 09:15\t07\t",
             {{"03.12.2026 08:00", "2"}, {"04.12.2026 09:15", "07"}}},
    Paarfall{"ohne_letzten_tab", "HIER_VERLAUF\t03.12.2026 08:00\t2", {{"03.12.2026 08:00", "2"}}},
    // A time whose status field is the empty one behind the closing TAB.
    Paarfall{"halbes_paar", "HIER_VERLAUF\t03.12.2026 08:00\t2\t04.12.2026 09:15\t",
             {{"03.12.2026 08:00", "2"}, {"04.12.2026 09:15", ""}}}),
    [](const testing::TestParamInfo<Paarfall>& info) { return std::string(info.param.name); });

}  // namespace
