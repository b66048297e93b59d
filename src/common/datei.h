// Whether a file can be opened for reading; appending a line whole.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// 1 when the file can be opened for reading (not a folder), else 0; it is closed at once.
int16_t datei_vorhanden(const QString& pfad);

// Appends zeile to the file (created when missing) whole or not at all: a
// write cut short, as on a full disk, is cut off again, so the next line never
// joins a piece of it. False, with the reason in grund, when it is not in the file.
bool haenge_zeile_an(const QString& pfad, const QByteArray& zeile, QString& grund);
