#include "PostCommands.h"

#include "CommandLoop.h"
#include "ValueSyntax.h"

#include "automation/PostFields.h"
#include "automation/SlotTable.h"
#include "qv/Proxies.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <stdexcept>

namespace qvctl {

using qv::PostMessage;
using qv::Variant;

namespace {

const std::vector<qv::iface::Param>& fieldParams()
{
    return qv::iface::findEventInterface(QStringLiteral("qv_Post"))->members.front().params;
}

// Sets one field from "NAME=VALUE" (names without regard to case;
// ReceiverType is accepted for eReceiverType).
void setField(PostMessage& msg, const QString& assignment)
{
    const int eq = assignment.indexOf(QLatin1Char('='));
    if (eq <= 0)
        throw std::invalid_argument(QStringLiteral("\"%1\" is not FIELD=VALUE").arg(assignment).toStdString());
    QString name = assignment.left(eq);
    if (name.compare(QLatin1String("ReceiverType"), Qt::CaseInsensitive) == 0)
        name = QStringLiteral("eReceiverType");
    const auto& params = fieldParams();
    std::vector<Variant> fields = qv::postMessageToArgs(msg);
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (name.compare(QLatin1String(params[i].name), Qt::CaseInsensitive) != 0)
            continue;
        const Variant v = parseValue(assignment.mid(eq + 1));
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

void print(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

int send(qv::client::Connection& c, const QStringList& args)
{
    PostMessage msg;
    bool receiveOff = false;
    for (const QString& a : args) {
        if (a == QLatin1String("--receive-off"))
            receiveOff = true;
        else
            setField(msg, a);
    }
    qv::client::Post post(c);
    post.PostSend(msg, receiveOff);
    print(QStringLiteral("sent: ") + describe(msg));
    return 0;
}

int monitor(qv::client::Connection& c, QStringList args)
{
    int count = -1;
    QStringList changes;
    QStringList appends;
    bool sendback = false;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == QLatin1String("--count") && !args.isEmpty())
            count = args.takeFirst().toInt();
        else if (a == QLatin1String("--set") && !args.isEmpty())
            changes << args.takeFirst();
        else if (a == QLatin1String("--append") && !args.isEmpty())
            appends << args.takeFirst();
        else if (a == QLatin1String("--sendback"))
            sendback = true;
        else
            throw std::invalid_argument(QStringLiteral("post monitor [--count N] [--set FIELD=VALUE]... [--append FIELD=TEXT]... [--sendback]").toStdString());
    }
    const auto answer = [&](PostMessage& msg) {
        for (const QString& ch : changes)
            setField(msg, ch);
        for (const QString& ap : appends)
            appendToField(msg, ap);
        if (sendback)
            msg.bSendback = true;
    };
    PostMessage trial;
    answer(trial);  // a bad --set or --append is refused before anything is sent
    qv::client::Post post(c);
    CommandLoop loop;
    int seen = 0;
    post.onPostReceive([&](PostMessage& msg) {
        loop.guard([&] {
            print(QStringLiteral("PostReceive ") + describe(msg));
            answer(msg);
            if (count > 0 && ++seen >= count)
                loop.finish(0);
        });
    });
    print(QStringLiteral("monitoring ") + post.handle().path());
    // QCoreApplication::quit ends every loop of the thread, this one too.
    std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    return count == 0 ? 0 : loop.exec();
}

}  // namespace

int runPost(qv::client::Connection& c, const QStringList& args)
{
    if (!args.isEmpty() && args.first() == QLatin1String("send"))
        return send(c, args.mid(1));
    if (!args.isEmpty() && args.first() == QLatin1String("monitor"))
        return monitor(c, args.mid(1));
    throw std::invalid_argument("post send [FIELD=VALUE...] | post monitor [--count N]");
}

}  // namespace qvctl
