// The main window's start-up and shutdown, its login box, and two windows
// that meet at the server one of them runs.
#include "dialogs/einstellungen.h"
#include "fenster_hilfen.h"
#include "ist_server_faelle.h"
#include "isdn/vermittlung.h"
#include "widgets/sev_grid.h"
#include "server/crypt_text.h"
#include "server/datenbank.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <optional>
#include <utility>

namespace {

// Collects a list widget's item texts in order, so whole lists can be compared in one assertion.
QStringList eintraege(const QListWidget* liste)
{
    QStringList t;
    for (int i = 0; i < liste->count(); ++i)
        t << liste->item(i)->text();
    return t;
}

// ---------------------------------------------------------------------------
// Start-up

class Start : public FensterTest {};

TEST_F(Start, OhneEinstellungenEinPlatzOhneServer)
{
    auto f = neues_fenster();
    // With no settings file there is no server address and no local server, and the board starts
    // at the smallest size of 2 x 5.
    EXPECT_TRUE(f.client().optionen().server_ip().isEmpty());
    EXPECT_FALSE(f.programm().lokaler_server_laeuft());
    EXPECT_EQ(f.programm().server(), nullptr);
    EXPECT_EQ(f->brettansicht().g_anz_spalten, 2);
    EXPECT_EQ(f->brettansicht().g_anz_zeilen, 5);
    EXPECT_EQ(f->brettansicht().g_anz_zellen, 10);
    EXPECT_EQ(f->brettansicht().g_seite, 0);
    EXPECT_EQ(kind<QPushButton>(*f, "cmd_zeile_spalte", 0)->text(), QString("2"));
    EXPECT_EQ(kind<QPushButton>(*f, "cmd_zeile_spalte", 1)->text(), QString("5"));
    EXPECT_EQ(eintraege(kind<QListWidget>(*f, "List_spalten")), QString("2 3 4 5 6 7 8 9 10").split(' '));
    EXPECT_EQ(eintraege(kind<QListWidget>(*f, "List_zeilen")), QString("5 10 15 20 25 30 35 40").split(' '));
    EXPECT_TRUE(kind<QListWidget>(*f, "List_spalten")->selectedItems().isEmpty());
    EXPECT_TRUE(kind<QListWidget>(*f, "List_zeilen")->selectedItems().isEmpty());

    // At 10 cells the page list runs from "> 0" to "> 7990", 800 entries in all.
    const QStringList seiten = eintraege(kind<QListWidget>(*f, "List1"));
    ASSERT_EQ(seiten.size(), 800);
    EXPECT_EQ(seiten.first(), QString("> 0"));
    EXPECT_EQ(seiten[1], QString("> 10"));
    EXPECT_EQ(seiten.last(), QString("> 7990"));

    EXPECT_EQ(f.client().optionen().capi_aktiv(), 0);
    EXPECT_EQ(f.client().optionen().capi_rueckruf(), 0);
    EXPECT_EQ(f.client().optionen().capi_debug(), 0);
    EXPECT_TRUE(kind<QLabel>(*f, "label_capi")->isHidden());
    // The server label is 495 twips high while the ISDN label is hidden; once that label is shown
    // it shrinks to 255.
    EXPECT_EQ(twips_von(kind<QLabel>(*f, "label_server")).hoehe, 495);
    EXPECT_TRUE(meldungen.liste.empty());
    // Starting with defaults writes no settings file.
    EXPECT_FALSE(QFile::exists(ordner.filePath(ini::DATEINAME)));
    // Without a stored key, passwords are enciphered with STANDARD_SCHLUESSEL.
    EXPECT_EQ(f.gemeinsam().g_schluessel, STANDARD_SCHLUESSEL);
}

TEST_F(Start, SchluesselDerPasswoerterAusDenEinstellungen)
{
    // A custom key containing a non-ASCII character is stored before start, and the server role is
    // switched on.
    setze_ini(ini::SCHLUESSEL, QStringLiteral("eigener Schl\u00FCssel"));
    setze_ini(ini::IST_SERVER, QStringLiteral("1"));
    auto f = neues_fenster();
    EXPECT_EQ(f.gemeinsam().g_schluessel, QStringLiteral("eigener Schl\u00FCssel"));
    // The server stores what it enciphers with this key.
    ASSERT_TRUE(f.programm().lokaler_server_laeuft());
    // The local server is stopped while a second database handle rewrites the password table with
    // the custom key. It is then restarted, so the password it reports must have been read back
    // with that same key.
    f.programm().stoppe_lokalen_server();
    {
        // The handle is destroyed at the closing brace, before the server starts again.
        Datenbank zweite(QStringLiteral("start_test_pw"));
        ASSERT_TRUE(zweite.db_oeffnen(ordner.path())) << zweite.fehler().toStdString();
        zweite.db_ausfuehren(QStringLiteral("UPDATE tab_pw SET pw = ?"),
                             {verschluesseln(QStringLiteral("geheim"), QStringLiteral("eigener Schl\u00FCssel"))});
    }
    f.programm().starte_lokalen_server();
    EXPECT_EQ(f.programm().server()->blick().admin_passwort(), QStringLiteral("geheim"));
}

TEST_F(Start, WaechterLaeuftGleichNachDemStartUndEndetMitDemProgramm)
{
    // No server address: the first run of the watchdog asks for it, then opens the settings window.
    bool einstellungen = false;
    // The next dialog to open is recorded and closed at once, so the test never blocks on it.
    bei_naechstem_fenster([&](QDialog* d) {
        einstellungen = d->objectName() == QStringLiteral("Form2");
        d->close();
    });
    auto f = neues_fenster(false);
    ASSERT_TRUE(warte_bis([&] { return einstellungen; }, 2000));
    EXPECT_TRUE(meldungen.liste[0].text.startsWith("Auf einem PC muss dieses Programm als Server eingestellt werden."));

    // Form_QueryUnload runs the shutdown path. The steps after it then restore every condition
    // under which a tick would connect: the end flag cleared, a listening port, a server address
    // and a clock that makes a run due.
    f->Form_QueryUnload();
    // Even with the end flag cleared, a server to connect to and a run due, no
    // tick comes any more: a tick would start a connect.
    f.gemeinsam().g_ende = 0;
    RohServer roh;
    f.gemeinsam().g_port = roh.port();
    f.client().optionen().setze_server_ip(QStringLiteral("127.0.0.1"));
    const qint64 faellig = f.client().zeitgeber().monoton() + 2000;
    // The monotonic clock is frozen 2000 ahead of its current value, so a watchdog run is already
    // due.
    f.client().zeitgeber().monoton = [faellig] { return faellig; };
    meldungen.liste.clear();
    // The timer sleeps a second at the most: a timer set now for longer fires
    // after any tick still to come.
    QTimer danach;
    danach.setSingleShot(true);
    danach.setTimerType(Qt::PreciseTimer);
    danach.start(1100);
    ASSERT_TRUE(warte_bis([&] { return !danach.isActive(); }));
    // The socket is still unconnected and no message appeared, so no tick ran after shutdown.
    EXPECT_EQ(f.client().winsock().state(), QAbstractSocket::UnconnectedState);
    EXPECT_TRUE(meldungen.liste.empty());
    // The end flag is set back to the value shutdown left.
    f.gemeinsam().g_ende = 1;
}

// Parameterised over IST_SERVER_FAELLE: each case gives a stored IST_SERVER value and whether it
// should start the local server.
class Rolle : public FensterTest, public testing::WithParamInterface<IstServerFall> {};

TEST_P(Rolle, NurDieEinsMachtDenServer)
{
    setze_ini(ini::IST_SERVER, GetParam().wert);
    // A server address is stored as well, so the test can see the server role replace it with
    // "localhost" while a workstation keeps it.
    setze_ini(ini::SERVER_IP, "10.1.2.3");
    auto f = neues_fenster();
    f->show();
    EXPECT_EQ(f.programm().lokaler_server_laeuft(), GetParam().server);
    if (!GetParam().server) {
        EXPECT_EQ(f.client().optionen().server_ip(), QString("10.1.2.3"));
        return;
    }
    EXPECT_EQ(f.client().optionen().server_ip(), QString("localhost"));
    ASSERT_NE(f.programm().server()->blick().port(), 0);
    Gegenstelle peer(f.programm().server()->blick().port());
    // A fresh connection to the local server receives NEUE_MSN, which shows it is serving.
    EXPECT_FALSE(peer.erwarte("NEUE_MSN").isEmpty());
    // The server window never shows.
    QList<QWidget*> sichtbar;
    // Among all top-level widgets only the main window may be visible; the server's own window
    // stays hidden.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            sichtbar << w;
    EXPECT_EQ(sichtbar, QList<QWidget*>{f.get()});
    EXPECT_TRUE(meldungen.liste.empty());
}

INSTANTIATE_TEST_SUITE_P(Werte, Rolle, testing::ValuesIn(IST_SERVER_FAELLE),
    [](const auto& p) { return std::string(p.param.name); });

// The settings button reads the role by the same rule, whether the server ran or not.
TEST_P(Rolle, EinstellungenLesenDieRolleEbenso)
{
    // The window starts once with the server off and once with it on. Then the stored role is
    // changed to the case's value, and closing the settings window has to apply the same rule from
    // either starting state.
    for (const bool lief : {false, true}) {
        SCOPED_TRACE(lief ? "lief" : "lief nicht");
        setze_ini(ini::IST_SERVER, lief ? "1" : "0");
        auto f = neues_fenster();
        ASSERT_EQ(f.programm().lokaler_server_laeuft(), lief);
        setze_ini(ini::IST_SERVER, GetParam().wert);
        EXPECT_TRUE(schliesst_fenster(QStringLiteral("Form2"), [&] { kind<QPushButton>(*f, "cmd_settings")->click(); }));
        EXPECT_EQ(f.programm().lokaler_server_laeuft(), GetParam().server);
    }
}

// At start the server listens at once and reads its file once the window is
// painted (at once when it is not shown): a workstation that connects before
// that waits, and is greeted with what the file holds.
struct FruehFall {
    const char* name;
    // Whether the window is shown at all before the peer connects.
    bool zeigen;
    bool nie_gemalt;  // shown, but never painted, as a window that opens minimised
};
void PrintTo(const FruehFall& fall, std::ostream* os) { *os << fall.name; }

class FruehVerbunden : public FensterTest, public testing::WithParamInterface<FruehFall> {};

// Looks at the window's state just before its first paint.
class VorDemErstenBild : public QObject {
public:
    std::function<void()> ansehen;
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Runs the callback on the first paint event only. std::exchange clears it before the
        // call, so later paints do nothing. Returning false lets the paint go on as usual.
        if (e->type() == QEvent::Paint && ansehen)
            std::exchange(ansehen, nullptr)();
        return false;
    }
};

