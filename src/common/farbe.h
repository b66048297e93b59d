// Colours travel as 0x00BBGGRR (red in the low byte); window geometry in twips.
#pragma once

#include <cstdint>

constexpr int32_t FARBE_ROT = 255;
constexpr int32_t FARBE_GRUEN = 65280;
constexpr int32_t FARBE_GRAU = 8421504;

constexpr int TWIPS_PRO_PIXEL = 15;
constexpr int twips_zu_pixel(int twips) { return twips / TWIPS_PRO_PIXEL; }
constexpr int pixel_zu_twips(int pixel) { return pixel * TWIPS_PRO_PIXEL; }
