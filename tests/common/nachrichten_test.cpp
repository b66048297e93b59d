// The messages whose field order is shared by server and workstation.
#include "common/nachrichten.h"
#include "common/text.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Builds place k with texts that contain k, so a field read from the wrong position or place shows
// up as a mismatch; Status is k mod 20, ist_label alternates and only place 2 gets
// darf_einstellen.
MitarbeiterDaten platz(int k)
{
    MitarbeiterDaten m;
    const QString n = QString::number(k);
    m.Nachname = "Nach" + n;
    m.Vorname = "Vor" + n;
    m.Login = "login" + n;
    m.Anzeige = "Anz" + n;
    m.Funktion = "Fkt" + n;
    m.Status = int16_t(k % 20);
    m.Notiz = "Notiz " + n;
    m.Zeit = "03.09.2026 08:0" + n;
    m.Telefon = "030" + n;
    m.ist_label = int16_t(k % 2);
    m.darf_fremdsehen = 1;
    m.darf_einstellen = int16_t(k == 2);
    return m;
}

// Compares the twelve fields the messages carry, one by one.
bool gleich(const MitarbeiterDaten& a, const MitarbeiterDaten& b)
{
    return a.Nachname == b.Nachname && a.Vorname == b.Vorname && a.Login == b.Login && a.Anzeige == b.Anzeige
           && a.Funktion == b.Funktion && a.Status == b.Status && a.Notiz == b.Notiz && a.Zeit == b.Zeit
           && a.Telefon == b.Telefon && a.ist_label == b.ist_label && a.darf_fremdsehen == b.darf_fremdsehen
           && a.darf_einstellen == b.darf_einstellen;
}

TEST(AlleMitarbeiter, DieWerkstationLiestWasDerServerBaut)
{
    std::vector<MitarbeiterDaten> brett;
    for (int k = 0; k < 4; ++k)
        brett.push_back(platz(k));
    // The count argument is the last index, so 2 sends places 0 to 2 even though brett holds four.
    const QString text = baue_alle_mitarbeiter(2, brett);
    // The header holds the name and count, then each place's fields in fixed order; the closing
    // TAB leaves an empty last field.
    EXPECT_TRUE(text.startsWith(QStringLiteral("ALLE_MITARBEITER\t2\tNach0\tVor0\tlogin0\tNotiz 0\t0\tAnz0\tFkt0\t0300\t1\t0\t0\t")));
    EXPECT_TRUE(text.endsWith(u'\t'));

    // Four slots are offered, but the reader writes only as many as the message announces.
    std::vector<MitarbeiterDaten> gelesen(4);
    const AlleMitarbeiter a = lies_alle_mitarbeiter(nach_cp1252(text), gelesen);
    // anzahl is the last index plus one: 2 in the message gives 3 places.
    ASSERT_EQ(a.anzahl, int16_t(3));
    EXPECT_TRUE(a.vollstaendig);
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(gleich(gelesen[k], brett[k])) << k;
    // Slot 3 stays default because the message stops after place 2.
    EXPECT_TRUE(gelesen[3].Anzeige.isEmpty());  // beyond the last place in use
}

// Places that repeat a field of the place before hold that text once; every
// place still reads what was sent, after a run as within it.
TEST(AlleMitarbeiter, WiederholteTexteEinmalGehalten)
{
    struct Fall {
        const char* funktion;
        const char* notiz;
    };
    // Runs of equal Funktion texts, one run broken by "Technik", and empty texts that are not
    // checked for sharing.
    const Fall faelle[] = {{"Vertrieb", ""}, {"Vertrieb", "im Haus"}, {"Vertrieb", "im Haus"},
                           {"Technik", "im Haus"}, {"Vertrieb", ""}, {"", ""}};
    std::vector<MitarbeiterDaten> brett;
    for (int k = 0; k < int(std::size(faelle)); ++k) {
        MitarbeiterDaten m = platz(k);
        m.Funktion = QString::fromUtf8(faelle[k].funktion);
        m.Notiz = QString::fromUtf8(faelle[k].notiz);
        brett.push_back(m);
    }
    std::vector<MitarbeiterDaten> gelesen(brett.size());
    const AlleMitarbeiter a =
        lies_alle_mitarbeiter(nach_cp1252(baue_alle_mitarbeiter(int32_t(brett.size()) - 1, brett)), gelesen);
    ASSERT_TRUE(a.vollstaendig);
    for (size_t k = 0; k < brett.size(); ++k) {
        EXPECT_TRUE(gleich(gelesen[k], brett[k])) << k;
        if (k > 0 && !brett[k].Funktion.isEmpty() && brett[k].Funktion == brett[k - 1].Funktion) {
            // Equal texts in consecutive places must point to the same character buffer, not just
            // compare equal.
            EXPECT_EQ(gelesen[k].Funktion.constData(), gelesen[k - 1].Funktion.constData()) << k;
        }
    }
    EXPECT_NE(gelesen[3].Funktion.constData(), gelesen[2].Funktion.constData());
}

