#pragma once
// The failure style "ignore and go on", in one place: a step whose failure
// must not stop the routine around it (a window that cannot be translated,
// placed or skinned is still a usable window).

#include "core/AutomationError.h"

#include <QLoggingCategory>

#include <exception>
#include <new>
#include <utility>

namespace qv {

// Runs step. When it fails with an AutomationError or any other
// std::exception, the failure is logged as a debug line of `category`
// naming `what`, and ignoreFailure returns false: the caller goes on.
// Running out of memory is not a failure of the step: std::bad_alloc passes
// through, as does anything that is not a std::exception.
template <class Step>
bool ignoreFailure(const QLoggingCategory& (*category)(), const char* what, Step&& step)
{
    try {
        std::forward<Step>(step)();
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const AutomationError& e) {
        qCDebug(category, "%s failed and was skipped: %s", what, qPrintable(e.busMessage()));
    } catch (const std::exception& e) {
        qCDebug(category, "%s failed and was skipped: %s", what, e.what());
    }
    return false;
}

}  // namespace qv
