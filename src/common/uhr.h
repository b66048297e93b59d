// The clock of the workstation's waits and timed steps. One per workstation;
// a test hands in a clock of its own and, after moving it on, emits gestellt()
// so that what waits for the clock looks at it again.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>

class Uhr : public QObject {
    Q_OBJECT
public:
    std::function<QDateTime()> jetzt = [] { return QDateTime::currentDateTime(); };

signals:
    void gestellt();
};

// A timed step: runs once, from the event loop, when the clock has reached
// its time. Nothing waits for it meanwhile.
class Wecker : public QObject {
    Q_OBJECT
public:
    explicit Wecker(Uhr& uhr);

    // A step set before and not yet run is replaced.
    void stelle(const QDateTime& zeit, std::function<void()> schritt);
    // The step is dropped without running.
    void stoppe();
    bool gestellt() const { return bool(schritt); }

private:
    void pruefe();

    Uhr& uhr;
    QTimer timer;
    QDateTime faellig;
    std::function<void()> schritt;
};
