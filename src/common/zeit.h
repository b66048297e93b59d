// The date-time text of a status change: "dd.MM.yyyy hh:mm", 16 characters.
#pragma once

#include <QDateTime>
#include <QString>

QString zeit_text(const QDateTime& zeitpunkt);
