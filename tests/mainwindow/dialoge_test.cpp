// The main window opens the administration dialogs and acts after they close.
#include "widgets/eingabe.h"
#include "dialogs/einstellungen.h"
#include "dialogs/objekt_editor.h"
#include "fenster_hilfen.h"
#include "widgets/sev_grid.h"
#include "server/server_umgebung.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

namespace {

using Dialoge = FensterTest;

// The exact first-run text. Tests compare all recorded messages against it to prove the prompt
// came up exactly once.
const QString ERSTLAUF = QStringLiteral("Auf einem PC muss dieses Programm als Server eingestellt werden.\r\n"
                                        "Bitte in der nachfolgenden Maske die Server-IP eintragen");

// The first-run prompt ends once the settings window has stored an address.
TEST_F(Dialoge, ErstlaufEndetMitDerGespeichertenAdresse)
{
    ServerUmgebung u;
    auto f = neues_fenster();
    // neues_fenster sets the port to 0, so the test server's port is set here, before the first
    // watchdog run.
    f.gemeinsam().g_port = u.port();
    bei_naechstem_fenster([](QDialog* d) {
        auto* form2 = qobject_cast<Form2*>(d);
        ASSERT_NE(form2, nullptr);
        kind<Adressfeld>(*form2, "txt_server")->setText(QStringLiteral("127.0.0.1"));
        kind<QPushButton>(*form2, "cmd_save_server")->click();
        // After the address is saved, the button at index 4 leaves the settings window, which lets
        // the watchdog's wait end.
        kind<QPushButton>(*form2, "SonicClick2", 4)->click();
    });
    ASSERT_TRUE(waechterlauf(f));
    EXPECT_EQ(f.client().winsock_zustand(), sckConnected);
    // A second run must not show the prompt again: the message list still holds one entry.
    ASSERT_TRUE(waechterlauf(f));
    EXPECT_EQ(meldungen.texte(), QStringList{ERSTLAUF});
    EXPECT_EQ(lies_ini(ini::SERVER_IP), "127.0.0.1");
}

// Leaves every settings window that opens with "zurück"; counts them.
class Zurueck {
public:
    Zurueck()
    {
        // The timer polls every 5 ms for a visible Form2 as the active modal widget. It fills the
        // window through vorher if that is set, then presses "zurück", so each window that opens
        // is counted and closed.
        QObject::connect(&uhr, &QTimer::timeout, [this] {
            auto* form2 = qobject_cast<Form2*>(QApplication::activeModalWidget());
            if (!form2 || !form2->isVisible())
                return;
            ++geoeffnet;
            if (vorher)
                vorher(*form2);
            kind<QPushButton>(*form2, "SonicClick2", 4)->click();
        });
        uhr.start(5);
    }
    int geoeffnet = 0;
    // Empty by default, in which case only "zurück" is pressed.
    std::function<void(Form2&)> vorher;  // what the person does before "zurück"

private:
    // Declared last, so it is destroyed first. Timeouts stop before vorher and the count that the
    // lambda reaches through this.
    QTimer uhr;
};

// Left without an address, the first-run prompt stays away for this run, so
// "Programmende" can be reached and ends the program.
TEST_F(Dialoge, ErstlaufVerlassenDannProgrammende)
{
    auto f = neues_fenster();
    f->show();
    Zurueck zurueck;
    // Three runs, yet the count below stays 1: leaving the prompt without an address keeps it from
    // coming back during this run.
    for (int lauf = 0; lauf < 3; ++lauf)
        ASSERT_TRUE(waechterlauf(f));
    EXPECT_EQ(zurueck.geoeffnet, 1);
    EXPECT_EQ(meldungen.texte(), QStringList{ERSTLAUF});
    EXPECT_NE(f.client().winsock_zustand(), sckConnected);

    kind<QPushButton>(*f, "cmd_ende")->click();
    // g_ende becomes 1 and the window hides. No further settings window opened on the way.
    EXPECT_EQ(f.gemeinsam().g_ende, 1);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(zurueck.geoeffnet, 1);
}

// After the prompt was left, the address is set with "Einstellungen".
TEST_F(Dialoge, ErstlaufVerlassenAdresseUeberEinstellungen)
{
    ServerUmgebung u;
    auto f = neues_fenster();
    f.gemeinsam().g_port = u.port();
    Zurueck zurueck;
    ASSERT_TRUE(waechterlauf(f));
    ASSERT_TRUE(waechterlauf(f));
    ASSERT_EQ(zurueck.geoeffnet, 1);
    // Set only after the first prompt was left, so only the window opened by "Einstellungen" gets
    // the address.
    zurueck.vorher = [](Form2& form2) {
        kind<Adressfeld>(form2, "txt_server")->setText(QStringLiteral("127.0.0.1"));
        kind<QPushButton>(form2, "cmd_save_server")->click();
    };
    kind<QPushButton>(*f, "cmd_settings")->click();
    // The count is already 2 when click returns, so the settings window opened and closed inside
    // the click.
    EXPECT_EQ(zurueck.geoeffnet, 2);
    ASSERT_TRUE(waechterlauf(f));
    EXPECT_EQ(f.client().winsock_zustand(), sckConnected);
    EXPECT_EQ(meldungen.texte(), QStringList{ERSTLAUF});
}

TEST_F(Dialoge, ErstlaufMitDerServerrolleStartetDenServer)
{
    auto f = neues_fenster();
    bei_naechstem_fenster([](QDialog* d) {
        auto* form2 = qobject_cast<Form2*>(d);
        ASSERT_NE(form2, nullptr);
        kind<QCheckBox>(*form2, "check_server")->setChecked(true);
        kind<QPushButton>(*form2, "cmd_save_server")->click();
        // Closed directly, not with "zurück". Saving with the server box ticked is enough to start
        // the local server and to point the client at "localhost".
        form2->close();
    });
    ASSERT_TRUE(waechterlauf(f));
    EXPECT_TRUE(f.programm().lokaler_server_laeuft());
    EXPECT_EQ(f.client().optionen().server_ip(), "localhost");
    EXPECT_EQ(meldungen.texte(), QStringList{ERSTLAUF});
}

TEST_F(Dialoge, IsdnOptionenFolgenNachDemSchliessen)
{
    auto f = neues_fenster();
    login_vom_server(f.client(), 1, 1);
    // Hidden before the settings change, so the checks after the click show that closing the
    // window applied the new options.
    EXPECT_TRUE(kind<QLabel>(*f, "label_capi")->isHidden());
    bei_naechstem_fenster([](QDialog* d) {
        auto* form2 = qobject_cast<Form2*>(d);
        ASSERT_NE(form2, nullptr);
        kind<QCheckBox>(*form2, "Check1", 0)->setChecked(true);
        kind<QCheckBox>(*form2, "Check1", 2)->setChecked(true);
        kind<QPushButton>(*form2, "cmd_save_handy")->click();
        form2->close();
    });
    kind<QPushButton>(*f, "cmd_settings")->click();
    // Both options, the label, the debug grid and the settings file all take the new state once
    // the window has closed.
    EXPECT_EQ(f.client().optionen().capi_aktiv(), 1);
    EXPECT_EQ(f.client().optionen().capi_debug(), 1);
    EXPECT_FALSE(kind<QLabel>(*f, "label_capi")->isHidden());
    EXPECT_FALSE(kind<SevGrid>(*f, "grid_Debug")->isHidden());
    EXPECT_EQ(lies_ini(ini::CAPI_AKTIV), "1");
}

struct Editorfall {
    const char* name;
    // Passed as the last argument of the second login_vom_server. offen says whether the editor is
    // expected to open.
    int16_t einstellen;
    bool offen;
};
void PrintTo(const Editorfall& f, std::ostream* os) { *os << f.name; }
class ObjektDaten : public FensterTest, public testing::WithParamInterface<Editorfall> {};

TEST_P(ObjektDaten, NurMitDemRechtUndDanachNeuGezeichnet)
{
    auto f = neues_fenster();
    login_vom_server(f.client(), 1, 1);
    f->grid_Mitarbeiter_MouseDown(2, 2, 4);  // a middle click selects place 3
    login_vom_server(f.client(), 1, GetParam().einstellen);
    platz_vom_server(f.client(), 3, [](MitarbeiterDaten& m) { m.Anzeige = QStringLiteral("Meier"); });
    // Stays -1 when no editor opens. The case without the right checks this.
    int32_t editiert = -1;
    if (GetParam().offen)
        bei_naechstem_fenster([&](QDialog* d) {
            editiert = kind<QLineEdit>(*qobject_cast<Form4*>(d), "txt_Mitarbeiter", 0)->text().toInt();
            // A board that breaks off at place 4's status: places 0 to 3 are
            // taken into the copy, and nothing is drawn for it.
            std::vector<MitarbeiterDaten> brett(f.client().brett().begin(), f.client().brett().begin() + 5);
            brett[3].Anzeige = QStringLiteral("Schulz");
            QStringList felder = baue_alle_mitarbeiter(4, brett).split(u'\t');
            // The message starts with two fields, then 12 fields per place. Place 4 starts at 2 +
            // 12 * 4 = 50, and its status at 54.
            felder[2 + 12 * 4 + 4] = QStringLiteral("99999");
            vom_server(f.client(), felder.join(u'\t'));
            d->close();
        });
    // With the right, the editor opens and the callback above runs inside this click. Without it,
    // only "Nicht erlaubt" is recorded.
    kind<QPushButton>(*f, "copy_paste", 3)->click();
    if (GetParam().offen) {
        EXPECT_EQ(editiert, 3);
        EXPECT_TRUE(meldungen.texte().isEmpty());
        // Drawn anew after the close, from the board copy: place 3 is row 2, column 2.
        EXPECT_TRUE(kind<SevGrid>(*f, "grid_Mitarbeiter")->text(2, 2).contains(QStringLiteral("Schulz")));
    } else {
        EXPECT_EQ(editiert, -1);
        EXPECT_EQ(meldungen.texte(), QStringList{"Nicht erlaubt"});
    }
}

INSTANTIATE_TEST_SUITE_P(Faelle, ObjektDaten, testing::Values(
    Editorfall{"mit_recht", 1, true},
    Editorfall{"ohne_recht", 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
