#pragma once
// What the window-placement routines need of a window. Coordinates are twips
// (pixels * 1440 / logical DPI), as the stored placement records use them.

#include <QString>

#include <vector>

namespace qv {

enum class WindowState { Normal = 0, Minimized = 1, Maximized = 2 };

// A rectangle of the desktop in twips (a screen's work area).
struct ScreenArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

enum class BorderStyle { None = 0, FixedSingle = 1, Sizable = 2, FixedDialog = 3, FixedToolWindow = 4, SizableToolWindow = 5 };

class PlacementWindow {
public:
    virtual ~PlacementWindow() = default;
    virtual int left() const = 0;
    virtual int top() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual WindowState windowState() const = 0;
    virtual BorderStyle borderStyle() const = 0;
    // The placement tag, "<version>|<key>" (the window's link topic).
    virtual QString placementTag() const = 0;
    virtual void move(int left, int top) = 0;
    virtual void move(int left, int top, int width, int height) = 0;
    virtual void setWindowState(WindowState state) = 0;
    virtual void refresh() = 0;
    // The screen the window is on, in twips.
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    // The work area (the screen without panels) of every screen, in desktop
    // coordinates; empty when nothing is known of the screens.
    virtual std::vector<ScreenArea> workAreas() const = 0;
    // Whether the window's position is where a user sees it: false when it
    // is drawn off screen (no display) and where the compositor alone
    // places windows (a native Wayland window always reads (0, 0)).
    virtual bool positionIsReal() const = 0;
};

}  // namespace qv
