// The history window: its lists, the requests on load and on "Start", the
// print title and the resize rule. Requests are read at a bare server.
#include "verlauf_hilfen.h"

#include <QApplication>
#include <QGroupBox>
#include <QListWidget>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>

namespace {

// Days counted from 30.12.1899, the numbering the chart's set-up uses. For example, 1.12.2026 is
// 46357 in the chart tests.
int32_t tagesnummer(QDate tag) { return int32_t(QDate(1899, 12, 30).daysTo(tag)); }

// The texts of all items, in row order.
QStringList eintraege(const QListWidget* liste)
{
    QStringList texte;
    for (int i = 0; i < liste->count(); ++i)
        texte << liste->item(i)->text();
    return texte;
}

// The row of the first selected item, or -1 when nothing is selected.
int gewaehlt(const QListWidget* liste)
{
    const auto auswahl = liste->selectedItems();
    return auswahl.isEmpty() ? -1 : liste->row(auswahl.first());
}

// ---------------------------------------------------------------------------
// Month list

struct Monatsfall {
    const char* name;
    QDate heute;
    QStringList monate;
    // Weekday, day, month name and year, joined by dots with no spaces after them.
    QString datum;  // the chart's heading
};

class Monatsliste : public VerlaufTest, public testing::WithParamInterface<Monatsfall> {};

TEST_P(Monatsliste, ZwoelfMonateBisZumJetzigen)
{
    const Monatsfall& fall = GetParam();
    // The month list is built from this clock, not the system clock. The hour does not matter,
    // only the day.
    jetzt = QDateTime(fall.heute, QTime(9, 0));
    // The 1 lets this user see other places, as in the load cases where a 1 enables both lists.
    login_vom_server(client, 1, 0);
    verbinde();
    f->Form_Load();

    EXPECT_EQ(eintraege(kind<QListWidget>(*f, "List2")), fall.monate);
    // The current month, the last of twelve rows, is selected on load.
    EXPECT_EQ(gewaehlt(kind<QListWidget>(*f, "List2")), 11);
    // The first request goes out for place 0, the place the fixture opens the window on. The month
    // is written year-month with no leading zero.
    EXPECT_EQ(gesendet(), QStringList{QStringLiteral("HOLE_VERLAUF\t0\t") + fall.monate.last()});
    const QDate erster(fall.heute.year(), fall.heute.month(), 1);
    EXPECT_EQ(f->monat_von(), erster);
    EXPECT_EQ(f->monat_bis(), erster);
    // On load the chart spans a single day: from the 1st of the month to the day after.
    EXPECT_EQ(f->tage_im_monat(), 1);
    EXPECT_EQ(kind<Zeitplan>(*f, "ctSchedule1")->einrichtung().erster_tag, tagesnummer(erster));
    EXPECT_EQ(kind<Zeitplan>(*f, "ctSchedule1")->einrichtung().letzter_tag, tagesnummer(erster) + 1);
    EXPECT_EQ(kind<Zeitplan>(*f, "ctSchedule1")->datumstext(), fall.datum);
}

// January rolls back into the previous year, starting at February. The 31st of May still ends the
// list at May. The 1st of December gives January to December of the same year.
INSTANTIATE_TEST_SUITE_P(Monate, Monatsliste, testing::Values(
    Monatsfall{"januar", QDate(2027, 1, 20),
               {"2026-2", "2026-3", "2026-4", "2026-5", "2026-6", "2026-7", "2026-8", "2026-9", "2026-10",
                "2026-11", "2026-12", "2027-1"},
               QStringLiteral("Freitag, 1.Januar.2027")},
    Monatsfall{"mai", QDate(2026, 5, 31),
               {"2025-6", "2025-7", "2025-8", "2025-9", "2025-10", "2025-11", "2025-12", "2026-1", "2026-2",
                "2026-3", "2026-4", "2026-5"},
               QStringLiteral("Freitag, 1.Mai.2026")},
    Monatsfall{"dezember", QDate(2026, 12, 1),
               {"2026-1", "2026-2", "2026-3", "2026-4", "2026-5", "2026-6", "2026-7", "2026-8", "2026-9",
                "2026-10", "2026-11", "2026-12"},
               QStringLiteral("Dienstag, 1.Dezember.2026")}),
    [](const testing::TestParamInfo<Monatsfall>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Load

struct Ladefall {
    const char* name;
    int16_t darf_fremdsehen;
    QStringList plaetze;
    int32_t auswahl;
    // The row selected in the place list, -1 for none.
    int gewaehlt;  // in the place list, -1 none
};

class Laden : public VerlaufTest, public testing::WithParamInterface<Ladefall> {};

TEST_P(Laden, PlatzlisteUndErsteAnfrage)
{
    const Ladefall& fall = GetParam();
    login_vom_server(client, fall.darf_fremdsehen, 0);
    // The board is set before waehle, so the window created there sees these places.
    setze_plaetze(fall.plaetze);
    waehle(fall.auswahl);
    verbinde();
    f->Form_Load();

    EXPECT_EQ(eintraege(kind<QListWidget>(*f, "List1")), fall.plaetze);
    EXPECT_EQ(gewaehlt(kind<QListWidget>(*f, "List1")), fall.gewaehlt);
    // Both lists are enabled only when the right is exactly 1.
    EXPECT_EQ(kind<QListWidget>(*f, "List1")->isEnabled(), fall.darf_fremdsehen == 1);
    EXPECT_EQ(kind<QListWidget>(*f, "List2")->isEnabled(), fall.darf_fremdsehen == 1);
    // Always for the board's selection, whether the list holds it or not.
    EXPECT_EQ(gesendet(), QStringList{QStringLiteral("HOLE_VERLAUF\t%1\t2026-12").arg(fall.auswahl)});
}

// Selection 7 lies beyond a two-entry list, so no row is selected but place 7 is still requested.
// Without the right, the list stays empty and place 4 is requested.
INSTANTIATE_TEST_SUITE_P(Rechte, Laden, testing::Values(
    // Empty places and headings are listed like persons, in index order.
    Ladefall{"sieht_alles", 1, {"Meier", "", "Vertrieb", "Schulz"}, 2, 2},
    Ladefall{"auswahl_hinter_der_liste", 1, {"Meier", "Schulz"}, 7, -1},
    Ladefall{"sieht_nicht_alles", 0, {}, 4, -1}),
    [](const testing::TestParamInfo<Ladefall>& info) { return std::string(info.param.name); });

TEST_F(VerlaufTest, LaedtNurEinmal)
{
    login_vom_server(client, 1, 0);
    verbinde();
    f->Form_Load();
    // A second load sends no new request and adds no months; the list stays at 12.
    f->Form_Load();
    EXPECT_EQ(gesendet().size(), 1);
    EXPECT_EQ(kind<QListWidget>(*f, "List2")->count(), 12);
}

// ---------------------------------------------------------------------------
// "Start"

TEST_F(VerlaufTest, StartOhnePlatzRichtetNurDenChartEin)
{
    login_vom_server(client, 1, 0);
    verbinde();
    f->Form_Load();
    // One record on 2.12 gives the chart two rows, one per day up to that day, which the end of
    // the test expects to survive.
    f->LoadApps(QStringLiteral("HIER_VERLAUF\t02.12.2026 08:00\t1\t"));
    // Drains the lines sent so far, so only what "Start" sends is compared afterwards.
    gesendet();
    kind<QListWidget>(*f, "List2")->setCurrentRow(0);  // 2026-1

    kind<QPushButton>(*f, "cmd_start")->click();

    // With no place chosen, "Start" warns and sends nothing, but the chosen month still goes into
    // the chart's set-up.
    EXPECT_EQ(meldungen, QStringList{QStringLiteral("Erst eine Person w\u00E4hlen")});
    EXPECT_EQ(gesendet(), QStringList());
    EXPECT_EQ(f->monat_von(), QDate(2026, 1, 1));
    EXPECT_EQ(kind<Zeitplan>(*f, "ctSchedule1")->einrichtung().erster_tag, tagesnummer(QDate(2026, 1, 1)));
    // The rows of the last answer are not rebuilt.
    EXPECT_EQ(kind<Zeitplan>(*f, "ctSchedule1")->zeilen().size(), 2);
}

TEST_F(VerlaufTest, StartFragtNachGewaehltemPlatzUndMonat)
{
    login_vom_server(client, 1, 0);
    setze_plaetze({"Meier", "Schulz", "Kunz"});
    verbinde();
    f->Form_Load();
    gesendet();
    kind<QListWidget>(*f, "List1")->setCurrentRow(1);
    // The clock is December 2026, so the list runs from 2026-1 to 2026-12 and row 10 is November.
    kind<QListWidget>(*f, "List2")->setCurrentRow(10);  // 2026-11

    kind<QPushButton>(*f, "cmd_start")->click();

    EXPECT_TRUE(meldungen.isEmpty());
    EXPECT_EQ(gesendet(), QStringList{QStringLiteral("HOLE_VERLAUF\t1\t2026-11")});
    EXPECT_EQ(f->monat_von(), QDate(2026, 11, 1));
}

// "Start" for a user who may not see the board repeats the preselected request.
TEST_F(VerlaufTest, StartMitGesperrtenListen)
{
    // With right 0 both lists are disabled, so "Start" can only use the window's own place 1 and
    // the current month.
    login_vom_server(client, 0, 0);
    setze_plaetze({"Meier", "Schulz"});
    waehle(1);
    verbinde();
    f->Form_Load();
    gesendet();

    kind<QPushButton>(*f, "cmd_start")->click();

    EXPECT_EQ(gesendet(), QStringList{QStringLiteral("HOLE_VERLAUF\t1\t2026-12")});
}

// ---------------------------------------------------------------------------
// Print title, resize

// Cancels the print dialog as soon as it shows.
struct Druckabbruch {
    // The print dialog blocks inside the click. A 10 ms timer looks among the top-level widgets
    // for a visible QPrintDialog, notes that one was shown, and rejects it. The timer runs as long
    // as the object lives.
    Druckabbruch()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QPrintDialog*>(w); d && d->isVisible()) {
                    gezeigt = true;
                    d->reject();
                }
        });
        timer.start(10);
    }
    QTimer timer;
    bool gezeigt = false;
};

