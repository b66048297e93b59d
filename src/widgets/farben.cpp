#include "widgets/farben.h"

#include <QEvent>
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

namespace {

// With a border of its own the face is painted flat in the colour by every
// style; only the border tells hover and pressed apart.
QString knopfstil(int32_t farbe)
{
    return QStringLiteral("QPushButton { background-color: %1; border: 1px solid #404040; border-radius: 2px; }"
                          "QPushButton:hover { border-color: #000000; }"
                          "QPushButton:pressed { border: 2px solid #000000; }")
        .arg(als_qcolor(farbe).name());
}

// Gives a hidden button its style sheet when it is first shown: each sheet
// keeps rules and caches of its own, over 10 KB a button, and the status
// buttons of the cell menu may never be shown at all.
class StilBeimZeigen : public QObject {
public:
    explicit StilBeimZeigen(QWidget* knopf) : QObject(knopf) { setObjectName(NAME); }
    static constexpr QLatin1StringView NAME{"stil_beim_zeigen"};

protected:
    bool eventFilter(QObject* objekt, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            QWidget* knopf = static_cast<QWidget*>(objekt);
            knopf->removeEventFilter(this);
            knopf->setStyleSheet(knopfstil(knopf->property("farbe").toInt()));
            deleteLater();
        }
        return false;
    }
};

}  // namespace

void setze_knopffarbe(QWidget* knopf, int32_t farbe)
{
    knopf->setProperty("farbe", farbe);
    if (knopf->isVisible() || !knopf->styleSheet().isEmpty()) {
        knopf->setStyleSheet(knopfstil(farbe));
    } else if (!knopf->findChild<QObject*>(StilBeimZeigen::NAME, Qt::FindDirectChildrenOnly)) {
        knopf->installEventFilter(new StilBeimZeigen(knopf));
    }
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
