#pragma once
// /qv_Runtime/Session, interface qv_Runtime.Session: the server for one-shot
// tools (gdbus, busctl, dbus-send) and other languages, which cannot keep an
// object alive between two commands. Each call does exactly what the member
// it names does, with the same errors, on an object of that member's class
// made for the call alone and gone when it returns: it reads and writes the
// settings file, a directory entry, a locale item, the user's name, and
// sends a post message. Nothing is held afterwards, so the calls need no
// reference and every client may make them.

#include "automation/BusMessage.h"
#include "automation/SlotTable.h"
#include "core/PostMessage.h"
#include "core/Variant.h"

#include <QLatin1String>

#include <vector>

namespace qv {

class ObjectTable;
struct Services;

namespace session {

inline constexpr QLatin1String Path{"/qv_Runtime/Session"};
inline constexpr QLatin1String Interface{"qv_Runtime.Session"};
// The node's name below /qv_Runtime.
inline constexpr QLatin1String NodeName{"Session"};

// The signal on the bus after every post message that passed (all
// receivers done), with the fields as they left them.
wire::BusMessage postedSignal(const PostMessage& msg);
// The signal to an unattended client (and to nobody else) for a box of its
// calls that was answered unseen: title, text, style and the answer.
wire::BusMessage boxAnsweredSignal(const QString& client, const QString& text, const QString& title, int style, int answer);

}  // namespace session

class SessionObject {
public:
    SessionObject(ObjectTable& objects, Services& services) : objects_(objects), services_(services) {}

    // A call of the session interface or of Properties (Version); throws
    // AutomationError as the member it runs does. SetUnattended belongs to
    // the endpoint, which knows the caller's connection.
    wire::BusMessage call(const wire::BusMessage& msg);
    // The node's introspection document.
    static QString introspectionXml();

private:
    wire::BusMessage sessionCall(const wire::BusMessage& msg);
    wire::BusMessage properties(const wire::BusMessage& msg) const;
    // Runs the member of that name and kind of `className` on an object
    // made for this call; `args` hold the by-reference values afterwards.
    Variant runMember(const char* className, const QString& member, iface::SlotKind kind, std::vector<Variant>& args,
                      const QString& caller);

    ObjectTable& objects_;
    Services& services_;
};

}  // namespace qv