TEST_P(FruehVerbunden, BekommtWasDieDateiHaelt)
{
    {
        // The database file is edited before start: status row 6 is renamed and the place with LNr
        // 3 gets a display text, so both can be recognised in what the server sends.
        Datenbank db(QStringLiteral("frueh_verbunden"));
        ASSERT_TRUE(db.db_oeffnen(ordner.path())) << db.fehler().toStdString();
        // Exactly one row must change, otherwise the later checks would prove nothing.
        ASSERT_EQ(db.db_ausfuehren(QStringLiteral("UPDATE tab_Status SET Name = ? WHERE LNr = 6"), {QStringLiteral("Messe")}), 1);
        ASSERT_EQ(db.db_ausfuehren(QStringLiteral("UPDATE tab_Mitarbeiter SET Anzeige = ? WHERE LNr = 3"),
                                   {QStringLiteral("Frau Ernst")}), 1);
    }
    setze_ini(ini::IST_SERVER, "1");
    auto f = neues_fenster();
    // A QPointer would turn null if the server were deleted, instead of dangling.
    const QPointer<const Form3> server = f.programm().server();
    ASSERT_TRUE(server);
    VorDemErstenBild bild;
    std::optional<QString> beim_ersten_bild;
    // Records board entry 2 as the server holds it at the window's first paint.
    bild.ansehen = [&] { beim_ersten_bild = server->blick().brett()[2].Anzeige; };
    f->installEventFilter(&bild);
    // With updates off the shown window gets no paint events, yet the file still has to be read.
    if (GetParam().nie_gemalt)
        f->setUpdatesEnabled(false);
    if (GetParam().zeigen)
        f->show();
    Gegenstelle peer(server->blick().port());
    ASSERT_TRUE(peer.verbunden());

    // Field 6 of NEUE_FARBEN is the sixth status name after the tag. It carries the name written
    // to status row 6.
    const QStringList farben = peer.erwarte(QStringLiteral("NEUE_FARBEN")).split(u'\t');
    ASSERT_GT(farben.size(), 6);
    EXPECT_EQ(farben[6], QStringLiteral("Messe"));
    // Administrator login with an empty name and an empty password.
    peer.sende(QStringLiteral("LOGIN\t\t\t1"));
    EXPECT_TRUE(peer.erwarte(QStringLiteral("ALLE_MITARBEITER")).contains(QStringLiteral("Frau Ernst")));
    // Only a window that is shown and painted proves the order of reading: at its first paint the
    // entry was still empty.
    if (GetParam().zeigen && !GetParam().nie_gemalt) {
        // The board was read after the window's first paint.
        ASSERT_TRUE(beim_ersten_bild.has_value());
        EXPECT_EQ(*beim_ersten_bild, QString());
    }
    EXPECT_EQ(server->blick().brett()[2].Anzeige, QStringLiteral("Frau Ernst"));
    EXPECT_TRUE(meldungen.liste.empty());
}

