/*
 * Tests an INI reader and writer against files in a temporary folder. Each table case deletes the
 * file, optionally lays down exact bytes, then calls lese_ini or schreibe_ini and compares either
 * the returned text or the exact bytes left on disk. All cases of one test share the fixture's
 * folder and file path but start from a removed file. Further tests cover a round trip over seven
 * keys, the 255-character cut, and writes that must fail without leaving anything behind. The last
 * part checks through Einstellungen that the IST_SERVER value decides the server role and the
 * reported server address.
 */
#include "client/einstellungen.h"
#include "client/ini_datei.h"
#include "ist_server_faelle.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

class IniDateiTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Without a usable temporary folder every path below would be meaningless, so the test
        // stops before any case runs.
        ASSERT_TRUE(ordner.isValid());
        // Every case uses this one path; tests that need an unwritable path overwrite g_ini_datei
        // themselves.
        ini.g_ini_datei = ordner.filePath(ini::DATEINAME);
    }

    // Writes the bytes exactly as given, with no line-ending or encoding change, so cases control
    // CR/LF, bare LF and single-byte umlauts precisely.
    void lege_an(const QByteArray& bytes)
    {
        QFile datei(ini.g_ini_datei);
        // An assertion inside a helper only ends the helper, so a failed open still lets the
        // calling case go on and fail on its comparison.
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
        datei.write(bytes);
    }

    // nullopt separates a missing or unreadable file from an empty one, which comes back as an
    // empty QByteArray.
    std::optional<QByteArray> auf_platte() const
    {
        QFile datei(ini.g_ini_datei);
        if (!datei.open(QIODevice::ReadOnly))
            return std::nullopt;
        return datei.readAll();
    }

    QTemporaryDir ordner;
    IniDatei ini;
};

struct LeseFall {
    const char* name;
    std::optional<QByteArray> datei;  // nullopt: no file
    QString schluessel;
    QString erwartet;
};

