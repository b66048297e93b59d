/*
 * Checks Datenbank against a temporary folder. db_oeffnen creates or reopens Mitarbeiter.db there,
 * fills a new or empty file with four tables and their starting rows, and refuses a folder in the
 * file's place, foreign content or a missing folder. hole_daten turns every value into text and
 * returns the row count, adding one empty column and one empty row. db_ausfuehren and
 * db_ausfuehren_zusammen return 1 or 0, the latter all or nothing. The OHNE_GROSS_KLEIN collation
 * compares and sorts without case, folding umlauts and treating pattern characters as plain text.
 */
#include "server/datenbank.h"

#include "common/typen.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each call gives a new name, datenbank_test_1, datenbank_test_2 and so on, so no two Datenbank
// objects in the process share one.
QString neuer_name()
{
    static int n = 0;
    return QStringLiteral("datenbank_test_%1").arg(++n);
}

class DatenbankTest : public testing::Test {
protected:
    // A failed open ends the test before any check runs on an unopened Datenbank.
    void SetUp() override
    {
        ASSERT_TRUE(ordner.isValid());
        ASSERT_TRUE(db.db_oeffnen(ordner.path())) << db.fehler().toStdString();
    }

    // Returns the row count only and drops the cells; both no rows and a failing query give 0.
    int32_t zeilen(const QString& sql, const QVariantList& werte = {})
    {
        Tabelle daten;
        return db.hole_daten(daten, sql, werte);
    }
    // Expects at least one row. With none, daten holds one empty cell, so the result is the empty
    // text.
    QString wert(const QString& sql, const QVariantList& werte = {})
    {
        Tabelle daten;
        EXPECT_GE(db.hole_daten(daten, sql, werte), 1) << sql.toStdString();
        return daten[0][0];
    }

    // Declared before db, so the folder exists when db is built and is removed only after db is
    // destroyed.
    QTemporaryDir ordner;
    Datenbank db{neuer_name()};
};

TEST_F(DatenbankTest, NeueDateiHatDieVierTabellenInIhrerSpaltenfolge)
{
    struct Fall {
        const char* tabelle;
        QStringList spalten;
        QStringList arten;
    };
    // Column order by cid is checked, not just the names, together with each declared type.
    const Fall faelle[] = {
        {"tab_Mitarbeiter",
         {"LNr", "Nachname", "Vorname", "Login", "Passwort", "Notiz", "status", "Anzeige", "Funktion",
          "Reserve1", "Reserve2", "Reserve3", "Reserve4", "Telefon", "darf_fremdsehen", "darf_einstellen",
          "ist_label", "zeit"},
         {"INTEGER", "TEXT", "TEXT", "TEXT", "TEXT", "TEXT", "INTEGER", "TEXT", "TEXT", "TEXT", "TEXT", "TEXT",
          "TEXT", "TEXT", "INTEGER", "INTEGER", "INTEGER", "TEXT"}},
        {"tab_Status", {"LNr", "Name", "Farbe"}, {"INTEGER", "TEXT", "INTEGER"}},
        {"tab_msn", {"LNr", "msn"}, {"INTEGER", "TEXT"}},
        {"tab_pw", {"pw"}, {"TEXT"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.tabelle);
        Tabelle daten;
        const int32_t n = db.hole_daten(daten, QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"),
                                        {QString::fromLatin1(f.tabelle)});
        ASSERT_EQ(n, f.spalten.size());
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(daten[i][0], f.spalten[i]);
            EXPECT_EQ(daten[i][1], f.arten[i]);
        }
    }
}