struct Titelfall {
    const char* name;
    int platz;  // row chosen in the place list, -1 none
    int monat;  // row chosen in the month list
    QString titel;
};

class Drucktitel : public VerlaufTest, public testing::WithParamInterface<Titelfall> {};

TEST_P(Drucktitel, NenntDieAuswahlBeimDrucken)
{
    const Titelfall& fall = GetParam();
    login_vom_server(client, 1, 0);
    setze_plaetze({"Meier", "Schulz"});
    // The window's own place 5 lies beyond the list, so any name in the title can only come from
    // the chosen list row.
    waehle(5);
    f->Form_Load();
    kind<QListWidget>(*f, "List1")->setCurrentRow(fall.platz);
    kind<QListWidget>(*f, "List2")->setCurrentRow(fall.monat);
    Druckabbruch abbruch;

    kind<QPushButton>(*f, "cmd_print")->click();

    EXPECT_TRUE(abbruch.gezeigt);
    EXPECT_EQ(kind<Zeitplan>(*f, "ctSchedule1")->drucktitel(), fall.titel);
    // A print sets the chart's print row height to 28.
    EXPECT_EQ(kind<Zeitplan>(*f, "ctSchedule1")->einrichtung().druck_zeilenhoehe, 28);
    EXPECT_TRUE(meldungen.isEmpty());  // a cancelled dialog is no failure
}

