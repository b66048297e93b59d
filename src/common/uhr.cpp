#include "common/uhr.h"

#include <algorithm>
#include <climits>
#include <utility>

Wecker::Wecker(Uhr& u) : uhr(u)
{
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, &Wecker::pruefe);
    connect(&uhr, &Uhr::gestellt, this, &Wecker::pruefe);
}

void Wecker::stelle(qint64 ms, std::function<void()> s)
{
    schritte.push_back({uhr.monoton() + std::max<qint64>(ms, 0), std::move(s)});
    ziehe_auf();
}

void Wecker::stoppe()
{
    timer.stop();
    schritte.clear();
}

void Wecker::pruefe()
{
    // A step may set or drop steps itself: each is taken out before it runs.
    for (;;) {
        const qint64 t = uhr.monoton();
        const auto f = std::find_if(schritte.begin(), schritte.end(), [t](const Schritt& s) { return s.faellig <= t; });
        if (f == schritte.end())
            break;
        auto tun = std::move(f->tun);
        schritte.erase(f);
        tun();
    }
    ziehe_auf();
}

// The timer counts real time; the steps wait for the clock they were set by,
// so a timer that fires early only sets itself again.
void Wecker::ziehe_auf()
{
    if (schritte.empty()) {
        timer.stop();
        return;
    }
    const auto erster = std::min_element(schritte.begin(), schritte.end(),
                                         [](const Schritt& a, const Schritt& b) { return a.faellig < b.faellig; });
    timer.start(int(std::clamp<qint64>(erster->faellig - uhr.monoton(), 0, INT_MAX)));
}
