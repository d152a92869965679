#pragma once
// What bringing a window to the front under an owner needs of the window
// system. Window handles are the platform's window ids (X11 window ids) as
// 32-bit integers; 0 is "no window".

#include <cstdint>

namespace qv {

class WindowOwner {
public:
    virtual ~WindowOwner() = default;
    // The owner (transient parent) of the window hWnd; 0 for none, or when
    // hWnd is not a window of this process.
    virtual std::int32_t owner(std::int32_t hWnd) = 0;
    // Makes hWndOwner (a window of this or of another process; 0 for none)
    // the owner of hWnd. Does nothing when hWnd is not a window of this
    // process.
    virtual void setOwner(std::int32_t hWnd, std::int32_t hWndOwner) = 0;
    // Raises hWnd and asks the window system to activate it.
    virtual void bringToForeground(std::int32_t hWnd) = 0;
    // Gives the keyboard focus to hWnd, a window of this or of another
    // process. Nothing happens for a handle that names no window.
    virtual void giveFocus(std::int32_t hWnd) { (void)hWnd; }
};

}  // namespace qv
