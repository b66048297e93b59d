// The settings window: loading, each page's save, rights, colours, help, and
// status names and colours, MSNs and the administrator password at a real server.
#include "dialog_hilfen.h"
#include "common/protokoll.h"
#include "common/text.h"
#include "widgets/eingabe.h"
#include "dialogs/einstellungen.h"
#include "server/server_umgebung.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The fixture builds each window afresh on workstation p, with message boxes recorded in boxen.
// Form_Load fills the fields from what p knows at that point, which is why the tests set state
// first and only then call neues_fenster.
struct Einstellungen : testing::Test {
    Meldungen boxen;
    Station p;
    std::unique_ptr<Form2> neues_fenster()
    {
        auto f = std::make_unique<Form2>(p.a, boxen.dienst);
        f->Form_Load();
        return f;
    }
};

TEST_F(Einstellungen, ZeigtWasDerPlatzWeiss)
{
    p.a.optionen().schreibe(ini::IST_SERVER, "1");
    p.a.optionen().setze_server_ip(QStringLiteral("localhost"));
    StatusListe status;
    for (int i = 0; i < ANZ_STATUS; ++i)
        status[i] = {QStringLiteral("S%1").arg(i), 0x010101 * i};
    p.a.verarbeite_antwort(baue_neue_farben(status));
    MsnListe msn;
    msn[3] = QStringLiteral("123983");
    p.a.verarbeite_antwort(baue_neue_msn(msn));
    p.a.optionen().setze_capi_aktiv(1);
    p.a.optionen().setze_capi_debug(2);  // only 1 shows as checked
    auto f = neues_fenster();
    // The server role and address come from the options, and the window opens on tab 0.
    EXPECT_TRUE(kind<QCheckBox>(*f, "check_server")->isChecked());
    EXPECT_EQ(kind<Adressfeld>(*f, "txt_server")->text(), QStringLiteral("localhost"));
    EXPECT_EQ(kind<QTabWidget>(*f, "SSTab1")->currentIndex(), 0);
    EXPECT_EQ(kind<QLineEdit>(*f, "status_text", 5)->text(), QStringLiteral("S5"));
    EXPECT_EQ(f->feldfarbe(5), 0x050505);
    // Status 19 would be 19 * 0x010101 = 0x131313, yet the window shows grey 8421504 and hides its
    // colour button.
    EXPECT_EQ(f->feldfarbe(19), 8421504);
    EXPECT_TRUE(kind<QPushButton>(*f, "cmd_fms_farbe", 19)->isHidden());
    EXPECT_EQ(kind<QLabel>(*f, "label_status", 3)->text(), QStringLiteral("S3"));
    // MSN 3 was set by the NEUE_MSN answer, not by the options.
    EXPECT_EQ(kind<QLineEdit>(*f, "txt_msn", 3)->text(), QStringLiteral("123983"));
    EXPECT_TRUE(kind<QCheckBox>(*f, "Check1", 0)->isChecked());
    EXPECT_FALSE(kind<QCheckBox>(*f, "Check1", 1)->isChecked());
    EXPECT_FALSE(kind<QCheckBox>(*f, "Check1", 2)->isChecked());
    // The old administrator password is typed masked.
    EXPECT_EQ(kind<QLineEdit>(*f, "txt_pw_alt")->echoMode(), QLineEdit::Password);
}

// Every field whose text goes into a request: what is dropped does not count
// against the length; password fields show "*".
struct Feldfall {
    const char* name;
    // Finds the field in a loaded window; a lambda without captures converts to this function
    // pointer.
    QLineEdit* (*feld)(Form2&);
    int max;  // 0: no limit of its own
    bool passwort;
};
// Lets failing cases print by name instead of as raw bytes.
void PrintTo(const Feldfall& f, std::ostream* os) { *os << f.name; }
// Combines the fixture with the case parameter, so each case gets a fresh workstation and window.
class Felder : public Einstellungen, public testing::WithParamInterface<Feldfall> {};

