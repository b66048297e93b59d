/*
 * Holds the panel's image and draws on it pixel by pixel, converting 0x00BBGGRR colours with
 * als_rgb and aus_rgb. RoundRect decides each pixel by whether its centre lies in the rounded
 * shape, then uses the pen on the ends of each row's span and the brush on the rest.
 */
#include "widgets/zeichenflaeche.h"

#include "widgets/eigene_seiten.h"
#include "widgets/farben.h"

#include <algorithm>

void Zeichenflaeche::leere(int breite, int hoehe, int32_t farbe)
{
    // Negative sizes are clamped to 0.
    bild = eigene_seiten(std::max(breite, 0), std::max(hoehe, 0));
    bild.fill(als_rgb(farbe));
}

int32_t Zeichenflaeche::GetPixel(int x, int y) const
{
    if (!bild.valid(x, y))
        return CLR_INVALID;
    return aus_rgb(bild.pixel(x, y));
}

void Zeichenflaeche::SetPixelV(int x, int y, int32_t farbe)
{
    if (bild.valid(x, y))
        bild.setPixel(x, y, als_rgb(farbe));
}

void Zeichenflaeche::RoundRect(int links, int oben, int rechts, int unten, int ellipse_b, int ellipse_h, int32_t stift,
                               std::optional<int32_t> pinsel)
{
    // An empty or inverted rectangle draws nothing.
    if (rechts <= links || unten <= oben)
        return;
    // A pixel belongs to the shape when its centre lies inside the rectangle
    // whose corners are quarters of an ellipse_b x ellipse_h ellipse.
    const double rx = std::min(ellipse_b, rechts - links) / 2.0;
    // Radii are clamped to half the rectangle's sides; a size of 0 or below makes square corners.
    const double ry = std::min(ellipse_h, unten - oben) / 2.0;
    auto innen = [&](int x, int y) {
        if (x < links || x >= rechts || y < oben || y >= unten)
            return false;
        const double px = x + 0.5, py = y + 0.5;
        double dx = 0, dy = 0;
        if (px < links + rx)
            dx = links + rx - px;
        else if (px > rechts - rx)
            dx = px - (rechts - rx);
        if (py < oben + ry)
            dy = oben + ry - py;
        else if (py > unten - ry)
            dy = py - (unten - ry);
        // For 0,0,10,6 with a 4 x 4 ellipse the radii are 2: pixel 0,0 sums 0.5625 + 0.5625 > 1
        // and is out, pixel 1,0 sums 0.0625 + 0.5625 and is in.
        if (dx == 0 || dy == 0 || rx <= 0 || ry <= 0)
            return true;
        return (dx / rx) * (dx / rx) + (dy / ry) * (dy / ry) <= 1.0;
    };
    // The shape is convex: each row holds one span of pixels. A pixel of the
    // span is outline when a neighbour above, below or beside lies outside.
    auto spanne = [&](int y, int& von, int& bis) {
        if (y < oben || y >= unten)
            return false;
        von = links;
        while (von < rechts && !innen(von, y))
            ++von;
        if (von >= rechts)
            return false;
        bis = rechts - 1;
        while (bis > von && !innen(bis, y))
            --bis;
        return true;
    };
    for (int y = oben; y < unten; ++y) {
        int von, bis, oben_von = 0, oben_bis = -1, unten_von = 0, unten_bis = -1;
        if (!spanne(y, von, bis))
            continue;
        const bool mit_oben = spanne(y - 1, oben_von, oben_bis);
        const bool mit_unten = spanne(y + 1, unten_von, unten_bis);
        int innen_von = bis + 1, innen_bis = bis;  // empty unless both neighbours' rows are there
        if (mit_oben && mit_unten) {
            // Interior pixels have both side neighbours in this span and lie within the spans
            // above and below; the shape's top and bottom rows lack such a neighbour and are all
            // pen.
            innen_von = std::max({von + 1, oben_von, unten_von});
            innen_bis = std::min({bis - 1, oben_bis, unten_bis});
        }
        if (innen_von > innen_bis) {
            for (int x = von; x <= bis; ++x)
                SetPixelV(x, y, stift);
            continue;
        }
        for (int x = von; x < innen_von; ++x)
            SetPixelV(x, y, stift);
        for (int x = innen_bis + 1; x <= bis; ++x)
            SetPixelV(x, y, stift);
        // The brush writes the row directly, clipped to the image; without a brush the interior
        // keeps what was there.
        if (pinsel && y >= 0 && y < bild.height()) {
            QRgb* zeile = reinterpret_cast<QRgb*>(bild.scanLine(y));
            const QRgb farbe = als_rgb(*pinsel);
            for (int x = std::max(innen_von, 0); x <= std::min(innen_bis, bild.width() - 1); ++x)
                zeile[x] = farbe;
        }
    }
}
