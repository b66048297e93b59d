#include "common/uhr.h"

#include <algorithm>
#include <climits>
#include <utility>

Wecker::Wecker(Uhr& u) : uhr(u)
{
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, &Wecker::pruefe);
    connect(&uhr, &Uhr::gestellt, this, &Wecker::pruefe);
}

void Wecker::stelle(const QDateTime& zeit, std::function<void()> s)
{
    faellig = zeit;
    schritt = std::move(s);
    timer.start(int(std::clamp<qint64>(uhr.jetzt().msecsTo(faellig), 0, INT_MAX)));
}

void Wecker::stoppe()
{
    timer.stop();
    schritt = nullptr;
}

void Wecker::pruefe()
{
    if (!schritt)
        return;
    // The timer counts real time; the step waits for the clock it was set by.
    const qint64 rest = uhr.jetzt().msecsTo(faellig);
    if (rest > 0) {
        timer.start(int(std::min<qint64>(rest, INT_MAX)));
        return;
    }
    timer.stop();
    std::exchange(schritt, nullptr)();
}
