// The board under the mouse: rights, selection, moves by drag and by copy and
// paste, the cell menu with its status and info buttons, the own-status panel
// and the info strip. What the window sends is read at a bare server.
#include "fenster_hilfen.h"
#include "widgets/sev_grid.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

// The cases below leave most members at their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// Button codes for the third argument of grid_Mitarbeiter_MouseDown, as single bits 1, 2 and 4.
constexpr int16_t LINKS = 1, RECHTS = 2, MITTE = 4;

// Expected message texts are compared letter for letter, so any change of wording in the window
// must be made here too.
const QString BELEGT = QStringLiteral("Tauschen nicht m\u00F6glich: Dieses Objekt ist schon belegt.");
const QString NICHT_ERLAUBT = QStringLiteral("Nicht erlaubt");

// The administrator as the server announces him.
const QString ADMIN_LOGIN = QStringLiteral("LOGIN_STATUS\t0\t1\t1\t\t\t0\t0\t");

class Brett : public FensterTest {
protected:
    void SetUp() override
    {
        f = neues_fenster();
        // 1055 x 742 pixels are 15825 x 11130 twips, 15 twips a pixel; the menu positions below
        // divide twips by 15 for that reason.
        f->resize(1055, 742);  // 15825 x 11130 twips
        f->show();
        verbinde(f, roh.port());
        // Waiting for the workstation's first line makes sure the connection stands before the
        // login is fed in.
        ASSERT_FALSE(roh.erwarte("HIER_MEIN_NAME").isEmpty());
        f.client().verarbeite_antwort(ADMIN_LOGIN);
        ASSERT_TRUE(kind<GFXFrameX>(*f, "Frame3")->isVisible());

        // 2 columns x 5 rows: place 0 top left, 1 beside it, 2 and 3 in row 2.
        std::vector<MitarbeiterDaten> m(4);
        // Place 0 is Meier, place 1 stays free, place 2 is a heading and place 3 is Schulz; all
        // other members keep their defaults.
        m[0] = {.Nachname = "Meier", .Vorname = "Hans", .Anzeige = "Meier", .Funktion = "Technik",
                .Notiz = "im Haus", .Zeit = "01.02.2026 08:15"};
        m[2] = {.Anzeige = "Vertrieb", .ist_label = 1};
        m[3] = {.Anzeige = "Schulz"};
        brett_vom_server(f.client(), m);
        // With 2 columns, cell (r, c) is place (r - 1) * 2 + (c - 1): (5, 2) gives 4 * 2 + 1 = 9.
        f->grid_Mitarbeiter_MouseDown(5, 2, 4);  // a middle click selects place 9
    }

    // What was sent, with the workstation's clock in STATUS_NEU as "*".
    QStringList gesendet_ohne_zeit()
    {
        QStringList liste = gesendet(f, roh);
        for (QString& p : liste) {
            QStringList teile = p.split('\t');
            // Only a STATUS_NEU with a non-empty fourth field is masked, so a status sent without
            // a time still shows as different.
            if (teile[0] == "STATUS_NEU" && teile.size() > 3 && !teile[3].isEmpty())
                teile[3] = "*";
            p = teile.join('\t');
        }
        return liste;
    }

    // roh is declared before f, so f and its window are destroyed first, while the server still
    // exists.
    RohServer roh;
    Programmlauf f;
};

// ---------------------------------------------------------------------------
// Mouse and cell menu

using Schritt = std::function<void(Form1&)>;
// Each step captures its arguments by value, so the case table can hold the steps and Maus replay
// them in order.
Schritt runter(int32_t r, int32_t c, int16_t taste)
{
    return [=](Form1& f) { f.grid_Mitarbeiter_MouseDown(r, c, taste); };
}
Schritt hoch(int32_t r, int32_t c)
{
    return [=](Form1& f) { f.grid_Mitarbeiter_MouseUp(r, c); };
}
Schritt knopf(int n)  // kopieren, einfügen, schließen, Objekt-Daten, Statistik
{
    return [=](Form1& f) { kind<QPushButton>(f, "copy_paste", n)->click(); };
}
// Clicks status button k of the cell menu.
Schritt status(int k)
{
    return [=](Form1& f) { kind<QPushButton>(f, "SonicClick1", k)->click(); };
}
// Only sets the text; nothing is sent until a status button or OK is clicked.
Schritt infotext(const QString& text)
{
    return [=](Form1& f) { kind<QLineEdit>(f, "txt_info")->setText(text); };
}
Schritt ok()
{
    return [](Form1& f) { kind<QPushButton>(f, "cmd_info")->click(); };
}

