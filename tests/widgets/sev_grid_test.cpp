/*
 * Tests SevGrid, a table widget, with gtest fixtures that place it in a 600x700 parent window and
 * record its mouse signals as text. The tests cover how rows are inserted, how text is split at
 * tabs and CR LF, per-cell looks and their colour encoding, column widths and row heights given in
 * units, column set-up with captions, and clearing. The painting tests compare the grid pixel by
 * pixel with a plain QTableWidget, with a second grid whose cells a QStyledItemDelegate paints,
 * and with what the screen shows. Any change to how SevGrid paints or keeps its painting must
 * therefore keep those images identical.
 */
#include "widgets/sev_grid.h"
#include "widgets/schrift.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QStringList>
#include <QTextLayout>
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace {

// Counts the positions where two images differ. It walks only the size of a, so the callers assert
// that the sizes are equal before calling it.
int abweichende_pixel(const QImage& a, const QImage& b)
{
    int anders = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            anders += a.pixel(x, y) != b.pixel(x, y);
    return anders;
}

// Each test gets a fresh window and a grid at a fixed 401x600 geometry. Both are shown, so
// geometry and painting are real. The ereignisse list collects each signal as text, such as
// "runter 2 3 1", in the order the signals are emitted.
class SevGridTest : public testing::Test {
protected:
    void SetUp() override
    {
        fenster.resize(600, 700);
        grid = new SevGrid(&fenster);
        grid->setGeometry(0, 0, 401, 600);
        fenster.show();
        // Records the row, the column and the button code; the tests expect 1 for left, 2 for
        // right and 4 for middle.
        QObject::connect(grid, &SevGrid::maus_runter, [this](int32_t r, int32_t c, int16_t t) {
            ereignisse << QString("runter %1 %2 %3").arg(r).arg(c).arg(t);
        });
        QObject::connect(grid, &SevGrid::maus_hoch, [this](int32_t r, int32_t c) {
            ereignisse << QString("hoch %1 %2").arg(r).arg(c);
        });
        QObject::connect(grid, &SevGrid::ziehen_abgebrochen, [this] { ereignisse << "abbruch"; });
    }

    // Takes the grid's 1-based row and column, turns them into the 0-based model index and returns
    // the centre of that cell in viewport coordinates; mitte(1, 1) is the centre of index (0, 0).
    QPoint mitte(int zeile, int spalte) const
    {
        return grid->visualRect(grid->model()->index(zeile - 1, spalte - 1)).center();
    }

    void maus(QEvent::Type art, QPoint wo, Qt::MouseButton knopf = Qt::LeftButton)
    {
        // A release carries no buttons still held, while a press carries the button pressed,
        // matching what buttons() reports for real events.
        const Qt::MouseButtons gedrueckt = art == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(knopf);
        QMouseEvent e(art, wo, grid->viewport()->mapToGlobal(wo), knopf, gedrueckt, Qt::NoModifier);
        // Sent straight to the viewport, which receives the view's mouse events, and sent
        // synchronously, so the signals are recorded before the next statement runs.
        QApplication::sendEvent(grid->viewport(), &e);
    }

    void drei_zeilen()
    {
        // Three rows of three tab-separated cells; the grid takes its column count from the text.
        for (const char* t : {"a1\ta2\ta3", "b1\tb2\tb3", "c1\tc2\tc3"})
            grid->neue_zeile(t);
    }

    // What the screen shows of a widget, from the window's backing store,
    // once the paints due have run.
    QImage auf_dem_schirm(const QWidget* w)
    {
        // Runs the event loop several times so that paints posted by other paints or by layout
        // changes also finish before the grab.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        // The widget's offset inside the window, because grabWindow takes window coordinates.
        const QPoint o = w->mapTo(&fenster, QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(fenster.winId(), o.x(), o.y(), w->width(), w->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // Unlike the screen grab, grab() makes the widget paint itself now, so this image shows what a
    // fresh paint produces.
    static QImage frisch_gemalt(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    QWidget fenster;
    SevGrid* grid = nullptr;
    QStringList ereignisse;
};

// neue_zeile returns the 1-based row number. Without a position the row is appended; with position
// 1 it goes on top. After "a" and "c", inserting "x" at 1 gives x, a, c, and the next appended row
// is number 4.
TEST_F(SevGridTest, NeueZeileAmEndeUndAmAnfang)
{
    EXPECT_EQ(grid->neue_zeile("a\tb"), 1);
    EXPECT_EQ(grid->neue_zeile("c\td"), 2);
    EXPECT_EQ(grid->neue_zeile("x\ty", 1), 1);
    EXPECT_EQ(grid->neue_zeile("z\tw"), 4);
    ASSERT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(grid->columnCount(), 2);
    const char* erste_spalte[] = {"x", "a", "c", "z"};
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(grid->text(r, 1), QString(erste_spalte[r - 1]));
    EXPECT_EQ(grid->text(1, 2), QString("y"));
}

// The trailing tab makes an empty third cell, so there are three columns. text() returns the CR LF
// unchanged, while the item displays LF only.
TEST_F(SevGridTest, TabTrenntZellenCrLfTrenntZeilen)
{
    grid->neue_zeile("Meier\r\n08:15\tzweite\t");
    ASSERT_EQ(grid->columnCount(), 3);
    EXPECT_EQ(grid->text(1, 1), QString("Meier\r\n08:15"));
    EXPECT_EQ(grid->item(0, 0)->text(), QString("Meier\n08:15"));  // shown on two lines
    EXPECT_EQ(grid->text(1, 2), QString("zweite"));
    EXPECT_EQ(grid->text(1, 3), QString());
    grid->setze_text(1, 2, "eins\r\nzwei");
    EXPECT_EQ(grid->item(0, 1)->text(), QString("eins\nzwei"));
}

// Colours are integers with red in the low byte, so 0x0000FF shows as QColor(255, 0, 0) and
// 0xFF0000 as blue. A new cell starts with the ZEILEN_FARBE background, text colour 0 and no bold.
TEST_F(SevGridTest, ZellenaussehenUndVorgaben)
{
    grid->neue_zeile("a\tb");
    EXPECT_EQ(grid->hintergrund(1, 1), SevGrid::ZEILEN_FARBE);
    EXPECT_EQ(grid->textfarbe(1, 1), 0);
    EXPECT_FALSE(grid->fett(1, 1));

    grid->setze_hintergrund(1, 1, 0x0000FF);  // red: low byte
    grid->setze_textfarbe(1, 1, 0xFFFFFF);
    grid->setze_fett(1, 1, true);
    EXPECT_EQ(grid->item(0, 0)->background().color(), QColor(255, 0, 0));
    EXPECT_EQ(grid->hintergrund(1, 1), 0x0000FF);
    EXPECT_EQ(grid->textfarbe(1, 1), 0xFFFFFF);
    EXPECT_TRUE(grid->fett(1, 1));
    // Turning on bold must not change the size: the item's font, resolved against the grid's font,
    // keeps the pixel size of programmschrift.
    EXPECT_EQ(grid->item(0, 0)->font().resolve(grid->font()).pixelSize(), programmschrift().pixelSize());
    EXPECT_EQ(grid->hintergrund(1, 2), SevGrid::ZEILEN_FARBE);

    grid->setze_hintergrund(1, 2, 0xFF0000);
    EXPECT_EQ(grid->item(0, 1)->background().color(), QColor(0, 0, 255));
    grid->setze_fett(1, 1, false);
    EXPECT_FALSE(grid->fett(1, 1));

    // Cells the grid does not have are passed over.
    grid->setze_hintergrund(2, 1, 0x123456);
    grid->setze_text(1, 3, "x");
    // Row 0 is out of range too, because rows count from 1.
    grid->setze_fett(0, 1, true);
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->columnCount(), 2);
}

// A row brought with its cells' looks is the row brought bare and then set
// cell by cell, whatever the lengths of texts and looks.
TEST_F(SevGridTest, NeueZeileMitAussehenWieEinzelnGesetzt)
{
    using Bild = SevGrid::Zellenbild;
    // Each case holds the text of the new row, one look per column with every part optional, and a
    // position, or none to append.
    struct Fall {
        const char* texte;
        std::vector<Bild> aussehen;
        std::optional<int32_t> position;
    };
    const Fall faelle[] = {
        {"a\tb\tc", {{true, 0x0000FF, 0xFFFFFF}, {false, std::nullopt, 0x00FF00}, {true, std::nullopt, 0}}, {}},
        {"a\tb\tc", {{true, 0x123456, 0x654321}}, 1},  // fewer looks than cells
        {"a", {{false, 0xFF0000, 0}, {true, 0x00FF00, 0x0000FF}}, 2},  // a look for a cell without text
        {"a\tb", {{true, 1, 2}, {true, 3, 4}, {true, 5, 6}, {true, 7, 8}}, {}},  // looks beyond the columns
        {"a\tb\tc", {}, 1},
        {"a\tb", {{std::nullopt, 0x00FF00, std::nullopt}, {true, std::nullopt, std::nullopt}}, 1},  // only some parts
    };
    // These roles are compared cell by cell and together cover the text, the font (boldness), the
    // background and the text colour.
    const int rollen[] = {Qt::DisplayRole, Qt::FontRole, Qt::BackgroundRole, Qt::ForegroundRole};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.texte);
        SevGrid einzeln(&fenster);
        SevGrid auf_einmal(&fenster);
        // Both grids start with the same three-column row, so a new row may be shorter than the
        // existing columns or have looks beyond them.
        for (SevGrid* g : {&einzeln, &auf_einmal})
            g->neue_zeile("x\ty\tz");
        // Builds the reference grid by inserting the row bare and then applying each part that is
        // set with the single-cell setters; as shown above, setters on cells the grid does not
        // have are passed over.
        const int32_t r = einzeln.neue_zeile(f.texte, f.position);
        for (int32_t c = 1; c <= int32_t(f.aussehen.size()); ++c) {
            const Bild& a = f.aussehen[size_t(c - 1)];
            if (a.fett)
                einzeln.setze_fett(r, c, *a.fett);
            if (a.hintergrund)
                einzeln.setze_hintergrund(r, c, *a.hintergrund);
            if (a.textfarbe)
                einzeln.setze_textfarbe(r, c, *a.textfarbe);
        }
        // The row given together with its looks must land at the same row number as the reference
        // row.
        EXPECT_EQ(auf_einmal.neue_zeile(f.texte, f.position, f.aussehen), r);
        ASSERT_EQ(auf_einmal.rowCount(), einzeln.rowCount());
        ASSERT_EQ(auf_einmal.columnCount(), einzeln.columnCount());
        for (int z = 0; z < einzeln.rowCount(); ++z) {
            for (int c = 0; c < einzeln.columnCount(); ++c) {
                const QTableWidgetItem* soll = einzeln.item(z, c);
                const QTableWidgetItem* ist = auf_einmal.item(z, c);
                // Both grids must have an item in exactly the same cells.
                ASSERT_EQ(ist == nullptr, soll == nullptr) << z << " " << c;
                if (!soll)
                    continue;
                for (int rolle : rollen)
                    EXPECT_EQ(ist->data(rolle), soll->data(rolle)) << z << " " << c << " " << rolle;
            }
        }
    }
}

// Checks the settings made at construction: the program font, a grey base of 0x808080, no
// selection, both headers hidden and fixed section sizes.
TEST_F(SevGridTest, GitterEinstellungen)
{
    EXPECT_EQ(grid->font(), programmschrift());
    EXPECT_EQ(grid->palette().color(QPalette::Base), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(grid->selectionMode(), QAbstractItemView::NoSelection);
    EXPECT_FALSE(grid->horizontalHeader()->isVisibleTo(grid));
    EXPECT_FALSE(grid->verticalHeader()->isVisibleTo(grid));
    EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(grid->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
}

// Checks single pixels: the column just left of column 2's start is a black grid line, the default
// cell background is 0xE0E0E0, a cell set to 0x0000FF shows pure red, and the grey base shows
// below the three rows.
TEST_F(SevGridTest, GemaltMitSchwarzenLinienAufGrau)
{
    drei_zeilen();
    grid->setze_hintergrund(1, 2, 0x0000FF);
    const QImage bild = grid->viewport()->grab().toImage();
    const int y = mitte(1, 1).y();
    EXPECT_EQ(bild.pixelColor(grid->columnViewportPosition(1) - 1, y), QColor(Qt::black));
    EXPECT_EQ(bild.pixelColor(mitte(1, 1).x() + 20, y), QColor(0xE0, 0xE0, 0xE0));
    EXPECT_EQ(bild.pixelColor(mitte(1, 2).x() + 20, y), QColor(255, 0, 0));
    EXPECT_EQ(bild.pixelColor(mitte(1, 1).x(), bild.height() - 5), QColor(0x80, 0x80, 0x80));
}

TEST_F(SevGridTest, ZeilenhoeheJeZeile)
{
    drei_zeilen();
    // The height of a line as a cell lays out its text.
    QTextLayout satz(QStringLiteral("Zeile"), grid->font());
    // Measures one text line in the grid's font, rounded up; this is the step by which the row
    // height grows.
    satz.beginLayout();
    QTextLine linie = satz.createLine();
    linie.setLineWidth(1000);
    const int zeile = int(std::ceil(linie.height()));
    satz.endLayout();
    // Unit 10 gives one line. Its height, eine, is at least one line high and includes whatever
    // margin the grid adds.
    grid->setze_zeilenhoehe(10);
    const int eine = grid->rowHeight(0);
    EXPECT_GE(eine, zeile);
    for (int einheit : {26, 42, 58}) {
        grid->setze_zeilenhoehe(einheit);
        // Every 16 units above 10 add one line: 26 gives 2 lines, 42 gives 3 and 58 gives 4, so a
        // row at unit 42 is eine plus two line heights.
        const int zeilen = 1 + (einheit - 10) / 16;
        for (int r = 0; r < grid->rowCount(); ++r)
            EXPECT_EQ(grid->rowHeight(r), eine + (zeilen - 1) * zeile) << einheit;
        EXPECT_GE(grid->rowHeight(0), zeilen * zeile);
    }
    // A row inserted later takes the current height; it must match row 3, which was already there
    // before the insert.
    grid->neue_zeile("neu", 1);
    EXPECT_EQ(grid->rowHeight(0), grid->rowHeight(3));
}

// Widths are given in units and divided by 15 with truncation, so 859 units make 57 pixels for
// column 2 (model index 1). Setting the width of column 4 when there are three columns adds no
// column.
TEST_F(SevGridTest, SpaltenbreiteUndOption)
{
    drei_zeilen();
    grid->setze_spaltenbreite(2, 859);
    EXPECT_EQ(grid->columnWidth(1), 57);
    grid->setze_spaltenbreite(4, 859);
    EXPECT_EQ(grid->columnCount(), 3);

    EXPECT_FALSE(grid->spaltenoption(1));
    grid->setze_spaltenoption(1, true);
    EXPECT_TRUE(grid->spaltenoption(1));
    EXPECT_FALSE(grid->spaltenoption(2));
    grid->setze_spaltenoption(1, false);
    EXPECT_FALSE(grid->spaltenoption(1));
    // An option set on a column that does not exist adds no column either.
    grid->setze_spaltenoption(9, true);
    EXPECT_EQ(grid->columnCount(), 3);
}

// leeren removes the rows and the columns they created. Column options and cell looks start over,
// so a new row has its option off and the default background.
TEST_F(SevGridTest, LeerenNimmtZeilenUndIhreSpalten)
{
    drei_zeilen();
    grid->setze_spaltenoption(1, true);
    grid->leeren();
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_EQ(grid->columnCount(), 0);
    grid->neue_zeile("x\ty");
    EXPECT_EQ(grid->columnCount(), 2);
    EXPECT_FALSE(grid->spaltenoption(1));
    EXPECT_EQ(grid->hintergrund(1, 1), SevGrid::ZEILEN_FARBE);
}

// The caption row takes the same room whether the columns were set up on the
// screen or while the grid was hidden.
TEST_F(SevGridTest, KopfzeileNimmtBeimZeigenIhrenPlatz)
{
    // Set-up mode: between setze_einrichten(true) and setze_einrichten(false), neue_spalte defines
    // captioned columns with widths in units, and auffrischen then applies them.
    auto einrichten = [](SevGrid& g) {
        g.setze_einrichten(true);
        g.setze_kopfzeilen(1);
        g.neue_spalte("", "Zeit", 800);
        g.neue_spalte("", "Capi Inhalt", 2600);
        g.setze_einrichten(false);
        g.auffrischen();
    };
    einrichten(*grid);
    auto* versteckt = new SevGrid(&fenster);
    versteckt->setGeometry(0, 0, 401, 600);
    // This grid goes through the same set-up while hidden and is shown only afterwards. Its header
    // and viewport geometry must match those of the grid set up while visible.
    versteckt->hide();
    einrichten(*versteckt);
    QApplication::processEvents();
    versteckt->show();
    QApplication::processEvents();
    EXPECT_GT(grid->horizontalHeader()->height(), 0);
    EXPECT_EQ(versteckt->horizontalHeader()->geometry(), grid->horizontalHeader()->geometry());
    EXPECT_EQ(versteckt->viewport()->geometry(), grid->viewport()->geometry());
}

TEST_F(SevGridTest, EinrichtenErsetztDieSpaltenUndBehaeltDieZeilen)
{
    auto spalten_einrichten = [this] {
        grid->setze_einrichten(true);
        grid->setze_kopfzeilen(1);
        grid->neue_spalte("", "Zeit", 800);
        grid->neue_spalte("", "Capi Inhalt", 2600);
        grid->setze_einrichten(false);
        grid->auffrischen();
    };
    // Repeating the same set-up must keep the rows. Each round inserts one row on top, so after
    // three rounds there are three rows, with "12:00:00" at row 3.
    for (int lauf = 0; lauf < 3; ++lauf) {
        spalten_einrichten();
        grid->neue_zeile(QString("12:00:0%1\tRuf").arg(lauf), 1);
        ASSERT_EQ(grid->columnCount(), 2);
        EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QString("Zeit"));
        EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QString("Capi Inhalt"));
        // 800 / 15 = 53 and 2600 / 15 = 173 pixels.
        EXPECT_EQ(grid->columnWidth(0), 800 / 15);
        EXPECT_EQ(grid->columnWidth(1), 2600 / 15);
        EXPECT_TRUE(grid->horizontalHeader()->isVisibleTo(grid));
    }
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->text(3, 1), QString("12:00:00"));
    EXPECT_EQ(grid->text(1, 2), QString("Ruf"));

    // Defined columns outlive a clear; a smaller set-up drops the rest.
    grid->leeren();
    // Columns defined in set-up mode remain after leeren, while a later set-up with one column
    // leaves only that column.
    EXPECT_EQ(grid->columnCount(), 2);
    grid->setze_einrichten(true);
    grid->neue_spalte("", "Nur", 600);
    grid->setze_einrichten(false);
    EXPECT_EQ(grid->columnCount(), 1);
}

// setze_neuzeichnen switches updates on and off for both the grid and its viewport, where the
// cells are painted.
TEST_F(SevGridTest, NeuzeichnenSchalter)
{
    grid->setze_neuzeichnen(false);
    EXPECT_FALSE(grid->updatesEnabled());
    EXPECT_FALSE(grid->viewport()->updatesEnabled());
    grid->setze_neuzeichnen(true);
    EXPECT_TRUE(grid->updatesEnabled());
    EXPECT_TRUE(grid->viewport()->updatesEnabled());
}

// The view's own black lines, for comparison.
class SchwarzeLinien : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    // Answers only SH_Table_GridLineColor, with black; every other hint goes to the base style.
    int styleHint(StyleHint hinweis, const QStyleOption* o, const QWidget* w, QStyleHintReturn* a) const override
    {
        if (hinweis == SH_Table_GridLineColor)
            return int(QColor(Qt::black).rgba());
        return QProxyStyle::styleHint(hinweis, o, w, a);
    }
};

