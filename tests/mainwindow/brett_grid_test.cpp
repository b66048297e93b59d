/*
 * Tests that baue_tabelle lays out one page of the board in a SevGrid, and that zeichne_zelle
 * redraws a single place without touching the rest. SetUp gives each status its own colour and a
 * grid 401 pixels wide, and chooses a view that shows places 100 to 149 as 10 rows of 5. It then
 * fills a few places with a name, a heading, a free place and a status with no colour. bild()
 * takes a snapshot of every cell, so a test can prove that a one-cell redraw changed only that
 * cell.
 */
#include "mainwindow/brett_grid.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

namespace {

class BrettGridTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Entry i gets colour 0x000100 * (i + 1), so every colour differs: status 3 is 0x000400
        // and entry 19 is 0x001400, the values checked in NeueFarbenErstBeimNeuzeichnen.
        for (int i = 0; i < ANZ_STATUS; ++i)
            status[i].Farbe = 0x000100 * (i + 1);
        fenster.resize(600, 700);
        grid = new SevGrid(&fenster);
        // Column widths are checked in twips divided by 15: 6015 / 5 = 1203, and 1203 / 15 = 80
        // pixels per column.
        grid->setGeometry(0, 0, 401, 600);  // 6015 twips
        fenster.show();

        ansicht = {10, 5, 50, 2, {true, false, true}};  // places 100..149
        setze(100, "Meier", 3);
        (*liste)[100].Zeit = "01.02.2024 08:15";
        (*liste)[100].Funktion = "Technik";
        setze(101, "Vertrieb", 5);
        (*liste)[101].ist_label = 1;
        // On a rebuild a place with an empty name shows entry 19's colour and not its own status
        // 6, as the case for (1,3) below expects.
        setze(102, "", 6);  // free place
        setze(103, "Kaputt", 20);
        setze(107, "Schulz", 2);
    }

    void setze(int platz, const QString& anzeige, int16_t s)
    {
        (*liste)[platz].Anzeige = anzeige;
        (*liste)[platz].Status = s;
    }

    void baue() { baue_tabelle(*grid, ansicht, *liste, status); }
    void zeichne(int32_t platz) { zeichne_zelle(*grid, ansicht, platz, *liste, status); }

    // Every cell's text and back colour, to see what a redraw changed.
    QStringList bild() const
    {
        QStringList b;
        // Rows and columns are read from 1, row by row, so the entry for (r, c) sits at index (r -
        // 1) * columnCount + (c - 1).
        for (int r = 1; r <= grid->rowCount(); ++r) {
            for (int c = 1; c <= grid->columnCount(); ++c)
                b << grid->text(r, c) + "|" + QString::number(grid->hintergrund(r, c)) + "|"
                         + QString::number(grid->textfarbe(r, c)) + "|" + QString::number(grid->fett(r, c));
        }
        return b;
    }

    QWidget fenster;
    SevGrid* grid = nullptr;
    Brettansicht ansicht;
    std::unique_ptr<MitarbeiterListe> liste = std::make_unique<MitarbeiterListe>();
    StatusListe status;
};