struct Mausfall {
    const char* name;
    std::vector<Schritt> schritte;
    QStringList gesendet;
    std::vector<Meldung> meldungen;
    int32_t auswahl;
    // -1 stands for no copy source or target; an empty gesendet or meldungen expects nothing sent
    // or shown.
    int32_t kopie_von = -1, kopie_nach = -1;
    bool menue = false;
    QString info;
    QString leiste;  // first field of the info strip
    // Passed to login_vom_server; cases with 0 check what is refused without that right.
    int16_t einstellen = 1;
};
void PrintTo(const Mausfall& fall, std::ostream* os) { *os << fall.name; }

class Maus : public Brett, public testing::WithParamInterface<Mausfall> {};

TEST_P(Maus, WaehltZiehtKopiertUndSetztStatus)
{
    const Mausfall& fall = GetParam();
    // Each case logs user 1 in with its own right before replaying its steps.
    login_vom_server(f.client(), 1, fall.einstellen);
    for (const Schritt& s : fall.schritte)
        s(*f);
    EXPECT_EQ(gesendet_ohne_zeit(), fall.gesendet);
    EXPECT_EQ(meldungen.liste, fall.meldungen);
    EXPECT_EQ(f->auswahl(), fall.auswahl);
    EXPECT_EQ(f->kopie_von(), fall.kopie_von);
    EXPECT_EQ(f->kopie_nach(), fall.kopie_nach);
    EXPECT_EQ(kind<QFrame>(*f, "frame_status")->isVisible(), fall.menue);
    EXPECT_EQ(kind<QLineEdit>(*f, "txt_info")->text(), fall.info);
    EXPECT_EQ(kind<QLabel>(*f, "label_tooltip", 0)->text(), fall.leiste);
    // The board changes only with the server's answer.
    EXPECT_EQ(kind<SevGrid>(*f, "grid_Mitarbeiter")->text(1, 1), QString("Meier"));
}

const Meldung STOPP{BELEGT, MeldungsSymbol::stopp};
// Function, a line break, then first and last name: the strip's first field for place 0.
const QString MEIER = QStringLiteral("Technik\r\nHans Meier");
const QString LEER = QStringLiteral("\r\n ");  // a place without function and names

