// The object editor: loading a place, the request it sends, cancelling, and a
// place edited here on another workstation's board.
#include "client/gesendet.h"
#include "dialog_hilfen.h"
#include "dialogs/objekt_editor.h"
#include "server/server_umgebung.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// 0 the ID, then Nachname, Vorname, Login, Anzeigename, Telefon, Funktion.
QLineEdit* feld(const Form4& f, int k) { return kind<QLineEdit>(f, "txt_Mitarbeiter", k); }
QPushButton* speichern(const Form4& f) { return kind<QPushButton>(f, "cmd_save_mitarbeiter"); }

struct Editor : testing::Test {
    Meldungen boxen;
    Station p;
    RohServer roh;
    int32_t g_auswahl = 0;
    void SetUp() override
    {
        p.gemeinsam.g_port = roh.port();
        p.verbinde();
        ASSERT_TRUE(roh.warte_auf(1));
    }
    std::unique_ptr<Form4> neuer_editor()
    {
        auto f = std::make_unique<Form4>(p.a, g_auswahl);
        f->show();
        f->Form_Load();
        return f;
    }
};

TEST_F(Editor, ZeigtDenGewaehltenPlatzUndSchicktDieFelderInIhrerReihenfolge)
{
    g_auswahl = 41;
    platz_vom_server(p.a, 41, [](MitarbeiterDaten& m) {
        m = {"Meier", "Hans", "hmeier", "H. Meier", "Technik", 3, "Notiz", "Zeit", "0171", 0, 1, 2};
    });
    auto f = neuer_editor();
    EXPECT_EQ(feld(*f, 0)->text(), "41");
    EXPECT_TRUE(feld(*f, 0)->isReadOnly());
    EXPECT_EQ(feld(*f, 1)->text(), "Meier");
    EXPECT_EQ(feld(*f, 5)->text(), "0171");
    EXPECT_EQ(feld(*f, 6)->text(), "Technik");
    EXPECT_TRUE(kind<QCheckBox>(*f, "check_darf", 0)->isChecked());
    EXPECT_FALSE(kind<QCheckBox>(*f, "check_darf", 1)->isChecked());  // 2 is not 1
    EXPECT_FALSE(kind<QCheckBox>(*f, "check_ist_label")->isChecked());
    EXPECT_EQ(f->focusWidget(), feld(*f, 1));

    feld(*f, 0)->setText("7");  // the index sent is the selection, not this text
    kind<QCheckBox>(*f, "check_ist_label")->setChecked(true);
    speichern(*f)->click();
    EXPECT_EQ(roh.erwarte(QStringLiteral("MITARBEITER_\u00C4NDERN")),
              "MITARBEITER_\u00C4NDERN\t41\tMeier\tHans\thmeier\tH. Meier\t0171\tTechnik\t1\t0\t1");
    EXPECT_FALSE(f->isVisible());
    // Nothing changes here before the server answers.
    EXPECT_EQ(p.a.brett()[41].ist_label, 0);
}

TEST_F(Editor, LaengenUndReihenfolgeDerFelder)
{
    auto f = neuer_editor();
    const int laengen[] = {50, 50, 20, 40, 20, 50};
    QStringList erwartet{"0"};
    for (int k = 0; k < 6; ++k) {
        feld(*f, k + 1)->insert(QString(laengen[k] + 5, QChar(u'a' + k)));
        erwartet << QString(laengen[k], QChar(u'a' + k));
    }
    // Sent order: Nachname, Vorname, Login, Anzeige, Telefon, Funktion.
    speichern(*f)->click();
    const QStringList felder_ = felder(roh.erwarte(QStringLiteral("MITARBEITER_\u00C4NDERN")));
    EXPECT_EQ(felder_.mid(1, 7), erwartet);

    // Tab order: the six fields, the rights, the buttons, then ID and heading box.
    auto g = neuer_editor();
    QWidget* w = feld(*g, 1);
    QList<QWidget*> folge;
    for (int k = 0; k < 12; ++k) {
        folge << w;
        w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus)
            w = w->nextInFocusChain();
    }
    EXPECT_EQ(folge, (QList<QWidget*>{feld(*g, 1), feld(*g, 2), feld(*g, 3), feld(*g, 4), feld(*g, 5), feld(*g, 6),
                                      kind<QCheckBox>(*g, "check_darf", 0), kind<QCheckBox>(*g, "check_darf", 1),
                                      speichern(*g), kind<QPushButton>(*g, "cmd_abbruch"), feld(*g, 0),
                                      kind<QCheckBox>(*g, "check_ist_label")}));
}

// Stored texts longer than the fields, as another workstation or an older
// version may have stored them.
struct Langfall {
    const char* name;
    int feld;  // 1 Nachname ... 6 Funktion
    int max;
};
void PrintTo(const Langfall& f, std::ostream* os) { *os << f.name; }

