// Windows-1252 at the boundaries (wire, settings file, history files) and
// comparison without regard to case that folds umlauts too.
#pragma once

#include <QByteArray>
#include <QString>

QString aus_cp1252(QByteArrayView bytes);
// Characters outside Windows-1252 become '?', so a text keeps one byte per character.
QByteArray nach_cp1252(QStringView text);

bool gleich_ohne_gross_klein(QStringView a, QStringView b);
