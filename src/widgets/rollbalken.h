// The grid control's vertical scroll bar.
#pragma once

#include <QImage>
#include <QScrollBar>
#include <QStyle>
#include <iterator>

class QStyleOptionSlider;

// A scroll bar whose range grows with every row repaints though its slider
// often stays where it was (at its least length, say). While neither the
// pointer nor a press is on it, what the style paints depends on its size,
// state and palette and on where its parts lie: that painting is kept and
// copied as long as these stay the same.
class Rollbalken : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void paintEvent(QPaintEvent* e) override;
    // Held back while bild_bleibt().
    void sliderChange(SliderChange change) override;

private:
    static constexpr QStyle::SubControl teile[] = {QStyle::SC_ScrollBarGroove,  QStyle::SC_ScrollBarSlider,
                                                   QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine,
                                                   QStyle::SC_ScrollBarAddPage, QStyle::SC_ScrollBarSubPage,
                                                   QStyle::SC_ScrollBarFirst,   QStyle::SC_ScrollBarLast};
    static_assert(teile[1] == QStyle::SC_ScrollBarSlider);  // lagen[1] is the slider
    struct Aussehen {
        QSize groesse;
        int zustand = 0;
        Qt::LayoutDirection richtung = Qt::LeftToRight;
        qint64 farben = 0;
        bool umgekehrt = false, am_anfang = false, am_ende = false, leer = false;
        qreal dpr = 0;
        QRect lagen[std::size(teile)];
        bool operator==(const Aussehen& b) const;
    };
    bool frei_gemalt() const;
    Aussehen aussehen_jetzt(QStyleOptionSlider& opt) const;
    // A new range or value that leaves every part where it was paints the
    // same again: the shown bild stays, the bar and what lies behind it are
    // not repainted.
    bool bild_bleibt() const;

    Aussehen aussehen;
    QImage bild;
    bool gezeigt = false;  // the last paint showed bild
};