// The lines lie where a plain table view draws them, after a paint of the
// whole grid and after one of a single cell, with rows short of the view or
// beyond it, and with captions.
TEST_F(SevGridTest, LinienWieVonDerTabellenansicht)
{
    // The fields are rows, columns, caption rows and the row-height unit. In the 40-row case at
    // unit 30 the rows run past the viewport; in the 1x1 case most of the viewport stays empty.
    struct Fall {
        int zeilen, spalten, kopfzeilen, einheit;
    };
    const Fall faelle[] = {{3, 3, 0, 10}, {40, 4, 0, 30}, {5, 7, 1, 26}, {1, 1, 0, 10}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.zeilen << "x" << f.spalten << " " << f.kopfzeilen);
        QWidget zweites;
        zweites.resize(600, 700);
        // The reference table copies the grid's geometry, font, palette, frame and header
        // visibility and has its scroll bars off, so its viewport has the same size and its lines
        // fall in the same places.
        QTableWidget tabelle(&zweites);
        tabelle.setGeometry(grid->geometry());
        SchwarzeLinien stil(QApplication::style()->name());
        tabelle.setStyle(&stil);
        tabelle.setFont(grid->font());
        tabelle.setPalette(grid->palette());
        tabelle.setFrameShape(grid->frameShape());
        tabelle.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        tabelle.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        tabelle.verticalHeader()->hide();
        tabelle.horizontalHeader()->setVisible(f.kopfzeilen > 0);
        zweites.show();

        grid->leeren();
        // The vertical scroll bar is off so the viewport width does not change once the rows pass
        // the view's height.
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setze_kopfzeilen(f.kopfzeilen);
        grid->setze_zeilenhoehe(f.einheit);
        QStringList leer;
        for (int c = 0; c < f.spalten; ++c)
            leer << QString();
        for (int r = 0; r < f.zeilen; ++r)
            grid->neue_zeile(leer.join('\t'));
        tabelle.setRowCount(f.zeilen);
        tabelle.setColumnCount(f.spalten);
        // The table's header is forced to the grid's caption height so that the rows of both start
        // at the same y.
        tabelle.horizontalHeader()->setMinimumHeight(grid->horizontalHeader()->height());
        for (int c = 1; c <= f.spalten; ++c) {
            // Column c gets 600 + 150 * c units, for example 750 units (50 pixels) for column 1.
            // The table copies the resulting pixel widths and row heights instead of computing
            // them itself.
            grid->setze_spaltenbreite(c, 600 + 150 * c);
            tabelle.setColumnWidth(c - 1, grid->columnWidth(c - 1));
        }
        for (int r = 0; r < f.zeilen; ++r) {
            tabelle.setRowHeight(r, grid->rowHeight(r));
            for (int c = 0; c < f.spalten; ++c) {
                auto* z = new QTableWidgetItem;
                // The grid's default cell colour, which a plain table does not use on its own.
                z->setBackground(QColor(0xE0, 0xE0, 0xE0));
                tabelle.setItem(r, c, z);
            }
        }
        auto gleich = [&](const QImage& a, const QImage& b, const char* wann) {
            ASSERT_EQ(a.size(), b.size()) << wann;
            EXPECT_EQ(abweichende_pixel(a, b), 0) << wann;
        };
        const QImage soll = frisch_gemalt(tabelle.viewport());
        gleich(frisch_gemalt(grid->viewport()), soll, "whole");
        // A paint of a part only, across lines, as a changed cell brings.
        const QRegion teil = QRegion(5, 3, 70, 40) + QRegion(30, 60, 100, 25);
        // Both renders start from white, so pixels outside the region match and only the painted
        // part is really compared.
        QImage ist(soll.size(), QImage::Format_RGB32);
        ist.fill(Qt::white);
        grid->viewport()->render(&ist, QPoint(), teil);
        QImage soll_teil(soll.size(), QImage::Format_RGB32);
        soll_teil.fill(Qt::white);
        tabelle.viewport()->render(&soll_teil, QPoint(), teil);
        gleich(ist, soll_teil, "part");
    }
}

