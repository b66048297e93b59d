// What a person sees on the logged-in main window: page entries that fit
// their list, count lists without scroll bars, choices made with the
// keyboard, status buttons in their status colours, the count buttons'
// arrows and a board that scrolls only up and down.
#include "fenster_hilfen.h"
#include "widgets/sev_grid.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWindow>

// Prints a QColor as its red, green and blue values so a failed colour comparison reads as
// numbers; alpha is not printed, so two colours that differ only in alpha print alike.
inline void PrintTo(const QColor& c, std::ostream* os)
{
    *os << "(" << c.red() << ", " << c.green() << ", " << c.blue() << ")";
}

namespace {

// Fixture for a logged-in main window; tests that set ini values must do so before calling lade,
// since the window reads them when it is built.
class Ansicht : public FensterTest {
protected:
    void lade()
    {
        f = neues_fenster();
        f->show();
        // The login answer goes straight to the client without a connection; it is the same line
        // Brett's ADMIN_LOGIN holds.
        f.client().verarbeite_antwort("LOGIN_STATUS\t0\t1\t1\t\t\t0\t0\t");
        // grab() and geometry checks need an exposed native window; an ASSERT in this helper
        // leaves only lade itself, so the calling test runs on after a failure here.
        ASSERT_TRUE(warte_bis([&] { return f->windowHandle() && f->windowHandle()->isExposed(); }));
    }
    // Reached through f-> for the window and through f.client() for its client side.
    Programmlauf f;
};

// Whether an entry's text fits the list as its delegate draws it, margins included.
bool passt(const QListWidget* liste, int zeile)
{
    // The delegate's size hint includes the item margins; the viewport width excludes a visible
    // vertical bar, so an entry passes only if it fits beside that bar.
    return liste->sizeHintForIndex(liste->model()->index(zeile, 0)).width() <= liste->viewport()->width();
}

// spalten and zeilen are raw ini strings written before loading; seiten is the page count the list
// must then hold.
struct Seitenfall {
    const char* name;
    const char* spalten;
    const char* zeilen;
    int seiten;
};
void PrintTo(const Seitenfall& fall, std::ostream* os) { *os << fall.name; }

class Seitenliste : public Ansicht, public testing::WithParamInterface<Seitenfall> {};

TEST_P(Seitenliste, JederEintragPasstNebenDenRollbalken)
{
    const Seitenfall& fall = GetParam();
    setze_ini(ini::ANZ_SPALTEN, fall.spalten);
    setze_ini(ini::ANZ_ZEILEN, fall.zeilen);
    lade();
    const QListWidget* liste = kind<QListWidget>(*f, "List1");
    ASSERT_EQ(liste->count(), fall.seiten);
    // Waiting for the bar means the entries are measured against the narrowed viewport, not the
    // full width they had before the bar appeared.
    EXPECT_TRUE(warte_bis([&] { return liste->verticalScrollBar()->isVisible(); }));
    for (int i = 0; i < liste->count(); ++i)
        ASSERT_TRUE(passt(liste, i)) << liste->item(i)->text().toStdString();
}

// The ini values are list positions: "0" gives 2 columns, "1" gives 3 and "8" gives 10, and row
// position "0" gives 5 rows. Each page count is 8000 divided by the places per page, rounded down:
// 8000 / 10 = 800, 8000 / 15 = 533.3 giving 533, and 8000 / 50 = 160.
INSTANTIATE_TEST_SUITE_P(Geometrien, Seitenliste, testing::Values(
    Seitenfall{"zwei_mal_fuenf", "0", "0", 800},
    Seitenfall{"drei_mal_fuenf", "1", "0", 533},
    Seitenfall{"zehn_mal_fuenf", "8", "0", 160}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Ansicht, AnzahllistenZeigenAlleEintraege)
{
    lade();
    for (int i = 0; i < 2; ++i) {
        // Button 0 opens the column-count list and button 1 the row-count list, as the next line
        // pairs them.
        kind<QPushButton>(*f, "cmd_zeile_spalte", i)->click();
        const QListWidget* liste = i == 0 ? kind<QListWidget>(*f, "List_spalten") : kind<QListWidget>(*f, "List_zeilen");
        ASSERT_TRUE(liste->isVisible());
        EXPECT_FALSE(liste->verticalScrollBar()->isVisible()) << i;
        // The last entry ending inside the viewport means no entry is cut off; the ascent check
        // keeps the list from passing by squeezing its rows below the text height.
        const QRect letzter = liste->visualItemRect(liste->item(liste->count() - 1));
        EXPECT_LE(letzter.bottom(), liste->viewport()->height() - 1) << i;
        EXPECT_GE(letzter.height(), QFontMetrics(liste->font()).ascent()) << i;
    }
}

TEST_F(Ansicht, SeiteMitDenPfeiltastenGewaehlt)
{
    lade();
    // At the default 2 x 5 layout, cell (1, 1) of page n shows place 10 n, so page 2 shows P20 and
    // page 3 shows P30.
    std::vector<MitarbeiterDaten> brett(40);
    for (int i = 0; i < 40; ++i)
        brett[i].Anzeige = "P" + QString::number(i);
    brett_vom_server(f.client(), brett);
    klicke_eintrag(kind<QListWidget>(*f, "List1"), 2);
    EXPECT_EQ(f->brettansicht().g_seite, 2);
    EXPECT_EQ(kind<SevGrid>(*f, "grid_Mitarbeiter")->text(1, 1), QString("P20"));

    druecke_taste(kind<QListWidget>(*f, "List1"), Qt::Key_Down);
    EXPECT_EQ(f->brettansicht().g_seite, 3);
    EXPECT_EQ(kind<SevGrid>(*f, "grid_Mitarbeiter")->text(1, 1), QString("P30"));
    druecke_taste(kind<QListWidget>(*f, "List1"), Qt::Key_Up);
    druecke_taste(kind<QListWidget>(*f, "List1"), Qt::Key_Up);
    EXPECT_EQ(f->brettansicht().g_seite, 1);
    EXPECT_EQ(kind<SevGrid>(*f, "grid_Mitarbeiter")->text(1, 1), QString("P10"));
    // End jumps to the last page, 799, far beyond the 40 places sent, so its first cell is empty.
    druecke_taste(kind<QListWidget>(*f, "List1"), Qt::Key_End);
    EXPECT_EQ(f->brettansicht().g_seite, 799);
    EXPECT_EQ(kind<SevGrid>(*f, "grid_Mitarbeiter")->text(1, 1), QString());
}

TEST_F(Ansicht, AnzahlMitDerTastaturUndDieselbeNochmal)
{
    lade();
    kind<QPushButton>(*f, "cmd_zeile_spalte", 0)->click();
    druecke_taste(kind<QListWidget>(*f, "List_spalten"), Qt::Key_Down);  // from the 2 shown to 3
    EXPECT_FALSE(kind<QListWidget>(*f, "List_spalten")->isVisible());
    EXPECT_EQ(f->brettansicht().g_anz_spalten, 3);
    EXPECT_EQ(kind<QPushButton>(*f, "cmd_zeile_spalte", 0)->text(), QString("3"));
    // The ini keeps the list position, 1, not the count 3.
    EXPECT_EQ(lies_ini(ini::ANZ_SPALTEN), QString("1"));
    EXPECT_EQ(kind<SevGrid>(*f, "grid_Mitarbeiter")->columnCount(), 3);

    kind<QPushButton>(*f, "cmd_zeile_spalte", 1)->click();
    druecke_taste(kind<QListWidget>(*f, "List_zeilen"), Qt::Key_Down);
    EXPECT_FALSE(kind<QListWidget>(*f, "List_zeilen")->isVisible());
    // Rows step from the 5 shown to 10, again stored as position 1.
    EXPECT_EQ(f->brettansicht().g_anz_zeilen, 10);
    EXPECT_EQ(lies_ini(ini::ANZ_ZEILEN), QString("1"));

    // Enter takes the count the list opened on; the list closes.
    kind<QPushButton>(*f, "cmd_zeile_spalte", 1)->click();
    ASSERT_TRUE(kind<QListWidget>(*f, "List_zeilen")->isVisible());
    // Return keeps the 10 already chosen.
    druecke_taste(kind<QListWidget>(*f, "List_zeilen"), Qt::Key_Return);
    EXPECT_FALSE(kind<QListWidget>(*f, "List_zeilen")->isVisible());
    EXPECT_EQ(f->brettansicht().g_anz_zeilen, 10);

    // Choosing the count shown once more closes the list all the same.
    kind<QPushButton>(*f, "cmd_zeile_spalte", 0)->click();
    ASSERT_TRUE(kind<QListWidget>(*f, "List_spalten")->isVisible());
    // Entry 1 of the column list is the 3 chosen above.
    klicke_eintrag(kind<QListWidget>(*f, "List_spalten"), 1);
    EXPECT_FALSE(kind<QListWidget>(*f, "List_spalten")->isVisible());
    EXPECT_EQ(f->brettansicht().g_anz_spalten, 3);
}

// ---------------------------------------------------------------------------
// Status buttons

struct Knopffall {
    const char* name;
    // Sent in NEUE_FARBEN as a decimal number and turned into the expected QColor by als_qcolor,
    // so the test checks the same conversion both ways.
    int32_t farbe;
};
void PrintTo(const Knopffall& fall, std::ostream* os) { *os << fall.name; }

class Statusknopf : public Ansicht, public testing::WithParamInterface<Knopffall> {};

TEST_P(Statusknopf, FlaecheInDerStatusfarbeInJedemZustand)
{
    lade();
    // The message lists ANZ_STATUS names, then ANZ_STATUS colours; only status 4 gets the case's
    // colour and all others one shared value, so a button painted from the wrong index shows up.
    QStringList nachricht{"NEUE_FARBEN"};
    for (int i = 0; i < ANZ_STATUS; ++i)
        nachricht << "S" + QString::number(i);
    for (int i = 0; i < ANZ_STATUS; ++i)
        nachricht << QString::number(i == 4 ? GetParam().farbe : 0x808080);
    f.client().verarbeite_antwort(nachricht.join('\t'));
    // Button 4 of SonicClick1 is the one for status 4, whose colour the message changed.
    QPushButton* knopf = kind<QPushButton>(*f, "SonicClick1", 4);
    kind<QFrame>(*f, "frame_status")->show();

    // A point of the face left of the centred caption, away from the border.
    const QPoint flaeche(6, knopf->height() / 2);
    const QColor erwartet = als_qcolor(GetParam().farbe);
    EXPECT_EQ(knopf->grab().toImage().pixelColor(flaeche), erwartet) << "normal";
    knopf->setAttribute(Qt::WA_UnderMouse, true);
    EXPECT_EQ(knopf->grab().toImage().pixelColor(flaeche), erwartet) << "under the mouse";
    knopf->setDown(true);
    EXPECT_EQ(knopf->grab().toImage().pixelColor(flaeche), erwartet) << "pressed";
    // Clears both flags so the button is left as it was before the test.
    knopf->setDown(false);
    knopf->setAttribute(Qt::WA_UnderMouse, false);
}

INSTANTIATE_TEST_SUITE_P(Farben, Statusknopf, testing::Values(
    Knopffall{"rot", 0x0000FF},
    Knopffall{"gruen", 0x00FF00},
    Knopffall{"dunkelblau", 0x800000},
    Knopffall{"weiss", 0xFFFFFF},
    Knopffall{"schwarz", 0x000000}),
    [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------
// Count buttons and board

// Pixels of the right quarter that differ from the face in the middle of the left quarter.
int dunkle_pixel_rechts(const QImage& bild)
{
    // The reference is the middle of the left quarter, where neither caption nor arrow is drawn.
    const QColor flaeche = bild.pixelColor(bild.width() / 8, bild.height() / 2);
    int n = 0;
    // Only the right quarter is scanned, with a 3-pixel margin on every side so the button's
    // border is not counted.
    for (int x = bild.width() * 3 / 4; x < bild.width() - 3; ++x)
        for (int y = 3; y < bild.height() - 3; ++y)
            n += bild.pixelColor(x, y).lightness() < flaeche.lightness() - 60;
    return n;
}

TEST_F(Ansicht, AnzahlknoepfeZeigenIhrenPfeil)
{
    lade();
    for (QPushButton* knopf : kinder<QPushButton>(*f, "cmd_zeile_spalte", 2)) {
        // A plain button with the same text and size is the baseline: it must have no dark pixels
        // on the right, so whatever the real button shows there comes from its arrow.
        QPushButton schlicht(knopf->text());
        schlicht.resize(knopf->size());
        EXPECT_EQ(dunkle_pixel_rechts(schlicht.grab().toImage()), 0);
        EXPECT_GT(dunkle_pixel_rechts(knopf->grab().toImage()), 3) << knopf->objectName().toStdString();
    }
}

TEST_F(Ansicht, BrettRolltNurAufUndAb)
{
    lade();
    f->List_spalten_Click(8);  // 10 columns
    f->List_zeilen_Click(7);   // 40 rows
    for (QCheckBox* box : kinder<QCheckBox>(*f, "Check_anzeige", 3))
        box->click();  // four lines a row: the rows overflow
    SevGrid* g = kind<SevGrid>(*f, "grid_Mitarbeiter");
    // Waits until the grid's own vertical range is above zero, that is until the four-line rows no
    // longer fit.
    ASSERT_TRUE(warte_bis([&] { return g->verticalScrollBar()->maximum() > 0; }));
    // The grid's own bars stay hidden; scrolling is shown only by the separate bar rollbalken
    // returns.
    EXPECT_FALSE(g->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(g->verticalScrollBar()->isVisible());

    // The bar that is shown stands right of the grid, over none of its columns.
    const QScrollBar* balken = g->rollbalken();
    ASSERT_NE(balken, nullptr);
    EXPECT_TRUE(balken->isVisible());
    // The bar starts at least one pixel right of the grid, so it covers none of the columns.
    EXPECT_GE(balken->x(), g->geometry().right() + 1);
    EXPECT_EQ(balken->y(), g->y());
    EXPECT_EQ(balken->height(), g->height());
    EXPECT_LE(balken->geometry().right(), kind<GFXFrameX>(*f, "Frame3")->width() - 1 - 5);  // inside the panel, off its shadow

    const QPointF mitte(g->viewport()->rect().center());
    const QPointF global = g->viewport()->mapToGlobal(mitte);
    // One notch sideways, delta -120 on x, must move neither bar.
    QWheelEvent seitwaerts(mitte, global, {}, QPoint(-120, 0), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(g->viewport(), &seitwaerts);
    EXPECT_EQ(g->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(g->verticalScrollBar()->value(), 0);
    QWheelEvent runter(mitte, global, {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(g->viewport(), &runter);
    EXPECT_EQ(g->horizontalScrollBar()->value(), 0);
    EXPECT_GT(g->verticalScrollBar()->value(), 0);
    // The separate bar follows the grid's own vertical value.
    EXPECT_EQ(balken->value(), g->verticalScrollBar()->value());

    // Rows that fit leave no bar.
    for (QCheckBox* box : kinder<QCheckBox>(*f, "Check_anzeige", 3))
        box->click();
    // Position 0 is 5 rows, which fit without scrolling.
    f->List_zeilen_Click(0);
    // Its result is not asserted; the two checks below report a timeout all the same.
    warte_bis([&] { return g->verticalScrollBar()->maximum() == 0 && !balken->isVisible(); });
    EXPECT_EQ(g->verticalScrollBar()->maximum(), 0);
    EXPECT_FALSE(balken->isVisible());
}

TEST_F(Ansicht, VierPanelsMitSchatten)
{
    lade();
    for (GFXFrameX* panel : {kind<GFXFrameX>(*f, "Frame1"), kind<GFXFrameX>(*f, "Frame2"), kind<GFXFrameX>(*f, "Frame3"), kind<GFXFrameX>(*f, "Frame4")}) {
        SCOPED_TRACE(panel->objectName().toStdString());
        EXPECT_TRUE(panel->isVisible());
        const QImage bild = panel->grab().toImage();
        const int w = panel->width(), h = panel->height();
        // Column 0 is the outline, column 3 the fill; the last row and the last column are the
        // shadow's outer ring.
        EXPECT_EQ(als_farbe(bild.pixelColor(0, h / 2)), 0);  // outline
        EXPECT_EQ(als_farbe(bild.pixelColor(3, h / 2)), 0x808080);  // fill, left of the controls
        EXPECT_EQ(als_farbe(bild.pixelColor(w / 2, h - 1)), 0xBEBEBE);  // the shadow's outer ring
        EXPECT_EQ(als_farbe(bild.pixelColor(w - 1, h / 2)), 0xBEBEBE);
    }
}

}  // namespace
