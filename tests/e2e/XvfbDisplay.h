#pragma once
// A real X display for the server's windows, used as a person (or a screen
// reader) uses it: an Xvfb of the test's own, keys and window titles through
// xdotool, and what assistive technology sees of the message boxes through
// AT-SPI: the accessibility bus of the test's session bus (started by
// at-spi-bus-launcher, as a desktop session does) read and operated by a
// small pyatspi script. Nothing in the server knows it is being tested.

#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// A message box as AT-SPI shows it.
struct AccessibleMessageBox {
    QString text;
    QStringList buttons;    // in the order the box lays them out
    QString defaultButton;  // the one Return presses
};

// Any accessible inside a window: role name as AT-SPI says it ("push
// button", "label", "check box", ...), its name and description (a
// tooltip), where it is on the screen, and its states ("focused",
// "checked", "default", "enabled", "showing").
struct AccessibleWidget {
    QString role;
    QString name;
    QString description;
    QRect extents;
    QStringList states;

    bool has(const QString& state) const { return states.contains(state); }
};

// A top-level window of the server as AT-SPI shows it.
struct AccessibleWindow {
    QString title;
    QRect extents;
    std::vector<AccessibleWidget> widgets;  // every accessible inside, depth first

    std::vector<AccessibleWidget> all(const QString& role) const;
    std::optional<AccessibleWidget> find(const QString& role, const QString& name) const;
};

// What the server draws on: an X server alone (Xvfb), or a Wayland
// compositor (headless) as a desktop session runs it, with an X server for
// X11 programs (XWayland) or without one. Weston's X window manager places
// X windows itself; mutter's (GNOME's) lets them place themselves, as KDE's
// does.
struct Desktop {
    enum class Kind { Xvfb, Wayland, WaylandWithoutX };
    enum class Compositor { Weston, Mutter };
    Kind kind = Kind::Xvfb;
    QSize screen{1024, 768};  // in device pixels
    QString scale;             // the server's QT_SCALE_FACTOR; empty: none
    Compositor compositor = Compositor::Weston;

    bool wayland() const { return kind != Kind::Xvfb; }
    bool x11() const { return kind != Kind::WaylandWithoutX; }
};

class XvfbDisplay {
public:
    XvfbDisplay() = default;
    explicit XvfbDisplay(Desktop desktop) : desktop_(std::move(desktop)) {}
    ~XvfbDisplay();

    // The programs a display (and, with accessibility, AT-SPI) needs that
    // are not installed; empty when everything is there.
    static QStringList missingTools(bool accessibility, const Desktop& desktop = {});

    // Starts Xvfb (or the compositor, and with it its X server); false when
    // it gave no display.
    bool start();
    // The X display (empty on a Wayland desktop without X).
    QString display() const { return display_; }
    // An environment whose X programs reach that display (XWayland under
    // mutter wants its cookie).
    QProcessEnvironment xEnvironment() const { return xEnvironment(display_); }
    const Desktop& desktop() const { return desktop_; }

    // What the server needs to draw on this display (and, with
    // accessibility, to offer its windows to AT-SPI).
    void prepareServerEnvironment(QProcessEnvironment& e, bool accessibility) const;
    // Starts the accessibility bus for the session bus at that address; call
    // before the server starts. False when it did not come up.
    bool startAccessibility(const QString& sessionBusAddress);
    // Ends what start() and startAccessibility() began (the session bus
    // should be gone first, so the launcher ends its own bus).
    void stop();

    // For the log of a failed test: whether Xvfb still runs, and what it said.
    QString report();

    // Runs xdotool on this display; its output.
    QString xdotool(const QStringList& args) const;
    // Waits for a window with exactly this title; its id (empty on timeout).
    // The waits are generous: a sanitizer build of the server on a busy
    // machine takes seconds to start and to show its first window.
    QString waitForWindow(const QString& title, int timeoutMs = 30000) const;
    // Waits for the window, focuses it and presses a key.
    bool answer(const QString& title, const QString& key) const;

    // The message boxes of the server as AT-SPI sees them now.
    std::vector<AccessibleMessageBox> messageBoxes() const;
    // Waits until the server shows a message box; nullopt on timeout.
    std::optional<AccessibleMessageBox> waitForMessageBox(int timeoutMs = 30000) const;
    // Presses the button of that label in the server's message box with the
    // button's accessible action. False when there is no such button.
    bool press(const QString& button) const;

    // The server's top-level windows with exactly this title, as AT-SPI
    // sees them now.
    std::vector<AccessibleWindow> accessibleWindows(const QString& title) const;
    // Waits until the server shows a window of this title; nullopt on timeout.
    std::optional<AccessibleWindow> waitForAccessibleWindow(const QString& title, int timeoutMs = 30000) const;
    // Runs an accessible action ("Press" for a button, "Toggle" for a check
    // box) on the accessible of that role and name in a window of that
    // title. False when there is none.
    bool act(const QString& title, const QString& role, const QString& name, const QString& action) const;

private:
    QString runAccessibility(const QStringList& args) const;

    bool startXvfb(QProcess& xvfb, QString& display);
    // The X display of the accessibility bus: the server's, or one of its
    // own where the server has none.
    QString accessibilityDisplay() const;
    bool startWeston();
    bool startMutter();
    // Waits until the compositor's socket is there and, with XWayland, its
    // log has named the X display in the text after `marker`.
    bool waitForCompositor(const QByteArray& marker);
    QProcessEnvironment xEnvironment(const QString& display) const;
    // The compositor's own runtime folder made; nullopt when it cannot be.
    std::optional<QProcessEnvironment> compositorEnvironment();

    Desktop desktop_;
    QProcess xvfb_;  // or the compositor
    QProcess compositorBus_;  // mutter's own session bus
    QString xauthority_;      // XWayland's cookie under mutter
    QProcess launcher_;
    QString display_;
    QString waylandDisplay_;
    QString runtimeDir_;  // the compositor's XDG_RUNTIME_DIR
    QProcess accessibilityX_;
    QString accessibilityDisplay_;
    QByteArray compositorLog_;
    QString sessionBus_;
    QString scriptPath_;
};

// Serves the test process's events (its bus connections, its exported
// objects) until done holds; false on timeout.
bool serveUntil(const std::function<bool()>& done, int timeoutMs = 10000);

// Makes `p` (before it starts) end when the test process ends, however that
// ends: a test that hangs and is killed leaves no bus, display or client of
// its own behind.
void endWithTheTest(QProcess& p);
