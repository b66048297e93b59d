// Whether a file can be opened for reading.
#pragma once

#include <QString>
#include <cstdint>

// 1 when the file can be opened for reading (not a folder), else 0; it is closed at once.
int16_t datei_vorhanden(const QString& pfad);
