#pragma once
// The skin engine: what paints the server's windows in the suite's visual
// style. modSkinOnly (SkinOnly.h) drives it through exactly these six
// members, in the order its settings call for; SkinQtEngine is the real one
// (Qt style sheets from .cjstyles files), and tests put a recording engine in
// its place.
//
// Every member reports failure by its result (false) rather than by an
// exception; a caller that meets a failing member stops there and keeps what
// was applied before.

#include <QString>

#include <cstdint>

namespace qv {

// A window as the engine knows it: its native window id (an X11 window id
// under xcb), as QWidget::winId() gives it; 0 names no window.
using SkinWindowHandle = quintptr;

// Bits of the apply options (member 1). What the server asks for is
// kSkinApplyAll (15) or kSkinApplyContent (12).
inline constexpr std::int32_t kSkinApplyFrame = 1;    // the window's frame
inline constexpr std::int32_t kSkinApplyMetrics = 2;  // frame metrics (caption height, borders)
inline constexpr std::int32_t kSkinApplyColors = 4;   // the window's colours
inline constexpr std::int32_t kSkinApplyControls = 8; // the controls inside the window
inline constexpr std::int32_t kSkinApplyContent = kSkinApplyColors | kSkinApplyControls;
inline constexpr std::int32_t kSkinApplyAll = kSkinApplyContent | kSkinApplyFrame | kSkinApplyMetrics;

class SkinEngine {
public:
    virtual ~SkinEngine() = default;

    // Member 1, read: the apply options (kSkinApply... bits).
    virtual std::int32_t applyOptions() const = 0;
    // Member 1, write.
    virtual bool setApplyOptions(std::int32_t options) = 0;

    // Member 2: makes section `section` of style file `stylePath` the current
    // style and paints every window the style is applied to with it. A file
    // that cannot be read, that is not a style file or that lacks the section
    // fails; the current style then stays as it was.
    virtual bool loadSkin(const QString& stylePath, const QString& section) = 0;

    // Member 3: paints window hWnd with the current style from now on (also
    // with every style loaded later), until removeWindow. Fails for a handle
    // that names no window of this process.
    virtual bool applyWindow(SkinWindowHandle hWnd) = 0;

    // Member 5, write: true lets the engine paint every window of the process
    // as soon as it is shown, without an applyWindow.
    virtual bool setAutoApply(bool autoApply) = 0;

    // Member 6: stops painting window hWnd and gives it back its own look.
    // A window the style is not applied to is left as it is (not a failure).
    virtual bool removeWindow(SkinWindowHandle hWnd) = 0;

    // Member 9: windows and controls of class sClassName are never painted
    // by the engine.
    virtual bool excludeWindowClass(const QString& sClassName) = 0;

    // The window that holds the engine (the container of the control), 0
    // when there is none.
    virtual SkinWindowHandle hostWindow() const = 0;
};

}  // namespace qv
