/*
 * Typed reads and writes for the board's tables on top of Datenbank. The table spalten, together
 * with the enum Pos, gives each read column its name, its position and whether it is written as a
 * number. AUSWAHL reads every such column with LNr first, while BRETT leaves out LNr and Passwort
 * for the start-up board. fuelle_platz maps columns to fields through any text accessor, so the
 * row-by-row board read (brett_spalte) and the Tabelle reads (zelle) share one mapping. Writes
 * return the 1/0 of db_ausfuehren or db_ausfuehren_zusammen.
 */
#include "server/brettspeicher.h"

#include "common/zahl.h"

#include <memory>

namespace {

// The columns of tab_Mitarbeiter that are read, in this order; the Reserve
// columns are never read or written.
struct Spalte {
    const char* name;
    // Chooses how schreibe_zeile binds the column: as a 64-bit integer or as text.
    bool zahl;
};
// The order must match Pos; the static_assert checks only the count.
constexpr Spalte spalten[] = {
    {"LNr", true},        {"Nachname", false},        {"Vorname", false},         {"Login", false},
    {"Passwort", false},  {"Notiz", false},           {"status", true},           {"Anzeige", false},
    {"Funktion", false},  {"Telefon", false},         {"darf_fremdsehen", true},  {"darf_einstellen", true},
    {"ist_label", true},  {"zeit", false},
};
enum Pos { LNR, NACHNAME, VORNAME, LOGIN, PASSWORT, NOTIZ, STATUS, ANZEIGE, FUNKTION, TELEFON, FREMDSEHEN,
           EINSTELLEN, IST_LABEL, ZEIT, ANZAHL_SPALTEN };
static_assert(std::size(spalten) == ANZAHL_SPALTEN);

// Names from index ab to the end; spaltenliste(NACHNAME) gives "Nachname, Vorname, …, zeit".
QString spaltenliste(int ab)
{
    QStringList namen;
    for (int i = ab; i < ANZAHL_SPALTEN; ++i)
        namen.append(QLatin1String(spalten[i].name));
    return namen.join(QStringLiteral(", "));
}

// Its column order equals Pos, so zelle(row, pos) needs no shift for AUSWAHL results.
const QString AUSWAHL = QStringLiteral("SELECT ") + spaltenliste(LNR) + QStringLiteral(" FROM tab_Mitarbeiter");

// The board at start needs neither the key nor the password: every column
// read costs its conversion, 8000 times.
QString platzspalten()
{
    QStringList namen;
    for (int i = NACHNAME; i < ANZAHL_SPALTEN; ++i) {
        if (i != PASSWORT)
            namen.append(QLatin1String(spalten[i].name));
    }
    return namen.join(QStringLiteral(", "));
}
const QString BRETT = QStringLiteral("SELECT ") + platzspalten() + QStringLiteral(" FROM tab_Mitarbeiter ORDER BY LNr");
// Maps a Pos to its BRETT column, which lacks LNr and Passwort: NACHNAME 1 → 0, LOGIN 3 → 2, NOTIZ
// 5 → 3, ZEIT 13 → 11. Only meant for positions after LNR other than PASSWORT.
int brett_spalte(int pos) { return pos - 1 - (pos > PASSWORT ? 1 : 0); }

QString zelle(const QStringList& z, int spalte)
{
    // A missing column gives the empty text.
    return spalte < z.size() ? z[spalte] : QString();
}

// The place's fields from the text of each column; text(spalte) gives it.
template <class Text>
void fuelle_platz(const Text& text, MitarbeiterDaten& m)
{
    m.Nachname = text(NACHNAME);
    m.Vorname = text(VORNAME);
    m.Login = text(LOGIN);
    m.Notiz = text(NOTIZ);
    m.Status = zahl_oder_0<int16_t>(text(STATUS));
    m.Anzeige = text(ANZEIGE);
    m.Funktion = text(FUNKTION);
    m.Telefon = text(TELEFON);
    m.darf_fremdsehen = zahl_oder_0<int16_t>(text(FREMDSEHEN));
    m.darf_einstellen = zahl_oder_0<int16_t>(text(EINSTELLEN));
    m.ist_label = zahl_oder_0<int16_t>(text(IST_LABEL));
    m.Zeit = text(ZEIT);
}

BrettZeile als_zeile(const QStringList& z)
{
    BrettZeile b;
    b.LNr = zahl_oder_0<int32_t>(zelle(z, LNR));
    b.Passwort = zelle(z, PASSWORT);
    fuelle_platz([&](int spalte) { return zelle(z, spalte); }, b.m);
    return b;
}

// Every column but the key takes the value another row held, numbers as numbers.
Anweisung schreibe_zeile(const QStringList& von, int32_t lnr)
{
    QVariantList werte;
    // Starts after LNr, so the key stays while Passwort and every later column move.
    for (int s = NACHNAME; s < ANZAHL_SPALTEN; ++s) {
        const QString text = zelle(von, s);
        werte.append(spalten[s].zahl ? QVariant(qlonglong(zahl_oder_0<int64_t>(text))) : QVariant(text));
    }
    // The last value is bound to the WHERE placeholder.
    werte.append(lnr);
    // Replacing each comma builds "Nachname = ?, Vorname = ?, …, zeit = ? WHERE LNr = ?": 13 set
    // placeholders plus the key, matching the 14 values.
    return {QStringLiteral("UPDATE tab_Mitarbeiter SET ") + spaltenliste(NACHNAME).replace(QStringLiteral(","), QStringLiteral(" = ?,"))
                + QStringLiteral(" = ? WHERE LNr = ?"),
            werte};
}

}  // namespace