TEST(AlleMitarbeiter, HaeltAnDerErstenZahlDieNichtPasst)
{
    QStringList f = felder(baue_alle_mitarbeiter(1, std::vector<MitarbeiterDaten>{platz(0), platz(1)}));
    // 2 header fields plus 12 for place 0 plus 4 gives place 1's fifth field, its status; 70000
    // does not fit an int16_t.
    f[2 + 12 + 4] = QStringLiteral("70000");  // status of place 1
    std::vector<MitarbeiterDaten> gelesen(2);
    gelesen[1].Status = 7;
    gelesen[1].Anzeige = QStringLiteral("alt");
    const AlleMitarbeiter a = lies_alle_mitarbeiter(nach_cp1252(f.join('\t')), gelesen);
    // anzahl still reports the header's 2 places, but vollstaendig is false because reading
    // stopped partway.
    EXPECT_EQ(a.anzahl, int16_t(2));
    EXPECT_FALSE(a.vollstaendig);
    EXPECT_TRUE(gleich(gelesen[0], platz(0)));
    EXPECT_EQ(gelesen[1].Notiz, QStringLiteral("Notiz 1"));  // the fields before it are taken
    // Status and every field after it keep the old values, because reading stops at the bad
    // number.
    EXPECT_EQ(gelesen[1].Status, 7);
    EXPECT_EQ(gelesen[1].Anzeige, QStringLiteral("alt"));
}

TEST(AlleMitarbeiter, TexteAusWindows1252FehlendeFelderLeer)
{
    // One place: the name holds the Euro sign and an umlaut as their Windows-1252
    // bytes; the message ends after the status, so the rest reads empty or 0.
    const QByteArray payload("ALLE_MITARBEITER\t0\t\x80 M\xC4ier\tVor\t\tNotiz\t 3.5x");
    std::vector<MitarbeiterDaten> gelesen(1);
    gelesen[0].Anzeige = QStringLiteral("alt");
    gelesen[0].ist_label = 1;
    const AlleMitarbeiter a = lies_alle_mitarbeiter(payload, gelesen);
    EXPECT_EQ(a.anzahl, int16_t(1));
    EXPECT_TRUE(a.vollstaendig);
    EXPECT_EQ(gelesen[0].Nachname, QStringLiteral("\u20AC M\u00C4ier"));
    EXPECT_EQ(gelesen[0].Vorname, QStringLiteral("Vor"));
    EXPECT_TRUE(gelesen[0].Login.isEmpty());
    EXPECT_EQ(gelesen[0].Notiz, QStringLiteral("Notiz"));
    EXPECT_EQ(gelesen[0].Status, 4);
    // Fields absent from a short message are reset to empty or 0, unlike a bad number, which
    // leaves the rest untouched.
    EXPECT_TRUE(gelesen[0].Anzeige.isEmpty());
    EXPECT_EQ(gelesen[0].ist_label, 0);
}

TEST(AlleMitarbeiter, OhneGueltigeAnzahlNichts)
{
    std::vector<MitarbeiterDaten> gelesen(1);
    gelesen[0].Anzeige = QStringLiteral("alt");
    // A negative count and one too large for any int16_t both make anzahl nullopt, and no place is
    // written.
    for (const char* payload : {"ALLE_MITARBEITER\t-1\tx", "ALLE_MITARBEITER\t99999999999\tx"}) {
        const AlleMitarbeiter a = lies_alle_mitarbeiter(QByteArrayView(payload), gelesen);
        EXPECT_EQ(a.anzahl, std::nullopt) << payload;
        EXPECT_EQ(gelesen[0].Anzeige, QStringLiteral("alt")) << payload;
    }
}

