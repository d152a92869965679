#pragma once
// Objects that a client passes in and the server reads late-bound (the error
// object oErr with Number, Description and Source). The client exports such
// an object at the path it passes and offers its members as D-Bus properties
// of the interface qv_Runtime.Client; each member read is one
// org.freedesktop.DBus.Properties.Get to that object.
//
// While we read, the client usually sits in its own call to us; its library
// keeps serving incoming calls as it waits. So the read suspends the task
// of the call as an event does (other clients are served meanwhile), but
// unlike an event it has a bound: a property read is not a user dialog.
//
// The object lives in another process, so everything that comes back is
// outside input: a value of an unexpected D-Bus type is a Type mismatch, a
// text is cut to a length a message can show, and no reply is trusted to
// have the shape it should.
//
// Every failed read is a run-time error of the calling client's call
// (AutomationError):
//    91  the reference is nothing
//   438  the object has no such member (unknown property or interface)
//   462  the object or its client is gone, or gave no answer in time
//    13  the value has no automation form (an array, a structure ...)
//   440  any other failure; a qv_Runtime.Error.Automation that the client's
//        member raised keeps its own number and description.

#include "core/Variant.h"
#include "errors/ErrorObject.h"

#include <QString>

namespace qv {

namespace wire {
class Transport;
}

class ClientObjectReader {
public:
    static constexpr int kDefaultTimeoutMs = 25000;
    // Texts longer than this are cut: no message shows more, and a client
    // must not make the server hold (or lay out) a text of any size.
    static constexpr qsizetype kMaxTextLength = 65536;

    explicit ClientObjectReader(wire::Transport& transport, int timeoutMs = kDefaultTimeoutMs);

    // The member's value as the client delivers it: D-Bus integers, doubles,
    // Booleans and texts become the matching Variant (unsigned and 64-bit
    // integers beyond Long a Double), an automation variant (qv) is taken as
    // it is. Throws AutomationError.
    Variant read(const ObjectRef& object, const QString& member) const;
    // The member read as a text (a number gives its text form).
    QString readText(const ObjectRef& object, const QString& member) const;

private:
    wire::Transport& transport_;
    int timeoutMs_;
};

// The caller's error object, read through the reader at each access (the
// error service reads Number more than once; the client may change it).
class ClientErrorObject : public errors::ErrorObject {
public:
    ClientErrorObject(const ClientObjectReader& reader, ObjectRef object) : reader_(reader), object_(std::move(object)) {}

    Variant Number() const override { return reader_.read(object_, QStringLiteral("Number")); }
    QString Description() const override { return reader_.readText(object_, QStringLiteral("Description")); }
    QString Source() const override { return reader_.readText(object_, QStringLiteral("Source")); }

private:
    const ClientObjectReader& reader_;
    ObjectRef object_;
};

}  // namespace qv