// Places follow the rule at SetUp. Dragging from place 0 to free place 1 sends TAUSCHEN 0 1;
// dropping on place 3, which Schulz holds, shows STOPP and keeps 0 and 3 as copy source and
// target, so pasting afterwards on cell (3, 1), place 4, sends TAUSCHEN 0 4. Row 0, column 0,
// column 3 and row 6 lie outside the 2 x 5 cells, so the selection stays at 9.
INSTANTIATE_TEST_SUITE_P(Faelle, Maus, testing::Values(
    Mausfall{.name = "ohne_recht_links", .schritte = {runter(1, 1, LINKS), hoch(1, 1)},
             .meldungen = {{NICHT_ERLAUBT}}, .auswahl = 9, .leiste = MEIER, .einstellen = 0},
    Mausfall{.name = "ohne_recht_rechts", .schritte = {runter(2, 2, RECHTS)},
             .meldungen = {{NICHT_ERLAUBT}}, .auswahl = 9, .einstellen = 0},
    Mausfall{.name = "rechts_oeffnet_menue", .schritte = {runter(2, 2, RECHTS)}, .auswahl = 3, .menue = true},
    Mausfall{.name = "links_schliesst_menue", .schritte = {runter(2, 2, RECHTS), runter(1, 2, LINKS)}, .auswahl = 1},
    Mausfall{.name = "mittlere_taste_waehlt_nur", .schritte = {runter(2, 2, MITTE), hoch(2, 2)}, .auswahl = 3, .leiste = LEER},
    Mausfall{.name = "ausserhalb_der_zellen",
             .schritte = {runter(0, 1, RECHTS), runter(1, 0, RECHTS), runter(1, 3, RECHTS), runter(6, 1, RECHTS)},
             .auswahl = 9},
    Mausfall{.name = "ziehen_auf_freie_zelle", .schritte = {runter(1, 1, LINKS), hoch(1, 2)},
             .gesendet = {"TAUSCHEN\t0\t1"}, .auswahl = 0, .leiste = LEER},
    Mausfall{.name = "danach_einfuegen_ohne_kopieren",
             .schritte = {runter(1, 1, LINKS), hoch(1, 2), runter(3, 1, RECHTS), knopf(1)},
             .gesendet = {"TAUSCHEN\t0\t1"}, .auswahl = 4, .kopie_nach = 4, .leiste = LEER},
    Mausfall{.name = "ziehen_auf_belegte_zelle", .schritte = {runter(1, 1, LINKS), hoch(2, 2)},
             .meldungen = {STOPP}, .auswahl = 0, .kopie_von = 0, .kopie_nach = 3, .leiste = LEER},
    Mausfall{.name = "belegt_dann_einfuegen_auf_freie_zelle",
             .schritte = {runter(1, 1, LINKS), hoch(2, 2), runter(3, 1, RECHTS), knopf(1)},
             .gesendet = {"TAUSCHEN\t0\t4"}, .meldungen = {STOPP}, .auswahl = 4, .leiste = LEER},
    Mausfall{.name = "loslassen_ausserhalb", .schritte = {runter(1, 1, LINKS), hoch(0, 0)}, .auswahl = 0},
    Mausfall{.name = "loslassen_auf_der_gleichen_zelle", .schritte = {runter(1, 1, LINKS), hoch(1, 1)},
             .auswahl = 0, .kopie_von = 0, .kopie_nach = 0, .leiste = MEIER},
    Mausfall{.name = "kopieren_einfuegen",
             .schritte = {runter(1, 1, RECHTS), knopf(0), runter(3, 2, RECHTS), knopf(1)},
             .gesendet = {"TAUSCHEN\t0\t5"}, .auswahl = 5},
    Mausfall{.name = "ueberschrift_kopieren_einfuegen",
             .schritte = {runter(2, 1, RECHTS), knopf(0), runter(1, 2, RECHTS), knopf(1)},
             .gesendet = {"TAUSCHEN\t2\t1"}, .auswahl = 1},
    Mausfall{.name = "einfuegen_vor_kopieren", .schritte = {runter(1, 2, RECHTS), knopf(1)},
             .auswahl = 1, .kopie_nach = 1},
    Mausfall{.name = "einfuegen_auf_den_kopierten_platz", .schritte = {runter(1, 2, RECHTS), knopf(0), knopf(1)},
             .auswahl = 1, .kopie_von = 1, .kopie_nach = 1},
    Mausfall{.name = "schliessen", .schritte = {runter(1, 1, RECHTS), knopf(2)}, .auswahl = 0},
    Mausfall{.name = "status_auf_ueberschrift", .schritte = {runter(2, 1, RECHTS), status(4)},
             .meldungen = {{"Das geht bei einer \u00DCberschrift nicht"}}, .auswahl = 2, .menue = true},
    Mausfall{.name = "status_auf_freiem_platz_behaelt_info",
             .schritte = {runter(1, 2, RECHTS), infotext("bis 12"), status(4)},
             .gesendet = {"STATUS_NEU\t1\t4\t*\tbis 12"}, .auswahl = 1, .info = "bis 12"},
    Mausfall{.name = "ok_auf_ueberschrift_leert_info",
             .schritte = {runter(2, 1, RECHTS), infotext("Messe"), ok()},
             .gesendet = {"INFO_NEU\t2\tMesse"}, .auswahl = 2},
    Mausfall{.name = "info_ueberlebt_den_platzwechsel",
             .schritte = {runter(1, 1, RECHTS), infotext("weg"), runter(2, 2, RECHTS), status(19)},
             .gesendet = {"STATUS_NEU\t3\t19\t*\tweg"}, .auswahl = 3, .info = "weg"}),
    [](const auto& p) { return std::string(p.param.name); });

struct Menuelage {
    const char* name;
    // Position 0 gives 2 columns and position 5 gives 7 columns.
    int spalten_position;  // in the column-count list
    int32_t spalte;
    int links_px;
};
void PrintTo(const Menuelage& fall, std::ostream* os) { *os << fall.name; }

class Menue : public Brett, public testing::WithParamInterface<Menuelage> {};

