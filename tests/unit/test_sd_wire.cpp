// The sd-bus form of the bus values: every shape of the contract written
// into an sd-bus message and read back unchanged, values D-Bus refuses
// turned into type mismatches, the caller of a direct connection being that
// connection whatever the message names, a message measured before it is
// decoded, and a peer's own objects named after its connection.

#include "automation/BusValue.h"
#include "automation/Wire.h"
#include "automation/BusNames.h"
#include "automation/sdbus/CallerObjects.h"
#include "automation/sdbus/SdCalls.h"
#include "automation/sdbus/SdWire.h"
#include "core/AutomationError.h"

#include <gtest/gtest.h>

#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace qv::test {
namespace {

using wire::BusValue;

// Lets a unique_ptr drop its reference to the bus through sd_bus_unref when the fixture resets or
// destroys it.
struct BusDeleter {
    void operator()(sd_bus* b) const { sd_bus_unref(b); }
};
// Gives each Message its own reference, so a message made inside a loop is released at the end of
// that iteration, even when an assertion inside it fails.
struct MessageDeleter {
    void operator()(sd_bus_message* m) const { sd_bus_message_unref(m); }
};
using Message = std::unique_ptr<sd_bus_message, MessageDeleter>;

// Each test gets a fresh server bus over its own socket pair; messages are built, sealed and read
// on it but never sent, so the other end of the pair stays unused.
class SdWire : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Messages are made on an open connection: the server end of a
        // socket pair, started (it never gets further than the handshake).
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds_), 0);
        // The bus is stored in bus_ right after sd_bus_new, so TearDown releases it even when a
        // later ASSERT in SetUp stops the setup.
        sd_bus* b = nullptr;
        ASSERT_GE(sd_bus_new(&b), 0);
        bus_.reset(b);
        // Server mode needs a 128-bit server id; a random one is enough here because no client
        // ever checks it.
        sd_id128_t id{};
        sd_id128_randomize(&id);
        // One stream socket carries both directions, so the same end is given for input and
        // output.
        ASSERT_GE(sd_bus_set_fd(b, fds_[0], fds_[0]), 0);
        ASSERT_GE(sd_bus_set_server(b, 1, id), 0);
        ASSERT_GE(sd_bus_start(b), 0);
    }
    void TearDown() override
    {
        // The bus owns fds_[0] after sd_bus_set_fd, so only the peer end is closed by hand.
        bus_.reset();  // closes fds_[0]
        close(fds_[1]);
    }
    // Builds a method call to a fixed path, interface and member; destination stays unset unless
    // given, which the caller-and-destination test relies on.
    Message newMessage(const char* destination = nullptr)
    {
        sd_bus_message* m = nullptr;
        // EXPECT rather than ASSERT because this function returns a value; on failure m stays null
        // and the returned Message is empty.
        EXPECT_GE(sd_bus_message_new_method_call(bus_.get(), &m, destination, "/qv_Runtime/qv_Meter/1", "x.y", "Z"), 0);
        return Message(m);
    }
    // `m` as a receiver gets it: sealed, at its first argument.
    static void seal(sd_bus_message* m)
    {
        // Sealing with cookie 1 and no timeout makes the message final, so nothing more can be
        // appended; reading needs it sealed.
        EXPECT_GE(sd_bus_message_seal(m, 1, 0), 0);
        // A complete rewind puts the read position back at the first argument, where the read
        // functions expect to begin.
        EXPECT_GE(sd_bus_message_rewind(m, true), 0);
    }
    // The values as a receiver reads them.
    QList<BusValue> roundTrip(const QList<BusValue>& values)
    {
        // A fresh message per call, so one round trip never sees the arguments of another.
        Message m = newMessage();
        sdbus::appendArguments(m.get(), values);
        seal(m.get());
        return sdbus::readArguments(m.get());
    }

    int fds_[2] = {-1, -1};
    std::unique_ptr<sd_bus, BusDeleter> bus_;
};

TEST_F(SdWire, EveryShapeOfTheContractRoundTrips)
{
    // One value of each Variant kind, with edge contents: a non-ASCII text for UTF-8, a byte above
    // 127, and a string array holding an empty string.
    const Variant variants[] = {
        Variant(), Variant::null(), Variant::integer(-3), Variant::longValue(70000), Variant::single(1.5f),
        Variant::dbl(2.25), Variant::date(45000.5), Variant::string("Größe"), Variant::object({":1.4", "/o"}),
        Variant::missing(), Variant::boolean(true), Variant::byte(200), Variant::stringArray({"x", ""}),
    };
    QList<BusValue> values;
    for (const Variant& v : variants)
        values << wire::encode(v);
    // Shapes the Variant encoding never produces are added directly: an empty (qv) array, an {sv}
    // dictionary holding an int64, the unsigned widths, a path, a signature, and the byte bounds 0
    // and 255.
    values << wire::variantListToArgument({Variant(), Variant::string("x")}) << BusValue::array("(qv)", {})
           << BusValue::array("{sv}", {BusValue::dictEntry(BusValue::string("k"), BusValue::variant(BusValue::int64(-1)))})
           << BusValue::uint16(7) << BusValue::uint32(8) << BusValue::uint64(9) << BusValue::objectPath("/a/b")
           << BusValue::signature("a(qv)") << BusValue::array("y", {BusValue::byte(0), BusValue::byte(255)});
    const QList<BusValue> read = roundTrip(values);
    // Checked first so the loop below never indexes past the shorter list.
    ASSERT_EQ(read.size(), values.size());
    for (qsizetype i = 0; i < values.size(); ++i)
        EXPECT_EQ(read[i], values[i]) << "value " << i << " " << values[i].signature().toStdString();
}

