/*
 * Routes each message from a connection through four steps: it finds the keyword's row in
 * schluesselwoerter, splits the message into fields, checks those fields against the session's
 * rights and ranges in zugelassen, and then hands the parsed request to Anfragen, or to
 * Verbindungen for a name. A connection that has just been accepted is sent the colours and then
 * the msn list. The search index is used directly as a Zeile value, so the enum and the keyword
 * table must keep the same order.
 */
#include "server/verteiler.h"

#include "common/nachrichten.h"
#include "common/text.h"
#include "common/zahl.h"

#include <algorithm>

namespace {

// Keywords in the order the dispatch compares them.
constexpr QStringView schluesselwoerter[] = {
    wort::HIER_MEIN_NAME, wort::NEUE_FARBEN, wort::STATUS_NEU,     wort::MITARBEITER_AENDERN,
    wort::LOGIN,          wort::PW_NEU,      wort::INFO_NEU,       wort::TAUSCHEN,
    wort::NEUES_PASSWORT, wort::HOLE_VERLAUF, wort::NEUE_MSN,
};
// The rows match schluesselwoerter one to one, and KEINE equals the keyword count (11), so it
// marks that no keyword matched.
enum Zeile { HIER_MEIN_NAME, NEUE_FARBEN, STATUS_NEU, MITARBEITER_AENDERN, LOGIN, PW_NEU,
             INFO_NEU, TAUSCHEN, NEUES_PASSWORT, HOLE_VERLAUF, NEUE_MSN, KEINE };

// True only when the text reads as a number that lies within von..bis, both ends included; a text
// that does not read as a number fails.
bool im_bereich(const QString& text, int32_t von, int32_t bis)
{
    const auto n = lies_zahl<int32_t>(text);
    return n && *n >= von && *n <= bis;
}

// Seats are counted from zero, so the valid range is 0..ANZ_PLAETZE-1.
bool ist_platz(const QString& text) { return im_bereich(text, 0, ANZ_PLAETZE - 1); }

}  // namespace

Verteiler::Verteiler(Verbindungen& n, Anfragen& a) : netz(n), anfragen(a) {}

void Verteiler::angenommen(int16_t Index)
{
    anfragen.sende_farben(Index);
    anfragen.sende_msn(Index);
}

void Verteiler::verarbeite_nachricht(const QString& msg, int16_t Index)
{
    const QString wort = schluesselwort(msg);
    int zeile = 0;
    // Linear search: the keyword is compared with each entry in table order until one matches.
    while (zeile < KEINE && schluesselwoerter[zeile] != wort)
        ++zeile;
    // An unknown keyword is dropped without any answer.
    if (zeile == KEINE)
        return;
    const QStringList f = felder(msg);
    // The rights and ranges are checked on the raw fields, before any handler parses them.
    if (!zugelassen(zeile, f, netz.sitzung(Index)))
        return;
    switch (zeile) {
    case HIER_MEIN_NAME: setze_name(lies_hier_mein_name(f), Index); break;
    case NEUE_FARBEN: {
        // The original message travels with the parsed colour list in the request.
        NeueFarben anfrage{{}, msg};
        lies_neue_farben(f, anfrage.liste, Zahlfehler::null);
        anfragen.setze_farben(anfrage, Index);
        break;
    }
    case STATUS_NEU: anfragen.setze_status(lies_status_neu(f), Index); break;
    case MITARBEITER_AENDERN: {
        // When the seat does not read as a number, value_or gives seat 0.
        MitarbeiterAendern anfrage{lies_mitarbeiter_aendern_platz(f).value_or(0), {}, msg};
        lies_mitarbeiter_aendern(f, anfrage.daten, Zahlfehler::null);
        anfragen.aendere_mitarbeiter(anfrage, Index);
        break;
    }
    case LOGIN: anfragen.pruefe_login(lies_login(f), Index); break;
    case PW_NEU: anfragen.setze_passwort(lies_pw_neu(f), Index); break;
    case INFO_NEU: anfragen.setze_info(lies_info_neu(f), Index); break;
    case TAUSCHEN: anfragen.tausche_mitarbeiter(lies_tauschen(f), Index); break;
    case NEUES_PASSWORT: anfragen.setze_admin_pw(lies_neues_passwort(f), Index); break;
    case HOLE_VERLAUF: anfragen.hole_verlauf(lies_hole_verlauf(f), Index); break;
    case NEUE_MSN: anfragen.setze_msn({lies_neue_msn(f), msg}, Index); break;
    }
}

