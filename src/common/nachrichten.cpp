/*
 * Builds and reads the payload of each protocol message. Most builders join a keyword and fields
 * through nachricht, and most readers take fields by position from a split list. ALLE_MITARBEITER
 * has its own paths in both directions. Its builder runs one field visitor twice: first to count
 * the characters, then to write them into a string of that length. Its reader walks the raw bytes
 * with Bytefelder and ByteLeser rather than splitting a decoded string. brett_felder and
 * platzdaten_felder fix the member order, so builder and reader visit the same sequence, and
 * Zahlfehler chooses whether an unfitting number stops a reader or reads as 0.
 */
#include "common/nachrichten.h"

#include "common/text.h"
#include "common/zahl.h"

#include <algorithm>
#include <charconv>

namespace {

QString zahl(int64_t n) { return QString::number(n); }

QString eins_null(bool ja) { return ja ? QStringLiteral("1") : QStringLiteral("0"); }

// Reads the visited members from consecutive fields.
struct FeldLeser {
    const QStringList& f;
    // Index of the next field in f; the caller starts it after the fields read separately, e.g. 2
    // for MITARBEITER_ÄNDERN.
    qsizetype i;
    Zahlfehler art;
    bool operator()(QString& text) { text = feld(f, i++); return true; }
    // A field that lies_zahl rejects leaves n unchanged and stops the visit under halt; under null
    // it becomes 0 and the visit goes on.
    bool operator()(int16_t& n)
    {
        const auto z = lies_zahl<int16_t>(feld(f, i++));
        if (z)
            n = *z;
        else if (art == Zahlfehler::null)
            n = 0;
        return z.has_value() || art == Zahlfehler::null;
    }
};

// The TAB-separated fields of a payload's bytes, one after the other; past
// the last one each reads as empty.
class Bytefelder {
public:
    explicit Bytefelder(QByteArrayView payload) : rest(payload) {}
    QByteArrayView naechstes()
    {
        // After the last field has been returned, every further call yields an empty view.
        if (fertig)
            return {};
        const qsizetype tab = rest.indexOf('\t');
        // No TAB left means the rest is the last field: "a\tb\t" gives "a", "b", then "", then
        // empty views.
        if (tab < 0) {
            fertig = true;
            return rest;
        }
        const QByteArrayView feld = rest.first(tab);
        // Each field is a view into the payload, so the payload must outlive every field taken
        // from it.
        rest = rest.sliced(tab + 1);
        return feld;
    }

private:
    QByteArrayView rest;
    bool fertig = false;
};

// Reads the visited members from the next fields; halts at a number that does not fit.
// A text whose bytes equal those of the same field of the place before shares
// that place's text: a board repeats its functions, notes and times in runs.
class ByteLeser {
public:
    explicit ByteLeser(Bytefelder& f) : f(f) {}
    // Resets the counter so the cache slots line up with the fields of the next place.
    void naechster_platz() { feld = 0; }
    bool operator()(QString& text)
    {
        const QByteArrayView bytes = f.naechstes();
        // Since each place has twelve fields and the counter restarts per place, slot k always
        // holds field k of the previous place.
        Vorher& v = vorher[feld++ % std::size(vorher)];
        // The first place always decodes; later places decode only when their bytes differ from
        // the cached view, which points into the same payload.
        if (!v.gelesen || bytes != v.bytes) {
            v.text = aus_cp1252(bytes);
            v.bytes = bytes;
            v.gelesen = true;
        }
        text = v.text;
        return true;
    }
    bool operator()(int16_t& n)
    {
        // Number fields advance the counter too, so the text slots keep their field positions.
        ++feld;
        const auto z = lies_zahl<int16_t>(f.naechstes());
        if (z)
            n = *z;
        // False ends brett_felder at this field, and n keeps its old value.
        return z.has_value();
    }

private:
    struct Vorher {
        QByteArrayView bytes;
        QString text;
        bool gelesen = false;
    };
    Bytefelder& f;
    int feld = 0;
    Vorher vorher[12];  // by field of a place
};

// Collects the visited members as fields.
struct FeldSammler {
    QStringList& f;
    bool operator()(const QString& text) { f.append(text); return true; }
    bool operator()(int16_t n) { f.append(zahl(n)); return true; }
};

// A 16-bit number as decimal digits, without a temporary string.
struct Ziffern {
    // Eight chars hold the longest int16, -32768, which has six; to_chars writes no terminator.
    char z[8];
    qsizetype n;
    // n is the character count, e.g. 42 gives 2 and -5 gives 2.
    explicit Ziffern(int16_t wert) : n(std::to_chars(z, z + sizeof z, wert).ptr - z) {}
};

// Laenge and Schreiber share this predicate, so the counted and the written characters agree.
bool ist_feldzeichen(QChar c) { return !ist_trenner_oder_marke(c.unicode()); }

// Adds up the length of the fields, each with its TAB; a text counts without
// what als_feld drops.
struct Laenge {
    qsizetype& n;
    // The string is allocated with this total, so it must match what Schreiber writes exactly:
    // kept characters plus one TAB per field.
    bool operator()(QStringView t) const { n += std::count_if(t.begin(), t.end(), ist_feldzeichen) + 1; return true; }
    bool operator()(int16_t zahl) const { n += Ziffern(zahl).n + 1; return true; }
};

// Writes the fields, each followed by a TAB; a text as als_feld.
struct Schreiber {
    QChar*& p;
    bool operator()(QStringView t) const
    {
        // Drops TAB and marker characters as als_feld does, so the written count equals the
        // counted one.
        p = std::copy_if(t.begin(), t.end(), p, ist_feldzeichen);
        *p++ = QChar(9);
        return true;
    }
    bool operator()(int16_t zahl) const
    {
        const Ziffern z(zahl);
        for (qsizetype i = 0; i < z.n; ++i)
            *p++ = QLatin1Char(z.z[i]);
        *p++ = QChar(9);
        return true;
    }
};

}  // namespace