// Board panel at 4440, 11175 wide; grid 9795 wide; menu 3495 wide; top 960 + 200.
TEST_P(Menue, OeffnetNebenDerSpalteOderLinksDavon)
{
    const Menuelage& fall = GetParam();
    // Position 0 is the default, so it needs no click.
    if (fall.spalten_position != 0)
        f->List_spalten_Click(fall.spalten_position);
    // The expected positions rest on these widths; if they change, the case numbers no longer mean
    // anything.
    ASSERT_EQ(twips_von(kind<GFXFrameX>(*f, "Frame3")).breite, 11175);
    ASSERT_EQ(twips_von(kind<SevGrid>(*f, "grid_Mitarbeiter")).breite, 9795);
    f->grid_Mitarbeiter_MouseDown(1, fall.spalte, RECHTS);
    ASSERT_TRUE(kind<QFrame>(*f, "frame_status")->isVisible());
    EXPECT_EQ(kind<QFrame>(*f, "frame_status")->x(), fall.links_px);
    // 960 + 200 = 1160 twips; divided by 15, that is 77 pixels after integer division.
    EXPECT_EQ(kind<QFrame>(*f, "frame_status")->y(), 1160 / 15);
    // Row 1 of column 1 is Meier; row 1 of column 2 is the free place 1.
    EXPECT_EQ(kind<QLabel>(*f, "label_info")->text(), fall.spalte == 1 ? QString("Meier") : QString());

    // Every row opens it at the same height.
    f->grid_Mitarbeiter_MouseDown(5, fall.spalte, RECHTS);
    EXPECT_EQ(kind<QFrame>(*f, "frame_status")->y(), 1160 / 15);
    EXPECT_EQ(kind<QFrame>(*f, "frame_status")->x(), fall.links_px);
}

