// The panel control: its pixels on the main window's grey and on white, the
// corner smoothing and its rounding, an oversized panel, when it redraws, what
// it paints, its stored design, and the small form its drawing is kept in.
#include "widgets/farben.h"
#include "widgets/gfx_frame.h"
#include "widgets/streifenbild.h"
#include "widgets/zeichenflaeche.h"

#include <QPalette>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Grey of the host window; the panel's fill and back colours default to it, as Design's "leer"
// case checks.
constexpr int32_t GRAU = 0xC0C0C0;

// Repeats one byte in all three channels, e.g. grau(78) is 0x4E4E4E.
int32_t grau(int wert) { return wert | (wert << 8) | (wert << 16); }

// A host window of the given background with one panel of 2310 x 1920 twips (154 x 128 pixels).
struct Wirt {
    explicit Wirt(int32_t hintergrund_farbe)
    {
        // The panel's default fill follows this colour, as RingeAufWeiss checks on white.
        setze_hintergrund(&fenster, hintergrund_farbe);
        panel = new GFXFrameX(&fenster);
    }
    // Reads the panel's held drawing, not a screen grab, so no window needs to be shown.
    int32_t pixel(int x, int y) const { return als_farbe(panel->bild().pixelColor(x, y)); }

    QWidget fenster;
    GFXFrameX* panel;
};

struct Pixelfall {
    const char* name;
    int x, y;
    int32_t farbe;
};
void PrintTo(const Pixelfall& fall, std::ostream* os) { *os << fall.name; }

class PanelAufGrau : public testing::TestWithParam<Pixelfall> {};

TEST_P(PanelAufGrau, Pixel)
{
    Wirt w(GRAU);
    // Reading the design draws (Design checks the image is not null), so bild() is ready here.
    w.panel->UserControl_ReadProperties({{"FillColour", 0x808080}});
    // Fifteen twips to a pixel: 2310 / 15 = 154 and 1920 / 15 = 128.
    ASSERT_EQ(w.panel->bild().size(), QSize(154, 128));
    const Pixelfall& fall = GetParam();
    EXPECT_EQ(w.pixel(fall.x, fall.y), fall.farbe) << "(" << fall.x << ", " << fall.y << ")";
}

// Rings i = 0..5 run from (10 - i, 11 - i) to (149 + i, 123 + i), exclusive, in
// 50 + 28 i; the panel from (0, 1) to (149, 123) covers ring 0 and the left and top of the others.
INSTANTIATE_TEST_SUITE_P(Faelle, PanelAufGrau, testing::Values(
    Pixelfall{"unten_umriss", 77, 122, 0},
    Pixelfall{"unten_ring1", 77, 123, grau(78)},
    Pixelfall{"unten_ring2", 77, 124, grau(106)},
    Pixelfall{"unten_ring3", 77, 125, grau(134)},
    Pixelfall{"unten_ring4", 77, 126, grau(162)},
    Pixelfall{"unten_ring5_nicht_ganz_hintergrund", 77, 127, grau(190)},
    Pixelfall{"rechts_umriss", 148, 64, 0},
    Pixelfall{"rechts_ring1", 149, 64, grau(78)},
    Pixelfall{"rechts_ring5", 153, 64, grau(190)},
    Pixelfall{"fuellung", 77, 60, 0x808080},
    Pixelfall{"links_umriss", 0, 64, 0},
    Pixelfall{"oben_umriss", 77, 1, 0},
    Pixelfall{"ueber_dem_panel", 77, 0, GRAU},
    Pixelfall{"links_vom_schatten", 2, 125, GRAU},
    // Smoothed: the mean of the four neighbours as they stand.
    Pixelfall{"geglaettet_unten_links", 5, 125, grau(191)},       // 190, 190, 192, 192
    Pixelfall{"geglaettet_oben_rechts", 151, 6, grau(191)},       // 192, 192, 190, 190
    Pixelfall{"geglaettet_luecke_unten_rechts", 147, 123, grau(92)},  // 78, 106, 106, 78
    // Gaps between rings just outside the three areas keep the background.
    Pixelfall{"luecke_unter_bereich_unten_links", 8, 126, GRAU},
    Pixelfall{"luecke_rechts_von_bereich_oben_rechts", 152, 9, GRAU},
    Pixelfall{"luecke_rechts_von_bereich_unten_rechts", 152, 124, GRAU}),
    [](const auto& p) { return std::string(p.param.name); });

