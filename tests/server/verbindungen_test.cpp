// Connections, reassembly, dispatch with its rights and validity checks, and sending.
#include "common/protokoll.h"
#include "server/empfang.h"
#include "server/verbindung.h"
#include "brett_daten.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>

namespace {

const QByteArray A = g_msg_anfang;
const QByteArray E = g_msg_ende;

struct Empfangsfall {
    const char* name;
    QByteArray vorher;            // what the buffer holds
    QList<QByteArray> chunks;
    QList<QByteArray> erwartet;   // payloads dispatched, in order
    QByteArray rest;              // what the buffer holds afterwards
};

class Empfang : public testing::TestWithParam<Empfangsfall> {};

TEST_P(Empfang, SchneidetNachrichtenAusDemStrom)
{
    const auto& fall = GetParam();
    QByteArray puffer = fall.vorher;
    QList<QByteArray> bekommen;
    for (const QByteArray& c : fall.chunks)
        bekommen += empfange_stueck(puffer, c);
    EXPECT_EQ(bekommen, fall.erwartet);
    EXPECT_EQ(puffer, fall.rest);
}

INSTANTIATE_TEST_SUITE_P(Faelle, Empfang, testing::Values(
    Empfangsfall{"ganz", {}, {A + "LOGIN\ta" + E}, {"LOGIN\ta"}, {}},
    Empfangsfall{"zwei_chunks", {}, {A + "LOG", "IN\ta" + E}, {"LOGIN\ta"}, {}},
    Empfangsfall{"grenze_im_endezeichen", {}, {A + "X" + E.left(4), E.mid(4)}, {"X"}, {}},
    Empfangsfall{"kurze_chunks", {}, {A, "X", E.left(3), E.mid(3, 3), E.mid(6)}, {"X"}, {}},
    Empfangsfall{"zwei_in_einem", {}, {A + "X" + E + A + "Y" + E}, {"X", "Y"}, {}},
    Empfangsfall{"text_vor_anfang", {}, {"ab" + A + "X" + E}, {"b" + A + "X"}, {}},
    Empfangsfall{"ganzer_chunk_ersetzt_rest", A + "ALT", {A + "NEU" + E}, {"NEU"}, {}},
    Empfangsfall{"kurzer_chunk_haengt_an", A + "XY" + E.left(2), {E.mid(2)}, {"XY"}, {}},
    Empfangsfall{"leere_nachricht_uebersprungen", {}, {A + E + A + "X" + E}, {"X"}, {}},
    Empfangsfall{"unvollstaendig", {}, {A + "X" + E.left(9)}, {}, A + "X" + E.left(9)},
    // Whole messages leave the buffer as soon as their end marker is there.
    Empfangsfall{"ganze_vor_unfertiger", {}, {A + "X" + E + A + "Y" + E + A + "Z"}, {"X", "Y"}, A + "Z"},
    Empfangsfall{"unfertige_wird_fertig", {}, {A + "X" + E + A + "Y", "Z" + E}, {"X", "YZ"}, {}},
    Empfangsfall{"grenze_im_endezeichen_hinter_ganzer", {}, {A + "X" + E + A + "Y" + E.left(4), E.mid(4) + A},
                 {"X", "Y"}, A},
    Empfangsfall{"ganzer_chunk_mit_zweien_ersetzt_rest", A + "ALT", {A + "X" + E + A + "Y" + E}, {"X", "Y"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Records every call of the dispatch, each request as the message put back
// together from what its handler was handed (a relayed one as its text). The
// fields are joined as they came: a builder would drop what the reader let through.
struct Aufzeichner : Anfragen {
    QStringList aufrufe;
    static QString zeile(QStringView wort, const QStringList& f) { return wort.toString() + u'\t' + f.join(u'\t'); }
    void merke(const char* name, const QString& msg, int16_t i)
    {
        aufrufe.append(QStringLiteral("%1 %2 %3").arg(QLatin1String(name)).arg(i).arg(msg));
    }
    void setze_farben(const NeueFarben& a, int16_t i) override { merke("setze_farben", a.text, i); }
    void setze_status(const StatusNeu& a, int16_t i) override
    {
        merke("setze_status", zeile(wort::STATUS_NEU, {QString::number(a.platz), QString::number(a.status), a.zeit, a.info}), i);
    }
    void aendere_mitarbeiter(const MitarbeiterAendern& a, int16_t i) override
    {
        merke("aendere_mitarbeiter", a.text, i);
    }
    void pruefe_login(const LoginAnfrage& a, int16_t i) override
    {
        merke("pruefe_login", zeile(wort::LOGIN, {a.login, a.passwort, QString::number(a.admin)}), i);
    }
    void setze_passwort(const PwNeu& a, int16_t i) override
    {
        merke("setze_passwort", zeile(wort::PW_NEU, {QString::number(a.lnr), a.passwort}), i);
    }
    void setze_info(const InfoNeu& a, int16_t i) override { merke("setze_info", zeile(wort::INFO_NEU, {QString::number(a.platz), a.info}), i); }
    void tausche_mitarbeiter(const Tauschen& a, int16_t i) override
    {
        merke("tausche_mitarbeiter", baue_tauschen(a.quelle, a.ziel), i);
    }
    void setze_admin_pw(const NeuesPasswort& a, int16_t i) override
    {
        merke("setze_admin_pw", zeile(wort::NEUES_PASSWORT, {a.alt, a.neu}), i);
    }
    void hole_verlauf(const HoleVerlauf& a, int16_t i) override
    {
        merke("hole_verlauf", zeile(wort::HOLE_VERLAUF, {QString::number(a.platz), a.monat}), i);
    }
    void setze_msn(const NeueMsn& a, int16_t i) override { merke("setze_msn", a.text, i); }
    void sende_farben(int16_t) override {}
    void sende_msn(int16_t i) override { merke("sende_msn", {}, i); }
};

struct Anmeldung {
    int32_t login_nr;
    int16_t fremdsehen;
    int16_t einstellen;
};
constexpr Anmeldung KEINE{-1, 0, 0};
constexpr Anmeldung ADMIN{0, 1, 1};
constexpr Anmeldung LNR13{13, 0, 0};
constexpr Anmeldung LNR13_SEHEN{13, 1, 0};
constexpr Anmeldung LNR13_EINSTELLEN{13, 0, 1};

struct Rechtefall {
    const char* name;  // what the row allows, or "_nicht" for what it refuses
    Anmeldung anmeldung;
    const char* anfrage;
    bool zugelassen;
    const char* gelesen = nullptr;  // what the handler is handed, when the reading changes the request
};

class Rechte : public testing::TestWithParam<Rechtefall> {
protected:
    Aufzeichner aufzeichner;
    Serverteile teile{{}, &aufzeichner};
};

// Sends the request on a connection with that login; it must reach its handler exactly when zugelassen.
void pruefe_zulassung(Serverteile& teile, Aufzeichner& aufzeichner, const Anmeldung& anmeldung,
                      const QString& anfrage, bool zugelassen, const QString& gelesen)
{
    Gegenstelle g(teile.port());
    ASSERT_TRUE(warte_bis([&] { return !aufzeichner.aufrufe.isEmpty(); }));  // sende_msn of the accept
    teile.netz.setze_login(1, anmeldung.login_nr, anmeldung.fremdsehen, anmeldung.einstellen);
    aufzeichner.aufrufe.clear();
    g.sende(anfrage);
    // A marker request that always passes shows the first one was handled (or dropped).
    g.sende(QStringLiteral("NEUES_PASSWORT\tende"));
    ASSERT_TRUE(warte_bis([&] { return aufzeichner.aufrufe.size() >= (zugelassen ? 2 : 1); }));
    EXPECT_EQ(aufzeichner.aufrufe.size(), zugelassen ? 2 : 1) << anfrage.toStdString();
    if (zugelassen) {
        EXPECT_TRUE(aufzeichner.aufrufe[0].endsWith(QStringLiteral(" 1 ") + gelesen))
            << aufzeichner.aufrufe[0].toStdString();
    }
}

TEST_P(Rechte, NurZugelasseneAnfragenErreichenIhrenHandler)
{
    const auto& fall = GetParam();
    const QString anfrage = QString::fromUtf8(fall.anfrage);
    pruefe_zulassung(teile, aufzeichner, fall.anmeldung, anfrage, fall.zugelassen,
                     fall.gelesen ? QString::fromUtf8(fall.gelesen) : anfrage);
}

INSTANTIATE_TEST_SUITE_P(Tabelle, Rechte, testing::Values(
    // always
    Rechtefall{"login_ohne_anmeldung", KEINE, "LOGIN\tx\ty\t0", true},
    Rechtefall{"adminpasswort_ohne_anmeldung", KEINE, "NEUES_PASSWORT\ta\tb", true},
    // the right to change settings
    Rechtefall{"farben_ohne_anmeldung_nicht", KEINE, "NEUE_FARBEN\ta", false},
    Rechtefall{"farben_mit_sehen_nicht", LNR13_SEHEN, "NEUE_FARBEN\ta", false},
    Rechtefall{"farben_mit_einstellen", LNR13_EINSTELLEN, "NEUE_FARBEN\ta", true},
    Rechtefall{"farben_als_admin", ADMIN, "NEUE_FARBEN\ta", true},
    Rechtefall{"objektdaten_ohne_recht_nicht", LNR13, "MITARBEITER_ÄNDERN\t12\ta", false},
    Rechtefall{"objektdaten_als_admin", ADMIN, "MITARBEITER_ÄNDERN\t12\ta", true},
    Rechtefall{"tauschen_ohne_recht_nicht", LNR13, "TAUSCHEN\t12\t40", false},
    Rechtefall{"tauschen_als_admin", ADMIN, "TAUSCHEN\t12\t40", true},
    Rechtefall{"verlauf_mit_sehen_nicht", LNR13_SEHEN, "HOLE_VERLAUF\t12\t2026-1", false},
    Rechtefall{"verlauf_mit_einstellen", LNR13_EINSTELLEN, "HOLE_VERLAUF\t12\t2026-1", true},
    Rechtefall{"msn_ohne_recht_nicht", LNR13, "NEUE_MSN\t1", false},
    Rechtefall{"msn_als_admin", ADMIN, "NEUE_MSN\t1", true},
    // a status: own place, the right to change settings, or seeing the board and "per Telefon"
    Rechtefall{"status_ohne_anmeldung_nicht", KEINE, "STATUS_NEU\t12\t1\tz\tn", false},
    Rechtefall{"status_eigener_platz", LNR13, "STATUS_NEU\t12\t1\tz\tn", true},
    Rechtefall{"status_fremder_platz_nicht", LNR13, "STATUS_NEU\t40\t1\tz\tn", false},
    Rechtefall{"status_fremd_mit_einstellen", LNR13_EINSTELLEN, "STATUS_NEU\t40\t1\tz\tn", true},
    Rechtefall{"status_fremd_mit_sehen_per_telefon", LNR13_SEHEN, "STATUS_NEU\t40\t1\tz\tper Telefon", true},
    Rechtefall{"status_fremd_mit_sehen_per_telefon_klein_nicht", LNR13_SEHEN, "STATUS_NEU\t40\t1\tz\tper telefon", false},
    Rechtefall{"status_fremd_per_telefon_ohne_sehen_nicht", LNR13, "STATUS_NEU\t40\t1\tz\tper Telefon", false},
    Rechtefall{"status_als_admin", ADMIN, "STATUS_NEU\t40\t1\tz\tn", true},
    // a password: own LNr only
    Rechtefall{"pw_eigene_lnr", LNR13, "PW_NEU\t13\tneu", true},
    Rechtefall{"pw_fremde_lnr_nicht", LNR13, "PW_NEU\t7\tneu", false},
    Rechtefall{"pw_admin_fremde_lnr_nicht", ADMIN, "PW_NEU\t7\tneu", false},
    Rechtefall{"pw_admin_lnr_null_nicht", ADMIN, "PW_NEU\t0\tneu", false},
    // a note: own place or the right to change settings
    Rechtefall{"info_eigener_platz", LNR13, "INFO_NEU\t12\tnotiz", true},
    Rechtefall{"info_fremd_mit_sehen_nicht", LNR13_SEHEN, "INFO_NEU\t40\tnotiz", false},
    Rechtefall{"info_fremd_mit_einstellen", LNR13_EINSTELLEN, "INFO_NEU\t40\tnotiz", true},
    // validity
    Rechtefall{"verlauf_platz_8000_nicht", ADMIN, "HOLE_VERLAUF\t8000\t2026-1", false},
    Rechtefall{"tauschen_ziel_negativ_nicht", ADMIN, "TAUSCHEN\t12\t-1", false},
    Rechtefall{"tauschen_ohne_ziel_liest_null", ADMIN, "TAUSCHEN\t12", true, "TAUSCHEN\t12\t0"},
    Rechtefall{"status_nummer_20_nicht", ADMIN, "STATUS_NEU\t12\t20\tz\tn", false},
    Rechtefall{"status_nummer_negativ_nicht", ADMIN, "STATUS_NEU\t12\t-1\tz\tn", false},
    Rechtefall{"status_letzter_platz_letzter_status", ADMIN, "STATUS_NEU\t7999\t19\tz\tn", true},
    Rechtefall{"status_platz_zu_gross_nicht", ADMIN, "STATUS_NEU\t99999999999\t1\tz\tn", false},
    Rechtefall{"info_platz_8000_nicht", ADMIN, "INFO_NEU\t8000\tx", false},
    Rechtefall{"objektdaten_platz_negativ_nicht", ADMIN, "MITARBEITER_ÄNDERN\t-1\tx", false},
    Rechtefall{"pw_lnr_gerundet", LNR13, "PW_NEU\t13.4\tneu", true, "PW_NEU\t13\tneu"},
    Rechtefall{"pw_lnr_8001_nicht", LNR13, "PW_NEU\t8001\tneu", false},
    // unknown and case-different keywords
    Rechtefall{"klein_geschrieben_nicht", ADMIN, "login\tx\ty\t0", false},
    Rechtefall{"user_nicht", ADMIN, "USER\tx", false},
    Rechtefall{"leer_nicht", ADMIN, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Texts that are stored or relayed: no marker character anywhere, no line break
// in a login, at most 255 bytes.
struct Textfall {
    const char* name;
    Anmeldung anmeldung;
    QString anfrage;
    bool zugelassen;
};
void PrintTo(const Textfall& fall, std::ostream* os) { *os << fall.name; }

class Texte : public testing::TestWithParam<Textfall> {
protected:
    Aufzeichner aufzeichner;
    Serverteile teile{{}, &aufzeichner};
};

TEST_P(Texte, GefaehrlicheTexteErreichenKeinenHandler)
{
    const auto& fall = GetParam();
    pruefe_zulassung(teile, aufzeichner, fall.anmeldung, fall.anfrage, fall.zugelassen, fall.anfrage);
}

QString mit(char16_t zeichen) { return QStringLiteral("vor") + QChar(zeichen) + QStringLiteral("LOGIN_STATUS"); }
const QString T255(255, u'x');
const QString T256(256, u'x');
const QString ZEHN_FELDER = QStringLiteral("N\tV\tlogin\tA\tT\tF\t0\t0\t0");

INSTANTIATE_TEST_SUITE_P(Tabelle, Texte, testing::Values(
    Textfall{"notiz_start", LNR13, QStringLiteral("STATUS_NEU\t12\t1\tz\t") + mit(5), false},
    Textfall{"notiz_ende_2", LNR13, QStringLiteral("STATUS_NEU\t12\t1\tz\t") + mit(2), false},
    Textfall{"notiz_ende_3", LNR13, QStringLiteral("STATUS_NEU\t12\t1\tz\t") + mit(3), false},
    Textfall{"notiz_ende_4", LNR13, QStringLiteral("STATUS_NEU\t12\t1\tz\t") + mit(4), false},
    Textfall{"notiz_mit_zeilen", LNR13, QStringLiteral("STATUS_NEU\t12\t1\tz\teins\r\nzwei"), true},
    Textfall{"notiz_255", LNR13, QStringLiteral("STATUS_NEU\t12\t1\tz\t") + T255, true},
    Textfall{"notiz_256", LNR13, QStringLiteral("STATUS_NEU\t12\t1\tz\t") + T256, false},
    Textfall{"nicht_gelesene_zeit", LNR13, QStringLiteral("STATUS_NEU\t12\t1\t") + mit(5) + QStringLiteral("\tn"), true},
    Textfall{"info", LNR13, QStringLiteral("INFO_NEU\t12\t") + mit(5), false},
    Textfall{"info_256", LNR13, QStringLiteral("INFO_NEU\t12\t") + T256, false},
    Textfall{"platz_name", ADMIN, QStringLiteral("MITARBEITER_\u00C4NDERN\t12\t") + mit(5) + QStringLiteral("\tV\tl\tA\tT\tF\t0\t0\t0"), false},
    Textfall{"platz_feld_dahinter", ADMIN, QStringLiteral("MITARBEITER_\u00C4NDERN\t12\t") + ZEHN_FELDER + u'\t' + mit(5), false},
    Textfall{"platz_login_zeilen", ADMIN, QStringLiteral("MITARBEITER_\u00C4NDERN\t12\tN\tV\tx\r\nhans\tA\tT\tF\t0\t0\t0"), false},
    Textfall{"platz_login_lf", ADMIN, QStringLiteral("MITARBEITER_\u00C4NDERN\t12\tN\tV\tx\nhans\tA\tT\tF\t0\t0\t0"), false},
    Textfall{"platz_anzeige_256", ADMIN, QStringLiteral("MITARBEITER_\u00C4NDERN\t12\tN\tV\tl\t") + T256 + QStringLiteral("\tT\tF\t0\t0\t0"), false},
    Textfall{"platz_anzeige_255", ADMIN, QStringLiteral("MITARBEITER_\u00C4NDERN\t12\tN\tV\tl\t") + T255 + QStringLiteral("\tT\tF\t0\t0\t0"), true},
    Textfall{"platz_zeilen_im_namen", ADMIN, QStringLiteral("MITARBEITER_\u00C4NDERN\t12\tN\r\n\tV\tl\tA\tT\tF\t0\t0\t0"), true},
    Textfall{"farben_name", ADMIN, QStringLiteral("NEUE_FARBEN\t") + mit(5) + u'\t', false},
    Textfall{"farben_feld_dahinter", ADMIN, QStringLiteral("NEUE_FARBEN\t") + QStringLiteral("n\t").repeated(40) + mit(3), false},
    Textfall{"farben_256", ADMIN, QStringLiteral("NEUE_FARBEN\t") + T256 + u'\t', false},
    Textfall{"msn", ADMIN, QStringLiteral("NEUE_MSN\t") + mit(4) + u'\t', false},
    Textfall{"eigenes_passwort", LNR13, QStringLiteral("PW_NEU\t13\t") + mit(5), false},
    Textfall{"eigenes_passwort_256", LNR13, QStringLiteral("PW_NEU\t13\t") + T256, false},
    Textfall{"admin_passwort_neu", KEINE, QStringLiteral("NEUES_PASSWORT\talt\t") + mit(5), false},
    Textfall{"admin_passwort_alt", KEINE, QStringLiteral("NEUES_PASSWORT\t") + mit(5) + QStringLiteral("\tneu"), true},
    Textfall{"login_wird_nur_verglichen", KEINE, QStringLiteral("LOGIN\t") + mit(5) + QStringLiteral("\tpw\t0"), true}),
    [](const auto& info) { return std::string(info.param.name); });

struct Namensfall {
    const char* name;
    QString name_feld;
    QString zusatz;
    QString liste;  // what ALLE_CLIENTS carries for the connection; empty: the request is dropped
};
void PrintTo(const Namensfall& fall, std::ostream* os) { *os << fall.name; }

class Namen : public testing::TestWithParam<Namensfall> {};

// A workstation's identification is an address: cut to what any host name fits
// in, and never a text that breaks the list or the message it travels in.
TEST_P(Namen, KennungWirdGekuerztOderAbgewiesen)
{
    const auto& fall = GetParam();
    ServerUmgebung u;
    auto fremder = u.verbinde();
    auto andere = u.verbinde();
    auto markierer = u.verbinde();
    andere->vergiss();
    fremder->sende(QStringLiteral("HIER_MEIN_NAME\t") + fall.name_feld + u'\t' + fall.zusatz);  // as a peer may send it
    // Answered only once the name before it has been handled.
    ASSERT_FALSE(melde_an(*fremder, QStringLiteral("niemand"), QString()).isEmpty());
    warte_auf_marke(*markierer, {andere.get()});
    // The list in which the marker arrived: entry 1 first, then the marker's entry 3.
    const QStringList listen = andere->mit_wort(QStringLiteral("ALLE_CLIENTS"));
    ASSERT_FALSE(listen.isEmpty());
    const QString zeile = fall.liste.isEmpty() ? QString() : fall.liste + QStringLiteral("\r\n");
    EXPECT_TRUE(listen.last().startsWith(QStringLiteral("ALLE_CLIENTS\t") + zeile + QStringLiteral("marke_")))
        << listen.last().left(80).toStdString();
    EXPECT_TRUE(fremder->verbunden());
}

INSTANTIATE_TEST_SUITE_P(Tabelle, Namen, testing::Values(
    Namensfall{"gewoehnlich", QStringLiteral("10.0.0.7"), QStringLiteral("z"), QStringLiteral("10.0.0.7 - z - ")},
    Namensfall{"ein_megabyte", QString(700'000, u'n'), QString(300'000, u'z'),
               QString(255, u'n') + QStringLiteral(" - ") + QString(255, u'z') + QStringLiteral(" - ")},
    Namensfall{"startzeichen", QStringLiteral("pc") + QChar(5) + QStringLiteral("LOGIN_STATUS0123456789") + QChar(5), {}, {}},
    Namensfall{"endezeichen_im_zusatz", QStringLiteral("pc"), QStringLiteral("a") + QChar(2) + QChar(3) + QChar(4), {}},
    Namensfall{"zeilenumbruch", QStringLiteral("pc\r\nhans -  - "), {}, {}},
    Namensfall{"zeilenumbruch_hinter_der_grenze", QString(255, u'n') + QStringLiteral("\r\n"), {},
               QString(255, u'n') + QStringLiteral(" -  - ")}),
    [](const auto& info) { return std::string(info.param.name); });

// Once the last lists went out LISTEN_ABSTAND_MS ago, the next change goes out in
// the next round of the event loop, ahead of any later request; called when the
// peer has just received them.
void listenabstand_vorbei()
{
    QElapsedTimer seit;
    seit.start();
    warte_bis([&] { return seit.elapsed() > LISTEN_ABSTAND_MS; });
}

// Whether one of the connection lists a peer received starts so.
bool liste_mit(const Gegenstelle& g, const QString& anfang)
{
    const QStringList listen = g.mit_wort(QStringLiteral("ALLE_CLIENTS"));
    return std::any_of(listen.begin(), listen.end(), [&](const QString& l) { return l.startsWith(anfang); });
}

// The connection list goes out when it has changed, not at every connect, close or
// name; changes that come together go out as one list.
TEST(Dispatch, VerbindungslisteNurWennGeaendert)
{
    ServerUmgebung u;
    auto a = u.verbinde();
    auto benannt = u.verbinde();
    auto markierer = u.verbinde();
    benannt->sende(QStringLiteral("HIER_MEIN_NAME\tpc"));
    ASSERT_TRUE(warte_bis([&] { return liste_mit(*a, QStringLiteral("ALLE_CLIENTS\tpc -  - \r\n")); }));
    warte_auf_marke(*markierer, {a.get()});
    a->vergiss();
    listenabstand_vorbei();
    // Unnamed peers that come and go leave the list as it was.
    for (int i = 0; i < 5; ++i) {
        auto kurz = u.verbinde();
        kurz->trenne();
        ASSERT_TRUE(warte_bis([&] { return u.server->blick().sitzung(4).belegt == 0; }));
    }
    benannt->sende(QStringLiteral("HIER_MEIN_NAME\tpc"));  // the same name again
    // Answered once the name before it has been handled.
    ASSERT_FALSE(melde_an(*benannt, QStringLiteral("niemand"), QString()).isEmpty());
    warte_auf_marke(*markierer, {a.get()});
    EXPECT_EQ(a->mit_wort(QStringLiteral("ALLE_CLIENTS")).size(), 1);  // the marker's
    // Ten names at once: the last one arrives, and not ten lists.
    a->vergiss();
    QByteArray zehn;
    for (int i = 0; i < 10; ++i)
        zehn += g_msg_anfang + "HIER_MEIN_NAME\tname" + QByteArray::number(i) + g_msg_ende;
    benannt->sende_roh(zehn);
    ASSERT_TRUE(warte_bis([&] { return liste_mit(*a, QStringLiteral("ALLE_CLIENTS\tname9 -  - \r\n")); }));
    warte_auf_marke(*markierer, {a.get()});
    EXPECT_LE(a->mit_wort(QStringLiteral("ALLE_CLIENTS")).size(), 2 + 1);  // and the marker's
}

TEST(Dispatch, HierMeinNameOhneZusatzSendetAlleClients)
{
    ServerUmgebung u;
    auto a = u.verbinde();
    auto b = u.verbinde();
    a->vergiss();
    b->vergiss();
    a->sende(QStringLiteral("HIER_MEIN_NAME\t10.0.0.7"));
    EXPECT_EQ(b->erwarte(QStringLiteral("ALLE_CLIENTS")), QStringLiteral("ALLE_CLIENTS\t10.0.0.7 -  - \r\n"));
    EXPECT_EQ(a->erwarte(QStringLiteral("ALLE_CLIENTS")), QStringLiteral("ALLE_CLIENTS\t10.0.0.7 -  - \r\n"));
    EXPECT_TRUE(u.server->blick().sitzung(1).zusatz.isEmpty());
}

TEST(Dispatch, AnfragenEinerVerbindungInReihenfolge)
{
    Aufzeichner aufzeichner;
    Serverteile u({}, &aufzeichner);
    Gegenstelle g(u.port());
    ASSERT_TRUE(warte_bis([&] { return !aufzeichner.aufrufe.isEmpty(); }));
    aufzeichner.aufrufe.clear();
    QByteArray alle;
    for (int i = 0; i < 50; ++i)
        alle += A + "LOGIN\t" + QByteArray::number(i) + E;
    g.sende_roh(alle);
    ASSERT_TRUE(warte_bis([&] { return aufzeichner.aufrufe.size() == 50; }));
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(aufzeichner.aufrufe[i], QStringLiteral("pruefe_login 1 LOGIN\t%1\t\t0").arg(i));
}

TEST(Verbindungen, FreierEintragWirdWiederBenutzt)
{
    ServerUmgebung u;
    auto a = u.verbinde();
    auto b = u.verbinde();
    auto c = u.verbinde();
    ASSERT_EQ(u.server->blick().eintraege(), 3);
    b->trenne();
    ASSERT_TRUE(warte_bis([&] { return u.server->blick().sitzung(2).belegt == 0; }));
    EXPECT_EQ(u.server->blick().sitzung(2).login_nr, -1);
    auto d = u.verbinde();
    EXPECT_EQ(u.server->blick().eintraege(), 3);
    EXPECT_EQ(u.server->blick().sitzung(2).belegt, -1);
}

// Every connection that ended, by its peer or by the server, goes with its
// socket; a server that workstations come and go at keeps only the live ones.
TEST(Verbindungen, BeendeteVerbindungenBleibenNichtZurueck)
{
    ServerUmgebung u;
    auto bleibt = u.verbinde();
    for (int runde = 0; runde < 20; ++runde) {
        auto geht = u.verbinde();
        auto flutet = u.verbinde();
        geht->trenne();
        flutet->sende_roh(g_msg_anfang + QByteArray(MAX_EMPFANGS_PUFFER + 1, 'x'));
        ASSERT_TRUE(warte_bis([&] { return u.server->blick().sitzung(2).belegt == 0 && u.server->blick().sitzung(3).belegt == 0; }));
    }
    EXPECT_TRUE(warte_bis([&] {
        return u.server->findChildren<Verbindung*>().size() == 1 && u.server->findChildren<QTcpSocket*>().size() == 1;
    }));
    EXPECT_EQ(u.server->blick().eintraege(), 3);
    EXPECT_TRUE(bleibt->verbunden());
}

// The 201st is refused, and a refused attempt sends nobody anything.
TEST(Verbindungen, ZweihundertUndEineVerbindung)
{
    ServerUmgebung u;
    std::vector<std::unique_ptr<Gegenstelle>> alle;
    for (int i = 0; i < MAX_VERBINDUNGEN; ++i)
        alle.push_back(std::make_unique<Gegenstelle>(u.port()));
    ASSERT_TRUE(warte_bis([&] { return u.server->blick().eintraege() == MAX_VERBINDUNGEN; }, 20000));
    ASSERT_TRUE(warte_bis([&] { return !alle.back()->mit_wort(QStringLiteral("NEUE_MSN")).isEmpty(); }));
    std::vector<Gegenstelle*> jeder;
    for (auto& g : alle)
        jeder.push_back(g.get());
    warte_auf_marke(*alle[0], jeder);
    for (auto& g : alle)
        g->vergiss();
    listenabstand_vorbei();
    for (int versuch = 0; versuch < 3; ++versuch) {
        Gegenstelle zuviel(u.port());
        EXPECT_TRUE(warte_bis([&] { return !zuviel.verbunden(); }));
        EXPECT_TRUE(zuviel.empfangen().isEmpty());
    }
    // Nothing but the marker's list.
    warte_auf_marke(*alle[0], jeder);
    for (auto& g : alle)
        EXPECT_EQ(g->empfangen().size(), 1) << g->empfangen().value(0).left(40).toStdString();
    EXPECT_EQ(u.server->blick().eintraege(), MAX_VERBINDUNGEN);
    // The others are still served.
    alle[199]->vergiss();
    alle[0]->sende(QStringLiteral("HIER_MEIN_NAME\tletzter"));
    EXPECT_FALSE(alle[199]->erwarte(QStringLiteral("ALLE_CLIENTS"), 10000).isEmpty());
}

TEST(Verbindungen, BelegterPortWirdGemeldet)
{
    QTcpServer besetzt;
    ASSERT_TRUE(besetzt.listen(QHostAddress::LocalHost, 0));
    QTemporaryDir ordner;
    Gemeinsam g;
    g.programm_ordner = ordner.path();
    g.g_port = besetzt.serverPort();
    g.g_adresse = QHostAddress::LocalHost;
    Form3 server(g);
    QStringList gemeldet;
    server.setze_meldung([&](const QString& t) { gemeldet.append(t); });
    EXPECT_FALSE(server.starte());
    ASSERT_TRUE(warte_bis([&] { return !gemeldet.isEmpty(); }));
    EXPECT_TRUE(gemeldet[0].startsWith(QStringLiteral("Server Fehler: ")));
}

// Connections waiting in the listening queue are taken a few per round of the
// event loop, so that a flood of them never keeps the others waiting.
TEST(Verbindungen, AnnahmenJeRundeSindBegrenzt)
{
    QTemporaryDir ordner;
    Gemeinsam g;
    lokal_in(g, ordner.path());
    Form3 server(g);
    ASSERT_TRUE(server.hoere());
    std::vector<std::unique_ptr<Gegenstelle>> wartend;
    for (int i = 0; i < 24; ++i)
        wartend.push_back(std::make_unique<Gegenstelle>(server.blick().port()));
    ASSERT_EQ(server.blick().eintraege(), 0);
    // A zero timer runs once in every round of the event loop.
    QTimer runde;
    runde.setInterval(0);
    int16_t vorher = 0, hoechstens = 0;
    QObject::connect(&runde, &QTimer::timeout, [&] {
        hoechstens = std::max<int16_t>(hoechstens, server.blick().eintraege() - vorher);
        vorher = server.blick().eintraege();
    });
    runde.start();
    server.lade();
    EXPECT_TRUE(warte_bis([&] { return server.blick().eintraege() == 24; }, 10000));
    EXPECT_GT(hoechstens, 0);
    EXPECT_LE(hoechstens, MAX_ANNAHMEN_JE_RUNDE);
}

// Started in two steps, the server listens first: a workstation that connects
// meanwhile waits in the listening queue and is taken once the database is loaded.
TEST(Verbindungen, VorDemLadenWartetJederInDerWarteschlange)
{
    QTemporaryDir ordner;
    Gemeinsam g;
    lokal_in(g, ordner.path());
    Form3 server(g);
    ASSERT_TRUE(server.hoere());
    EXPECT_TRUE(server.laeuft());
    Gegenstelle peer(server.blick().port());
    ASSERT_TRUE(peer.verbunden());
    // Accepting it and sending to it would take a few rounds; nothing else would show it.
    pumpe_runden(10);
    EXPECT_TRUE(peer.empfangen().isEmpty());
    EXPECT_EQ(server.blick().eintraege(), 0);

    server.lade();
    EXPECT_TRUE(QFile::exists(ordner.filePath(QStringLiteral("Mitarbeiter.db"))));
    EXPECT_FALSE(peer.erwarte(QStringLiteral("NEUE_MSN")).isEmpty());
    EXPECT_EQ(server.blick().eintraege(), 1);
}

// A server stopped before its load never opens the file.
TEST(Verbindungen, GestopptVorDemLadenLiestNichts)
{
    QTemporaryDir ordner;
    Gemeinsam g;
    lokal_in(g, ordner.path());
    Form3 server(g);
    ASSERT_TRUE(server.hoere());
    server.stoppe();
    server.lade();
    EXPECT_FALSE(QFile::exists(ordner.filePath(QStringLiteral("Mitarbeiter.db"))));
    EXPECT_FALSE(server.laeuft());
}

// The bounds on what waits for a workstation hold from the start, also while
// the start's box about the database waits for its OK.
TEST(Verbindungen, GrenzenGeltenAuchWaehrendDerStartmeldung)
{
    QTemporaryDir ordner;
    Gemeinsam g;
    lokal_in(g, ordner.path());
    {
        // The big board, a login that sees it, and no statuses: the start says so in a box.
        Datenbank vorher(QStringLiteral("startmeldung"));
        ASSERT_TRUE(vorher.db_oeffnen(ordner.path())) << vorher.fehler().toStdString();
        fuelle_brett(vorher);
        ASSERT_EQ(vorher.db_ausfuehren(QStringLiteral("UPDATE tab_Mitarbeiter SET Login = 'gross', Passwort = ?, "
                                                      "darf_fremdsehen = 1 WHERE LNr = 1"),
                                       {verschluesseln(QStringLiteral("pw"), g.g_schluessel)}),
                  1);
        ASSERT_EQ(vorher.db_ausfuehren(QStringLiteral("DELETE FROM tab_Status")), 1);
    }
    Form3 server(g, nullptr, {.sendegrenzen = {.max_stillstand_ms = 300}});
    bool geschlossen = false, gezeigt = false;
    server.setze_meldung([&](const QString&) {
        gezeigt = true;
        // The board to a workstation that reads nothing, while the box is open.
        QTcpSocket stumm;
        stumm.setReadBufferSize(1);
        stumm.connectToHost(QStringLiteral("127.0.0.1"), server.blick().port());
        ASSERT_TRUE(warte_bis([&] { return stumm.state() == QAbstractSocket::ConnectedState; }));
        ASSERT_TRUE(warte_bis([&] { return server.blick().sitzung(1).belegt == -1; }));
        stumm.write(A + "LOGIN\tgross\tpw\t0" + E);
        geschlossen = warte_bis([&] { return server.blick().sitzung(1).belegt == 0; }, 10000);
    });
    ASSERT_TRUE(server.starte());
    ASSERT_TRUE(warte_bis([&] { return gezeigt; }));
    EXPECT_TRUE(geschlossen);
}

TEST(Verbindungen, FlutOhneEndezeichenSchliesstNurDieseVerbindung)
{
    ServerUmgebung u;
    auto flut = u.verbinde();
    auto andere = u.verbinde();
    const QByteArray block(64 * 1024, 'x');
    flut->sende_roh(A);
    for (int i = 0; i < 40 && flut->verbunden(); ++i) {
        flut->sende_roh(block);
        pumpe_runden(2);
    }
    EXPECT_TRUE(warte_bis([&] { return !flut->verbunden(); }));
    andere->vergiss();
    andere->sende(QStringLiteral("HIER_MEIN_NAME\tnoch da"));
    EXPECT_FALSE(andere->erwarte(QStringLiteral("ALLE_CLIENTS")).isEmpty());
}

// Complete requests never count towards the bound, however many come back to back.
TEST(Verbindungen, VieleGanzeAnfragenAmStueckSindKeineFlut)
{
    ServerUmgebung u({.bremsgrenzen = {.abstand_ms = 0}});  // only the framing counts here, not the guessing
    auto viele = u.verbinde();
    QByteArray alle;
    const QByteArray eine = A + "NEUES_PASSWORT\tfalsch\tneu" + E;
    while (alle.size() < 2'200'000)
        alle += eine;
    // Every hand-over ends inside a message, so the buffer never ends with an end marker.
    alle += A + "HIER_MEIN_NAME\tfertig" + E;
    for (qsizetype ab = 0; ab < alle.size(); ab += 65537) {
        viele->sende_roh(alle.mid(ab, 65537));
        pumpe_runden(1);
    }
    EXPECT_EQ(viele->erwarte(QStringLiteral("ALLE_CLIENTS"), 15000), QStringLiteral("ALLE_CLIENTS\tfertig -  - \r\n"));
    EXPECT_TRUE(viele->verbunden());
}

struct Empfaengerfall {
    const char* name;
    int16_t index;
    int16_t absender;
    std::vector<bool> erreicht;  // connections 1..5
};

class Empfaenger : public testing::TestWithParam<Empfaengerfall> {};

TEST_P(Empfaenger, ServerSendMessageErreichtGenauDie)
{
    const auto& fall = GetParam();
    Serverteile u;
    std::vector<std::unique_ptr<Gegenstelle>> g;
    for (int i = 0; i < 5; ++i)
        g.push_back(u.verbinde());
    g[3]->trenne();  // entry 4 is free
    ASSERT_TRUE(warte_bis([&] { return u.netz.sitzung(4).belegt == 0; }));
    for (auto& x : g)
        x->vergiss();
    u.netz.Server_SendMessage(QStringLiteral("PROBE"), fall.index, fall.absender);
    u.netz.Server_SendMessage(QStringLiteral("ENDE"), -1, -1);
    for (int i = 0; i < 5; ++i) {
        if (i == 3)
            continue;
        ASSERT_FALSE(g[i]->erwarte(QStringLiteral("ENDE")).isEmpty());
        EXPECT_EQ(g[i]->mit_wort(QStringLiteral("PROBE")).size(), fall.erreicht[i] ? 1 : 0) << "connection " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Muster, Empfaenger, testing::Values(
    Empfaengerfall{"an_alle", -1, -1, {true, true, true, false, true}},
    Empfaengerfall{"an_alle_ausser_2", -1, 2, {true, false, true, false, true}},
    Empfaengerfall{"nur_an_5", 5, -1, {false, false, false, false, true}},
    Empfaengerfall{"an_freien_eintrag", 4, -1, {false, false, false, false, false}},
    Empfaengerfall{"ueber_anz_sockets", 9, -1, {false, false, false, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Senden, VerbindungEndetMittenInLangerNachricht)
{
    Serverteile u;
    auto langsam = u.verbinde();
    auto andere = u.verbinde();
    // The slow peer stops reading, so the long message stalls in its socket buffers.
    langsam->socket->setReadBufferSize(1);
    QObject::disconnect(langsam->socket.get(), &QTcpSocket::readyRead, nullptr, nullptr);
    u.netz.Server_SendMessage(QString(20'000'000, QChar('x')), 1, -1);
    langsam->trenne();
    ASSERT_TRUE(warte_bis([&] { return u.netz.sitzung(1).belegt == 0; }));
    andere->vergiss();
    u.netz.Server_SendMessage(QStringLiteral("NOCH_DA"), -1, -1);
    EXPECT_FALSE(andere->erwarte(QStringLiteral("NOCH_DA")).isEmpty());
}

TEST(Senden, NachrichtenMischenSichNicht)
{
    Serverteile u;
    auto g = u.verbinde();
    g->vergiss();
    // Larger than the socket buffers: the short one is queued while the long one is going out.
    const QString lang = QStringLiteral("LANG\t") + QString(8'000'000, QChar('a'));
    u.netz.Server_SendMessage(lang, 1, -1);
    u.netz.Server_SendMessage(QStringLiteral("KURZ"), 1, -1);
    ASSERT_FALSE(g->erwarte(QStringLiteral("KURZ"), 20000).isEmpty());
    const QStringList alle = g->empfangen();
    ASSERT_EQ(alle.size(), 2);
    EXPECT_EQ(alle[0], lang);
    EXPECT_EQ(alle[1], QStringLiteral("KURZ"));
}

}  // namespace
