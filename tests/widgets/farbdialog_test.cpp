// The colour dialog: its outcomes with the dialog answered by the test, its
// flags and custom colours, the error record, the real dialog confirmed and
// cancelled, and the centring of the next dialog window on the screen.
#include "widgets/farbdialog.h"
#include "widgets/farben.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>
#include <cmath>
#include <optional>

namespace {

// The dialog answered by the test; every request is kept.
class Antworten {
public:
    explicit Antworten(std::function<Farbantwort(Farbwahl&)> antwort)
    {
        setze_farbdialog([this, antwort](Farbwahl& wahl) {
            // The request is copied before the answer callback gets to change it, so anfragen
            // holds the values ShowColor passed in, not the ones the answer wrote back.
            anfragen.push_back(wahl);
            return antwort(wahl);
        });
    }
    ~Antworten()
    {
        // An empty function replaces the callback that points at this object, so no later
        // ShowColor reaches a destroyed Antworten.
        setze_farbdialog({});
        // A dialog that made no window leaves the centring waiting; the next test starts without it.
        if (modZQCMDialog::haken_aktiv()) {
            // Showing any dialog takes the waiting hook, as the centring test checks; d closes
            // again when it leaves scope.
            QDialog d;
            d.show();
        }
    }
    // Copies are refused because the installed callback would still point at the original.
    Antworten(const Antworten&) = delete;
    Antworten& operator=(const Antworten&) = delete;

