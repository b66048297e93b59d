// The clock of the workstation's timed steps. One per workstation; a test
// hands in a clock of its own and, after moving it on, emits gestellt() so
// that what waits for the clock looks at it again.
#pragma once

#include <QDateTime>
#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <vector>

class Uhr : public QObject {
    Q_OBJECT
public:
    // Date and time of day: only for what is shown, sent or written.
    std::function<QDateTime()> jetzt = [] { return QDateTime::currentDateTime(); };
    // Milliseconds on a clock that never jumps: every span of time is counted on it.
    std::function<qint64()> monoton = [] { return QDeadlineTimer::current().deadline(); };

signals:
    void gestellt();
};

// Timed steps: each runs once, from the event loop, when its time on the
// clock's monotonic count has come. Nothing waits for them meanwhile.
class Wecker : public QObject {
    Q_OBJECT
public:
    explicit Wecker(Uhr& uhr);

    // schritt runs in ms milliseconds; steps set before keep their own time.
    void stelle(qint64 ms, std::function<void()> schritt);
    // Every step set is dropped without running.
    void stoppe();
    bool gestellt() const { return !schritte.empty(); }

private:
    struct Schritt {
        qint64 faellig;
        std::function<void()> tun;
    };
    void pruefe();
    void ziehe_auf();

    Uhr& uhr;
    QTimer timer;
    std::vector<Schritt> schritte;  // in the order they were set
};
