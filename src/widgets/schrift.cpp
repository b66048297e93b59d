#include "widgets/schrift.h"

QFont programmschrift()
{
    QFont schrift(QStringLiteral("Liberation Sans"));
    schrift.setStyleHint(QFont::SansSerif);
    schrift.setPixelSize(11);  // sizes are pixels here: 15 twips to a pixel whatever the screen says
    return schrift;
}
