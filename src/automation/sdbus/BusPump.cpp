#include "automation/sdbus/BusPump.h"

#include <algorithm>
#include <ctime>
#include <poll.h>

namespace qv::sdbus {

namespace {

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
    const int fd = sd_bus_get_fd(bus_);
    if (fd >= 0) {
        read_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        write_ = new QSocketNotifier(fd, QSocketNotifier::Write, this);
        write_->setEnabled(false);
        connect(read_, &QSocketNotifier::activated, this, &BusPump::process);
        connect(write_, &QSocketNotifier::activated, this, &BusPump::process);
    }
    // What sd-bus already read while starting is handled at the first turn.
    QTimer::singleShot(0, this, &BusPump::process);
}

BusPump::~BusPump()
{
    if (destroyedFlag_)
        *destroyedFlag_ = true;
    // Notifiers go before the socket they watch is closed.
    delete read_;
    delete write_;
    sd_bus_flush_close_unref(bus_);
}

bool BusPump::isOpen() const { return sd_bus_is_open(bus_) > 0; }

int BusPump::send(sd_bus_message* m)
{
    const int r = sd_bus_send(bus_, m, nullptr);
    rearm();
    return r;
}

void BusPump::wrote() { rearm(); }

void BusPump::readAhead()
{
    rearm();
    // Messages sd-bus read ahead sit in its queue, not on the socket: the
    // read notifier would not wake us for them.
    QTimer::singleShot(0, this, &BusPump::process);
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
    int r = 0;
    do {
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
    } while (r > 0);
    destroyedFlag_ = outer;
    if (r < 0 || !isOpen())
        closeDown();
    else
        rearm();
}

void BusPump::closeDown()
{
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
