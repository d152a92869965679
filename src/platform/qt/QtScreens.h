#pragma once
// The desktop's screens as the server's windows see them: whether a
// window's position is real at all, where a window goes that has no place
// of its own, and the work areas a stored place must lie in.

#include "core/PlacementWindow.h"

#include <vector>

class QScreen;
class QWidget;

namespace qv::platform {

// False on the platforms without a desktop (offscreen, minimal) and on
// native Wayland, where the compositor places every window and a window
// reads its own position as (0, 0).
bool windowPositionsAreReal();

// The screen of the active window, else the primary one (nullptr without
// any screen).
QScreen* defaultScreen();

// Centres the top-level widget in the work area of defaultScreen().
void centreOnDefaultScreen(QWidget* window);

// The work area of every screen, in twips of the widget's logical DPI.
std::vector<ScreenArea> workAreasInTwips(const QWidget* window);

}  // namespace qv::platform