// The cells as the style paints each of them directly, by the grid's rules.
class Stilmaler : public QStyledItemDelegate {
public:
    // The delegate is parented to the grid, so it lives as long as the grid.
    explicit Stilmaler(SevGrid* g) : QStyledItemDelegate(g), grid(g) {}

protected:
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override
    {
        QStyledItemDelegate::initStyleOption(o, i);
        // A cell without a background of its own gets the grid's default of 0xE0E0E0.
        if (o->backgroundBrush.style() == Qt::NoBrush)
            o->backgroundBrush = QColor(0xE0, 0xE0, 0xE0);
        // The column option is taken as word wrap. Columns count from 1 here, so model column i
        // uses option i + 1.
        if (grid->spaltenoption(i.column() + 1))
            o->features |= QStyleOptionViewItem::WrapText;
        else
            o->features &= ~QStyleOptionViewItem::WrapText;
    }

private:
    SevGrid* grid;
};

// A second grid of the same size whose cells the style paints directly.
class SevGridStilTest : public SevGridTest {
protected:
    // Adds a second window and grid with the fixture grid's geometry, whose cells Stilmaler
    // paints, so any pixel difference comes from SevGrid's own cell painting.
    void SetUp() override
    {
        SevGridTest::SetUp();
        anderes.resize(600, 700);
        vergleich = new SevGrid(&anderes);
        vergleich->setGeometry(0, 0, 401, 600);
        vergleich->setItemDelegate(new Stilmaler(vergleich));
        anderes.show();
    }

