// The drawing surface of the panel control.
#pragma once

#include <QImage>
#include <cstdint>
#include <optional>

// The panel's image with the three drawing calls it needs, so that the result
// is the same pixel for pixel everywhere. Colours are 0x00BBGGRR; rectangles
// run from left, top to right, bottom exclusive.
class Zeichenflaeche {
public:
    static constexpr int32_t CLR_INVALID = -1;  // a pixel outside the image

    void leere(int breite, int hoehe, int32_t farbe);
    int32_t GetPixel(int x, int y) const;
    void SetPixelV(int x, int y, int32_t farbe);
    // Outlines with a pen one pixel wide, and fills the inside when a brush is given.
    void RoundRect(int links, int oben, int rechts, int unten, int ellipse_b, int ellipse_h, int32_t stift,
                   std::optional<int32_t> pinsel = std::nullopt);

    QImage bild;
};
