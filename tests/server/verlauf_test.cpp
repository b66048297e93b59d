// The monthly history files: writing a line per status change and reading a place's month.
#include "brett_daten.h"

#include <QFileInfo>

namespace {

QString status_neu(int platz, int status)
{
    return QStringLiteral("STATUS_NEU\t%1\t%2\t\tnotiz").arg(platz).arg(status);
}

TEST(VerlaufSchreiben, EineZeileJeStatuswechselEinesPlatzesMitLogin)
{
    QDateTime jetzt = testzeit();
    BrettUmgebung u({.uhr = [&] { return jetzt; }});
    u.belege({{.index = 3, .login = QStringLiteral("M\u00FCller"), .anzeige = QStringLiteral("M")},
              {.index = 4, .anzeige = QStringLiteral("ohne Login")}});
    auto admin = u.als_admin();
    const QString ordner = QDir(u.ordner.path()).filePath(QStringLiteral("Verlauf"));
    ASSERT_FALSE(QFileInfo::exists(ordner));

    admin->sende(status_neu(3, 5));
    admin->sende(status_neu(4, 6));                      // no login: no line
    admin->sende(QStringLiteral("INFO_NEU\t3\tnur notiz"));  // no status change: no line
    admin->sende(status_neu(3, 1));
    warte_auf_marke(*admin, {admin.get()});
    jetzt = QDateTime(QDate(2026, 10, 1), QTime(0, 0, 30));
    admin->sende(status_neu(3, 12));
    warte_auf_marke(*admin, {admin.get()});

    EXPECT_EQ(QDir(ordner).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{QStringLiteral("2026-10.dat"), QStringLiteral("2026-9.dat")}));
    // Windows-1252 bytes, CR LF.
    EXPECT_EQ(lies_datei(u.verlauf_datei(QStringLiteral("2026-9"))),
              QByteArray("M\xFCller\t03.09.2026 08:05\t5\r\nM\xFCller\t03.09.2026 08:05\t1\r\n"));
    EXPECT_EQ(lies_datei(u.verlauf_datei(QStringLiteral("2026-10"))),
              QByteArray("M\xFCller\t01.10.2026 00:00\t12\r\n"));
}

struct Lesefall {
    const char* name;
    int platz;
    const char* monat;
    QStringList erwartet;
};
void PrintTo(const Lesefall& fall, std::ostream* os) { *os << fall.name; }

const QStringList KEIN_VERLAUF{QStringLiteral("HIER_KEIN_VERLAUF"), QStringLiteral("HIER_VERLAUF\t")};

class VerlaufLesen : public testing::TestWithParam<Lesefall> {};

