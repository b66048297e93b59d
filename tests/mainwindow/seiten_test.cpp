// The board page by page: the geometry read at start-up, the count lists and
// the page list, and how the cells look after the server's messages.
#include "fenster_hilfen.h"
#include "widgets/sev_grid.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <optional>

namespace {

// ---------------------------------------------------------------------------
// Geometry at start-up

struct Geometriefall {
    const char* name;
    // An empty optional leaves the key out of the settings file; a present value, even an empty
    // string, is written verbatim before the window is created.
    std::optional<QString> spalten_wert, zeilen_wert;  // none: key missing
    int spalten, zeilen;                                // 0: any valid count
};
void PrintTo(const Geometriefall& fall, std::ostream* os) { *os << fall.name; }

class Geometrie : public FensterTest, public testing::WithParamInterface<Geometriefall> {};

// Whatever is stored, the board must end up with 2 to 10 columns and 5 to 40 rows in steps of
// five, and the page list must cover the 8000 places in whole pages.
TEST_P(Geometrie, GibtImmerGanzeSeiten)
{
    const Geometriefall& fall = GetParam();
    if (fall.spalten_wert)
        setze_ini(ini::ANZ_SPALTEN, *fall.spalten_wert);
    if (fall.zeilen_wert)
        setze_ini(ini::ANZ_ZEILEN, *fall.zeilen_wert);
    auto f = neues_fenster();
    const Brettansicht& a = f->brettansicht();
    // The exact counts are checked only where the case names them. The range checks below apply to
    // every case, including stored values that lie past the lists.
    if (fall.spalten != 0) {
        EXPECT_EQ(a.g_anz_spalten, fall.spalten);
    }
    if (fall.zeilen != 0) {
        EXPECT_EQ(a.g_anz_zeilen, fall.zeilen);
    }
    EXPECT_GE(a.g_anz_spalten, 2);
    EXPECT_LE(a.g_anz_spalten, 10);
    EXPECT_EQ(a.g_anz_zeilen % 5, 0);
    EXPECT_GE(a.g_anz_zeilen, 5);
    EXPECT_LE(a.g_anz_zeilen, 40);
    // The two count buttons show the counts themselves, not the stored values.
    EXPECT_EQ(kind<QPushButton>(*f, "cmd_zeile_spalte", 0)->text(), QString::number(a.g_anz_spalten));
    EXPECT_EQ(kind<QPushButton>(*f, "cmd_zeile_spalte", 1)->text(), QString::number(a.g_anz_zeilen));
    EXPECT_EQ(a.g_anz_zellen, a.g_anz_spalten * a.g_anz_zeilen);
    // Only whole pages are listed. At 2 x 5 = 10 cells that gives 8000 / 10 = 800 pages. At 7 x 35
    // = 245 cells it gives 8000 / 245 = 32, so places from 32 * 245 = 7840 on get no page.
    const int seiten = 8000 / a.g_anz_zellen;
    ASSERT_EQ(kind<QListWidget>(*f, "List1")->count(), seiten);
    // Each entry is labelled with the first place on its page. At 10 cells the last entry is "> "
    // followed by 799 * 10 = 7990.
    EXPECT_EQ(kind<QListWidget>(*f, "List1")->item(seiten - 1)->text(), "> " + QString::number((seiten - 1) * a.g_anz_zellen));
    // The grid takes its row and column counts only when the table is built, so it is built before
    // they are compared.
    f->baue_tabelle();
    EXPECT_EQ(kind<SevGrid>(*f, "grid_Mitarbeiter")->rowCount(), a.g_anz_zeilen);
    EXPECT_EQ(kind<SevGrid>(*f, "grid_Mitarbeiter")->columnCount(), a.g_anz_spalten);
}

// The stored values are indices into the count lists, which run 2..10 and 5..40. Indices 8 and 7
// give the last entries, 10 columns and 40 rows. The values 2.5 and 1.5 both become index 2,
// giving 4 columns and 15 rows. Missing or non-numeric values give the first entries, and -1 is
// expected to give 7 columns and 35 rows.
INSTANTIATE_TEST_SUITE_P(Werte, Geometrie, testing::Values(
    Geometriefall{"fehlen", {}, {}, 2, 5},
    Geometriefall{"minus_eins", "-1", "-1", 7, 35},
    Geometriefall{"groesste", "8", "7", 10, 40},
    Geometriefall{"halbe_zum_geraden", "2.5", "1.5", 4, 15},
    Geometriefall{"ohne_zahl", "abc", "", 2, 5},
    Geometriefall{"hinter_der_liste", "9", "8", 0, 0},
    Geometriefall{"negativ", "-2", "-7", 0, 0},
    Geometriefall{"zu_gross", "99999", "40000", 0, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------
// Count lists and page list

class Seiten : public FensterTest {
protected:
    // Shows a fresh window and feeds it the LOGIN_STATUS answer that the narrowing cases in the
    // layout tests call "administrator", so the board is in use.
    void lade()
    {
        f = neues_fenster();
        f->show();
        f.client().verarbeite_antwort("LOGIN_STATUS\t0\t1\t1\t\t\t0\t0\t");
    }
    Programmlauf f;
};

TEST_F(Seiten, WahlDerAnzahlenWirdGespeichert)
{
    lade();
    // The first count button opens the column list.
    kind<QPushButton>(*f, "cmd_zeile_spalte", 0)->click();
    ASSERT_TRUE(kind<QListWidget>(*f, "List_spalten")->isVisible());
    // Entry 8 of the column list (2..10) stands for 10 columns. The settings store the index,
    // while the button shows the count.
    klicke_eintrag(kind<QListWidget>(*f, "List_spalten"), 8);
    EXPECT_FALSE(kind<QListWidget>(*f, "List_spalten")->isVisible());
    EXPECT_EQ(lies_ini(ini::ANZ_SPALTEN), QString("8"));
    EXPECT_EQ(kind<QPushButton>(*f, "cmd_zeile_spalte", 0)->text(), QString("10"));
    // 10 columns x 5 rows = 50 cells, and 8000 / 50 = 160 pages.
    EXPECT_EQ(f->brettansicht().g_anz_zellen, 50);
    EXPECT_EQ(kind<QListWidget>(*f, "List1")->count(), 160);
    EXPECT_EQ(kind<SevGrid>(*f, "grid_Mitarbeiter")->columnCount(), 10);

    kind<QPushButton>(*f, "cmd_zeile_spalte", 1)->click();
    // Entry 7 of the row list (5..40) stands for 40 rows. That gives 10 x 40 = 400 cells and 8000
    // / 400 = 20 pages, the last of which starts at 19 * 400 = 7600.
    klicke_eintrag(kind<QListWidget>(*f, "List_zeilen"), 7);
    EXPECT_FALSE(kind<QListWidget>(*f, "List_zeilen")->isVisible());
    EXPECT_EQ(lies_ini(ini::ANZ_ZEILEN), QString("7"));
    EXPECT_EQ(kind<QPushButton>(*f, "cmd_zeile_spalte", 1)->text(), QString("40"));
    EXPECT_EQ(kind<QListWidget>(*f, "List1")->count(), 20);
    EXPECT_EQ(kind<QListWidget>(*f, "List1")->item(19)->text(), QString("> 7600"));
    // The rebuilt page list carries no selection over.
    EXPECT_TRUE(kind<QListWidget>(*f, "List1")->selectedItems().isEmpty());
    EXPECT_EQ(kind<SevGrid>(*f, "grid_Mitarbeiter")->rowCount(), 40);

    // The first run is dropped before a second one is opened, so the counts can only come from the
    // settings file and not from the old window.
    f.reset();
    auto neu = neues_fenster();
    EXPECT_EQ(neu->brettansicht().g_anz_spalten, 10);
    EXPECT_EQ(neu->brettansicht().g_anz_zeilen, 40);
}

TEST_F(Seiten, ZweiteSeiteBeiSiebenMalFuenfunddreissig)
{
    // The value -1 for both keys gives 7 x 35 = 245 cells a page.
    setze_ini(ini::ANZ_SPALTEN, "-1");
    setze_ini(ini::ANZ_ZEILEN, "-1");
    lade();
    // Place 244 is the last cell of page 0 (row 35, column 7) and place 245 is the first cell of
    // page 1. Grid coordinates are 1-based.
    platz_vom_server(f.client(), 244, [](MitarbeiterDaten& m) { m.Anzeige = "P244"; });
    platz_vom_server(f.client(), 245, [](MitarbeiterDaten& m) { m.Anzeige = "P245"; });
    EXPECT_EQ(kind<SevGrid>(*f, "grid_Mitarbeiter")->text(35, 7), QString("P244"));
    ASSERT_EQ(kind<QListWidget>(*f, "List1")->item(1)->text(), QString("> 245"));
    klicke_eintrag(kind<QListWidget>(*f, "List1"), 1);
    EXPECT_EQ(f->brettansicht().g_seite, 1);
    EXPECT_EQ(kind<SevGrid>(*f, "grid_Mitarbeiter")->text(1, 1), QString("P245"));
    // Places 7840..7999 lie on no page.
    EXPECT_EQ(kind<QListWidget>(*f, "List1")->item(31)->text(), QString("> 7595"));
    // Page 31 starts at 31 * 245 = 7595 and is the last page any place can reach.
    f->List1_Click(31);
    EXPECT_EQ(kind<SevGrid>(*f, "grid_Mitarbeiter")->rowCount(), 35);
    // Button 2 on row 35, column 7 selects place 7595 + (35 - 1) * 7 + 7 - 1 = 7839, the highest
    // place on any page.
    f->grid_Mitarbeiter_MouseDown(35, 7, 2);
    EXPECT_EQ(f->auswahl(), 7839);
}

TEST_F(Seiten, NurEineAnzahllisteIstOffen)
{
    lade();
    // Opening one count list closes the other one.
    f->cmd_zeile_spalte_ListeZeigen(0);
    EXPECT_TRUE(kind<QListWidget>(*f, "List_spalten")->isVisible());
    EXPECT_FALSE(kind<QListWidget>(*f, "List_zeilen")->isVisible());
    f->cmd_zeile_spalte_ListeZeigen(1);
    EXPECT_TRUE(kind<QListWidget>(*f, "List_zeilen")->isVisible());
    EXPECT_FALSE(kind<QListWidget>(*f, "List_spalten")->isVisible());
    // Switching back to the column list closes the row list again.
    f->cmd_zeile_spalte_ListeZeigen(0);
    EXPECT_FALSE(kind<QListWidget>(*f, "List_zeilen")->isVisible());
    // A release on the board closes it.
    f->grid_Mitarbeiter_MouseUp(1, 1);
    EXPECT_FALSE(kind<QListWidget>(*f, "List_spalten")->isVisible());
}

TEST_F(Seiten, SeiteHinterDerLetztenNachNeuerGeometrie)
{
    lade();
    f->List1_Click(799);  // places 7990..7999 at 2 x 5
    f->List_spalten_Click(8);
    f->List_zeilen_Click(7);  // 20 pages now
    // After the switch to 10 x 40 the old page index 799 would lie past the 20 pages. It must be
    // pulled into range, so that clicking the bottom-right cell maps to a place below 8000 and
    // raises no message.
    EXPECT_LT(f->brettansicht().g_seite, 20);
    EXPECT_EQ(kind<SevGrid>(*f, "grid_Mitarbeiter")->rowCount(), 40);
    f->grid_Mitarbeiter_MouseDown(40, 10, 2);
    EXPECT_LT(f->auswahl(), 8000);
    f->grid_Mitarbeiter_MouseUp(40, 10);
    EXPECT_TRUE(meldungen.liste.empty());
}

// ---------------------------------------------------------------------------
// Cells after the server's messages

QString farben_nachricht(const std::array<int32_t, ANZ_STATUS>& farben)
{
    // Builds a NEUE_FARBEN message: the tag, then ANZ_STATUS names S0, S1, ..., then as many
    // colour values, all joined by tabs.
    QStringList f{"NEUE_FARBEN"};
    for (int i = 0; i < ANZ_STATUS; ++i)
        f << "S" + QString::number(i);
    for (int32_t c : farben)
        f << QString::number(c);
    return f.join('\t');
}

// Nachname, Vorname, Login, Notiz, Status, Anzeige, Funktion, Telefon, fremdsehen, einstellen, label, Zeit.
QString platz(const QString& anzeige, int status, int label = 0)
{
    // Each place is twelve tab-joined fields. Only the status, the display text and the label are
    // filled; fremdsehen and einstellen stay "0".
    return QStringList{"", "", "", "", QString::number(status), anzeige, "", "", "0", "0", QString::number(label), ""}
        .join('\t');
}

// Logged-in board with its own status colours and thirteen places. Place 0 has a name and status
// 3, place 1 is a heading (label 1) with status 5, place 12 has status 2, and the places in
// between are empty with status 6.
class Zellen : public Seiten {
protected:
    void SetUp() override
    {
        lade();
        // Each status gets its own colour, 0x102030 plus 0x010101 per index, so a cell's colour
        // shows which status it was drawn with.
        for (int i = 0; i < ANZ_STATUS; ++i)
            farbe[i] = 0x102030 + 0x010101 * i;
        f.client().verarbeite_antwort(farben_nachricht(farbe));
        // The field 12 after the tag is followed by the thirteen places 0..12 that the loop
        // writes.
        QStringList brett{"ALLE_MITARBEITER", "12"};
        for (int k = 0; k <= 12; ++k)
            brett << (k == 0 ? platz("Meier", 3) : k == 1 ? platz("Vertrieb", 5, 1) : k == 12 ? platz("P12", 2)
                                                                                              : platz("", 6));
        vom_server(f.client(), brett.join('\t'));
    }

    // Flattens the grid row by row into "text|background|text colour|bold" strings over 1-based
    // cells, so a whole page can be compared at once.
    QStringList bild() const
    {
        QStringList b;
        const SevGrid* g = kind<SevGrid>(*f, "grid_Mitarbeiter");
        for (int r = 1; r <= g->rowCount(); ++r)
            for (int c = 1; c <= g->columnCount(); ++c)
                b << QString("%1|%2|%3|%4").arg(g->text(r, c)).arg(g->hintergrund(r, c)).arg(g->textfarbe(r, c)).arg(g->fett(r, c));
        return b;
    }

    std::array<int32_t, ANZ_STATUS> farbe{};
};

TEST_F(Zellen, UeberschriftLeerUndBelegt)
{
    const SevGrid* g = kind<SevGrid>(*f, "grid_Mitarbeiter");
    EXPECT_EQ(kind<QPushButton>(*f, "SonicClick1", 4)->text(), QString("S4"));
    EXPECT_EQ(hintergrund(kind<QLabel>(*f, "label_status", 4)), farbe[4]);
    // At 2 columns the first three cells are places 0, 1 and 2. They are a named place on its
    // status colour, a heading in bold white on red, and an empty place shown in the colour of
    // status 19 rather than its own status 6.
    EXPECT_EQ(bild().mid(0, 3), (QStringList{
        QString("Meier|%1|0|0").arg(farbe[3]),
        QString("Vertrieb|%1|%2|1").arg(0xFF0000).arg(0xFFFFFF),
        QString("|%1|0|0").arg(farbe[19])}));
    EXPECT_EQ(g->zeilenhoehe(), 10);

    // Both display checkboxes add lines to every cell, so the row height grows from 10 to 42 and
    // the text gains two CRLF line ends.
    kind<QCheckBox>(*f, "Check_anzeige", 0)->click();
    kind<QCheckBox>(*f, "Check_anzeige", 1)->click();
    EXPECT_EQ(g->zeilenhoehe(), 42);
    EXPECT_EQ(g->text(1, 1), QString("Meier\r\n\r\n"));
}

TEST_F(Zellen, EinzelneZelleAufUndNebenDerSeite)
{
    const SevGrid* g = kind<SevGrid>(*f, "grid_Mitarbeiter");
    // NEUER_STATUS carries place, status, time and note. The cell takes the new colour but keeps
    // its text, and the history grid gets one entry holding time, name and note on the same
    // colour.
    f.client().verarbeite_antwort("NEUER_STATUS\t0\t7\t02.02.2026 09:00\tweg");
    EXPECT_EQ(g->hintergrund(1, 1), farbe[7]);
    EXPECT_EQ(g->text(1, 1), QString("Meier"));
    ASSERT_EQ(kind<SevGrid>(*f, "grid_verlauf")->rowCount(), 1);
    EXPECT_EQ(kind<SevGrid>(*f, "grid_verlauf")->text(1, 1), QString("02.02.2026 09:00   Meier\r\nweg"));
    EXPECT_EQ(kind<SevGrid>(*f, "grid_verlauf")->hintergrund(1, 1), farbe[7]);
    EXPECT_EQ(kind<SevGrid>(*f, "grid_verlauf")->columnWidth(0), 3700 / 15);
    EXPECT_EQ(kind<SevGrid>(*f, "grid_verlauf")->zeilenhoehe(), 30);

    // A heading keeps its white bold text on the colour of its status.
    f.client().verarbeite_antwort("NEUER_STATUS\t1\t4\t02.02.2026 09:01\t");
    EXPECT_EQ(g->hintergrund(1, 2), farbe[4]);
    EXPECT_TRUE(g->fett(1, 2));
    EXPECT_EQ(g->textfarbe(1, 2), 0xFFFFFF);

    // Place 12 is on page 1.
    const QStringList vorher = bild();
    f.client().verarbeite_antwort("NEUER_STATUS\t12\t9\t02.02.2026 09:02\tdraussen");
    // A place that is off the shown page only updates the client's board data; the grid stays
    // exactly as it was.
    EXPECT_EQ(bild(), vorher);
    EXPECT_EQ(f.client().brett()[12].Status, 9);
    // Page 1 holds places 10..19, so at 2 columns place 12 sits in row 2, column 1.
    f->List1_Click(1);
    EXPECT_EQ(g->text(2, 1), QString("P12"));
    EXPECT_EQ(g->hintergrund(2, 1), farbe[9]);
    EXPECT_EQ(g->hintergrund(1, 1), farbe[19]);  // place 10, free
}

}  // namespace
