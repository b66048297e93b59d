// Windows-1252 at the boundaries (wire, settings file, history files) and
// comparison without regard to case that folds umlauts too.
#pragma once

#include <QByteArray>
#include <QString>

QString aus_cp1252(QByteArrayView bytes);
// Characters outside Windows-1252 become '?', so a text keeps one byte per character.
QByteArray nach_cp1252(QStringView text);
// Whether Windows-1252 holds the character, so that it travels as itself.
bool ist_cp1252(QChar c);

bool gleich_ohne_gross_klein(QStringView a, QStringView b);

// Texts from a request that the server stores or relays hold at most this many
// bytes: what a text column holds, and enough for any host name.
constexpr qsizetype MAX_TEXT = 255;

enum class Zeilen { erlaubt, verboten };

// Whether a text may be stored or relayed: none of the marker characters
// (codes 2, 3, 4, 5), which would cut the message it travels in; with
// Zeilen::verboten no CR or LF, which would end a line of a list or a file;
// at most max bytes on the wire.
bool ist_sauber(QStringView text, Zeilen zeilen = Zeilen::erlaubt, qsizetype max = MAX_TEXT);
