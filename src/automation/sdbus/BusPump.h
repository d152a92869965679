#pragma once
// Runs one sd-bus connection on the thread of the Qt event loop it lives in:
// a read notifier on the connection's socket wakes sd_bus_process(), a
// write notifier is on only while sd-bus holds bytes it could not write yet,
// and a timer wakes it for sd-bus's next deadline. No thread of its own, so
// a call costs no hop between threads. Each wake-up handles a bounded batch
// of messages and leaves the rest for a later turn of the loop, so one
// connection that floods cannot keep the others waiting.

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <systemd/sd-bus.h>

#include <cstdint>
#include <functional>

namespace qv::sdbus {

class BusPump : public QObject {
public:
    // Takes over the reference to `bus` (started, or starting); `closed`
    // runs once, from the event loop, when the connection has ended and
    // every callback waiting on it has been told.
    BusPump(sd_bus* bus, std::function<void()> closed, QObject* parent = nullptr);
    ~BusPump() override;
    BusPump(const BusPump&) = delete;
    BusPump& operator=(const BusPump&) = delete;

    sd_bus* bus() const { return bus_; }
    bool isOpen() const;
    // Authenticated (and, on a bus, said hello): messages can flow.
    bool isReady() const;
    // Ends the connection as if the other side had hung up: whatever waits
    // on it is told, then `closed` runs.
    void close();

    // Bounds what the other side can make this one hold by not reading:
    // with `pauseAt` messages unwritten the pump reads nothing more until
    // they are down to a quarter of it (its calls wait in the socket, where
    // the kernel bounds them); with `dropAt` unwritten (more than its own
    // calls can queue: messages this side sends it unasked) it closes the
    // connection. Without a bound (0) the pump reads whatever comes.
    void boundUnwritten(std::uint64_t pauseAt, std::uint64_t dropAt);
    // Reading has stopped until the other side takes what was written to it.
    bool isPaused() const { return paused_; }

    // Sends `m` and keeps watching until sd-bus has written all of it.
    // Returns sd-bus's result (negative errno).
    int send(sd_bus_message* m);
    // After sd-bus was given something to write outside process() (an
    // asynchronous call): watch until it is written, and its deadline.
    void wrote();
    // After a blocking call: sd-bus may have read messages ahead into its
    // queue, where the socket's notifier cannot see them.
    void readAhead();
    // Runs after each step of sd_bus_process() that did something, outside
    // it: work that may wait for this connection again (a call made from an
    // event handler) cannot run inside sd-bus's own processing. It may
    // destroy the pump's owner.
    void setAfterProcess(std::function<void()> afterProcess) { afterProcess_ = std::move(afterProcess); }

private:
    void process();
    void closeDown();
    void rearm();
    void checkUnwritten();
    void pause(bool on);

    sd_bus* bus_;
    std::function<void()> closed_;
    std::function<void()> afterProcess_;
    QSocketNotifier* read_ = nullptr;
    QSocketNotifier* write_ = nullptr;
    QTimer deadline_;
    QTimer more_;  // the rest of a batch, on the next turn of the loop
    std::uint64_t armedUntil_ = UINT64_MAX;
    std::uint64_t pauseAt_ = 0;
    std::uint64_t dropAt_ = 0;
    bool paused_ = false;
    bool closing_ = false;
    bool held_ = false;  // the queue has been long: memory to give back once it drained
    bool processing_ = false;
    bool* destroyedFlag_ = nullptr;  // set while process() runs: tells it the pump has gone
    bool reportedClosed_ = false;
};

}  // namespace qv::sdbus