TEST_F(IniDateiTest, LiestNachDenRegelnDesProfilLesers)
{
    // 300 characters go in; the expected value is the first 255, the longest value the reader
    // returns.
    const QByteArray lang300(300, 'x');
    // The table pins down the reader's rules. Only the first [MITARBEITER] section counts. Section
    // and key names match without regard to case, including Ü as the single byte 0xDC or 0xFC, but
    // not as its UTF-8 pair. Blanks and tabs around names and values are trimmed. A matching pair
    // of quotes or apostrophes around the whole value is removed. Lines starting with ';' and
    // lines with an unclosed '[' are not keys or sections.
    const LeseFall faelle[] = {
        {"keine Datei", std::nullopt, ini::IST_SERVER, ""},
        {"leere Datei", QByteArray(""), ini::IST_SERVER, ""},
        {"kein Abschnitt", "[ANDERES]\r\nIST_SERVER=1\r\n", ini::IST_SERVER, ""},
        {"vor jedem Abschnitt", "IST_SERVER=1\r\n[MITARBEITER]\r\n", ini::IST_SERVER, ""},
        {"kein Schluessel", "[MITARBEITER]\r\nSERVER_IP=host\r\n", ini::IST_SERVER, ""},
        {"Schluessel im Folgeabschnitt", "[MITARBEITER]\r\n[X]\r\nIST_SERVER=1\r\n", ini::IST_SERVER, ""},
        {"Gross und klein", "[mitarbeiter]\r\nist_Server=1\r\n", ini::IST_SERVER, "1"},
        {"Umlaut im Namen klein", "[MITARBEITER]\r\ncapi_r\xFC" "ckruf=1\r\n", ini::CAPI_RUECKRUF, "1"},
        {"Umlaut als ein Byte", "[MITARBEITER]\r\nCAPI_R\xDC" "CKRUF=1\r\n", ini::CAPI_RUECKRUF, "1"},
        {"Umlaut als UTF-8 zaehlt nicht", "[MITARBEITER]\r\nCAPI_R\xC3\x9C" "CKRUF=1\r\n", ini::CAPI_RUECKRUF, ""},
        {"Leerraum", "  [ MITARBEITER ]  \r\n \t SERVER_IP \t=  host eins \t\r\n", ini::SERVER_IP, "host eins"},
        {"nur LF", "[A]\nX=1\n[MITARBEITER]\nSERVER_IP=lf\n", ini::SERVER_IP, "lf"},
        {"letzte Zeile ohne Ende", "[MITARBEITER]\r\nSERVER_IP=ende", ini::SERVER_IP, "ende"},
        {"erster Schluessel gilt", "[MITARBEITER]\r\nSERVER_IP=erst\r\nserver_ip=zweit\r\n", ini::SERVER_IP, "erst"},
        {"erster Abschnitt gilt", "[MITARBEITER]\r\nSERVER_IP=a\r\n[MITARBEITER]\r\nSERVER_IP=b\r\n", ini::SERVER_IP, "a"},
        {"Gleichheitszeichen im Wert", "[MITARBEITER]\r\nSERVER_IP=a=b\r\n", ini::SERVER_IP, "a=b"},
        {"Klammer ohne Ende ist kein Abschnitt", "[MITARBEITER]\r\n[KAPUTT\r\nSERVER_IP=h\r\n", ini::SERVER_IP, "h"},
        {"Kommentar ist kein Schluessel", "[MITARBEITER]\r\n;SERVER_IP=alt\r\n", ini::SERVER_IP, ""},
        {"Wert leer", "[MITARBEITER]\r\nSERVER_IP=\r\n", ini::SERVER_IP, ""},
        {"Umlaute im Wert", "[MITARBEITER]\r\nSERVER_IP=M\xFCnchen \x80\r\n", ini::SERVER_IP,
         QStringLiteral(u"M\u00FCnchen \u20AC")},
        {"300 Zeichen", "[MITARBEITER]\r\nSERVER_IP=" + lang300 + "\r\n", ini::SERVER_IP, QString(255, u'x')},
        {"Anfuehrungszeichen fallen weg", "[MITARBEITER]\r\nSERVER_IP=\"127.0.0.1\"\r\n", ini::SERVER_IP, "127.0.0.1"},
        {"Hochkommas fallen weg", "[MITARBEITER]\r\nSERVER_IP='host'\r\n", ini::SERVER_IP, "host"},
        {"Blanks in Anfuehrungszeichen bleiben", "[MITARBEITER]\r\nSERVER_IP=\" a b \"\r\n", ini::SERVER_IP, " a b "},
        {"leer in Anfuehrungszeichen", "[MITARBEITER]\r\nSERVER_IP=\"\"\r\n", ini::SERVER_IP, ""},
        {"nur ein Anfuehrungszeichen bleibt", "[MITARBEITER]\r\nSERVER_IP=\"host\r\n", ini::SERVER_IP, "\"host"},
        {"verschiedene Zeichen bleiben", "[MITARBEITER]\r\nSERVER_IP=\"host'\r\n", ini::SERVER_IP, "\"host'"},
        {"Anfuehrungszeichen innen bleiben", "[MITARBEITER]\r\nSERVER_IP=a\"b\"\r\n", ini::SERVER_IP, "a\"b\""},
        {"ein Zeichen allein bleibt", "[MITARBEITER]\r\nSERVER_IP=\"\r\n", ini::SERVER_IP, "\""},
    };
    for (const LeseFall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Removing first keeps a "no file" case from seeing the file left by the case before it.
        QFile::remove(ini.g_ini_datei);
        if (f.datei)
            lege_an(*f.datei);
        // SCOPED_TRACE above makes a failure report the case's name rather than only this line.
        EXPECT_EQ(ini.lese_ini(f.schluessel), f.erwartet);
    }
}

struct SchreibFall {
    const char* name;
    std::optional<QByteArray> vorher;  // nullopt: no file
    QString schluessel;
    QString wert;
    QByteArray nachher;
};

