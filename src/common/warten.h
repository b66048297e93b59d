// Waits never block: they pump the event loop until their condition holds.
#pragma once

#include <QCoreApplication>
#include <cstdint>

inline void pumpe_einmal()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Pumps until fertig() holds or the program ends. Every condition waited on
// is changed by an event, so sleeping until the next event costs nothing.
template <typename Bedingung>
void pumpe_bis(Bedingung fertig, const int16_t& g_ende)
{
    while (!fertig() && g_ende == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}
