#include "common/text.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1252, JedesByteKommtUnveraendertZurueck)
{
    QByteArray alle;
    for (int b = 0; b < 256; ++b)
        alle.append(char(b));
    EXPECT_EQ(nach_cp1252(aus_cp1252(alle)), alle);
}

TEST(Cp1252, SonderzeichenUndUmlaute)
{
    EXPECT_EQ(aus_cp1252("\xC4\xD6\xDC\xE4\xF6\xFC\xDF"), QStringLiteral("ÄÖÜäöüß"));
    EXPECT_EQ(aus_cp1252("\x80"), QStringLiteral("€"));
    EXPECT_EQ(nach_cp1252(u"MITARBEITER_ÄNDERN"), QByteArray("MITARBEITER_\xC4NDERN"));
    EXPECT_EQ(nach_cp1252(u"€"), QByteArray("\x80"));
    // A character Windows-1252 lacks still takes one byte.
    EXPECT_EQ(nach_cp1252(u"a\u4E2Db"), QByteArray("a?b"));
}

TEST(OhneGrossKlein, FaltetUmlaute)
{
    EXPECT_TRUE(gleich_ohne_gross_klein(u"Müller", u"MÜLLER"));
    EXPECT_TRUE(gleich_ohne_gross_klein(u"öse", u"ÖSE"));
    EXPECT_FALSE(gleich_ohne_gross_klein(u"Muller", u"Müller"));
    EXPECT_FALSE(gleich_ohne_gross_klein(u"abc", u"abcd"));
    EXPECT_TRUE(gleich_ohne_gross_klein(u"", u""));
}

}  // namespace
