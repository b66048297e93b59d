// The grid control's lines.
#pragma once

#include <QProxyStyle>

class QRegion;
class QTableView;

// Solid lines left to right the grid draws itself: the view strokes its lines
// pixel by pixel, which costs a third of a paint of cells kept as images.
bool linien_selbst(const QTableView& grid);

// The lines where the view puts them: under each row and right of each
// column, in each dirty rectangle of the viewport up to the last row and
// column, as fills.
void male_linien(const QTableView& grid, const QRegion& region);

// The application's style with black grid lines, clear for the view where
// the grid draws them.
class Gitterstil : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hinweis, const QStyleOption* option, const QWidget* w,
                  QStyleHintReturn* antwort) const override;
};
