/*
 * Spins the event loop, blocking only until the next event, until fertig(), g_ende or the deadline
 * ends the wait.
 */
#include "common/warten.h"

#include <QTimer>
#include <algorithm>
#include <climits>

void warte_auf(const std::function<bool()>& fertig, const int16_t& g_ende, const Uhr& uhr, const QDateTime& frist)
{
    QTimer wecker;
    wecker.setSingleShot(true);
    while (!fertig() && g_ende == 0) {
        if (frist.isValid()) {
            const qint64 rest = uhr.jetzt().msecsTo(frist);
            if (rest <= 0)
                return;
            // The one-shot timer only wakes processEvents, after which rest is measured again.
            if (!wecker.isActive())
                wecker.start(int(std::min<qint64>(rest, INT_MAX)));
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}
