// A damaged, missing or unwritable board database: never replaced, never an
// open door for the administrator login, and never a change lost in silence.
#include "brett_daten.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <unistd.h>

namespace {

// The board database file inside a program folder.
QString datei_in(const QString& ordner) { return QDir(ordner).filePath(QStringLiteral("Mitarbeiter.db")); }

// A board whose administrator password is "geheim" and whose place 3 is Anna's.
void bereite_vor(const QString& ordner, const QString& schluessel)
{
    // Opens the board in ordner under its own connection name, apart from the server's.
    Datenbank db(QStringLiteral("beschaedigt_vorbereitung"));
    ASSERT_TRUE(db.db_oeffnen(ordner)) << db.fehler().toStdString();
    // Enciphered with the same key the server is given, so "geheim" is the working administrator
    // password.
    ASSERT_EQ(db.db_ausfuehren(QStringLiteral("UPDATE tab_pw SET pw = ?"), {verschluesseln(QStringLiteral("geheim"), schluessel)}), 1);
    // LNr 4 is place index 3.
    ASSERT_EQ(db.db_ausfuehren(QStringLiteral("UPDATE tab_Mitarbeiter SET Login = 'anna', Passwort = ?, Anzeige = 'Anna' "
                                              "WHERE LNr = 4"),
                               {verschluesseln(QStringLiteral("pw"), schluessel)}),
              1);
}

// Where a table's first page lies in the file.
qint64 seite_von(const QString& ordner, const QString& tabelle)
{
    // Uses a separate connection name so this open does not disturb the one in bereite_vor.
    Datenbank db(QStringLiteral("beschaedigt_seite"));
    EXPECT_TRUE(db.db_oeffnen(ordner));
    Tabelle t;
    EXPECT_EQ(db.hole_daten(t, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {tabelle}), 1);
    const qint64 seite = t[0][0].toLongLong();
    EXPECT_EQ(db.hole_daten(t, QStringLiteral("PRAGMA page_size")), 1);
    // rootpage counts pages from 1, so page 3 with 4096-byte pages starts at byte (3 - 1) * 4096 =
    // 8192.
    return (seite - 1) * t[0][0].toLongLong();
}

// Opens for ReadWrite without Truncate, so only the given bytes are overwritten and the rest of
// the file keeps its length and content.
void schreibe_in(const QString& datei, qint64 stelle, const QByteArray& bytes)
{
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(stelle));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A named way to damage the database file in a folder after it has been prepared.
struct Schadensfall {
    const char* name;
    std::function<void(const QString& ordner)> beschaedige;
};
void PrintTo(const Schadensfall& fall, std::ostream* os) { *os << fall.name; }

class Beschaedigt : public testing::TestWithParam<Schadensfall> {};

// The snapshot is taken after the damage and before the start. Any write the server makes, whether
// repair, replacement or a new file, changes the bytes compared at the end. The server lives in
// its own scope, so that comparison happens after it is destroyed.
TEST_P(Beschaedigt, KeineAdminAnmeldungUndDieDateiBleibtWieSieIst)
{
    QTemporaryDir ordner;
    Gemeinsam gemeinsam;
    lokal_in(gemeinsam, ordner.path());
    bereite_vor(ordner.path(), gemeinsam.g_schluessel);
    GetParam().beschaedige(ordner.path());
    const QByteArray vorher = lies_datei(datei_in(ordner.path()));
    {
        Form3 server(gemeinsam);
        QStringList meldungen;
        server.setze_meldung([&](const QString& text) { meldungen.append(text); });
        ASSERT_TRUE(server.starte());
        // One box at start that says what to do.
        ASSERT_TRUE(warte_bis([&] { return !meldungen.isEmpty(); }));
        ASSERT_EQ(meldungen.size(), 1);
        EXPECT_TRUE(meldungen[0].contains(QStringLiteral("Sicherungskopie"))) << meldungen[0].toStdString();

        Gegenstelle g(server.blick().port());
        ASSERT_FALSE(g.erwarte(QStringLiteral("NEUE_MSN")).isEmpty());
        // Both an empty password and the real "geheim" are refused. A damaged file must not fall
        // back to the empty password that a new or emptied tab_pw accepts.
        for (const QString& pw : {QString(), QStringLiteral("geheim")}) {
            EXPECT_TRUE(melde_admin_an(g, pw).startsWith(QStringLiteral("LOGIN_STATUS\t3\t")));
        }
        // No board was sent to this connection.
        EXPECT_TRUE(g.mit_wort(QStringLiteral("ALLE_MITARBEITER")).isEmpty());
        // An empty old password sent to the damaged board must not make "neu" the administrator
        // password.
        g.sende(QStringLiteral("NEUES_PASSWORT\t\tneu"));
        EXPECT_TRUE(melde_admin_an(g, QStringLiteral("neu")).startsWith(QStringLiteral("LOGIN_STATUS\t3\t")));
    }
    EXPECT_EQ(lies_datei(datei_in(ordner.path())), vorher);
}

// 300 bytes of filler; the cases use all of it or its first 100 or 64 bytes.
const QByteArray MUELL(300, char(0xA5));

INSTANTIATE_TEST_SUITE_P(Dateien, Beschaedigt, testing::Values(
    Schadensfall{"kopf", [](const QString& o) { schreibe_in(datei_in(o), 0, MUELL.left(100)); }},
    Schadensfall{"seite_tab_pw",
                 [](const QString& o) { schreibe_in(datei_in(o), seite_von(o, QStringLiteral("tab_pw")), MUELL); }},
    Schadensfall{"seite_tab_status",
                 [](const QString& o) { schreibe_in(datei_in(o), seite_von(o, QStringLiteral("tab_Status")), MUELL); }},
    Schadensfall{"mitte_einer_seite_der_plaetze",
                 [](const QString& o) {
                     // The offset is the table's first page plus 40 pages of 4096 bytes (163840)
                     // plus 8, which overwrites 64 bytes there.
                     schreibe_in(datei_in(o), seite_von(o, QStringLiteral("tab_Mitarbeiter")) + 4096 * 40 + 8, MUELL.left(64));
                 }},
    Schadensfall{"halb_abgeschnitten",
                 [](const QString& o) {
                     QFile f(datei_in(o));
                     // Cuts the file to half its size, so every page past that point is lost.
                     ASSERT_TRUE(f.resize(QFileInfo(f).size() / 2));
                 }},
    Schadensfall{"textdatei",
                 [](const QString& o) { schreibe_datei(datei_in(o), QByteArray("Mitarbeiterliste\r\nAnna\r\n").repeated(50)); }},
    Schadensfall{"fremde_datenbank",
                 [](const QString& o) {
                     // After the old file is removed, opening creates a board whose four tables
                     // exist, as the DROP TABLEs below succeed. Dropping them leaves a valid
                     // SQLite file holding only the unrelated table.
                     QFile::remove(datei_in(o));
                     Datenbank db(QStringLiteral("beschaedigt_fremd"));
                     ASSERT_TRUE(db.db_oeffnen(o));
                     for (const char* t : {"tab_Mitarbeiter", "tab_Status", "tab_msn", "tab_pw"})
                         ASSERT_EQ(db.db_ausfuehren(QStringLiteral("DROP TABLE %1").arg(QLatin1String(t))), 1);
                     ASSERT_EQ(db.db_ausfuehren(QStringLiteral("CREATE TABLE andere (x)")), 1);
                 }},
    Schadensfall{"datenbank_ohne_tabellen",
                 [](const QString& o) {
                     QFile::remove(datei_in(o));
                     // Uses QSqlDatabase directly, not Datenbank, so no board tables are created.
                     // Setting user_version makes SQLite write the file, and the check below
                     // ensures it is not empty. An empty file would be the "null_bytes" case,
                     // which is created anew.
                     QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ohne_tabellen"));
                     db.setDatabaseName(datei_in(o));
                     ASSERT_TRUE(db.open());
                     QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = 7"));
                     db.close();
                     // The last handle is released before removeDatabase, since Qt expects no
                     // QSqlDatabase of the connection to remain in use.
                     db = QSqlDatabase();
                     QSqlDatabase::removeDatabase(QStringLiteral("ohne_tabellen"));
                     ASSERT_GT(QFileInfo(datei_in(o)).size(), 0);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// A state of the file before the start, and the word the box must use for it.
struct Anlagefall {
    const char* name;
    std::function<void(const QString& datei)> vorher;
    QString befund;  // what the box says the file was
};
void PrintTo(const Anlagefall& fall, std::ostream* os) { *os << fall.name; }

class Angelegt : public testing::TestWithParam<Anlagefall> {};

// Only a file that is not there, or holds nothing, is created, and the box says so.
TEST_P(Angelegt, NurFehlendeDateiWirdNeuAngelegtUndGemeldet)
{
    QTemporaryDir ordner;
    GetParam().vorher(datei_in(ordner.path()));
    Gemeinsam gemeinsam;
    lokal_in(gemeinsam, ordner.path());
    Form3 server(gemeinsam);
    QStringList meldungen;
    server.setze_meldung([&](const QString& text) { meldungen.append(text); });
    ASSERT_TRUE(server.starte());
    ASSERT_TRUE(warte_bis([&] { return !meldungen.isEmpty(); }));
    ASSERT_EQ(meldungen.size(), 1);
    EXPECT_TRUE(meldungen[0].contains(QStringLiteral(" war ") + GetParam().befund + QStringLiteral(" und wurde neu angelegt")))
        << meldungen[0].toStdString();

    Gegenstelle g(server.blick().port());
    EXPECT_TRUE(melde_admin_an(g).startsWith(QStringLiteral("LOGIN_STATUS\t0\t1\t1\t")));
    Datenbank zweite(QStringLiteral("angelegt_") + QString::fromUtf8(GetParam().name));
    ASSERT_TRUE(zweite.db_oeffnen(ordner.path())) << zweite.fehler().toStdString();
    Tabelle t;
    EXPECT_EQ(zweite.hole_daten(t, QStringLiteral("SELECT * FROM tab_Mitarbeiter")), ANZ_PLAETZE);

    // The next start finds it and says nothing.
    server.stoppe();
    meldungen.clear();
    ASSERT_TRUE(server.starte());
    QCoreApplication::processEvents();  // where a box of the start would come
    EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(u'|').toStdString();
}

// The box waits for its OK in the event loop, after the start: the caller goes
// on meanwhile (the server workstation's own client connects), and the box
// still comes.
TEST(Angelegt, BoxKommtNachDemStart)
{
    QTemporaryDir ordner;
    Gemeinsam gemeinsam;
    lokal_in(gemeinsam, ordner.path());
    Form3 server(gemeinsam);
    bool gestartet = false;
    QList<bool> nach_dem_start;
    server.setze_meldung([&](const QString&) { nach_dem_start.append(gestartet); });
    ASSERT_TRUE(server.starte());
    // Set only after starte has returned.
    gestartet = true;
    ASSERT_TRUE(warte_bis([&] { return !nach_dem_start.isEmpty(); }));
    EXPECT_EQ(nach_dem_start, QList<bool>{true});
}

// The befund text is matched inside " war ... und wurde neu angelegt".
INSTANTIATE_TEST_SUITE_P(Dateien, Angelegt, testing::Values(
    Anlagefall{"fehlt", [](const QString&) {}, QStringLiteral("nicht vorhanden")},
    Anlagefall{"null_bytes", [](const QString& datei) { schreibe_datei(datei, {}); }, QStringLiteral("leer")}),
    [](const auto& info) { return std::string(info.param.name); });

// A way to make the database refuse changes, and the box text expected when a restart follows.
struct Schreibfall {
    const char* name;
    bool rechte;  // works through file permissions, which root does not feel
    // Makes the file refuse changes; true when the server is to be started again after it.
    std::function<bool(BrettUmgebung&)> verhindere;
    const char* meldung;  // what the box at the next start says, in part
};
void PrintTo(const Schreibfall& fall, std::ostream* os) { *os << fall.name; }

class Schreiben : public testing::TestWithParam<Schreibfall> {};

// The requester hears nothing, as ever; the server's operator reads one line per
// refused change, and a box at start when the file takes none.
TEST_P(Schreiben, AbgelehnteAenderungStehtAufStderr)
{
    const auto& fall = GetParam();
    // Root passes file permission checks, so the permission case could not refuse anything.
    if (fall.rechte && geteuid() == 0)
        GTEST_SKIP() << "permissions are not enforced for this user";
    BrettUmgebung u;
    // Place 3 is given content so the changes below aim at an existing row.
    u.belege({{.index = 3, .login = QStringLiteral("anna"), .anzeige = QStringLiteral("Anna")}});
    const bool neustart = fall.verhindere(u);
    if (neustart) {
        u.meldungen.clear();
        // A restart after the file stops taking changes must show exactly one box containing
        // fall.meldung.
        u.neu_starten();
        ASSERT_TRUE(warte_bis([&] { return !u.meldungen.isEmpty(); }));
        ASSERT_EQ(u.meldungen.size(), 1);
        EXPECT_TRUE(u.meldungen[0].contains(QString::fromUtf8(fall.meldung))) << u.meldungen[0].toStdString();
    }
    auto admin = u.als_admin();
    admin->vergiss();
    // Captures only the stderr produced by the two changes below.
    testing::internal::CaptureStderr();
    admin->sende(QStringLiteral("STATUS_NEU\t3\t5\t\teins"));
    admin->sende(QStringLiteral("INFO_NEU\t3\tzwei"));
    // The marker request is answered after both changes are handled, so their stderr lines are
    // already written.
    warte_auf_marke(*admin, {admin.get()});
    const QString fehler = QString::fromStdString(testing::internal::GetCapturedStderr());
    // One line per refused change: the status change and the note change give two.
    EXPECT_EQ(fehler.count(QStringLiteral("\u00C4nderung nicht gespeichert")), 2) << fehler.toStdString();
    // The requester gets no answer and no error, only the marker's connection lists, which
    // antworten drops.
    EXPECT_EQ(antworten(*admin), QStringList{});
    // Gives the owner write access to the folder again, after schreibgeschuetzt took it away, so
    // the temporary folder's contents can be removed.
    QFile::setPermissions(u.ordner.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The cases are: a trigger refusing updates to the places, the file deleted while the server runs,
// both tables locked before a restart, and a read-only file in a read-only folder.
INSTANTIATE_TEST_SUITE_P(Faelle, Schreiben, testing::Values(
    Schreibfall{"abgelehnt", false, [](BrettUmgebung& u) { u.sperre(QStringLiteral("tab_Mitarbeiter")); return false; }, ""},
    Schreibfall{"geloescht_waehrend_des_laufs", false,
                [](BrettUmgebung& u) {
                    // The server keeps running after its file is removed, and changes made after
                    // that are refused.
                    EXPECT_TRUE(QFile::remove(datei_in(u.ordner.path())));
                    return false;
                },
                ""},
    Schreibfall{"nimmt_beim_start_nichts", false,
                [](BrettUmgebung& u) {
                    u.sperre(QStringLiteral("tab_Mitarbeiter"));
                    u.sperre(QStringLiteral("tab_pw"));
                    return true;
                },
                "l\u00E4sst sich nicht beschreiben"},
    Schreibfall{"schreibgeschuetzt", true,
                [](BrettUmgebung& u) {
                    // The file becomes read-only and the folder loses its write bit as well.
                    QFile::setPermissions(datei_in(u.ordner.path()), QFileDevice::ReadOwner);
                    QFile::setPermissions(u.ordner.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
                    return true;
                },
                "l\u00E4sst sich nicht beschreiben"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