TEST_F(SdWire, ValuesDBusRefusesAreTypeMismatches)
{
    const struct {
        const char* what;
        BusValue value;
    } cases[] = {
        {"an object path without a slash", BusValue::objectPath("kein/pfad")},
        {"an object path with an empty element", BusValue::objectPath("/a//b")},
        {"(so) with a bad path inside a variant", BusValue::variant(wire::objectToArgument({":1.2", "x"}))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Message m = newMessage();
        try {
            // Each bad value is expected to throw AutomationError with TypeMismatch; any other
            // exception fails the test outright, and returning normally is flagged as accepted.
            sdbus::appendArguments(m.get(), {c.value});
            ADD_FAILURE() << "accepted";
        } catch (const AutomationError& e) {
            EXPECT_EQ(e.number(), vberr::TypeMismatch);
        }
    }
}

TEST_F(SdWire, OnADirectConnectionTheCallerIsTheConnectionWhateverTheMessageSays)
{
    const struct {
        const char* what;
        const char* sender;      // what the message says, if anything
        // An empty text becomes an empty QString at the call, which readMessage takes as a message
        // that came through the bus daemon.
        const char* connection;  // the direct connection it came on; empty for the bus
        const char* caller;
        const char* destination;
    } cases[] = {
        {"the bus daemon's word is taken", ":1.7", "", ":1.7", "qv_Runtime.Server"},
        {"a direct message that names nobody", nullptr, "peer:3", "peer:3", ""},
        {"a direct message in a bus client's name", ":1.7", "peer:3", "peer:3", ""},
        {"a direct message in the bus daemon's name", "org.freedesktop.DBus", "peer:3", "peer:3", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The destination is always set to the server's bus name; the expectations show it
        // survives only for the bus case and reads back empty on a direct connection.
        Message m = newMessage("qv_Runtime.Server");
        if (c.sender) {
            // Without this call the message has no sender at all, the case the second row covers.
            ASSERT_GE(sd_bus_message_set_sender(m.get(), c.sender), 0);
        }
        seal(m.get());
        const wire::BusMessage read = sdbus::readMessage(m.get(), QString::fromLatin1(c.connection));
        EXPECT_EQ(read.sender.toStdString(), c.caller);
        EXPECT_EQ(read.destination.toStdString(), c.destination);
    }
}

// Catches an error reply that loses what follows its text on the way (the
// number of an automation error, which clients in any language read from
// there), and one whose extra values D-Bus refuses not being sent at all.
TEST_F(SdWire, AnErrorReplyCarriesWhatFollowsItsText)
{
    const struct {
        const char* what;
        wire::BusMessage answer;
        QList<BusValue> expectedArgs;
        int number;
    } cases[] = {
        {"an automation error", wire::automationError(AutomationError(vberr::FileNotFound, "File not found")),
         {BusValue::string("53: File not found"), BusValue::int32(53)}, 53},
        {"another error has its text alone", wire::BusMessage::error(buserror::UnknownObject, "no object at /x"),
         {BusValue::string("no object at /x")}, 0},
        {"an extra value D-Bus refuses leaves the text", [] {
             // An Automation error with text "5: x" plus an object path without a leading slash;
             // the reply must drop that path, keep the text, and still give number 5 from the
             // text.
             wire::BusMessage e = wire::BusMessage::error(buserror::Automation, "5: x");
             e.args << BusValue::objectPath("kein/pfad");
             return e;
         }(),
         {BusValue::string("5: x")}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Message call = newMessage();
        seal(call.get());
        // newAnswer builds the reply to the sealed call and Message takes over its reference; null
        // means no reply was made, so the case stops here.
        Message reply(sdbus::newAnswer(call.get(), c.answer));
        ASSERT_TRUE(reply);
        // The reply is sealed and rewound like a received one, so readMessage sees it as a client
        // would.
        seal(reply.get());
        const wire::BusMessage read = sdbus::readMessage(reply.get());
        EXPECT_EQ(read.errorName, c.answer.errorName);
        EXPECT_EQ(read.args, c.expectedArgs);
        EXPECT_EQ(wire::automationErrorNumber(read), c.number);
    }
}

// The number is the second argument; only a sender that puts none (another
// binding's own sink) has it read from the text.
TEST(AutomationErrorNumber, TheSecondArgumentWinsOverTheText)
{
    // The error is made with empty text and its arguments then replaced wholesale, so each row's
    // argument list alone decides the number.
    auto error = [](const char* name, QList<BusValue> args) {
        wire::BusMessage m = wire::BusMessage::error(QLatin1String(name), QString());
        m.args = std::move(args);
        return m;
    };
    const struct {
        const char* what;
        wire::BusMessage reply;
        int number;
    } cases[] = {
        {"the argument, whatever the text says", error("qv_Runtime.Error.Automation", {BusValue::string("13: x"), BusValue::int32(53)}), 53},
        {"the text when there is no argument", error("qv_Runtime.Error.Automation", {BusValue::string("13: x")}), 13},
        {"the text when the second value is no int32", error("qv_Runtime.Error.Automation", {BusValue::string("13: x"), BusValue::string("53")}), 13},
        {"no number in the text", error("qv_Runtime.Error.Automation", {BusValue::string("kaputt")}), 0},
        {"another error name", error("org.freedesktop.DBus.Error.Failed", {BusValue::string("13: x"), BusValue::int32(53)}), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wire::automationErrorNumber(c.reply), c.number) << c.what;
}

TEST_F(SdWire, AMessageIsMeasuredWhereItLiesAndStaysReadable)
{
    // A 1 MiB text, 100000 two-character texts and 256 KiB of bytes make messages large enough
    // that measuring must walk containers, not just the first level.
    const QString longText(1 << 20, QLatin1Char('x'));
    QList<BusValue> shortTexts;
    for (int i = 0; i < 100000; ++i)
        shortTexts << BusValue::string(QStringLiteral("ab"));
    QList<BusValue> bytes;
    for (int i = 0; i < 256 * 1024; ++i)
        bytes << BusValue::byte(std::uint8_t(i));
    const struct {
        const char* what;
        QList<BusValue> values;
        // Lower bounds from the content alone: int32 4 plus "ab" 2 gives 6; 100000 texts of 2 give
        // 200000; the structure adds its int32 4 to the 1 MiB text.
        std::size_t payload;  // what the arguments carry, at least
    } cases[] = {
        {"a few small values", {BusValue::int32(1), BusValue::string(QStringLiteral("ab"))}, 6},
        {"a long text", {BusValue::string(longText)}, 1 << 20},
        {"a block of bytes", {BusValue::array(QStringLiteral("y"), bytes)}, 256 * 1024},
        {"many short texts", {BusValue::array(QStringLiteral("s"), shortTexts)}, 200000},
        {"a long text inside a variant inside a structure",
         {BusValue::structure({BusValue::int32(2), BusValue::variant(BusValue::string(longText))})}, (1 << 20) + 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Message m = newMessage();
        sdbus::appendArguments(m.get(), c.values);
        seal(m.get());
        // SIZE_MAX as the limit means measuring never stops early, so the whole payload must be
        // counted.
        EXPECT_GE(sdbus::argumentBytes(m.get(), SIZE_MAX), c.payload);
        // With half the payload as limit, measuring may stop once it passes the limit, but the
        // count it returns must already be past it, e.g. more than 3 for the six-byte case.
        EXPECT_GT(sdbus::argumentBytes(m.get(), c.payload / 2), c.payload / 2) << "stops past the limit, not below it";
        // Reading after measuring must give every value back, which holds only if argumentBytes
        // leaves the read position at the first argument.
        EXPECT_EQ(sdbus::readArguments(m.get()), c.values) << "the measuring leaves it where the reading begins";
    }
}

TEST(CallerObjects, APeersOwnObjectsGetItsNameAndNothingElseChanges)
{
    const QString peer = QStringLiteral("peer:3");
    // An empty name marks an object the peer owns; named is the same path carrying the peer's
    // connection name.
    const BusValue own = wire::objectToArgument({"", "/qv_client/value1"});
    const BusValue named = wire::objectToArgument({peer, "/qv_client/value1"});
    const struct {
        const char* what;
        BusValue in;
        BusValue out;
    } cases[] = {
        {"(so) with no name", own, named},
        {"inside (qv)", wire::encode(Variant::object({"", "/qv_client/value1"})),
         wire::encode(Variant::object({peer, "/qv_client/value1"}))},
        {"inside an array of (qv)", wire::variantListToArgument({Variant(), Variant::object({"", "/e"})}),
         wire::variantListToArgument({Variant(), Variant::object({peer, "/e"})})},
        {"nothing stays nothing", wire::objectToArgument({}), wire::objectToArgument({})},
        {"a server object named by the bus name", wire::objectToArgument({"qv_Runtime.Server", "/qv_Runtime/qv_Meter/1"}),
         wire::objectToArgument({"qv_Runtime.Server", "/qv_Runtime/qv_Meter/1"})},
        {"a structure of text and path that is not an object", BusValue::structure({BusValue::string(""), BusValue::string("/x")}),
         BusValue::structure({BusValue::string(""), BusValue::string("/x")})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An int32 before the object checks that values other than objects pass through unchanged
        // and that a value past the first position is still rewritten.
        QList<BusValue> args{BusValue::int32(1), c.in};
        sdbus::nameCallerObjects(args, peer);
        EXPECT_EQ(args, (QList<BusValue>{BusValue::int32(1), c.out}));
    }
}

}  // namespace
}  // namespace qv::test
