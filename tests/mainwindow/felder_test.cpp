// The main window's fields whose text goes into a request: what a person types
// or pastes into the info field and the login name, and what the server gets.
#include "fenster_hilfen.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>

// The cases below leave most members at their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// Handed straight to verarbeite_antwort in the info cases, before the board arrives, so that the
// cell menu and the status frame become available.
const QString ADMIN_LOGIN = QStringLiteral("LOGIN_STATUS\t0\t1\t1\t\t\t0\t0\t");

enum class Wie { getippt, eingefuegt };
enum class Feld { info_status, info_ok, login };

struct Feldfall {
    const char* name;
    Feld feld;
    Wie wie;
    QString eingabe;
    // The tab-separated request expected from the single case, after the clock field is masked.
    QString gesendet;  // with the workstation's clock in STATUS_NEU as "*"
};
void PrintTo(const Feldfall& f, std::ostream* os) { *os << f.name; }

class Hauptfenster : public FensterTest, public testing::WithParamInterface<Feldfall> {
protected:
    void SetUp() override
    {
        f = neues_fenster();
        f->resize(1055, 742);
        f->show();
        verbinde(f, roh.port());
        // Waits for HIER_MEIN_NAME so that the connection is up before a case starts typing.
        ASSERT_FALSE(roh.erwarte("HIER_MEIN_NAME").isEmpty());
    }

    static void gib_ein(QLineEdit* feld, Wie wie, const QString& text)
    {
        feld->setFocus();
        if (wie == Wie::eingefuegt) {
            // Pasting goes through the clipboard and the field's own paste. Typing below sends one
            // key press per QChar, with key 0 and only the character as text.
            QApplication::clipboard()->setText(text);
            feld->paste();
            return;
        }
        for (const QChar c : text) {
            QKeyEvent taste(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(feld, &taste);
        }
    }

    RohServer roh;
    Programmlauf f;
};

TEST_P(Hauptfenster, SchicktWasDasFeldZeigt)
{
    const Feldfall& fall = GetParam();
    if (fall.feld == Feld::login) {
        gib_ein(kind<QLineEdit>(*f, "txt_login"), fall.wie, fall.eingabe);
        kind<QPushButton>(*f, "cmd_anmelden")->click();
    } else {
        f.client().verarbeite_antwort(ADMIN_LOGIN);
        brett_vom_server(f.client(), std::vector<MitarbeiterDaten>{{.Anzeige = "Meier"}});
        f->grid_Mitarbeiter_MouseDown(1, 1, 2);  // the cell menu of place 0
        ASSERT_TRUE(kind<QFrame>(*f, "frame_status")->isVisible());
        gib_ein(kind<QLineEdit>(*f, "txt_info"), fall.wie, fall.eingabe);
        if (fall.feld == Feld::info_status)
            kind<QPushButton>(*f, "SonicClick1", 3)->click();
        else
            kind<QPushButton>(*f, "cmd_info")->click();
    }
    // The fourth field of STATUS_NEU holds the workstation's clock, which differs on each run, so
    // it is replaced by "*" before the compare.
    QStringList liste = gesendet(f, roh);
    for (QString& p : liste) {
        QStringList teile = p.split('\t');
        if (teile[0] == "STATUS_NEU" && teile.size() > 3)
            teile[3] = "*";
        p = teile.join('\t');
    }
    // Exactly one request is expected per case.
    EXPECT_EQ(liste, QStringList{fall.gesendet});
}

const QString TAB_TEXT = QStringLiteral("Urlaub\tbis Montag");
// The tabs and the control characters \x02 to \x05 are expected to vanish from what is sent,
// leaving "vorneINFO_NEU1eingeschleust" as plain text.
const QString EINGESCHLEUST = QStringLiteral("vorne\x02\x02\x02\x03\x03\x03\x04\x04\x04\x04\x05INFO_NEU\t1\teingeschleust");
// CR and LF are expected to be dropped: "erste\r\nzweite\n" is sent as "erstezweite".
const QString ZEILEN = QStringLiteral("erste\r\nzweite\n");
// The non-Latin characters are expected to be dropped while both spaces remain, giving "Raum 3  "
// whether pasted or typed.
const QString FREMD = QStringLiteral("Raum \u03A93 \u05E9\u05DC\u05D5\u05DD \u0627");

INSTANTIATE_TEST_SUITE_P(Faelle, Hauptfenster, testing::Values(
    Feldfall{"status_tab", Feld::info_status, Wie::eingefuegt, TAB_TEXT, "STATUS_NEU\t0\t3\t*\tUrlaubbis Montag"},
    Feldfall{"status_marken", Feld::info_status, Wie::eingefuegt, EINGESCHLEUST,
             "STATUS_NEU\t0\t3\t*\tvorneINFO_NEU1eingeschleust"},
    Feldfall{"status_zeilen", Feld::info_status, Wie::eingefuegt, ZEILEN, "STATUS_NEU\t0\t3\t*\terstezweite"},
    Feldfall{"status_fremd_getippt", Feld::info_status, Wie::getippt, FREMD, "STATUS_NEU\t0\t3\t*\tRaum 3  "},
    Feldfall{"info_tab", Feld::info_ok, Wie::eingefuegt, TAB_TEXT, "INFO_NEU\t0\tUrlaubbis Montag"},
    Feldfall{"info_marken", Feld::info_ok, Wie::eingefuegt, EINGESCHLEUST, "INFO_NEU\t0\tvorneINFO_NEU1eingeschleust"},
    Feldfall{"info_zeilen", Feld::info_ok, Wie::eingefuegt, ZEILEN, "INFO_NEU\t0\terstezweite"},
    Feldfall{"info_fremd_eingefuegt", Feld::info_ok, Wie::eingefuegt, FREMD, "INFO_NEU\t0\tRaum 3  "},
    Feldfall{"info_fremd_getippt", Feld::info_ok, Wie::getippt, FREMD, "INFO_NEU\t0\tRaum 3  "},
    Feldfall{"login_tab", Feld::login, Wie::eingefuegt, QStringLiteral("meier\tgeheim"), "LOGIN\tmeiergeheim\t\t0"},
    Feldfall{"login_marken", Feld::login, Wie::eingefuegt, QStringLiteral("mei\x05" "er\x02"), "LOGIN\tmeier\t\t0"},
    Feldfall{"login_zeilen", Feld::login, Wie::eingefuegt, QStringLiteral("meier\r\n"), "LOGIN\tmeier\t\t0"},
    Feldfall{"login_fremd_getippt", Feld::login, Wie::getippt, QStringLiteral("m\u0435ier"), "LOGIN\tmier\t\t0"}),
    [](const auto& info) { return std::string(info.param.name); });

// The info field takes at most 255 characters, pasted or typed.
TEST_F(FensterTest, InfofeldNimmtHoechstens255Zeichen)
{
    auto f = neues_fenster();
    // 300 characters are pasted, and the field keeps the first 255.
    QApplication::clipboard()->setText(QString(300, u'i'));
    kind<QLineEdit>(*f, "txt_info")->paste();
    EXPECT_EQ(kind<QLineEdit>(*f, "txt_info")->text(), QString(255, u'i'));
}

}  // namespace
