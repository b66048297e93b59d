// Colours of the wire (0x00BBGGRR) on widgets, and twips geometry.
#pragma once

#include "common/farbe.h"

#include <QColor>
#include <QRect>
#include <QWidget>
#include <cstdint>

inline QRgb als_rgb(int32_t farbe)
{
    return qRgb(farbe & 0xFF, (farbe >> 8) & 0xFF, (farbe >> 16) & 0xFF);
}

inline int32_t aus_rgb(QRgb p)
{
    return qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16);
}

inline QColor als_qcolor(int32_t farbe) { return QColor(als_rgb(farbe)); }
inline int32_t als_farbe(const QColor& c) { return aus_rgb(c.rgb()); }

// Black or white text, whichever reads better on the colour.
inline QColor schrift_auf(const QColor& c)
{
    return c.red() * 299 + c.green() * 587 + c.blue() * 114 < 128000 ? Qt::white : Qt::black;
}

// Back colour of a label or frame.
void setze_hintergrund(QWidget* w, int32_t farbe);
int32_t hintergrund(const QWidget* w);
// The face of a button in every look; a hidden button gets it when first shown.
void setze_knopffarbe(QWidget* knopf, int32_t farbe);

// Geometry in twips, 15 to a pixel.
void setze_twips(QWidget* w, int links, int oben, int breite, int hoehe);

// A new control with its name and its place in twips.
template <typename T>
T* neu(QWidget* eltern, const QString& name, int links, int oben, int breite, int hoehe)
{
    T* w = new T(eltern);
    w->setObjectName(name);
    setze_twips(w, links, oben, breite, hoehe);
    return w;
}
struct Twips {
    int links, oben, breite, hoehe;
};
Twips twips_von(const QWidget* w);