// Accepts 0 to ANZ_PLAETZE - 1; negative, too large or unreadable text gives nullopt.
std::optional<int32_t> lies_platz(const QString& text)
{
    const auto k = lies_zahl<int32_t>(text);
    if (!k || *k < 0 || *k >= ANZ_PLAETZE)
        return std::nullopt;
    return k;
}

// ---------------------------------------------------------------------------
// Requests of the workstation

QString baue_hier_mein_name(const QString& name, const QString& zusatz)
{
    return nachricht(wort::HIER_MEIN_NAME, {name, zusatz});
}

HierMeinName lies_hier_mein_name(const QStringList& f)
{
    // Field 0 is the keyword, so every reader starts at field 1.
    return {feld(f, 1), feld(f, 2)};
}

QString baue_login(const QString& login, const QString& passwort, bool admin)
{
    return nachricht(wort::LOGIN, {login, passwort, eins_null(admin)});
}

LoginAnfrage lies_login(const QStringList& f)
{
    return {feld(f, 1), feld(f, 2), zahl_oder_0<int16_t>(feld(f, 3))};
}

QString baue_status_neu(int32_t platz, int32_t status, const QString& zeit, const QString& info)
{
    return nachricht(wort::STATUS_NEU, {zahl(platz), zahl(status), zeit, info});
}

StatusNeu lies_status_neu(const QStringList& f)
{
    return {zahl_oder_0<int32_t>(feld(f, 1)), zahl_oder_0<int16_t>(feld(f, 2)), feld(f, 3), feld(f, 4)};
}

QString baue_info_neu(int32_t platz, const QString& info)
{
    return nachricht(wort::INFO_NEU, {zahl(platz), info});
}

InfoNeu lies_info_neu(const QStringList& f)
{
    return {zahl_oder_0<int32_t>(feld(f, 1)), feld(f, 2)};
}

QString baue_tauschen(int32_t quelle, int32_t ziel)
{
    return nachricht(wort::TAUSCHEN, {zahl(quelle), zahl(ziel)});
}

Tauschen lies_tauschen(const QStringList& f)
{
    return {zahl_oder_0<int32_t>(feld(f, 1)), zahl_oder_0<int32_t>(feld(f, 2))};
}

QString baue_mitarbeiter_aendern(int32_t platz, const MitarbeiterDaten& m)
{
    // Field 1 is the place index, and the place data follow in platzdaten_felder order.
    QStringList f{zahl(platz)};
    platzdaten_felder(m, FeldSammler{f});
    return nachricht(wort::MITARBEITER_AENDERN, f);
}

std::optional<int32_t> lies_mitarbeiter_aendern_platz(const QStringList& f)
{
    return lies_platz(feld(f, 1));
}

bool lies_mitarbeiter_aendern(const QStringList& f, MitarbeiterDaten& ziel, Zahlfehler art)
{
    // Starts at field 2 because lies_mitarbeiter_aendern_platz reads field 1 separately.
    return platzdaten_felder(ziel, FeldLeser{f, 2, art});
}