TEST_P(Felder, EingefuegtesBehaeltNachDemAbstreifenSeineLaenge)
{
    const auto& fall = GetParam();
    auto f = neues_fenster();
    QLineEdit* feld = fall.feld(*f);
    const int bleibt = fall.max > 0 ? fall.max : 300;
    // The clipboard holds a TAB, a control character, CR LF and Ω, which Windows-1252 lacks,
    // followed by the k's; a limited field gets 3 more k's than it may hold. For txt_pw_neu with
    // max 20 that is 5 dropped characters and 23 k's, of which exactly 20 must stay, so dropped
    // characters take no room. An unlimited field must keep all 300.
    QApplication::clipboard()->setText(QStringLiteral("\t\x05\r\n\u03A9") + QString(bleibt + (fall.max > 0 ? 3 : 0), u'k'));
    feld->paste();
    EXPECT_EQ(feld->text(), QString(bleibt, u'k'));
    // Password fields must show one '*' for each kept character.
    EXPECT_EQ(feld->displayText(), QString(bleibt, fall.passwort ? u'*' : u'k'));
}

INSTANTIATE_TEST_SUITE_P(Faelle, Felder, testing::Values(
    Feldfall{"status_0", [](Form2& f) { return kind<QLineEdit>(f, "status_text", 0); }, MAX_TEXT, false},
    Feldfall{"status_19", [](Form2& f) { return kind<QLineEdit>(f, "status_text", 19); }, MAX_TEXT, false},
    Feldfall{"msn_0", [](Form2& f) { return kind<QLineEdit>(f, "txt_msn", 0); }, MAX_TEXT, false},
    Feldfall{"msn_9", [](Form2& f) { return kind<QLineEdit>(f, "txt_msn", 9); }, MAX_TEXT, false},
    Feldfall{"pw_alt", [](Form2& f) { return kind<QLineEdit>(f, "txt_pw_alt"); }, 0, true},
    Feldfall{"pw_neu", [](Form2& f) { return kind<QLineEdit>(f, "txt_pw_neu", 0); }, 20, true},
    Feldfall{"pw_wiederholt", [](Form2& f) { return kind<QLineEdit>(f, "txt_pw_neu", 1); }, 20, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Einstellungen, VorDenErstenFarbenLeerUndSchwarz)
{
    auto f = neues_fenster();
    // Before any NEUE_FARBEN answer has arrived, each status below STATUS_FREI has an empty name
    // and colour 0.
    for (int i = 0; i < STATUS_FREI; ++i) {
        EXPECT_TRUE(kind<QLineEdit>(*f, "status_text", i)->text().isEmpty());
        EXPECT_EQ(f->feldfarbe(i), 0);
    }
}

struct Serverfall {
    const char* name;
    QString adresse;
    bool server;
    // What server_ip() returns after saving.
    QString ip_danach;
};
void PrintTo(const Serverfall& f, std::ostream* os) { *os << f.name; }
class Serverseite : public Einstellungen, public testing::WithParamInterface<Serverfall> {};

TEST_P(Serverseite, SchreibtRolleUndAdresse)
{
    const auto& fall = GetParam();
    auto f = neues_fenster();
    kind<Adressfeld>(*f, "txt_server")->setText(fall.adresse);
    kind<QCheckBox>(*f, "check_server")->setChecked(fall.server);
    kind<QPushButton>(*f, "cmd_save_server")->click();
    // The address is written as typed and the role as "1" or "0", and no message box appears, not
    // even for an empty address.
    EXPECT_EQ(p.a.optionen().lese(ini::SERVER_IP), fall.adresse);
    EXPECT_EQ(p.a.optionen().lese(ini::IST_SERVER), fall.server ? "1" : "0");
    EXPECT_EQ(p.a.optionen().server_ip(), fall.ip_danach);
    EXPECT_TRUE(boxen.liste.empty());
}

INSTANTIATE_TEST_SUITE_P(Faelle, Serverseite, testing::Values(
    Serverfall{"adresse", "192.168.1.5", false, "192.168.1.5"},
    Serverfall{"name", "tafel-pc", false, "tafel-pc"},
    // The address is stored all the same; the workstation itself uses localhost.
    Serverfall{"server", "192.168.1.5", true, "localhost"},
    Serverfall{"leer", "", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Rights on the pages: pages 0 and 3 for everyone, 1 and 2 only with the right to change settings.
struct Rechtefall {
    const char* name;
    // The rights value handed to login_vom_server; among the cases only 1 grants the pages.
    int16_t einstellen;
    int16_t benutzer_nr;
    bool erlaubt;
};
void PrintTo(const Rechtefall& f, std::ostream* os) { *os << f.name; }
class Rechte : public Einstellungen, public testing::WithParamInterface<Rechtefall> {};

TEST_P(Rechte, SeitenEinsUndZweiNurMitDemRecht)
{
    const auto& fall = GetParam();
    RohServer roh;
    p.gemeinsam.g_port = roh.port();
    p.verbinde();
    // Waits for the first message sent on connect; mid(1) below leaves it out of the comparison.
    ASSERT_TRUE(roh.warte_auf(1));
    // With both values 0 no login is made, so the niemand_angemeldet case stays logged out.
    if (fall.einstellen != 0 || fall.benutzer_nr != 0)
        login_vom_server(p.a, 0, fall.einstellen, fall.benutzer_nr);
    // CAPI_AKTIV starts at 0 so that a save of the mobile page can be seen turning it to 1.
    p.a.optionen().schreibe(ini::CAPI_AKTIV, "0");
    auto f = neues_fenster();
    kind<QLineEdit>(*f, "status_text", 0)->setText(QStringLiteral("Da"));
    kind<QLineEdit>(*f, "txt_msn", 0)->setText(QStringLiteral("4711"));
    kind<QCheckBox>(*f, "Check1", 0)->setChecked(true);
    kind<QPushButton>(*f, "cmd_save_statusfarben")->click();
    kind<QPushButton>(*f, "cmd_save_handy")->click();
    kind<Adressfeld>(*f, "txt_server")->setText(QStringLiteral("tafel"));
    kind<QPushButton>(*f, "cmd_save_server")->click();
    kind<QLineEdit>(*f, "txt_pw_neu", 0)->setText(QStringLiteral("x"));
    kind<QLineEdit>(*f, "txt_pw_neu", 1)->setText(QStringLiteral("x"));
    kind<QPushButton>(*f, "cmd_save_admin_PW")->click();

    // The password request is sent last, so once it has arrived every earlier request on the same
    // connection has too, and the list of keywords is complete.
    roh.erwarte(QStringLiteral("NEUES_PASSWORT"));
    const QStringList gesendet = roh.empfangen.mid(1);
    QStringList woerter;
    for (const QString& m : gesendet)
        woerter << schluesselwort(m);
    // The server page saves whatever the rights.
    EXPECT_EQ(p.a.optionen().lese(ini::SERVER_IP), "tafel");
    if (fall.erlaubt) {
        EXPECT_EQ(woerter, (QStringList{"NEUE_FARBEN", "NEUE_MSN", "NEUES_PASSWORT"}));
        EXPECT_TRUE(boxen.liste.empty());
        EXPECT_EQ(p.gemeinsam.status_liste[0].Name, "Da");
        EXPECT_EQ(p.a.optionen().lese(ini::CAPI_AKTIV), "1");
        EXPECT_EQ(p.a.optionen().capi_aktiv(), 1);
    } else {
        EXPECT_EQ(woerter, (QStringList{"NEUES_PASSWORT"}));
        // One refusal each comes from the status page and the mobile page, and neither changes
        // local state or redraws the status list.
        EXPECT_EQ(boxen.texte(), (QStringList{"Nicht erlaubt", "Nicht erlaubt"}));
        EXPECT_EQ(boxen.liste[0].titel, "Tablomat");
        EXPECT_TRUE(p.gemeinsam.status_liste[0].Name.isEmpty());
        EXPECT_EQ(p.a.optionen().lese(ini::CAPI_AKTIV), "0");
        EXPECT_EQ(p.a.optionen().capi_aktiv(), 0);
        EXPECT_FALSE(p.ui.aufrufe.contains("zeige_statusliste"));
    }
    // The administrator page closes the window.
    EXPECT_FALSE(f->isVisible());
}

// recht_zwei_ist_nicht_eins shows that, of the values tried, only 1 counts as the right; the
// administrator case is user 0 with that right.
INSTANTIATE_TEST_SUITE_P(Faelle, Rechte, testing::Values(
    Rechtefall{"niemand_angemeldet", 0, 0, false},
    Rechtefall{"benutzer_ohne_recht", 0, 6, false},
    Rechtefall{"recht_zwei_ist_nicht_eins", 2, 6, false},
    Rechtefall{"benutzer_mit_recht", 1, 6, true},
    Rechtefall{"administrator", 1, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Einstellungen, FarbeAusDemDialogGiltErstBeimSpeichern)
{
    RohServer roh;
    p.gemeinsam.g_port = roh.port();
    p.verbinde();
    login_vom_server(p.a, 0, 1);
    // Starts from the current list, so only status 2's colour changes.
    StatusListe status = p.gemeinsam.status_liste;
    status[2].Farbe = 0x0000FF;
    p.a.verarbeite_antwort(baue_neue_farben(status));
    // Cleared so that the check at the end sees only the redraw caused by saving.
    p.ui.aufrufe.clear();
    auto f = neues_fenster();
    {
        // A cancelled dialog must open fully with the current colour 0x0000FF as its start, and it
        // leaves the field as it was.
        Farbwahlen abgebrochen({false, 0});
        kind<QPushButton>(*f, "cmd_fms_farbe", 2)->click();
        ASSERT_EQ(abgebrochen.gefragt.size(), 1u);
        EXPECT_EQ(abgebrochen.gefragt[0].farbe, 0x0000FF);
        EXPECT_NE(abgebrochen.gefragt[0].flags & CC_FULLOPEN, 0u);
        EXPECT_EQ(f->feldfarbe(2), 0x0000FF);
    }
    {
        // The answer is not confirmed, so Farbwahlen never writes 0x00FF00 into the choice, and
        // the answer's differing second value changes nothing either.
        Farbwahlen fehler({false, 0xFFFF}, 0x00FF00);
        kind<QPushButton>(*f, "cmd_fms_farbe", 2)->click();
        EXPECT_EQ(f->feldfarbe(2), 0x0000FF);
    }
    Farbwahlen gewaehlt({true}, 0x123456);
    kind<QPushButton>(*f, "cmd_fms_farbe", 2)->click();
    EXPECT_EQ(f->feldfarbe(2), 0x123456);
    EXPECT_EQ(p.gemeinsam.status_liste[2].Farbe, 0x0000FF);  // not yet

    kind<QPushButton>(*f, "cmd_save_statusfarben")->click();
    const QString farben = roh.erwarte(QStringLiteral("NEUE_FARBEN"));
    const QStringList f2 = felder(farben);
    // There are 42 fields: the keyword, 20 names, 20 colours and the empty one behind the closing
    // TAB, so status 2's colour sits at 21 + 2.
    ASSERT_EQ(f2.size(), 42);
    EXPECT_EQ(f2[21 + 2], QString::number(0x123456));
    // Status 19 always goes out grey; the message ends with a TAB.
    EXPECT_EQ(f2[21 + 19], "8421504");
    EXPECT_TRUE(f2[41].isEmpty());
    // After the save the local list takes the chosen colour, and status 19 takes its grey.
    EXPECT_EQ(p.gemeinsam.status_liste[2].Farbe, 0x123456);
    EXPECT_EQ(p.gemeinsam.status_liste[19].Farbe, 8421504);
    EXPECT_TRUE(p.ui.aufrufe.contains("zeige_statusliste"));
}

TEST_F(Einstellungen, OhneVerbindungGiltEsNurHier)
{
    // Logged in with the right but never connected, the save changes the local list and redraws it
    // without a server.
    login_vom_server(p.a, 0, 1);
    p.ui.aufrufe.clear();
    auto f = neues_fenster();
    kind<QLineEdit>(*f, "status_text", 4)->setText(QStringLiteral("Urlaub"));
    kind<QPushButton>(*f, "cmd_save_statusfarben")->click();
    EXPECT_EQ(p.gemeinsam.status_liste[4].Name, "Urlaub");
    EXPECT_TRUE(p.ui.aufrufe.contains("zeige_statusliste"));
    // The window shows it when opened again.
    EXPECT_EQ(kind<QLineEdit>(*neues_fenster(), "status_text", 4)->text(), "Urlaub");
}

TEST_F(Einstellungen, HandySeiteSchreibtDieOptionenUndLaesstDieMsnListe)
{
    RohServer roh;
    p.gemeinsam.g_port = roh.port();
    p.verbinde();
    login_vom_server(p.a, 0, 1);
    auto f = neues_fenster();
    kind<QLineEdit>(*f, "txt_msn", 0)->setText(QStringLiteral("123980"));
    kind<QCheckBox>(*f, "Check1", 1)->setChecked(true);
    kind<QCheckBox>(*f, "Check1", 2)->setChecked(true);
    kind<QPushButton>(*f, "cmd_save_handy")->click();
    // Ten MSN fields, each closed by a TAB, with only the first filled.
    EXPECT_EQ(roh.erwarte(QStringLiteral("NEUE_MSN")), "NEUE_MSN\t123980\t\t\t\t\t\t\t\t\t\t");
    // Check1 0 is left unchecked here, so CAPI_AKTIV is saved as 0, while the two checked boxes
    // write 1.
    EXPECT_EQ(p.a.optionen().lese(ini::CAPI_AKTIV), "0");
    EXPECT_EQ(p.a.optionen().lese(ini::CAPI_RUECKRUF), "1");
    EXPECT_EQ(p.a.optionen().lese(ini::CAPI_DEBUG), "1");
    EXPECT_EQ(p.a.optionen().capi_rueckruf(), 1);
    EXPECT_EQ(p.a.optionen().capi_debug(), 1);
    EXPECT_TRUE(p.gemeinsam.msn_liste[0].isEmpty());  // it comes back from the server
}

struct Adminfall {
    const char* name;
    // The two new-password fields; gesendet tells whether the request must go out.
    QString neu0, neu1;
    bool gesendet;
};
void PrintTo(const Adminfall& f, std::ostream* os) { *os << f.name; }
class Adminseite : public Einstellungen, public testing::WithParamInterface<Adminfall> {};

TEST_P(Adminseite, VergleichtOhneGrossUndKlein)
{
    const auto& fall = GetParam();
    RohServer roh;
    p.gemeinsam.g_port = roh.port();
    p.verbinde();
    auto f = neues_fenster();
    // Shown, so that closing on success can be seen through isVisible.
    f->show();
    kind<QLineEdit>(*f, "txt_pw_alt")->setText(QStringLiteral("Alt"));
    kind<QLineEdit>(*f, "txt_pw_neu", 0)->setText(fall.neu0);
    kind<QLineEdit>(*f, "txt_pw_neu", 1)->setText(fall.neu1);
    kind<QPushButton>(*f, "cmd_save_admin_PW")->click();
    if (fall.gesendet) {
        // The request carries the old password and the second field's text, so the case
        // nur_gross_klein sends GRÜN; two empty fields count as equal.
        EXPECT_EQ(roh.erwarte(QStringLiteral("NEUES_PASSWORT")), "NEUES_PASSWORT\tAlt\t" + fall.neu1);
        EXPECT_FALSE(f->isVisible());
        EXPECT_TRUE(boxen.liste.empty());
    } else {
        EXPECT_EQ(boxen.texte(), QStringList{"Die Passw\u00F6rter stimmen nicht \u00FCberein"});
        // On a mismatch the window stays open with the typed text kept.
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(kind<QLineEdit>(*f, "txt_pw_neu", 0)->text(), fall.neu0);
    }
}

INSTANTIATE_TEST_SUITE_P(Faelle, Adminseite, testing::Values(
    Adminfall{"gleich", "Neu", "Neu", true},
    Adminfall{"nur_gross_klein", "gr\u00FCn", "GR\u00DCN", true},
    Adminfall{"beide_leer", "", "", true},
    Adminfall{"verschieden", "neu1", "neu2", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Einstellungen, HilfeNenntDenErstenStatus)
{
    // Runs once with a named first status and once with an empty one.
    for (const QString& name : {QStringLiteral("Anwesend"), QString()}) {
        boxen.liste.clear();
        StatusListe status = p.gemeinsam.status_liste;
        status[0].Name = name;
        // The answer sets status 0's name before each window is built.
        p.a.verarbeite_antwort(baue_neue_farben(status));
        kind<QPushButton>(*neues_fenster(), "SonicClick1")->click();
        ASSERT_EQ(boxen.liste.size(), 1u);
        const Meldung& b = boxen.liste[0];
        EXPECT_EQ(b.titel, "Hilfe");
        EXPECT_EQ(b.symbol, MeldungsSymbol::information);
        const QStringList zeilen = b.text.split(QStringLiteral("\r\n"));
        // The help text has 12 lines split by CR LF: the first ends in a space, the sixth is
        // empty, and the last names status 0 in angle brackets, giving "<>" when the name is
        // empty.
        ASSERT_EQ(zeilen.size(), 12);
        EXPECT_TRUE(zeilen[0].endsWith(u' '));
        EXPECT_TRUE(zeilen[5].isEmpty());
        EXPECT_EQ(zeilen[11], "Dadurch wird der Status von Harkel auf: <" + name + "> gesetzt.");
    }
}

TEST_F(Einstellungen, NavigationZeigtDieSeiten)
{
    auto f = neues_fenster();
    f->show();
    // SonicClick2 n shows tab n for n from 0 to 3, and page 1 puts the focus on the first status
    // name; button 4 closes the window.
    kind<QPushButton>(*f, "SonicClick2", 1)->click();
    EXPECT_EQ(kind<QTabWidget>(*f, "SSTab1")->currentIndex(), 1);
    EXPECT_EQ(f->focusWidget(), kind<QLineEdit>(*f, "status_text", 0));
    kind<QPushButton>(*f, "SonicClick2", 3)->click();
    EXPECT_EQ(kind<QTabWidget>(*f, "SSTab1")->currentIndex(), 3);
    kind<QPushButton>(*f, "SonicClick2", 2)->click();
    EXPECT_EQ(kind<QTabWidget>(*f, "SSTab1")->currentIndex(), 2);
    kind<QPushButton>(*f, "SonicClick2", 0)->click();
    EXPECT_EQ(kind<QTabWidget>(*f, "SSTab1")->currentIndex(), 0);
    kind<QPushButton>(*f, "SonicClick2", 4)->click();
    EXPECT_FALSE(f->isVisible());
}

// Enter in a field presses no button: a page saves only with its own "Speichern".
struct Enterfall {
    const char* name;
    // The tab shown before the keys are sent.
    int seite;
    const char* feld;
    int n;  // the field's number in its row; -1 for a single field
};
void PrintTo(const Enterfall& f, std::ostream* os) { *os << f.name; }
class Enter : public Einstellungen, public testing::WithParamInterface<Enterfall> {};

TEST_P(Enter, DrueckenKeinenKnopf)
{
    const auto& fall = GetParam();
    login_vom_server(p.a, 0, 1);
    auto f = neues_fenster();
    f->show();
    // Navigation happens before the buttons are watched, so its own click is not counted.
    kind<QPushButton>(*f, "SonicClick2", fall.seite)->click();
    QStringList geklickt;
    for (QPushButton* k : f->findChildren<QPushButton*>())
        QObject::connect(k, &QPushButton::clicked, f.get(), [&geklickt, k] { geklickt << k->objectName(); });
    // A negative n picks the single field by name alone.
    QLineEdit* feld = fall.n < 0 ? kind<QLineEdit>(*f, fall.feld) : kind<QLineEdit>(*f, fall.feld, fall.n);
    feld->setFocus();
    // Both the main Return key and the keypad Enter are sent to the focused field.
    for (const Qt::Key taste : {Qt::Key_Return, Qt::Key_Enter}) {
        QKeyEvent druck(QEvent::KeyPress, taste, Qt::NoModifier);
        QApplication::sendEvent(feld, &druck);
    }
    EXPECT_EQ(geklickt, QStringList{});
    // The window must stay open, so nothing closed it.
    EXPECT_TRUE(f->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Seiten, Enter, testing::Values(
    Enterfall{"adresse", 0, "txt_server", -1},
    Enterfall{"statusname", 1, "status_text", 4},
    Enterfall{"msn", 2, "txt_msn", 0},
    Enterfall{"passwort", 3, "txt_pw_neu", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// At a real server

struct AmServer : testing::Test {
    Meldungen boxen;
    ServerUmgebung u;
    // Two workstations on the same running server: hier makes the changes, and dort must receive
    // them.
    std::unique_ptr<Station> hier = std::make_unique<Station>(u.port());
    std::unique_ptr<Station> dort = std::make_unique<Station>(u.port());
    std::unique_ptr<Form2> fenster()
    {
        auto f = std::make_unique<Form2>(hier->a, boxen.dienst);
        f->Form_Load();
        return f;
    }
};

TEST_F(AmServer, StatusnamenUndFarbenErreichenDenZweitenPlatz)
{
    hier->verbinde();
    dort->verbinde();
    hier->anmelden({}, {}, true);
    auto f = fenster();
    kind<QLineEdit>(*f, "status_text", 7)->setText(QStringLiteral("Au\u00DFer Haus"));
    // A TAB pasted into a name would have split the request: it is dropped.
    kind<QLineEdit>(*f, "status_text", 8)->clear();
    kind<QLineEdit>(*f, "status_text", 8)->insert(QStringLiteral("Pause\t1"));
    Farbwahlen wahl({true}, 0x00A5FF);
    kind<QPushButton>(*f, "cmd_fms_farbe", 7)->click();
    kind<QPushButton>(*f, "cmd_save_statusfarben")->click();
    // The names reach dort asynchronously through the server, hence the wait before the other
    // checks.
    ASSERT_TRUE(warte_bis([&] { return dort->gemeinsam.status_liste[7].Name == QStringLiteral("Au\u00DFer Haus"); }));
    EXPECT_EQ(dort->gemeinsam.status_liste[7].Farbe, 0x00A5FF);
    EXPECT_EQ(dort->gemeinsam.status_liste[8].Name, "Pause1");
    // The server's own list holds the new colour too.
    EXPECT_EQ(u.gemeinsam.status_liste[7].Farbe, 0x00A5FF);
}

TEST_F(AmServer, MsnKommenAuchZumSender)
{
    hier->verbinde();
    dort->verbinde();
    hier->anmelden({}, {}, true);
    auto f = fenster();
    kind<QLineEdit>(*f, "txt_msn", 1)->setText(QStringLiteral("123981"));
    kind<QPushButton>(*f, "cmd_save_handy")->click();
    // The sender gets its MSN only when it comes back from the server, like any other workstation.
    ASSERT_TRUE(warte_bis([&] { return hier->gemeinsam.msn_liste[1] == QStringLiteral("123981"); }));
    ASSERT_TRUE(warte_bis([&] { return dort->gemeinsam.msn_liste[1] == QStringLiteral("123981"); }));
}

TEST_F(AmServer, NeuesAdminPasswortGiltBeimNaechstenAnmelden)
{
    hier->verbinde();
    auto f = fenster();
    // The old password is empty, and the two new ones differ only in case; the server must store
    // the second, Geheim.
    kind<QLineEdit>(*f, "txt_pw_alt")->setText(QString());
    kind<QLineEdit>(*f, "txt_pw_neu", 0)->setText(QStringLiteral("geheim"));
    kind<QLineEdit>(*f, "txt_pw_neu", 1)->setText(QStringLiteral("Geheim"));
    kind<QPushButton>(*f, "cmd_save_admin_PW")->click();
    // Waits until the server itself holds the new password before logging in against it.
    ASSERT_TRUE(warte_bis([&] { return u.server->blick().admin_passwort() == QStringLiteral("Geheim"); }));

    auto g = u.verbinde();
    // The login is checked with case: the first field's spelling gets status 3, and the stored one
    // gets status 0.
    g->sende("LOGIN\t\tgeheim\t1");
    EXPECT_TRUE(g->erwarte("LOGIN_STATUS").startsWith("LOGIN_STATUS\t3\t"));
    g->sende("LOGIN\t\tGeheim\t1");
    EXPECT_TRUE(g->erwarte("LOGIN_STATUS").startsWith("LOGIN_STATUS\t0\t1\t1\t"));
}

}  // namespace
