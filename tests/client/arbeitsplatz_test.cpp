// The workstation client: reassembly, the handling of every server message,
// the watchdog with its first-run prompt, sending, and workstations at a real server.
#include "aufzeichnung.h"
#include "ist_server_faelle.h"
#include "station.h"
#include "vom_server.h"
#include "client/arbeitsplatz.h"
#include "common/farbe.h"
#include "common/nachrichten.h"
#include "common/text.h"
#include "common/zeit.h"
#include "server/crypt_text.h"
#include "server/server_umgebung.h"

#include <QCoreApplication>
#include <QDialog>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

const QByteArray A = g_msg_anfang;
const QByteArray E = g_msg_ende;
const QString LOKAL = QStringLiteral("127.0.0.1");

// The workstation's clocks in the test's hands: the monotonic count at mono
// seconds, the wall clock at the time of day wand seconds.
void stelle_uhr(Arbeitsplatz& a, const float& mono, const float& wand)
{
    a.zeitgeber().monoton = [&mono] { return qRound64(double(mono) * 1000); };
    a.zeitgeber().jetzt = [&wand] {
        return QDateTime(QDate(2026, 12, 15), QTime::fromMSecsSinceStartOfDay(qRound(wand * 1000)));
    };
}

// The ISDN part as the watchdog sees it: polls are counted, a call-back waits while wartet holds.
struct Telefonprobe : Telefonabfrage {
    void capi_hole_nachricht() override { ++abrufe; }
    bool rueckruf_wartet() const override { return wartet; }
    int abrufe = 0;
    bool wartet = false;
};

// The server has handled connection i's HIER_MEIN_NAME. Seen from the test's
// loop, the outermost one, its handler has then returned, so a request sent now
// does not arrive while it still runs.
void warte_auf_namen(ServerUmgebung& u, int16_t i)
{
    ASSERT_TRUE(warte_bis([&] { return !u.server->blick().sitzung(i).rechnername.isEmpty(); }));
}

// A login written straight into the server's database; the server then starts
// again on its port and loads it.
struct Benutzer {
    int index;
    QString login;
    QString passwort;
    QString anzeige;
    int16_t fremdsehen;
};

void starte_neu(ServerUmgebung& u)
{
    const uint16_t port = u.port();
    u.server->stoppe();
    u.gemeinsam.g_port = port;
    ASSERT_TRUE(u.server->starte());
}

void lege_an(ServerUmgebung& u, const Benutzer& b)
{
    ASSERT_EQ(u.aendere_datenbank(
                  QStringLiteral("UPDATE tab_Mitarbeiter SET Login = ?, Passwort = ?, Anzeige = ?, darf_fremdsehen = ? "
                                 "WHERE LNr = ?"),
                  {b.login, verschluesseln(b.passwort, u.gemeinsam.g_schluessel), b.anzeige, b.fremdsehen, b.index + 1}),
              1);
    starte_neu(u);
}

// ---------------------------------------------------------------------------
// Reassembly

struct Schnittfall {
    const char* name;
    QByteArray vorher;         // what the buffer holds
    QList<QByteArray> chunks;
    QStringList je_chunk;      // the payloads each chunk completes, each in <>
    QByteArray rest;           // what the buffer holds afterwards
};

class Schnitt : public testing::TestWithParam<Schnittfall> {};

TEST_P(Schnitt, SchneidetAntwortenAusDemStrom)
{
    const auto& fall = GetParam();
    QByteArray puffer = fall.vorher;
    QStringList bekommen;
    for (const QByteArray& c : fall.chunks) {
        QString text;
        for (const QByteArray& p : schneide_antworten(puffer, c))
            text += u'<' + QString::fromLatin1(p) + u'>';
        bekommen.append(text);
    }
    EXPECT_EQ(bekommen, fall.je_chunk);
    EXPECT_EQ(puffer, fall.rest);
}

