// The timed step and the wait on the event loop, on the real clock and on one
// in the test's hands.
#include "common/uhr.h"
#include "common/warten.h"
#include "test_hilfen.h"

#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// On the real clock the step runs from whatever event loop runs, a modal window's too.
TEST(Wecker, LaeuftAuchInDerSchleifeEinesFensters)
{
    Uhr uhr;
    Wecker w(uhr);
    QDialog fenster;
    bool lief = false;
    w.stelle(uhr.jetzt().addMSecs(20), [&] {
        lief = true;
        fenster.close();
    });
    EXPECT_FALSE(lief);
    QTimer::singleShot(5000, &fenster, &QDialog::close);
    fenster.exec();
    EXPECT_TRUE(lief);
    EXPECT_FALSE(w.gestellt());
}

struct Gestellt : testing::Test {
    Gestellt() { uhr.jetzt = [this] { return jetzt; }; }
    void vergehen(int ms)
    {
        jetzt = jetzt.addMSecs(ms);
        emit uhr.gestellt();
    }
    QDateTime jetzt{QDate(2026, 12, 15), QTime(23, 59, 55)};
    Uhr uhr;
};

TEST_F(Gestellt, WeckerFolgtDerUhrUndLaesstSichVerwerfen)
{
    Wecker w(uhr);
    int laeufe = 0;
    w.stelle(jetzt.addSecs(10), [&] { ++laeufe; });
    vergehen(9999);
    pumpe_fuer(20);
    EXPECT_EQ(laeufe, 0);
    vergehen(1);  // past midnight
    EXPECT_EQ(laeufe, 1);
    vergehen(20000);
    EXPECT_EQ(laeufe, 1);

    w.stelle(jetzt.addSecs(10), [&] { ++laeufe; });
    w.stoppe();
    vergehen(20000);
    EXPECT_EQ(laeufe, 1);
    EXPECT_FALSE(w.gestellt());
}

TEST_F(Gestellt, WartenEndetMitBedingungFristOderEnde)
{
    int16_t g_ende = 0;
    bool da = false;
    QTimer::singleShot(0, [&] { da = true; });
    warte_auf([&] { return da; }, g_ende, uhr, jetzt.addSecs(6));
    EXPECT_TRUE(da);

    // The deadline on this clock; events meanwhile let the wait look again.
    QTimer schritt;
    QObject::connect(&schritt, &QTimer::timeout, [&] { vergehen(1000); });
    schritt.start(1);
    const QDateTime anfang = jetzt;
    warte_auf([] { return false; }, g_ende, uhr, anfang.addSecs(6));
    EXPECT_GE(anfang.msecsTo(jetzt), 6000);
    schritt.stop();

    QTimer::singleShot(0, [&] { g_ende = 1; });
    warte_auf([] { return false; }, g_ende, uhr);
    EXPECT_EQ(g_ende, 1);
}

}  // namespace
