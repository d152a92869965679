#include "XvfbDisplay.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QThread>

#include <csignal>

#include <sys/prctl.h>
#include <sys/stat.h>

namespace {

const QString kLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");

// The Python that has the distribution's pyatspi (a python3 earlier in PATH,
// e.g. a version manager's, may not).
QString python()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                              : QStandardPaths::findExecutable(QStringLiteral("python3"));
}

// Reads and operates the server's windows (of the application qv_Runtime):
//   boxes         prints the message boxes ("alert" windows) as JSON:
//                 [{"text", "buttons": [...], "default"}]
//   press LABEL   presses that button of a message box with its "Press" action
//   window TITLE  prints the top-level windows of that title with every
//                 accessible inside: role, name, description, screen
//                 extents and states
//   act TITLE ROLE NAME ACTION
//                 runs that action ("Press", "Toggle") of the accessible of
//                 that role and name in a window of that title
const char* const kAtSpiScript = R"PY(
import json, sys
import pyatspi

def boxes():
    found = []
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name != 'qv_Runtime':
            continue
        for alert in pyatspi.utils.findAllDescendants(app, lambda a: a.getRole() == pyatspi.ROLE_ALERT):
            found.append(alert)
    return found

def describe(alert):
    labels = pyatspi.utils.findAllDescendants(alert, lambda a: a.getRole() == pyatspi.ROLE_LABEL and a.name)
    buttons = pyatspi.utils.findAllDescendants(alert, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON)
    default = [b.name for b in buttons if b.getState().contains(pyatspi.STATE_IS_DEFAULT)]
    return {'text': labels[0].name if labels else alert.name,
            'buttons': [b.name for b in buttons],
            'default': default[0] if default else ''}

def windows(title):
    found = []
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name != 'qv_Runtime':
            continue
        for w in app:
            if w is not None and w.name == title:
                found.append(w)
    return found

def extents(a):
    try:
        e = a.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return [e.x, e.y, e.width, e.height]
    except Exception:
        return [0, 0, 0, 0]

STATES = {'focused': pyatspi.STATE_FOCUSED, 'checked': pyatspi.STATE_CHECKED, 'default': pyatspi.STATE_IS_DEFAULT,
          'enabled': pyatspi.STATE_ENABLED, 'showing': pyatspi.STATE_SHOWING}

def widget(a):
    states = a.getState()
    return {'role': a.getRoleName(), 'name': a.name, 'description': a.description, 'extents': extents(a),
            'states': [k for k, v in STATES.items() if states.contains(v)]}

def act(title, role, name, action_name):
    for w in windows(title):
        for b in pyatspi.utils.findAllDescendants(w, lambda a: a.getRoleName() == role and a.name == name):
            action = b.queryAction()
            for i in range(action.nActions):
                if action.getName(i) == action_name:
                    action.doAction(i)
                    print('done')
                    sys.exit(0)
    sys.exit(1)

if sys.argv[1] == 'window':
    out = [{'title': w.name, 'extents': extents(w), 'widgets': [widget(a) for a in pyatspi.utils.findAllDescendants(w, lambda a: True)]}
           for w in windows(sys.argv[2])]
    print(json.dumps(out))
elif sys.argv[1] == 'act':
    act(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5])
elif sys.argv[1] == 'boxes':
    print(json.dumps([describe(a) for a in boxes()]))
elif sys.argv[1] == 'press':
    for alert in boxes():
        for b in pyatspi.utils.findAllDescendants(alert, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON):
            if b.name == sys.argv[2]:
                action = b.queryAction()
                for i in range(action.nActions):
                    if action.getName(i) == 'Press':
                        action.doAction(i)
                        print('pressed')
                        sys.exit(0)
    sys.exit(1)
)PY";

// Runs a program to its end while the test's own events are served; its
// standard output.
QString runServing(const QString& program, const QStringList& args, const QProcessEnvironment& env, int* exitCode = nullptr)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return {};
    serveUntil([&] { return p.state() == QProcess::NotRunning; }, 20000);
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
    }
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

}  // namespace