TEST_F(IniDateiTest, SchreibtUndLaesstDenRestStehen)
{
    // A hand-edited file with a comment, the same key in another section, a mixed-case section
    // name, a padded key, an LF-only line and a single-byte umlaut. Only the padded key line
    // changes: it becomes "server_ip=neu", keeping the key's spelling from the file but losing the
    // blanks.
    const QByteArray handschrift =
        "; Arbeitsplatz Empfang\r\n"
        "[Allgemein]\r\n"
        "SERVER_IP=fremd\r\n"
        "\r\n"
        "[Mitarbeiter]\r\n"
        "; von Hand\r\n"
        "  server_ip = alt  \r\n"
        "ANZ_SPALTEN=5\n"
        "\r\n"
        "[Sonst]\r\n"
        "Name=M\xFCller\r\n";
    // The writer's rules. A missing file gets a [MITARBEITER] section with CRLF endings. A missing
    // section is appended at the end, after terminating an unended last line with CRLF. A new key
    // goes after the section's last non-blank line. A replaced line keeps its LF ending.
    // CAPI_RUECKRUF and value umlauts are written as single bytes. A value holding a line break is
    // cut at the break, so "host\r\nIST_SERVER=1" cannot add a second key.
    const SchreibFall faelle[] = {
        {"neue Datei", std::nullopt, ini::IST_SERVER, "1", "[MITARBEITER]\r\nIST_SERVER=1\r\n"},
        {"neuer Abschnitt", "[A]\r\nX=1\r\n", ini::IST_SERVER, "0", "[A]\r\nX=1\r\n[MITARBEITER]\r\nIST_SERVER=0\r\n"},
        {"neuer Abschnitt nach Zeile ohne Ende", "[A]\nX=1", ini::IST_SERVER, "0",
         "[A]\nX=1\r\n[MITARBEITER]\r\nIST_SERVER=0\r\n"},
        {"neuer Schluessel am Ende des Abschnitts", "[MITARBEITER]\r\nA=1\r\n\r\n[B]\r\nC=2\r\n", ini::ANZ_ZEILEN, "7",
         "[MITARBEITER]\r\nA=1\r\nANZ_ZEILEN=7\r\n\r\n[B]\r\nC=2\r\n"},
        {"neuer Schluessel in leerem Abschnitt am Dateiende", "[MITARBEITER]", ini::ANZ_ZEILEN, "7",
         "[MITARBEITER]\r\nANZ_ZEILEN=7\r\n"},
        {"ersetzt", "[MITARBEITER]\r\nANZ_SPALTEN=3\r\nANZ_ZEILEN=2\r\n", ini::ANZ_SPALTEN, "8",
         "[MITARBEITER]\r\nANZ_SPALTEN=8\r\nANZ_ZEILEN=2\r\n"},
        {"Handschrift", handschrift, ini::SERVER_IP, "neu",
         "; Arbeitsplatz Empfang\r\n"
         "[Allgemein]\r\n"
         "SERVER_IP=fremd\r\n"
         "\r\n"
         "[Mitarbeiter]\r\n"
         "; von Hand\r\n"
         "server_ip=neu\r\n"
         "ANZ_SPALTEN=5\n"
         "\r\n"
         "[Sonst]\r\n"
         "Name=M\xFCller\r\n"},
        {"Zeilenende LF bleibt", "[MITARBEITER]\nIST_SERVER=0\nX=1\n", ini::IST_SERVER, "1",
         "[MITARBEITER]\nIST_SERVER=1\nX=1\n"},
        {"CAPI_RUECKRUF ein Byte", std::nullopt, ini::CAPI_RUECKRUF, "1", "[MITARBEITER]\r\nCAPI_R\xDC" "CKRUF=1\r\n"},
        {"Umlaute im Wert", std::nullopt, ini::SERVER_IP, QStringLiteral(u"Z\u00FCrich \u20AC"),
         "[MITARBEITER]\r\nSERVER_IP=Z\xFCrich \x80\r\n"},
        {"Zeilenumbruch im Wert", "[MITARBEITER]\r\nIST_SERVER=0\r\n", ini::SERVER_IP, "host\r\nIST_SERVER=1",
         "[MITARBEITER]\r\nIST_SERVER=0\r\nSERVER_IP=host\r\n"},
        {"leerer Wert", "[MITARBEITER]\r\nSERVER_IP=alt\r\n", ini::SERVER_IP, "", "[MITARBEITER]\r\nSERVER_IP=\r\n"},
    };
    for (const SchreibFall& f : faelle) {
        SCOPED_TRACE(f.name);
        QFile::remove(ini.g_ini_datei);
        if (f.vorher)
            lege_an(*f.vorher);
        // The write's outcome is judged only by the bytes on disk, not by any return value.
        ini.schreibe_ini(f.schluessel, f.wert);
        // auf_platte gives nullopt for a missing file, which never equals the expected bytes, so a
        // write that created nothing fails here.
        EXPECT_EQ(auf_platte(), f.nachher);
    }
}

