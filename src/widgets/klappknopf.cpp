#include "widgets/klappknopf.h"

#include <QStyleOptionButton>
#include <QStylePainter>

void Klappknopf::paintEvent(QPaintEvent*)
{
    QStylePainter maler(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.features |= QStyleOptionButton::HasMenu;  // the arrow, without a menu behind it
    maler.drawControl(QStyle::CE_PushButton, option);
}