std::optional<int32_t> Brettspeicher::lies_brett(std::array<MitarbeiterDaten, ANZ_PLAETZE>& brett)
{
    // The places are filled only once the count and the read are known to be
    // right, so a short table or a failure half-way leaves the board as it was.
    auto gelesen = std::make_unique<std::array<MitarbeiterDaten, ANZ_PLAETZE>>();
    int32_t k = 0;
    // k keeps counting past ANZ_PLAETZE, so the returned count is the table's real row count even
    // though the extra rows are not stored.
    const int32_t anzahl = db.hole_zeilen(BRETT, {}, [&](const Ergebniszeile& z) {
        if (k < ANZ_PLAETZE)
            fuelle_platz([&](int pos) { return z.text(brett_spalte(pos)); }, (*gelesen)[size_t(k)]);
        ++k;
    });
    // A failure part-way returns nullopt before anything is moved into brett.
    if (!db.gelesen())
        return std::nullopt;
    if (anzahl == ANZ_PLAETZE)
        std::move(gelesen->begin(), gelesen->end(), brett.begin());
    return anzahl;
}

QList<StatusDaten> Brettspeicher::lies_status(bool& gelesen)
{
    Tabelle daten;
    // hole_daten adds an empty row after the results, so the loop stops at anzahl, not at
    // daten.size().
    const int32_t anzahl = db.hole_daten(daten, QStringLiteral("SELECT Name, Farbe FROM tab_Status ORDER BY LNr"));
    QList<StatusDaten> liste;
    for (int32_t i = 0; i < anzahl; ++i)
        liste.append({zelle(daten[i], 0), zahl_oder_0<int32_t>(zelle(daten[i], 1))});
    // The rows read before a failure are still returned; only gelesen tells the caller about the
    // failure.
    gelesen = db.gelesen();
    return liste;
}

QList<QString> Brettspeicher::lies_msn()
{
    Tabelle daten;
    const int32_t anzahl = db.hole_daten(daten, QStringLiteral("SELECT msn FROM tab_msn ORDER BY LNr"));
    QList<QString> liste;
    for (int32_t i = 0; i < anzahl; ++i)
        liste.append(zelle(daten[i], 0));
    return liste;
}

std::optional<QString> Brettspeicher::lies_admin_pw()
{
    Tabelle daten;
    const int32_t anzahl = db.hole_daten(daten, QStringLiteral("SELECT pw FROM tab_pw"));
    if (!db.gelesen())
        return std::nullopt;
    // No row gives the empty text, which is different from nullopt (a failed read).
    return anzahl > 0 ? zelle(daten[0], 0) : QString();
}

QList<BrettZeile> Brettspeicher::zeilen_mit_login(const QString& login, int hoechstens)
{
    Tabelle daten;
    // OHNE_GROSS_KLEIN is the collation that Datenbank registers on the connection when it opens
    // it; LIMIT caps the rows at hoechstens.
    const int32_t anzahl = db.hole_daten(
        daten, AUSWAHL + QStringLiteral(" WHERE Login = ? COLLATE %1 LIMIT ?").arg(QLatin1String(OHNE_GROSS_KLEIN)),
        {login, hoechstens});
    QList<BrettZeile> zeilen;
    for (int32_t k = 0; k < anzahl; ++k)
        zeilen.append(als_zeile(daten[k]));
    return zeilen;
}

