// The timed steps, on the real clock and on one in the test's hands.
#include "common/uhr.h"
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
    w.stelle(20, [&] {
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
    Gestellt()
    {
        uhr.jetzt = [this] { return wand; };
        uhr.monoton = [this] {
            ++abfragen;
            return ms;
        };
    }
    void vergehen(int d)
    {
        ms += d;
        wand = wand.addMSecs(d);
        emit uhr.gestellt();
    }
    // The wall clock alone is set, as a person or a time server does.
    void wanduhr_stellen(int s)
    {
        wand = wand.addSecs(s);
        emit uhr.gestellt();
    }
    QDateTime wand{QDate(2026, 12, 15), QTime(23, 59, 55)};
    qint64 ms = 5000;
    int abfragen = 0;  // how often the monotonic clock was read
    Uhr uhr;
};

TEST_F(Gestellt, WeckerFolgtDerUhrUndLaesstSichVerwerfen)
{
    Wecker w(uhr);
    int laeufe = 0;
    w.stelle(10000, [&] { ++laeufe; });
    vergehen(9999);
    // The timer, a millisecond away now, fires and finds the step not yet due.
    const int vorher = abfragen;
    ASSERT_TRUE(warte_bis([&] { return abfragen > vorher; }));
    EXPECT_EQ(laeufe, 0);
    vergehen(1);  // past midnight on the wall clock
    EXPECT_EQ(laeufe, 1);
    vergehen(20000);
    EXPECT_EQ(laeufe, 1);

    w.stelle(10000, [&] { ++laeufe; });
    w.stoppe();
    vergehen(20000);
    EXPECT_EQ(laeufe, 1);
    EXPECT_FALSE(w.gestellt());
}

// Setting the wall clock back or on neither holds a step nor brings it forward.
TEST_F(Gestellt, WanduhrVerschiebtKeinenSchritt)
{
    for (const int sprung : {-60, -3600, 3600}) {
        SCOPED_TRACE(sprung);
        Wecker w(uhr);
        int laeufe = 0;
        w.stelle(10000, [&] { ++laeufe; });
        vergehen(4000);
        wanduhr_stellen(sprung);
        EXPECT_EQ(laeufe, 0);
        vergehen(5999);
        EXPECT_EQ(laeufe, 0);
        vergehen(1);
        EXPECT_EQ(laeufe, 1);
    }
}

// A second step does not replace the first: each runs at its own time, in
// the order of their times, and a step may set another.
TEST_F(Gestellt, ZweiterSchrittErsetztDenErstenNicht)
{
    Wecker w(uhr);
    QStringList lauf;
    w.stelle(3000, [&] { lauf << "a"; });
    w.stelle(1000, [&] {
        lauf << "b";
        w.stelle(0, [&] { lauf << "c"; });
    });
    vergehen(1000);
    EXPECT_EQ(lauf, (QStringList{"b", "c"}));
    EXPECT_TRUE(w.gestellt());
    vergehen(2000);
    EXPECT_EQ(lauf, (QStringList{"b", "c", "a"}));
    EXPECT_FALSE(w.gestellt());
}

}  // namespace