QString baue_pw_neu(int32_t lnr, const QString& passwort)
{
    return nachricht(wort::PW_NEU, {zahl(lnr), passwort});
}

PwNeu lies_pw_neu(const QStringList& f)
{
    return {zahl_oder_0<int32_t>(feld(f, 1)), feld(f, 2)};
}

QString baue_neues_passwort(const QString& alt, const QString& neu)
{
    return nachricht(wort::NEUES_PASSWORT, {alt, neu});
}

NeuesPasswort lies_neues_passwort(const QStringList& f)
{
    return {feld(f, 1), feld(f, 2)};
}

QString baue_hole_verlauf(int32_t platz, const QString& monat)
{
    return nachricht(wort::HOLE_VERLAUF, {zahl(platz), monat});
}

HoleVerlauf lies_hole_verlauf(const QStringList& f)
{
    return {zahl_oder_0<int16_t>(feld(f, 1)), feld(f, 2)};
}

QString baue_neue_farben(const StatusListe& liste)
{
    // All names come first, then all colours in the same order, so colour i is field 1 +
    // ANZ_STATUS + i.
    QStringList f;
    for (const StatusDaten& s : liste)
        f.append(s.Name);
    for (const StatusDaten& s : liste)
        f.append(zahl(s.Farbe));
    // The extra separator gives the trailing TAB, so an empty field follows the last colour.
    return nachricht(wort::NEUE_FARBEN, f) + g_trenner;
}

bool lies_neue_farben(const QStringList& f, StatusListe& liste, Zahlfehler art)
{
    // All names are set before any colour is checked, so a false return still leaves every name
    // taken.
    for (int i = 0; i < ANZ_STATUS; ++i)
        liste[i].Name = feld(f, i + 1);
    for (int i = 0; i < ANZ_STATUS; ++i) {
        const auto farbe = lies_zahl<int32_t>(feld(f, i + 1 + ANZ_STATUS));
        // Under halt, returns at the first bad colour with the earlier colours already stored;
        // under null, stores 0 and goes on.
        if (!farbe && art == Zahlfehler::halt)
            return false;
        liste[i].Farbe = farbe.value_or(0);
    }
    return true;
}

QString baue_neue_msn(const MsnListe& liste)
{
    return nachricht(wort::NEUE_MSN, QStringList(liste.begin(), liste.end())) + g_trenner;
}

MsnListe lies_neue_msn(const QStringList& f)
{
    MsnListe liste;
    // Missing fields read as empty, so a short message clears the later entries.
    for (int i = 0; i < ANZ_MSN; ++i)
        liste[i] = feld(f, i + 1);
    return liste;
}

// ---------------------------------------------------------------------------
// Messages of the server

QString baue_alle_clients(const QList<ClientZeile>& zeilen)
{
    QString text;
    // All rows share one field, each ending in CR LF; nachricht strips TABs and marker characters
    // from it but keeps the line ends.
    for (const ClientZeile& z : zeilen)
        text += z.rechnername + QStringLiteral(" - ") + z.zusatz + QStringLiteral(" - ") + z.bemerkung
                + QStringLiteral("\r\n");
    return nachricht(wort::ALLE_CLIENTS, {text});
}

QString baue_user(const QList<UserZeile>& zeilen)
{
    QString text = wort::USER.toString();
    // One field per user and no trailing TAB.
    for (const UserZeile& z : zeilen)
        text += g_trenner + als_feld(z.benutzer + QStringLiteral(" - ") + z.zusatz);
    return text;
}

QString baue_alle_mitarbeiter(int16_t letztes, std::span<const MitarbeiterDaten> brett)
{
    // Clamps to the board: letztes 9000 on 8000 places writes places 0 to 7999 but still sends
    // 9000 in field 1; a negative letztes writes no place.
    const int16_t bis = int16_t(std::min<qsizetype>(letztes, qsizetype(brett.size()) - 1));
    // Every field of the message in order, the keyword first.
    auto jedes_feld = [&](auto&& tu) {
        // Both passes visit the same fields in the same order, keyword and letztes first.
        tu(wort::ALLE_MITARBEITER);
        tu(letztes);
        for (int k = 0; k <= bis; ++k)
            brett_felder(brett[k], tu);
    };
    qsizetype laenge = 0;
    // The first pass only counts, so the string is allocated once at its final length.
    jedes_feld(Laenge{laenge});
    // Left uninitialized because the second pass writes exactly laenge characters.
    QString text(laenge, Qt::Uninitialized);
    QChar* p = text.data();
    jedes_feld(Schreiber{p});
    return text;
}