struct Platzdatenfall {
    const char* name;
    const char* fremdsehen;
    // How the reader treats a number out of range: stop reading, or take it as 0 and continue.
    Zahlfehler art;
    bool ganz;
    int16_t erwartet_fremdsehen;
    int16_t erwartet_einstellen;
};

class Platzdaten : public testing::TestWithParam<Platzdatenfall> {};

TEST_P(Platzdaten, FlaggenNachDerRegelDesLesers)
{
    const auto& fall = GetParam();
    MitarbeiterDaten m = platz(2);
    // A MITARBEITER_ÄNDERN message has 11 fields, and its place number is read separately from the
    // place data.
    QStringList f = felder(baue_mitarbeiter_aendern(7, m));
    EXPECT_EQ(f.size(), 11);
    EXPECT_EQ(lies_mitarbeiter_aendern_platz(f), 7);
    // Field 8 carries darf_fremdsehen in this message.
    f[8] = QString::fromLatin1(fall.fremdsehen);
    MitarbeiterDaten ziel;
    // Presetting 5 shows which flags a failed read leaves alone; Notiz is not in the message and
    // must survive.
    ziel.darf_fremdsehen = 5;
    ziel.darf_einstellen = 5;
    ziel.Notiz = QStringLiteral("bleibt");
    EXPECT_EQ(lies_mitarbeiter_aendern(f, ziel, fall.art), fall.ganz);
    EXPECT_EQ(ziel.Login, m.Login);
    EXPECT_EQ(ziel.Telefon, m.Telefon);
    EXPECT_EQ(ziel.Notiz, QStringLiteral("bleibt"));  // not part of the message
    EXPECT_EQ(ziel.darf_fremdsehen, fall.erwartet_fremdsehen);
    EXPECT_EQ(ziel.darf_einstellen, fall.erwartet_einstellen);
}

