// The window's layout pass at several sizes, the narrowed window of a user
// who may not see the board, windows too small for their areas and the
// history area with and without the incoming-call list.
#include "fenster_hilfen.h"
#include "widgets/sev_grid.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

namespace {

// A window shown at a client size in pixels (15 twips each), the events of the resize delivered.
void zeige(Form1& f, int breite, int hoehe)
{
    f.show();
    f.resize(breite, hoehe);
    warte_bis([&] { return f.size() == QSize(breite, hoehe); });
    ASSERT_EQ(f.size(), QSize(breite, hoehe));
}

int aussenbreite_twips(const Form1& f) { return pixel_zu_twips(f.frameGeometry().width()); }

// ---------------------------------------------------------------------------
// Sizes

struct Groesse {
    const char* name;
    int breite, hoehe;     // client area, pixels
    int spalten_position;  // in the column-count list
    // Expected pixels, from the twips rules (e.g. cmd_ende: client width - 1335 - 100).
    int ende_x, frame2_h, frame3_w, frame3_h, grid_w, grid_h, leiste_y, tooltip2_w, anmeldung_x, anmeldung_y,
        spalte_w, verlauf_h;
};
void PrintTo(const Groesse& fall, std::ostream* os) { *os << fall.name; }

class Layout : public FensterTest, public testing::WithParamInterface<Groesse> {};

TEST_P(Layout, FolgtDemFenster)
{
    const Groesse& g = GetParam();
    auto f = neues_fenster();
    f->List_spalten_Click(g.spalten_position);
    zeige(*f, g.breite, g.hoehe);

    EXPECT_EQ(kind<QFrame>(*f, "topLabel")->geometry(), QRect(0, 0, f->frameGeometry().width(), 735 / 15));
    for (const QLabel* l : kinder<QLabel>(*f, "lab_oben", 3))
        EXPECT_EQ(l->width(), f->frameGeometry().width());
    EXPECT_EQ(kind<QPushButton>(*f, "cmd_ende")->x(), g.ende_x);
    EXPECT_EQ(kind<QPushButton>(*f, "cmd_settings")->geometry(), QRect(8, 8, 89, 33));
    EXPECT_EQ(kind<GFXFrameX>(*f, "Frame2")->geometry(), QRect(8, 400, 273, g.frame2_h));
    EXPECT_EQ(kind<GFXFrameX>(*f, "Frame1")->geometry(), QRect(8, 64, 273, 209));
    EXPECT_EQ(kind<GFXFrameX>(*f, "Frame3")->geometry(), QRect(296, 64, g.frame3_w, g.frame3_h));
    EXPECT_EQ(kind<QFrame>(*f, "SonicFrame1_2")->geometry(), QRect(8, 8, (g.frame3_w * 15 - 300) / 15, 21));
    EXPECT_EQ(kind<QLabel>(*f, "sevLabel2_2")->x(), (kind<QFrame>(*f, "SonicFrame1_2")->width() * 15 / 2 - kind<QLabel>(*f, "sevLabel2_2")->width() * 15 / 2) / 15);
    EXPECT_EQ(kind<SevGrid>(*f, "grid_Mitarbeiter")->geometry(), QRect(72, 64, g.grid_w, g.grid_h));
    EXPECT_EQ(kind<QListWidget>(*f, "List1")->geometry(), QRect(8, 64, 57, g.grid_h));
    EXPECT_EQ(kind<QFrame>(*f, "Frame_tooltip")->geometry(), QRect(72, g.leiste_y, g.grid_w, 41));
    EXPECT_EQ(kind<QLabel>(*f, "label_tooltip", 2)->geometry(), QRect(336, 0, g.tooltip2_w, 41));
    EXPECT_EQ(kind<QLabel>(*f, "label_tooltip", 0)->geometry(), QRect(0, 0, 185, 41));
    EXPECT_EQ(kind<QFrame>(*f, "frame_anmeldung")->geometry(), QRect(g.anmeldung_x, g.anmeldung_y, 361, 417));
    EXPECT_EQ(kind<SevGrid>(*f, "grid_verlauf")->geometry(), QRect(8, 32, 249, g.verlauf_h));
    EXPECT_TRUE(kind<SevGrid>(*f, "grid_Debug")->isHidden());

    f->baue_tabelle();
    ASSERT_EQ(kind<SevGrid>(*f, "grid_Mitarbeiter")->columnCount(), f->brettansicht().g_anz_spalten);
    f->resize(g.breite, g.hoehe + 1);
    f->resize(g.breite, g.hoehe);
    for (int k = 0; k < f->brettansicht().g_anz_spalten; ++k)
        EXPECT_EQ(kind<SevGrid>(*f, "grid_Mitarbeiter")->columnWidth(k), g.spalte_w) << "column " << k + 1;
}

INSTANTIATE_TEST_SUITE_P(Groessen, Layout, testing::Values(
    // 15825 x 11130 twips: board panel 11185 (745 px) x 9970 (664 px), grid 9795 x 8460.
    Groesse{"anfang", 1055, 742, 0, 959, 328, 745, 664, 653, 564, 609, 317, 347, 162, 326, 285},
    // 12000 x 9000: 5970 / 7 = 852 per column.
    Groesse{"klein_sieben_spalten", 800, 600, 5, 704, 186, 490, 522, 398, 422, 467, 62, 219, 91, 56, 143},
    // 21000 x 15000: 14970 / 10 = 1497 per column.
    Groesse{"gross_zehn_spalten", 1400, 1000, 8, 1304, 586, 1090, 922, 998, 822, 867, 662, 519, 291, 99, 543}),
    [](const auto& p) { return std::string(p.param.name); });

class Fenster : public FensterTest {
protected:
    void SetUp() override { f = neues_fenster(); }
    Programmlauf f;
};

TEST_F(Fenster, ZuKleinBehaeltDieGroessenUndSetztDieLagen)
{
    zeige(*f, 1055, 742);
    const QRect frame2 = kind<GFXFrameX>(*f, "Frame2")->geometry(), frame3 = kind<GFXFrameX>(*f, "Frame3")->geometry(), grid = kind<SevGrid>(*f, "grid_Mitarbeiter")->geometry(),
                verlauf = kind<SevGrid>(*f, "grid_verlauf")->geometry();
    zeige(*f, 200, 60);  // 3000 x 900 twips
    EXPECT_EQ(kind<GFXFrameX>(*f, "Frame2")->geometry(), frame2);
    EXPECT_EQ(kind<GFXFrameX>(*f, "Frame3")->geometry(), frame3);
    EXPECT_EQ(kind<SevGrid>(*f, "grid_Mitarbeiter")->geometry(), grid);
    EXPECT_EQ(kind<SevGrid>(*f, "grid_verlauf")->geometry(), verlauf);
    EXPECT_EQ(kind<QPushButton>(*f, "cmd_ende")->x(), (3000 - 1435) / 15);
    // (900 - 6255) div 2 and (3000 - 5415) div 2: negative, applied.
    EXPECT_EQ(kind<QFrame>(*f, "frame_anmeldung")->pos(), QPoint(-1207 / 15, -2677 / 15));
    EXPECT_EQ(kind<QFrame>(*f, "frame_anmeldung")->size(), QSize(361, 417));

    // Client height 6090: the board panel follows, the history panel still does not.
    zeige(*f, 200, 406);
    EXPECT_EQ(kind<GFXFrameX>(*f, "Frame3")->height(), (6090 - 1160) / 15);
    EXPECT_EQ(kind<GFXFrameX>(*f, "Frame2")->geometry(), frame2);
}

TEST_F(Fenster, VersteckteAnmeldungWirdNichtVerschoben)
{
    zeige(*f, 1055, 742);
    f.client().verarbeite_antwort("LOGIN_STATUS\t0\t1\t1\t\t\t0\t0\t");
    ASSERT_TRUE(kind<QFrame>(*f, "frame_anmeldung")->isHidden());
    ASSERT_TRUE(kind<GFXFrameX>(*f, "Frame3")->isVisible());
    const QPoint lage = kind<QFrame>(*f, "frame_anmeldung")->pos();
    zeige(*f, 900, 500);
    EXPECT_EQ(kind<QFrame>(*f, "frame_anmeldung")->pos(), lage);
}

// ---------------------------------------------------------------------------
// Narrowing

struct Schmalfall {
    const char* name;
    int breite_vorher;      // client width in pixels before the answer
    QString getippt;        // login name typed and sent before the answer
    QString antwort;        // LOGIN_STATUS, or none
    bool schmal_sofort;     // narrowed by the answer
    bool schmal_danach;     // narrowed by the next pass
    QStringList meldungen;
};
void PrintTo(const Schmalfall& fall, std::ostream* os) { *os << fall.name; }

class Schmal : public FensterTest, public testing::WithParamInterface<Schmalfall> {};

TEST_P(Schmal, NurOhneRechtAufsBrett)
{
    const Schmalfall& fall = GetParam();
    auto f = neues_fenster();
    zeige(*f, fall.breite_vorher, 742);
    kind<QLineEdit>(*f, "txt_login")->setText(fall.getippt);
    kind<QPushButton>(*f, "cmd_anmelden")->click();
    if (!fall.antwort.isEmpty())
        f.client().verarbeite_antwort(fall.antwort);
    ASSERT_TRUE(warte_auf_warteschlange());
    const int vorher = pixel_zu_twips(fall.breite_vorher + f->frameGeometry().width() - f->width());
    EXPECT_EQ(aussenbreite_twips(*f), fall.schmal_sofort ? 4515 : vorher);

    // Dragged wider: the next pass narrows it again; the height stays free.
    f->resize(900, 600);
    ASSERT_TRUE(warte_auf_warteschlange());
    EXPECT_EQ(f->height(), 600);
    if (fall.schmal_danach) {
        EXPECT_EQ(aussenbreite_twips(*f), 4515);
    } else {
        EXPECT_EQ(f->width(), 900);
    }
    EXPECT_EQ(meldungen.texte(), fall.meldungen);
}

const QString NUTZER_SCHMAL = QStringLiteral("LOGIN_STATUS\t0\t0\t0\tMeier\t01.02.2026 08:15\t3\t6\tim Haus");

INSTANTIATE_TEST_SUITE_P(Faelle, Schmal, testing::Values(
    Schmalfall{"nutzer_ohne_brett", 1055, "meier", NUTZER_SCHMAL, true, true, {}},
    Schmalfall{"nutzer_ohne_brett_vorher_schmaler", 200, "meier", NUTZER_SCHMAL, true, true, {}},
    Schmalfall{"nutzer_mit_brett", 1055, "meier", "LOGIN_STATUS\t0\t1\t0\tMeier\t\t3\t6\t", false, false, {}},
    Schmalfall{"administrator", 1055, "", "LOGIN_STATUS\t0\t1\t1\t\t\t0\t0\t", false, false, {}},
    // The typed name and no right yet: the next pass narrows.
    Schmalfall{"vor_der_antwort", 1055, "meier", {}, false, true, {}},
    Schmalfall{"abgewiesen", 1055, "meier", "LOGIN_STATUS\t2\t0\t0\t\t\t0\t0\t", false, false,
               {"Falsches Passwort"}}),
    [](const auto& p) { return std::string(p.param.name); });

// After a refused repeated login the login box is back, in a window wide
// enough for it, and the board's panels are gone; the refused password is typed anew.
TEST_F(FensterTest, AnmeldungKommtZurueckInVollerBreite)
{
    auto f = neues_fenster();
    zeige(*f, 1055, 742);
    kind<QLineEdit>(*f, "txt_login")->setText(QStringLiteral("meier"));
    kind<QLineEdit>(*f, "txt_Passwort")->setText(QStringLiteral("alt"));
    kind<QPushButton>(*f, "cmd_anmelden")->click();
    f.client().verarbeite_antwort(NUTZER_SCHMAL);
    ASSERT_TRUE(warte_auf_warteschlange());
    ASSERT_EQ(aussenbreite_twips(*f), 4515);

    f.client().verarbeite_antwort(QStringLiteral("LOGIN_STATUS\t2\t0\t0\t\t\t0\t0\t"));
    f->login_zurueck();
    ASSERT_TRUE(warte_auf_warteschlange());
    EXPECT_EQ(f->width(), twips_zu_pixel(15825));
    EXPECT_FALSE(kind<QFrame>(*f, "frame_anmeldung")->isHidden());
    EXPECT_FALSE(kind<QPushButton>(*f, "cmd_anmelden")->isHidden());
    EXPECT_TRUE(kind<QFrame>(*f, "frame_anmeldung")->geometry().right() < f->width());
    for (const QWidget* w : {(QWidget*)kind<GFXFrameX>(*f, "Frame1"), (QWidget*)kind<GFXFrameX>(*f, "Frame2"), (QWidget*)kind<GFXFrameX>(*f, "Frame3"), (QWidget*)kind<GFXFrameX>(*f, "Frame4")})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_EQ(kind<QLineEdit>(*f, "txt_login")->text(), QStringLiteral("meier"));
    EXPECT_TRUE(kind<QLineEdit>(*f, "txt_Passwort")->text().isEmpty());
}

TEST_F(Fenster, MaximiertWirdNichtVerschmaelert)
{
    f->showMaximized();
    ASSERT_TRUE(warte_bis([&] { return f->isMaximized() && f->frameGeometry() == f->screen()->availableGeometry(); }));
    ASSERT_TRUE(f->isMaximized());
    const int breite = f->width();
    kind<QLineEdit>(*f, "txt_login")->setText("meier");
    f.client().verarbeite_antwort(NUTZER_SCHMAL);
    ASSERT_TRUE(warte_auf_warteschlange());
    EXPECT_TRUE(f->isMaximized());
    EXPECT_EQ(f->width(), breite);
    EXPECT_TRUE(kind<GFXFrameX>(*f, "Frame1")->isVisible());
}

// ---------------------------------------------------------------------------
// History area and indicators

QStringList spaltentitel(const SevGrid* g)
{
    QStringList t;
    for (int c = 0; c < g->columnCount(); ++c)
        t << (g->horizontalHeaderItem(c) ? g->horizontalHeaderItem(c)->text() : QString());
    return t;
}

TEST_F(Fenster, IsdnProtokollTeiltSichDenVerlaufsbereich)
{
    zeige(*f, 1055, 742);
    EXPECT_TRUE(kind<SevGrid>(*f, "grid_Debug")->isHidden());
    EXPECT_EQ(kind<SevGrid>(*f, "grid_verlauf")->height(), 285);

    // Switched on in the settings window: at once when it closes.
    f.client().optionen().setze_capi_debug(1);
    EXPECT_TRUE(schliesst_fenster(QStringLiteral("Form2"), [&] { kind<QPushButton>(*f, "cmd_settings")->click(); }));
    // d = 4920 - 480 - 160 = 4280: 2140 each, less the gap of 40.
    EXPECT_EQ(kind<SevGrid>(*f, "grid_verlauf")->geometry(), QRect(8, 32, 249, 2140 / 15));
    EXPECT_EQ(kind<SevGrid>(*f, "grid_Debug")->geometry(), QRect(8, (480 + 2130 + 40) / 15, 249, 2100 / 15));
    // The history panel itself is still hidden before a login.
    EXPECT_FALSE(kind<SevGrid>(*f, "grid_Debug")->isHidden());
    EXPECT_EQ(spaltentitel(kind<SevGrid>(*f, "grid_Debug")), (QStringList{"Zeit", "Capi Inhalt"}));
    EXPECT_FALSE(kind<SevGrid>(*f, "grid_Debug")->horizontalHeader()->isHidden());
    EXPECT_EQ(kind<SevGrid>(*f, "grid_Debug")->columnWidth(0), 800 / 15);
    EXPECT_EQ(kind<SevGrid>(*f, "grid_Debug")->columnWidth(1), 2600 / 15);

    // Passes keep exactly the two columns and the rows written into the list.
    kind<SevGrid>(*f, "grid_Debug")->neue_zeile("08:15\tLISTEN_CONF", 1);
    zeige(*f, 1000, 700);
    zeige(*f, 1055, 742);
    EXPECT_EQ(spaltentitel(kind<SevGrid>(*f, "grid_Debug")), (QStringList{"Zeit", "Capi Inhalt"}));
    EXPECT_EQ(kind<SevGrid>(*f, "grid_verlauf")->height(), 2140 / 15);

    f.client().optionen().setze_capi_debug(0);
    EXPECT_TRUE(schliesst_fenster(QStringLiteral("Form2"), [&] { kind<QPushButton>(*f, "cmd_settings")->click(); }));
    EXPECT_TRUE(kind<SevGrid>(*f, "grid_Debug")->isHidden());
    EXPECT_EQ(kind<SevGrid>(*f, "grid_verlauf")->height(), 285);
}

TEST_F(Fenster, IsdnProtokollBeiZuKleinemVerlaufsbereich)
{
    f.client().optionen().setze_capi_debug(1);
    zeige(*f, 1055, 742);
    const QRect debug = kind<SevGrid>(*f, "grid_Debug")->geometry();
    // Client height 6885: history panel 685 (45 px, 675), d = 35; the list gets
    // 17.5, the incoming-call list would get less than nothing and stays.
    zeige(*f, 1055, 459);
    EXPECT_EQ(kind<GFXFrameX>(*f, "Frame2")->height(), 45);
    EXPECT_EQ(kind<SevGrid>(*f, "grid_verlauf")->height(), 17 / 15);
    EXPECT_EQ(kind<SevGrid>(*f, "grid_Debug")->geometry(), debug);

    // d below zero: nothing changes.
    zeige(*f, 1055, 440);
    EXPECT_EQ(kind<SevGrid>(*f, "grid_verlauf")->height(), 17 / 15);
    EXPECT_EQ(kind<SevGrid>(*f, "grid_Debug")->geometry(), debug);
}

TEST_F(Fenster, AnzeigenFolgenDenEinstellungen)
{
    zeige(*f, 1055, 742);
    EXPECT_TRUE(kind<QLabel>(*f, "label_capi")->isHidden());
    EXPECT_EQ(kind<QLabel>(*f, "label_server")->geometry(), QRect(104, 8, 65, 33));
    f.client().optionen().setze_capi_aktiv(1);
    EXPECT_TRUE(schliesst_fenster(QStringLiteral("Form2"), [&] { kind<QPushButton>(*f, "cmd_settings")->click(); }));
    EXPECT_TRUE(kind<QLabel>(*f, "label_capi")->isVisible());
    EXPECT_EQ(kind<QLabel>(*f, "label_capi")->geometry(), QRect(104, 24, 65, 17));
    EXPECT_EQ(kind<QLabel>(*f, "label_server")->geometry(), QRect(104, 8, 65, 17));
}

}  // namespace
