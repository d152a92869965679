/*
 * Answers the session node by mapping each of its members onto a member of a public class. The
 * member is run on an object made for that call alone and destroyed when it returns. Arguments
 * arrive as texts, and PostSend's message as a dictionary. This file also builds the two session
 * signals, Posted and BoxAnswered.
 */
#include "automation/server/SessionObject.h"

#include "automation/BusNames.h"
#include "automation/Introspection.h"
#include "automation/PostFields.h"
#include "automation/server/AutomationObject.h"
#include "automation/server/Dispatch.h"
#include "automation/server/ObjectTable.h"
#include "automation/server/Replies.h"
#include "automation/server/VersionProperty.h"
#include "core/AutomationError.h"

#include <QCoreApplication>

#include <stdexcept>

namespace qv {

using wire::BusMessage;
using wire::BusValue;
using enum iface::SlotKind;

namespace session {

BusMessage postedSignal(const PostMessage& msg)
{
    // The message is built as a call and then retyped as a signal. With an empty destination it
    // goes to every listener.
    BusMessage m = BusMessage::methodCall(QString(), Path, Interface, QStringLiteral("Posted"), {postMessageToDict(msg)});
    m.type = BusMessage::Type::Signal;
    return m;
}

BusMessage boxAnsweredSignal(const QString& client, const QString& text, const QString& title, int style, int answer)
{
    // Here the destination is the client's bus name, so only that unattended client receives the
    // signal.
    BusMessage m = BusMessage::methodCall(client, Path, Interface, QStringLiteral("BoxAnswered"),
                                          {BusValue::string(title), BusValue::string(text), BusValue::int32(style), BusValue::int32(answer)});
    m.type = BusMessage::Type::Signal;
    return m;
}

}  // namespace session

namespace {

// Each bus argument becomes a text variant. GetSetting("a", "b", "c"), for example, gives three
// strings in order, which the class member then reads as its own parameters.
std::vector<Variant> texts(const BusMessage& msg)
{
    std::vector<Variant> out;
    for (const BusValue& a : msg.args)
        out.push_back(Variant::string(a.text()));
    return out;
}

BusMessage textReply(const Variant& v) { return BusMessage::reply({BusValue::string(v.toText())}); }

}  // namespace

QString SessionObject::introspectionXml()
{
    return iface::nodeXml(iface::sessionInterfaceXml() + iface::standardInterfacesXml(true));
}

BusMessage SessionObject::call(const BusMessage& msg)
{
    // Properties is checked first, whatever the path. An empty interface is taken as the session
    // interface.
    if (msg.interface == busname::Properties)
        return properties(msg);
    if (msg.interface != session::Interface && !msg.interface.isEmpty())
        return reply::unknownInterface(msg, QStringLiteral("%1 does not implement %2").arg(session::Path, msg.interface));
    return sessionCall(msg);
}

BusMessage SessionObject::sessionCall(const BusMessage& msg)
{
    const QString m = msg.member;
    const QString sig = msg.signature();
    const QString caller = msg.sender;
    std::vector<Variant> args = texts(msg);
    if (m == QLatin1String("GetSetting") && sig == QLatin1String("sss"))
        return textReply(runMember("qv_Misc", QStringLiteral("Vestwin_Eintrag"), Method, args, caller));
    if (m == QLatin1String("SetSetting") && sig == QLatin1String("sss")) {
        const Variant written = runMember("qv_Misc", QStringLiteral("Vestwin_Schreiben"), Method, args, caller);
        // Any nonzero result from Vestwin_Schreiben becomes true, and 0 becomes false.
        return BusMessage::reply({BusValue::boolean(written.toLong() != 0)});
    }
    if (m == QLatin1String("GetDirectory") && sig == QLatin1String("s"))
        return textReply(runMember("qv_Misc", QStringLiteral("WinPfad"), Method, args, caller));
    if (m == QLatin1String("GetLocaleItem") && sig == QLatin1String("s")) {
        std::vector<Variant> none;
        // The string argument names a qv_SystemInfo property, which is read with no arguments. An
        // unknown name fails in runMember.
        return textReply(runMember("qv_SystemInfo", args[0].toText(), PropertyGet, none, caller));
    }
    if (m == QLatin1String("GetUserName") && sig.isEmpty())
        return textReply(runMember("qv_User", QStringLiteral("sUserName"), PropertyGet, args, caller));
    if (m == QLatin1String("PostSend") && sig == QLatin1String("a{sv}")) {
        // The dictionary is turned into the member's argument list. PostSend may change those
        // arguments by reference, so the reply carries the fields as the member left them.
        std::vector<Variant> fields = postMessageToArgs(postMessageFromDict(msg.args[0]));
        runMember("qv_Post", QStringLiteral("PostSend"), Method, fields, caller);
        return BusMessage::reply({postMessageToDict(postMessageFromArgs(fields))});
    }
    // Any other name, or a known name with another signature, ends here. SetUnattended never
    // reaches this object.
    return reply::unknownMethod(msg, QStringLiteral("qv_Runtime.Session has GetSetting(sss), SetSetting(sss), GetDirectory(s), "
                                                    "GetLocaleItem(s), GetUserName(), PostSend(a{sv}) and SetUnattended(b), "
                                                    "not %1(%2)")
                                         .arg(m, sig));
}

BusMessage SessionObject::properties(const BusMessage& msg) const
{
    return versionProperties(msg, session::Path, session::Interface);
}

Variant SessionObject::runMember(const char* className, const QString& member, iface::SlotKind kind, std::vector<Variant>& args,
                                 const QString& caller)
{
    // The class names in this file are fixed, so a missing class is a fault in how the server was
    // set up, not in the client's call.
    const ClassDef* def = objects_.findClass(QLatin1String(className));
    if (!def)
        throw std::logic_error("a public class is missing");
    // A name that is no member fails as GetIDsOfNames does (438).
    const iface::Slot* slot = iface::findSlot(def->interface(), member, kind);
    if (!slot)
        dispatch::idOfName(def->interface(), member);
    // If idOfName returns instead of throwing, there is still no slot of this kind, so the call
    // fails as an unsupported member.
    if (!slot)
        throw AutomationError(vberr::NotSupportedMember,
                              QStringLiteral("Object doesn't support this property or method: %1.%2").arg(QLatin1String(className), member));
    // The object of this call alone: outside the table, no client holds it,
    // no one else can reach it, and its terminator runs when the call ends.
    AutomationObject obj(*def, session::Path);
    // The class initialiser runs first and may throw; then the member never runs. Leaving this
    // scope destroys the object, which runs its terminator.
    obj.setState(def->create(obj, services_));
    // dispatch::run writes by-reference results back into args, which is how PostSend gets its
    // changed fields.
    return dispatch::run(obj, *slot, args, caller, services_);
}

}  // namespace qv
