#include "meter/MeterRegistry.h"

#include <algorithm>

namespace qv {

std::int16_t MeterRegistry::add(const std::shared_ptr<errors::ProgressWindow>& window)
{
    thread_.check(Q_FUNC_INFO);
    entries_.push_back(window);
    return count();
}

void MeterRegistry::remove(const errors::ProgressWindow* window)
{
    thread_.check(Q_FUNC_INFO);
    // An entry whose window already went is dropped as well.
    std::erase_if(entries_, [window](const std::weak_ptr<errors::ProgressWindow>& e) {
        const auto w = e.lock();
        return !w || w.get() == window;
    });
}

}  // namespace qv
