#include "errors/HiddenProgressWindows.h"

#include <exception>

namespace qv::errors {

HiddenProgressWindows::HiddenProgressWindows(const ProgressWindows* registry)
{
    if (!registry)
        return;
    std::vector<std::weak_ptr<ProgressWindow>> entries;
    try {
        entries = registry->registered();
    } catch (...) {
        return;  // style (a): nothing could be hidden, the message is shown anyway
    }
    for (const auto& entry : entries) {
        // Style (a): a failing entry is passed over and the loop goes on.
        try {
            const auto window = entry.lock();
            if (!window)
                continue;  // an entry without a window
            const bool visible = window->isVisible();
            if (visible)
                wasVisible_.push_back(entry);
            window->hide();
        } catch (...) {
        }
    }
}

HiddenProgressWindows::~HiddenProgressWindows()
{
    try {
        restore();
    } catch (...) {
        // Only reached while another failure is already on its way out.
    }
}

void HiddenProgressWindows::restore()
{
    if (restored_)
        return;
    restored_ = true;
    std::exception_ptr firstFailure;
    for (const auto& entry : wasVisible_) {
        const auto window = entry.lock();
        if (!window)
            continue;  // released while the message was open
        try {
            window->show();
        } catch (...) {
            if (!firstFailure)
                firstFailure = std::current_exception();
        }
    }
    wasVisible_.clear();
    if (firstFailure)
        std::rethrow_exception(firstFailure);
}

}  // namespace qv::errors