// On white the rings step by 31 and ring 5 reaches 255 exactly, while on grey it stops at 190, two
// short of the background.
TEST(Panel, RingeAufWeiss)
{
    Wirt w(0xFFFFFF);
    w.panel->Refresh();
    const int erwartet[] = {131, 162, 193, 224, 255};
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(w.pixel(77, 122 + i), grau(erwartet[i - 1])) << "ring " << i;
    EXPECT_EQ(w.pixel(77, 60), 0xFFFFFF);  // fill defaults to the host's colour
}

struct Mittelfall {
    const char* name;
    int32_t oben, rechts, unten, links, erwartet;
};
void PrintTo(const Mittelfall& fall, std::ostream* os) { *os << fall.name; }

class Glaettung : public testing::TestWithParam<Mittelfall> {};

// Per channel the four values are averaged, halves rounded to even: (191 + 192 + 192 + 191) / 4 =
// 191.5 becomes 192, and 190.5 becomes 190.
TEST_P(Glaettung, HalbeZurGeraden)
{
    const Mittelfall& f = GetParam();
    EXPECT_EQ(GFXFrameX::Mittelfarbe(f.oben, f.rechts, f.unten, f.links), f.erwartet);
}

INSTANTIATE_TEST_SUITE_P(Faelle, Glaettung, testing::Values(
    Mittelfall{"einundneunzig_einhalb", grau(191), grau(192), grau(192), grau(191), grau(192)},
    Mittelfall{"neunzig_einhalb", grau(190), grau(191), grau(191), grau(190), grau(190)},
    Mittelfall{"viertel_ab", 0x000001, 0, 0, 0, 0},
    Mittelfall{"dreiviertel_auf", 0x000003, 0, 0, 0, 0x000001},
    Mittelfall{"teile_getrennt", 0x0000FF, 0x00FF00, 0xFF0000, 0, 0x404040},
    // A neighbour outside the image reads as the invalid colour: red 255, the rest 0.
    Mittelfall{"ausserhalb", Zeichenflaeche::CLR_INVALID, 0, 0, 0, 0x000040}),
    [](const auto& p) { return std::string(p.param.name); });

// The expected values fit a + (b - a) / steps * step per channel, with a truncating division done
// first. (192 - 0) / 100 = 1, times 50, gives 50 rather than 96. (192 - 50) / 5 = 28, times 5,
// plus 50 gives 190. (0 - 255) / 2 = -127 gives 128.
TEST(Panel, MischungTeiltVorDemMalnehmen)
{
    EXPECT_EQ(GFXFrameX::BlendColour(0x000000, GRAU, 100, 50), grau(50));
    EXPECT_EQ(GFXFrameX::BlendColour(grau(50), GRAU, 5, 5), grau(190));
    EXPECT_EQ(GFXFrameX::BlendColour(0x0000FF, 0x000000, 2, 1), 0x000080);  // 255 - 127
    EXPECT_EQ(GFXFrameX::TwipsToPixels(2310), 154);
    // Twips round to the nearest pixel rather than truncating: 22 / 15 and -8 / 15 land on 1 and
    // -1.
    EXPECT_EQ(GFXFrameX::TwipsToPixels(22), 1);   // 1.47
    EXPECT_EQ(GFXFrameX::TwipsToPixels(-8), -1);  // -0.53
}

TEST(Panel, ZuGrossWirdNurGeleert)
{
    Wirt w(GRAU);
    // 2200 pixels times 15 is 33000 twips; at this width the panel only fills with the background.
    // Every seventh column is checked.
    w.panel->resize(2200, 40);  // 33000 twips
    w.panel->FillColour(0x808080);
    ASSERT_EQ(w.panel->bild().size(), QSize(2200, 40));
    for (int x = 0; x < 2200; x += 7)
        for (int y = 0; y < 40; ++y)
            ASSERT_EQ(w.pixel(x, y), GRAU) << x << ", " << y;
}

