#pragma once
// Which Qt platform the server's windows run on, decided from the
// session's environment before the QApplication is made (Qt reads
// QT_QPA_PLATFORM only then).
//
// A window can place itself, stay on top and raise itself only on X11. In
// a Wayland session the compositor does all three for native windows, and
// a native window reads its own position as (0, 0); so where the session
// also offers XWayland (DISPLAY beside WAYLAND_DISPLAY, as desktop sessions
// set them) the windows go through it. Without XWayland they run natively
// and work, placed by the compositor. Without any display they are drawn
// off screen. A platform the user named in QT_QPA_PLATFORM always wins.
//
// Header-only and QtCore-only, so the unit tests check the rule without a
// display.

#include <QByteArray>

#include <functional>

namespace qv {

// The value to give QT_QPA_PLATFORM, or empty to leave Qt's own choice.
// env: the value of an environment variable (empty when unset).
inline QByteArray chosenPlatform(const std::function<QByteArray(const char*)>& env)
{
    if (!env("QT_QPA_PLATFORM").isEmpty())
        return {};
    const bool x11 = !env("DISPLAY").isEmpty();
    const bool wayland = !env("WAYLAND_DISPLAY").isEmpty();
    if (wayland)
        return x11 ? QByteArrayLiteral("xcb") : QByteArrayLiteral("wayland");
    return x11 ? QByteArray() : QByteArrayLiteral("offscreen");
}

}  // namespace qv