    static QImage bild(SevGrid* g)
    {
        return g->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    QWidget anderes;
    SevGrid* vergleich = nullptr;
};

TEST_F(SevGridStilTest, GemaltWieVomStilUndNachJederAenderung)
{
    // Applies the same change to the fixture grid first and then to the comparison grid.
    auto beide = [&](auto&& tu) {
        tu(*grid);
        tu(*vergleich);
    };
    auto gleich_gemalt = [&](const char* wann) {
        const QImage a = bild(grid);
        const QImage b = bild(vergleich);
        ASSERT_EQ(a.size(), b.size()) << wann;
        EXPECT_EQ(abweichende_pixel(a, b), 0) << wann;
    };
    // The trailing tab makes an empty fourth cell, the CR LF texts make cells with several lines,
    // and the long text needs wrapping.
    beide([](SevGrid& g) {
        g.neue_zeile("Mitarbeiter 405	Vertrieb	ein sehr langer Infotext, der nicht passt	");
        g.neue_zeile("Meier\r\n08:15\r\nTechnik	Schulz\r\nweg		x");
        g.neue_zeile("Ueberschrift mit Umbruch in der Zelle	b	c	d");
        g.setze_fett(3, 1, true);
        g.setze_hintergrund(3, 1, 0xFF0000);
        g.setze_textfarbe(3, 1, 0xFFFFFF);
        g.setze_hintergrund(1, 2, 0x00FFFF);
        for (int c = 1; c <= 3; ++c)
            g.setze_spaltenoption(c, true);
        for (int c = 1; c <= 4; ++c)
            g.setze_spaltenbreite(c, 1400);
        g.setze_zeilenhoehe(26);
    });
    // Compared twice. The second grab comes with no change in between, so it checks a repaint from
    // whatever the grid kept from the first paint.
    gleich_gemalt("first paint");
    gleich_gemalt("kept images");
    beide([](SevGrid& g) {
        g.setze_text(1, 1, "Mitarbeiter 406\r\nim Haus");
        g.setze_hintergrund(2, 2, 0x0000FF);
        g.setze_fett(1, 2, true);
        g.setze_spaltenoption(4, true);
        g.setze_spaltenbreite(1, 900);
        g.setze_zeilenhoehe(42);
        // A row inserted on top moves every other row down, so kept painting must follow the rows.
        g.neue_zeile("neu oben	zweite", 1);
    });
    gleich_gemalt("after the changes");
}

// Cells whose lines do not all show or do not fit, painted straight and from
// their kept images, as the style paints them.
TEST_F(SevGridStilTest, GekuerzteZeilenWieVomStil)
{
    // Texts: a word too long for a line, a long line between short ones, more lines than a row
    // shows, an empty line, a trailing break, a long text to wrap, and an empty text.
    const char* texte[] = {
        "Donaudampfschifffahrtsgesellschaftskapit\u00e4n",
        "kurz\r\nDonaudampfschifffahrtsgesellschaft\r\ndanach",
        "eins\r\nzwei\r\ndrei\r\nvier\r\nf\u00fcnf",
        "leer\r\n\r\ndarunter",
        "am Ende umbrochen\r\n",
        "ein sehr langer Infotext, der in keiner Zeile passt und weiter geht",
        "",
    };
    // Units 10, 26 and 42 give rows of one, two and three lines, each tried with wrap off and on.
    for (const int einheit : {10, 26, 42}) {
        for (const bool umbruch : {false, true}) {
            for (SevGrid* g : {grid, vergleich}) {
                g->leeren();
                for (const char* t : texte)
                    g->neue_zeile(QString::fromUtf8(t) + "\t" + QString::fromUtf8(t));
                g->setze_spaltenbreite(1, 1100);
                g->setze_spaltenbreite(2, 2400);
                g->setze_spaltenoption(1, umbruch);
                g->setze_spaltenoption(2, umbruch);
                g->setze_zeilenhoehe(einheit);
            }
            // The same pair is compared twice; the second time the grids have already painted
            // once.
            for (const char* wann : {"straight", "from images"}) {
                EXPECT_TRUE(bild(grid) == bild(vergleich)) << wann << ", unit " << einheit << ", wrap " << umbruch;
            }
        }
    }
}

// Cells that differ only in what the grid leaves to the style (a check box,
// an icon, a brush that is no plain colour, the direction) paint as the style paints them,
// the first time and every time after.
TEST_F(SevGridStilTest, VomStilGemalteZellenWieVomStil)
{
    // Makes a 12x12 icon of one colour.
    auto bildchen = [](Qt::GlobalColor farbe) {
        QPixmap p(12, 12);
        p.fill(farbe);
        return QIcon(p);
    };
    // Each case sets something the grid leaves to the style on the first column of both rows; it
    // may also have a later change, which is run and checked afterwards.
    const struct {
        const char* name;
        std::function<void(SevGrid&)> aufbau;
        std::function<void(SevGrid&)> danach;
    } faelle[] = {
        {"check state",
         [](SevGrid& g) {
             g.item(0, 0)->setCheckState(Qt::Checked);
             g.item(1, 0)->setCheckState(Qt::Unchecked);
         },
         {}},
        {"icon",
         [&](SevGrid& g) {
             g.item(0, 0)->setIcon(bildchen(Qt::red));
             g.item(1, 0)->setIcon(bildchen(Qt::blue));
         },
         {}},
        {"texture brush",
         [&](SevGrid& g) {
             g.item(0, 0)->setBackground(QBrush(bildchen(Qt::darkGreen).pixmap(12, 12)));
             g.item(1, 0)->setBackground(QBrush(bildchen(Qt::darkRed).pixmap(12, 12)));
         },
         {}},
        {"direction", [](SevGrid&) {}, [](SevGrid& g) { g.setLayoutDirection(Qt::RightToLeft); }},
    };
    // The two cells only: outside them a grid that is not left to right
    // leaves what was there before.
    auto zellen = [&](SevGrid* g) {
        // The union of the two cells of column 1 in viewport coordinates; only this area is
        // compared.
        const QRect r = g->visualRect(g->model()->index(0, 0)).united(g->visualRect(g->model()->index(1, 0)));
        return bild(g).copy(r);
    };
    for (const auto& fall : faelle) {
        for (SevGrid* g : {grid, vergleich}) {
            // The direction is reset for every case, because the last case switches to right to
            // left.
            g->setLayoutDirection(Qt::LeftToRight);
            g->leeren();
            // Both rows have the same text, so the two cells differ only in what the case sets.
            g->neue_zeile("gleich\tb");
            g->neue_zeile("gleich\tb");
            g->setze_spaltenbreite(1, 1500);
            fall.aufbau(*g);
        }
        for (const char* wann : {"straight", "from images", "again"})
            EXPECT_TRUE(zellen(grid) == zellen(vergleich)) << fall.name << ", " << wann;
        if (!fall.danach)
            continue;
        for (SevGrid* g : {grid, vergleich})
            fall.danach(*g);
        for (const char* wann : {"changed", "changed, again"})
            EXPECT_TRUE(zellen(grid) == zellen(vergleich)) << fall.name << ", " << wann;
    }
}

// What the screen shows of the grid, from the window's backing store, must be
// the grid as it paints afresh after every new first row: the rows below move
// down with their painting, and changes in the same round still show.
TEST_F(SevGridTest, BildschirmZeigtJedeNeueErsteZeile)
{
    grid->neue_zeile("erste\tb");
    grid->setze_zeilenhoehe(30);
    grid->setze_spaltenoption(1, true);
    struct Schritt {
        int n;
        std::function<void()> dazu;  // in the same round as the new row
    };
    // Every step inserts a row on top and sets its background. In the same round it may also
    // change a text, a background or a width, insert a second row, or scroll.
    const Schritt schritte[] = {
        {1, [] {}},
        {2, [&] { grid->setze_text(2, 1, "darunter\r\ngeändert"); }},
        {3, [&] { grid->setze_hintergrund(3, 2, 0x00FFFF); }},
        {4, [&] { grid->setze_spaltenbreite(2, 900); }},
        {5, [&] { grid->neue_zeile("zwei\tauf einmal", 1); }},
        {6, [&] { grid->verticalScrollBar()->setValue(2); }},
        {7, [&] { grid->verticalScrollBar()->setValue(0); }},
    };
    // A plain table of the same rows and size has the scroll range to expect.
    QWidget anderes;
    anderes.resize(fenster.size());
    QTableWidget plain(&anderes);
    plain.setGeometry(grid->geometry());
    plain.setFrameStyle(grid->frameStyle());
    plain.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plain.setVerticalScrollBarPolicy(grid->verticalScrollBarPolicy());
    plain.horizontalHeader()->hide();
    plain.verticalHeader()->hide();
    // A minimum section size of 1 lets the table take the grid's default row height even if that
    // is below the header's usual minimum.
    plain.verticalHeader()->setMinimumSectionSize(1);
    plain.verticalHeader()->setDefaultSectionSize(grid->verticalHeader()->defaultSectionSize());
    plain.setColumnCount(2);
    anderes.show();
    for (int runde = 0; runde < 4; ++runde) {
        for (const Schritt& s : schritte) {
            // The first cell has two lines. Odd steps colour it green (0x00FF00) and even steps
            // red (0x0000FF), so consecutive steps always change that cell.
            grid->neue_zeile(QString("Eintrag %1.%2\r\nNotiz\tx").arg(runde).arg(s.n), 1);
            grid->setze_hintergrund(1, 1, s.n % 2 ? 0x00FF00 : 0x0000FF);
            s.dazu();
            // The screen is grabbed first, before anything else can force a repaint, and then
            // compared with a fresh paint of the same viewport.
            const QImage a = auf_dem_schirm(grid->viewport());
            plain.setRowCount(grid->rowCount());
            // With the same row count and scroll position, the two tables must report the same
            // scroll range and page step.
            plain.verticalScrollBar()->setValue(grid->verticalScrollBar()->value());
            QApplication::processEvents();
            EXPECT_EQ(grid->verticalScrollBar()->maximum(), plain.verticalScrollBar()->maximum()) << grid->rowCount();
            EXPECT_EQ(grid->verticalScrollBar()->pageStep(), plain.verticalScrollBar()->pageStep()) << grid->rowCount();
            EXPECT_TRUE(a == frisch_gemalt(grid->viewport())) << "round " << runde << " step " << s.n << ", rows " << grid->rowCount();
        }
    }
}

// The grid's scroll bar keeps its painting while its parts stay where they
// are; it must look like a plain scroll bar at every range and position.
TEST_F(SevGridTest, RollbalkenGemaltWieEinGewoehnlicher)
{
    QWidget anderes;
    anderes.resize(600, 700);
    // This comparison grid has its own scroll bar replaced by a plain QScrollBar; the two bars
    // must paint identically.
    SevGrid* vergleich = new SevGrid(&anderes);
    vergleich->setGeometry(0, 0, 401, 600);
    vergleich->setVerticalScrollBar(new QScrollBar(Qt::Vertical));
    anderes.show();
    auto gleich_gemalt = [&](const QString& wann) {
        QScrollBar* a = grid->verticalScrollBar();
        QScrollBar* b = vergleich->verticalScrollBar();
        ASSERT_EQ(a->maximum(), b->maximum()) << wann.toStdString();
        ASSERT_EQ(a->value(), b->value()) << wann.toStdString();
        // Visibility must agree. A bar with nothing to scroll may be hidden, and then there is
        // nothing to compare.
        EXPECT_EQ(a->isVisible(), b->isVisible()) << wann.toStdString();
        if (!a->isVisible())
            return;
        const QImage x = a->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage y = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(x.size(), y.size()) << wann.toStdString();
        EXPECT_EQ(x, y) << wann.toStdString();
    };
    // 160 rows, each inserted on top, so the range grows well past the view.
    for (int n = 1; n <= 160; ++n) {
        for (SevGrid* g : {grid, vergleich})
            g->neue_zeile(QString("Zeile %1\tb").arg(n), 1);
        QApplication::processEvents();
        gleich_gemalt(QString("%1 rows").arg(n));
    }
    // Setting 1000, beyond the maximum, is clamped in both grids; 0 goes back to the top.
    for (int wert : {1, 40, 1000, 0}) {
        for (SevGrid* g : {grid, vergleich})
            g->verticalScrollBar()->setValue(wert);
        QApplication::processEvents();
        gleich_gemalt(QString("value %1").arg(wert));
    }
    for (SevGrid* g : {grid, vergleich})
        g->setGeometry(0, 0, 401, 300);
    QApplication::processEvents();
    gleich_gemalt("smaller");
    // The disabled look must match as well; no event processing is needed because grab() paints
    // right away.
    for (SevGrid* g : {grid, vergleich})
        g->setEnabled(false);
    gleich_gemalt("disabled");
}

// The bar beside the grid on the screen, as rows come and the list scrolls:
// a change that leaves its parts where they were is not repainted.
TEST_F(SevGridTest, RollbalkenAufDemBildschirm)
{
    // A shorter grid, so that fewer rows fill it and the bar appears sooner.
    grid->setGeometry(0, 0, 401, 300);
    grid->rollbalken_daneben();
    const QScrollBar* balken = grid->rollbalken();
    ASSERT_NE(balken, nullptr);
    auto gleich = [&](const QString& wann) {
        const QImage a = auf_dem_schirm(balken);
        if (balken->isVisible()) {
            EXPECT_TRUE(a == frisch_gemalt(const_cast<QScrollBar*>(balken))) << wann.toStdString();
        }
    };
    for (int n = 1; n <= 120; ++n) {
        // Rows whose n is a multiple of 3 go to position n, one past the n - 1 rows already there,
        // which appends them; all other rows go on top.
        grid->neue_zeile(QString("Zeile %1").arg(n), n % 3 ? 1 : n);
        gleich(QString("%1 rows").arg(n));
    }
    // 5 and then 6 move by one step; 200 is beyond the range and 0 goes back to the top.
    for (int wert : {5, 6, 200, 0}) {
        grid->verticalScrollBar()->setValue(wert);
        gleich(QString("value %1").arg(wert));
    }
}

// Counts the paints of a widget.
struct Malzaehler : QObject {
    int n = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Counts paint events and returns false, so the paint still reaches the widget.
        n += e->type() == QEvent::Paint;
        return false;
    }
};

