// The pump of one sd-bus connection and the listener of direct ones, on an
// event loop of the test, with peers that write raw bytes: a connection that
// floods is served in batches between the messages of the others; one whose
// peer reads none of its answers gets no more of its calls read until the
// peer reads, and one that reads nothing of what it is sent is closed, with
// whatever waited on it told; the listener rests while the process has no
// descriptor left, instead of being woken again and again, and accepts
// afterwards.

#include "automation/sdbus/BusPump.h"
#include "automation/sdbus/PeerListener.h"
#include "automation/sdbus/SdCalls.h"
#include "support/RawDBus.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace qv::test {
namespace {

// The server's end of a socket pair, with a pump; the test writes to the
// other end. Each method call read is noted in `handled` (by `id`) and,
// when it asks for one, answered with a text of `answerBytes`.
struct Served {
    int id = 0;
    std::vector<int>* handled = nullptr;
    std::size_t answerBytes = 0;
    int peer = -1;
    std::unique_ptr<sdbus::BusPump> pump;
    bool closed = false;

    ~Served()
    {
        pump.reset();
        ::close(peer);
    }
};

int onCall(sd_bus_message* m, void* userdata, sd_bus_error*)
{
    auto* served = static_cast<Served*>(userdata);
    if (!sd_bus_message_is_method_call(m, nullptr, nullptr))
        return 0;
    served->handled->push_back(served->id);
    if (sd_bus_message_get_expect_reply(m) > 0) {
        sd_bus_message* reply = nullptr;
        sd_bus_message_new_method_return(m, &reply);
        const std::string text(served->answerBytes, 'x');
        sd_bus_message_append_basic(reply, SD_BUS_TYPE_STRING, text.c_str());
        served->pump->send(reply);
        sd_bus_message_unref(reply);
    }
    return 1;
}

// `count` calls on /x, numbered from `first`.
QByteArray calls(int count, bool noReply, std::uint32_t first = 1)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += raw::methodCall(first + std::uint32_t(i), {"/x", "qv.Test", "Ping", noReply});
    return bytes;
}

// Every descriptor the process may open is taken (its soft limit lowered to
// just above the highest one open) until this goes.
class DescriptorsUsedUp {
public:
    DescriptorsUsedUp()
    {
        const int spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit low = saved_;
        low.rlim_cur = rlim_t(highestOpen() + 1);
        setrlimit(RLIMIT_NOFILE, &low);
        for (int fd = ::dup(spare); fd >= 0; fd = ::dup(spare))
            held_.push_back(fd);
        held_.push_back(spare);
    }
    ~DescriptorsUsedUp()
    {
        for (int fd : held_)
            ::close(fd);
        setrlimit(RLIMIT_NOFILE, &saved_);
    }
    DescriptorsUsedUp(const DescriptorsUsedUp&) = delete;
    DescriptorsUsedUp& operator=(const DescriptorsUsedUp&) = delete;

private:
    static int highestOpen()
    {
        int highest = 0;
        for (const QString& name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System))
            highest = std::max(highest, name.toInt());
        return highest;
    }

    rlimit saved_{};
    std::vector<int> held_;
};

class BusPumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QCoreApplication::instance())
            app_ = std::make_unique<QCoreApplication>(argc_, argv_);
    }
    void TearDown() override { served_.clear(); }

    Served& serve(std::size_t answerBytes = 0)
    {
        int fds[2] = {-1, -1};
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds), 0);
        sd_bus* bus = nullptr;
        sd_id128_t id{};
        sd_id128_randomize(&id);
        EXPECT_GE(sd_bus_new(&bus), 0);
        EXPECT_GE(sd_bus_set_fd(bus, fds[0], fds[0]), 0);
        EXPECT_GE(sd_bus_set_server(bus, 1, id), 0);
        EXPECT_GE(sd_bus_start(bus), 0);
        // sd-bus asks the kernel for megabytes of buffer; with a small one a
        // few answers fill the socket, as many would fill sd-bus's.
        const int small = 64 * 1024;
        setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
        auto served = std::make_unique<Served>();
        Served* s = served.get();
        s->id = int(served_.size());
        s->handled = &handled_;
        s->answerBytes = answerBytes;
        s->peer = fds[1];
        s->pump = std::make_unique<sdbus::BusPump>(bus, [s] { s->closed = true; });
        sd_bus_add_filter(bus, nullptr, &onCall, s);
        served_.push_back(std::move(served));
        return *s;
    }
    static void say(Served& s, const QByteArray& bytes) { ASSERT_EQ(raw::writeSome(s.peer, bytes, 5000), bytes.size()); }
    // Turns the event loop, one pass at a time, until `done` holds; false
    // after 10 s.
    static bool turnUntil(const std::function<bool()>& done)
    {
        QTimer wake;  // a pass waits for an event: one comes at least this often
        wake.start(20);
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > 10000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        return true;
    }
    // Serves what the sockets hold until nothing more comes of it.
    static void settle()
    {
        for (int i = 0; i < 200; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    std::vector<int> handled_;
    std::vector<std::unique_ptr<Served>> served_;

private:
    int argc_ = 1;
    char arg0_[8] = "pump";
    char* argv_[2] = {arg0_, nullptr};
    std::unique_ptr<QCoreApplication> app_;
};

TEST_F(BusPumpTest, AConnectionThatFloodsIsServedInTurnWithTheOthers)
{
    constexpr int kFlood = 400;
    Served& flood = serve();
    Served& quiet = serve();
    say(flood, raw::authentication());
    say(quiet, raw::authentication());
    ASSERT_TRUE(turnUntil([&] { return flood.pump->isReady() && quiet.pump->isReady(); }));

    say(flood, calls(kFlood, true));
    ASSERT_TRUE(turnUntil([&] { return !handled_.empty(); }));
    // The quiet one's call comes while the flood is being served.
    say(quiet, calls(1, true));
    ASSERT_TRUE(turnUntil([&] { return handled_.size() == kFlood + 1; }));
    const auto at = std::find(handled_.begin(), handled_.end(), quiet.id) - handled_.begin();
    EXPECT_LT(at, kFlood / 2) << "the quiet connection waited for most of the flood";
}

TEST_F(BusPumpTest, APeerThatReadsNoAnswerGetsNoMoreOfItsCallsReadUntilItDoes)
{
    constexpr int kCalls = 200;
    constexpr std::uint64_t kPauseAt = 8;
    Served& s = serve(64 * 1024);
    s.pump->boundUnwritten(kPauseAt, 0);
    say(s, raw::authentication() + calls(kCalls, false));
    settle();
    EXPECT_TRUE(s.pump->isPaused());
    EXPECT_LT(handled_.size(), std::size_t(kCalls)) << "every call was read, and its answer held";
    std::uint64_t queued = 0;
    sd_bus_get_n_queued_write(s.pump->bus(), &queued);
    EXPECT_LE(queued, kPauseAt);

    // Once the peer reads, it gets every answer.
    raw::Stream answers;
    EXPECT_TRUE(turnUntil([&] {
        QByteArray bytes;
        raw::readAvailable(s.peer, bytes);
        return answers.feed(bytes) == kCalls;
    }));
    EXPECT_EQ(handled_.size(), std::size_t(kCalls));
    EXPECT_FALSE(s.pump->isPaused());
}

TEST_F(BusPumpTest, AConnectionThatReadsNothingOfWhatItIsSentIsClosedAndWhatWaitsOnItIsTold)
{
    constexpr int kCalls = 40;
    Served& s = serve();
    s.pump->boundUnwritten(4, 16);
    say(s, raw::authentication());
    ASSERT_TRUE(turnUntil([&] { return s.pump->isReady(); }));

    int told = 0;
    const std::string text(64 * 1024, 'x');
    for (int i = 0; i < kCalls; ++i) {
        sd_bus_message* call = nullptr;
        sd_bus_message_new_method_call(s.pump->bus(), &call, nullptr, "/sink", "qv.Test", "Event");
        sd_bus_message_append_basic(call, SD_BUS_TYPE_STRING, text.c_str());
        sdbus::callAsync(s.pump->bus(), call, UINT64_MAX, QString(), [&told](const wire::BusMessage& reply) {
            told += reply.isError() ? 1 : 0;
        });
        sd_bus_message_unref(call);
        s.pump->wrote();
    }
    EXPECT_TRUE(turnUntil([&] { return s.closed; })) << "the connection stayed, holding what it was sent";
    EXPECT_EQ(told, kCalls);
}

TEST_F(BusPumpTest, TheListenerRestsWhileNoDescriptorIsLeftAndAcceptsAfterwards)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers check each member call through a pipe of their own,
    // which cannot be made while the test holds every descriptor: they
    // report every call then. The normal build runs this case.
    GTEST_SKIP() << "the sanitizers need descriptors of their own";
#endif
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int accepted = 0;
    sdbus::PeerListener listener(dir.filePath(QStringLiteral("qv")), [&accepted](int fd) {
        ++accepted;
        ::close(fd);
    });
    ASSERT_TRUE(listener.isListening());
    const int waiting = raw::connectTo(listener.address().section(QLatin1Char('='), 1).toLocal8Bit());
    ASSERT_GE(waiting, 0);
    {
        DescriptorsUsedUp full;
        settle();
        EXPECT_EQ(accepted, 0);
        EXPECT_FALSE(listener.isAccepting()) << "the waiting connection would wake it again and again";
    }
    EXPECT_TRUE(turnUntil([&] { return accepted == 1; }));
    EXPECT_TRUE(listener.isAccepting());
    ::close(waiting);
}

}  // namespace
}  // namespace qv::test
