// Every message of the wire protocol: its keyword, the function that builds
// its payload and the one that reads it. Readers take fields by position; a
// field that is not present reads as empty text.
#pragma once

#include "common/protokoll.h"
#include "common/typen.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <span>

namespace wort {
// Requests of the workstation.
inline constexpr QStringView HIER_MEIN_NAME = u"HIER_MEIN_NAME";
inline constexpr QStringView LOGIN = u"LOGIN";
inline constexpr QStringView STATUS_NEU = u"STATUS_NEU";
inline constexpr QStringView INFO_NEU = u"INFO_NEU";
inline constexpr QStringView TAUSCHEN = u"TAUSCHEN";
inline constexpr QStringView MITARBEITER_AENDERN = u"MITARBEITER_\u00C4NDERN";  // also from the server
inline constexpr QStringView PW_NEU = u"PW_NEU";
inline constexpr QStringView NEUES_PASSWORT = u"NEUES_PASSWORT";
inline constexpr QStringView HOLE_VERLAUF = u"HOLE_VERLAUF";
inline constexpr QStringView NEUE_FARBEN = u"NEUE_FARBEN";  // also from the server
inline constexpr QStringView NEUE_MSN = u"NEUE_MSN";        // also from the server
// Messages of the server.
inline constexpr QStringView ALLE_CLIENTS = u"ALLE_CLIENTS";
inline constexpr QStringView USER = u"USER";
inline constexpr QStringView ALLE_MITARBEITER = u"ALLE_MITARBEITER";
inline constexpr QStringView NEUER_STATUS = u"NEUER_STATUS";
inline constexpr QStringView LOGIN_STATUS = u"LOGIN_STATUS";
inline constexpr QStringView LOGIN_DOPPELT = u"LOGIN_DOPPELT";
inline constexpr QStringView PW_NEU_OK = u"PW_NEU_OK";
inline constexpr QStringView ADMIN_PW_NEU = u"ADMIN_PW_NEU";
inline constexpr QStringView HIER_VERLAUF = u"HIER_VERLAUF";
inline constexpr QStringView HIER_KEIN_VERLAUF = u"HIER_KEIN_VERLAUF";
}  // namespace wort

// What a reader does with a number that does not fit its field: the
// workstation stops there and keeps what it took; the server reads it as 0.
enum class Zahlfehler { halt, null };

// A place index 0..7999; nullopt for anything else.
std::optional<int32_t> lies_platz(const QString& feld);

// ---------------------------------------------------------------------------
// Field orders that more than one message or side needs. Each visits the
// members in message order and stops at the first tu() that returns false.

// The twelve fields of one place in ALLE_MITARBEITER.
template <typename M, typename Tu>
bool brett_felder(M& m, Tu&& tu)
{
    return tu(m.Nachname) && tu(m.Vorname) && tu(m.Login) && tu(m.Notiz) && tu(m.Status) && tu(m.Anzeige)
           && tu(m.Funktion) && tu(m.Telefon) && tu(m.darf_fremdsehen) && tu(m.darf_einstellen) && tu(m.ist_label)
           && tu(m.Zeit);
}

// The place data of MITARBEITER_ÄNDERN, fields 2 to 10.
template <typename M, typename Tu>
bool platzdaten_felder(M& m, Tu&& tu)
{
    return tu(m.Nachname) && tu(m.Vorname) && tu(m.Login) && tu(m.Anzeige) && tu(m.Telefon) && tu(m.Funktion)
           && tu(m.darf_fremdsehen) && tu(m.darf_einstellen) && tu(m.ist_label);
}

// ---------------------------------------------------------------------------
// Requests of the workstation

struct HierMeinName {
    QString name;    // f1: the workstation's identification
    QString zusatz;  // f2
};
QString baue_hier_mein_name(const QString& name, const QString& zusatz);
HierMeinName lies_hier_mein_name(const QStringList& f);

struct LoginAnfrage {
    QString login;
    QString passwort;
    int16_t admin = 0;
};
QString baue_login(const QString& login, const QString& passwort, bool admin);
LoginAnfrage lies_login(const QStringList& f);

struct StatusNeu {
    int32_t platz = 0;
    int16_t status = 0;
    QString zeit;  // the workstation's; the server does not read it
    QString info;
};
QString baue_status_neu(int32_t platz, int32_t status, const QString& zeit, const QString& info);
StatusNeu lies_status_neu(const QStringList& f);

struct InfoNeu {
    int32_t platz = 0;
    QString info;
};
QString baue_info_neu(int32_t platz, const QString& info);
InfoNeu lies_info_neu(const QStringList& f);

struct Tauschen {
    int32_t quelle = 0;
    int32_t ziel = 0;
};
QString baue_tauschen(int32_t quelle, int32_t ziel);
Tauschen lies_tauschen(const QStringList& f);