TEST_P(VerlaufLesen, NurMonatsdateienDesSchreibers)
{
    const auto& fall = GetParam();
    BrettUmgebung u;
    u.belege({{.index = 3, .login = QStringLiteral("Anna"), .anzeige = QStringLiteral("A")},
              {.index = 4, .login = QStringLiteral("bernd"), .anzeige = QStringLiteral("B")},
              {.index = 5, .anzeige = QStringLiteral("ohne Login")}});
    QDir ordner(u.ordner.path());
    ASSERT_TRUE(ordner.mkpath(QStringLiteral("Verlauf/2026-1")));
    schreibe_datei(u.verlauf_datei(QStringLiteral("2026-9")),
                   "Anna\t01.09.2026 08:00\t1\r\n"
                   "bernd\t01.09.2026 08:01\t2\r\n"
                   "ANNA\t02.09.2026 09:30\t3\r\n"
                   "Annabell\t02.09.2026 09:31\t4\r\n"
                   "kaputt\r\n");
    // Files that a month name of another form would reach: each would give a line of Anna.
    const QByteArray fremd = "Anna\tVERBOTEN\t9\r\n";
    for (const char* name : {"Verlauf/2026-09.dat", "Verlauf/2026-13.dat", "Verlauf/2026-0.dat", "Verlauf/abc.dat",
                             "Verlauf/.dat", "Verlauf/-9.dat", "Verlauf/..\\x.dat", "Verlauf/x.dat", "x.dat",
                             "Verlauf/2026-9\n.dat", "Verlauf/ 2026-9.dat"})
        schreibe_datei(ordner.filePath(QString::fromUtf8(name)), fremd);

    auto admin = u.als_admin();
    auto andere = u.verbinde();
    admin->vergiss();
    andere->vergiss();
    admin->sende(QStringLiteral("HOLE_VERLAUF\t%1\t").arg(fall.platz) + QString::fromUtf8(fall.monat));
    warte_auf_marke(*admin, {admin.get(), andere.get()});
    EXPECT_EQ(antworten(*admin), fall.erwartet) << admin->empfangen().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(antworten(*andere), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Monate, VerlaufLesen, testing::Values(
    Lesefall{"zeilen_des_logins_ohne_gross_klein", 3, "2026-9",
             {QStringLiteral("HIER_VERLAUF\t01.09.2026 08:00\t1\t02.09.2026 09:30\t3\t")}},
    Lesefall{"anderer_platz", 4, "2026-9", {QStringLiteral("HIER_VERLAUF\t01.09.2026 08:01\t2\t")}},
    Lesefall{"platz_ohne_login", 5, "2026-9", {QStringLiteral("HIER_VERLAUF\t")}},
    Lesefall{"monat_ohne_datei", 3, "2026-8", KEIN_VERLAUF},
    Lesefall{"fuehrende_null", 3, "2026-09", KEIN_VERLAUF},
    Lesefall{"monat_13", 3, "2026-13", KEIN_VERLAUF},
    Lesefall{"monat_0", 3, "2026-0", KEIN_VERLAUF},
    Lesefall{"ohne_jahr", 3, "-9", KEIN_VERLAUF},
    Lesefall{"buchstaben", 3, "abc", KEIN_VERLAUF},
    Lesefall{"leer", 3, "", KEIN_VERLAUF},
    Lesefall{"rueckstrich", 3, "..\\x", KEIN_VERLAUF},
    Lesefall{"nach_oben", 3, "../x", KEIN_VERLAUF},
    Lesefall{"ueber_einen_ordner", 3, "2026-1/../x", KEIN_VERLAUF},
    Lesefall{"zeilenende_danach", 3, "2026-9\n", KEIN_VERLAUF},
    Lesefall{"leerzeichen_davor", 3, " 2026-9", KEIN_VERLAUF}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VerlaufLesen, ZeilenEinesFrueherenLoginsGehoerenNichtMehrDazu)
{
    BrettUmgebung u;
    u.belege({{.index = 3, .login = QStringLiteral("Anna"), .anzeige = QStringLiteral("A")}});
    auto admin = u.als_admin();
    admin->sende(status_neu(3, 1));
    admin->sende(QStringLiteral("MITARBEITER_\u00C4NDERN\t3\t\t\tAnna2\tA\t\t\t0\t0\t0"));
    admin->sende(status_neu(3, 2));
    warte_auf_marke(*admin, {admin.get()});
    admin->vergiss();
    admin->sende(QStringLiteral("HOLE_VERLAUF\t3\t2026-9"));
    warte_auf_marke(*admin, {admin.get()});
    EXPECT_EQ(antworten(*admin), QStringList{QStringLiteral("HIER_VERLAUF\t") + TESTZEIT_TEXT + QStringLiteral("\t2\t")});
    EXPECT_EQ(lies_datei(u.verlauf_datei(QStringLiteral("2026-9"))).count('\n'), 2);
}

// A line holding a marker byte would cut the answer, or carry a message of
// its own to the workstation: it is left out, as an unreadable line is.
TEST(VerlaufLesen, ZeilenMitMarkenBleibenDraussen)
{
    BrettUmgebung u;
    u.belege({{.index = 3, .login = QStringLiteral("Anna"), .anzeige = QStringLiteral("A")}});
    ASSERT_TRUE(QDir(u.ordner.path()).mkpath(QStringLiteral("Verlauf")));
    schreibe_datei(u.verlauf_datei(QStringLiteral("2026-9")),
                   "Anna\t01.09.2026 08:00\t1\r\n"
                   "Anna\t02.09.2026 09:00\x05\t2\r\n"
                   "Anna\t\x05LOGIN_DOPPELT\x02\x02\x02\x03\x03\x03\x04\x04\x04\x04\t3\r\n"
                   "Anna\t03.09.2026 10:00\t4\r\n");
    auto admin = u.als_admin();
    admin->vergiss();
    admin->sende(QStringLiteral("HOLE_VERLAUF\t3\t2026-9"));
    warte_auf_marke(*admin, {admin.get()});
    EXPECT_EQ(antworten(*admin),
              QStringList{QStringLiteral("HIER_VERLAUF\t01.09.2026 08:00\t1\t03.09.2026 10:00\t4\t")});
}

TEST(VerlaufSchreiben, OhneSchreibbarenOrdnerGiltDerStatusTrotzdem)
{
    BrettUmgebung u;
    u.belege({{.index = 3, .login = QStringLiteral("Anna"), .anzeige = QStringLiteral("A")}});
    // A file where the folder should be: neither the folder nor a month file can be made.
    const QString pfad = QDir(u.ordner.path()).filePath(QStringLiteral("Verlauf"));
    schreibe_datei(pfad, "kein Ordner");
    auto admin = u.als_admin();
    auto andere = u.verbinde();
    admin->vergiss();
    andere->vergiss();
    admin->sende(status_neu(3, 8));
    admin->sende(status_neu(3, 9));
    warte_auf_marke(*admin, {admin.get(), andere.get()});
    const QString text = QStringLiteral("NEUER_STATUS\t3\t%1\t") + TESTZEIT_TEXT + QStringLiteral("\tnotiz");
    EXPECT_EQ(antworten(*andere), (QStringList{text.arg(8), text.arg(9)}));
    EXPECT_EQ(u.zeile(3)[6], QStringLiteral("9"));
    EXPECT_EQ(u.server->blick().brett()[3].Status, 9);
    EXPECT_EQ(lies_datei(pfad), QByteArray("kein Ordner"));
}

// A full disk loses the lines written meanwhile, each one reported, the first
// of a row of them in a box too; the file never holds a piece of a line.
TEST(VerlaufSchreiben, VolleDiskVerliertGanzeZeilenUndMeldetSie)
{
    BrettUmgebung u;
    u.belege({{.index = 3, .login = QStringLiteral("Anna"), .anzeige = QStringLiteral("A")}});
    ASSERT_TRUE(QDir(u.ordner.path()).mkdir(QStringLiteral("Verlauf")));
    const QString datei = u.verlauf_datei(QStringLiteral("2026-9"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), datei));
    auto admin = u.als_admin();
    auto andere = u.verbinde();
    andere->vergiss();
    u.meldungen.clear();
    admin->sende(status_neu(3, 8));
    admin->sende(status_neu(3, 9));
    warte_auf_marke(*admin, {admin.get(), andere.get()});
    ASSERT_TRUE(warte_bis([&] { return !u.meldungen.isEmpty(); }));
    // Boxes are shown from the event loop: every one asked for while the requests
    // before the marker ran is there once what was queued so far has been handled.
    ASSERT_TRUE(warte_auf_warteschlange());
    ASSERT_EQ(u.meldungen.size(), 1);
    EXPECT_TRUE(u.meldungen[0].contains(QDir::toNativeSeparators(datei))) << u.meldungen[0].toStdString();
    const QString text = QStringLiteral("NEUER_STATUS\t3\t%1\t") + TESTZEIT_TEXT + QStringLiteral("\tnotiz");
    EXPECT_EQ(antworten(*andere), (QStringList{text.arg(8), text.arg(9)}));

    // Room again: the next line is written as it should be, and a later loss is told again.
    ASSERT_TRUE(QFile::remove(datei));
    admin->sende(status_neu(3, 10));
    warte_auf_marke(*admin, {admin.get()});
    EXPECT_EQ(lies_datei(datei), QByteArray("Anna\t03.09.2026 08:05\t10\r\n"));
    ASSERT_TRUE(QFile::remove(datei));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), datei));
    admin->sende(status_neu(3, 11));
    warte_auf_marke(*admin, {admin.get()});
    EXPECT_TRUE(warte_bis([&] { return u.meldungen.size() == 2; }));
}

}  // namespace
