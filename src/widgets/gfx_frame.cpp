/*
 * Draws a rounded panel with a stepped shadow to its lower right and keeps the result as an image.
 * Every property setter, UserControl_ReadProperties and Refresh go through DrawFrame, which only
 * records the current pixel size and colours in bestellt and schedules a repaint. The image is
 * built later by zeichne, called from paintEvent or bild, which skips the work when the recorded
 * drawing equals the one already kept. Colours are packed integers with red in the low byte, green
 * in the next and blue above.
 */
#include "widgets/gfx_frame.h"

#include "widgets/farben.h"
#include "widgets/zeichenflaeche.h"

#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
int runde_gerade(double x)
{
    return int(std::nearbyint(x));  // the default mode rounds halves to even
}

}  // namespace

GFXFrameX::GFXFrameX(QWidget* host) : QWidget(host)
{
    setze_twips(this, 0, 0, 2310, 1920);
    UserControl_InitProperties();
}

int32_t GFXFrameX::standardfarbe() const
{
    // Without a host the panel's own palette supplies the Window colour, so the defaults depend on
    // where the panel sits when this is asked.
    return als_farbe((parentWidget() ? parentWidget()->palette() : palette()).color(QPalette::Window));
}

void GFXFrameX::UserControl_InitProperties()
{
    m_FillColour = standardfarbe();
    m_BackColour = standardfarbe();
    m_SollRefresh = 0;
    m_BorderColour = 0;
}

namespace {

const char* const SCHLUESSEL[] = {"FillColour", "BackColour", "SollRefresh", "BorderColour"};

}  // namespace

void GFXFrameX::UserControl_ReadProperties(const Eigenschaften& design)
{
    // Each property is first reset to its default and then takes the first case-insensitive key
    // match; a later duplicate key is ignored.
    const int32_t standard[] = {standardfarbe(), standardfarbe(), 0, 0};
    int32_t* ziel[] = {&m_FillColour, &m_BackColour, &m_SollRefresh, &m_BorderColour};
    for (int i = 0; i < 4; ++i) {
        *ziel[i] = standard[i];
        for (const auto& [schluessel, wert] : design) {
            if (schluessel.compare(QLatin1String(SCHLUESSEL[i]), Qt::CaseInsensitive) == 0) {
                *ziel[i] = wert;
                break;
            }
        }
    }
    // Keeps only the low 16 bits as a signed value, so 70000 becomes 4464.
    m_SollRefresh = int16_t(m_SollRefresh);
    DrawFrame();
}

GFXFrameX::Eigenschaften GFXFrameX::UserControl_WriteProperties() const
{
    // Only values that differ from their defaults are written, in SCHLUESSEL order; with all
    // defaults the list is empty.
    const int32_t standard[] = {standardfarbe(), standardfarbe(), 0, 0};
    const int32_t wert[] = {m_FillColour, m_BackColour, m_SollRefresh, m_BorderColour};
    Eigenschaften design;
    for (int i = 0; i < 4; ++i)
        if (wert[i] != standard[i])
            design.emplace_back(QLatin1String(SCHLUESSEL[i]), wert[i]);
    return design;
}

void GFXFrameX::FillColour(int32_t farbe)
{
    m_FillColour = farbe;
    DrawFrame();
}

void GFXFrameX::BackColour(int32_t farbe)
{
    m_BackColour = farbe;
    DrawFrame();
}

void GFXFrameX::SollRefresh(int16_t wert)
{
    m_SollRefresh = wert;
    DrawFrame();
}

void GFXFrameX::BorderColour(int32_t farbe)
{
    m_BorderColour = farbe;
    DrawFrame();
}

void GFXFrameX::Refresh()
{
    DrawFrame();
}

GFXFrameX::Farbteile GFXFrameX::SplitColour(int32_t farbe)
{
    // 0x123456 splits into red 86 (0x56), green 52 (0x34) and blue 18 (0x12).
    return {double(farbe & 255), double((farbe / 256) & 255), double((farbe / 65536) & 255)};
}

int32_t GFXFrameX::BlendColour(int32_t a, int32_t b, int steps, int index)
{
    const Farbteile ta = SplitColour(a), tb = SplitColour(b);
    auto teil = [&](double pa, double pb) {
        const int ia = int(pa), ib = int(pb);
        return ia - ((ia - ib) / steps) * index;  // the division first, cut toward zero
    };
    return teil(ta.rot, tb.rot) + 256 * teil(ta.gruen, tb.gruen) + 65536 * teil(ta.blau, tb.blau);
}

int16_t GFXFrameX::TwipsToPixels(int16_t twips)
{
    return int16_t(runde_gerade(double(twips) / TWIPS_PRO_PIXEL));
}

int32_t GFXFrameX::Mittelfarbe(int32_t oben, int32_t rechts, int32_t unten, int32_t links)
{
    const Farbteile t[] = {SplitColour(oben), SplitColour(rechts), SplitColour(unten), SplitColour(links)};
    // Reds 10, 11, 11, 12 give 11; reds 1, 2, 3, 4 give 2.5, which rounds to 2.
    const int rot = runde_gerade((t[0].rot + t[1].rot + t[2].rot + t[3].rot) / 4);
    const int gruen = runde_gerade((t[0].gruen + t[1].gruen + t[2].gruen + t[3].gruen) / 4);
    const int blau = runde_gerade((t[0].blau + t[1].blau + t[2].blau + t[3].blau) / 4);
    return rot + 256 * gruen + 65536 * blau;
}

