#pragma once
// A D-Bus message in our own terms (see BusValue.h): what the transport
// hands up for an incoming call, and what the server sends and receives when
// it calls a client.

#include "automation/BusValue.h"

#include <QList>
#include <QString>

namespace qv::wire {

struct BusMessage {
    enum class Type { MethodCall, Reply, Error, Signal };

    Type type = Type::MethodCall;
    QString sender;       // unique name of the sending connection ("" peer to peer)
    QString destination;  // bus name or unique name it goes to
    QString path;
    QString interface;
    QString member;
    QString errorName;    // Error only
    QList<BusValue> args;

    QString signature() const { return signatureOf(args); }
    bool isError() const { return type == Type::Error; }
    // An error's text (its first argument when that is a string).
    QString errorText() const { return !args.isEmpty() ? args.front().text() : QString(); }

    static BusMessage methodCall(const QString& destination, const QString& path, const QString& interface,
                                 const QString& member, QList<BusValue> args = {})
    {
        BusMessage m;
        m.destination = destination;
        m.path = path;
        m.interface = interface;
        m.member = member;
        m.args = std::move(args);
        return m;
    }
    static BusMessage reply(QList<BusValue> args = {})
    {
        BusMessage m;
        m.type = Type::Reply;
        m.args = std::move(args);
        return m;
    }
    static BusMessage error(const QString& name, const QString& text)
    {
        BusMessage m;
        m.type = Type::Error;
        m.errorName = name;
        m.args = {BusValue::string(text)};
        return m;
    }
};

}  // namespace qv::wire