TEST(Panel, ZeichnetBeiJederZuweisungUndSonstNie)
{
    Wirt w(GRAU);
    // Until something triggers a drawing the held image is null.
    EXPECT_TRUE(w.panel->bild().isNull());  // a new panel is not drawn
    w.panel->BorderColour(0x0000FF);
    EXPECT_EQ(w.pixel(0, 64), 0x0000FF);
    w.panel->FillColour(0x00FF00);
    EXPECT_EQ(w.pixel(77, 60), 0x00FF00);
    w.panel->BackColour(0xFFFFFF);
    EXPECT_EQ(w.pixel(77, 0), 0xFFFFFF);

    // A resize alone keeps the old drawing; each assignment of SollRefresh, the same value too, draws anew.
    w.panel->resize(200, 100);
    EXPECT_EQ(w.panel->bild().size(), QSize(154, 128));
    w.panel->SollRefresh(1);
    EXPECT_EQ(w.panel->bild().size(), QSize(200, 100));
    EXPECT_EQ(w.pixel(199, 50), 0xFFFFFF);
    w.panel->resize(120, 90);
    EXPECT_EQ(w.panel->bild().size(), QSize(200, 100));
    w.panel->SollRefresh(1);
    EXPECT_EQ(w.panel->bild().size(), QSize(120, 90));
    EXPECT_EQ(w.panel->SollRefresh(), 1);
    w.panel->resize(100, 80);
    w.panel->Refresh();
    EXPECT_EQ(w.panel->bild().size(), QSize(100, 80));
}

// Painting copies the held image as it stands; the panel draws nothing new on its own when shown
// or grabbed.
TEST(Panel, GemaltWieGehalten)
{
    Wirt w(GRAU);
    w.panel->resize(300, 200);
    w.panel->UserControl_ReadProperties({{"FillColour", 0x808080}, {"BorderColour", 0x0000FF}});
    const QImage gehalten = w.panel->bild();
    EXPECT_EQ(w.panel->grab().toImage().convertToFormat(QImage::Format_RGB32), gehalten);

    // Grown without a new drawing: the old one, and background beside and below it.
    w.panel->resize(340, 230);
    const QImage gemalt = w.panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(gemalt.copy(0, 0, 300, 200), gehalten);
    for (const QPoint p : {QPoint(300, 10), QPoint(339, 229), QPoint(10, 200)})
        EXPECT_EQ(als_farbe(gemalt.pixelColor(p)), GRAU) << p.x() << ", " << p.y();
}

// ---------------------------------------------------------------------------
// The kept form of a drawing: one letter a colour, one text a row.

struct Streifenfall {
    const char* name;
    std::vector<const char*> zeilen;
};
void PrintTo(const Streifenfall& fall, std::ostream* os) { *os << fall.name; }

// Each letter becomes a colour built from its character code, and qRgb keeps one byte per channel.
// Green, 255 minus the code, already tells different letters apart. The width is taken from the
// first row, so every row must be as long.
QImage bild_aus(const std::vector<const char*>& zeilen)
{
    // An empty list would index zeilen[0]; every case has at least one row.
    QImage bild(int(std::strlen(zeilen[0])), int(zeilen.size()), QImage::Format_RGB32);
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            bild.setPixel(x, y, qRgb(zeilen[y][x] * 3, 255 - zeilen[y][x], zeilen[y][x] * 7));
    return bild;
}

class Streifen : public testing::TestWithParam<Streifenfall> {};

TEST_P(Streifen, GibtDasBildWieder)
{
    const QImage bild = bild_aus(GetParam().zeilen);
    const Streifenbild gehalten(bild);
    EXPECT_EQ(gehalten.size(), bild.size());
    EXPECT_EQ(gehalten.als_bild(), bild);
}