// MITARBEITER_ÄNDERN, request and broadcast: place index and the place data.
QString baue_mitarbeiter_aendern(int32_t platz, const MitarbeiterDaten& m);
// Field 1, the place index; nullopt when it is none.
std::optional<int32_t> lies_mitarbeiter_aendern_platz(const QStringList& f);
// Fields 2 to 10 into the place-data members of ziel; the others stay. False
// when a flag did not fit (with halt: ziel keeps the fields before it).
bool lies_mitarbeiter_aendern(const QStringList& f, MitarbeiterDaten& ziel, Zahlfehler art);

struct PwNeu {
    int32_t lnr = 0;
    QString passwort;
};
QString baue_pw_neu(int32_t lnr, const QString& passwort);
PwNeu lies_pw_neu(const QStringList& f);

struct NeuesPasswort {
    QString alt;
    QString neu;
};
QString baue_neues_passwort(const QString& alt, const QString& neu);
NeuesPasswort lies_neues_passwort(const QStringList& f);

// HOLE_VERLAUF: place index and month text ("2026-5"), no TAB at the end.
struct HoleVerlauf {
    int16_t platz = 0;
    QString monat;
};
QString baue_hole_verlauf(int32_t platz, const QString& monat);
HoleVerlauf lies_hole_verlauf(const QStringList& f);

// NEUE_FARBEN, request and server message: 20 names, 20 colours, trailing TAB.
QString baue_neue_farben(const StatusListe& liste);
// Names and colours into liste; false when a colour did not fit.
bool lies_neue_farben(const QStringList& f, StatusListe& liste, Zahlfehler art);

// NEUE_MSN, request and server message: the ten MSNs, trailing TAB.
QString baue_neue_msn(const MsnListe& liste);
MsnListe lies_neue_msn(const QStringList& f);

// ---------------------------------------------------------------------------
// Messages of the server. ALLE_CLIENTS and USER are not read by any
// workstation, so they have no reader.

struct ClientZeile {
    QString rechnername;
    QString zusatz;
    QString bemerkung;
};
QString baue_alle_clients(const QList<ClientZeile>& zeilen);

struct UserZeile {
    QString benutzer;
    QString zusatz;
};
QString baue_user(const QList<UserZeile>& zeilen);

// The board: places 0 to letztes, twelve fields each, trailing TAB. Up to 1 MB:
// sized first and written in one pass.
QString baue_alle_mitarbeiter(int16_t letztes, std::span<const MitarbeiterDaten> brett);
struct AlleMitarbeiter {
    std::optional<int16_t> anzahl;  // places in the message (field 1 + 1, at most the board)
    bool vollstaendig = false;      // every place was read
};
// Into liste from place 0 on, straight from the payload's bytes in one pass:
// each text field decoded from Windows-1252, each number read from its bytes.
// Stops at the first number that does not fit.
AlleMitarbeiter lies_alle_mitarbeiter(QByteArrayView payload, std::span<MitarbeiterDaten> liste);

QString baue_neuer_status(int32_t platz, int16_t status, const QString& zeit, const QString& notiz);
struct NeuerStatus {
    std::optional<int32_t> platz;  // only a place index
    std::optional<int16_t> status;
    QString zeit;  // at most 16 characters
    QString notiz;
};
NeuerStatus lies_neuer_status(const QStringList& f);

// LOGIN_STATUS: f1 result (0 accepted, 1 unknown login, 2 wrong password,
// 3 wrong administrator password), rights, own place's display, time, status, LNr, note.
struct LoginStatus {
    int16_t ergebnis = 0;
    int16_t darf_fremdsehen = 0;
    int16_t darf_einstellen = 0;
    QString anzeige;
    QString zeit;
    int16_t status = 0;
    int32_t lnr = 0;
    QString notiz;
};
QString baue_login_status(const LoginStatus& s);
// As read: each number nullopt when it does not fit.
struct LoginStatusGelesen {
    std::optional<int16_t> ergebnis;
    std::optional<int16_t> darf_fremdsehen;
    std::optional<int16_t> darf_einstellen;
    QString anzeige;
    QString zeit;
    std::optional<int16_t> status;
    std::optional<int32_t> lnr;
    QString notiz;
};
LoginStatusGelesen lies_login_status(const QStringList& f);

// Keyword alone; nothing to read.
QString baue_login_doppelt();
QString baue_hier_kein_verlauf();

QString baue_pw_neu_ok(const QString& passwort);
QString lies_pw_neu_ok(const QStringList& f);

QString baue_admin_pw_neu(const QString& passwort);
QString lies_admin_pw_neu(const QStringList& f);

// One history line of HIER_VERLAUF as it travels: date-time text and status field.
struct VerlaufPaar {
    QString zeitpunkt;
    QString status;
    bool operator==(const VerlaufPaar&) const = default;
};
// The keyword and every field followed by a TAB.
QString baue_hier_verlauf(const QList<VerlaufPaar>& paare);
// The pairs of a HIER_VERLAUF payload (keyword included): fields 1 and 2, 3 and 4, ...
// The empty field behind the closing TAB is never taken as a time; a payload
// without that TAB still yields its last pair.
QList<VerlaufPaar> lies_hier_verlauf(const QString& payload);
