/*
 * Checks the board drawing helpers: the text and look of a cell for one place of the employee
 * list, and the page geometry that maps a row and column of the shown page to a place and back.
 * The fixture gives each test a fresh list and a status list whose colours all differ, so expected
 * colours are read straight from it. Geometry tests need no list and build views with ansicht_mit,
 * which takes columns before rows.
 */
#include "client/brett_zeichnung.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The view is built rows first; its cell count is rows times columns, so 5 columns by 10 rows give
// 50 cells per page.
Brettansicht ansicht_mit(int16_t spalten, int16_t zeilen, int16_t seite = 0, std::array<bool, 3> anzeige = {})
{
    return {zeilen, spalten, int16_t(zeilen * spalten), seite, anzeige};
}

class BrettZeichnung : public testing::Test {
protected:
    // Status i gets colour 0x010101 * (i + 1), e.g. status 4 gets 0x050505, so every status has
    // its own non-zero colour.
    void SetUp() override
    {
        for (int i = 0; i < ANZ_STATUS; ++i)
            status[i].Farbe = 0x010101 * (i + 1);
    }

    // Returns a reference, so tests set a place's fields in the list itself.
    MitarbeiterDaten& platz(int i) { return (*liste)[i]; }

    std::unique_ptr<MitarbeiterListe> liste = std::make_unique<MitarbeiterListe>();
    StatusListe status;
};

