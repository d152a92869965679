#pragma once
// The process-wide registry of progress windows: the windows of all live
// meters of all clients, in the order the meters were created. The error
// service hides the visible ones while a message is open.

#include "core/OneThread.h"
#include "errors/ProgressWindows.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qv {

class MeterRegistry : public errors::ProgressWindows {
public:
    // Appends a meter's window; returns its position (1-based, iMeterIndex).
    std::int16_t add(const std::shared_ptr<errors::ProgressWindow>& window);
    // Removes that window's entry; the others keep their order. Unknown
    // windows are ignored.
    void remove(const errors::ProgressWindow* window);
    std::int16_t count() const { return static_cast<std::int16_t>(entries_.size()); }

    std::vector<std::weak_ptr<errors::ProgressWindow>> registered() const override { return entries_; }

private:
    std::vector<std::weak_ptr<errors::ProgressWindow>> entries_;
    OneThread thread_;
};

}  // namespace qv
