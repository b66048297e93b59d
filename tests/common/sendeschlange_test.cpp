// The outbound queue over devices without socket options: written plainly,
// in order, and a snapshot still takes the place of one not begun.
#include "common/sendeschlange.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

TEST(Sendeschlange, OhneSocketWirdSchlichtGeschrieben)
{
    QBuffer puffer;
    ASSERT_TRUE(puffer.open(QIODevice::WriteOnly));
    Sendeschlange s;
    s.setze_geraet(&puffer);
    const uint64_t erste = s.reihe_ein({"ab", "cd"});
    const uint64_t zweite = s.reihe_ein({"ef"}, Sendeschlange::clients_liste);
    EXPECT_NE(erste, 0u);
    EXPECT_TRUE(s.ist_gesendet(erste));
    EXPECT_TRUE(s.ist_gesendet(zweite));
    EXPECT_TRUE(s.leer());
    EXPECT_EQ(s.wartende_bytes(), 0);
    EXPECT_EQ(puffer.data(), QByteArray("abcdef"));
}

TEST(Sendeschlange, GeschlossenesGeraetNimmtNichts)
{
    QBuffer puffer;
    Sendeschlange s;
    s.setze_geraet(&puffer);  // not open: every write fails
    const uint64_t marke = s.reihe_ein({"ab"});
    EXPECT_TRUE(s.ist_gesendet(marke));
    EXPECT_EQ(s.reihe_ein({"cd"}), 0u);  // the failed device was dropped
    EXPECT_TRUE(puffer.data().isEmpty());
}

}  // namespace