// Rights of the login on the connection, and the ranges the handlers rely on.
bool Verteiler::zugelassen(int zeile, const QStringList& f, const SitzungsDaten& s) const
{
    // Only the value 1 grants the right to change settings; any other value counts as no.
    const bool einstellen = s.darf_einstellen == 1;
    auto eigener_platz = [&] {
        const auto platz = lies_zahl<int32_t>(feld(f, 1));
        // Field 1 holds a zero-based seat and login_nr is one-based, so seat 2 belongs to login 3.
        // The addition is done in int64_t so that a seat of INT32_MAX cannot overflow.
        return s.login_nr >= 1 && platz && int64_t(*platz) + 1 == s.login_nr;
    };
    // What is relayed unchanged must be clean in every field.
    const bool alle_sauber = std::all_of(f.begin(), f.end(), [](const QString& t) { return ist_sauber(t); });
    switch (zeile) {
    case HIER_MEIN_NAME:
    case LOGIN:
        return true;
    case NEUES_PASSWORT:
        return ist_sauber(feld(f, 2));
    case NEUE_FARBEN:
    case NEUE_MSN:
        return einstellen && alle_sauber;
    case STATUS_NEU:
        // A status change needs a valid seat, a status in 0..ANZ_STATUS-1 and a clean field 4. It
        // also needs one of three things: the session's own seat, the settings right, or the right
        // to see others together with the exact text "per Telefon" in field 4.
        return ist_platz(feld(f, 1)) && im_bereich(feld(f, 2), 0, ANZ_STATUS - 1) && ist_sauber(feld(f, 4))
            && (eigener_platz() || einstellen
                || (s.darf_fremdsehen == 1 && feld(f, 4) == QStringLiteral("per Telefon")));
    case MITARBEITER_AENDERN:
        // The login keys the lines of the history files.
        return einstellen && ist_platz(feld(f, 1)) && alle_sauber && ist_sauber(feld(f, 4), Zeilen::verboten);
    case HOLE_VERLAUF:
        return einstellen && ist_platz(feld(f, 1));
    case PW_NEU: {
        const auto lnr = lies_zahl<int32_t>(feld(f, 1));
        // Field 1 is a login number from 1 to ANZ_PLAETZE and must match the session's own login.
        // Because im_bereich runs first, lnr is known to hold a value before it is dereferenced.
        return im_bereich(feld(f, 1), 1, ANZ_PLAETZE) && s.login_nr >= 1 && s.login_nr == *lnr
            && ist_sauber(feld(f, 2));
    }
    case INFO_NEU:
        return ist_platz(feld(f, 1)) && ist_sauber(feld(f, 2)) && (eigener_platz() || einstellen);
    case TAUSCHEN:
        return einstellen && ist_platz(feld(f, 1)) && ist_platz(feld(f, 2));
    }
    // Any row without a case, such as KEINE, is refused.
    return false;
}

// The identification is an address: anything longer than a host name is cut.
void Verteiler::setze_name(const HierMeinName& anfrage, int16_t Index)
{
    // Both texts are cut to MAX_TEXT characters before the check, so an overlong text is shortened
    // rather than refused.
    const QString name = anfrage.name.left(MAX_TEXT), zusatz = anfrage.zusatz.left(MAX_TEXT);
    if (!ist_sauber(name, Zeilen::verboten) || !ist_sauber(zusatz, Zeilen::verboten))
        return;  // it would break the connection list
    netz.setze_name(Index, name, zusatz);
}
