// The own-password dialog: its checks, the request, and the new password at the next login.
#include "client/gesendet.h"
#include "dialog_hilfen.h"
#include "dialogs/passwort_dialog.h"
#include "server/crypt_text.h"
#include "server/server_umgebung.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QRegularExpression>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace {

// One case of the password dialog: the old password typed, the two new entries, the message-box
// texts expected in order, and the one PW_NEU line expected on the wire.
struct Pwfall {
    const char* name;
    QString alt, neu0, neu1;
    QStringList meldungen;
    QString gesendet;  // empty: nothing sent, the dialog stays open
};
// Lets gtest name a failing case by its name field instead of dumping the whole struct.
void PrintTo(const Pwfall& f, std::ostream* os) { *os << f.name; }

// Holds no state: each case builds its own recording server, workstation and dialog inside the
// test body.
class Passwort : public testing::TestWithParam<Pwfall> {};

TEST_P(Passwort, PrueftAltesUndNeuesMitGrossUndKlein)
{
    const auto& fall = GetParam();
    Meldungen boxen;
    RohServer roh;
    Station p(roh.port());
    p.verbinde();
    p.ui.login_text = QStringLiteral("hans");
    // The remembered password "Alt" is what the dialog checks the old entry against. The case
    // "altes_in_anderer_schreibung" shows this check is case sensitive: "alt" is rejected.
    p.a.melde_an(p.ui.login_text, QStringLiteral("Alt"), false);
    // The 7 given here reappears as the number field of every expected PW_NEU line, e.g.
    // "PW_NEU\t7\tNeu".
    login_vom_server(p.a, 0, 0, 7);
    Form5 f(p.a, boxen.dienst);
    f.show();
    EXPECT_EQ(kind<QLineEdit>(f, "txt_pw_alt")->echoMode(), QLineEdit::Password);
    kind<QLineEdit>(f, "txt_pw_alt")->setText(fall.alt);
    kind<QLineEdit>(f, "txt_pw_neu", 0)->setText(fall.neu0);
    kind<QLineEdit>(f, "txt_pw_neu", 1)->setText(fall.neu1);
    // The click runs all checks. boxen records each message box text, so the test reads the
    // messages without a box blocking the run.
    kind<QPushButton>(f, "cmd_save_mitarbeiter")->click();
    EXPECT_EQ(boxen.texte(), fall.meldungen);
    // The dialog closes only when a request went out. An empty expected request means it must
    // still be visible.
    EXPECT_EQ(f.isVisible(), fall.gesendet.isEmpty());
    // Only lines that begin with PW_NEU are compared, so the other lines the workstation sent do
    // not count.
    const QStringList pw = gesendet(p.a, roh).filter(QRegularExpression(QStringLiteral("^PW_NEU")));
    EXPECT_EQ(pw, fall.gesendet.isEmpty() ? QStringList{} : QStringList{fall.gesendet});
    // The remembered password changes only with the server's answer.
    EXPECT_EQ(p.a.passwort(), "Alt");
}

// The old password is checked first: with a wrong old one and unequal new ones, only "Falsches
// Passwort" appears. The new entries must match exactly, case included. Two empty new entries pass
// and go out with an empty last field.
INSTANTIATE_TEST_SUITE_P(Faelle, Passwort, testing::Values(
    Pwfall{"richtig", "Alt", "Neu", "Neu", {}, "PW_NEU\t7\tNeu"},
    Pwfall{"altes_in_anderer_schreibung", "alt", "Neu", "Neu", {"Falsches Passwort"}, {}},
    Pwfall{"neue_nur_in_der_schreibung_verschieden", "Alt", "Neu", "neu",
           {"Passw\u00F6rter stimmen nicht \u00FCberein"}, {}},
    Pwfall{"falsches_altes_vor_ungleichen_neuen", "x", "a", "b", {"Falsches Passwort"}, {}},
    Pwfall{"leer", "Alt", "", "", {}, "PW_NEU\t7\t"}),
    [](const auto& info) { return std::string(info.param.name); });