TEST_F(IniDateiTest, LiestZurueckWasEsSchrieb)
{
    const QString werte[][2] = {
        {ini::IST_SERVER, "1"},
        {ini::SERVER_IP, QStringLiteral(u"B\u00FCro-\u00C4\u00D6\u00DC\u00E4\u00F6\u00FC\u00DF")},
        {ini::ANZ_SPALTEN, "-1"},
        {ini::ANZ_ZEILEN, "6"},
        {ini::CAPI_AKTIV, "1"},
        {ini::CAPI_RUECKRUF, "1"},
        {ini::CAPI_DEBUG, "0"},
    };
    // Each write reads and rewrites the file, so later keys must leave earlier ones intact.
    for (const auto& w : werte)
        ini.schreibe_ini(w[0], w[1]);
    // Rewriting one key after all seven exist checks that replacing a value does not disturb its
    // neighbours.
    ini.schreibe_ini(ini::ANZ_ZEILEN, "7");
    for (const auto& w : werte)
        EXPECT_EQ(ini.lese_ini(w[0]), w[0] == ini::ANZ_ZEILEN ? QString("7") : w[1]) << w[0].toStdString();

    // A 300-character write reads back as 255 characters, the reader's limit, whatever the writer
    // stored.
    ini.schreibe_ini(ini::SERVER_IP, QString(300, u'a'));
    EXPECT_EQ(ini.lese_ini(ini::SERVER_IP), QString(255, u'a'));
}

TEST_F(IniDateiTest, FehlgeschlagenesSchreibenBleibtStill)
{
    // A path below a missing folder, and a path that is a folder: neither can be written.
    ini.g_ini_datei = ordner.filePath("fehlt/server.ini");
    // The parent folder does not exist; the write must neither create it nor the file, and reading
    // afterwards must give an empty value.
    ini.schreibe_ini(ini::IST_SERVER, "1");
    EXPECT_FALSE(QFile::exists(ini.g_ini_datei));
    EXPECT_EQ(ini.lese_ini(ini::IST_SERVER), "");

    // A folder carrying the INI file's name makes the path exist but unwritable as a file.
    ASSERT_TRUE(QDir(ordner.path()).mkdir(ini::DATEINAME));
    ini.g_ini_datei = ordner.filePath(ini::DATEINAME);
    ini.schreibe_ini(ini::IST_SERVER, "1");
    EXPECT_TRUE(QFileInfo(ini.g_ini_datei).isDir());
    EXPECT_EQ(ini.lese_ini(ini::IST_SERVER), "");
    // Only the folder may remain: no file, hidden ones included, may be left beside it by a failed
    // write.
    EXPECT_EQ(QDir(ordner.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

TEST_F(IniDateiTest, UnlesbareDateiWirdNichtErsetzt)
{
    const QByteArray vorher = "[MITARBEITER]\r\nSERVER_IP=host\r\n";
    lege_an(vorher);
    // Write-only permission makes reading fail while the file still exists.
    QFile::setPermissions(ini.g_ini_datei, QFile::WriteOwner);
    // When the user can read it anyway, the case cannot show anything, so it is skipped instead of
    // passing falsely.
    if (QFile datei(ini.g_ini_datei); datei.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "permissions are not enforced for this user";
    // A writer that cannot read the old content must not replace the file with a new one holding
    // only its own key.
    ini.schreibe_ini(ini::IST_SERVER, "1");
    // Read permission is restored so auf_platte can compare the file and the temporary folder can
    // be removed.
    QFile::setPermissions(ini.g_ini_datei, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(auf_platte(), vorher);
}

}  // namespace

// ---------------------------------------------------------------------------
// The settings read from the file

class EinstellungenRolle : public testing::TestWithParam<IstServerFall> {};

// Each IST_SERVER_FAELLE entry writes a raw IST_SERVER value and states whether it must make this
// station the server.
TEST_P(EinstellungenRolle, NurEinWertDerGenauEinsLiestMachtDenServer)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    Einstellungen e;
    e.setze_ordner(ordner.path());
    e.schreibe(ini::IST_SERVER, QString::fromLatin1(GetParam().wert));
    // The quoted address checks that quote removal also applies on the Einstellungen path.
    e.schreibe(ini::SERVER_IP, QStringLiteral("\"10.1.2.3\""));
    EXPECT_EQ(e.ist_server(), GetParam().server);
    // server_ip() is compared only after lies_start; a server station reports localhost whatever
    // address the file holds.
    e.lies_start();
    EXPECT_EQ(e.server_ip(), GetParam().server ? QStringLiteral("localhost") : QStringLiteral("10.1.2.3"));
}

// Each instance is named by its case's name field, so a failure shows which IST_SERVER value
// broke.
INSTANTIATE_TEST_SUITE_P(Werte, EinstellungenRolle, testing::ValuesIn(IST_SERVER_FAELLE),
    [](const auto& info) { return std::string(info.param.name); });
