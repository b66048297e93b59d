// The clock and the sleep of the waits that pump the event loop. One object
// per workstation; tests hand in a clock of their own and a sleep that only
// moves it on.
#pragma once

#include <QDateTime>
#include <QThread>
#include <cstdint>
#include <functional>

struct Uhr {
    std::function<QDateTime()> jetzt = [] { return QDateTime::currentDateTime(); };
    std::function<void(int32_t ms)> schlafe = [](int32_t ms) { QThread::msleep(ulong(ms)); };
};
