/*
 * Checks lies_zahl, which reads the leading number of a text or of wire bytes into the given
 * integer width. Leading blanks and a sign are allowed. Halves round to the even neighbour (2.5 to
 * 2, 3.5 to 4) and anything more than half rounds up (2.51 to 3). Texts such as "abc", "-" or "-
 * 5" give 0, and a value outside the target type gives no value.
 */
#include "common/zahl.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct Fall {
    const char* text;
    std::optional<int16_t> erwartet;
};

// More digits than a double holds: too large for any field, never 0.
const std::string ZU_LANG = "1" + std::string(400, '0');
// Negative and followed by junk, it must still count as out of range rather than 0.
const std::string ZU_LANG_NEGATIV = "-" + ZU_LANG + "x";
const std::string WINZIG = "0." + std::string(400, '0') + "1";

class Zahl16 : public testing::TestWithParam<Fall> {};

TEST_P(Zahl16, LiestFuehrendeZahl)
{
    EXPECT_EQ(lies_zahl<int16_t>(QString::fromUtf8(GetParam().text)), GetParam().erwartet);
}

// The bytes of a field on the wire follow the same rule.
TEST_P(Zahl16, AusBytesWieAusText)
{
    EXPECT_EQ(lies_zahl<int16_t>(QByteArrayView(GetParam().text)), GetParam().erwartet);
}

INSTANTIATE_TEST_SUITE_P(Texte, Zahl16, testing::Values(
    Fall{"12", 12}, Fall{"", 0}, Fall{"abc", 0}, Fall{"7abc", 7}, Fall{"-3", -3}, Fall{"+4", 4},
    Fall{"  9", 9}, Fall{"2.5", 2}, Fall{"3.5", 4}, Fall{"-2.5", -2}, Fall{"0.5", 0}, Fall{"1.5x", 2},
    Fall{"2.51", 3}, Fall{"32767", 32767}, Fall{"32768", std::nullopt}, Fall{"-32768", -32768},
    Fall{"-32769", std::nullopt}, Fall{"99999999999999999999", std::nullopt}, Fall{"1e3", 1},
    Fall{"- 5", 0}, Fall{".5", 0}, Fall{"19", 19}, Fall{ZU_LANG.c_str(), std::nullopt},
    Fall{ZU_LANG_NEGATIV.c_str(), std::nullopt}, Fall{WINZIG.c_str(), 0}, Fall{"-", 0}, Fall{".", 0}));

TEST(Zahl, BreiteDesZielfeldsEntscheidet)
{
    EXPECT_EQ(lies_zahl<int32_t>(u"8000"), 8000);
    EXPECT_EQ(lies_zahl<int32_t>(u"2147483647"), 2147483647);
    EXPECT_EQ(lies_zahl<int32_t>(u"2147483648"), std::nullopt);
    EXPECT_EQ(zahl_oder_0<int16_t>(u"70000"), 0);
}

}  // namespace
