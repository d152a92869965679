#pragma once
// Remembering where a window was: its position, size and window state are
// kept in the settings file, in the group named after the server's
// executable, under the window's placement key.
//
// A window's placement tag is "<version>|<key>" ("3.0|frmAllgMeter"); without
// "|" it is the key alone. The stored value is " 1200, 800, 6000, 4000,3.0"
// (twips, each number with a sign blank and a comma, then the version in
// upper case) or "maximized". A record of another version is not applied,
// so a redesigned window does not take an old size.

#include "config/Settings.h"
#include "core/PlacementWindow.h"

#include <QString>

namespace qv {

// Restores frm's placement from the settings (read with default "", so a
// missing entry is not written). Changes nothing when there is no record or
// its version differs from the tag's; applies the position only when the
// window stays reachable in one of the screens' work areas (500 twips
// margin; the window's screen when no work area is known); moves a window
// with a fixed border without resizing it. sKey empty: the tag's key.
// exeName: the server's executable name; the group is its part after the last
// ':', '\' or '/'. Failure style: ignore and go on - a failing step
// (a field that does not fit a 16-bit integer, ...) is skipped.
void FormPos_Lesen(Settings& settings, PlacementWindow& frm, const QString& sKey, const QString& exeName);

// Stores frm's placement: nothing for a minimized window or one whose
// position is not real (drawn off screen, placed by a Wayland compositor),
// "maximized" for a maximized one, else position and size with the tag's
// version. Failure style: ignore and go on.
void FormPos_Schreiben(Settings& settings, PlacementWindow& frm, const QString& sKey, const QString& exeName);

// The parts of a placement tag.
struct PlacementTag {
    QString version;  // as written in the tag
    QString key;
};
PlacementTag splitPlacementTag(const QString& tag);

// The settings group for a window placement: exeName after its last ':', '\'
// or '/'.
QString placementGroup(const QString& exeName);

}  // namespace qv
