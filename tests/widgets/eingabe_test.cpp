// The fields whose texts become fields of a request, and the address field.
#include "widgets/eingabe.h"
#include "test_hilfen.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct Abstreiffall {
    const char* name;
    QString getippt;
    QString bleibt;
};
void PrintTo(const Abstreiffall& f, std::ostream* os) { *os << f.name; }

class Abstreifen : public testing::TestWithParam<Abstreiffall> {};

// Pasted or set, a field never holds what would split or cut the request.
TEST_P(Abstreifen, FeldNimmtKeineTrennUndMarkenzeichen)
{
    const auto& fall = GetParam();
    QWidget eltern;
    QLineEdit* feld = neues_protokollfeld(&eltern, QStringLiteral("feld"), 0, 0, 3000, 315, 20);
    QApplication::clipboard()->setText(fall.getippt);
    feld->paste();
    EXPECT_EQ(feld->text(), fall.bleibt);
    feld->clear();
    feld->insert(fall.getippt);
    EXPECT_EQ(feld->text(), fall.bleibt);
}

INSTANTIATE_TEST_SUITE_P(Faelle, Abstreifen, testing::Values(
    Abstreiffall{"sauber", QStringLiteral("M\u00FCller"), QStringLiteral("M\u00FCller")},
    Abstreiffall{"tab", QStringLiteral("Hans\tM\u00FCller"), QStringLiteral("HansM\u00FCller")},
    Abstreiffall{"marken", QStringLiteral("a\x02" "b\x03" "c\x04" "d\x05" "e"), QStringLiteral("abcde")},
    Abstreiffall{"zeilen", QStringLiteral("ab\r\ncd\n"), QStringLiteral("abcd")},
    Abstreiffall{"andere_steuerzeichen_bleiben", QStringLiteral("a\x01" "b\x06"), QStringLiteral("a\x01" "b\x06")},
    Abstreiffall{"laenge_schneidet", QStringLiteral("123456789012345678901"), QStringLiteral("12345678901234567890")},
    // What is dropped does not count against the length.
    Abstreiffall{"tab_vorn_volle_laenge", QStringLiteral("\t12345678901234567890"), QStringLiteral("12345678901234567890")},
    Abstreiffall{"marken_und_zeilen_vorn_volle_laenge", QStringLiteral("\x02\x03\x04\x05\r\n12345678901234567890X"),
                 QStringLiteral("12345678901234567890")},
    // What Windows-1252 cannot hold would arrive as "?" everywhere else.
    Abstreiffall{"nicht_cp1252", QStringLiteral("Gr\u00F6\u00DFe \u03A9\u20AC"), QStringLiteral("Gr\u00F6\u00DFe \u20AC")},
    Abstreiffall{"ausserhalb_der_ebene", QStringLiteral("a\U0001F600b"), QStringLiteral("ab")},
    Abstreiffall{"cp1252_bereich_80", QStringLiteral("\u201E\u2013\u0160\u0178"), QStringLiteral("\u201E\u2013\u0160\u0178")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Abstreifen, SchreibmarkeBleibtHinterDemEingefuegten)
{
    QWidget eltern;
    QLineEdit* feld = neues_protokollfeld(&eltern, QStringLiteral("feld"), 0, 0, 3000, 315);
    feld->setText(QStringLiteral("ab"));
    feld->setCursorPosition(1);
    feld->insert(QStringLiteral("\tX\t"));
    EXPECT_EQ(feld->text(), QStringLiteral("aXb"));
    EXPECT_EQ(feld->cursorPosition(), 2);
}

// Pasted into a field with text, the pasted piece is cut, not the text after it.
TEST(Abstreifen, EingefuegtesWirdGekuerztNichtDerRest)
{
    QWidget eltern;
    QLineEdit* feld = neues_protokollfeld(&eltern, QStringLiteral("feld"), 0, 0, 3000, 315, 12);
    feld->setText(QStringLiteral("abcdefghij"));
    feld->setCursorPosition(2);
    feld->insert(QStringLiteral("\tXYZ"));
    EXPECT_EQ(feld->text(), QStringLiteral("abXYcdefghij"));
    EXPECT_EQ(feld->cursorPosition(), 4);
    feld->insert(QStringLiteral("Q"));  // full: refused
    EXPECT_EQ(feld->text(), QStringLiteral("abXYcdefghij"));
}

void tippe(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent runter(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &runter);
    }
}

void druecke(QWidget* w, Qt::Key taste)
{
    QKeyEvent runter(QEvent::KeyPress, taste, Qt::NoModifier);
    QApplication::sendEvent(w, &runter);
}

// A text the program sets (a stored value) is shown and kept whole, also when
// it is longer than the field: an edit shortens it only by what the person
// takes away, and while it is at or over the length nothing is added.
TEST(Abstreifen, GespeicherterTextWirdNieGekuerzt)
{
    QWidget eltern;
    QLineEdit* feld = neues_protokollfeld(&eltern, QStringLiteral("feld"), 0, 0, 3000, 315, 20);
    const QString lang = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    feld->setText(lang);
    EXPECT_EQ(feld->text(), lang);
    tippe(feld, QStringLiteral("!"));
    EXPECT_EQ(feld->text(), lang);
    druecke(feld, Qt::Key_Backspace);
    EXPECT_EQ(feld->text(), lang.chopped(1));
    feld->setCursorPosition(3);
    druecke(feld, Qt::Key_Delete);
    EXPECT_EQ(feld->text(), QStringLiteral("abcefghijklmnopqrstuvwxy"));
    feld->setSelection(0, 2);
    tippe(feld, QStringLiteral("!"));
    EXPECT_EQ(feld->text(), QStringLiteral("cefghijklmnopqrstuvwxy"));
    // Below the length again: what is typed fills it up to the length.
    feld->setSelection(0, 4);
    QApplication::clipboard()->setText(QStringLiteral("1234567"));
    feld->paste();
    EXPECT_EQ(feld->text(), QStringLiteral("12hijklmnopqrstuvwxy"));
    EXPECT_EQ(feld->cursorPosition(), 2);
}

TEST(Passwortfeld, ZeigtSterneUndStreiftAb)
{
    QWidget eltern;
    QLineEdit* feld = neues_passwortfeld(&eltern, QStringLiteral("feld"), 0, 0, 3000, 315, 5);
    tippe(feld, QStringLiteral("a\tb\x05\u03A9cdef"));
    EXPECT_EQ(feld->text(), QStringLiteral("abcde"));
    EXPECT_EQ(feld->displayText(), QStringLiteral("*****"));
}

struct Adressfall {
    const char* name;
    QString getippt;
    QString steht;
};
void PrintTo(const Adressfall& f, std::ostream* os) { *os << f.name; }

class Adresse : public testing::TestWithParam<Adressfall> {};

TEST_P(Adresse, HilftBeimTippen)
{
    Adressfeld feld;
    tippe(&feld, GetParam().getippt);
    EXPECT_EQ(feld.text(), GetParam().steht);
}

INSTANTIATE_TEST_SUITE_P(Faelle, Adresse, testing::Values(
    // Groups of three open the next group, as the mask does.
    Adressfall{"nur_ziffern", QStringLiteral("192168001010"), QStringLiteral("192.168.001.010")},
    Adressfall{"mit_punkten", QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.1")},
    Adressfall{"punkt_nach_drei", QStringLiteral("192.168.1.20"), QStringLiteral("192.168.1.20")},
    // The fourth group takes three digits, like the others.
    Adressfall{"vierte_gruppe_drei", QStringLiteral("1.2.3.4567"), QStringLiteral("1.2.3.456")},
    Adressfall{"vierte_gruppe_voll", QStringLiteral("123.456.789.0123456"), QStringLiteral("123.456.789.012")},
    Adressfall{"nur_ziffern_zu_viele", QStringLiteral("1921680010101234"), QStringLiteral("192.168.001.010")},
    Adressfall{"name", QStringLiteral("server-1.firma.de"), QStringLiteral("server-1.firma.de")},
    Adressfall{"name_mit_ziffern", QStringLiteral("pc1234"), QStringLiteral("pc1234")},
    Adressfall{"ipv6", QStringLiteral("::1"), QStringLiteral("::1")},
    // What no host name holds cannot be typed.
    Adressfall{"leerzeichen_und_tab", QStringLiteral("a b\tc"), QStringLiteral("abc")},
    Adressfall{"marken", QStringLiteral("a\x05" "b"), QStringLiteral("ab")},
    Adressfall{"nicht_cp1252", QStringLiteral("server\u03A91"), QStringLiteral("server1")}),
    [](const auto& info) { return std::string(info.param.name); });

// Inside an address a full group takes no further digit; one with room does.
TEST(Adresse, VolleGruppeInDerMitte)
{
    Adressfeld feld;
    feld.setText(QStringLiteral("192.168.1.5"));
    feld.setCursorPosition(2);
    tippe(&feld, QStringLiteral("9"));
    EXPECT_EQ(feld.text(), QStringLiteral("192.168.1.5"));
    feld.setCursorPosition(9);
    tippe(&feld, QStringLiteral("0"));
    EXPECT_EQ(feld.text(), QStringLiteral("192.168.10.5"));
}

TEST(Adresse, ZeigtUndBehaeltJedenGespeichertenWert)
{
    for (const QString& wert : {QStringLiteral("localhost"), QStringLiteral("192.168.1.5"), QStringLiteral("mein server"),
                                QStringLiteral("  10.0.0.1")}) {
        Adressfeld feld;
        feld.setText(wert);
        EXPECT_EQ(feld.text(), wert);
    }
}

}  // namespace