bool serveUntil(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void endWithTheTest(QProcess& p)
{
    p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

XvfbDisplay::~XvfbDisplay() { stop(); }

QStringList XvfbDisplay::missingTools(bool accessibility, const Desktop& desktop)
{
    QStringList missing;
    QStringList tools{QStringLiteral("xdotool")};
    if (desktop.wayland())
        tools << (desktop.compositor == Desktop::Compositor::Mutter ? QStringLiteral("mutter") : QStringLiteral("weston"));
    if (desktop.compositor == Desktop::Compositor::Mutter)
        tools << QStringLiteral("xprop") << QStringLiteral("xwininfo") << QStringLiteral("dbus-daemon");
    if (desktop.kind != Desktop::Kind::Wayland)
        tools << QStringLiteral("Xvfb");  // the display, or the accessibility bus's
    if (desktop.kind == Desktop::Kind::Wayland)
        tools << QStringLiteral("Xwayland");
    for (const QString& tool : tools)
        if (QStandardPaths::findExecutable(tool).isEmpty())
            missing << tool;
    // Qt's Wayland platform (Debian: qt6-wayland).
    if (desktop.wayland() && !QFile::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqwayland-generic.so")))
        missing << QStringLiteral("Qt's Wayland platform plugin");
    if (!accessibility)
        return missing;
    if (!QFile::exists(kLauncher))
        missing << kLauncher;
    QProcess check;
    check.start(python(), {QStringLiteral("-c"), QStringLiteral("import pyatspi")});
    if (!check.waitForFinished(10000) || check.exitStatus() != QProcess::NormalExit || check.exitCode() != 0)
        missing << QStringLiteral("python3 with pyatspi");
    return missing;
}

bool XvfbDisplay::start()
{
    if (!desktop_.wayland())
        return startXvfb(xvfb_, display_);
    // AT-SPI's registry (at-spi2-core 2.46) ends without an X display: a
    // session without XWayland gets one of its own for the accessibility
    // bus and its readers alone; the server never sees it.
    if (!desktop_.x11() && !startXvfb(accessibilityX_, accessibilityDisplay_))
        return false;
    return desktop_.compositor == Desktop::Compositor::Mutter ? startMutter() : startWeston();
}

QString XvfbDisplay::accessibilityDisplay() const { return desktop_.x11() ? display_ : accessibilityDisplay_; }

std::optional<QProcessEnvironment> XvfbDisplay::compositorEnvironment()
{
    // Its own runtime folder: the socket, XWayland's lock and cookie, and
    // nothing of another test's compositor.
    static int used = 0;
    runtimeDir_ = QDir::temp().filePath(QStringLiteral("qvtest-wayland-%1-%2").arg(QCoreApplication::applicationPid()).arg(used++));
    QDir(runtimeDir_).removeRecursively();
    if (!QDir().mkpath(runtimeDir_) || !QFile::setPermissions(runtimeDir_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return std::nullopt;
    waylandDisplay_ = QStringLiteral("wayland-qvtest");
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir_);
    e.remove(QStringLiteral("DISPLAY"));
    e.remove(QStringLiteral("WAYLAND_DISPLAY"));
    e.remove(QStringLiteral("XAUTHORITY"));
    xvfb_.setProcessChannelMode(QProcess::MergedChannels);
    endWithTheTest(xvfb_);
    return e;
}

bool XvfbDisplay::startWeston()
{
    const auto e = compositorEnvironment();
    if (!e)
        return false;
    xvfb_.setProcessEnvironment(*e);
    QStringList args{QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--socket=") + waylandDisplay_,
                     QStringLiteral("--width=%1").arg(desktop_.screen.width()),
                     QStringLiteral("--height=%1").arg(desktop_.screen.height()), QStringLiteral("--idle-time=0")};
    if (desktop_.x11())
        args << QStringLiteral("--xwayland");
    xvfb_.start(QStringLiteral("weston"), args);
    // XWayland itself starts with the first client.
    return xvfb_.waitForStarted(10000) && waitForCompositor("xserver listening on display ");
}

bool XvfbDisplay::startMutter()
{
    const auto prepared = compositorEnvironment();
    if (!prepared)
        return false;
    QProcessEnvironment e = *prepared;
    // Mutter makes XWayland's sockets in /tmp/.X11-unix, as an X server does.
    if (::mkdir("/tmp/.X11-unix", 01777) == 0)
        ::chmod("/tmp/.X11-unix", 01777);
    // A session bus of its own: the test's bus starts later, and mutter
    // keeps its names there.
    compositorBus_.setProcessEnvironment(e);
    endWithTheTest(compositorBus_);
    compositorBus_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!compositorBus_.waitForReadyRead(10000))
        return false;
    e.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(compositorBus_.readLine()).trimmed());
    xvfb_.setProcessEnvironment(e);
    QStringList args{QStringLiteral("--headless"), QStringLiteral("--wayland"), QStringLiteral("--wayland-display=") + waylandDisplay_,
                     QStringLiteral("--virtual-monitor=%1x%2").arg(desktop_.screen.width()).arg(desktop_.screen.height())};
    if (!desktop_.x11())
        args << QStringLiteral("--no-x11");
    xvfb_.start(QStringLiteral("mutter"), args);
    if (!xvfb_.waitForStarted(10000) || !waitForCompositor("Using public X11 display "))
        return false;
    if (!desktop_.x11())
        return true;
    xauthority_ = QDir(runtimeDir_).entryInfoList({QStringLiteral(".mutter-Xwaylandauth.*")}, QDir::Files | QDir::Hidden).value(0).filePath();
    // Up once its window manager runs on the X display: a window mapped
    // before is placed by nobody.
    return serveUntil(
        [&] {
            return runServing(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, xEnvironment())
                .contains(QStringLiteral("window id"));
        },
        20000);
}

bool XvfbDisplay::waitForCompositor(const QByteArray& marker)
{
    QByteArray log;
    const bool up = serveUntil(
        [&] {
            log += xvfb_.readAll();
            const qsizetype at = log.indexOf(marker);
            const qsizetype lineEnd = at < 0 ? -1 : log.indexOf('\n', at);
            if (desktop_.x11() && lineEnd > 0) {
                // "...display :0" (weston) or "...display :0, (using :1 for managed services)" (mutter)
                display_ = QString::fromUtf8(log.mid(at + marker.size(), lineEnd - at - marker.size())).section(QLatin1Char(','), 0, 0).trimmed();
            }
            return QFile::exists(QDir(runtimeDir_).filePath(waylandDisplay_)) && (!desktop_.x11() || !display_.isEmpty());
        },
        20000);
    compositorLog_ += log;
    return up;
}

QProcessEnvironment XvfbDisplay::xEnvironment(const QString& display) const
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("DISPLAY"), display);
    if (xauthority_.isEmpty())
        e.remove(QStringLiteral("XAUTHORITY"));
    else
        e.insert(QStringLiteral("XAUTHORITY"), xauthority_);
    return e;
}

