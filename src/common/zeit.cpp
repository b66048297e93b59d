/*
 * Formats a date-time as the status-change text, hours on the 24-hour clock.
 */
#include "common/zeit.h"

QString zeit_text(const QDateTime& zeitpunkt)
{
    return zeitpunkt.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
}
