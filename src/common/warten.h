// The waits that must stay: they wait on the event loop and never sleep the
// thread beyond the next event, so everything else of the program, the board
// server of the same program included, goes on meanwhile.
#pragma once

#include "common/uhr.h"

#include <QCoreApplication>
#include <QDateTime>
#include <cstdint>
#include <functional>

inline void pumpe_einmal()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Until fertig() holds, the program ends or, with a valid frist, uhr reaches
// it. Every condition waited on is changed by an event; a timer's event wakes
// the wait at the deadline.
void warte_auf(const std::function<bool()>& fertig, const int16_t& g_ende, const Uhr& uhr, const QDateTime& frist = {});