// The menu opens at the clicked column's right edge if it fits, otherwise it ends 140 twips past
// that column's left edge. First of 2: 4440 + 4897 = 9337 twips, 622 pixels. For the fifth of 7,
// the edge 11436 plus 3495 is 14931 and fits; for the sixth, 12836 + 3495 = 16331 lies beyond both
// the panel's 15615 and the window's 15825, so it opens left.
INSTANTIATE_TEST_SUITE_P(Spalten, Menue, testing::Values(
    Menuelage{"erste_von_2", 0, 1, (4440 + 9795 / 2) / 15},
    Menuelage{"letzte_von_2", 0, 2, (4440 + 9795 / 2 - 3495 + 140) / 15},
    Menuelage{"fuenfte_von_7_passt_noch", 5, 5, (4440 + 9795 * 5 / 7) / 15},
    Menuelage{"sechste_von_7_waere_zu_weit", 5, 6, (4440 + 9795 * 5 / 7 - 3495 + 140) / 15},
    Menuelage{"letzte_von_7", 5, 7, (4440 + 9795 * 6 / 7 - 3495 + 140) / 15}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Brett, InfoleisteZeigtDenLosgelassenenPlatz)
{
    // Logged in without the setting right: releasing the mouse still fills the strip.
    login_vom_server(f.client(), 1, 0);
    // Shown so the test can see the release close it.
    kind<QListWidget>(*f, "List_spalten")->show();
    f->grid_Mitarbeiter_MouseUp(1, 1);
    EXPECT_EQ(kind<QLabel>(*f, "label_tooltip", 0)->text(), QString("Technik\r\nHans Meier"));
    EXPECT_EQ(kind<QLabel>(*f, "label_tooltip", 1)->text(), QString("01.02.2026 08:15"));
    EXPECT_EQ(kind<QLabel>(*f, "label_tooltip", 2)->text(), QString("im Haus"));
    EXPECT_FALSE(kind<QListWidget>(*f, "List_spalten")->isVisible());

    // Outside the cells the strip keeps its text; on a free place it shows the empty fields.
    f->grid_Mitarbeiter_MouseUp(0, 0);
    f->grid_Mitarbeiter_MouseUp(1, 3);
    EXPECT_EQ(kind<QLabel>(*f, "label_tooltip", 2)->text(), QString("im Haus"));
    // A free place shows only the line break and the blank between the empty names.
    f->grid_Mitarbeiter_MouseUp(1, 2);
    EXPECT_EQ(kind<QLabel>(*f, "label_tooltip", 0)->text(), QString("\r\n "));
    EXPECT_EQ(kind<QLabel>(*f, "label_tooltip", 1)->text(), QString());
    EXPECT_EQ(kind<QLabel>(*f, "label_tooltip", 2)->text(), QString());
    EXPECT_TRUE(meldungen.liste.empty());
}

TEST_F(Brett, ZiehenAbgebrochenTauschtNichts)
{
    f->grid_Mitarbeiter_MouseDown(1, 1, LINKS);
    // A left press on an occupied place starts a drag.
    EXPECT_TRUE(f->zieht());
    f->grid_Mitarbeiter_ZiehenAbbrechen();
    EXPECT_FALSE(f->zieht());
    // After the abort, the release on a free place sends nothing and sets no copy source.
    f->grid_Mitarbeiter_MouseUp(1, 2);
    EXPECT_TRUE(gesendet(f, roh).isEmpty());
    EXPECT_EQ(f->kopie_von(), -1);
}

TEST_F(Brett, KnoepfeDerSeiteOhneEinstellrecht)
{
    f.client().verarbeite_antwort("LOGIN_STATUS\t0\t1\t0\tMeier\t\t0\t1\t");
    ASSERT_EQ(f.client().benutzer_nr(), 1);
    // SonicClick2 opens the menu for the user's own place.
    kind<QPushButton>(*f, "SonicClick2")->click();
    ASSERT_TRUE(kind<QFrame>(*f, "frame_status")->isVisible());
    // Copy, paste, place data and statistics are each refused, and the menu stays open.
    for (int n : {0, 1, 3, 4})
        kind<QPushButton>(*f, "copy_paste", n)->click();
    EXPECT_EQ(meldungen.texte(), QStringList(4, NICHT_ERLAUBT));
    EXPECT_TRUE(kind<QFrame>(*f, "frame_status")->isVisible());
    kind<QLineEdit>(*f, "txt_info")->setText("krank");
    // The status goes out for place 0 with the text typed, and the menu closes.
    kind<QPushButton>(*f, "SonicClick1", 2)->click();
    EXPECT_EQ(gesendet_ohne_zeit(), QStringList{"STATUS_NEU\t0\t2\t*\tkrank"});
    EXPECT_FALSE(kind<QFrame>(*f, "frame_status")->isVisible());
    kind<QPushButton>(*f, "SonicClick2")->click();
    // Close needs no right: the menu shuts and the count of messages stays at 4.
    kind<QPushButton>(*f, "copy_paste", 2)->click();
    EXPECT_FALSE(kind<QFrame>(*f, "frame_status")->isVisible());
    EXPECT_EQ(meldungen.liste.size(), 4u);
}

// ---------------------------------------------------------------------------
// The own-status panel

struct Eigenfall {
    const char* name;
    QString login_status;
    std::vector<Meldung> status_meldung, passwort_meldung;
    bool menue;
    int links_px = 0, oben_px = 0;
    // SetUp's selection; it changes only when the own-place button moves it.
    int32_t auswahl = 9;
};
void PrintTo(const Eigenfall& fall, std::ostream* os) { *os << fall.name; }

class EigenerPlatz : public Brett, public testing::WithParamInterface<Eigenfall> {};

TEST_P(EigenerPlatz, StatusUndPasswortAendern)
{
    const Eigenfall& fall = GetParam();
    // This login line replaces the administrator's from SetUp.
    f.client().verarbeite_antwort(fall.login_status);
    ASSERT_EQ(f->auswahl(), 9);
    kind<QPushButton>(*f, "SonicClick2")->click();
    EXPECT_EQ(meldungen.liste, fall.status_meldung);
    EXPECT_EQ(kind<QFrame>(*f, "frame_status")->isVisible(), fall.menue);
    EXPECT_EQ(f->auswahl(), fall.auswahl);
    if (fall.menue) {
        EXPECT_EQ(kind<QFrame>(*f, "frame_status")->pos(), QPoint(fall.links_px, fall.oben_px));
        EXPECT_EQ(kind<QLabel>(*f, "label_info")->text(), QString("Meier"));
    }
    // Cleared so the password step is compared on its own.
    meldungen.liste.clear();
    // A user with a place of his own gets the own-password dialog.
    if (fall.passwort_meldung.empty())
        EXPECT_TRUE(schliesst_fenster(QStringLiteral("Form5"), [&] { kind<QPushButton>(*f, "cmd_status")->click(); }));
    else
        kind<QPushButton>(*f, "cmd_status")->click();
    EXPECT_EQ(meldungen.liste, fall.passwort_meldung);
}

// The administrator gets a message and no menu, and the selection stays at 9. Beside the
// own-status panel, 4215 / 15 = 281 and 4200 / 15 = 280 pixels; for the narrow window, 360 / 15 =
// 24 and 1360 / 15 = 90, rounded down from 90.7.
INSTANTIATE_TEST_SUITE_P(Benutzer, EigenerPlatz, testing::Values(
    Eigenfall{"administrator", ADMIN_LOGIN, {{"ALs Administrator nicht m\u00F6glich"}},
              {{"Nur als normaler Benutzer m\u00F6glich"}}, false},
    // Beside the own-status panel: 120 + 4095, top 4200.
    Eigenfall{"sieht_das_brett", "LOGIN_STATUS\t0\t1\t0\tMeier\t\t0\t6\t", {}, {}, true, 4215 / 15, 4200 / 15, 5},
    Eigenfall{"schmales_fenster", "LOGIN_STATUS\t0\t0\t0\tMeier\t\t0\t6\t", {}, {}, true, 360 / 15, 1360 / 15, 5}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