INSTANTIATE_TEST_SUITE_P(Fenster, FruehVerbunden,
    testing::Values(FruehFall{"gezeigt", true, false}, FruehFall{"nicht_gezeigt", false, false},
                    FruehFall{"nie_gemalt", true, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Start, IsdnOhneBibliothekMeldetEinmalUndZeigtDieAnzeige)
{
    setze_ini(ini::CAPI_AKTIV, "1");
    setze_ini(ini::CAPI_RUECKRUF, "1");
    setze_ini(ini::CAPI_DEBUG, "1");
    auto f = neues_fenster();
    // The library is looked for in the program folder. With no loader set it is reported missing
    // exactly once, with its path and no icon.
    const QString pfad = ordner.filePath("capi2032.dll");
    EXPECT_EQ(meldungen.liste, (std::vector<Meldung>{{"Capi nicht vorhanden\t" + pfad, MeldungsSymbol::keins}}));
    EXPECT_EQ(f.client().optionen().capi_aktiv(), 1);
    EXPECT_EQ(f.client().optionen().capi_rueckruf(), 1);
    EXPECT_EQ(f.client().optionen().capi_debug(), 1);
    EXPECT_FALSE(kind<QLabel>(*f, "label_capi")->isHidden());
    // While the ISDN label is shown the server label shrinks to 255 twips.
    EXPECT_EQ(twips_von(kind<QLabel>(*f, "label_server")).hoehe, 255);

    // A second start does nothing.
    f.programm().starte();
    EXPECT_EQ(meldungen.liste.size(), 1u);
    EXPECT_EQ(kind<QListWidget>(*f, "List1")->count(), 800);
}

TEST_F(Start, IsdnMitBibliothekMeldetSichAnUndAmEndeAb)
{
    setze_ini(ini::CAPI_AKTIV, "1");
    Vermittlung* vst = nullptr;
    QString geladen;
    // The loader is replaced by one that records the path and hands out a simulated Vermittlung. A
    // raw pointer is kept for the checks, while the returned unique_ptr passes ownership to the
    // program.
    capi_laden = [&](const QString& pfad) {
        geladen = pfad;
        auto v = std::make_unique<Vermittlung>();
        vst = v.get();
        return v;
    };
    auto f = neues_fenster();
    EXPECT_TRUE(meldungen.liste.empty());
    EXPECT_EQ(geladen, ordner.filePath("capi2032.dll"));
    EXPECT_FALSE(kind<QLabel>(*f, "label_capi")->isHidden());
    ASSERT_NE(vst, nullptr);
    // The registration values and the bytes of the one message sent at start are compared exactly
    // as given.
    EXPECT_EQ(vst->anmeldung, (QList<uint32_t>{3072, 2, 7, 2048}));
    ASSERT_EQ(vst->gesendet.size(), 1);
    EXPECT_EQ(vst->gesendet[0].nachricht.mid(4, 2), QByteArray("\x05\x80"));

    // Each watchdog run fetches one message; the incoming-call list shows the newest first.
    // A server address where nobody listens: no first-run prompt.
    f.client().optionen().setze_server_ip(QStringLiteral("127.0.0.1"));
    f.gemeinsam().g_port = 1;
    // Three queued messages, each fetched by one watchdog run.
    vst->warteschlange = {
        sim::nachricht(7, 0x05, 0x81, 1, sim::le32(1) + sim::le16(0)),
        sim::nachricht(7, 0x02, 0x82, 3, sim::le32(0x101) + sim::le16(1) + sim::bytes({3, 0x81, '4', '7', 0, 0, 0})),
        sim::nachricht(7, 0x04, 0x82, 4, sim::le32(0x101) + sim::le16(0x3490)),
    };
    // Three runs empty the queue, yet only two rows appear. Because the newest row comes first,
    // the third message gave row 1, the second gave row 2, and the first added no row.
    for (int lauf = 0; lauf < 3; ++lauf)
        f.client().pruefe_verbindung();
    EXPECT_TRUE(vst->warteschlange.empty());
    ASSERT_EQ(kind<SevGrid>(*f, "grid_Debug")->rowCount(), 2);
    EXPECT_EQ(kind<SevGrid>(*f, "grid_Debug")->text(1, 2), QStringLiteral("Rufbehandlung: Anrufer hat aufgelegt"));
    EXPECT_EQ(kind<SevGrid>(*f, "grid_Debug")->text(2, 2), QStringLiteral("Eingang: <nicht erkannt> ruft: <47>"));
    EXPECT_EQ(kind<SevGrid>(*f, "grid_Debug")->text(1, 1).size(), 8);  // hh:mm:ss

    // Closing the window releases the registration exactly once, with the same 7 that the messages
    // carry.
    f->close();
    EXPECT_EQ(vst->freigegeben, (QList<uint32_t>{7}));
}

// A workstation with ISDN and the call-back, its clock in the test's hands, and
// a call from place 4's number to MSN 2 waiting.
struct MitRueckruf : FensterTest {
    void SetUp() override
    {
        setze_ini(ini::CAPI_AKTIV, "1");
        setze_ini(ini::CAPI_RUECKRUF, "1");
        // Nobody answers at the address: the status goes nowhere, the call-back still comes.
        setze_ini(ini::SERVER_IP, "127.0.0.1");
        capi_laden = [&](const QString&) {
            auto v = std::make_unique<Vermittlung>();
            vst = v.get();
            return v;
        };
        f = neues_fenster();
        ASSERT_NE(vst, nullptr);
        // Both clocks read members of the fixture, so vergehen() can move time on.
        f.client().zeitgeber().jetzt = [this] { return uhr; };
        f.client().zeitgeber().monoton = [this] { return mono; };
        // Place 4 gets a phone number, then the first five places are sent to the client's board.
        platz_vom_server(f.client(), 4, [](MitarbeiterDaten& m) { m.Telefon = QStringLiteral("0891234"); });
        brett_vom_server(f.client(), std::span(f.client().brett()).first(5));
        MsnListe msn;
        // MSN index 2 gets a number; the queued call below targets it.
        msn[2] = QStringLiteral("4712");
        f.client().verarbeite_antwort(baue_neue_msn(msn));
        vst->warteschlange.push_back(sim::nachricht(7, 0x02, 0x82, 3, sim::le32(0x101) + sim::le16(1)
                                     + sim::bytes({5, 0x81, '4', '7', '1', '2', 8, 0x21, 0x80, '8', '9', '1', '2', '3', '4', 0, 0})));
        // The sent list is cleared so that arten() shows only the traffic that follows set-up.
        vst->gesendet.clear();
    }
    // Moves the wall clock and the monotonic clock on together, then emits gestellt so that
    // whatever waits on the clock checks again.
    void vergehen(int s)
    {
        uhr = uhr.addSecs(s);
        mono += s * 1000;
        emit f.client().zeitgeber().gestellt();
    }
    // Hex of bytes 4 and 5 of every message sent to the simulated CAPI, in order, as a compact
    // record of the traffic.
    QStringList arten() const
    {
        QStringList a;
        for (const QByteArray& n : vst->nachrichten())
            a << QString::fromLatin1(n.mid(4, 2).toHex());
        return a;
    }
    Vermittlung* vst = nullptr;
    Programmlauf f;
    QDateTime uhr{QDate(2026, 12, 15), QTime(9, 30, 5)};
    qint64 mono = 1000;
};

TEST_F(MitRueckruf, ProgrammendeWaehrendDerWartezeitWaehltNicht)
{
    // The end button's click is queued, so it runs once events are processed, during or after the
    // watchdog run below.
    QTimer::singleShot(0, f.get(), [&] { kind<QPushButton>(*f, "cmd_ende")->click(); });
    f.client().pruefe_verbindung();
    ASSERT_TRUE(warte_bis([&] { return f.gemeinsam().g_ende == 1; }));
    // Shutdown released the registration. Twenty seconds later no message at all has been sent, so
    // the waiting call-back is never dialled.
    EXPECT_EQ(vst->freigegeben, (QList<uint32_t>{7}));
    vergehen(20);
    ASSERT_TRUE(warte_auf_warteschlange());
    EXPECT_TRUE(arten().isEmpty()) << arten().join(u' ').toStdString();
}

// "Programmende" while the watchdog's connect attempt is under way: after the
// release nothing more is got from CAPI or put to it.
TEST_F(MitRueckruf, ProgrammendeWaehrendDesVerbindensFragtCapiNichtMehr)
{
    // The waiting call is replaced by a single other message for this run.
    vst->warteschlange.clear();
    vst->warteschlange.push_back(sim::nachricht(7, 0x08, 0x82, 5, sim::le32(0x101) + sim::le16(0x0018)));
    QTimer::singleShot(0, f.get(), [&] { kind<QPushButton>(*f, "cmd_ende")->click(); });
    f.client().pruefe_verbindung();
    ASSERT_TRUE(warte_bis([&] { return f.gemeinsam().g_ende == 1; }));
    // After the end, one more watchdog run, a timer tick and passing time together must reach the
    // simulated CAPI no more.
    f.client().pruefe_verbindung();
    f.client().timer_tick();
    vergehen(20);
    ASSERT_TRUE(warte_auf_warteschlange());
    EXPECT_EQ(vst->freigegeben, (QList<uint32_t>{7}));
    EXPECT_EQ(vst->nach_freigabe, 0);
}

// "Quittung durch Rückruf" switched off and saved counts at once, the settings window still open.
TEST_F(MitRueckruf, AbgeschaltetBeimSpeichernRuftNichtMehrZurueck)
{
    login_vom_server(f.client(), 1, 1);
    QStringList bei_offenem_fenster;
    // Everything in this callback runs while the settings window is still open.
    bei_naechstem_fenster([&](QDialog* d) {
        auto* form2 = qobject_cast<Form2*>(d);
        ASSERT_NE(form2, nullptr);
        // Check1 index 1 is unchecked and saved while the window stays open.
        kind<QCheckBox>(*form2, "Check1", 1)->setChecked(false);
        kind<QPushButton>(*form2, "cmd_save_handy")->click();
        f.client().pruefe_verbindung();
        vergehen(10);
        bei_offenem_fenster = arten();
        d->close();
    });
    kind<QPushButton>(*f, "cmd_settings")->click();
    // With the call-back off, only these two message kinds were sent while the window was open.
    EXPECT_EQ(bei_offenem_fenster, (QStringList{"0180", "0283"}));
    // The call list holds one row, the one left by the incoming call.
    EXPECT_EQ(kind<SevGrid>(*f, "grid_Debug")->rowCount(), 1);
    EXPECT_EQ(lies_ini(ini::CAPI_RUECKRUF), "0");
}

TEST_F(Start, IsdnAusLaedtKeineBibliothek)
{
    bool geladen = false;
    // With ISDN off this loader must never be called; it would return no library.
    capi_laden = [&](const QString&) {
        geladen = true;
        return std::unique_ptr<CapiSchnittstelle>();
    };
    auto f = neues_fenster();
    EXPECT_FALSE(geladen);
    f->close();
    EXPECT_TRUE(meldungen.liste.empty());
}

TEST_F(Start, ZweitesLadenStartetKeinenZweitenServer)
{
    setze_ini(ini::IST_SERVER, "1");
    auto f = neues_fenster();
    const Form3* server = f.programm().server();
    const uint16_t port = server->blick().port();
    // A second starte() keeps the same server object and the same port.
    f.programm().starte();
    EXPECT_EQ(f.programm().server(), server);
    EXPECT_EQ(f.programm().server()->blick().port(), port);
}

TEST_F(Start, EinstellungenBringenDieRolleInOrdnung)
{
    auto f = neues_fenster();
    EXPECT_FALSE(f.programm().lokaler_server_laeuft());

    // The role is stored behind the window's back; only its closing acts.
    setze_ini(ini::IST_SERVER, "1");
    EXPECT_TRUE(schliesst_fenster(QStringLiteral("Form2"), [&] { kind<QPushButton>(*f, "cmd_settings")->click(); }));
    ASSERT_TRUE(f.programm().lokaler_server_laeuft());
    const Form3* server = f.programm().server();
    const uint16_t port = server->blick().port();
    // Connects the window to its own server on localhost, so the later switch-off must drop that
    // connection too.
    verbinde(f, port, "localhost");

    // Closed without a change of role: the same server goes on.
    EXPECT_TRUE(schliesst_fenster(QStringLiteral("Form2"), [&] { kind<QPushButton>(*f, "cmd_settings")->click(); }));
    EXPECT_EQ(f.programm().server(), server);

    // With the role switched off, closing the settings window stops and deletes the server. The
    // window's connection drops and the port stops accepting.
    setze_ini(ini::IST_SERVER, "0");
    EXPECT_TRUE(schliesst_fenster(QStringLiteral("Form2"), [&] { kind<QPushButton>(*f, "cmd_settings")->click(); }));
    EXPECT_FALSE(f.programm().lokaler_server_laeuft());
    EXPECT_EQ(f.programm().server(), nullptr);
    EXPECT_TRUE(warte_bis([&] { return f.client().winsock_zustand() != sckConnected; }));
    QTcpSocket spaeter;
    spaeter.connectToHost(QStringLiteral("127.0.0.1"), port);
    EXPECT_FALSE(spaeter.waitForConnected(2000));
}

// ---------------------------------------------------------------------------
// Shutdown

struct Endefall {
    const char* name;
    std::function<void(Form1&)> schliessen;
};
void PrintTo(const Endefall& fall, std::ostream* os) { *os << fall.name; }

class Ende : public FensterTest, public testing::WithParamInterface<Endefall> {};

TEST_P(Ende, BeendetAllesOhneZuWarten)
{
    setze_ini(ini::IST_SERVER, "1");
    auto f = neues_fenster();
    f->show();
    const uint16_t port = f.programm().server()->blick().port();
    verbinde(f, port, "localhost");
    // An extra peer is connected, so shutdown must also drop connections from outside.
    Gegenstelle peer(port);
    ASSERT_TRUE(peer.verbunden());

    GetParam().schliessen(*f);
    EXPECT_EQ(f.gemeinsam().g_ende, 1);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f.client().winsock_zustand(), sckClosed);
    EXPECT_FALSE(f.programm().lokaler_server_laeuft());
    EXPECT_EQ(f.programm().server(), nullptr);
    EXPECT_TRUE(warte_bis([&] { return !peer.verbunden(); }));
    QTcpSocket spaeter;
    // Nothing listens on the old port any more.
    spaeter.connectToHost(QStringLiteral("127.0.0.1"), port);
    EXPECT_FALSE(spaeter.waitForConnected(2000));
    EXPECT_TRUE(meldungen.liste.empty());
}

INSTANTIATE_TEST_SUITE_P(Wege, Ende, testing::Values(
    Endefall{"programmende", [](Form1& f) { kind<QPushButton>(f, "cmd_ende")->click(); }},
    Endefall{"fenster_schliessen", [](Form1& f) { f.close(); }}),
    [](const auto& p) { return std::string(p.param.name); });

// A workstation that stops reading while the board server sends to it: the
// program ends all the same, and nothing of the server is left running.
TEST_F(Start, EndeWaehrendEinSendenWartet)
{
    setze_ini(ini::IST_SERVER, "1");
    auto f = neues_fenster();
    f->show();
    const QPointer<const Form3> server = f.programm().server();
    const uint16_t port = server->blick().port();
    Gegenstelle admin(port);
    // The peer logs in as administrator before it stops reading.
    ASSERT_FALSE(admin.erwarte(QStringLiteral("NEUE_MSN")).isEmpty());
    admin.sende(QStringLiteral("LOGIN\t\t\t1"));
    ASSERT_FALSE(admin.erwarte(QStringLiteral("LOGIN_STATUS")).isEmpty());
    // The peer stops reading: readyRead is disconnected and its read buffer is cut to one byte, so
    // what the server sends back piles up.
    QObject::disconnect(admin.socket.get(), &QTcpSocket::readyRead, nullptr, nullptr);
    admin.socket->setReadBufferSize(1);
    // The end button is clicked a second later, while the server may be stuck sending.
    QTimer::singleShot(1000, f.get(), [&] { kind<QPushButton>(*f, "cmd_ende")->click(); });
    // Each change goes back to the sender too, more than its socket buffers hold.
    const QString lang(250, QChar('n'));
    // One framed MITARBEITER_ÄNDERN message in CP1252 with long fields; each send repeats it 300
    // times.
    const QByteArray daten = g_msg_anfang
                             + nach_cp1252(nachricht(QStringLiteral("MITARBEITER_\u00C4NDERN"),
                                                     {QStringLiteral("10"), lang, lang, QStringLiteral("neu"), lang, lang,
                                                      lang, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}))
                             + g_msg_ende;
    // At most 40 rounds; the loop stops as soon as the server is gone.
    for (int i = 0; i < 40 && f.programm().server(); ++i) {
        admin.sende_roh(daten.repeated(300));
        // On once the server has taken it, or is gone.
        warte_bis([&] { return admin.socket->bytesToWrite() == 0 || !f.programm().server(); });
    }
    EXPECT_TRUE(warte_bis([&] { return f.gemeinsam().g_ende == 1; }));
    EXPECT_EQ(f.programm().server(), nullptr);
    // The server is deleted from the event loop.
    EXPECT_TRUE(warte_bis([&] { return server.isNull(); }));
}

// ---------------------------------------------------------------------------
// Login box

class Anmeldung : public FensterTest {
protected:
    void SetUp() override
    {
        f = neues_fenster();
        f->show();
    }
    void klicke(QWidget* w)
    {
        // Sends a press and a release at the widget's centre directly, for widgets such as labels
        // that have no click().
        const QPointF mitte = QRectF(w->rect()).center();
        QMouseEvent runter(QEvent::MouseButtonPress, mitte, w->mapToGlobal(mitte), Qt::LeftButton, Qt::LeftButton, {});
        QMouseEvent hoch(QEvent::MouseButtonRelease, mitte, w->mapToGlobal(mitte), Qt::LeftButton, {}, {});
        QApplication::sendEvent(w, &runter);
        QApplication::sendEvent(w, &hoch);
    }
    Programmlauf f;
};

TEST_F(Anmeldung, HakenVerstecktLoginFeldUndBehaeltSeinenText)
{
    kind<QLineEdit>(*f, "txt_login")->setText("meier");
    EXPECT_TRUE(kind<QLineEdit>(*f, "txt_login")->isVisible());
    kind<QCheckBox>(*f, "check_admin")->click();
    EXPECT_FALSE(kind<QLabel>(*f, "sevLabel4", 0)->isVisible());
    EXPECT_FALSE(kind<QLineEdit>(*f, "txt_login")->isVisible());
    EXPECT_TRUE(kind<QLabel>(*f, "sevLabel4", 1)->isVisible());
    EXPECT_TRUE(kind<QLineEdit>(*f, "txt_Passwort")->isVisible());

    // The caption beside the box applies its state again and changes nothing.
    klicke(kind<QLabel>(*f, "sevLabel6"));
    EXPECT_TRUE(kind<QCheckBox>(*f, "check_admin")->isChecked());
    EXPECT_FALSE(kind<QLineEdit>(*f, "txt_login")->isVisible());

    // Unchecking the box brings the name field back with its text kept, and the password field
    // stays masked.
    kind<QCheckBox>(*f, "check_admin")->click();
    klicke(kind<QLabel>(*f, "sevLabel6"));
    EXPECT_FALSE(kind<QCheckBox>(*f, "check_admin")->isChecked());
    EXPECT_TRUE(kind<QLabel>(*f, "sevLabel4", 0)->isVisible());
    EXPECT_TRUE(kind<QLineEdit>(*f, "txt_login")->isVisible());
    EXPECT_EQ(kind<QLineEdit>(*f, "txt_login")->text(), QString("meier"));
    EXPECT_EQ(kind<QLineEdit>(*f, "txt_Passwort")->echoMode(), QLineEdit::Password);
}

// The password shows "*"; a TAB pasted with it would have split the LOGIN request.
TEST_F(Anmeldung, PasswortZeigtSterneUndVerliertKeinFeld)
{
    RohServer roh;
    verbinde(f, roh.port());
    ASSERT_FALSE(roh.erwarte("HIER_MEIN_NAME").isEmpty());
    kind<QLineEdit>(*f, "txt_login")->setText("meier");
    // The clipboard text starts with a TAB and ends with a control character. Only the six letters
    // between them may reach the field and the request.
    QApplication::clipboard()->setText(QStringLiteral("\tgeheim\x05"));
    kind<QLineEdit>(*f, "txt_Passwort")->paste();
    EXPECT_EQ(kind<QLineEdit>(*f, "txt_Passwort")->displayText(), QStringLiteral("******"));
    kind<QPushButton>(*f, "cmd_anmelden")->click();
    EXPECT_EQ(gesendet(f, roh), QStringList{"LOGIN\tmeier\tgeheim\t0"});
}

struct Loginfall {
    const char* name;
    QString login, passwort;
    bool admin;
    QString erwartet;
};
void PrintTo(const Loginfall& fall, std::ostream* os) { *os << fall.name; }

class Anmelden : public Anmeldung, public testing::WithParamInterface<Loginfall> {};

TEST_P(Anmelden, SchicktWasGetipptIstBeiJedemKlick)
{
    const Loginfall& fall = GetParam();
    RohServer roh;
    verbinde(f, roh.port());
    ASSERT_FALSE(roh.erwarte("HIER_MEIN_NAME").isEmpty());
    kind<QLineEdit>(*f, "txt_login")->setText(fall.login);
    kind<QLineEdit>(*f, "txt_Passwort")->setText(fall.passwort);
    // In administrator mode the name field is hidden, but its text is still sent.
    if (fall.admin)
        kind<QCheckBox>(*f, "check_admin")->click();
    // Two clicks send two identical requests, and the client keeps the name and password as typed.
    kind<QPushButton>(*f, "cmd_anmelden")->click();
    kind<QPushButton>(*f, "cmd_anmelden")->click();
    EXPECT_EQ(gesendet(f, roh), (QStringList{fall.erwartet, fall.erwartet}));
    EXPECT_EQ(f.client().login_name(), fall.login);
    EXPECT_EQ(f.client().passwort(), fall.passwort);
    // Nothing changes before the answer.
    EXPECT_TRUE(kind<QFrame>(*f, "frame_anmeldung")->isVisible());
    EXPECT_TRUE(kind<QPushButton>(*f, "cmd_anmelden")->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Faelle, Anmelden, testing::Values(
    Loginfall{"benutzer", "meier", "geheim", false, "LOGIN\tmeier\tgeheim\t0"},
    Loginfall{"admin_mit_verstecktem_namen", "meier", "chef", true, "LOGIN\tmeier\tchef\t1"},
    Loginfall{"leere_felder", "", "", false, "LOGIN\t\t\t0"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Anmeldung, OhneVerbindungMerktSieSichDieEingabe)
{
    kind<QLineEdit>(*f, "txt_login")->setText("meier");
    kind<QLineEdit>(*f, "txt_Passwort")->setText("geheim");
    // With no connection the click only stores the input and raises no message.
    kind<QPushButton>(*f, "cmd_anmelden")->click();
    EXPECT_EQ(f.client().login_name(), QString("meier"));
    EXPECT_EQ(f.client().passwort(), QString("geheim"));
    EXPECT_TRUE(meldungen.liste.empty());
}

// ---------------------------------------------------------------------------
// Two windows at the server that one of them runs

class ZweiPlaetze : public testing::Test {
protected:
    // Administrator login as typed in the login box, then the answer.
    static void als_admin(const Programmlauf& f)
    {
        // The box is checked and the password cleared, so LOGIN goes out with flag 1. Then the
        // test waits until the answer hides the login box.
        kind<QCheckBox>(*f, "check_admin")->click();
        kind<QLineEdit>(*f, "txt_Passwort")->clear();
        kind<QPushButton>(*f, "cmd_anmelden")->click();
        ASSERT_TRUE(warte_bis([&] { return kind<QFrame>(*f, "frame_anmeldung")->isHidden(); }));
        EXPECT_EQ(f.client().darf_fremdsehen(), 1);
        EXPECT_EQ(f.client().darf_einstellen(), 1);
    }

    // A status set in the cell menu of one window.
    static void setze_status(Form1& f, int32_t zeile, int32_t spalte, int status, const QString& info)
    {
        // Button 2 on a cell opens the status frame. The note goes into txt_info and the status
        // button at the given index sets the status.
        f.grid_Mitarbeiter_MouseDown(zeile, spalte, 2);
        ASSERT_TRUE(kind<QFrame>(f, "frame_status")->isVisible());
        kind<QLineEdit>(f, "txt_info")->setText(info);
        kind<QPushButton>(f, "SonicClick1", status)->click();
    }
};

TEST_F(ZweiPlaetze, SehenGegenseitigIhreStatuswechsel)
{
    Programmordner server_platz, client_platz;
    server_platz.setze_ini(ini::IST_SERVER, "1");
    // The workstation points at the loopback address, while the server's own window is set to
    // localhost.
    client_platz.setze_ini(ini::SERVER_IP, "127.0.0.1");
    auto a = server_platz.neues_fenster();
    auto b = client_platz.neues_fenster();
    a->show();
    b->show();
    ASSERT_TRUE(a.programm().lokaler_server_laeuft());
    EXPECT_EQ(a.client().optionen().server_ip(), QString("localhost"));
    EXPECT_EQ(b.client().optionen().server_ip(), QString("127.0.0.1"));

    // The watchdog's first run connects each.
    const uint16_t port = a.programm().server()->blick().port();
    // Both windows use the server's actual port before their first watchdog run.
    a.gemeinsam().g_port = port;
    b.gemeinsam().g_port = port;
    a.client().timer_tick();
    b.client().timer_tick();
    ASSERT_TRUE(warte_bis([&] { return a.client().winsock_zustand() == sckConnected; }));
    ASSERT_TRUE(warte_bis([&] { return b.client().winsock_zustand() == sckConnected; }));
    // Waits until status name 19 arrives at the workstation, so its name list has come in.
    ASSERT_TRUE(warte_bis([&] { return !kind<QPushButton>(*b, "SonicClick1", 19)->text().isEmpty(); }));
    EXPECT_EQ(kind<QPushButton>(*b, "SonicClick1", 5)->text(), a.gemeinsam().status_liste[5].Name);

    als_admin(a);
    als_admin(b);
    EXPECT_EQ(kind<SevGrid>(*b, "grid_Mitarbeiter")->rowCount(), 5);

    setze_status(*a, 2, 2, 5, "Messe");  // place 3
    const int32_t farbe5 = a.gemeinsam().status_liste[5].Farbe;
    // The change goes through the server to the other window and back to the sender as well.
    ASSERT_TRUE(warte_bis([&] { return b.client().brett()[3].Status == 5; }));
    EXPECT_EQ(b.client().brett()[3].Notiz, QString("Messe"));
    EXPECT_EQ(kind<SevGrid>(*b, "grid_Mitarbeiter")->hintergrund(2, 2), farbe5);
    ASSERT_TRUE(warte_bis([&] { return kind<SevGrid>(*a, "grid_Mitarbeiter")->hintergrund(2, 2) == farbe5; }));

    setze_status(*b, 3, 1, 7, QString());  // place 4
    const int32_t farbe7 = a.gemeinsam().status_liste[7].Farbe;
    ASSERT_TRUE(warte_bis([&] { return a.client().brett()[4].Status == 7; }));
    EXPECT_EQ(kind<SevGrid>(*a, "grid_Mitarbeiter")->hintergrund(3, 1), farbe7);
    EXPECT_EQ(a.programm().server()->blick().brett()[4].Status, 7);
    EXPECT_TRUE(server_platz.meldungen.liste.empty());
    EXPECT_TRUE(client_platz.meldungen.liste.empty());
}

// Each window shows its own boxes.
TEST_F(ZweiPlaetze, JedesFensterZeigtSeineMeldungen)
{
    Programmordner server_platz, client_platz;
    server_platz.setze_ini(ini::IST_SERVER, "1");
    auto a = server_platz.neues_fenster();
    auto b = client_platz.neues_fenster();
    ASSERT_TRUE(a.programm().lokaler_server_laeuft());

    // tauschen with nothing copied raises a message, which must land only in the calling window's
    // folder.
    b->tauschen();
    EXPECT_EQ(client_platz.meldungen.liste, (std::vector<Meldung>{{"Erst ein Objekt kopieren", MeldungsSymbol::keins}}));
    EXPECT_TRUE(server_platz.meldungen.liste.empty());

    client_platz.meldungen.liste.clear();
    a->tauschen();
    EXPECT_EQ(server_platz.meldungen.liste, (std::vector<Meldung>{{"Erst ein Objekt kopieren", MeldungsSymbol::keins}}));
    EXPECT_TRUE(client_platz.meldungen.liste.empty());
}

}  // namespace
