/*
 * Builds the splash and about actions, which share one option parser and one run shape. Each makes
 * an optional application object, shows its window through qv_Misc, prints "shown", serves events
 * until standard input ends, and then unloads the window. The application object is held by a
 * unique_ptr local to the lambda, so it lives until after the unload call. Options are parsed when
 * the action is prepared, so a bad option fails before any window is shown.
 */
#include "SplashCommands.h"

#include "CommandLoop.h"

#include "qv/ClientValue.h"
#include "qv/Proxies.h"

#include <QSocketNotifier>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include <unistd.h>

namespace qvctl {

namespace {

struct AppOptions {
    std::int32_t appId = 0;
    QString name;
    QString title = QStringLiteral("qvctl");
    std::int16_t major = 0, minor = 0, revision = 0;
    bool withObject = true;
};

[[noreturn]] void bad(const QString& what) { throw std::invalid_argument(what.toStdString()); }

// "5.0.12": three whole numbers of the 16-bit range.
void parseVersion(const QString& text, AppOptions& o)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    // The pointers let one loop fill major, minor and revision in order.
    std::int16_t* fields[] = {&o.major, &o.minor, &o.revision};
    if (parts.size() != 3)
        bad(QStringLiteral("--version takes MAJOR.MINOR.REVISION, not \"%1\"").arg(text));
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int v = parts[i].toInt(&ok);
        if (!ok || v < INT16_MIN || v > INT16_MAX)
            bad(QStringLiteral("--version takes whole numbers, not \"%1\"").arg(text));
        *fields[i] = static_cast<std::int16_t>(v);
    }
}

AppOptions parse(const char* command, const QStringList& args)
{
    AppOptions o;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const auto value = [&]() -> QString {
            if (i + 1 >= args.size())
                bad(QStringLiteral("%1 needs a value").arg(a));
            return args[++i];
        };
        // ok starts true so that only --app can set it false; toInt rejects "12x" and values
        // beyond the int range.
        bool ok = true;
        if (a == QLatin1String("--app"))
            o.appId = value().toInt(&ok);
        else if (a == QLatin1String("--name"))
            o.name = value();
        else if (a == QLatin1String("--title"))
            o.title = value();
        else if (a == QLatin1String("--version"))
            parseVersion(value(), o);
        else if (a == QLatin1String("--no-object"))
            o.withObject = false;
        else
            bad(QStringLiteral("%1: unknown option \"%2\"").arg(QLatin1String(command), a));
        if (!ok)
            bad(QStringLiteral("--app takes a whole number"));
    }
    return o;
}

// The application object, or nothing.
std::unique_ptr<qv::client::AppValue> appObject(qv::client::Connection& c, const AppOptions& o)
{
    if (!o.withObject)
        return nullptr;
    // The object is made from the title and version only; --name and --app go to the Show call
    // instead.
    return std::make_unique<qv::client::AppValue>(c, o.title, o.major, o.minor, o.revision);
}

// Serves the bus until standard input ends.
void waitForEndOfInput()
{
    CommandLoop loop;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    // Reads and drops whatever arrives; read returning 0 at the end of input, or -1 on error, ends
    // the loop.
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        loop.guard([&] {
            char buf[256];
            if (::read(STDIN_FILENO, buf, sizeof buf) <= 0)
                loop.finish(0);
        });
    });
    loop.exec();
}

// Printed and flushed after Show returns, so a script reading standard output learns at once that
// the window call is done.
void shown()
{
    std::puts("shown");
    std::fflush(stdout);
}

}  // namespace

Action prepareSplash(const QStringList& args)
{
    return [o = parse("splash", args)](qv::client::Connection& c) {
        const auto app = appObject(c, o);
        qv::client::Misc misc(c);
        // With --no-object, a default-constructed ObjectRef is passed in place of an application
        // object.
        misc.BootInfo_Show(app ? app->ref() : qv::ObjectRef{}, o.appId, o.name);
        shown();
        // Blocks here, serving the bus, until the input closes; the window is unloaded only after
        // that.
        waitForEndOfInput();
        misc.BootInfo_Unload();
        return 0;
    };
}

Action prepareAbout(const QStringList& args)
{
    return [o = parse("about", args)](qv::client::Connection& c) {
        const auto app = appObject(c, o);
        qv::client::Misc misc(c);
        misc.AppInfo_Show(app ? app->ref() : qv::ObjectRef{}, o.appId, o.name);
        shown();
        waitForEndOfInput();
        misc.AppInfo_Unload();
        return 0;
    };
}

}  // namespace qvctl
