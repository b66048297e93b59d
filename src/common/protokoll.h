// Framing of messages on the wire: start marker, payload, end marker.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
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
// Whether the keyword of a payload still in bytes, the text before its first TAB, is wort.
bool hat_wort(QByteArrayView payload, QStringView wort);

// Whether a character would split or frame a message: the field separator TAB
// or one of the marker characters (codes 2 to 5).
constexpr bool ist_trenner_oder_marke(char16_t u) { return u == u'\t' || (u >= 2 && u <= 5); }
// A free text as one field: without what would make it more fields or more messages.
QString als_feld(const QString& text);

// A payload from keyword and fields, TAB between them; each field as als_feld.
QString nachricht(QStringView wort, const QStringList& f);