AlleMitarbeiter lies_alle_mitarbeiter(QByteArrayView payload, std::span<MitarbeiterDaten> liste)
{
    AlleMitarbeiter ergebnis;
    Bytefelder f(payload);
    // Skips the keyword without decoding it.
    f.naechstes();  // the keyword
    // Field 1 is a place index (32-bit); beyond the last place it counts as the last.
    const auto letzter = lies_zahl<int32_t>(f.naechstes());
    // An unreadable or negative count leaves anzahl empty and reads no place.
    if (!letzter || *letzter < 0)
        return ergebnis;
    // With 8000 places, field 1 = 5 gives 6 places and 9000 gives 8000; an empty list gives 0,
    // which then counts as complete.
    const auto anzahl = int16_t(std::min<qsizetype>(*letzter, qsizetype(liste.size()) - 1) + 1);
    ergebnis.anzahl = anzahl;
    // One reader for all places, so its cache carries each place's texts on to the next.
    ByteLeser leser(f);
    for (int k = 0; k < anzahl; ++k) {
        leser.naechster_platz();
        // A bad number stops here. Places before k are whole, place k keeps the fields before the
        // bad one, and vollstaendig stays false.
        if (!brett_felder(liste[k], leser))
            return ergebnis;
    }
    ergebnis.vollstaendig = true;
    return ergebnis;
}

QString baue_neuer_status(int32_t platz, int16_t status, const QString& zeit, const QString& notiz)
{
    return nachricht(wort::NEUER_STATUS, {zahl(platz), zahl(status), zeit, notiz});
}

NeuerStatus lies_neuer_status(const QStringList& f)
{
    // Cuts the time to 16 characters; the place must be a valid index, and the status any int16.
    return {lies_platz(feld(f, 1)), lies_zahl<int16_t>(feld(f, 2)), feld(f, 3).left(16), feld(f, 4)};
}

QString baue_login_status(const LoginStatus& s)
{
    return nachricht(wort::LOGIN_STATUS, {zahl(s.ergebnis), zahl(s.darf_fremdsehen), zahl(s.darf_einstellen), s.anzeige,
                                          s.zeit, zahl(s.status), zahl(s.lnr), s.notiz});
}

LoginStatusGelesen lies_login_status(const QStringList& f)
{
    // Each number stays nullopt when lies_zahl rejects it, so the caller can tell a missing value
    // from 0.
    return {lies_zahl<int16_t>(feld(f, 1)), lies_zahl<int16_t>(feld(f, 2)), lies_zahl<int16_t>(feld(f, 3)),
            feld(f, 4),                     feld(f, 5),                     lies_zahl<int16_t>(feld(f, 6)),
            lies_zahl<int32_t>(feld(f, 7)), feld(f, 8)};
}

QString baue_login_doppelt() { return wort::LOGIN_DOPPELT.toString(); }
QString baue_hier_kein_verlauf() { return wort::HIER_KEIN_VERLAUF.toString(); }

QString baue_pw_neu_ok(const QString& passwort)
{
    return nachricht(wort::PW_NEU_OK, {passwort});
}

QString lies_pw_neu_ok(const QStringList& f)
{
    return feld(f, 1);
}

QString baue_admin_pw_neu(const QString& passwort)
{
    return nachricht(wort::ADMIN_PW_NEU, {passwort});
}

QString lies_admin_pw_neu(const QStringList& f)
{
    return feld(f, 1);
}

QString baue_hier_verlauf(const QList<VerlaufPaar>& paare)
{
    // Keyword and TAB are written even for an empty list.
    QString text = wort::HIER_VERLAUF.toString() + g_trenner;
    for (const VerlaufPaar& p : paare)
        text += als_feld(p.zeitpunkt) + g_trenner + als_feld(p.status) + g_trenner;
    return text;
}

QList<VerlaufPaar> lies_hier_verlauf(const QString& payload)
{
    const QStringList f = payload.split(g_trenner);
    QList<VerlaufPaar> paare;
    // Takes a pair only while its second field exists: keyword, a, b and the empty field after the
    // closing TAB are four fields and give one pair.
    for (qsizetype i = 1; i + 1 < f.size(); i += 2)
        paare.append({f[i], f[i + 1]});
    return paare;
}