TEST_F(BrettGridTest, NeuaufbauZeigtDieSeite)
{
    // The option is cleared before the rebuild so that the later loop proves the rebuild sets
    // every column's option again.
    grid->setze_spaltenoption(1, false);
    baue();
    ASSERT_EQ(grid->rowCount(), 10);
    ASSERT_EQ(grid->columnCount(), 5);
    EXPECT_EQ(grid->zeilenhoehe(), 42);
    EXPECT_EQ(grid->text(1, 1), QString("Meier\r\n01.02.2024 08:15\r\nTechnik"));
    // Empty name, time and function still leave both separators in the text.
    EXPECT_EQ(grid->text(1, 3), QString("\r\n\r\n"));
    EXPECT_EQ(grid->text(2, 3), QString("Schulz\r\n\r\n"));

    struct Fall {
        int zeile, spalte;
        bool fett;
        int32_t hintergrund, textfarbe;
    } faelle[] = {
        {1, 1, false, status[3].Farbe, 0},
        {1, 2, true, 0xFF0000, 0xFFFFFF},
        {1, 3, false, status[19].Farbe, 0},
        {1, 4, false, SevGrid::ZEILEN_FARBE, 0},  // status 20 has no colour
        {10, 5, false, status[19].Farbe, 0},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(grid->fett(f.zeile, f.spalte), f.fett) << f.zeile << "," << f.spalte;
        EXPECT_EQ(grid->hintergrund(f.zeile, f.spalte), f.hintergrund) << f.zeile << "," << f.spalte;
        EXPECT_EQ(grid->textfarbe(f.zeile, f.spalte), f.textfarbe) << f.zeile << "," << f.spalte;
    }
    for (int c = 1; c <= 5; ++c) {
        EXPECT_TRUE(grid->spaltenoption(c));
        // The result 80 comes from the 6015-twip width split over 5 columns.
        EXPECT_EQ(grid->columnWidth(c - 1), (6015 / 5) / 15);
    }
    EXPECT_TRUE(grid->isVisible());
    EXPECT_TRUE(grid->updatesEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(BrettGridTest, NeuaufbauFolgtDerGeometrie)
{
    baue();
    // With 7 columns, place 100 is at offset 14 * 7 + 2. That is row 15, column 3, where the text
    // is the name alone.
    ansicht = {35, 7, 245, 0, {}};
    baue();
    EXPECT_EQ(grid->rowCount(), 35);
    EXPECT_EQ(grid->columnCount(), 7);
    EXPECT_EQ(grid->zeilenhoehe(), 10);
    // 6015 / 7 = 859 twips, and 859 / 15 = 57 pixels.
    EXPECT_EQ(grid->columnWidth(0), 859 / 15);
    EXPECT_EQ(grid->text(15, 3), QString("Meier"));  // 100 = 14 * 7 + 2

    ansicht = {5, 2, 10, 0, {}};
    baue();
    EXPECT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(grid->columnCount(), 2);

    // A page beyond the board's end draws empty cells.
    ansicht.g_seite = 900;
    baue();
    EXPECT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(grid->text(1, 1), QString());
}

TEST_F(BrettGridTest, EinzelzelleAufDerSeite)
{
    baue();
    const QStringList vorher = bild();
    // Place 107 is at offset 7 on the page, so it is row 2, column 3. Index 7 in bild() is the
    // only entry copied back before the compare.
    setze(107, "Schulz", 8);
    (*liste)[107].Zeit = "02.02.2024 09:00";
    zeichne(107);
    EXPECT_EQ(grid->hintergrund(2, 3), status[8].Farbe);
    EXPECT_EQ(grid->text(2, 3), QString("Schulz\r\n02.02.2024 09:00\r\n"));
    QStringList nachher = bild();
    nachher[(2 - 1) * 5 + (3 - 1)] = vorher[(2 - 1) * 5 + (3 - 1)];
    EXPECT_EQ(nachher, vorher);  // no other cell changed
}

TEST_F(BrettGridTest, EinzelzelleAusserhalbDerSeiteAendertNichts)
{
    baue();
    const QStringList vorher = bild();
    for (int32_t platz : {99, 150, 7999, -1, 8000}) {
        // The guard keeps setze inside the list for -1 and 8000. 99, 150 and 7999 are written, but
        // all of them lie off the page of places 100 to 149.
        if (platz >= 0 && platz < ANZ_PLAETZE)
            setze(platz, "Woanders", 1);
        zeichne(platz);
        EXPECT_EQ(bild(), vorher) << platz;
    }
}

TEST_F(BrettGridTest, EinzelzelleUeberschriftLeerUndOhneFarbe)
{
    baue();
    // A heading takes its status colour and keeps white bold text.
    zeichne(101);
    // A single-cell redraw of a heading uses its status colour, where a rebuild used red, and
    // keeps the bold white text.
    EXPECT_EQ(grid->hintergrund(1, 2), status[5].Farbe);
    EXPECT_TRUE(grid->fett(1, 2));
    EXPECT_EQ(grid->textfarbe(1, 2), 0xFFFFFF);

    // Moved away: the status colour and no text until the next rebuild.
    setze(100, "", 4);
    zeichne(100);
    EXPECT_EQ(grid->hintergrund(1, 1), status[4].Farbe);
    EXPECT_EQ(grid->text(1, 1), QString());
    baue();
    EXPECT_EQ(grid->hintergrund(1, 1), status[19].Farbe);
    EXPECT_EQ(grid->text(1, 1), QString("\r\n01.02.2024 08:15\r\nTechnik"));

    // No colour for the status: the cell stays as it was, text included.
    const QStringList vorher = bild();
    // Status 25 has no colour. zeichne then leaves the cell alone, whereas a rebuild with status
    // 20 painted ZEILEN_FARBE.
    setze(107, "Neu", 25);
    zeichne(107);
    EXPECT_EQ(bild(), vorher);
}

TEST_F(BrettGridTest, NeueFarbenErstBeimNeuzeichnen)
{
    baue();
    // Colours are read only when a cell is drawn: a changed colour shows for place 100 after
    // zeichne, and for the free cell only after baue.
    status[3].Farbe = 0x00FF00;
    status[19].Farbe = 0x123456;
    EXPECT_EQ(grid->hintergrund(1, 1), 0x000400);
    EXPECT_EQ(grid->hintergrund(1, 3), 0x001400);
    zeichne(100);
    EXPECT_EQ(grid->hintergrund(1, 1), 0x00FF00);
    EXPECT_EQ(grid->hintergrund(1, 3), 0x001400);
    baue();
    EXPECT_EQ(grid->hintergrund(1, 3), 0x123456);
}

}  // namespace