TEST_F(DatenbankTest, NeueDateiIstVorbelegt)
{
    Tabelle daten;
    ASSERT_EQ(db.hole_daten(daten, QStringLiteral("SELECT * FROM tab_Mitarbeiter")), ANZ_PLAETZE);
    // Each row holds 18 columns plus the empty reserve cell, and daten holds one reserve row
    // beyond the ANZ_PLAETZE data rows; LNr runs from 1.
    ASSERT_EQ(daten.size(), ANZ_PLAETZE + 1);
    for (int k = 0; k < ANZ_PLAETZE; ++k) {
        ASSERT_EQ(daten[k].size(), 19);
        ASSERT_EQ(daten[k][0], QString::number(k + 1)) << k;
        for (int j = 1; j < 18; ++j) {
            // Status (column 6) and the three flags (14 to 16) start at 0. Every other column,
            // zeit at 17 included, starts empty.
            const bool zahl = j == 6 || (j >= 14 && j <= 16);
            ASSERT_EQ(daten[k][j], zahl ? QStringLiteral("0") : QString()) << k << "/" << j;
        }
    }

    ASSERT_EQ(db.hole_daten(daten, QStringLiteral("SELECT LNr, Name, Farbe FROM tab_status ORDER BY Lnr")), ANZ_STATUS);
    // Names and colours must each be distinct across all statuses.
    QSet<QString> namen, farben;
    for (int i = 0; i < ANZ_STATUS; ++i) {
        EXPECT_EQ(daten[i][0], QString::number(i + 1));
        EXPECT_FALSE(daten[i][1].isEmpty());
        namen.insert(daten[i][1]);
        farben.insert(daten[i][2]);
    }
    EXPECT_EQ(namen.size(), ANZ_STATUS);
    EXPECT_EQ(farben.size(), ANZ_STATUS);
    // Rows are in LNr order, so index STATUS_FREI is LNr STATUS_FREI + 1.
    EXPECT_EQ(daten[STATUS_FREI][1], QStringLiteral("frei"));
    EXPECT_EQ(daten[STATUS_FREI][2], QStringLiteral("8421504"));

    ASSERT_EQ(db.hole_daten(daten, QStringLiteral("SELECT * FROM tab_msn ORDER BY Lnr")), ANZ_MSN);
    for (int i = 0; i < ANZ_MSN; ++i) {
        EXPECT_EQ(daten[i][0], QString::number(i + 1));
        EXPECT_EQ(daten[i][1], QString());
    }

    ASSERT_EQ(db.hole_daten(daten, QStringLiteral("SELECT * FROM tab_pw")), 1);
    // tab_pw holds one row with an empty password.
    EXPECT_EQ(daten[0][0], QString());
}

TEST_F(DatenbankTest, WiederOeffnenBehaeltDieDaten)
{
    ASSERT_EQ(db.db_ausfuehren(QStringLiteral("UPDATE tab_Mitarbeiter SET Anzeige = ? WHERE LNr = ?"),
                               {QStringLiteral("Müller"), 4000}), 1);

    // Again on the same object, then on a second one after the first is gone.
    ASSERT_TRUE(db.db_oeffnen(ordner.path())) << db.fehler().toStdString();
    EXPECT_EQ(wert(QStringLiteral("SELECT Anzeige FROM tab_Mitarbeiter WHERE LNr = 4000")), QStringLiteral("Müller"));
    {
        Datenbank weitere(neuer_name());
        ASSERT_TRUE(weitere.db_oeffnen(ordner.path())) << weitere.fehler().toStdString();
        Tabelle daten;
        // The second object also finds the upper-case umlaut form equal, so it has the collation
        // registered too.
        ASSERT_EQ(weitere.hole_daten(daten, QStringLiteral("SELECT count(*) FROM tab_Mitarbeiter WHERE Anzeige = ? COLLATE OHNE_GROSS_KLEIN"),
                                     {QStringLiteral("MÜLLER")}), 1);
        EXPECT_EQ(daten[0][0], QStringLiteral("1"));
        ASSERT_EQ(weitere.hole_daten(daten, QStringLiteral("SELECT count(*) FROM tab_Mitarbeiter")), 1);
        EXPECT_EQ(daten[0][0], QString::number(ANZ_PLAETZE));
    }
    // The other object's connection was its own: this one still works.
    EXPECT_EQ(zeilen(QStringLiteral("SELECT * FROM tab_msn")), ANZ_MSN);
}

TEST_F(DatenbankTest, ZweiDatenbankenInVerschiedenenOrdnernSindGetrennt)
{
    QTemporaryDir anderer_ordner;
    Datenbank andere(neuer_name());
    ASSERT_TRUE(andere.db_oeffnen(anderer_ordner.path()));
    ASSERT_EQ(andere.db_ausfuehren(QStringLiteral("UPDATE tab_msn SET msn = '123' WHERE LNr = 1")), 1);
    // The update in the other folder leaves this file's row empty.
    EXPECT_EQ(wert(QStringLiteral("SELECT msn FROM tab_msn WHERE LNr = 1")), QString());
}

