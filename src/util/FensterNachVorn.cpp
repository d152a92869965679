/*
 * Brings a window forward above a chosen owner by swapping its owner only for the foreground call,
 * then restoring it.
 */
#include "util/FensterNachVorn.h"

#include "core/WindowOwner.h"

namespace qv {

void FensterNachVorn(WindowOwner& windows, std::int32_t hWndOwner, std::int32_t hWnd)
{
    const std::int32_t former = windows.owner(hWnd);
    windows.setOwner(hWnd, hWndOwner);
    windows.bringToForeground(hWnd);
    windows.setOwner(hWnd, former);
}

}  // namespace qv