// Pasted behind a TAB, a password keeps its full length; every field shows "*".
TEST(PasswortFelder, AbgestreiftVolleLaengeUndSterne)
{
    Meldungen boxen;
    Station p;
    Form5 f(p.a, boxen.dienst);
    // Each field with the number of 'p' characters pasted into it.
    const std::pair<QLineEdit*, int> felder_[] = {
        {kind<QLineEdit>(f, "txt_pw_alt"), 300}, {kind<QLineEdit>(f, "txt_pw_neu", 0), 20}, {kind<QLineEdit>(f, "txt_pw_neu", 1), 20}};
    for (const auto& [feld, max] : felder_) {
        // The clipboard holds a TAB, a \x02, max p's and "qq". Both control characters are
        // dropped. The new fields keep exactly 20 p's and lose "qq". The old field keeps all 302
        // characters, so its limit lies above 300.
        QApplication::clipboard()->setText(QStringLiteral("\t\x02") + QString(max, u'p') + QStringLiteral("qq"));
        feld->paste();
        EXPECT_EQ(feld->text(), QString(max, u'p') + (max == 300 ? QStringLiteral("qq") : QString()));
        // One '*' per character shows that all three fields echo as passwords.
        EXPECT_EQ(feld->displayText(), QString(feld->text().size(), u'*'));
    }
}

struct PasswortAmServer : testing::Test {
    Meldungen boxen;
    ServerUmgebung u;
    std::unique_ptr<Station> p;
    void SetUp() override
    {
        // Gives row LNr 4 the login anna and the encrypted password "alt"; exactly one row must
        // change.
        ASSERT_EQ(u.aendere_datenbank(
                      QStringLiteral("UPDATE tab_Mitarbeiter SET Login = 'anna', Passwort = ?, Anzeige = 'Anna' WHERE LNr = 4"),
                      {verschluesseln(QStringLiteral("alt"), u.gemeinsam.g_schluessel)}), 1);
        // The port is read before stopping, so the restarted server and the new station use the
        // same one.
        const uint16_t port = u.port();
        u.server->stoppe();
        u.gemeinsam.g_port = port;
        ASSERT_TRUE(u.server->starte());
        p = std::make_unique<Station>(port);
        p->verbinde();
        p->anmelden(QStringLiteral("anna"), QStringLiteral("alt"));
        // Number 4 proves the login matched the row changed above.
        ASSERT_EQ(p->a.benutzer_nr(), 4);
    }
    // The answer to a login with this password on a new connection.
    QString login_mit(const QString& passwort)
    {
        // A separate raw connection, so the station's own session is left untouched by these test
        // logins.
        auto g = u.verbinde();
        g->sende(QStringLiteral("LOGIN\tanna\t") + passwort + QStringLiteral("\t0"));
        return g->erwarte("LOGIN_STATUS");
    }
};

TEST_F(PasswortAmServer, NeuesPasswortGiltBeimNaechstenAnmelden)
{
    Form5 f(p->a, boxen.dienst);
    kind<QLineEdit>(f, "txt_pw_alt")->setText("alt");
    kind<QLineEdit>(f, "txt_pw_neu", 0)->setText("neu");
    kind<QLineEdit>(f, "txt_pw_neu", 1)->setText("neu");
    f.cmd_save_mitarbeiter_Click();
    // The remembered password changes only when the server answers, so the test waits for it
    // rather than checking right after the click.
    ASSERT_TRUE(warte_bis([&] { return p->a.passwort() == QStringLiteral("neu"); }));

    // After the change, the old password is answered with status 2 and the new one with status 0.
    EXPECT_TRUE(login_mit("alt").startsWith("LOGIN_STATUS\t2\t"));
    EXPECT_TRUE(login_mit("neu").startsWith("LOGIN_STATUS\t0\t"));
}

// A password of the full 20 characters pasted behind a TAB is stored whole:
// the person logs in with what he pasted.
TEST_F(PasswortAmServer, EingefuegtesPasswortGiltGanz)
{
    // Exactly 20 characters, the limit the new fields keep.
    const QString neu = QStringLiteral("abcdefghij0123456789");
    Form5 f(p->a, boxen.dienst);
    kind<QLineEdit>(f, "txt_pw_alt")->setText("alt");
    // The same clipboard text goes into both new fields. The leading TAB is dropped, so both hold
    // all 20 characters and match.
    QApplication::clipboard()->setText(QStringLiteral("\t") + neu);
    kind<QLineEdit>(f, "txt_pw_neu", 0)->paste();
    kind<QLineEdit>(f, "txt_pw_neu", 1)->paste();
    f.cmd_save_mitarbeiter_Click();
    ASSERT_TRUE(warte_bis([&] { return p->a.passwort() == neu; }));
    EXPECT_TRUE(login_mit(neu).startsWith("LOGIN_STATUS\t0\t"));
}

}  // namespace
