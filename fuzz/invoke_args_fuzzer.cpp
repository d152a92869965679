// A call's arguments as the server reads them: a method call with a signature
// and a body from the fuzz bytes ("signature\0body") goes over a real D-Bus
// connection into sd-bus, is turned into our bus values, and is decoded the
// ways the server decodes arguments: as (qv) Variants, as a(qv) lists, as
// every slot type, and as Invoke (dispatch id, flags, a(qv)) against every
// class's slot table. Every Variant read must survive its way back onto the
// bus unchanged.

#include "BusLoopback.h"
#include "FuzzCheck.h"
#include "RawMessage.h"

#include "automation/SlotTable.h"
#include "automation/Wire.h"
#include "automation/sdbus/CallerObjects.h"
#include "automation/server/Dispatch.h"
#include "core/AutomationError.h"


using namespace qv;
using qv::fuzz::check;

namespace {

constexpr iface::ParamType kSlotTypes[] = {
    iface::ParamType::String,  iface::ParamType::Long,        iface::ParamType::Integer,
    iface::ParamType::Boolean, iface::ParamType::Variant,     iface::ParamType::Object,
    iface::ParamType::StringArray, iface::ParamType::Enum,    iface::ParamType::MsgBoxStyle,
    iface::ParamType::MsgBoxResult,
};

fuzz::BusLoopback& loopback()
{
    static fuzz::BusLoopback bus;
    return bus;
}

void checkSendsBack(const Variant& v)
{
    const Variant back = wire::decode(wire::encode(v));
    check(fuzz::sameVariant(back, v), "a Variant read changes on its way back", v.debugText() + " -> " + back.debugText());
}

template <typename Read>
void tryRead(Read read)
{
    try {
        read();
    } catch (const AutomationError&) {
    }
}

void decodeArgument(const wire::BusValue& arg)
{
    tryRead([&] { checkSendsBack(wire::decode(arg)); });
    tryRead([&] {
        const QList<Variant> list = wire::variantListFromArgument(arg);
        for (const Variant& v : list)
            checkSendsBack(v);
        wire::variantListToArgument(list);
    });
    for (iface::ParamType type : kSlotTypes)
        tryRead([&] { checkSendsBack(wire::fromArgument(arg, type)); });
}

void decodeInvoke(const QList<wire::BusValue>& in)
{
    const qint32 dispId = static_cast<qint32>(in[0].toInt64());
    const quint16 flags = static_cast<quint16>(in[1].toUInt64());
    for (const iface::Interface* itf : iface::classInterfaces()) {
        tryRead([&] {
            const iface::Slot& slot = dispatch::slotForInvoke(*itf, dispId, flags);
            const std::vector<Variant> args = dispatch::prepareInvokeArgs(slot, wire::variantListFromArgument(in[2]));
            check(args.size() == slot.params.size(), "Invoke prepared a wrong number of arguments", QLatin1String(slot.name));
        });
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    loopback();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype end = input.indexOf('\0');
    if (end < 0)
        return 0;
    const QByteArray signature = input.left(end);
    // File descriptors travel beside the message; bytes cannot carry them.
    if (signature.contains('h'))
        return 0;
    DBusMessage* call = fuzz::rawMethodCall({fuzz::BusLoopback::kPath, "qv_Runtime.Dispatch", "Invoke"}, signature, input.mid(end + 1));
    if (!call)
        return 0;
    const std::optional<fuzz::BusLoopback::Received> received = loopback().deliver(call);
    dbus_message_unref(call);
    // sd-bus may close on a message libdbus lets pass: nothing of ours ran.
    const auto* read = received ? std::get_if<wire::BusMessage>(&*received) : nullptr;
    if (!read)
        return 0;  // refused as a type mismatch, before any work
    wire::BusMessage message = *read;
    // As the server names a direct client's own objects.
    sdbus::nameCallerObjects(message.args, QStringLiteral("peer:1"));
    check(message.signature() == QString::fromLatin1(signature), "the arguments read have another signature",
          message.signature() + " vs " + QString::fromLatin1(signature));
    for (const wire::BusValue& arg : message.args)
        decodeArgument(arg);
    if (message.signature() == QLatin1String("iqa(qv)"))
        decodeInvoke(message.args);
    return 0;
}