TEST_F(SevGridTest, AufbauMitAbgeschaltetemNeuzeichnenMaltEinmal)
{
    // Paints already pending run first, so that only paints after the filter is installed are
    // counted.
    QApplication::processEvents();
    Malzaehler gemalt;
    grid->viewport()->installEventFilter(&gemalt);
    grid->hide();
    grid->leeren();
    // The grid is hidden and has updates off while five rows and their widths are built; after
    // show and auffrischen, exactly one paint of the viewport may follow.
    grid->setze_neuzeichnen(false);
    for (int r = 0; r < 5; ++r)
        grid->neue_zeile("a\tb\tc");
    for (int c = 1; c <= 3; ++c)
        grid->setze_spaltenbreite(c, 1200);
    grid->setze_neuzeichnen(true);
    grid->show();
    grid->auffrischen();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(gemalt.n, 1);
    // 1200 / 15 = 80 pixels per column, so column 3 starts at 2 * 80 = 160.
    EXPECT_EQ(grid->columnWidth(2), 80);
    EXPECT_EQ(grid->columnViewportPosition(2), 160);
}

TEST_F(SevGridTest, MausRunterUndHochMitZelleUndTaste)
{
    drei_zeilen();
    struct Fall {
        Qt::MouseButton knopf;
        int taste;
    } faelle[] = {{Qt::LeftButton, 1}, {Qt::RightButton, 2}, {Qt::MiddleButton, 4}};
    for (const Fall& f : faelle) {
        ereignisse.clear();
        // The press is on row 2, column 3 and the release on row 3, column 1; each signal reports
        // the cell under its own event, not the cell that was pressed.
        maus(QEvent::MouseButtonPress, mitte(2, 3), f.knopf);
        maus(QEvent::MouseButtonRelease, mitte(3, 1), f.knopf);
        EXPECT_EQ(ereignisse, QStringList({QString("runter 2 3 %1").arg(f.taste), "hoch 3 1"}));
    }
}