INSTANTIATE_TEST_SUITE_P(Faelle, Schnitt, testing::Values(
    Schnittfall{"ganz", {}, {A + "NEUE_MSN\t1" + E}, {"<NEUE_MSN\t1>"}, {}},
    Schnittfall{"zwei_in_einem", {}, {A + "X" + E + A + "Y" + E}, {"<X><Y>"}, {}},
    Schnittfall{"ende_und_naechste", {}, {A + "ALT\t1", "2" + E + A + "NEU" + E}, {"", "<ALT\t12><NEU>"}, {}},
    Schnittfall{"grenze_im_endezeichen", {}, {A + "X" + E.left(4), E.mid(4)}, {"", "<X>"}, {}},
    Schnittfall{"kurze_chunks", {}, {A, "XY", E.left(3), E.mid(3, 3), E.mid(6)}, {"", "", "", "", "<XY>"}, {}},
    Schnittfall{"text_vor_dem_anfang", "zz", {"ab" + A + "X" + E}, {"<X>"}, {}},
    Schnittfall{"ganzer_chunk_ersetzt_rest", A + "ALT", {A + "NEU" + E}, {"<NEU>"}, {}},
    Schnittfall{"kurzer_teil_uebersprungen", {}, {A + "abc" + A + "X" + E}, {"<X>"}, {}},
    Schnittfall{"leere_nutzlast", {}, {A + E + A + "X" + E}, {"<><X>"}, {}},
    Schnittfall{"unvollstaendig", {}, {A + "X" + E.left(9)}, {""}, A + "X" + E.left(9)},
    // Whole messages leave the buffer as soon as their end marker is there.
    Schnittfall{"ganze_vor_unfertiger", {}, {A + "X" + E + A + "Y" + E + A + "Z"}, {"<X><Y>"}, A + "Z"},
    Schnittfall{"unfertige_wird_fertig", {}, {A + "X" + E + A + "Y", "Z" + E}, {"<X>", "<YZ>"}, {}},
    Schnittfall{"grenze_im_endezeichen_hinter_ganzer", {}, {A + "X" + E + A + "Y" + E.left(4), E.mid(4) + A},
                {"<X>", "<Y>"}, A},
    // Bytes of the end marker inside a message end nothing.
    Schnittfall{"endebytes_im_text", {}, {A + "a\x04" "b" + E.right(4) + "c" + E.left(7) + "d" + E},
                {"<a\x04" "b" + E.right(4) + "c" + E.left(7) + "d>"}, {}},
    Schnittfall{"chunk_endet_mit_endebytes", {}, {A + "langer Text" + E.right(4), E},
                {"", "<langer Text" + E.right(4) + ">"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Server messages

// All twelve fields of a board place, in the order of ALLE_MITARBEITER.
QString platz_text(const MitarbeiterDaten& m)
{
    const auto n = [](int v) { return QString::number(v); };
    return QStringList{m.Nachname, m.Vorname, m.Login, m.Notiz, n(m.Status), m.Anzeige, m.Funktion, m.Telefon,
                       n(m.darf_fremdsehen), n(m.darf_einstellen), n(m.ist_label), m.Zeit}
        .join(u'|');
}

QStringList brett_platz(int k)
{
    const auto t = [k](const char* vor) { return QLatin1String(vor) + QString::number(k); };
    const auto n = [](int v) { return QString::number(v); };
    return {t("N"), t("V"), t("l"), t("no"), n(k % 20), t("A"), t("F"), t("T"),
            n(k % 2), n(k / 2 % 2), n(k % 3 == 0 ? 1 : 0), t("z")};
}

QStringList brett_felder(const QString& letzter, int plaetze)
{
    QStringList f{QStringLiteral("ALLE_MITARBEITER"), letzter};
    for (int k = 0; k < plaetze; ++k)
        f += brett_platz(k);
    return f;
}

QString mit_tab_am_ende(const QStringList& f) { return f.join(g_trenner) + g_trenner; }

QString farben(const QStringList& farbwerte)
{
    QStringList f{QStringLiteral("NEUE_FARBEN")};
    for (int i = 0; i < ANZ_STATUS; ++i)
        f.append(QStringLiteral("S%1").arg(i));
    return mit_tab_am_ende(f + farbwerte);
}

QStringList farbwerte(int ab)
{
    QStringList f;
    for (int i = 0; i < ANZ_STATUS; ++i)
        f.append(QString::number(ab + i));
    return f;
}

// Set up by the fixture: status i is "alt<i>" in colour 1000 + i; every place's Nachname is "alt".
void unveraendert(const Arbeitsplatz& a)
{
    EXPECT_EQ(a.anzahl_mitarbeiter(), 0);
    EXPECT_EQ(a.brett()[1].Nachname, QStringLiteral("alt"));
    EXPECT_EQ(a.brett()[1].Status, 0);
    EXPECT_EQ(a.geteilt().status_liste[0].Name, QStringLiteral("alt0"));
    EXPECT_TRUE(a.geteilt().msn_liste[0].isEmpty());
    EXPECT_EQ(a.passwort(), QStringLiteral("altes-pw"));
    EXPECT_EQ(a.benutzer_nr(), 0);
    EXPECT_TRUE(a.login_name().isEmpty());
}

struct Antwortfall {
    const char* name;
    std::function<void(Arbeitsplatz&, Aufzeichnung&)> vorher;
    QStringList nachrichten;
    QStringList aufrufe;  // what the window is asked to do, in order
    std::function<void(const Arbeitsplatz&)> pruefe;
};

class Antworten : public testing::TestWithParam<Antwortfall> {
protected:
    // What the server said before: its statuses, every place's data without a
    // board (no places counted), the password.
    void SetUp() override
    {
        StatusListe alt;
        for (int i = 0; i < ANZ_STATUS; ++i)
            alt[i] = {QStringLiteral("alt%1").arg(i), 1000 + i};
        s.a.verarbeite_antwort(baue_neue_farben(alt));
        for (int k = 0; k < ANZ_PLAETZE; ++k)
            platz_vom_server(s.a, k, [](MitarbeiterDaten& m) { m.Nachname = QStringLiteral("alt"); });
        s.a.verarbeite_antwort(baue_pw_neu_ok(QStringLiteral("altes-pw")));
        s.ui.aufrufe.clear();
    }
    Station s;
};

TEST_P(Antworten, WirkenAufKopienAnmeldungUndFenster)
{
    const auto& fall = GetParam();
    if (fall.vorher)
        fall.vorher(s.a, s.ui);
    s.ui.aufrufe.clear();  // only what the messages below ask of the window
    for (const QString& n : fall.nachrichten)
        vom_server(s.a, n);
    QCoreApplication::processEvents();  // a message box opens once the handling is done
    EXPECT_EQ(s.ui.aufrufe, fall.aufrufe);
    if (fall.pruefe)
        fall.pruefe(s.a);
}

void mit_brett(Arbeitsplatz& a, Aufzeichnung&) { login_vom_server(a, 1, 0); }

void anzeige(Arbeitsplatz& a, int32_t k, const QString& text)
{
    platz_vom_server(a, k, [&](MitarbeiterDaten& m) { m.Anzeige = text; });
}

// Anna's own place is index 5; she may not see the board.
void anna_ohne_brett(Arbeitsplatz& a, Aufzeichnung&) { login_vom_server(a, 0, 0, 6, QStringLiteral("Anna B.")); }

void anna_mit_daten(Arbeitsplatz& a, Aufzeichnung& ui)
{
    anna_ohne_brett(a, ui);
    anzeige(a, 5, QStringLiteral("Anna"));
}

// Somebody was logged in before the answer.
void angemeldet(Arbeitsplatz& a, Aufzeichnung& ui)
{
    ui.login_text = QStringLiteral("anna");
    login_vom_server(a, 1, 1, 6, QStringLiteral("Anna B."));
}

void abgewiesen(const Arbeitsplatz& a)
{
    EXPECT_EQ(a.darf_fremdsehen(), 0);
    EXPECT_EQ(a.darf_einstellen(), 0);
    EXPECT_EQ(a.benutzer_nr(), 0);
    EXPECT_TRUE(a.login_name().isEmpty());
    EXPECT_TRUE(a.eigenes_login().isEmpty());
}

const QString ANGENOMMEN_ANNA = QStringLiteral("LOGIN_STATUS\t0\t%1\t0\tAnna B.\t03.09.2026 08:05\t3\t6\tim Haus");
const QString ABGEWIESEN = QStringLiteral("LOGIN_STATUS\t%1\t0\t0\t\t\t0\t0\t");

INSTANTIATE_TEST_SUITE_P(Tabelle, Antworten, testing::Values(
    // Nothing matches.
    Antwortfall{"leer", nullptr, {""}, {}, unveraendert},
    Antwortfall{"klein_geschrieben", nullptr,
                {"neue_msn\teins", "pw_neu_ok\tx", "login_doppelt", "alle_mitarbeiter\t0\ta", "Neuer_Status\t1\t1\tz\tn",
                 "neue_farben\tx\t1", "login_status\t2", QStringLiteral("MITARBEITER_\u00E4NDERN\t1\tx"), "hier_verlauf\t",
                 "Hier_Kein_Verlauf"},
                {}, unveraendert},
    Antwortfall{"ohne_wirkung", nullptr,
                {"ALLE_CLIENTS\tpc -  - \r\n", "ADMIN_PW_NEU\tneu", "USER\t - x", "UNBEKANNT\t1"}, {}, unveraendert},

    // ALLE_MITARBEITER
    Antwortfall{"brett_bis_49", nullptr, {mit_tab_am_ende(brett_felder("49", 50))}, {"baue_tabelle"},
                [](const Arbeitsplatz& a) {
                    EXPECT_EQ(a.anzahl_mitarbeiter(), 50);
                    for (int k = 0; k < 50; ++k)
                        EXPECT_EQ(platz_text(a.brett()[k]), brett_platz(k).join(u'|')) << k;
                    EXPECT_EQ(platz_text(a.brett()[50]), QStringLiteral("alt||||0||||0|0|0|"));
                    EXPECT_EQ(a.brett()[7999].Nachname, QStringLiteral("alt"));
                }},
    Antwortfall{"brett_ueber_7999", nullptr, {mit_tab_am_ende(brett_felder("40000", 1))}, {"baue_tabelle"},
                [](const Arbeitsplatz& a) {
                    EXPECT_EQ(a.anzahl_mitarbeiter(), 8000);
                    EXPECT_EQ(platz_text(a.brett()[0]), brett_platz(0).join(u'|'));
                    EXPECT_EQ(platz_text(a.brett()[7999]), QStringLiteral("||||0||||0|0|0|"));
                }},
    Antwortfall{"brett_falsche_zahl", nullptr,
                {[] {
                    QStringList f = brett_felder("49", 50);
                    f[2 + 12 * 3 + 4] = QStringLiteral("70000");  // place 3's status
                    return mit_tab_am_ende(f);
                }()},
                {},
                [](const Arbeitsplatz& a) {
                    EXPECT_EQ(a.anzahl_mitarbeiter(), 50);
                    EXPECT_EQ(platz_text(a.brett()[2]), brett_platz(2).join(u'|'));
                    EXPECT_EQ(platz_text(a.brett()[3]), QStringLiteral("N3|V3|l3|no3|0||||0|0|0|"));
                    EXPECT_EQ(a.brett()[4].Nachname, QStringLiteral("alt"));
                }},

    // NEUE_FARBEN
    Antwortfall{"farben", nullptr, {farben(farbwerte(100))}, {"zeige_statusliste"},
                [](const Arbeitsplatz& a) {
                    for (int i = 0; i < ANZ_STATUS; ++i) {
                        EXPECT_EQ(a.geteilt().status_liste[i].Name, QStringLiteral("S%1").arg(i));
                        EXPECT_EQ(a.geteilt().status_liste[i].Farbe, 100 + i);
                    }
                }},
    Antwortfall{"farbe_zu_gross", nullptr,
                {[] {
                    QStringList f = farbwerte(100);
                    f[5] = QStringLiteral("4294967296");
                    return farben(f);
                }()},
                {"zeige_statusliste"},
                [](const Arbeitsplatz& a) {
                    for (int i = 0; i < ANZ_STATUS; ++i) {
                        EXPECT_EQ(a.geteilt().status_liste[i].Name, QStringLiteral("S%1").arg(i));
                        EXPECT_EQ(a.geteilt().status_liste[i].Farbe, i < 5 ? 100 + i : 1000 + i) << i;
                    }
                }},

    // NEUER_STATUS
    Antwortfall{"status_mit_sekunden",
                [](Arbeitsplatz& a, Aufzeichnung& ui) {
                    mit_brett(a, ui);
                    anzeige(a, 5, QStringLiteral("Anna"));
                },
                {"NEUER_STATUS\t5\t3\t03.09.2026 08:05:42\tim Haus"},
                {"zeichne_zelle 5", "verlauf 1003 03.09.2026 08:05   Anna\r\nim Haus"},
                [](const Arbeitsplatz& a) {
                    EXPECT_EQ(a.brett()[5].Status, 3);
                    EXPECT_EQ(a.brett()[5].Zeit, QStringLiteral("03.09.2026 08:05"));
                    EXPECT_EQ(a.brett()[5].Notiz, QStringLiteral("im Haus"));
                }},
    Antwortfall{"status_ohne_anzeige", mit_brett, {"NEUER_STATUS\t6\t1\t03.09.2026 08:05\tweg"}, {"zeichne_zelle 6"},
                [](const Arbeitsplatz& a) { EXPECT_EQ(a.brett()[6].Status, 1); }},
    Antwortfall{"status_eigener_ohne_brett", anna_ohne_brett, {"NEUER_STATUS\t5\t3\t03.09.2026 08:05\tim Haus"},
                {"eigener_status Anna B.|1003|03.09.2026 08:05|im Haus"}, nullptr},
    Antwortfall{"status_eigener_mit_daten", anna_mit_daten, {"NEUER_STATUS\t5\t3\t03.09.2026 08:05\tim Haus"},
                {"verlauf 1003 03.09.2026 08:05   Anna\r\nim Haus", "eigener_status Anna B.|1003|03.09.2026 08:05|im Haus"},
                nullptr},
    Antwortfall{"status_fremder_ohne_brett",
                [](Arbeitsplatz& a, Aufzeichnung& ui) {
                    anna_mit_daten(a, ui);
                    anzeige(a, 7, QStringLiteral("Bernd"));
                },
                {"NEUER_STATUS\t7\t2\t03.09.2026 08:05\tweg"}, {},
                [](const Arbeitsplatz& a) { EXPECT_EQ(a.brett()[7].Status, 2); }},
    Antwortfall{"status_20",
                [](Arbeitsplatz& a, Aufzeichnung& ui) {
                    anna_mit_daten(a, ui);
                    login_vom_server(a, 1, 0, 6, QStringLiteral("Anna B."));
                },
                {"NEUER_STATUS\t5\t20\t03.09.2026 08:05\tx"}, {},
                [](const Arbeitsplatz& a) {
                    EXPECT_EQ(a.brett()[5].Status, 20);
                    EXPECT_EQ(a.brett()[5].Zeit, QStringLiteral("03.09.2026 08:05"));
                    EXPECT_EQ(a.brett()[5].Notiz, QStringLiteral("x"));
                }},
    Antwortfall{"status_platz_ausserhalb", mit_brett,
                {"NEUER_STATUS\t8000\t1\tz\tn", "NEUER_STATUS\t-1\t1\tz\tn", "NEUER_STATUS\t4\t40000\tz\tn"}, {},
                [](const Arbeitsplatz& a) { EXPECT_TRUE(a.brett()[4].Notiz.isEmpty()); }},

    // MITARBEITER_ÄNDERN
    Antwortfall{"daten_nach_admin_login",
                [](Arbeitsplatz& a, Aufzeichnung&) {
                    login_vom_server(a, 1, 1);
                    a.verarbeite_antwort(baue_neuer_status(2, 4, QStringLiteral("z"), QStringLiteral("n")));
                },
                {QStringLiteral("MITARBEITER_\u00C4NDERN\t2\t\t\t\tVertrieb\t\t\t0\t0\t1"),
                 QStringLiteral("MITARBEITER_\u00C4NDERN\t3\t\t\t\t\t\t\t0\t0\t0")},
                {"baue_tabelle", "baue_tabelle"},
                [](const Arbeitsplatz& a) {
                    EXPECT_EQ(a.benutzer_nr(), 0);
                    EXPECT_EQ(platz_text(a.brett()[2]), QStringLiteral("|||n|4|Vertrieb|||0|0|1|z"));
                    EXPECT_EQ(a.anzahl_mitarbeiter(), 0);
                }},
    Antwortfall{"umzug_des_eigenen_platzes",
                [](Arbeitsplatz& a, Aufzeichnung& ui) {
                    ui.login_text = QStringLiteral("j\u00FCrgen");
                    login_vom_server(a, 0, 0, 6, QStringLiteral("J\u00FCrgen K."));
                },
                {QStringLiteral("MITARBEITER_\u00C4NDERN\t5\t\t\t\t\t\t\t0\t0\t0"),
                 QStringLiteral("MITARBEITER_\u00C4NDERN\t40\tKraus\tJ\u00FCrgen\tJ\u00DCRGEN\tJ\u00FCrgen K.\t0815\tVertrieb\t0\t1\t0"),
                 "NEUER_STATUS\t40\t2\t03.09.2026 09:00\tumgezogen"},
                {"baue_tabelle", "baue_tabelle", QStringLiteral("verlauf 1002 03.09.2026 09:00   J\u00FCrgen K.\r\numgezogen"),
                 QStringLiteral("eigener_status J\u00FCrgen K.|1002|03.09.2026 09:00|umgezogen")},
                [](const Arbeitsplatz& a) {
                    EXPECT_EQ(a.benutzer_nr(), 41);
                    EXPECT_EQ(platz_text(a.brett()[40]),
                              QStringLiteral("Kraus|J\u00FCrgen|J\u00DCRGEN|umgezogen|2|J\u00FCrgen K.|Vertrieb|0815|0|1|0|"
                                             "03.09.2026 09:00"));
                }},
    Antwortfall{"daten_falsche_zahl", nullptr,
                {QStringLiteral("MITARBEITER_\u00C4NDERN\t4\tNeu\tV\tl\tA\tT\tF\t1\t99999\t0")}, {},
                [](const Arbeitsplatz& a) {
                    EXPECT_EQ(platz_text(a.brett()[4]), QStringLiteral("Neu|V|l||0|A|F|T|1|0|0|"));
                }},
    Antwortfall{"daten_platz_ausserhalb", nullptr, {QStringLiteral("MITARBEITER_\u00C4NDERN\t8000\tNeu\tV\tl\tA")}, {},
                unveraendert},

    // LOGIN_STATUS
    Antwortfall{"login_falsches_passwort", angemeldet, {ABGEWIESEN.arg(2)},
                {"eigener_status |1000||", "meldung Falsches Passwort"}, abgewiesen},
    Antwortfall{"login_nicht_gefunden", angemeldet, {ABGEWIESEN.arg(1)},
                {"eigener_status |1000||", "meldung Login nicht gefunden"}, abgewiesen},
    Antwortfall{"login_falsches_admin_passwort", angemeldet, {ABGEWIESEN.arg(3)},
                {"eigener_status |1000||", "meldung Falsches Admin-Passwort"}, abgewiesen},
    Antwortfall{"login_ergebnis_7", angemeldet, {ABGEWIESEN.arg(7)}, {"eigener_status |1000||"}, abgewiesen},
    Antwortfall{"login_ohne_brett", [](Arbeitsplatz&, Aufzeichnung& ui) { ui.login_text = QStringLiteral("anna"); },
                {ANGENOMMEN_ANNA.arg(0)},
                {"eigener_status Anna B.|1003|03.09.2026 08:05|im Haus", "login_angenommen schmal"},
                [](const Arbeitsplatz& a) {
                    EXPECT_EQ(a.darf_fremdsehen(), 0);
                    EXPECT_EQ(a.darf_einstellen(), 0);
                    EXPECT_EQ(a.login_name(), QStringLiteral("Anna B."));
                    EXPECT_EQ(a.eigene_zeit(), QStringLiteral("03.09.2026 08:05"));
                    EXPECT_EQ(a.eigener_status(), 3);
                    EXPECT_EQ(a.benutzer_nr(), 6);
                    EXPECT_EQ(a.eigene_notiz(), QStringLiteral("im Haus"));
                    EXPECT_EQ(a.eigenes_login(), QStringLiteral("anna"));
                }},
    Antwortfall{"login_mit_brett", [](Arbeitsplatz&, Aufzeichnung& ui) { ui.login_text = QStringLiteral("anna"); },
                {ANGENOMMEN_ANNA.arg(1)},
                {"eigener_status Anna B.|1003|03.09.2026 08:05|im Haus", "login_angenommen breit"},
                [](const Arbeitsplatz& a) {
                    EXPECT_EQ(a.darf_fremdsehen(), 1);
                    EXPECT_EQ(a.eigenes_login(), QStringLiteral("anna"));
                }},
    Antwortfall{"login_admin", [](Arbeitsplatz&, Aufzeichnung& ui) { ui.login_text = QStringLiteral("anna"); },
                {"LOGIN_STATUS\t0\t1\t1\t\t\t0\t0\t"}, {"eigener_status |1000||", "login_angenommen breit"},
                [](const Arbeitsplatz& a) {
                    EXPECT_EQ(a.darf_fremdsehen(), 1);
                    EXPECT_EQ(a.darf_einstellen(), 1);
                    EXPECT_EQ(a.benutzer_nr(), 0);
                    EXPECT_TRUE(a.eigenes_login().isEmpty());
                }},

    // The rest
    Antwortfall{"verlauf", nullptr, {"HIER_VERLAUF\t01.09.2026 08:00\t3\t02.09.2026 09:00\t1\t"},
                {"zeige_verlauf HIER_VERLAUF\t01.09.2026 08:00\t3\t02.09.2026 09:00\t1\t"}, nullptr},
    Antwortfall{"kein_verlauf", nullptr, {"HIER_KEIN_VERLAUF", "HIER_VERLAUF\t"},
                {"zeige_verlauf HIER_VERLAUF\t", QStringLiteral("meldung Keine Eintr\u00E4ge f\u00FCr gew\u00E4hlten Monat")},
                nullptr},
    Antwortfall{"login_doppelt", nullptr, {"LOGIN_DOPPELT"}, {"meldung Login wird schon verwendet"}, nullptr},
    Antwortfall{"fuenf_msn",
                [](Arbeitsplatz& a, Aufzeichnung&) {
                    MsnListe alt;
                    alt.fill(QStringLiteral("alt"));
                    a.verarbeite_antwort(baue_neue_msn(alt));
                },
                {"NEUE_MSN\t10\t11\t12\t13\t14"}, {},
                [](const Arbeitsplatz& a) {
                    for (int i = 0; i < ANZ_MSN; ++i)
                        EXPECT_EQ(a.geteilt().msn_liste[i], i < 5 ? QString::number(10 + i) : QString()) << i;
                }},
    Antwortfall{"neues_passwort", nullptr, {"PW_NEU_OK\tneu"}, {},
                [](const Arbeitsplatz& a) { EXPECT_EQ(a.passwort(), QStringLiteral("neu")); }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Watchdog

struct Tick {
    float t;           // the monotonic clock, in seconds
    float wand = -1;   // the time of day; -1: the same as t
    bool rueckruf_wartet = false;
};

struct Uhrfall {
    const char* name;
    std::vector<Tick> ticks;
    qsizetype laeufe;
};

// Connected to a server, a run only paints the indicators.
class Uhr : public testing::TestWithParam<Uhrfall> {
protected:
    RohServer r;
    Station s{r.port(), LOKAL};
};

TEST_P(Uhr, WaechterLaeuftEinmalJeSekunde)
{
    const auto& fall = GetParam();
    float mono = 0, wand = 0;
    stelle_uhr(s.a, mono, wand);
    s.verbinde();
    s.ui.capi_farben.clear();
    Telefonprobe telefon;
    s.a.setze_telefon(&telefon);
    s.a.optionen().setze_capi_aktiv(1);
    for (const Tick& tick : fall.ticks) {
        mono = tick.t;
        wand = tick.wand < 0 ? tick.t : tick.wand;
        telefon.wartet = tick.rueckruf_wartet;
        s.a.timer_tick();
    }
    EXPECT_EQ(telefon.abrufe, fall.laeufe);
    EXPECT_EQ(s.ui.capi_farben.size(), fall.laeufe);
}

INSTANTIATE_TEST_SUITE_P(Faelle, Uhr, testing::Values(
    Uhrfall{"erster_tick", {{100.0f}}, 1},
    Uhrfall{"einmal_je_sekunde", {{100.0f}, {100.5f}, {101.0f}, {101.01f}, {101.5f}, {102.2f}}, 3},
    // The time of day passes midnight or is set back or on: the runs keep their second.
    Uhrfall{"nach_mitternacht", {{100.0f, 86399.5f}, {100.4f, 86399.9f}, {100.7f, 0.2f}, {101.1f, 0.6f}, {101.3f, 0.8f}}, 2},
    Uhrfall{"zurueckgestellt", {{100.0f, 3600}, {100.5f, 3540}, {101.1f, 3540.6f}, {102.2f, 3541.7f}}, 3},
    Uhrfall{"vorgestellt", {{100.0f, 3600}, {100.5f, 7200}, {100.9f, 7200.4f}, {101.1f, 7200.6f}}, 2},
    // While a call-back waits for its time the watchdog rests, and goes on after it.
    Uhrfall{"rueckruf_wartet", {{100.0f}, {101.1f, -1, true}, {102.2f, -1, true}, {103.3f}}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Waechter, FragtIsdnJeLaufEinmal)
{
    RohServer r;
    Station s(r.port(), LOKAL);
    s.verbinde();  // connected, a run only paints the indicators
    s.ui.capi_farben.clear();
    s.ui.server_farben.clear();
    Telefonprobe telefon;
    s.a.setze_telefon(&telefon);
    s.a.optionen().setze_capi_aktiv(1);
    s.a.pruefe_verbindung();
    s.a.pruefe_verbindung();
    // A waiting call-back: neither the connection nor CAPI is looked at.
    telefon.wartet = true;
    s.a.pruefe_verbindung();
    telefon.wartet = false;
    s.a.optionen().setze_capi_aktiv(0);
    s.a.pruefe_verbindung();
    EXPECT_EQ(telefon.abrufe, 2);
    EXPECT_EQ(s.ui.capi_farben, (QList<int32_t>{FARBE_GRUEN, FARBE_GRUEN, FARBE_ROT}));
    EXPECT_EQ(s.ui.server_farben, (QList<int32_t>{FARBE_GRUEN, FARBE_GRUEN, FARBE_GRUEN}));
}

const QString ERSTLAUF = QStringLiteral("meldung Auf einem PC muss dieses Programm als Server eingestellt werden.\r\n"
                                        "Bitte in der nachfolgenden Maske die Server-IP eintragen");

struct Erstlauffall {
    const char* name;
    const char* ist_server;  // nullptr: no such key
    bool lief;               // the local server ran before
    QStringList danach;      // after the prompt and the settings window
};

class Erstlauf : public testing::TestWithParam<Erstlauffall> {};

TEST_P(Erstlauf, OhneAdresseKommenHinweisUndEinstellungen)
{
    const auto& fall = GetParam();
    Station s;
    if (fall.ist_server)
        s.a.optionen().schreibe(ini::IST_SERVER, QString::fromLatin1(fall.ist_server));
    s.ui.server_laeuft = fall.lief;
    // The prompt opens from the event loop, after the run that found no address.
    s.a.pruefe_verbindung();
    EXPECT_TRUE(s.ui.aufrufe.isEmpty());
    // The settings window is closed without an address: the prompt is not shown
    // again in this run, so the person can end the program.
    ASSERT_TRUE(s.versuche());
    s.a.pruefe_verbindung();
    ASSERT_TRUE(warte_auf_warteschlange());
    const QStringList einmal{ERSTLAUF, QStringLiteral("zeige_einstellungen")};
    EXPECT_EQ(s.ui.aufrufe, einmal + fall.danach);
    EXPECT_EQ(s.ui.server_farben, (QList<int32_t>{FARBE_ROT, FARBE_ROT, FARBE_ROT}));
    EXPECT_EQ(s.a.winsock().state(), QAbstractSocket::UnconnectedState);
}

INSTANTIATE_TEST_SUITE_P(Rollen, Erstlauf, testing::Values(
    Erstlauffall{"ohne_rolle", nullptr, false, {}},
    Erstlauffall{"ohne_rolle_stoppt", nullptr, true, {"stoppe_lokalen_server"}},
    Erstlauffall{"eins_startet", "1", false, {"starte_lokalen_server"}},
    Erstlauffall{"eins_laeuft_schon", "1", true, {}},
    Erstlauffall{"null_stoppt", "0", true, {"stoppe_lokalen_server"}},
    Erstlauffall{"zwei", "2", true, {"stoppe_lokalen_server"}},
    Erstlauffall{"bruch_ist_nicht_eins", "1.4", true, {"stoppe_lokalen_server"}},
    Erstlauffall{"rundet_nicht_zu_eins", "0.6", false, {}},
    Erstlauffall{"text", "ja", true, {"stoppe_lokalen_server"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The first-run prompt reads the role by the rule every caller shares.
class ErstlaufRolle : public testing::TestWithParam<IstServerFall> {};

TEST_P(ErstlaufRolle, StartetOderStopptNachDerRegel)
{
    for (const bool lief : {false, true}) {
        SCOPED_TRACE(lief ? "lief" : "lief nicht");
        Station s;
        s.a.optionen().schreibe(ini::IST_SERVER, QString::fromLatin1(GetParam().wert));
        s.ui.server_laeuft = lief;
        ASSERT_TRUE(s.versuche());
        QStringList danach;
        if (GetParam().server && !lief)
            danach << QStringLiteral("starte_lokalen_server");
        else if (!GetParam().server && lief)
            danach << QStringLiteral("stoppe_lokalen_server");
        EXPECT_EQ(s.ui.aufrufe, QStringList({ERSTLAUF, QStringLiteral("zeige_einstellungen")}) + danach);
    }
}

INSTANTIATE_TEST_SUITE_P(Werte, ErstlaufRolle, testing::ValuesIn(IST_SERVER_FAELLE),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Einstellungen, AdresseGiltSofort)
{
    RohServer r;
    auto s = std::make_unique<Station>(r.port());
    s->ui.bei_einstellungen = [&] { s->a.optionen().setze_server_ip(LOKAL); };
    s->a.pruefe_verbindung();
    ASSERT_TRUE(warte_bis([&] { return s->verbunden(); }));
    ASSERT_TRUE(r.warte_auf(1));
    EXPECT_TRUE(r.empfangen[0].startsWith(QStringLiteral("HIER_MEIN_NAME\t")));
}

// ---------------------------------------------------------------------------
// Connections

TEST(Verbindung, ErsterTickVerbindetUndMeldetSichAn)
{
    ServerUmgebung u;
    u.gemeinsam.msn_liste[0] = QStringLiteral("4711");
    auto s = std::make_unique<Station>(u.port(), LOKAL);
    float jetzt = 100;
    stelle_uhr(s->a, jetzt, jetzt);

    s->a.timer_tick();
    ASSERT_TRUE(warte_bis([&] { return s->verbunden(); }));
    // The connect comes first, the indicator red after it.
    EXPECT_EQ(s->ui.server_farben, QList<int32_t>{FARBE_ROT});
    warte_auf_namen(u, 1);
    EXPECT_EQ(u.server->blick().sitzung(1).rechnername, s->a.winsock().localAddress().toString());
    EXPECT_TRUE(u.server->blick().sitzung(1).zusatz.isEmpty());
    // The server's welcome: statuses and MSNs.
    ASSERT_TRUE(warte_bis([&] { return s->gemeinsam.msn_liste[0] == QStringLiteral("4711"); }));
    for (int i = 0; i < ANZ_STATUS; ++i) {
        EXPECT_EQ(s->gemeinsam.status_liste[i].Name, u.gemeinsam.status_liste[i].Name);
        EXPECT_EQ(s->gemeinsam.status_liste[i].Farbe, u.gemeinsam.status_liste[i].Farbe);
    }

    jetzt = 100.5f;
    s->a.timer_tick();
    EXPECT_EQ(s->ui.server_farben.size(), 1);
    jetzt = 101.1f;
    s->a.timer_tick();
    EXPECT_EQ(s->ui.server_farben, (QList<int32_t>{FARBE_ROT, FARBE_GRUEN}));
}

TEST(Verbindung, NachServerneustartKommtDieAnmeldungWieder)
{
    ServerUmgebung u;
    lege_an(u, {4, QStringLiteral("anna"), QStringLiteral("pw"), QStringLiteral("Anna B."), 1});
    auto s = std::make_unique<Station>(u.port(), LOKAL);
    s->verbinde();
    warte_auf_namen(u, 1);
    s->anmelden(QStringLiteral("anna"), QStringLiteral("pw"));
    ASSERT_EQ(s->a.benutzer_nr(), 5);

    const uint16_t port = u.port();
    u.server->stoppe();
    ASSERT_TRUE(warte_bis([&] { return !s->verbunden(); }));
    ASSERT_TRUE(s->versuche());
    EXPECT_FALSE(s->verbunden());
    EXPECT_EQ(s->ui.server_farben.last(), FARBE_ROT);
    // A request while the indicator is red reaches nobody, not even after the reconnection.
    s->a.sende_status(4, 3, QStringLiteral("weg"));
    ASSERT_TRUE(s->versuche());
    EXPECT_FALSE(s->verbunden());

    u.gemeinsam.g_port = port;
    ASSERT_TRUE(u.server->starte());
    s->ui.aufrufe.clear();
    s->a.pruefe_verbindung();
    ASSERT_TRUE(warte_bis([&] { return s->verbunden(); }));
    // The repeated login brings the board and the login answer again.
    ASSERT_TRUE(warte_bis([&] { return s->ui.anzahl(QStringLiteral("login_angenommen")) == 1; }));
    const qsizetype brett = s->ui.aufrufe.indexOf(QStringLiteral("baue_tabelle"));
    ASSERT_GE(brett, 0);
    EXPECT_LT(brett, s->ui.aufrufe.indexOf(QStringLiteral("login_angenommen breit")));
    EXPECT_EQ(s->a.benutzer_nr(), 5);
    EXPECT_EQ(u.server->blick().sitzung(1).login_nr, 5);
    EXPECT_EQ(u.server->blick().sitzung(1).rechnername, s->a.winsock().localAddress().toString());
    EXPECT_EQ(u.server->blick().brett()[4].Status, 0);
    EXPECT_EQ(s->a.brett()[4].Status, 0);

    s->a.pruefe_verbindung();
    EXPECT_EQ(s->ui.server_farben.last(), FARBE_GRUEN);
}

struct Wiederholfall {
    const char* name;
    const char* login;  // what the login box sent with password "geheim"; nullptr: no login
    bool admin;
    LoginStatus antwort;  // the server's answer to it
    QStringList erwartet;  // what follows HIER_MEIN_NAME on the new connection
};

class Wiederholung : public testing::TestWithParam<Wiederholfall> {};

LoginStatus login_antwort(int16_t ergebnis, int16_t fremdsehen, int16_t einstellen, int32_t lnr)
{
    LoginStatus s;
    s.ergebnis = ergebnis;
    s.darf_fremdsehen = fremdsehen;
    s.darf_einstellen = einstellen;
    s.lnr = lnr;
    return s;
}

TEST_P(Wiederholung, NeueVerbindungWiederholtDieAnmeldung)
{
    const auto& fall = GetParam();
    RohServer r;
    auto s = std::make_unique<Station>(r.port(), LOKAL);
    s->verbinde();
    if (fall.login) {
        s->ui.login_text = QString::fromLatin1(fall.login);
        s->a.melde_an(s->ui.login_text, QStringLiteral("geheim"), fall.admin);
        ASSERT_FALSE(r.erwarte(QStringLiteral("LOGIN")).isEmpty());
        r.sende_roh(A + nach_cp1252(baue_login_status(fall.antwort)) + E);
        ASSERT_TRUE(warte_bis([&] { return s->ui.anzahl(QStringLiteral("eigener_status")) == 1; }));
    }
    r.trenne();
    ASSERT_TRUE(warte_bis([&] { return !s->verbunden(); }));
    r.empfangen.clear();

    s->verbinde();
    // Messages keep their order: whatever came before the marker was all there was.
    s->a.sende_info(0, QStringLiteral("Marke"));
    ASSERT_TRUE(r.warte_auf(2 + fall.erwartet.size()));
    const QString name = QStringLiteral("HIER_MEIN_NAME\t") + s->a.winsock().localAddress().toString() + g_trenner;
    EXPECT_EQ(r.empfangen, QStringList{name} + fall.erwartet + QStringList{QStringLiteral("INFO_NEU\t0\tMarke")});
}

INSTANTIATE_TEST_SUITE_P(Anmeldungen, Wiederholung, testing::Values(
    Wiederholfall{"niemand", nullptr, false, {}, {}},
    Wiederholfall{"abgewiesen", "anna", false, login_antwort(2, 0, 0, 0), {}},
    Wiederholfall{"benutzer", "anna", false, login_antwort(0, 0, 0, 5), {"LOGIN\tanna\tgeheim\t0"}},
    Wiederholfall{"benutzer_mit_einstellrecht", "anna", false, login_antwort(0, 0, 1, 5),
                  {"LOGIN\tanna\tgeheim\t0"}},
    Wiederholfall{"administrator", "", true, login_antwort(0, 1, 1, 0), {"LOGIN\t\tgeheim\t1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A window opened while the workstation reconnects holds nothing: the name and
// the repeated login go out as soon as the connection stands, the watchdog polls
// ISDN every second, and what is saved in the window follows the login, so the
// server takes it with the login's rights.
TEST(Verbindung, FensterWaehrendDesVerbindensHaeltNichtsAuf)
{
    ServerUmgebung u;
    auto s = std::make_unique<Station>(u.port(), LOKAL);
    s->verbinde();
    warte_auf_namen(u, 1);
    s->anmelden({}, {}, true);
    starte_neu(u);
    ASSERT_TRUE(warte_bis([&] { return !s->verbunden(); }));

    Telefonprobe telefon;
    s->a.setze_telefon(&telefon);
    s->a.optionen().setze_capi_aktiv(1);
    s->a.starte_timer();
    MsnListe msn;
    msn[9] = QStringLiteral("4719");
    bool angemeldet_bei_offenem_fenster = false;
    bool abfrage_bei_offenem_fenster = false;
    // The window opens from the event loop before the connect has had a turn.
    bei_naechstem_fenster([&](QDialog* d) {
        angemeldet_bei_offenem_fenster = warte_bis([&] { return u.server->blick().sitzung(1).login_nr == 0; });
        const int abrufe = telefon.abrufe;
        abfrage_bei_offenem_fenster = warte_bis([&] { return telefon.abrufe > abrufe; }, 1500);
        s->a.speichere_msn(msn);
        d->close();
    });
    QTimer::singleShot(0, [&] { s->a.pruefe_verbindung(); });
    QDialog fenster;
    fenster.exec();
    s->a.stoppe_timer();
    EXPECT_TRUE(angemeldet_bei_offenem_fenster);
    EXPECT_TRUE(abfrage_bei_offenem_fenster);
    ASSERT_TRUE(warte_bis([&] { return s->gemeinsam.msn_liste[9] == QStringLiteral("4719"); }));
    EXPECT_EQ(u.gemeinsam.msn_liste[9], QStringLiteral("4719"));
}

struct Abweisungsfall {
    const char* name;
    bool wiederholt;      // the answer is to the login repeated on a new connection
    int16_t ergebnis;
    QStringList erwartet;  // what the window is asked to do
};

class Abweisung : public testing::TestWithParam<Abweisungsfall> {};

// A repeated login that is refused takes the workstation back to the login box;
// a refused first login leaves the box as it is.
TEST_P(Abweisung, AbgewieseneWiederholungBringtDieAnmeldungZurueck)
{
    const auto& fall = GetParam();
    RohServer r;
    auto s = std::make_unique<Station>(r.port(), LOKAL);
    s->verbinde();
    ASSERT_FALSE(r.erwarte(QStringLiteral("HIER_MEIN_NAME")).isEmpty());
    s->a.melde_an({}, QStringLiteral("alt"), true);
    ASSERT_FALSE(r.erwarte(QStringLiteral("LOGIN")).isEmpty());
    if (fall.wiederholt) {
        r.sende_roh(A + nach_cp1252(baue_login_status(login_antwort(0, 1, 1, 0))) + E);
        ASSERT_TRUE(warte_bis([&] { return s->a.darf_einstellen() == 1; }));
        r.trenne();
        ASSERT_TRUE(warte_bis([&] { return !s->verbunden(); }));
        s->verbinde();
        ASSERT_EQ(r.erwarte(QStringLiteral("LOGIN")), QStringLiteral("LOGIN\t\talt\t1"));
    }
    s->ui.aufrufe.clear();
    r.sende_roh(A + nach_cp1252(baue_login_status(login_antwort(fall.ergebnis, 0, 0, 0))) + E);
    ASSERT_TRUE(warte_bis([&] { return s->ui.anzahl(QStringLiteral("eigener_status")) == 1; }));
    // The box opens from the event loop; nothing queued comes after it.
    ASSERT_TRUE(warte_bis([&] { return s->ui.anzahl(QStringLiteral("meldung")) == 1; }));
    ASSERT_TRUE(warte_auf_warteschlange());
    QStringList gefragt;
    for (const QString& a : s->ui.aufrufe)
        if (!a.startsWith(QStringLiteral("eigener_status")))
            gefragt << a;
    EXPECT_EQ(gefragt, fall.erwartet);
    EXPECT_EQ(s->a.darf_einstellen(), 0);
}

INSTANTIATE_TEST_SUITE_P(Faelle, Abweisung, testing::Values(
    Abweisungsfall{"erste_abgewiesen", false, 3, {"meldung Falsches Admin-Passwort"}},
    Abweisungsfall{"wiederholt_abgewiesen", true, 3, {"login_zurueck", "meldung Falsches Admin-Passwort"}},
    Abweisungsfall{"wiederholt_unbekannt", true, 1, {"login_zurueck", "meldung Login nicht gefunden"}},
    Abweisungsfall{"wiederholt_falsches_passwort", true, 2, {"login_zurueck", "meldung Falsches Passwort"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The administrator who changes his password at his own workstation, and the
// user who changes his in the password dialog, are logged in again with the
// new one after the server restarts.
TEST(Verbindung, GeaendertesPasswortWirdWiederholt)
{
    ServerUmgebung u;
    lege_an(u, {4, QStringLiteral("anna"), QStringLiteral("pw"), QStringLiteral("Anna B."), 0});
    auto admin = std::make_unique<Station>(u.port(), LOKAL);
    auto anna = std::make_unique<Station>(u.port(), LOKAL);
    admin->verbinde();
    anna->verbinde();
    warte_auf_namen(u, 1);
    warte_auf_namen(u, 2);
    admin->anmelden({}, {}, true);
    anna->anmelden(QStringLiteral("anna"), QStringLiteral("pw"));
    admin->a.neues_admin_passwort({}, QStringLiteral("Neu"));
    anna->a.neues_passwort(QStringLiteral("neu"));
    ASSERT_TRUE(warte_bis([&] { return admin->a.passwort() == QStringLiteral("Neu"); }));
    ASSERT_TRUE(warte_bis([&] { return anna->a.passwort() == QStringLiteral("neu"); }));

    starte_neu(u);
    for (Station* s : {admin.get(), anna.get()}) {
        ASSERT_TRUE(warte_bis([&] { return !s->verbunden(); }));
        s->ui.aufrufe.clear();
        s->verbinde();
        ASSERT_TRUE(warte_bis([&] { return s->ui.anzahl(QStringLiteral("login_angenommen")) == 1; }));
    }
    // A request of each after its login is answered after every answer to
    // that login; a box those answers opened has been shown by then.
    for (const auto& [s, platz] : {std::pair{admin.get(), 0}, std::pair{anna.get(), 4}}) {
        s->a.sende_info(platz, QStringLiteral("marke"));
        ASSERT_TRUE(warte_bis([&] { return s->a.brett()[platz].Notiz == QStringLiteral("marke"); }));
    }
    ASSERT_TRUE(warte_auf_warteschlange());
    for (Station* s : {admin.get(), anna.get()}) {
        EXPECT_EQ(s->ui.anzahl(QStringLiteral("meldung")), 0);
        EXPECT_EQ(s->ui.anzahl(QStringLiteral("login_zurueck")), 0);
    }
    EXPECT_EQ(admin->a.darf_einstellen(), 1);
    EXPECT_EQ(anna->a.benutzer_nr(), 5);
}

// Another workstation's answer to a change of the administrator password
// leaves a user's password alone.
TEST(Verbindung, AdminPasswortAntwortAendertKeinBenutzerpasswort)
{
    Station s;
    s.ui.login_text = QStringLiteral("anna");
    s.a.melde_an(QStringLiteral("anna"), QStringLiteral("pw"), false);
    login_vom_server(s.a, 0, 0, 5, QStringLiteral("Anna"));
    s.a.verarbeite_antwort(baue_admin_pw_neu(QStringLiteral("x")));
    EXPECT_EQ(s.a.passwort(), QStringLiteral("pw"));
}

TEST(Verbindung, WaehrendEinerMeldungGehtEsWeiter)
{
    RohServer r;
    auto s = std::make_unique<Station>(r.port(), LOKAL);
    s->verbinde();
    ASSERT_TRUE(r.warte_auf(1));
    // While the first box is open the rest arrives, the first message of it in two parts.
    s->ui.offen_bis = [&] { return s->ui.anzahl(QStringLiteral("zeige_verlauf")) == 2; };
    s->ui.bei_meldung = [&](const QString& text) {
        if (!text.startsWith(QStringLiteral("Login")))
            return;
        r.sende_roh(A + "NEUE_FARBEN\tx" + E.left(3));
        QTimer::singleShot(20, [&] { r.sende_roh(E.mid(3) + A + "HIER_KEIN_VERLAUF" + E + A + "HIER_VERLAUF\t2" + E); });
    };
    r.sende_roh(A + "LOGIN_DOPPELT" + E + A + "HIER_VERLAUF\t1" + E);
    ASSERT_TRUE(warte_bis([&] { return s->ui.anzahl(QStringLiteral("meldung zu")) == 2; }));
    // Each box opens once its message is handled; the messages behind it are
    // handled while it is open, and the second box opens once the first is closed.
    EXPECT_EQ(s->ui.aufrufe, (QStringList{
        "zeige_verlauf HIER_VERLAUF\t1", "meldung Login wird schon verwendet", "zeige_statusliste",
        "zeige_verlauf HIER_VERLAUF\t2", "meldung zu",
        QStringLiteral("meldung Keine Eintr\u00E4ge f\u00FCr gew\u00E4hlten Monat"), "meldung zu"}));
    EXPECT_EQ(s->gemeinsam.status_liste[0].Name, QStringLiteral("x"));
}

// A server that sends box after box: one box at a time, never one inside
// another's loop, and a text that is already waiting is not queued again.
TEST(Verbindung, MeldungenEineNachDerAnderen)
{
    RohServer r;
    auto s = std::make_unique<Station>(r.port(), LOKAL);
    s->verbinde();
    ASSERT_TRUE(r.warte_auf(1));
    // The rest arrives while the first box is open.
    s->ui.offen_bis = [&] { return s->gemeinsam.msn_liste[0] == QStringLiteral("ende"); };
    s->ui.bei_meldung = [&](const QString&) {
        if (s->ui.anzahl(QStringLiteral("meldung")) > 1)
            return;
        QByteArray flut;
        for (int i = 0; i < 2000; ++i)
            flut += A + "LOGIN_DOPPELT" + E;
        r.sende_roh(flut + A + "HIER_KEIN_VERLAUF" + E + A + "LOGIN_DOPPELT" + E + A + "NEUE_MSN\tende" + E);
    };
    r.sende_roh(A + "LOGIN_DOPPELT" + E);
    ASSERT_TRUE(warte_bis([&] { return s->gemeinsam.msn_liste[0] == QStringLiteral("ende"); }));
    ASSERT_TRUE(warte_bis([&] { return s->ui.anzahl(QStringLiteral("meldung zu")) == 3; }));
    ASSERT_TRUE(warte_auf_warteschlange());
    QStringList boxen;
    for (const QString& a : s->ui.aufrufe)
        if (a.startsWith(QStringLiteral("meldung")))
            boxen.append(a);
    const QString doppelt = QStringLiteral("meldung Login wird schon verwendet");
    EXPECT_EQ(boxen, (QStringList{doppelt, "meldung zu", doppelt, "meldung zu",
                                  QStringLiteral("meldung Keine Eintr\u00E4ge f\u00FCr gew\u00E4hlten Monat"),
                                  "meldung zu"}));
}

struct Meldungsfall {
    const char* name;
    QByteArray nachricht;  // the server message whose box opens
    QString meldung;
};
void PrintTo(const Meldungsfall& fall, std::ostream* os) { *os << fall.name; }

class Meldung : public testing::TestWithParam<Meldungsfall> {};

// Whatever box a server message opens, the next server message is applied while it is open.
TEST_P(Meldung, NaechsteNachrichtWirktWaehrendSieOffenIst)
{
    const auto& fall = GetParam();
    RohServer r;
    auto s = std::make_unique<Station>(r.port(), LOKAL);
    s->verbinde();
    ASSERT_TRUE(r.warte_auf(1));
    s->ui.bei_meldung = [&](const QString&) { r.sende_roh(A + "NEUE_FARBEN\tneu\t" + E); };
    s->ui.offen_bis = [&] { return s->gemeinsam.status_liste[0].Name == QStringLiteral("neu"); };
    r.sende_roh(A + fall.nachricht + E);
    ASSERT_TRUE(warte_bis([&] { return s->ui.anzahl(QStringLiteral("meldung zu")) == 1; }));
    EXPECT_EQ(s->ui.aufrufe.mid(s->ui.aufrufe.size() - 3),
              (QStringList{QStringLiteral("meldung ") + fall.meldung, "zeige_statusliste", "meldung zu"}));
}

INSTANTIATE_TEST_SUITE_P(Tabelle, Meldung, testing::Values(
    Meldungsfall{"login_doppelt", "LOGIN_DOPPELT", QStringLiteral("Login wird schon verwendet")},
    Meldungsfall{"kein_verlauf", "HIER_KEIN_VERLAUF", QStringLiteral("Keine Eintr\u00E4ge f\u00FCr gew\u00E4hlten Monat")},
    Meldungsfall{"login_nicht_gefunden", "LOGIN_STATUS\t1\t0\t0\t\t\t0\t0\t", QStringLiteral("Login nicht gefunden")},
    Meldungsfall{"falsches_passwort", "LOGIN_STATUS\t2\t0\t0\t\t\t0\t0\t", QStringLiteral("Falsches Passwort")},
    Meldungsfall{"falsches_admin_passwort", "LOGIN_STATUS\t3\t0\t0\t\t\t0\t0\t",
                 QStringLiteral("Falsches Admin-Passwort")}),
    [](const auto& info) { return std::string(info.param.name); });

// A server that floods without ever ending its message cannot fill the workstation's memory.
TEST(Verbindung, FlutOhneEndezeichenBleibtBegrenzt)
{
    RohServer r;
    auto s = std::make_unique<Station>(r.port(), LOKAL);
    s->verbinde();
    ASSERT_TRUE(r.warte_auf(1));
    qsizetype spitze = 0;
    QObject::connect(&s->a.winsock(), &QTcpSocket::readyRead, [&] { spitze = std::max(spitze, s->a.gepuffert()); });
    const QByteArray block(1 << 20, 'x');
    r.sende_roh(A);
    for (qsizetype gesendet = 0; gesendet <= MAX_ANTWORT_PUFFER + block.size(); gesendet += block.size())
        r.sende_roh(block);
    r.sende_roh(E + A + "NEUE_MSN\t7\t" + E);
    ASSERT_TRUE(warte_bis([&] { return s->gemeinsam.msn_liste[0] == QStringLiteral("7"); }, 20000));
    EXPECT_LE(spitze, MAX_ANTWORT_PUFFER);
    EXPECT_EQ(s->a.gepuffert(), 0);
    EXPECT_TRUE(s->verbunden());
}

// Texts that the server relays, from a peer that wants to forge server messages,
// reach the other workstations as texts. The victim is the server's own
// workstation, which shares the status table that every newcomer is served.
struct Angriffsfall {
    const char* name;
    bool angemeldet;  // the attacker is logged in on his own place 19
    QString anfrage;
};
void PrintTo(const Angriffsfall& fall, std::ostream* os) { *os << fall.name; }

class Angriff : public testing::TestWithParam<Angriffsfall> {};

// What follows a marker character up to the message's end becomes a message of its own.
QString nach_marke(const QString& vorn, const QString& wort)
{
    return vorn + QChar(5) + wort;
}

TEST_P(Angriff, NiemandFaelschtServernachrichten)
{
    const auto& fall = GetParam();
    ServerUmgebung u;
    lege_an(u, {12, QStringLiteral("hans"), QStringLiteral("pw"), QStringLiteral("Hans"), 1});
    lege_an(u, {19, QStringLiteral("mallory"), QStringLiteral("m"), QStringLiteral("Mallory"), 0});
    Aufzeichnung ui;
    u.gemeinsam.g_port = u.port();
    Arbeitsplatz opfer(u.gemeinsam, ui, ui);
    QTemporaryDir ordner;
    opfer.optionen().setze_ordner(ordner.path());
    opfer.optionen().setze_server_ip(LOKAL);
    opfer.pruefe_verbindung();
    ASSERT_TRUE(warte_bis([&] { return opfer.winsock_zustand() == sckConnected; }));
    ui.login_text = QStringLiteral("hans");
    opfer.melde_an(QStringLiteral("hans"), QStringLiteral("pw"), false);
    ASSERT_TRUE(warte_bis([&] { return ui.anzahl(QStringLiteral("login_angenommen")) == 1; }));
    const QString status_0 = u.gemeinsam.status_liste[0].Name;

    auto mallory = u.verbinde();
    mallory->sende(QStringLiteral("LOGIN\tmallory\tm\t0"));
    ASSERT_TRUE(mallory->erwarte(QStringLiteral("LOGIN_STATUS")).startsWith(QStringLiteral("LOGIN_STATUS\t0\t")));
    auto fremder = u.verbinde();
    (fall.angemeldet ? mallory : fremder)->sende(fall.anfrage);
    // Requests of one connection keep their order, and so do the broadcasts to the victim.
    (fall.angemeldet ? mallory : fremder)->sende(QStringLiteral("HIER_MEIN_NAME\tmarke"));
    ASSERT_TRUE(warte_bis([&] {
        for (int16_t i = 1; i <= u.server->blick().eintraege(); ++i)
            if (u.server->blick().sitzung(i).rechnername == QStringLiteral("marke"))
                return true;
        return false;
    }));
    mallory->sende(QStringLiteral("STATUS_NEU\t19\t1\t\tdanach"));
    ASSERT_TRUE(warte_bis([&] { return opfer.brett()[19].Notiz == QStringLiteral("danach"); }));
    ASSERT_TRUE(warte_auf_warteschlange());  // a box would open from the event loop

    EXPECT_EQ(opfer.benutzer_nr(), 13);
    EXPECT_EQ(opfer.darf_fremdsehen(), 1);
    EXPECT_EQ(opfer.login_name(), QStringLiteral("Hans"));
    EXPECT_EQ(opfer.passwort(), QStringLiteral("pw"));
    EXPECT_EQ(ui.anzahl(QStringLiteral("meldung")), 0);
    EXPECT_EQ(ui.anzahl(QStringLiteral("login_angenommen")), 1);
    EXPECT_EQ(u.gemeinsam.status_liste[0].Name, status_0);
    // A newcomer is served the status table as it was.
    auto neu = u.verbinde();
    EXPECT_EQ(felder(neu->mit_wort(QStringLiteral("NEUE_FARBEN")).value(0)).value(1), status_0);
}

INSTANTIATE_TEST_SUITE_P(Tabelle, Angriff, testing::Values(
    // Cut at its marker, the rest of a name becomes a message, its last ten characters dropped.
    Angriffsfall{"name_setzt_anmeldung_zurueck", false,
                 QStringLiteral("HIER_MEIN_NAME\t") + nach_marke(QStringLiteral("pc"), QStringLiteral("LOGIN_STATUS"))
                     + QStringLiteral("0123456789") + QChar(5)},
    Angriffsfall{"name_loescht_passwort", false,
                 QStringLiteral("HIER_MEIN_NAME\t") + nach_marke(QStringLiteral("pc"), QStringLiteral("PW_NEU_OK"))
                     + QStringLiteral("0123456789") + QChar(5)},
    Angriffsfall{"notiz_oeffnet_meldung", true,
                 QStringLiteral("STATUS_NEU\t19\t1\t\t") + nach_marke(QStringLiteral("bin da"), QStringLiteral("LOGIN_DOPPELT"))},
    Angriffsfall{"notiz_leert_statustabelle", true,
                 QStringLiteral("STATUS_NEU\t19\t1\t\t") + nach_marke(QStringLiteral("bin da"), QStringLiteral("NEUE_FARBEN"))},
    Angriffsfall{"info_setzt_anmeldung_zurueck", true,
                 QStringLiteral("INFO_NEU\t19\t") + nach_marke(QStringLiteral("bin da"), QStringLiteral("LOGIN_STATUS"))}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Sending

class Senden : public testing::Test {
protected:
    void SetUp() override
    {
        s->verbinde();
        ASSERT_TRUE(r.warte_auf(1));
        r.empfangen.clear();
    }
    RohServer r;
    std::unique_ptr<Station> s = std::make_unique<Station>(r.port(), LOKAL);
};

TEST_F(Senden, LangeAnfragenKommenGanzAn)
{
    QStringList gesendet;
    const QString kopf = QStringLiteral("INFO_NEU\t0\t");
    for (qsizetype laenge : {32000, 32001, 64000}) {
        // One byte per character on the wire, the umlaut included.
        const QString info(laenge - kopf.size(), QChar(0xC4));
        gesendet.append(kopf + info);
        s->a.sende_info(0, info);
    }
    ASSERT_TRUE(r.warte_auf(3));
    EXPECT_EQ(r.empfangen, gesendet);
}

// A send never waits for the socket: while the server reads nothing, a message
// larger than the socket buffers and one behind it return at once, from the
// loop of a modal box too, and reach the server whole and in order once it reads.
TEST_F(Senden, KehrtSofortZurueckUndHaeltDieReihenfolge)
{
    const QString lang(8'000'000, QChar('a'));
    QObject::disconnect(r.verbindung, &QTcpSocket::readyRead, nullptr, nullptr);
    bool liest = false;
    bool zurueck_bevor_gelesen = false;
    bei_naechstem_fenster([&](QDialog* d) {
        s->a.sende_info(0, lang);
        s->a.sende_info(0, QStringLiteral("kurz"));
        zurueck_bevor_gelesen = !liest;
        d->close();
    });
    // Should a send wait, the server reads again after a while and lets it end.
    QTimer::singleShot(1000, r.verbindung, [&] {
        liest = true;
        QByteArray puffer;
        QObject::connect(r.verbindung, &QTcpSocket::readyRead, r.verbindung, [&, puffer]() mutable {
            puffer.append(r.verbindung->readAll());
            r.empfangen += nimm_nachrichten(puffer);
        });
        r.verbindung->readyRead();
    });
    QDialog box;
    box.exec();
    EXPECT_TRUE(zurueck_bevor_gelesen);
    ASSERT_TRUE(warte_bis([&] { return r.empfangen.size() >= 2; }, 10000));
    EXPECT_EQ(r.empfangen, (QStringList{QStringLiteral("INFO_NEU\t0\t") + lang, QStringLiteral("INFO_NEU\t0\tkurz")}));
}

TEST_F(Senden, VerloreneVerbindungBeendetDasWarten)
{
    // The server stops reading, so the long message stalls in the socket buffers.
    QObject::disconnect(r.verbindung, &QTcpSocket::readyRead, nullptr, nullptr);
    r.verbindung->setReadBufferSize(1);
    QTimer::singleShot(200, [&] { r.trenne(); });
    s->a.sende_info(0, QString(20'000'000, QChar('x')));
    EXPECT_TRUE(warte_bis([&] { return !s->verbunden(); }));
}

// ---------------------------------------------------------------------------
// Two workstations at one server

TEST(ZweiArbeitsplaetze, SehenEinandersStatus)
{
    ServerUmgebung u;
    auto admin = std::make_unique<Station>(u.port(), LOKAL);
    auto anna = std::make_unique<Station>(u.port(), LOKAL);
    admin->verbinde();
    anna->verbinde();
    warte_auf_namen(u, 1);
    warte_auf_namen(u, 2);
    // A new database has the empty administrator password.
    admin->anmelden({}, {}, true);
    ASSERT_EQ(admin->a.darf_einstellen(), 1);

    // The administrator gives place 3 to Anna, who may see the board; every workstation gets her data.
    MitarbeiterDaten anna_daten;
    anna_daten.Nachname = QStringLiteral("Berg");
    anna_daten.Vorname = QStringLiteral("Anna");
    anna_daten.Login = QStringLiteral("anna");
    anna_daten.Anzeige = QStringLiteral("Anna B.");
    anna_daten.Telefon = QStringLiteral("0815");
    anna_daten.Funktion = QStringLiteral("Vertrieb");
    anna_daten.darf_fremdsehen = 1;
    admin->a.aendere_platz(3, anna_daten);
    ASSERT_TRUE(warte_bis([&] {
        return anna->a.brett()[3].Anzeige == QStringLiteral("Anna B.")
            && admin->a.brett()[3].Anzeige == QStringLiteral("Anna B.");
    }));
    ASSERT_EQ(u.aendere_datenbank(QStringLiteral("UPDATE tab_Mitarbeiter SET Passwort = ? WHERE LNr = 4"),
                                         {verschluesseln(QStringLiteral("pw"), u.gemeinsam.g_schluessel)}),
              1);
    anna->anmelden(QStringLiteral("anna"), QStringLiteral("pw"));
    EXPECT_EQ(anna->a.benutzer_nr(), 4);
    EXPECT_EQ(anna->a.eigenes_login(), QStringLiteral("anna"));
    EXPECT_EQ(anna->a.anzahl_mitarbeiter(), 4);

    anna->a.sende_status(3, 5, QStringLiteral("im Haus"));
    ASSERT_TRUE(warte_bis([&] { return admin->a.brett()[3].Status == 5; }));
    EXPECT_EQ(admin->a.brett()[3].Notiz, QStringLiteral("im Haus"));
    EXPECT_EQ(admin->a.brett()[3].Zeit, u.server->blick().brett()[3].Zeit);
    EXPECT_EQ(admin->ui.anzahl(QStringLiteral("zeichne_zelle 3")), 1);

    admin->a.sende_status(3, 2, QStringLiteral("Termin"));
    ASSERT_TRUE(warte_bis([&] { return anna->a.brett()[3].Status == 2; }));
    EXPECT_EQ(anna->a.brett()[3].Notiz, QStringLiteral("Termin"));
    EXPECT_EQ(anna->ui.aufrufe.last(), QStringLiteral("eigener_status Anna B.|%1|%2|Termin")
                                           .arg(anna->gemeinsam.status_liste[2].Farbe)
                                           .arg(u.server->blick().brett()[3].Zeit));
}

}  // namespace
