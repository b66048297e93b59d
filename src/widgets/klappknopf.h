// A button that opens a drop-down list of its own: it shows the style's
// drop-down arrow beside its caption, in every style.
#pragma once

#include <QPushButton>

class Klappknopf : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* e) override;
};
