// Colours of the wire (0x00BBGGRR) on widgets, and twips geometry.
#pragma once

#include "common/farbe.h"

#include <QColor>
#include <QRect>
#include <QWidget>
#include <cstdint>

inline QColor als_qcolor(int32_t farbe)
{
    return QColor(farbe & 0xFF, (farbe >> 8) & 0xFF, (farbe >> 16) & 0xFF);
}

inline int32_t als_farbe(const QColor& c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// Back colour of a label or frame.
void setze_hintergrund(QWidget* w, int32_t farbe);
int32_t hintergrund(const QWidget* w);
// The face of a button in every look.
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