TEST_F(DatenbankTest, HoleDatenGibtZeilenUndSpaltenMitLeererReserve)
{
    ASSERT_EQ(db.db_ausfuehren(QStringLiteral("CREATE TABLE t (a, b, c)")), 1);
    ASSERT_EQ(db.db_ausfuehren(QStringLiteral("INSERT INTO t VALUES (1, 'x', NULL), (2, NULL, 'y')")), 1);

    Tabelle daten;
    ASSERT_EQ(db.hole_daten(daten, QStringLiteral("SELECT * FROM t ORDER BY a")), 2);
    // NULL reads as the empty text. Each row gets one extra empty cell and daten one extra empty
    // row, so 2 rows of 3 become 3 rows of 4.
    const Tabelle erwartet{{"1", "x", "", ""}, {"2", "", "y", ""}, {"", "", "", ""}};
    EXPECT_EQ(daten, erwartet);

    // No rows and a failing query both leave one empty cell, whatever daten held.
    const Tabelle eine_zelle{{""}};
    EXPECT_EQ(db.hole_daten(daten, QStringLiteral("SELECT * FROM t WHERE a > ?"), {5}), 0);
    EXPECT_EQ(daten, eine_zelle);
    ASSERT_EQ(db.hole_daten(daten, QStringLiteral("SELECT * FROM t")), 2);
    EXPECT_EQ(db.hole_daten(daten, QStringLiteral("SELECT * FROM gibt_es_nicht")), 0);
    EXPECT_EQ(daten, eine_zelle);
}

TEST_F(DatenbankTest, GleicheWerteAufeinanderfolgenderZeilenBleibenRichtig)
{
    // One column, row after row: repeats, changes back, and values whose text is alike.
    const char* const werte[] = {"'a'", "'a'", "'b'", "'a'", "NULL", "'a'", "1", "1", "'1'", "2", "2.5", "2.5",
                                 "''", "NULL", "''", "'Müller'", "'Müller'", "-1", "'a'"};
    // Repeats, changes back and values of different types with equal text each read as themselves:
    // integer 1 and text '1' both give "1", and NULL and '' both give the empty text.
    const QString erwartet[] = {"a", "a", "b", "a", "", "a", "1", "1", "1", "2", "2.5", "2.5",
                                "", "", "", "Müller", "Müller", "-1", "a"};
    ASSERT_EQ(db.db_ausfuehren(QStringLiteral("CREATE TABLE t (n INTEGER PRIMARY KEY, w)")), 1);
    for (size_t i = 0; i < std::size(werte); ++i)
        ASSERT_EQ(db.db_ausfuehren(QStringLiteral("INSERT INTO t VALUES (?, %1)").arg(QString::fromUtf8(werte[i])),
                                   {int(i)}),
                  1);
    Tabelle daten;
    ASSERT_EQ(db.hole_daten(daten, QStringLiteral("SELECT w FROM t ORDER BY n")), int32_t(std::size(werte)));
    for (size_t i = 0; i < std::size(werte); ++i) {
        SCOPED_TRACE(werte[i]);
        EXPECT_EQ(daten[qsizetype(i)][0], erwartet[i]);
    }
}

TEST_F(DatenbankTest, WerteWerdenZuText)
{
    struct Fall {
        const char* ausdruck;
        QString text;
    };
    // Integers come back exact beyond 2^53; reals with no fraction lose their .0, and -0.0 becomes
    // 0.
    const Fall faelle[] = {
        {"NULL", ""},
        {"CAST(NULL AS INTEGER)", ""},
        {"42", "42"},
        {"-7", "-7"},
        {"0", "0"},
        {"9007199254740993", "9007199254740993"},  // not exact as a double
        {"3.0", "3"},
        {"-0.0", "0"},
        {"8421504.0", "8421504"},
        {"2.5", "2.5"},
        {"'Müller'", "Müller"},
        {"''", ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.ausdruck);
        EXPECT_EQ(wert(QStringLiteral("SELECT %1").arg(QString::fromUtf8(f.ausdruck))), f.text);
    }
}

TEST_F(DatenbankTest, AusfuehrenMeldetErfolgUndFehler)
{
    struct Fall {
        const char* sql;
        QVariantList werte;
        int16_t ergebnis;
    };
    // An update matching no row (LNr 8001) still counts as success. An unknown column, a syntax
    // error or a missing bound value give 0.
    const Fall faelle[] = {
        {"UPDATE tab_Mitarbeiter SET Notiz = ? WHERE LNr = ?", {QStringLiteral("da"), 1}, 1},
        {"UPDATE tab_Mitarbeiter SET Notiz = ? WHERE LNr = ?", {QStringLiteral("da"), 8001}, 1},
        {"UPDATE tab_Mitarbeiter SET Notz = 'x' WHERE LNr = 1", {}, 0},
        {"UPDTE tab_Mitarbeiter SET Notiz = 'x'", {}, 0},
        {"UPDATE tab_Mitarbeiter SET Notiz = ? WHERE LNr = ?", {QStringLiteral("zu wenig")}, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.sql);
        EXPECT_EQ(db.db_ausfuehren(QString::fromLatin1(f.sql), f.werte), f.ergebnis);
    }
    EXPECT_EQ(wert(QStringLiteral("SELECT Notiz FROM tab_Mitarbeiter WHERE LNr = 1")), QStringLiteral("da"));
    // Only LNr 1 changed; the update on 8001 touched no row.
    EXPECT_EQ(zeilen(QStringLiteral("SELECT * FROM tab_Mitarbeiter WHERE Notiz <> ''")), 1);
}

