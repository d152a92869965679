/*
 * Builds the post send and post monitor actions from the command line. Both work on a PostMessage
 * through the parameter list of the first member of the qv_Post event interface. postMessageToArgs
 * turns a message into one Variant per parameter in that order, a field is changed by its index,
 * and postMessageFromArgs builds the message back. send fills a message from FIELD=VALUE words and
 * posts it once; monitor prints every received message and edits it in place with its --set and
 * --append changes. Parse errors surface as std::invalid_argument while the action is prepared,
 * before it touches the connection.
 */
#include "PostCommands.h"

#include "CommandLine.h"
#include "CommandLoop.h"
#include "ValueSyntax.h"

#include "automation/PostFields.h"
#include "automation/SlotTable.h"
#include "qv/Proxies.h"

#include <QCoreApplication>
#include <QJsonObject>

#include <csignal>
#include <cstdio>
#include <stdexcept>

namespace qvctl {

using qv::PostMessage;
using qv::Variant;

namespace {

// Requires the qv_Post event interface to be registered with the message fields as its first
// member, since the lookup result is dereferenced without a check.
const std::vector<qv::iface::Param>& fieldParams()
{
    return qv::iface::findEventInterface(QStringLiteral("qv_Post"))->members.front().params;
}

// Sets one field from "NAME=VALUE" (names without regard to case;
// ReceiverType is accepted for eReceiverType).
void setField(PostMessage& msg, const QString& assignment)
{
    const int eq = assignment.indexOf(QLatin1Char('='));
    // eq <= 0 refuses both a word without "=" and one that starts with it, so "=5" has no name.
    if (eq <= 0)
        throw std::invalid_argument(QStringLiteral("\"%1\" is not FIELD=VALUE").arg(assignment).toStdString());
    QString name = assignment.left(eq);
    if (name.compare(QLatin1String("ReceiverType"), Qt::CaseInsensitive) == 0)
        name = QStringLiteral("eReceiverType");
    const auto& params = fieldParams();
    // The whole message is unpacked and repacked to change one field, so every other field keeps
    // its value.
    std::vector<Variant> fields = qv::postMessageToArgs(msg);
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (name.compare(QLatin1String(params[i].name), Qt::CaseInsensitive) != 0)
            continue;
        const Variant v = parseValue(assignment.mid(eq + 1));
        // A Variant parameter keeps the parsed value as it is; any other parameter gets the value
        // converted to its declared type, so the field's type wins over the value's prefix.
        fields[i] = params[i].type == qv::iface::ParamType::Variant ? v : v.convertedTo(qv::iface::varTypeOf(params[i].type));
        msg = qv::postMessageFromArgs(fields);
        return;
    }
    throw std::invalid_argument(QStringLiteral("no post field \"%1\"").arg(name).toStdString());
}

// "NAME=TEXT": appends TEXT to a text field (receivers sign a message).
void appendToField(PostMessage& msg, const QString& assignment)
{
    const int eq = assignment.indexOf(QLatin1Char('='));
    const QString name = assignment.left(eq);
    const auto& params = fieldParams();
    const std::vector<Variant> fields = qv::postMessageToArgs(msg);
    for (std::size_t i = 0; i < params.size(); ++i)
        if (params[i].type == qv::iface::ParamType::String && name.compare(QLatin1String(params[i].name), Qt::CaseInsensitive) == 0)
            return setField(msg, name + QStringLiteral("=s:") + fields[i].toText() + assignment.mid(eq + 1));
    throw std::invalid_argument(QStringLiteral("--append takes a text field, not \"%1\"").arg(name).toStdString());
}

// Declared ahead so that report, which comes first, can call it.
QString describe(const PostMessage& msg);

// The fields of a message in JSON, by name.
QJsonObject jsonFields(const PostMessage& msg)
{
    const auto& params = fieldParams();
    const std::vector<Variant> fields = qv::postMessageToArgs(msg);
    QJsonObject object;
    for (std::size_t i = 0; i < params.size(); ++i)
        object.insert(QLatin1String(params[i].name), jsonOf(fields[i]));
    return object;
}

// One line: "sent: ..." or "PostReceive ..." for people, a JSON object
// {"event": ..., "fields": {...}} for scripts.
void report(const QString& event, const QString& textPrefix, const PostMessage& msg)
{
    // JSON output carries the event name and text output carries the prefix; both show every
    // field.
    if (printsJson())
        printJson(QJsonObject{{QStringLiteral("event"), event}, {QStringLiteral("fields"), jsonFields(msg)}});
    else
        print(textPrefix + describe(msg));
}

QString describe(const PostMessage& msg)
{
    const auto& params = fieldParams();
    const std::vector<Variant> fields = qv::postMessageToArgs(msg);
    QStringList parts;
    for (std::size_t i = 0; i < params.size(); ++i) {
        const Variant& v = fields[i];
        QString text;
        if (params[i].type == qv::iface::ParamType::String)
            text = QLatin1Char('"') + v.toText() + QLatin1Char('"');
        else if (params[i].type == qv::iface::ParamType::Variant)
            text = formatValue(v);
        else
            text = v.toText();
        parts << QLatin1String(params[i].name) + QLatin1Char('=') + text;
    }
    return parts.join(QLatin1Char(' '));
}

Action send(const QStringList& args)
{
    PostMessage msg;
    // --receive-off may stand anywhere among the assignments; every other word must be
    // FIELD=VALUE.
    bool receiveOff = false;
    for (const QString& a : args) {
        if (a == QLatin1String("--receive-off"))
            receiveOff = true;
        else
            setField(msg, a);
    }
    return [msg, receiveOff](qv::client::Connection& c) mutable {
        qv::client::Post post(c);
        post.PostSend(msg, receiveOff);
        report(QStringLiteral("sent"), QStringLiteral("sent: "), msg);
        return 0;
    };
}

Action monitor(QStringList args)
{
    int count = -1;
    QStringList changes;
    QStringList appends;
    bool sendback = false;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        // An option whose value is missing falls through to the usage error, as does any unknown
        // word.
        if (a == QLatin1String("--count") && !args.isEmpty())
            count = number(args.takeFirst(), "--count");
        else if (a == QLatin1String("--set") && !args.isEmpty())
            changes << args.takeFirst();
        else if (a == QLatin1String("--append") && !args.isEmpty())
            appends << args.takeFirst();
        else if (a == QLatin1String("--sendback"))
            sendback = true;
        else
            throw std::invalid_argument(QStringLiteral("post monitor [--count N] [--set FIELD=VALUE]... [--append FIELD=TEXT]... [--sendback]").toStdString());
    }
    // Runs all --set changes in command-line order, then all --append changes, on the received
    // message itself through its reference.
    const auto answer = [changes, appends, sendback](PostMessage& msg) {
        for (const QString& ch : changes)
            setField(msg, ch);
        for (const QString& ap : appends)
            appendToField(msg, ap);
        if (sendback)
            msg.bSendback = true;
    };
    PostMessage trial;
    answer(trial);  // a bad --set or --append is refused before anything is sent
    return [answer, count](qv::client::Connection& c) {
        qv::client::Post post(c);
        CommandLoop loop;
        int seen = 0;
        post.onPostReceive([&](PostMessage& msg) {
            // Inside guard, the report comes before the answer, so the printed fields are those
            // received, not those edited.
            loop.guard([&] {
                report(QStringLiteral("PostReceive"), QStringLiteral("PostReceive "), msg);
                answer(msg);
                // The default count of -1 never stops the loop; a positive count stops it after
                // that many messages.
                if (count > 0 && ++seen >= count)
                    loop.finish(0);
            });
        });
        if (printsJson())
            printJson(QJsonObject{{QStringLiteral("event"), QStringLiteral("monitoring")}, {QStringLiteral("path"), post.handle().path()}});
        else
            print(QStringLiteral("monitoring ") + post.handle().path());
        // QCoreApplication::quit ends every loop of the thread, this one too.
        std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
        std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
        // --count 0 returns at once after the monitoring line, without entering the loop.
        return count == 0 ? 0 : loop.exec();
    };
}

}  // namespace

Action preparePost(const QStringList& args)
{
    // No word, or a first word other than send or monitor, is a usage error.
    if (!args.isEmpty() && args.first() == QLatin1String("send"))
        return send(args.mid(1));
    if (!args.isEmpty() && args.first() == QLatin1String("monitor"))
        return monitor(args.mid(1));
    usageError(QStringLiteral("post send [FIELD=VALUE...] | post monitor [--count N]"));
}

}  // namespace qvctl
