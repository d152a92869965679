/*
 * Builds outgoing method calls and answers from wire::BusMessage values, and sends calls whose
 * replies arrive later on an sd-bus connection. newMethodCall and newAnswer own each new message
 * until they return it, and they unref it on any failure. callAsync puts the reply handler in a
 * heap PendingReply, registers onReply with it and makes the slot floating. The connection then
 * frees that PendingReply along with the slot, whether the reply, a timeout or the end of the
 * connection comes first. onReply measures a reply against the byte limit before it decodes it.
 */
#include "automation/sdbus/SdCalls.h"

#include "automation/BusNames.h"
#include "automation/sdbus/SdWire.h"
#include "core/AutomationError.h"

namespace qv::sdbus {

namespace {

// What waits for the reply of an outgoing call; freed with the call's slot,
// also when the connection goes first.
struct PendingReply {
    // onReply takes this out on its first run, so it is called at most once.
    ReplyHandler done;
    // Passed to readMessage: empty for the bus, otherwise the name of the peer connection, which
    // becomes the reply's sender.
    QString peerName;
    // SIZE_MAX turns the size check off.
    std::size_t maxBytes;
};

wire::BusMessage readReply(sd_bus_message* m, const PendingReply& pending)
{
    // Measuring leaves the message rewound, so readMessage still starts at the first argument. For
    // example, with maxBytes 1024 a reply holding one 2000-character string measures 8 + 2000 =
    // 2008 and is refused without being decoded.
    if (pending.maxBytes != SIZE_MAX && argumentBytes(m, pending.maxBytes) > pending.maxBytes)
        return wire::BusMessage::error(buserror::LimitsExceeded,
                                       QStringLiteral("a reply of more than %1 bytes is not read").arg(pending.maxBytes));
    // A reply our values cannot hold reaches the handler as an InvalidArgs error, not as an
    // exception thrown through sd-bus.
    try {
        return readMessage(m, pending.peerName);
    } catch (const AutomationError& e) {
        return wire::BusMessage::error(buserror::InvalidArgs, e.description());
    }
}

int onReply(sd_bus_message* m, void* userdata, sd_bus_error*)
{
    auto* pending = static_cast<PendingReply*>(userdata);
    const wire::BusMessage reply = readReply(m, *pending);
    if (pending->done)
        std::exchange(pending->done, {})(reply);
    return 1;
}

// An error with its text and, after it, `more` arguments (the number of an
// automation error); one whose extra arguments D-Bus refuses goes with its
// text alone.
sd_bus_message* newError(sd_bus_message* call, const QString& name, const QString& text, const QList<wire::BusValue>& more = {})
{
    const QByteArray n = name.toUtf8();
    const QByteArray t = text.toUtf8();
    // The error only points into n and t, and both outlive the call that writes them into the
    // reply.
    const sd_bus_error e = SD_BUS_ERROR_MAKE_CONST(n.constData(), t.constData());
    sd_bus_message* reply = nullptr;
    // Null goes back to newAnswer's caller when not even the bare error can be made.
    if (sd_bus_message_new_method_error(call, &reply, &e) < 0)
        return nullptr;
    try {
        appendArguments(reply, more);
    } catch (const AutomationError&) {
        sd_bus_message_unref(reply);
        // The retry passes no extra arguments, so appendArguments has nothing to refuse and the
        // recursion stops after one step.
        return newError(call, name, text);
    }
    return reply;
}

}  // namespace

sd_bus_message* newMethodCall(sd_bus* bus, const char* destination, const wire::BusMessage& call)
{
    sd_bus_message* m = nullptr;
    // An empty interface is passed as null, which gives a call without an interface field. The
    // toUtf8 temporaries live until the end of this full expression, so the pointers stay valid
    // during the call.
    const int r = sd_bus_message_new_method_call(bus, &m, destination, call.path.toUtf8().constData(),
                                                 call.interface.isEmpty() ? nullptr : call.interface.toUtf8().constData(),
                                                 call.member.toUtf8().constData());
    if (r < 0)
        throw AutomationError::typeMismatch(QStringLiteral("cannot call %1 %2: %3").arg(call.path, call.member, errnoText(r)));
    try {
        appendArguments(m, call.args);
    } catch (...) {
        sd_bus_message_unref(m);
        throw;
    }
    return m;
}

sd_bus_message* newAnswer(sd_bus_message* call, const wire::BusMessage& answer)
{
    // The first argument of an error answer is its text, which becomes the error message, so only
    // the arguments after it are appended.
    if (answer.isError())
        return newError(call, answer.errorName, answer.errorText(), answer.args.mid(1));
    sd_bus_message* reply = nullptr;
    if (sd_bus_message_new_method_return(call, &reply) < 0)
        return nullptr;
    try {
        appendArguments(reply, answer.args);
    } catch (const AutomationError& e) {
        sd_bus_message_unref(reply);
        // A reply whose arguments D-Bus refuses goes out as a Failed error that says why, so the
        // caller still gets an answer.
        return newError(call, buserror::Failed, e.description());
    }
    return reply;
}

int callAsync(sd_bus* bus, sd_bus_message* call, std::uint64_t timeoutUsec, const QString& peerName, ReplyHandler done,
              std::size_t maxReplyBytes)
{
    auto* pending = new PendingReply{std::move(done), peerName, maxReplyBytes};
    sd_bus_slot* slot = nullptr;
    const int r = sd_bus_call_async(bus, &slot, call, onReply, pending, timeoutUsec);
    if (r < 0) {
        // sd-bus took no ownership here, so the PendingReply is freed now and done is never
        // called.
        delete pending;
        return r;
    }
    // Once the call is registered, this callback is where the PendingReply is freed.
    sd_bus_slot_set_destroy_callback(slot, [](void* p) { delete static_cast<PendingReply*>(p); });
    // From here the connection holds the slot alone: it goes with the reply.
    sd_bus_slot_set_floating(slot, 1);
    sd_bus_slot_unref(slot);
    return r;
}

}  // namespace qv::sdbus