TEST_F(DatenbankTest, ParameterTextBleibtUnveraendert)
{
    const QString texte[] = {
        QStringLiteral("O'Brien"),
        QStringLiteral("x'; DROP TABLE tab_Mitarbeiter; --"),
        QStringLiteral("\" OR 1=1 --"),
        QStringLiteral("?"),
        QStringLiteral("ÄÖÜäöüß € \t Ende"),
    };
    for (const QString& text : texte) {
        SCOPED_TRACE(text.toStdString());
        ASSERT_EQ(db.db_ausfuehren(QStringLiteral("UPDATE tab_Mitarbeiter SET Login = ? WHERE LNr = 2"), {text}), 1);
        EXPECT_EQ(wert(QStringLiteral("SELECT Login FROM tab_Mitarbeiter WHERE LNr = 2")), text);
        // The value also works as a search key, and a ? inside it is no placeholder.
        EXPECT_EQ(wert(QStringLiteral("SELECT LNr FROM tab_Mitarbeiter WHERE Login = ?"), {text}), QStringLiteral("2"));
    }
    // No text removed or added a row.
    EXPECT_EQ(zeilen(QStringLiteral("SELECT * FROM tab_Mitarbeiter")), ANZ_PLAETZE);
}

TEST_F(DatenbankTest, SortierungOhneGrossKleinFaltetUmlauteUndKenntKeineMuster)
{
    struct Fall {
        QString gespeichert;
        QString eingegeben;
        bool gleich;
    };
    // Case folds for ASCII letters and umlauts alike. % and _ are plain characters, ü stays apart
    // from u, a trailing space counts, and ß does not equal SS.
    const Fall faelle[] = {
        {"Müller", "MÜLLER", true},
        {"MÜLLER", "müller", true},
        {"Ärger Öl Übel", "äRGER öL üBEL", true},
        {"abc", "ABC", true},
        {"abc", "abc", true},
        {"", "", true},
        {"a%", "ab", false},
        {"a_c", "abc", false},
        {"abc", "abcd", false},
        {"Müller", "Muller", false},
        {"ab", "ab ", false},
        {"ß", "SS", false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE((f.gespeichert + " / " + f.eingegeben).toStdString());
        ASSERT_EQ(db.db_ausfuehren(QStringLiteral("UPDATE tab_Mitarbeiter SET Login = ? WHERE LNr = 3"), {f.gespeichert}), 1);
        EXPECT_EQ(zeilen(QStringLiteral("SELECT LNr FROM tab_Mitarbeiter WHERE LNr = 3 AND Login = ? COLLATE OHNE_GROSS_KLEIN"),
                         {f.eingegeben}),
                  f.gleich ? 1 : 0);
    }
}

TEST_F(DatenbankTest, SortierungOrdnetOhneGrossKlein)
{
    const QString logins[] = {"b", "Ä", "A", "c", "ä"};
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(db.db_ausfuehren(QStringLiteral("UPDATE tab_Mitarbeiter SET Login = ? WHERE LNr = ?"), {logins[i], i + 1}), 1);
    Tabelle daten;
    ASSERT_EQ(db.hole_daten(daten, QStringLiteral("SELECT Login FROM tab_Mitarbeiter WHERE LNr <= 5 "
                                                  "ORDER BY Login COLLATE OHNE_GROSS_KLEIN, LNr")), 5);
    QStringList folge;
    for (int i = 0; i < 5; ++i)
        folge.append(daten[i][0]);
    // Folded values decide first and LNr breaks ties: Ä (LNr 2) comes before ä (LNr 5), and both
    // come after c.
    EXPECT_EQ(folge, (QStringList{"A", "b", "c", "Ä", "ä"}));
}

TEST_F(DatenbankTest, ZusammenGiltGanzOderGarNicht)
{
    const QString setze = QStringLiteral("UPDATE tab_Mitarbeiter SET Anzeige = ? WHERE LNr = ?");
    // The second statement names an unknown column, so the first is undone too and the call
    // returns 0.
    EXPECT_EQ(db.db_ausfuehren_zusammen({{setze, {QStringLiteral("eins"), 1}},
                                         {QStringLiteral("UPDATE tab_Mitarbeiter SET gibts_nicht = 1"), {}}}),
              0);
    EXPECT_EQ(wert(QStringLiteral("SELECT Anzeige FROM tab_Mitarbeiter WHERE LNr = 1")), QString());

    EXPECT_EQ(db.db_ausfuehren_zusammen({{setze, {QStringLiteral("eins"), 1}}, {setze, {QStringLiteral("zwei"), 2}}}), 1);
    EXPECT_EQ(zeilen(QStringLiteral("SELECT * FROM tab_Mitarbeiter WHERE Anzeige <> ''")), 2);

    // The failed transaction left no transaction open behind it.
    EXPECT_EQ(db.db_ausfuehren(setze, {QStringLiteral("drei"), 3}), 1);
    // Reopening shows all three changes were written: rows 1 and 2 from the transaction, row 3
    // from the single statement.
    ASSERT_TRUE(db.db_oeffnen(ordner.path()));
    EXPECT_EQ(zeilen(QStringLiteral("SELECT * FROM tab_Mitarbeiter WHERE Anzeige <> ''")), 3);
}

TEST(DatenbankOeffnen, UnbrauchbareDateiWirdAbgewiesen)
{
    struct Fall {
        const char* name;
        std::function<void(const QString& ordner)> vorbereiten;
        const char* unterordner;
    };
    // QByteArray(text, 60) takes the text's first 60 bytes; written 100 times, the file holds 6000
    // bytes of plain text.
    const QByteArray muell("Das ist keine Datenbank, sondern ein langer Text ohne Sinn. ", 60);
    const Fall faelle[] = {
        {"Ordner statt Datei", [](const QString& o) { QDir(o).mkdir(QStringLiteral("Mitarbeiter.db")); }, ""},
        {"fremde Datei",
         [&](const QString& o) {
             QFile f(QDir(o).filePath(QStringLiteral("Mitarbeiter.db")));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             for (int i = 0; i < 100; ++i)
                 f.write(muell);
         },
         ""},
        {"Ordner fehlt", [](const QString&) {}, "fehlt"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QTemporaryDir ordner;
        f.vorbereiten(ordner.path());
        // For the missing-folder case, the path points to a subfolder of the temporary folder that
        // was never made.
        const QString pfad = QDir(ordner.path()).filePath(QString::fromLatin1(f.unterordner));
        const QFileInfo vorher(QDir(pfad).filePath(QStringLiteral("Mitarbeiter.db")));

        Datenbank db(neuer_name());
        EXPECT_FALSE(db.db_oeffnen(pfad));
        EXPECT_TRUE(db.fehler().contains(QStringLiteral("Mitarbeiter.db"))) << db.fehler().toStdString();
        // After a failed open every call fails instead of touching a file.
        EXPECT_EQ(db.db_ausfuehren(QStringLiteral("SELECT 1")), 0);
        Tabelle daten;
        EXPECT_EQ(db.hole_daten(daten, QStringLiteral("SELECT 1")), 0);

        const QFileInfo nachher(vorher.filePath());
        // The open neither creates, removes nor resizes Mitarbeiter.db.
        EXPECT_EQ(nachher.exists(), vorher.exists());
        EXPECT_EQ(nachher.size(), vorher.size());
    }
}

TEST(DatenbankOeffnen, DateiOhneTabellenWirdVorbelegt)
{
    // What an interrupted first creation leaves behind: an empty file.
    QTemporaryDir ordner;
    QFile f(QDir(ordner.path()).filePath(QStringLiteral("Mitarbeiter.db")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    Datenbank db(neuer_name());
    // An empty file is not refused like foreign content; it gets the tables and starting rows.
    ASSERT_TRUE(db.db_oeffnen(ordner.path())) << db.fehler().toStdString();
    Tabelle daten;
    EXPECT_EQ(db.hole_daten(daten, QStringLiteral("SELECT * FROM tab_Mitarbeiter")), ANZ_PLAETZE);
}

TEST(DatenbankOeffnen, OhneOeffnenScheitertJederZugriff)
{
    Datenbank db(neuer_name());
    EXPECT_EQ(db.db_ausfuehren(QStringLiteral("SELECT 1")), 0);
    EXPECT_EQ(db.db_ausfuehren_zusammen({{QStringLiteral("SELECT 1"), {}}}), 0);
    // The old content is replaced by one empty cell even though no connection exists.
    Tabelle daten{{"alt", "alt"}};
    EXPECT_EQ(db.hole_daten(daten, QStringLiteral("SELECT 1")), 0);
    EXPECT_EQ(daten, (Tabelle{{""}}));
}

}  // namespace
