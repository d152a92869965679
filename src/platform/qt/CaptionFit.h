#pragma once
// Captions that never clip. The windows are laid out in twips from their
// design fonts; a substitute font (no Tahoma or MS Sans Serif on the
// desktop) or a scaled screen may need more room than the design gave. A
// push button or single-line label whose text does not fit its designed
// box with the font it really uses grows to fit; the designed box stays the
// least it gets.

class QWidget;

namespace qv::platform {

// How the window may make room for a grown control.
enum class WindowGrowth {
    Grow,   // the window widens and heightens to keep its design margins
    Fixed,  // the window keeps its size (a picture fills it): the control grows inside it only
};

// Grows every shown button and single-line label of the window that its
// caption does not fit: to the right, pushing the controls beside it in the
// same row along, then the window with them (keeping the design's right and
// bottom margins). Call after the captions change; the window's fixed size
// is updated. Word-wrapped labels are left alone: they wrap.
void fitCaptions(QWidget* window, WindowGrowth growth);

// The width a caption needs in this widget (its size hint, which counts the
// font it really uses, its style's frame and padding, a mnemonic's "&").
int neededWidth(const QWidget* control);

}  // namespace qv::platform
