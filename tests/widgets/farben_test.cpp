// A button's face in its colour, whether the colour came while the button was
// shown or hidden, once or more often.
#include "widgets/farben.h"

#include <QPushButton>
#include <gtest/gtest.h>
#include <vector>

namespace {

// One step: a colour for the button, or showing or hiding its window.
struct Schritt {
    enum Art { Farbe, Zeigen, Verbergen } art;
    int32_t farbe = 0;
};

struct Knopffall {
    const char* name;
    std::vector<Schritt> schritte;
    int32_t erwartet;
};
void PrintTo(const Knopffall& fall, std::ostream* os) { *os << fall.name; }

class Knopffarbe : public testing::TestWithParam<Knopffall> {};

TEST_P(Knopffarbe, FlaecheInDerLetztenFarbe)
{
    QWidget fenster;
    fenster.resize(200, 100);
    auto* knopf = new QPushButton(QStringLiteral("Status"), &fenster);
    knopf->setGeometry(10, 10, 105, 25);
    for (const Schritt& s : GetParam().schritte) {
        switch (s.art) {
        case Schritt::Farbe: setze_knopffarbe(knopf, s.farbe); break;
        case Schritt::Zeigen: fenster.show(); break;
        case Schritt::Verbergen: fenster.hide(); break;
        }
    }
    fenster.show();
    // A point of the face left of the centred caption, away from the border.
    EXPECT_EQ(knopf->grab().toImage().pixelColor(6, knopf->height() / 2), als_qcolor(GetParam().erwartet));
}

constexpr int32_t ROT = 0x0000FF, GRUEN = 0x00FF00;

INSTANTIATE_TEST_SUITE_P(Faelle, Knopffarbe, testing::Values(
    Knopffall{"gezeigt", {{Schritt::Zeigen}, {Schritt::Farbe, ROT}}, ROT},
    Knopffall{"verborgen_dann_gezeigt", {{Schritt::Farbe, ROT}}, ROT},
    Knopffall{"zweimal_verborgen", {{Schritt::Farbe, ROT}, {Schritt::Farbe, GRUEN}}, GRUEN},
    Knopffall{"verborgen_dann_gezeigt_dann_neu", {{Schritt::Farbe, ROT}, {Schritt::Zeigen}, {Schritt::Farbe, GRUEN}}, GRUEN},
    Knopffall{"gezeigt_verborgen_neu", {{Schritt::Zeigen}, {Schritt::Farbe, ROT}, {Schritt::Verbergen}, {Schritt::Farbe, GRUEN}},
              GRUEN},
    Knopffall{"einmal_gezeigt_dann_verborgen_neu",
              {{Schritt::Farbe, ROT}, {Schritt::Zeigen}, {Schritt::Verbergen}, {Schritt::Farbe, GRUEN}}, GRUEN}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
