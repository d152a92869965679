#pragma once
// Bringing one of the server's windows to the front of a client's window.

#include <cstdint>

namespace qv {

class WindowOwner;

// Makes hWndOwner the owner of hWnd for the moment it is brought to the
// foreground, so the window system puts it in front of that owner, then
// gives hWnd its former owner back. Failure style: ignore and go on (an
// unknown handle changes nothing).
void FensterNachVorn(WindowOwner& windows, std::int32_t hWndOwner, std::int32_t hWnd);

}  // namespace qv