// The title joins "Verlauf für ", the chosen name, " für Monat" and the month text, with no space
// before the month. With no place chosen, two spaces stand where the name would be.
INSTANTIATE_TEST_SUITE_P(Auswahl, Drucktitel, testing::Values(
    Titelfall{"platz_und_monat", 1, 11, QStringLiteral("Verlauf f\u00FCr Schulz f\u00FCr Monat2026-12")},
    // A month changed without "Start" is named over the old chart.
    Titelfall{"anderer_monat", 0, 3, QStringLiteral("Verlauf f\u00FCr Meier f\u00FCr Monat2026-4")},
    Titelfall{"ohne_platz", -1, 11, QStringLiteral("Verlauf f\u00FCr  f\u00FCr Monat2026-12")}),
    [](const testing::TestParamInfo<Titelfall>& info) { return std::string(info.param.name); });

TEST_F(VerlaufTest, RahmenFolgtDerFenstergroesse)
{
    f->Form_Load();
    f->show();
    const QRect chart = kind<Zeitplan>(*f, "ctSchedule1")->geometry();
    f->resize(1200, 800);
    QApplication::processEvents();
    // The frame follows the window to 1200 by 800, while the chart keeps the geometry it had
    // before the resize.
    EXPECT_EQ(kind<QGroupBox>(*f, "sframe")->geometry(), QRect(0, 0, 1200, 800));
    EXPECT_EQ(kind<Zeitplan>(*f, "ctSchedule1")->geometry(), chart);
    EXPECT_EQ(kind<QGroupBox>(*f, "sframe")->title(), QStringLiteral("Einstellungen"));
}

TEST_F(VerlaufTest, ZurueckSchliesst)
{
    f->Form_Load();
    f->show();
    kind<QPushButton>(*f, "cmd_zur\u00FCck")->click();
    EXPECT_FALSE(f->isVisible());
}

}  // namespace
