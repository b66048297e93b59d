#include "widgets/farben.h"

#include <QPalette>

void setze_hintergrund(QWidget* w, int32_t farbe)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, als_qcolor(farbe));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

int32_t hintergrund(const QWidget* w)
{
    return als_farbe(w->palette().color(QPalette::Window));
}

void setze_knopffarbe(QWidget* knopf, int32_t farbe)
{
    // With a border of its own the face is painted flat in the colour by
    // every style; only the border tells hover and pressed apart.
    knopf->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid #404040; border-radius: 2px; }"
                                        "QPushButton:hover { border-color: #000000; }"
                                        "QPushButton:pressed { border: 2px solid #000000; }")
                             .arg(als_qcolor(farbe).name()));
    knopf->setProperty("farbe", farbe);
}

void setze_twips(QWidget* w, int links, int oben, int breite, int hoehe)
{
    w->setGeometry(twips_zu_pixel(links), twips_zu_pixel(oben), twips_zu_pixel(breite), twips_zu_pixel(hoehe));
}

Twips twips_von(const QWidget* w)
{
    const QRect g = w->geometry();
    return {pixel_zu_twips(g.x()), pixel_zu_twips(g.y()), pixel_zu_twips(g.width()), pixel_zu_twips(g.height())};
}
