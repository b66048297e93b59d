/*
 * Lets solid grid lines be painted as rectangle fills instead of by the table view. Gitterstil
 * answers the grid-line colour hint with transparent for views where linien_selbst holds, which
 * hides the view's own lines. For other widgets, and when the cast fails, the answer is black. A
 * hidden grid, any other pen style or a right-to-left layout leaves the lines to the view.
 */
#include "widgets/gitterlinien.h"

#include <QColor>
#include <QHeaderView>
#include <QPainter>
#include <QRegion>
#include <QTableView>
#include <algorithm>

bool linien_selbst(const QTableView& grid)
{
    return grid.showGrid() && grid.gridStyle() == Qt::SolidLine && !grid.isRightToLeft();
}

void male_linien(const QTableView& grid, const QRegion& region)
{
    const QHeaderView* waagrecht = grid.horizontalHeader();
    const QHeaderView* senkrecht = grid.verticalHeader();
    // With no rows or no columns there are no lines to draw.
    if (waagrecht->count() == 0 || senkrecht->count() == 0)
        return;
    const bool links_oben = grid.style()->styleHint(QStyle::SH_Table_AlwaysDrawLeftTopGridLines, nullptr, &grid);
    // The last content pixel in viewport coordinates; a header 300 long scrolled by 40 gives 259.
    // Each dirty rectangle is clipped to it, so no line runs past the last row or column.
    const int x = waagrecht->length() - waagrecht->offset() - 1;
    const int y = senkrecht->length() - senkrecht->offset() - 1;
    QPainter maler(grid.viewport());
    const QColor schwarz(Qt::black);
    for (QRect feld : region) {
        feld.setBottom(std::min(feld.bottom(), y));
        feld.setRight(std::min(feld.right(), x));
        if (!feld.isValid())
            continue;
        int links = waagrecht->visualIndexAt(feld.left());
        int rechts = waagrecht->visualIndexAt(feld.right());
        // A point beyond every section gives -1; the left edge falls back to the first column and
        // the right edge to the last.
        if (links == -1)
            links = 0;
        if (rechts == -1)
            rechts = waagrecht->count() - 1;
        int unten = senkrecht->visualIndexAt(feld.bottom());
        if (unten == -1)
            unten = senkrecht->count() - 1;
        // Walks back over hidden rows at the bottom, so the last visible row bounds the loop.
        while (unten > 0 && senkrecht->isSectionHidden(senkrecht->logicalIndex(unten)))
            --unten;
        const int oben = senkrecht->visualIndexAt(feld.top());
        if (oben == -1 || oben > unten)
            continue;
        for (int i = oben; i <= unten; ++i) {
            const int zeile = senkrecht->logicalIndex(i);
            if (senkrecht->isSectionHidden(zeile))
                continue;
            // The line sits on the last pixel of the row, inside its height; hidden rows are
            // skipped.
            const int zy = grid.rowViewportPosition(zeile) + grid.rowHeight(zeile) - 1;
            maler.fillRect(QRect(feld.left(), zy, feld.width(), 1), schwarz);
        }
        for (int i = links; i <= rechts; ++i) {
            const int spalte = waagrecht->logicalIndex(i);
            if (waagrecht->isSectionHidden(spalte))
                continue;
            const int sx = grid.columnViewportPosition(spalte) + grid.columnWidth(spalte) - 1;
            maler.fillRect(QRect(sx, feld.top(), 1, feld.height()), schwarz);
        }
        // When the style asks for left and top lines, a hidden header leaves the edge line of the
        // viewport to be drawn here.
        if (links_oben && waagrecht->isHidden())
            maler.fillRect(QRect(feld.left(), 0, feld.width(), 1), schwarz);
        if (links_oben && senkrecht->isHidden())
            maler.fillRect(QRect(0, feld.top(), 1, feld.height()), schwarz);
    }
}

int Gitterstil::styleHint(StyleHint hinweis, const QStyleOption* option, const QWidget* w,
                          QStyleHintReturn* antwort) const
{
    if (hinweis == SH_Table_GridLineColor) {
        const auto* grid = qobject_cast<const QTableView*>(w);
        return int(QColor(grid && linien_selbst(*grid) ? Qt::transparent : Qt::black).rgba());
    }
    return QProxyStyle::styleHint(hinweis, option, w, antwort);
}
