#pragma once
// The registry of progress windows as the error service sees it: the windows
// of all live meters in registry order, which a message hides while it is
// shown and shows again afterwards.

#include <memory>
#include <vector>

namespace qv::errors {

class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    // Each may throw (AutomationError) when the window cannot be reached.
    virtual bool isVisible() const = 0;
    virtual void hide() = 0;
    virtual void show() = 0;  // not modal
};

class ProgressWindows {
public:
    virtual ~ProgressWindows() = default;
    // The registered windows in registry order. An entry whose window is gone
    // is an expired pointer. Other clients' calls run while a message is
    // open, so a window may go away between hiding and showing again; the
    // weak pointers let the service notice that.
    virtual std::vector<std::weak_ptr<ProgressWindow>> registered() const = 0;
};

}  // namespace qv::errors
