#pragma once
// Hides the visible progress windows while an error message is open and
// shows them again afterwards.
//
// Hiding: every registry entry is examined in registry order, its visibility
// recorded and the window hidden. Failure style: ignore and go on (an entry
// without a window, a window that cannot be read or hidden).
//
// Showing again: only the windows that were visible, and only those still
// alive: a window whose meter was released while the message was open is
// skipped, not a failure. A window that is alive but fails to show does not
// keep the others hidden; the first such failure is rethrown after all were
// tried, so the calling client learns of it.
//
// The visibility marks belong to one message (one object of this class), so
// a second message opened while the first waits for the user cannot mix up
// the first one's marks.

#include "errors/ProgressWindows.h"

#include <memory>
#include <vector>

namespace qv::errors {

class HiddenProgressWindows {
public:
    // Hides the windows of registry (nullptr: no registry, nothing to do).
    explicit HiddenProgressWindows(const ProgressWindows* registry);
    // Shows the recorded windows again unless restore() already did; errors
    // are swallowed here (a destructor must not throw).
    ~HiddenProgressWindows();
    HiddenProgressWindows(const HiddenProgressWindows&) = delete;
    HiddenProgressWindows& operator=(const HiddenProgressWindows&) = delete;

    // Shows the windows that were visible again; throws the first failure of
    // a live window after trying all of them. Does nothing the second time.
    void restore();

private:
    std::vector<std::weak_ptr<ProgressWindow>> wasVisible_;
    bool restored_ = false;
};

}  // namespace qv::errors
