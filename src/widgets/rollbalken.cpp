#include "widgets/rollbalken.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStyleOptionSlider>
#include <algorithm>
#include <cstring>

void Rollbalken::paintEvent(QPaintEvent* e)
{
    gezeigt = false;
    if (frei_gemalt()) {
        QScrollBar::paintEvent(e);
        return;
    }
    QStyleOptionSlider opt;
    const Aussehen a = aussehen_jetzt(opt);
    if (!(a == aussehen) || bild.isNull()) {
        bild = QImage((QSizeF(opt.rect.size()) * a.dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        bild.setDevicePixelRatio(a.dpr);
        // In bands: a fill of more pixel rows than one band is split by
        // the raster engine among threads of its own, which for a bar this
        // narrow costs more (their start, their wake-ups) than the fill.
        // Each band is painted whole on an image of its own height and
        // copied, so that the style's own clipping stays inside it.
        constexpr int band = 64;
        QImage streifen(bild.width(), band, bild.format());
        streifen.setDevicePixelRatio(a.dpr);
        for (int oben = 0; oben < bild.height(); oben += band) {
            streifen.fill(Qt::transparent);
            QPainter zeichner(&streifen);
            zeichner.translate(0, -oben / a.dpr);
            style()->drawComplexControl(QStyle::CC_ScrollBar, &opt, &zeichner, this);
            zeichner.end();
            for (int z = 0; z < band && oben + z < bild.height(); ++z)
                std::memcpy(bild.scanLine(oben + z), streifen.constScanLine(z), size_t(bild.bytesPerLine()));
        }
        aussehen = a;
    }
    QPainter maler(this);
    maler.drawImage(0, 0, bild);
    gezeigt = true;
}

bool Rollbalken::bild_bleibt() const
{
    // Such a change moves only the slider and the pages beside it, which
    // follow the slider; size, state and colours stay.
    if (!gezeigt || frei_gemalt())
        return false;
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    return (opt.sliderValue == opt.minimum) == aussehen.am_anfang
        && (opt.sliderValue == opt.maximum) == aussehen.am_ende && (opt.minimum == opt.maximum) == aussehen.leer
        && style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this) == aussehen.lagen[1];
}

void Rollbalken::sliderChange(SliderChange change)
{
    if (bild_bleibt())
        return;
    QScrollBar::sliderChange(change);
}

bool Rollbalken::Aussehen::operator==(const Aussehen& b) const
{
    return groesse == b.groesse && zustand == b.zustand && richtung == b.richtung && farben == b.farben
        && umgekehrt == b.umgekehrt && am_anfang == b.am_anfang && am_ende == b.am_ende && leer == b.leer
        && dpr == b.dpr && std::equal(std::begin(lagen), std::end(lagen), std::begin(b.lagen));
}

bool Rollbalken::frei_gemalt() const
{
    return underMouse() || isSliderDown() || QGuiApplication::mouseButtons() != Qt::NoButton;
}

Rollbalken::Aussehen Rollbalken::aussehen_jetzt(QStyleOptionSlider& opt) const
{
    initStyleOption(&opt);
    opt.subControls = QStyle::SC_All;
    opt.activeSubControls = QStyle::SC_None;
    Aussehen a{opt.rect.size(), int(opt.state), opt.direction, opt.palette.cacheKey(), opt.upsideDown,
               opt.sliderValue == opt.minimum, opt.sliderValue == opt.maximum, opt.minimum == opt.maximum,
               devicePixelRatioF(), {}};
    for (int i = 0; i < int(std::size(teile)); ++i)
        a.lagen[i] = style()->subControlRect(QStyle::CC_ScrollBar, &opt, teile[i], this);
    return a;
}