TEST_F(SevGridTest, MausNebenDenZellenGibtNull)
{
    drei_zeilen();
    // A y five pixels below the bottom of the last row, still inside the viewport.
    const int unter_den_zeilen = grid->rowViewportPosition(2) + grid->rowHeight(2) + 5;
    ASSERT_LT(unter_den_zeilen, grid->viewport()->height());
    // Below the rows, the row is reported as 0 but the column is still 2; at x = -10, left of the
    // viewport, both are 0.
    maus(QEvent::MouseButtonPress, QPoint(mitte(1, 2).x(), unter_den_zeilen));
    maus(QEvent::MouseButtonRelease, QPoint(-10, mitte(1, 1).y()));
    EXPECT_EQ(ereignisse, QStringList({"runter 0 2 1", "hoch 0 0"}));
}

TEST_F(SevGridTest, ZiehenEndetAufZelleOderWirdAbgebrochen)
{
    drei_zeilen();
    // A point 20 pixels below the viewport.
    const QPoint draussen(mitte(1, 1).x(), grid->viewport()->height() + 20);
    struct Fall {
        QPoint loslassen;
        QStringList erwartet;
    } faelle[] = {
        {mitte(3, 2), {"runter 1 1 1", "hoch 3 2"}},
        {draussen, {"runter 1 1 1", "abbruch", "hoch 0 0"}},
    };
    for (const Fall& f : faelle) {
        ereignisse.clear();
        maus(QEvent::MouseButtonPress, mitte(1, 1));
        grid->beginne_ziehen();
        EXPECT_TRUE(grid->zieht());
        maus(QEvent::MouseButtonRelease, f.loslassen);
        EXPECT_EQ(ereignisse, f.erwartet);
        EXPECT_FALSE(grid->zieht());
    }

    // Without a pending drag a release anywhere cancels nothing.
    ereignisse.clear();
    maus(QEvent::MouseButtonPress, mitte(1, 1));
    maus(QEvent::MouseButtonRelease, draussen);
    EXPECT_EQ(ereignisse, QStringList({"runter 1 1 1", "hoch 0 0"}));
}

TEST_F(SevGridTest, FensterVerliertAktivierungBeimZiehen)
{
    drei_zeilen();
    // Deactivating the window without a drag emits nothing. During a drag it cancels the drag
    // once, and a second deactivation adds nothing.
    QEvent weg(QEvent::WindowDeactivate);
    QApplication::sendEvent(&fenster, &weg);
    EXPECT_TRUE(ereignisse.isEmpty());

    maus(QEvent::MouseButtonPress, mitte(2, 2));
    grid->beginne_ziehen();
    QApplication::sendEvent(&fenster, &weg);
    EXPECT_EQ(ereignisse, QStringList({"runter 2 2 1", "abbruch"}));
    EXPECT_FALSE(grid->zieht());
    QApplication::sendEvent(&fenster, &weg);
    EXPECT_EQ(ereignisse.size(), 2);
}

}  // namespace