// With halt, 70000 stops reading, so both flags keep 5 and the result is false. With null it reads
// as 0, and darf_einstellen still gets place 2's 1.
INSTANTIATE_TEST_SUITE_P(Faelle, Platzdaten, testing::Values(
    Platzdatenfall{"gueltig", "1", Zahlfehler::halt, true, 1, 1},
    Platzdatenfall{"zu_gross_haelt_an", "70000", Zahlfehler::halt, false, 5, 5},
    Platzdatenfall{"zu_gross_liest_null", "70000", Zahlfehler::null, true, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A free text that holds the field separator or the markers: every builder
// still gives one message with its own number of fields, the text in its place.
const QString UNSAUBER = QStringLiteral("a\tb\x02\x02\x02\x03\x03\x03\x04\x04\x04\x04\x05" "INFO_NEU\t1\tc");
// UNSAUBER without its TABs and bytes 2 to 5: what a builder must place in the text field.
const QString SAUBER = QStringLiteral("abINFO_NEU1c");

struct Bauerfall {
    const char* name;
    std::function<QString(const QString&)> baue;
    // Counting the empty field after a closing TAB, so a message ending in TAB has one more field
    // than its values.
    qsizetype felder;  // with the empty one behind a closing TAB
    // -1 means no single field holds the text unchanged, so only count and marker bytes are
    // checked.
    qsizetype text;    // a field that holds the free text
};
// Lets gtest print a failing case by its name rather than trying to print the std::function.
void PrintTo(const Bauerfall& f, std::ostream* os) { *os << f.name; }

class FreierText : public testing::TestWithParam<Bauerfall> {};

TEST_P(FreierText, BleibtEinFeldEinerNachricht)
{
    const Bauerfall& fall = GetParam();
    const QString payload = fall.baue(UNSAUBER);
    const QStringList f = felder(payload);
    EXPECT_EQ(f.size(), fall.felder) << payload.toStdString();
    // Cases with -1 skip the field check but still check count and markers.
    if (fall.text >= 0) {
        EXPECT_EQ(feld(f, fall.text), SAUBER);
    }
    // No byte of the frame's markers: framed, the payload is one message.
    const QByteArray bytes = nach_cp1252(payload);
    // Bytes 2 to 5 frame messages; any left in the payload would split or end a message early.
    EXPECT_TRUE(std::none_of(bytes.cbegin(), bytes.cend(), [](char b) { return b >= 2 && b <= 5; }));
}

// Every text field gets t; numbers keep their defaults, so only text cleaning is exercised.
MitarbeiterDaten mit_text(const QString& t)
{
    MitarbeiterDaten m;
    m.Nachname = m.Vorname = m.Login = m.Anzeige = m.Funktion = m.Notiz = m.Zeit = m.Telefon = t;
    return m;
}

// Expected counts follow from the builders: alle_mitarbeiter with two places gives 2 header
// fields, 2×12 place fields and the empty one after the closing TAB, 27 in all, and field 14 is
// place 1's first text.
INSTANTIATE_TEST_SUITE_P(Bauer, FreierText, testing::Values(
    Bauerfall{"hier_mein_name", [](const QString& t) { return baue_hier_mein_name(t, t); }, 3, 1},
    Bauerfall{"login", [](const QString& t) { return baue_login(t, t, false); }, 4, 1},
    Bauerfall{"login_passwort", [](const QString& t) { return baue_login(t, t, true); }, 4, 2},
    Bauerfall{"status_neu", [](const QString& t) { return baue_status_neu(0, 1, t, t); }, 5, 4},
    Bauerfall{"info_neu", [](const QString& t) { return baue_info_neu(0, t); }, 3, 2},
    Bauerfall{"mitarbeiter_aendern", [](const QString& t) { return baue_mitarbeiter_aendern(3, mit_text(t)); }, 11, 7},
    Bauerfall{"pw_neu", [](const QString& t) { return baue_pw_neu(4, t); }, 3, 2},
    Bauerfall{"neues_passwort", [](const QString& t) { return baue_neues_passwort(t, t); }, 3, 2},
    Bauerfall{"hole_verlauf", [](const QString& t) { return baue_hole_verlauf(0, t); }, 3, 2},
    Bauerfall{"neue_farben", [](const QString& t) {
        // Every status name holds the dirty text, so each of the list's name fields must be
        // cleaned.
        StatusListe l;
        for (StatusDaten& s : l)
            s.Name = t;
        return baue_neue_farben(l);
    }, 42, 20},
    Bauerfall{"neue_msn", [](const QString& t) {
        // fill puts the dirty text into every MSN slot.
        MsnListe l;
        l.fill(t);
        return baue_neue_msn(l);
    }, 12, 10},
    Bauerfall{"alle_clients", [](const QString& t) { return baue_alle_clients({{t, t, t}}); }, 2, -1},
    Bauerfall{"user", [](const QString& t) { return baue_user({{t, t}, {t, t}}); }, 3, -1},
    Bauerfall{"alle_mitarbeiter", [](const QString& t) {
        // The count 1 means places 0 and 1, matching the two entries.
        const std::vector<MitarbeiterDaten> brett{mit_text(t), mit_text(t)};
        return baue_alle_mitarbeiter(1, brett);
    }, 27, 14},
    Bauerfall{"neuer_status", [](const QString& t) { return baue_neuer_status(0, 1, t, t); }, 5, 4},
    Bauerfall{"login_status", [](const QString& t) { return baue_login_status({0, 1, 1, t, t, 2, 3, t}); }, 9, 8},
    Bauerfall{"pw_neu_ok", [](const QString& t) { return baue_pw_neu_ok(t); }, 2, 1},
    Bauerfall{"admin_pw_neu", [](const QString& t) { return baue_admin_pw_neu(t); }, 2, 1},
    Bauerfall{"hier_verlauf", [](const QString& t) { return baue_hier_verlauf({{t, t}, {t, t}}); }, 6, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// The fields that are texts of more than one part still hold the whole.
TEST(FreierText, ZusammengesetzteFelder)
{
    // Composite fields join their parts with " - "; only the dirty part is cleaned, the others and
    // the client list's closing CRLF stay.
    EXPECT_EQ(felder(baue_alle_clients({{UNSAUBER, "x", "y"}}))[1], SAUBER + " - x - y\r\n");
    EXPECT_EQ(felder(baue_user({{UNSAUBER, "x"}}))[1], SAUBER + " - x");
}

}  // namespace