    std::vector<Farbwahl> anfragen;
};

// Sixteen distinct, non-zero colours: index 0 gives 0x010203 and index 15 gives 0x102030. None
// equals the 0 a fresh dialog holds.
std::array<int32_t, 16> eigene_farben()
{
    std::array<int32_t, 16> f{};
    for (int i = 0; i < 16; ++i)
        f[i] = 0x010203 * (i + 1);
    return f;
}

void setze_eigene(clsZQColorDialog& d, const std::array<int32_t, 16>& farben)
{
    for (int16_t i = 0; i < 16; ++i) {
        // UserColors takes the index by reference and may clamp it, so a copy keeps the loop
        // counter untouched.
        int16_t index = i;
        d.UserColors(index, farben[i]);
    }
}

// The const getter throws outside 0..15, so the loop stays inside that range.
std::array<int32_t, 16> lies_eigene(const clsZQColorDialog& d)
{
    std::array<int32_t, 16> f{};
    for (int16_t i = 0; i < 16; ++i)
        f[i] = d.UserColors(i);
    return f;
}

struct Ausgangsfall {
    const char* name;
    Farbantwort antwort;
    bool waehlt;  // the answer picks a colour and a custom colour first
    // The record number expected after ShowColor.
    int32_t number;
    bool uebernommen;  // Color and custom colours take the answer's
};
void PrintTo(const Ausgangsfall& fall, std::ostream* os) { *os << fall.name; }

class Ausgang : public testing::TestWithParam<Ausgangsfall> {};

TEST_P(Ausgang, StehtImFehlersatz)
{
    const Ausgangsfall& fall = GetParam();
    Antworten antworten([&](Farbwahl& wahl) {
        // Stands for a person who changes the colour and custom slot 5 before the dialog ends.
        if (fall.waehlt) {
            wahl.farbe = 0x336699;
            wahl.eigene[5] = 0xABCDEF;
        }
        return fall.antwort;
    });
    QWidget besitzer;
    clsZQColorDialog d;
    d.FullOpen(true);
    d.Color(0x0000FF);
    setze_eigene(d, eigene_farben());
    // The record is filled beforehand to show that ShowColor clears it: Source comes back empty in
    // every case.
    d.DlgError().Number(7);
    d.DlgError().Source("alt");

    d.ShowColor(&besitzer);

    ASSERT_EQ(antworten.anfragen.size(), 1u);
    const Farbwahl& wahl = antworten.anfragen[0];
    EXPECT_EQ(wahl.farbe, 0x0000FF);
    EXPECT_EQ(wahl.eigene, eigene_farben());
    // CC_RGBINIT is set on every request; CC_FULLOPEN is added because FullOpen(true) was set.
    EXPECT_EQ(wahl.flags, CC_RGBINIT | CC_FULLOPEN);
    EXPECT_EQ(wahl.besitzer, &besitzer);

    EXPECT_EQ(d.DlgError().Number(), fall.number);
    EXPECT_EQ(d.DlgError().Source(), QString());
    std::array<int32_t, 16> erwartet = eigene_farben();
    if (fall.waehlt && fall.uebernommen)
        erwartet[5] = 0xABCDEF;
    // Only a confirmed answer carries the picked colours back; a cancelled or failed one leaves
    // Color and the custom colours as they were.
    EXPECT_EQ(d.Color(), fall.waehlt && fall.uebernommen ? 0x336699 : 0x0000FF);
    EXPECT_EQ(lies_eigene(d), erwartet);
}

// Farbantwort{true} is a confirmation. Farbantwort{false, code} with code 0 is a cancel and yields
// 32755, the CancelError value. Any other code becomes the record number itself, e.g. 0xFFFF or 2.
INSTANTIATE_TEST_SUITE_P(Faelle, Ausgang, testing::Values(
    Ausgangsfall{"bestaetigt_ohne_aenderung", {true}, false, 0, true},
    Ausgangsfall{"bestaetigt_mit_wahl", {true}, true, 0, true},
    Ausgangsfall{"abgebrochen", {false, 0}, true, 32755, false},
    Ausgangsfall{"fehlgeschlagen", {false, 0xFFFF}, true, 0xFFFF, false},
    Ausgangsfall{"fehlgeschlagen_anderer_code", {false, 2}, false, 2, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Farbdialog, OhneBesitzerUndMehrmals)
{
    int abbrechen = 1;
    // abbrechen is captured by reference, so each ShowColor sees its current value.
    Antworten antworten([&](Farbwahl&) { return Farbantwort{abbrechen == 0}; });
    clsZQColorDialog d;
    d.ShowColor();
    EXPECT_EQ(antworten.anfragen.back().besitzer, nullptr);
    EXPECT_EQ(antworten.anfragen.back().flags, CC_RGBINIT);
    EXPECT_EQ(d.DlgError().Number(), d.CancelError());
    abbrechen = 0;
    d.ShowColor();  // starts with a cleared record
    EXPECT_EQ(d.DlgError().Number(), 0);
    EXPECT_EQ(d.CancelError(), 32755);
}

TEST(Farbdialog, FlagsEinzelnUndZusammen)
{
    Antworten antworten([](Farbwahl&) { return Farbantwort{true}; });
    clsZQColorDialog d;
    // The two flags are independent: setting one never clears the other.
    d.PreventFullOpen(true);
    d.FullOpen(true);
    EXPECT_TRUE(d.FullOpen());
    EXPECT_TRUE(d.PreventFullOpen());
    d.ShowColor();
    EXPECT_EQ(antworten.anfragen.back().flags, CC_RGBINIT | CC_FULLOPEN | CC_PREVENTFULLOPEN);
    d.FullOpen(false);
    EXPECT_FALSE(d.FullOpen());
    EXPECT_TRUE(d.PreventFullOpen());
    d.ShowColor();
    EXPECT_EQ(antworten.anfragen.back().flags, CC_RGBINIT | CC_PREVENTFULLOPEN);
    d.PreventFullOpen(false);
    d.FullOpen(false);
    d.ShowColor();
    EXPECT_EQ(antworten.anfragen.back().flags, CC_RGBINIT);
}

struct Indexfall {
    // index is what is passed in; gespeichert is the index after clamping, and so the only slot
    // that takes the colour.
    int16_t index, gespeichert;
};

class EigeneFarben : public testing::TestWithParam<Indexfall> {};

TEST_P(EigeneFarben, IndexWirdEingegrenzt)
{
    clsZQColorDialog d;
    int16_t index = GetParam().index;
    d.UserColors(index, 0x445566);
    EXPECT_EQ(index, GetParam().gespeichert);
    for (int16_t i = 0; i < 16; ++i)
        EXPECT_EQ(d.UserColors(i), i == GetParam().gespeichert ? 0x445566 : 0) << i;
}

INSTANTIATE_TEST_SUITE_P(Faelle, EigeneFarben, testing::Values(
    Indexfall{20, 15}, Indexfall{-3, 0}, Indexfall{0, 0}, Indexfall{15, 15}, Indexfall{7, 7}));

// Reading out of range throws instead of clamping as writing does. A new dialog's Color is 0.
TEST(Farbdialog, LesenAusserhalbWirdAbgewiesen)
{
    const clsZQColorDialog d;
    for (int16_t index : {int16_t(-1), int16_t(16), int16_t(20)})
        EXPECT_THROW(d.UserColors(index), std::out_of_range) << index;
    EXPECT_EQ(d.Color(), 0);
}

TEST(Fehlersatz, RaiseSpeichertUndWirft)
{
    clsDlgError e;
    try {
        e.Raise(5, "Quelle", "Beschreibung", "hilfe.hlp", 9);
        ADD_FAILURE() << "Raise did not raise";
    } catch (const Laufzeitfehler& f) {
        EXPECT_EQ(f.Number, 5);
        EXPECT_EQ(f.Source, QString("Quelle"));
        EXPECT_EQ(f.Description, QString("Beschreibung"));
        EXPECT_EQ(f.HelpFile, QString("hilfe.hlp"));
        EXPECT_EQ(f.HelpContext, 9);
    }
    EXPECT_EQ(e.Number(), 5);
    EXPECT_EQ(e.Source(), QString("Quelle"));
    EXPECT_EQ(e.HelpContext(), 9);
    // Arguments left out are stored as empty and 0, not kept from the previous Raise.
    EXPECT_THROW(e.Raise(6), Laufzeitfehler);
    EXPECT_EQ(e.Source(), QString());
    EXPECT_EQ(e.HelpContext(), 0);

    e.LastDllError(3);
    e.Description("x");
    // Clear resets every field, LastDllError included.
    e.Clear();
    EXPECT_EQ(e.Number(), 0);
    EXPECT_EQ(e.LastDllError(), 0);
    EXPECT_EQ(e.Description(), QString());
    EXPECT_EQ(e.HelpFile(), QString());
}

// ---------------------------------------------------------------------------
// Centring

QPoint mitte_fuer(const QSize& groesse)
{
    // Top-left corner for a window centred on the primary screen, with halves rounded to the even
    // pixel. On a 1920 x 1080 screen a 201 x 99 frame gives 1719 / 2 = 859.5, rounded to 860, and
    // 981 / 2 = 490.5, rounded to 490.
    const QRect schirm = QGuiApplication::primaryScreen()->geometry();
    return schirm.topLeft() + QPoint(int(std::nearbyint((schirm.width() - groesse.width()) / 2.0)),
                                     int(std::nearbyint((schirm.height() - groesse.height()) / 2.0)));
}

// A window off the screen's centre that owns the dialogs.
struct Besitzer {
    Besitzer()
    {
        // Placed near the corner so that Qt's own placement on the owner differs from the screen
        // centre, which the check on the second dialog relies on.
        fenster.setGeometry(10, 10, 120, 80);
        fenster.show();
    }
    QWidget fenster;
};

TEST(Zentrierung, NaechsterDialogAufDemSchirmDannNichtMehr)
{
    Besitzer b;
    {
        // A dialog that fails before it makes a window leaves the centring in place.
        Antworten antworten([](Farbwahl&) { return Farbantwort{false, 0xFFFF}; });
        clsZQColorDialog d;
        d.ShowColor(&b.fenster);
        // Each installation raises the hook number by one, as the next check shows.
        const int32_t erster = modZQCMDialog::hDialogHook();
        d.ShowColor(&b.fenster);  // replaces it
        EXPECT_EQ(modZQCMDialog::hDialogHook(), erster + 1);
        ASSERT_TRUE(modZQCMDialog::haken_aktiv());

        QDialog meldung(&b.fenster);
        meldung.resize(201, 99);  // odd differences: halves go to the even pixel
        meldung.show();
        // The dialog has an owner, yet it is centred on the screen; showing it takes the hook.
        EXPECT_EQ(meldung.frameGeometry().topLeft(), mitte_fuer(meldung.frameGeometry().size()));
        EXPECT_FALSE(modZQCMDialog::haken_aktiv());

        // The one after is placed by Qt again, on its owner, since no hook is left.
        QDialog danach(&b.fenster);
        danach.resize(201, 99);
        danach.show();
        EXPECT_NE(danach.frameGeometry().topLeft(), mitte_fuer(danach.frameGeometry().size()));
    }
}

// The real dialog, answered from inside its own loop.
struct Echt {
    // Left empty unless the timer callback found the dialog, so the ASSERT after ShowColor catches
    // a callback that never ran. An ASSERT inside the lambda only returns from the lambda.
    std::optional<QPoint> lage, mitte;
    QColor start;
    std::array<int32_t, 16> eigene{};
};

TEST(Zentrierung, EchterDialogBestaetigtUndAbgebrochen)
{
    Besitzer b;
    for (const bool bestaetigen : {true, false}) {
        SCOPED_TRACE(bestaetigen ? "confirmed" : "cancelled");
        Echt echt;
        // A zero-delay timer fires once the event loop turns, which first happens inside
        // ShowColor's modal loop, so the callback finds the real QColorDialog as the active modal
        // widget.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            echt.lage = dialog->frameGeometry().topLeft();
            echt.mitte = mitte_fuer(dialog->frameGeometry().size());
            echt.start = dialog->currentColor();
            for (int i = 0; i < 16; ++i)
                echt.eigene[i] = als_farbe(QColorDialog::customColor(i));
            dialog->setCurrentColor(QColor(10, 20, 30));
            // Changes Qt's shared custom list. Only on accept is this copied back, as 0x030201:
            // the value is stored as 0x00BBGGRR, red in the low byte.
            QColorDialog::setCustomColor(2, QColor(1, 2, 3));
            bestaetigen ? dialog->accept() : dialog->reject();
        });
        clsZQColorDialog d;
        d.FullOpen(true);
        d.Color(0x00FF00);
        setze_eigene(d, eigene_farben());
        d.ShowColor(&b.fenster);

        ASSERT_TRUE(echt.lage.has_value());
        EXPECT_EQ(*echt.lage, *echt.mitte);
        EXPECT_EQ(echt.start, QColor(0, 255, 0));
        EXPECT_EQ(echt.eigene, eigene_farben());
        EXPECT_FALSE(modZQCMDialog::haken_aktiv());
        std::array<int32_t, 16> erwartet = eigene_farben();
        if (bestaetigen) {
            erwartet[2] = 0x030201;
            EXPECT_EQ(d.DlgError().Number(), 0);
            // QColor(10, 20, 30) stored as 0x1E140A: red 0x0A is the lowest byte.
            EXPECT_EQ(d.Color(), 0x1E140A);
        } else {
            EXPECT_EQ(d.DlgError().Number(), 32755);
            EXPECT_EQ(d.Color(), 0x00FF00);
        }
        EXPECT_EQ(lies_eigene(d), erwartet);
    }
}

}  // namespace