int16_t Brettspeicher::setze_status(int32_t lnr, int16_t status, const QString& zeit, const QString& notiz)
{
    return db.db_ausfuehren(QStringLiteral("UPDATE tab_Mitarbeiter SET status = ?, zeit = ?, Notiz = ? WHERE LNr = ?"),
                            {status, zeit, notiz, lnr});
}

int16_t Brettspeicher::setze_notiz(int32_t lnr, const QString& notiz)
{
    return db.db_ausfuehren(QStringLiteral("UPDATE tab_Mitarbeiter SET Notiz = ? WHERE LNr = ?"), {notiz, lnr});
}

// Leaves Passwort, Notiz, status and zeit as they are.
int16_t Brettspeicher::setze_platzdaten(int32_t lnr, const MitarbeiterDaten& m)
{
    return db.db_ausfuehren(QStringLiteral("UPDATE tab_Mitarbeiter SET Nachname = ?, Vorname = ?, Login = ?, Anzeige = ?, "
                                           "Telefon = ?, Funktion = ?, darf_fremdsehen = ?, darf_einstellen = ?, "
                                           "ist_label = ? WHERE LNr = ?"),
                            {m.Nachname, m.Vorname, m.Login, m.Anzeige, m.Telefon, m.Funktion, m.darf_fremdsehen,
                             m.darf_einstellen, m.ist_label, lnr});
}

int16_t Brettspeicher::setze_passwort(int32_t lnr, const QString& verschluesselt)
{
    return db.db_ausfuehren(QStringLiteral("UPDATE tab_Mitarbeiter SET Passwort = ? WHERE LNr = ?"), {verschluesselt, lnr});
}

int16_t Brettspeicher::setze_admin_pw(const QString& verschluesselt)
{
    // No WHERE: every row of tab_pw is set; the file created by Datenbank holds one such row.
    return db.db_ausfuehren(QStringLiteral("UPDATE tab_pw SET pw = ?"), {verschluesselt});
}

// Each list stands whole or not at all, and costs one commit.
int16_t Brettspeicher::setze_farben(const StatusListe& liste)
{
    QList<Anweisung> anweisungen;
    // Status index i is stored under LNr i + 1.
    for (int i = 0; i < ANZ_STATUS; ++i)
        anweisungen.append({QStringLiteral("UPDATE tab_Status SET Name = ?, Farbe = ? WHERE LNr = ?"),
                            {liste[i].Name, liste[i].Farbe, i + 1}});
    return db.db_ausfuehren_zusammen(anweisungen);
}

int16_t Brettspeicher::setze_msn(const MsnListe& liste)
{
    QList<Anweisung> anweisungen;
    for (int i = 0; i < ANZ_MSN; ++i)
        anweisungen.append({QStringLiteral("UPDATE tab_msn SET msn = ? WHERE LNr = ?"), {liste[i], i + 1}});
    return db.db_ausfuehren_zusammen(anweisungen);
}

bool Brettspeicher::tausche(int32_t quelle_lnr, int32_t ziel_lnr, BrettZeile& quelle, BrettZeile& ziel)
{
    const QString abfrage = AUSWAHL + QStringLiteral(" WHERE LNr = ?");
    Tabelle ziel_zeile, quell_zeile;
    const int32_t ziel_anzahl = db.hole_daten(ziel_zeile, abfrage, {ziel_lnr});
    const int32_t quell_anzahl = db.hole_daten(quell_zeile, abfrage, {quelle_lnr});
    // Each key must match exactly one row, otherwise nothing is written.
    if (quell_anzahl != 1 || ziel_anzahl != 1)
        return false;
    // Both rows change together or not at all, so a failing second update cannot leave a place twice.
    if (db.db_ausfuehren_zusammen({schreibe_zeile(quell_zeile[0], ziel_lnr), schreibe_zeile(ziel_zeile[0], quelle_lnr)}) != 1)
        return false;
    // Filled only after the commit, from the rows read before the exchange; on failure quelle and
    // ziel stay untouched.
    quelle = als_zeile(quell_zeile[0]);
    ziel = als_zeile(ziel_zeile[0]);
    return true;
}
