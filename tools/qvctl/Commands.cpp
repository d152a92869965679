/*
 * Builds the actions of call, typeinfo, hold, settings and user. Each prepare function checks its
 * words, ends bad usage in usageError, and returns a lambda that holds copies of the parsed
 * values, so the Connection is touched only when the action runs. call splits its words at "+"
 * into MemberCall entries with memberCall. invoke then resolves each member to an id, calls it on
 * the one object the action creates, and either prints text or builds the JSON that the action
 * prints at the end. Output goes through print, printJson and printValue, and printsJson() picks
 * between text and JSON.
 */
#include "Commands.h"

#include "CommandLine.h"
#include "ExitStatus.h"
#include "ValueSyntax.h"

#include "qv/Connection.h"
#include "qv/Proxies.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QSocketNotifier>

#include <cstdio>

namespace qvctl {

using qv::Variant;
using qv::client::Connection;

namespace {

// One late-bound call: MEMBER with its flags and arguments.
struct MemberCall {
    QString member;
    // 1 | 2 is 3. --put sets 4 and --get sets 2, and --flags sets any number.
    quint16 flags = 1 | 2;  // a late-bound caller asks for "method or property get"
    QList<Variant> args;
};

// Reads one member's words up to the next "+".
MemberCall memberCall(QStringList& words)
{
    MemberCall call;
    while (!words.isEmpty()) {
        const QString w = words.takeFirst();
        if (w == QLatin1String("+"))
            break;
        // Options may stand before or after the member name, and the last flag option given wins.
        // "--flags" with no word after it fails the first test and falls to the "--" branch, so it
        // is reported as an unknown option. toUInt with base 0 reads both "4" and "0x4", and a
        // word that is not a number gives 0.
        if (w == QLatin1String("--put"))
            call.flags = 4;
        else if (w == QLatin1String("--get"))
            call.flags = 2;
        else if (w == QLatin1String("--flags") && !words.isEmpty())
            call.flags = static_cast<quint16>(words.takeFirst().toUInt(nullptr, 0));
        else if (w.startsWith(QLatin1String("--")))
            usageError(QStringLiteral("unknown option ") + w);
        else if (call.member.isEmpty())
            call.member = w;
        else
            call.args << parseValue(w);
    }
    // A "+" with no member before the next "+" gives an empty call and is rejected. A single
    // trailing "+" only ends the last call, and the loop then stops on the empty list.
    if (call.member.isEmpty())
        usageError(QStringLiteral("a member name is missing"));
    return call;
}

QJsonObject invoke(const qv::client::ObjectHandle& obj, const MemberCall& call)
{
    // A member given as a number (base 0, so "0x10" is 16) is used as the dispatch id directly and
    // idOfName is skipped. A member whose name parses as a number therefore cannot be called by
    // name.
    bool isNumber = false;
    qint32 id = static_cast<qint32>(call.member.toUInt(&isNumber, 0));
    if (!isNumber)
        id = obj.idOfName(call.member);
    const qv::client::InvokeResult r = obj.invoke(id, call.flags, call.args);
    // The JSON of the by-reference arguments is built in both formats, because the returned object
    // always carries it.
    QJsonArray args;
    for (const Variant& v : r.args)
        args << jsonOf(v);
    if (!printsJson()) {
        // The text form is "MEMBER -> value", then "  arg N = value" for each by-reference
        // argument, numbered from 1.
        print(QStringLiteral("%1 -> %2").arg(call.member, formatValue(r.result)));
        for (qsizetype i = 0; i < r.args.size(); ++i)
            print(QStringLiteral("  arg %1 = %2").arg(i + 1).arg(formatValue(r.args[i])));
    }
    // Returned in text mode too; the action prints the collected objects only when printsJson() is
    // set.
    return {{QStringLiteral("member"), call.member}, {QStringLiteral("result"), jsonOf(r.result)}, {QStringLiteral("args"), args}};
}

}  // namespace

Action prepareCall(const QStringList& words)
{
    if (words.size() < 2)
        usageError(QStringLiteral("call CLASS MEMBER [ARG...]"));
    // Every call is parsed now, not in the action, so a bad word anywhere ends the command before
    // a connection is made.
    QStringList rest = words.mid(1);
    std::vector<MemberCall> calls;
    while (!rest.isEmpty())
        calls.push_back(memberCall(rest));
    // One object serves every call in order, so a --put earlier on the line is seen by a later get
    // on the same object. In JSON mode the results are printed as one array after the last call,
    // so a call that throws leaves the earlier results unprinted.
    return [className = words.first(), calls](Connection& c) {
        const auto obj = c.create(className);
        QJsonArray results;
        for (const MemberCall& call : calls)
            results << invoke(obj, call);
        if (printsJson())
            printJson(results);
        return kDone;
    };
}

Action prepareTypeInfo(const QStringList& args)
{
    if (args.size() != 1)
        usageError(QStringLiteral("typeinfo CLASS"));
    // The slot table is JSON already, in either format.
    return [className = args.first()](Connection& c) {
        // printed with print in both formats, since the text is JSON already.
        print(c.create(className).typeInfo());
        return kDone;
    };
}

Action prepareHold(const QStringList& classes)
{
    if (classes.isEmpty())
        usageError(QStringLiteral("hold CLASS [CLASS...]"));
    return [classes](Connection& c) {
        // The handles stay in this vector until the event loop returns, which keeps the objects
        // alive while stdin is open.
        std::vector<qv::client::ObjectHandle> held;
        for (const QString& cls : classes) {
            held.push_back(c.create(cls));
            if (printsJson())
                printJson(QJsonObject{{QStringLiteral("service"), held.back().service()}, {QStringLiteral("path"), held.back().path()}});
            else
                print(held.back().service() + QLatin1Char(' ') + held.back().path());
        }
        // Watches file descriptor 0. Each readable event reads and discards up to one line of 255
        // characters, and the end of input (fgets returning nullptr) quits the loop. The loop's
        // return value becomes the exit status.
        QSocketNotifier stdinWatch(0, QSocketNotifier::Read);
        QObject::connect(&stdinWatch, &QSocketNotifier::activated, [&] {
            char buf[256];
            if (std::fgets(buf, sizeof buf, stdin) == nullptr)
                QCoreApplication::quit();
        });
        return QCoreApplication::exec();
    };
}

Action prepareSettings(const QStringList& a)
{
    const QString usage = QStringLiteral("settings get GROUP KEY [DEFAULT] | settings set GROUP KEY VALUE | settings dir ID");
    const QString op = a.value(0);
    // get takes GROUP KEY with an optional DEFAULT, so three or four words. Every default goes
    // through parseTextValue, the same as a value of settings set.
    if (op == QLatin1String("get") && (a.size() == 3 || a.size() == 4)) {
        // A default is what the member writes when the key is missing: text
        // as typed, like a value of settings set.
        const Variant def = parseTextValue(a.value(3));
        return [group = a[1], key = a[2], def](Connection& c) {
            // The captures of a lambda that is not mutable are const, so they are copied into
            // locals that can be passed as modifiable arguments. prepareWeb gets the same result
            // with mutable.
            QString g = group, k = key;
            Variant d = def;
            printValue(qv::client::Misc(c).Vestwin_Eintrag(g, k, d).toText());
            return kDone;
        };
    }
    if (op == QLatin1String("set") && a.size() == 4) {
        const Variant value = parseTextValue(a[3]);
        return [group = a[1], key = a[2], value](Connection& c) {
            QString g = group, k = key;
            Variant v = value;
            // A nonzero return is success; zero prints the message and gives status 1 through
            // statusOf.
            const bool ok = qv::client::Misc(c).Vestwin_Schreiben(g, k, v) != 0;
            if (!ok)
                std::fprintf(stderr, "qvctl: the settings file could not be written\n");
            return statusOf(ok);
        };
    }
    if (op == QLatin1String("dir") && a.size() == 2) {
        return [id = a[1]](Connection& c) {
            QString i = id;
            const QString path = qv::client::Misc(c).WinPfad(i);
            printValue(path);
            // An empty path is taken as failure, status 1, after the empty value has been printed.
            return statusOf(!path.isEmpty());
        };
    }
    usageError(usage);
}

Action prepareUser(const QStringList& a)
{
    if (a.size() == 4 && a[0] == QLatin1String("set")) {
        bool ok = false;
        // Base 10 only: "0x5", a word that is not a number, and a number too large for int are all
        // bad usage.
        const std::int32_t id = a[2].toInt(&ok);
        if (!ok)
            usageError(QStringLiteral("the user number must be a whole number"));
        return [name = a[1], id, password = a[3]](Connection& c) {
            QString n = name, p = password;
            std::int32_t i = id;
            // The return value of SetUser is not checked; the action ends in kDone unless the call
            // throws.
            qv::client::User(c).SetUser(n, i, p);
            return kDone;
        };
    }
    if (a.size() == 1 && a[0] == QLatin1String("get")) {
        return [](Connection& c) {
            qv::client::User user(c);
            // The password is not printed.
            const QString name = user.sUserName();
            const std::int32_t id = user.lUserId();
            if (printsJson())
                printJson(QJsonObject{{QStringLiteral("sUserName"), name}, {QStringLiteral("lUserId"), id}});
            else
                print(QStringLiteral("%1\t%2").arg(name).arg(id));
            return kDone;
        };
    }
    usageError(QStringLiteral("user set NAME ID PASSWORD | user get"));
}

}  // namespace qvctl