// The cases cover runs of equal rows and columns at the start, in the middle and at the end,
// uniform images, and equal rows that are not next to each other.
INSTANTIATE_TEST_SUITE_P(Faelle, Streifen, testing::Values(
    Streifenfall{"ein_pixel", {"a"}},
    Streifenfall{"eine_zeile", {"abbbbc"}},
    Streifenfall{"eine_spalte", {"a", "b", "b", "c"}},
    Streifenfall{"nichts_wiederholt", {"abc", "bca", "cab"}},
    Streifenfall{"alles_gleich", {"aaaa", "aaaa", "aaaa"}},
    Streifenfall{"zeilen_in_der_mitte", {"abcd", "efgh", "efgh", "efgh", "ijkl"}},
    Streifenfall{"spalten_in_der_mitte", {"abbbc", "dbbbe"}},
    Streifenfall{"wie_ein_panel", {"abbbc", "deeef", "deeef", "deeef", "ghhhi"}},
    Streifenfall{"laeufe_am_anfang", {"aab", "aab", "ccd"}},
    Streifenfall{"laeufe_am_ende", {"abb", "cdd", "cdd"}},
    Streifenfall{"der_laengere_lauf_von_zweien", {"abba", "abba", "cddc", "cddc", "cddc", "effe"}},
    Streifenfall{"gleich_aber_nicht_benachbart", {"abab", "cdcd", "abab"}}),
    [](const auto& p) { return std::string(p.param.name); });

// An empty image stays empty through the round trip.
TEST(Streifen, LeeresBild)
{
    EXPECT_TRUE(Streifenbild(QImage()).isNull());
    EXPECT_TRUE(Streifenbild(QImage()).als_bild().isNull());
}

// ---------------------------------------------------------------------------
// Stored design

struct Designfall {
    const char* name;
    // gelesen is what the stored design holds; fill, back, soll and border are the values expected
    // afterwards; geschrieben is what writing should give back.
    GFXFrameX::Eigenschaften gelesen;
    int32_t fill, back, soll, border;
    GFXFrameX::Eigenschaften geschrieben;
};
void PrintTo(const Designfall& fall, std::ostream* os) { *os << fall.name; }

class Design : public testing::TestWithParam<Designfall> {};

TEST_P(Design, LesenUndSchreiben)
{
    const Designfall& f = GetParam();
    Wirt w(GRAU);
    w.panel->UserControl_ReadProperties(f.gelesen);
    EXPECT_EQ(w.panel->FillColour(), f.fill);
    EXPECT_EQ(w.panel->BackColour(), f.back);
    EXPECT_EQ(w.panel->SollRefresh(), f.soll);
    EXPECT_EQ(w.panel->BorderColour(), f.border);
    EXPECT_FALSE(w.panel->bild().isNull());  // loading draws
    // Going by the cases: names are matched regardless of case, unknown names are dropped, values
    // equal to the defaults are not written, and names come out in their canonical spelling with
    // SollRefresh before BorderColour.
    EXPECT_EQ(w.panel->UserControl_WriteProperties(), f.geschrieben);
}

INSTANTIATE_TEST_SUITE_P(Faelle, Design, testing::Values(
    Designfall{"leer", {}, GRAU, GRAU, 0, 0, {}},
    Designfall{"hauptfenster", {{"FillColour", 0x808080}}, 0x808080, GRAU, 0, 0, {{"FillColour", 0x808080}}},
    Designfall{"gross_und_klein", {{"bordercolour", 0xFF}, {"SOLLREFRESH", 3}}, GRAU, GRAU, 3, 0xFF,
               {{"SollRefresh", 3}, {"BorderColour", 0xFF}}},
    Designfall{"standardwerte_nicht_gespeichert", {{"BackColour", GRAU}, {"BorderColour", 0}}, GRAU, GRAU, 0, 0, {}},
    Designfall{"unbekannt_ignoriert", {{"Farbe", 5}, {"backcolour", 0xFFFFFF}}, GRAU, 0xFFFFFF, 0, 0,
               {{"BackColour", 0xFFFFFF}}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