void GFXFrameX::DrawFrame()
{
    // A pending order that is not yet drawn is replaced, so only the latest size and colours are
    // drawn.
    bestellt = Zeichnung{width(), height(), m_FillColour, m_BackColour, m_BorderColour};
    update();
}

QImage GFXFrameX::bild() const
{
    // Any pending drawing is made first, so the returned image is the one a paint would show.
    zeichne();
    return gehalten.als_bild();
}

void GFXFrameX::zeichne() const
{
    if (!bestellt)
        return;
    // The order is cleared before drawing, so each order is made at most once.
    const Zeichnung jetzt = *std::exchange(bestellt, std::nullopt);
    // The drawing depends only on the size and the three colours: the same
    // ones again would give the image that is kept already.
    if (gezeichnet == jetzt && !gehalten.isNull())
        return;
    gezeichnet = jetzt;
    Zeichenflaeche flaeche;
    flaeche.leere(jetzt.breite, jetzt.hoehe, jetzt.back);
    zeichne_rahmen(flaeche, jetzt);
    gehalten = Streifenbild(flaeche.bild);
}

void GFXFrameX::zeichne_rahmen(Zeichenflaeche& flaeche, const Zeichnung& jetzt) const
{
    // Sizes are 16-bit numbers of twips; a larger panel stays cleared.
    const int breite_twips = pixel_zu_twips(jetzt.breite), hoehe_twips = pixel_zu_twips(jetzt.hoehe);
    constexpr int GRENZE = std::numeric_limits<int16_t>::max();
    if (breite_twips > GRENZE || hoehe_twips > GRENZE)
        return;
    // Pixels go to twips and back through TwipsToPixels, so the sizes here follow its rounding.
    const int W = TwipsToPixels(int16_t(breite_twips));
    const int H = TwipsToPixels(int16_t(hoehe_twips));
    // SmoothCorners reads these members instead of taking the sizes as arguments, so they must be
    // set before it is called.
    breite_px = W;
    hoehe_px = H;

    // Each part becomes 0 - ((0 - back)/100)*50; a back part of 200 gives 100, and 199 gives 50
    // because -199/100 truncates to -1.
    const int32_t basis = BlendColour(0x000000, jetzt.back, 100, 50);
    for (int i = 0; i <= 5; ++i)
        flaeche.RoundRect(10 - i, 11 - i, W - 5 + i, H - 5 + i, 10, 10, BlendColour(basis, jetzt.back, 5, i));
    // Runs after the shadow and before the border, so only pixels still showing the background
    // near the corners are blended.
    SmoothCorners(flaeche, 1, jetzt.back);
    // The bordered and filled rectangle goes on last, over the inner part of the shadow.
    flaeche.RoundRect(0, 1, W - 5, H - 5, 10, 10, jetzt.border, jetzt.fill);
}

int32_t GFXFrameX::GetNeighbourPixel(const Zeichenflaeche& flaeche, int x, int y, int richtung)
{
    // 0 is the pixel above, 1 the one to the right, 2 the one below; any other value gives the one
    // to the left.
    switch (richtung) {
    case 0: return flaeche.GetPixel(x, y - 1);
    case 1: return flaeche.GetPixel(x + 1, y);
    case 2: return flaeche.GetPixel(x, y + 1);
    default: return flaeche.GetPixel(x - 1, y);
    }
}

void GFXFrameX::SmoothCorners(Zeichenflaeche& flaeche, int r, int32_t hintergrund) const
{
    const int W = breite_px, H = hoehe_px;
    const struct {
        int x_von, x_bis, y_von, y_bis;
    } bereiche[] = {
        {W - 20, W - 3, H - 20, H - 3},  // lower right
        {W - 20, W - 3, r, r + 20},      // upper right
        {5, 20, H - 20, H - 3},          // lower left
    };
    // The upper left has no area here. Pixels are replaced in scan order (x outer, y inner), so a
    // later pixel can average neighbours that were already replaced.
    for (const auto& b : bereiche)
        for (int x = b.x_von; x <= b.x_bis; ++x)
            for (int y = b.y_von; y <= b.y_bis; ++y)
                if (flaeche.GetPixel(x, y) == hintergrund)
                    flaeche.SetPixelV(x, y, Mittelfarbe(GetNeighbourPixel(flaeche, x, y, 0), GetNeighbourPixel(flaeche, x, y, 1),
                                                        GetNeighbourPixel(flaeche, x, y, 2), GetNeighbourPixel(flaeche, x, y, 3)));
}

void GFXFrameX::paintEvent(QPaintEvent*)
{
    // A panel resized without a new drawing shows the old one; the rest is background.
    QPainter maler(this);
    // The whole widget is filled first, so any part the kept image does not reach shows the back
    // colour.
    maler.fillRect(rect(), als_qcolor(m_BackColour));
    zeichne();
    gehalten.male(maler);
}
