/*
 * Helpers for where windows may go: whether the platform's window positions count as real, which
 * screen a new window opens on, centring on it, and every screen's work area in twips.
 */
#include "platform/qt/QtScreens.h"

#include "platform/qt/FramePosition.h"
#include "platform/qt/QtPlacementWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace qv::platform {

bool windowPositionsAreReal()
{
    const QString platform = QGuiApplication::platformName();
    // On offscreen, minimal* and wayland* platforms, positions are not treated as real.
    return platform != QLatin1String("offscreen") && !platform.startsWith(QLatin1String("minimal"))
        && !platform.startsWith(QLatin1String("wayland"));
}

QScreen* defaultScreen()
{
    // The focused window's screen comes first, then the primary screen; with neither, centring
    // does nothing.
    if (const QWindow* active = QGuiApplication::focusWindow(); active && active->screen())
        return active->screen();
    return QGuiApplication::primaryScreen();
}

void centreOnDefaultScreen(QWidget* window)
{
    const QScreen* screen = defaultScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Centres the client size inside the available area, e.g. width 1920 and window 380 gives x =
    // 0 + 770.
    moveFrameTo(window, {area.x() + (area.width() - window->width()) / 2, area.y() + (area.height() - window->height()) / 2});
}

std::vector<ScreenArea> workAreasInTwips(const QWidget* window)
{
    std::vector<ScreenArea> areas;
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect a = s->availableGeometry();
        // Every screen is converted with this one window's DPI.
        areas.push_back({pixelsToTwips(window, a.x()), pixelsToTwips(window, a.y()), pixelsToTwips(window, a.width()),
                         pixelsToTwips(window, a.height())});
    }
    return areas;
}

}  // namespace qv::platform
