#pragma once
// The names on the bus, spelled once for the server, the client library and
// the tools: the service, the root path, the interfaces and the error names
// (those of qv_Runtime and the standard ones of D-Bus that both sides send or
// test for).

#include <QLatin1String>

namespace qv::busname {

inline constexpr QLatin1String Service{"qv_Runtime.Server"};
inline constexpr QLatin1String RootPath{"/qv_Runtime"};
// progId = ProgIdPrefix + class name ("qv_Runtime.qv_Misc").
inline constexpr QLatin1String ProgIdPrefix{"qv_Runtime."};

inline constexpr QLatin1String FactoryInterface{"qv_Runtime.Factory"};
inline constexpr QLatin1String ObjectInterface{"qv_Runtime.Object"};
inline constexpr QLatin1String DispatchInterface{"qv_Runtime.Dispatch"};
// What a client exports for the server to read late-bound (an error object).
inline constexpr QLatin1String ClientInterface{"qv_Runtime.Client"};

inline constexpr QLatin1String Properties{"org.freedesktop.DBus.Properties"};
inline constexpr QLatin1String Introspectable{"org.freedesktop.DBus.Introspectable"};
inline constexpr QLatin1String Peer{"org.freedesktop.DBus.Peer"};

}  // namespace qv::busname

namespace qv::buserror {

// A run-time error of the call: message "<number>: <description>".
inline constexpr QLatin1String Automation{"qv_Runtime.Error.Automation"};
inline constexpr QLatin1String ClassNotRegistered{"qv_Runtime.Error.ClassNotRegistered"};
// CreateObject reached a server that has given up the bus name and is
// ending: nothing was created, the same call to the bus name reaches (or
// starts) the server that serves on.
inline constexpr QLatin1String ServerEnding{"qv_Runtime.Error.ServerEnding"};
// Inside the server only: a call to a client whose answer nobody waits for
// any more (the client that asked for it has left).
inline constexpr QLatin1String CallAbandoned{"qv_Runtime.Error.CallAbandoned"};

inline constexpr QLatin1String Failed{"org.freedesktop.DBus.Error.Failed"};
inline constexpr QLatin1String AccessDenied{"org.freedesktop.DBus.Error.AccessDenied"};
inline constexpr QLatin1String InvalidArgs{"org.freedesktop.DBus.Error.InvalidArgs"};
// A message larger than the receiver reads.
inline constexpr QLatin1String LimitsExceeded{"org.freedesktop.DBus.Error.LimitsExceeded"};
inline constexpr QLatin1String UnknownObject{"org.freedesktop.DBus.Error.UnknownObject"};
inline constexpr QLatin1String UnknownInterface{"org.freedesktop.DBus.Error.UnknownInterface"};
inline constexpr QLatin1String UnknownMethod{"org.freedesktop.DBus.Error.UnknownMethod"};
inline constexpr QLatin1String UnknownProperty{"org.freedesktop.DBus.Error.UnknownProperty"};
inline constexpr QLatin1String PropertyReadOnly{"org.freedesktop.DBus.Error.PropertyReadOnly"};

// The peer is not there (any more) or did not answer.
inline constexpr QLatin1String ServiceUnknown{"org.freedesktop.DBus.Error.ServiceUnknown"};
inline constexpr QLatin1String NameHasNoOwner{"org.freedesktop.DBus.Error.NameHasNoOwner"};
inline constexpr QLatin1String Disconnected{"org.freedesktop.DBus.Error.Disconnected"};
inline constexpr QLatin1String NoReply{"org.freedesktop.DBus.Error.NoReply"};
inline constexpr QLatin1String NoServer{"org.freedesktop.DBus.Error.NoServer"};
inline constexpr QLatin1String Timeout{"org.freedesktop.DBus.Error.Timeout"};
inline constexpr QLatin1String TimedOut{"org.freedesktop.DBus.Error.TimedOut"};

// True when an error reply says the peer has left the bus or never answered.
inline bool peerIsGone(const QString& errorName)
{
    return errorName == ServiceUnknown || errorName == NameHasNoOwner || errorName == Disconnected
        || errorName == NoReply;
}

}  // namespace qv::buserror
