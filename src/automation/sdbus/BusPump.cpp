#include "automation/sdbus/BusPump.h"

#include "automation/sdbus/TransportLog.h"

#include <algorithm>
#include <ctime>
#include <malloc.h>
#include <poll.h>
#include <sys/socket.h>

namespace qv::sdbus {

namespace {

// Steps of sd_bus_process() one wake-up takes (each handles at most one
// message) before the other connections get their turn.
constexpr int kBatch = 32;

std::uint64_t nowUsec()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::uint64_t(ts.tv_sec) * 1000000u + std::uint64_t(ts.tv_nsec) / 1000u;
}

}  // namespace

BusPump::BusPump(sd_bus* bus, std::function<void()> closed, QObject* parent)
    : QObject(parent), bus_(bus), closed_(std::move(closed))
{
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        armedUntil_ = UINT64_MAX;
        process();
    });
    more_.setSingleShot(true);
    more_.setInterval(0);
    connect(&more_, &QTimer::timeout, this, &BusPump::process);
    const int fd = sd_bus_get_fd(bus_);
    if (fd >= 0) {
        read_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        write_ = new QSocketNotifier(fd, QSocketNotifier::Write, this);
        write_->setEnabled(false);
        connect(read_, &QSocketNotifier::activated, this, &BusPump::process);
        connect(write_, &QSocketNotifier::activated, this, &BusPump::process);
    }
    // What sd-bus already read while starting is handled at the first turn.
    more_.start();
}

BusPump::~BusPump()
{
    if (destroyedFlag_)
        *destroyedFlag_ = true;
    // Notifiers go before the socket they watch is closed.
    delete read_;
    delete write_;
    // The server's end of a peer is closed, not flushed: sd-bus would wait,
    // without a time limit, for a peer that reads nothing or never finished
    // authenticating.
    if (sd_bus_is_server(bus_) > 0)
        sd_bus_close_unref(bus_);
    else
        sd_bus_flush_close_unref(bus_);
    // A long queue has grown the heap; what it took goes back to the system.
    if (held_)
        malloc_trim(0);
}

bool BusPump::isOpen() const { return sd_bus_is_open(bus_) > 0; }

bool BusPump::isReady() const { return sd_bus_is_ready(bus_) > 0; }

void BusPump::close()
{
    if (closing_ || !isOpen())
        return;
    closing_ = true;
    // sd-bus finds the socket shut at its next step and ends the connection
    // as when the other side hangs up, telling every callback waiting on it.
    const int fd = sd_bus_get_fd(bus_);
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
    pause(false);
    more_.start();
}

void BusPump::boundUnwritten(std::uint64_t pauseAt, std::uint64_t dropAt)
{
    pauseAt_ = pauseAt;
    dropAt_ = dropAt;
}

int BusPump::send(sd_bus_message* m)
{
    const int r = sd_bus_send(bus_, m, nullptr);
    wrote();
    return r;
}

void BusPump::wrote()
{
    checkUnwritten();
    rearm();
}

void BusPump::readAhead()
{
    rearm();
    // Messages sd-bus read ahead sit in its queue, not on the socket: the
    // read notifier would not wake us for them.
    more_.start();
}

void BusPump::process()
{
    // sd_bus_process() cannot be entered again from inside itself: a handler
    // in it that waits may send (rearm() only), never process.
    if (processing_)
        return;
    bool destroyed = false;
    bool* const outer = destroyedFlag_;  // a process() further out, if any
    destroyedFlag_ = &destroyed;
    // While paused only what is owed goes out: a single step, since a step
    // that finds the socket still full goes on to read. A connection that is
    // ending is taken to its end at once: sd-bus has closed its socket.
    const int steps = paused_ ? 1 : kBatch;
    int r = 1;
    for (int step = 0; r > 0 && (step < steps || !isOpen()); ++step) {
        processing_ = true;
        r = sd_bus_process(bus_, nullptr);
        processing_ = false;
        // What the message let go on runs before sd-bus reads again, so its
        // answer is on its way while that read finds the socket empty.
        if (r > 0 && afterProcess_) {
            afterProcess_();
            if (destroyed) {
                if (outer)
                    *outer = true;
                return;
            }
        }
        if (r > 0)
            checkUnwritten();
        if (paused_ && isOpen())
            break;
    }
    destroyedFlag_ = outer;
    if (r < 0 || (r == 0 && !isOpen())) {
        closeDown();
        return;
    }
    rearm();
    // More may be waiting, also where no notifier sees it (sd-bus's own
    // queue): it comes after what the other connections have.
    if (r > 0 && !paused_)
        more_.start();
}

void BusPump::checkUnwritten()
{
    std::uint64_t queued = 0;
    if (pauseAt_ == 0 || closing_ || sd_bus_get_n_queued_write(bus_, &queued) < 0)
        return;
    if (dropAt_ > 0 && queued >= dropAt_) {
        qCWarning(lcTransport) << "closing a connection that has read nothing of" << queued << "messages";
        close();
    } else if (queued >= pauseAt_) {
        pause(true);
    } else if (paused_ && queued <= pauseAt_ / 4) {
        pause(false);
    }
}

void BusPump::pause(bool on)
{
    held_ = held_ || on;
    if (paused_ == on)
        return;
    paused_ = on;
    if (read_)
        read_->setEnabled(!on && isOpen());
    // The rest of a batch waits for the end of the pause: sd-bus may hold
    // calls it read before.
    if (on)
        more_.stop();
    else
        more_.start();
}

void BusPump::closeDown()
{
    more_.stop();
    if (read_)
        read_->setEnabled(false);
    if (write_)
        write_->setEnabled(false);
    deadline_.stop();
    if (!reportedClosed_ && closed_) {
        reportedClosed_ = true;
        QTimer::singleShot(0, this, [this] { closed_(); });
    }
}

void BusPump::rearm()
{
    if (!write_)
        return;
    const int events = sd_bus_get_events(bus_);
    write_->setEnabled(events > 0 && (events & POLLOUT));
    std::uint64_t until = UINT64_MAX;
    if (sd_bus_get_timeout(bus_, &until) < 0)
        until = UINT64_MAX;
    if (until == armedUntil_)
        return;
    armedUntil_ = until;
    if (until == UINT64_MAX) {
        deadline_.stop();
        return;
    }
    const std::uint64_t now = nowUsec();
    const std::uint64_t waitMs = until > now ? (until - now + 999) / 1000 : 0;
    deadline_.start(int(std::min<std::uint64_t>(waitMs, 24u * 3600u * 1000u)));
}

}  // namespace qv::sdbus