class LangeTexte : public Editor, public testing::WithParamInterface<Langfall> {
protected:
    // The six texts as stored: each longer than its field.
    const QStringList gespeichert{QString(60, u'n'), QString(55, u'v'), QStringLiteral("langlogin_abcdefghijklmnop"),
                                  QString(45, u'a'), QString(25, u't'), QString(52, u'f')};
    void SetUp() override
    {
        Editor::SetUp();
        g_auswahl = 9;
        platz_vom_server(p.a, 9, [this](MitarbeiterDaten& m) {
            m.Nachname = gespeichert[0];
            m.Vorname = gespeichert[1];
            m.Login = gespeichert[2];
            m.Anzeige = gespeichert[3];
            m.Telefon = gespeichert[4];
            m.Funktion = gespeichert[5];
        });
    }
    // The six texts of the next MITARBEITER_ÄNDERN.
    QStringList gesendet()
    {
        return felder(roh.erwarte(QStringLiteral("MITARBEITER_\u00C4NDERN"))).mid(2, 6);
    }
};

void druecke(QWidget* w, Qt::Key taste, const QString& text = {})
{
    QKeyEvent runter(QEvent::KeyPress, taste, Qt::NoModifier, text);
    QApplication::sendEvent(w, &runter);
}

TEST_P(LangeTexte, BearbeitetNieKuerzerAlsGetipptNurNichtLaenger)
{
    const int k = GetParam().feld, max = GetParam().max;
    const QString& text = gespeichert[k - 1];
    ASSERT_GT(text.size(), max);

    auto f = neuer_editor();
    EXPECT_EQ(feld(*f, k)->text(), text);  // shown whole
    speichern(*f)->click();
    EXPECT_EQ(gesendet(), gespeichert);

    // Shortened by one: the rest goes whole. Typed into at its length: nothing
    // is added. The other fields go as stored.
    auto g = neuer_editor();
    feld(*g, k)->setFocus();
    druecke(feld(*g, k), Qt::Key_End);
    druecke(feld(*g, k), Qt::Key_Backspace);
    druecke(feld(*g, k), Qt::Key_X, QStringLiteral("x"));
    speichern(*g)->click();
    QStringList erwartet = gespeichert;
    erwartet[k - 1] = text.chopped(1);
    EXPECT_EQ(gesendet(), erwartet);

    // Pasted behind a TAB: the TAB is dropped first, the field keeps its full length.
    auto h = neuer_editor();
    feld(*h, k)->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("\t") + QString(max + 5, u'Z'));
    feld(*h, k)->paste();
    speichern(*h)->click();
    erwartet[k - 1] = QString(max, u'Z');
    EXPECT_EQ(gesendet(), erwartet);
}

INSTANTIATE_TEST_SUITE_P(Felder, LangeTexte, testing::Values(
    Langfall{"nachname", 1, 50},
    Langfall{"vorname", 2, 50},
    Langfall{"login", 3, 20},
    Langfall{"anzeige", 4, 40},
    Langfall{"telefon", 5, 20},
    Langfall{"funktion", 6, 50}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Editor, AbbruchSchicktNichts)
{
    auto f = neuer_editor();
    feld(*f, 1)->setText("Neu");
    kind<QPushButton>(*f, "cmd_abbruch")->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(p.a.brett()[0].Nachname.isEmpty());
    EXPECT_EQ(gesendet(p.a, roh).filter(QStringLiteral("MITARBEITER_")), QStringList{});
}

TEST(EditorAmServer, GeaenderterPlatzErscheintAufDemAnderenBrett)
{
    Meldungen boxen;
    ServerUmgebung u;
    Station hier(u.port()), dort(u.port());
    hier.verbinde();
    dort.verbinde();
    hier.anmelden({}, {}, true);
    dort.anmelden({}, {}, true);
    int32_t auswahl = 12;
    Form4 f(hier.a, auswahl);
    f.Form_Load();
    feld(f, 1)->setText("Schulz");
    feld(f, 4)->setText("Schulz");
    // A marker typed into the login would have cut the request: it is dropped.
    feld(f, 3)->insert(QStringLiteral("schulz\x05"));
    f.cmd_save_mitarbeiter_Click();
    ASSERT_TRUE(warte_bis([&] { return dort.a.brett()[12].Anzeige == QStringLiteral("Schulz"); }));
    EXPECT_EQ(dort.a.brett()[12].Login, "schulz");
    EXPECT_TRUE(dort.ui.aufrufe.contains("baue_tabelle"));
    EXPECT_EQ(u.server->blick().brett()[12].Login, "schulz");
}

}  // namespace
