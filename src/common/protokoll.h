// Framing of messages on the wire: start marker, payload, end marker.
#pragma once

#include "common/typen.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

inline const QByteArray g_msg_anfang("\x05", 1);
inline const QByteArray g_msg_ende("\x02\x02\x02\x03\x03\x03\x04\x04\x04\x04", 10);
inline const QString g_trenner(QChar(9));
constexpr int ENDE_LAENGE = 10;

constexpr qsizetype STUECK_SERVER = 10000;
constexpr qsizetype STUECK_CLIENT = 32000;

// The hand-overs of one framed payload: one when it fits a piece, else
// L div size + 1 pieces with the markers on the first and the last.
QList<QByteArray> in_stuecke(const QByteArray& payload, qsizetype stueck);

// Takes a received chunk into a connection's buffer: a complete chunk replaces
// what it held, anything else is appended. As soon as an end marker has arrived
// the text up to the last one is returned and leaves the buffer, which keeps
// only the unfinished message behind it; until then nothing.
std::optional<QByteArray> nimm_stueck(QByteArray& puffer, const QByteArray& chunk);

// Fields of a payload; field 0 is the keyword.
QStringList felder(const QString& payload);
// A field that is not present reads as empty text.
inline QString feld(const QStringList& f, qsizetype i) { return i < f.size() ? f[i] : QString(); }
inline QString schluesselwort(const QString& payload) { return payload.section(QChar(9), 0, 0); }

// A payload from keyword and fields, TAB between them.
QString nachricht(const QString& wort, const QStringList& f);

// ---------------------------------------------------------------------------
// Month history: the request of the history window and the server's answer.

// HOLE_VERLAUF: place index and month text ("2026-5"), no TAB at the end.
QString baue_hole_verlauf(int32_t platz, const QString& monat);

// One history line of HIER_VERLAUF as it travels: date-time text and status field.
struct VerlaufPaar {
    QString zeitpunkt;
    QString status;
    bool operator==(const VerlaufPaar&) const = default;
};

// The pairs of a HIER_VERLAUF payload (keyword included): fields 1 and 2, 3 and 4, ...
// The empty field behind the closing TAB is never taken as a time; a payload
// without that TAB still yields its last pair.
QList<VerlaufPaar> lies_hier_verlauf(const QString& payload);

// Requests of the workstation

// STATUS_NEU: place index, status number, the workstation's date and time, info text.
QString status_neu(int32_t platz, int32_t status, const QString& zeit, const QString& info);

// ---------------------------------------------------------------------------
// Requests of the administration dialogs

// NEUE_FARBEN: the 20 names, then the 20 colours; every field followed by a TAB.
QString baue_neue_farben(const StatusListe& liste);
// NEUE_MSN: the ten MSNs; every field followed by a TAB.
QString baue_neue_msn(const MsnListe& msn);
// NEUES_PASSWORT: the old administrator password, the new one.
QString baue_neues_passwort(const QString& alt, const QString& neu);
// MITARBEITER_ÄNDERN: place index, Nachname, Vorname, Login, Anzeige, Telefon,
// Funktion, then darf_fremdsehen, darf_einstellen and ist_label as "1" or "0".
QString baue_mitarbeiter_aendern(int32_t platz, const MitarbeiterDaten& m);
// PW_NEU: the LNr of the logged-in user, his new password.
QString baue_pw_neu(int32_t lnr, const QString& neu);