bool XvfbDisplay::startXvfb(QProcess& xvfb, QString& display)
{
    // A display number is never used twice by tests running at the same
    // time or one after the other: an Xvfb that is still ending keeps its
    // socket for a moment, and a client of the next Xvfb with its number
    // would reach the ending one (and be reset). Each test process takes
    // numbers of its own, a fresh one for every display.
    static int used = 0;
    const int base = 100 + int(QCoreApplication::applicationPid() % 300) * 30;
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int number = base + (used++ % 30);
        endWithTheTest(xvfb);
        xvfb.start(QStringLiteral("Xvfb"), {QLatin1Char(':') + QString::number(number), QStringLiteral("-displayfd"),
                                             QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                                             QStringLiteral("%1x%2x24").arg(desktop_.screen.width()).arg(desktop_.screen.height()), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                             // Without it the X server resets whenever its last client
                                             // (an xdotool) leaves, and a client connecting just then
                                             // is cut off (the server's start then fails).
                                             QStringLiteral("-noreset")});
        if (xvfb.waitForReadyRead(10000)) {
            display = QLatin1Char(':') + QString::fromUtf8(xvfb.readLine()).trimmed();
            return display.size() > 1;
        }
        // Taken (another program's display): Xvfb ends; try the next number.
        xvfb.kill();
        xvfb.waitForFinished(5000);
    }
    return false;
}

