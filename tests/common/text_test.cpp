/*
 * Holds the Windows-1252 conversions to a lossless round trip for all 256 byte values, to the
 * expected umlauts and euro sign, and to one '?' for each character the code page lacks. It also
 * checks ist_cp1252 and the case-insensitive compare.
 */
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

// Exactly the characters that come back from some byte are held.
TEST(Cp1252, HaeltGenauWasEinByteWird)
{
    QByteArray alle;
    for (int b = 0; b < 256; ++b)
        alle.append(char(b));
    for (const QChar c : aus_cp1252(alle))
        EXPECT_TRUE(ist_cp1252(c)) << int(c.unicode());
    // Greek, CJK, a Latin Extended letter, a line separator, the replacement character and both
    // halves of a surrogate pair all fall outside the code page.
    for (const char16_t c : {u'\u03A9', u'\u4E2D', u'\u0100', u'\u2028', u'\uFFFD', u'\xD83D', u'\xDE00'})
        EXPECT_FALSE(ist_cp1252(QChar(c))) << int(c);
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