// The ticked lines follow the name in the fixed order time, note, function; {true, false, true}
// skips the note and gives name, time, function.
TEST_F(BrettZeichnung, ZellentextHaengtAngekreuzteZeilenAn)
{
    MitarbeiterDaten& m = platz(3);
    m.Anzeige = "Meier";
    m.Zeit = "01.02.2024 08:15";
    m.Notiz = "Urlaub";
    m.Funktion = "Technik";
    struct Fall {
        std::array<bool, 3> anzeige;
        const char* text;
    } faelle[] = {
        {{false, false, false}, "Meier"},
        {{true, false, false}, "Meier\r\n01.02.2024 08:15"},
        {{false, true, false}, "Meier\r\nUrlaub"},
        {{true, false, true}, "Meier\r\n01.02.2024 08:15\r\nTechnik"},
        {{true, true, true}, "Meier\r\n01.02.2024 08:15\r\nUrlaub\r\nTechnik"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(zellentext(*liste, 3, ansicht_mit(5, 10, 0, f.anzeige)), QString(f.text));
}

// An empty name still leaves the line break before the note, and indices outside the board give an
// empty string.
TEST_F(BrettZeichnung, ZellentextLeererPlatzUndUngueltigerIndex)
{
    platz(4).Notiz = "alt";
    const Brettansicht a = ansicht_mit(5, 10, 0, {false, true, false});
    EXPECT_EQ(zellentext(*liste, 4, a), QString("\r\nalt"));
    EXPECT_EQ(zellentext(*liste, -1, a), QString());
    EXPECT_EQ(zellentext(*liste, ANZ_PLAETZE, a), QString());
}

// Headings are bold with 0xFF0000 and 0xFFFFFF, an empty place takes status 19's colour, and
// status 20 or -1 give no background.
TEST_F(BrettZeichnung, Zellenaussehen)
{
    platz(0).Anzeige = "Chef";
    platz(0).ist_label = 1;
    platz(0).Status = 4;
    platz(1).Status = 4;  // empty place: colour of status 19
    platz(2).Anzeige = "Meier";
    platz(2).Status = 4;
    platz(3).Anzeige = "Kaputt";
    platz(3).Status = 20;
    platz(4).Anzeige = "Negativ";
    platz(4).Status = -1;
    platz(5).ist_label = 1;  // a heading without a name is still a heading
    struct Fall {
        int32_t platz;
        Zellenaussehen erwartet;
    } faelle[] = {
        {0, {true, 0xFF0000, 0xFFFFFF}},
        {1, {false, status[19].Farbe, 0}},
        {2, {false, status[4].Farbe, 0}},
        {3, {false, std::nullopt, 0}},
        {4, {false, std::nullopt, 0}},
        {5, {true, 0xFF0000, 0xFFFFFF}},
        {-1, {false, std::nullopt, 0}},
        {ANZ_PLAETZE, {false, std::nullopt, 0}},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(zellenaussehen(*liste, f.platz, status), f.erwartet) << "place " << f.platz;
}

// Each ticked line adds 16 to the base height of 10: one line gives 26, two give 42, three give
// 58.
TEST(BrettGeometrie, Zeilenhoehe)
{
    struct Fall {
        std::array<bool, 3> anzeige;
        int16_t hoehe;
    } faelle[] = {
        {{false, false, false}, 10},
        {{false, true, false}, 26},
        {{true, false, true}, 42},
        {{true, true, true}, 58},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(zeilenhoehe(ansicht_mit(5, 10, 0, f.anzeige)), f.hoehe);
}

// Page 2 of a 5 x 10 view starts at 2 * 50 = 100; row 2, column 3 is 100 + 1 * 5 + 2 = 107.
TEST(BrettGeometrie, PlatzUndZelle)
{
    const Brettansicht a = ansicht_mit(5, 10, 2);
    EXPECT_EQ(platz_der_zelle(a, 1, 1), 100);
    EXPECT_EQ(platz_der_zelle(a, 10, 5), 149);
    EXPECT_EQ(platz_der_zelle(a, 2, 3), 107);
    EXPECT_EQ(zelle_des_platzes(a, 107), (Zelle{2, 3}));
    EXPECT_EQ(zelle_des_platzes(a, 100), (Zelle{1, 1}));
    EXPECT_EQ(zelle_des_platzes(a, 149), (Zelle{10, 5}));
    EXPECT_EQ(zelle_des_platzes(a, 99), std::nullopt);
    EXPECT_EQ(zelle_des_platzes(a, 150), std::nullopt);
    // Every cell of the page maps back to itself.
    for (int32_t r = 1; r <= a.g_anz_zeilen; ++r) {
        for (int32_t c = 1; c <= a.g_anz_spalten; ++c)
            EXPECT_EQ(zelle_des_platzes(a, platz_der_zelle(a, r, c)), (Zelle{r, c}));
    }
}

// A default view has no cells, so the page count, cell lookup and width come out as zero or empty
// instead of dividing by zero.
TEST(BrettGeometrie, KeineZellenKeinGeteiltDurchNull)
{
    const Brettansicht leer;
    EXPECT_EQ(anzahl_seiten(leer), 0);
    EXPECT_EQ(zelle_des_platzes(leer, 0), std::nullopt);
    EXPECT_EQ(spaltenbreite(6015, leer), 0);
}

// The expected counts are 8000 divided by the cells per page, rounded down: 7 x 35 = 245 cells
// give 32.
TEST(BrettGeometrie, Seitenzahl)
{
    struct Fall {
        int16_t spalten, zeilen;
        int32_t seiten;
    } faelle[] = {{2, 5, 800}, {7, 35, 32}, {9, 35, 25}, {10, 40, 20}};
    for (const Fall& f : faelle)
        EXPECT_EQ(anzahl_seiten(ansicht_mit(f.spalten, f.zeilen)), f.seiten) << f.spalten << "x" << f.zeilen;
}

// The width is divided by the column count and rounded down: 6015 / 7 = 859 and 6015 / 5 = 1203.
TEST(BrettGeometrie, Spaltenbreite)
{
    EXPECT_EQ(spaltenbreite(6015, ansicht_mit(7, 35)), 859);
    EXPECT_EQ(spaltenbreite(6015, ansicht_mit(5, 10)), 1203);
}

// Row 0 holds places 100 to 104 separated by tabs; the empty places 101 to 103 get status 19's
// colour, and 105 opens row 1 as a bold heading.
TEST_F(BrettZeichnung, SeitenzeilenDerGezeigtenSeite)
{
    platz(100).Anzeige = "Erster";
    platz(100).Status = 2;
    platz(104).Anzeige = "Fuenfter";
    platz(104).Status = 3;
    platz(105).Anzeige = "Abteilung";
    platz(105).ist_label = 1;
    const auto zeilen = seitenzeilen(ansicht_mit(5, 10, 2), *liste, status);
    ASSERT_EQ(zeilen.size(), 10u);
    EXPECT_EQ(zeilen[0].texte, QString("Erster\t\t\t\tFuenfter"));
    EXPECT_EQ(zeilen[1].texte, QString("Abteilung\t\t\t\t"));
    ASSERT_EQ(zeilen[0].aussehen.size(), 5u);
    EXPECT_EQ(zeilen[0].aussehen[0].hintergrund, status[2].Farbe);
    EXPECT_EQ(zeilen[0].aussehen[1].hintergrund, status[19].Farbe);
    EXPECT_EQ(zeilen[0].aussehen[4].hintergrund, status[3].Farbe);
    EXPECT_TRUE(zeilen[1].aussehen[0].fett);
}

TEST_F(BrettZeichnung, SeiteHinterDemBrettGibtLeereZellen)
{
    // 7 x 35: page 32 would start at 7840 and run past the board's end.
    platz(7999).Anzeige = "Letzter";
    const auto zeilen = seitenzeilen(ansicht_mit(7, 35, 32), *liste, status);
    ASSERT_EQ(zeilen.size(), 35u);
    EXPECT_EQ(zeilen[22].texte, QString("\t\t\t\t\tLetzter\t"));  // 7999 = 7840 + 22 * 7 + 5
    EXPECT_EQ(zeilen[22].aussehen[6], Zellenaussehen{});           // 8000 is no place
    // Row 23 would start at 7840 + 23 * 7 = 8001, so all its cells are empty.
    EXPECT_EQ(zeilen[23].texte, QString("\t\t\t\t\t\t"));
}

}  // namespace