void XvfbDisplay::prepareServerEnvironment(QProcessEnvironment& e, bool accessibility) const
{
    e.remove(QStringLiteral("QT_QPA_PLATFORM"));
    e.remove(QStringLiteral("WAYLAND_DISPLAY"));
    e.remove(QStringLiteral("DISPLAY"));
    e.remove(QStringLiteral("XAUTHORITY"));
    if (!display_.isEmpty())
        e.insert(QStringLiteral("DISPLAY"), display_);
    if (!xauthority_.isEmpty())
        e.insert(QStringLiteral("XAUTHORITY"), xauthority_);
    if (desktop_.wayland()) {
        // As a desktop session sets them.
        e.insert(QStringLiteral("WAYLAND_DISPLAY"), waylandDisplay_);
        e.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir_);
        e.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    }
    if (!desktop_.scale.isEmpty())
        e.insert(QStringLiteral("QT_SCALE_FACTOR"), desktop_.scale);
    if (accessibility)
        e.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
}

bool XvfbDisplay::startAccessibility(const QString& sessionBusAddress)
{
    sessionBus_ = sessionBusAddress;
    QProcessEnvironment e = xEnvironment(accessibilityDisplay());
    e.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), sessionBusAddress);
    e.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    launcher_.setProcessEnvironment(e);
    launcher_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    endWithTheTest(launcher_);
    launcher_.start(kLauncher, {});
    if (!launcher_.waitForStarted(10000))
        return false;
    // The launcher owns org.a11y.Bus on the session bus once its own bus runs.
    QDBusConnection bus = QDBusConnection::connectToBus(sessionBusAddress, QStringLiteral("qvtest-a11y-watch"));
    const bool up = serveUntil([&] { return bus.interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus")).value(); });
    QDBusConnection::disconnectFromBus(QStringLiteral("qvtest-a11y-watch"));
    return up;
}

void XvfbDisplay::stop()
{
    if (launcher_.state() != QProcess::NotRunning) {
        // It ends with its session bus, taking its accessibility bus along.
        if (!launcher_.waitForFinished(3000)) {
            launcher_.terminate();
            if (!launcher_.waitForFinished(3000))
                launcher_.kill();
        }
    }
    if (xvfb_.state() != QProcess::NotRunning) {
        // Terminated, Xvfb removes its lock and socket; killed, it leaves
        // them for the next Xvfb to clear, which races with others starting
        // at the same moment (two of them then share a display number).
        // A compositor ends its XWayland the same way.
        xvfb_.terminate();
        if (!xvfb_.waitForFinished(5000)) {
            xvfb_.kill();
            xvfb_.waitForFinished(5000);
        }
    }
    for (QProcess* p : {&accessibilityX_, &compositorBus_}) {
        if (p->state() != QProcess::NotRunning) {
            p->terminate();
            p->waitForFinished(5000);
        }
    }
    xauthority_.clear();
    if (!runtimeDir_.isEmpty())
        QDir(runtimeDir_).removeRecursively();
}

QString XvfbDisplay::report()
{
    return QStringLiteral("%1 %2: %3; its output:\n%4")
        .arg(!desktop_.wayland()                                      ? QStringLiteral("Xvfb")
             : desktop_.compositor == Desktop::Compositor::Mutter ? QStringLiteral("mutter")
                                                                  : QStringLiteral("weston"),
             display_,
             xvfb_.state() == QProcess::Running ? QStringLiteral("running")
                                                : QStringLiteral("ended with %1").arg(xvfb_.exitCode()),
             QString::fromLocal8Bit(compositorLog_ + xvfb_.readAllStandardError() + xvfb_.readAllStandardOutput()));
}

QString XvfbDisplay::xdotool(const QStringList& args) const
{
    return runServing(QStringLiteral("xdotool"), args, xEnvironment());
}

QString XvfbDisplay::waitForWindow(const QString& title, int timeoutMs) const
{
    QString id;
    serveUntil(
        [&] {
            id = xdotool({QStringLiteral("search"), QStringLiteral("--name"), QLatin1Char('^') + title + QLatin1Char('$')})
                     .section(QLatin1Char('\n'), 0, 0);
            return !id.isEmpty();
        },
        timeoutMs);
    return id;
}

bool XvfbDisplay::answer(const QString& title, const QString& key) const
{
    const QString id = waitForWindow(title);
    if (id.isEmpty())
        return false;
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
    xdotool({QStringLiteral("key"), key});
    return true;
}

QString XvfbDisplay::runAccessibility(const QStringList& args) const
{
    QProcessEnvironment e = xEnvironment(accessibilityDisplay());
    e.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), sessionBus_);
    e.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    return runServing(python(), QStringList{QStringLiteral("-c"), QLatin1String(kAtSpiScript)} + args, e);
}

