#include "MeterCommands.h"

#include "CommandLoop.h"

#include "qv/Proxies.h"

#include <QSocketNotifier>

#include <cstdio>
#include <stdexcept>

#include <unistd.h>

#include <utility>

namespace qvctl {

namespace {

struct MeterOptions {
    QString caption;
    QString text;
    std::int32_t min = 0;
    std::int32_t max = 100;
    std::int16_t showCancel = -1;
    std::int32_t animation = -1;  // -1: the server's choice (the copy clip)
    std::int32_t parent = 0;
    QString progKey;
};

std::int32_t optionNumber(const QString& option, const QString& text)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok, 0);
    if (!ok || v < INT32_MIN || v > INT32_MAX)
        throw std::invalid_argument(QStringLiteral("%1 takes a whole number, not \"%2\"").arg(option, text).toStdString());
    return static_cast<std::int32_t>(v);
}

MeterOptions parse(const QStringList& args)
{
    MeterOptions o;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const auto value = [&]() -> QString {
            if (i + 1 >= args.size())
                throw std::invalid_argument(QStringLiteral("%1 needs a value").arg(a).toStdString());
            return args[++i];
        };
        if (a == QLatin1String("--caption"))
            o.caption = value();
        else if (a == QLatin1String("--text"))
            o.text = value();
        else if (a == QLatin1String("--min"))
            o.min = optionNumber(a, value());
        else if (a == QLatin1String("--max"))
            o.max = optionNumber(a, value());
        else if (a == QLatin1String("--no-cancel"))
            o.showCancel = 0;
        else if (a == QLatin1String("--animation"))
            o.animation = optionNumber(a, value());
        else if (a == QLatin1String("--parent"))
            o.parent = optionNumber(a, value());
        else if (a == QLatin1String("--prog-key"))
            o.progKey = value();
        else
            throw std::invalid_argument(QStringLiteral("meter: unknown option \"%1\"").arg(a).toStdString());
    }
    return o;
}

// Feeds the meter from standard input without blocking the event loop, so the
// cancel event is served the moment the user presses the button. Reads
// nothing before start(): a line is a call to the server, and a call made
// while another one waits for its reply (the start) would run inside that
// wait.
class MeterFeed {
public:
    MeterFeed(const qv::client::Meter& meter, CommandLoop& loop)
        : meter_(meter), loop_(loop), notifier_(STDIN_FILENO, QSocketNotifier::Read)
    {
        notifier_.setEnabled(false);
        QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { loop_.guard([this] { readInput(); }); });
    }

    void start()
    {
        if (!loop_.finished())
            notifier_.setEnabled(true);
    }

private:
    void readInput()
    {
        // Each line is a call to the server, which serves events while it
        // waits: the notifier must not read (and call) again meanwhile, or
        // an input at its end would recurse until the stack is gone.
        notifier_.setEnabled(false);
        char buf[4096];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            const QByteArray last = std::exchange(pending_, {});
            if (!last.isEmpty())
                handleLine(QString::fromUtf8(last).trimmed());
            loop_.finish(0);
            return;
        }
        pending_.append(buf, n);
        for (qsizetype nl; !loop_.finished() && (nl = pending_.indexOf('\n')) >= 0;) {
            const QString line = QString::fromUtf8(pending_.left(nl)).trimmed();
            pending_.remove(0, nl + 1);
            handleLine(line);
        }
        start();
    }

    void handleLine(const QString& line)
    {
        if (line.isEmpty() || loop_.finished())
            return;
        if (line.startsWith(QLatin1Char('#'))) {
            meter_.setSBeschreibung(line.mid(1).trimmed());
            return;
        }
        bool ok = false;
        const double v = line.toDouble(&ok);
        if (!ok) {
            std::fprintf(stderr, "qvctl meter: ignoring \"%s\" (a number or #text)\n", qPrintable(line));
            return;
        }
        if (meter_.AllgmeterUpdate(static_cast<std::int32_t>(qBound(double(INT32_MIN), v, double(INT32_MAX)))))
            loop_.finish(kMeterCancelled);
    }

    const qv::client::Meter& meter_;
    CommandLoop& loop_;
    QSocketNotifier notifier_;
    QByteArray pending_;
};

int run(qv::client::Connection& c, const MeterOptions& o)
{
    qv::client::Meter meter(c);
    if (!o.progKey.isEmpty())
        meter.setSProgKey(o.progKey);
    CommandLoop loop;
    MeterFeed feed(meter, loop);
    meter.onAbbruch([&loop] { loop.finish(kMeterCancelled); });
    if (o.animation >= 0)
        meter.Animation(o.animation);
    QString caption = o.caption;
    const bool started = meter.AllgmeterStart(o.parent, caption, o.text, o.min, o.max, o.showCancel);
    if (!started)
        std::fprintf(stderr, "qvctl meter: the server refused the range %d..%d\n", o.min, o.max);
    // The input is read to its end even after a refused start: the program
    // writing it must not be cut off by a closed pipe. The server shows the
    // meter anyway, so a cancel still counts first.
    feed.start();
    const int status = loop.exec();
    meter.AllgmeterEnd();
    if (status == kMeterCancelled) {
        std::fputs("cancelled\n", stderr);
        return status;
    }
    return started ? status : kCallFailed;
}

}  // namespace

Action prepareMeter(const QStringList& args)
{
    return [o = parse(args)](qv::client::Connection& c) { return run(c, o); };
}

}  // namespace qvctl
