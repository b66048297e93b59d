// Appending a line whole or not at all.
#include "common/datei.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

QByteArray inhalt(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Files of this process may not grow beyond grenze bytes while it lives: a
// write across it is cut short, as on a disk that fills up.
class Dateigrenze {
public:
    explicit Dateigrenze(rlim_t grenze)
    {
        getrlimit(RLIMIT_FSIZE, &vorher);
        signal_vorher = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = vorher;
        r.rlim_cur = grenze;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~Dateigrenze()
    {
        setrlimit(RLIMIT_FSIZE, &vorher);
        std::signal(SIGXFSZ, signal_vorher);
    }

private:
    rlimit vorher{};
    void (*signal_vorher)(int) = nullptr;
};

TEST(ZeileAnhaengen, LegtDieDateiAnUndHaengtAn)
{
    QTemporaryDir ordner;
    const QString pfad = QDir(ordner.path()).filePath(QStringLiteral("2026-9.dat"));
    QString grund;
    EXPECT_TRUE(haenge_zeile_an(pfad, "a\t1\r\n", grund));
    EXPECT_TRUE(haenge_zeile_an(pfad, "b\t2\r\n", grund));
    EXPECT_EQ(inhalt(pfad), QByteArray("a\t1\r\nb\t2\r\n"));
}

TEST(ZeileAnhaengen, ZeileDieNurZumTeilPasstWirdWiederEntfernt)
{
    QTemporaryDir ordner;
    const QString pfad = QDir(ordner.path()).filePath(QStringLiteral("2026-9.dat"));
    QString grund;
    ASSERT_TRUE(haenge_zeile_an(pfad, "erste\t1\r\n", grund));
    {
        const Dateigrenze grenze(12);  // three bytes of the next line fit
        EXPECT_FALSE(haenge_zeile_an(pfad, "zweite\t2\r\n", grund));
        EXPECT_FALSE(grund.isEmpty());
    }
    EXPECT_EQ(inhalt(pfad), QByteArray("erste\t1\r\n"));
    EXPECT_TRUE(haenge_zeile_an(pfad, "dritte\t3\r\n", grund));
    EXPECT_EQ(inhalt(pfad), QByteArray("erste\t1\r\ndritte\t3\r\n"));
}

TEST(ZeileAnhaengen, NichtsGehtWennNichtsPasst)
{
    QString grund;
    EXPECT_FALSE(haenge_zeile_an(QStringLiteral("/dev/full"), "a\t1\r\n", grund));
    EXPECT_FALSE(grund.isEmpty());
    QTemporaryDir ordner;
    EXPECT_FALSE(haenge_zeile_an(QDir(ordner.path()).filePath(QStringLiteral("fehlt/2026-9.dat")), "a\t1\r\n", grund));
}

}  // namespace