std::vector<AccessibleMessageBox> XvfbDisplay::messageBoxes() const
{
    std::vector<AccessibleMessageBox> boxes;
    const QJsonArray found = QJsonDocument::fromJson(runAccessibility({QStringLiteral("boxes")}).toUtf8()).array();
    for (const QJsonValue& v : found) {
        const QJsonObject o = v.toObject();
        AccessibleMessageBox box;
        box.text = o.value(QStringLiteral("text")).toString();
        for (const QJsonValue& b : o.value(QStringLiteral("buttons")).toArray())
            box.buttons << b.toString();
        box.defaultButton = o.value(QStringLiteral("default")).toString();
        boxes.push_back(box);
    }
    return boxes;
}

std::optional<AccessibleMessageBox> XvfbDisplay::waitForMessageBox(int timeoutMs) const
{
    std::optional<AccessibleMessageBox> box;
    serveUntil(
        [&] {
            const auto boxes = messageBoxes();
            if (!boxes.empty())
                box = boxes.front();
            return box.has_value();
        },
        timeoutMs);
    return box;
}

bool XvfbDisplay::press(const QString& button) const
{
    return runAccessibility({QStringLiteral("press"), button}) == QLatin1String("pressed");
}

std::vector<AccessibleWindow> XvfbDisplay::accessibleWindows(const QString& title) const
{
    auto rect = [](const QJsonValue& v) {
        const QJsonArray a = v.toArray();
        return QRect(a.at(0).toInt(), a.at(1).toInt(), a.at(2).toInt(), a.at(3).toInt());
    };
    std::vector<AccessibleWindow> windows;
    const QJsonArray found = QJsonDocument::fromJson(runAccessibility({QStringLiteral("window"), title}).toUtf8()).array();
    for (const QJsonValue& v : found) {
        const QJsonObject o = v.toObject();
        AccessibleWindow w{o.value(QStringLiteral("title")).toString(), rect(o.value(QStringLiteral("extents"))), {}};
        for (const QJsonValue& c : o.value(QStringLiteral("widgets")).toArray()) {
            const QJsonObject x = c.toObject();
            AccessibleWidget widget{x.value(QStringLiteral("role")).toString(), x.value(QStringLiteral("name")).toString(),
                                    x.value(QStringLiteral("description")).toString(), rect(x.value(QStringLiteral("extents"))),
                                    {}};
            for (const QJsonValue& st : x.value(QStringLiteral("states")).toArray())
                widget.states << st.toString();
            w.widgets.push_back(widget);
        }
        windows.push_back(w);
    }
    return windows;
}

std::optional<AccessibleWindow> XvfbDisplay::waitForAccessibleWindow(const QString& title, int timeoutMs) const
{
    std::optional<AccessibleWindow> window;
    serveUntil(
        [&] {
            const auto found = accessibleWindows(title);
            if (!found.empty())
                window = found.front();
            return window.has_value();
        },
        timeoutMs);
    return window;
}

bool XvfbDisplay::act(const QString& title, const QString& role, const QString& name, const QString& action) const
{
    return runAccessibility({QStringLiteral("act"), title, role, name, action}) == QLatin1String("done");
}

std::vector<AccessibleWidget> AccessibleWindow::all(const QString& role) const
{
    std::vector<AccessibleWidget> found;
    for (const AccessibleWidget& w : widgets)
        if (w.role == role)
            found.push_back(w);
    return found;
}

std::optional<AccessibleWidget> AccessibleWindow::find(const QString& role, const QString& name) const
{
    for (const AccessibleWidget& w : widgets)
        if (w.role == role && w.name == name)
            return w;
    return std::nullopt;
}
