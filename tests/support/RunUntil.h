#pragma once
// Turns the event loop until `done` holds: how a test waits for what the
// loop delivers (tasks going on, answers, timers). False when `timeoutMs`
// passed first, so a wait that never ends fails its test instead of hanging.

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace qv::test {

inline bool runUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

}  // namespace qv::test
