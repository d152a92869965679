#pragma once
// Opening an address in the user's web browser: the desktop's handler for
// it (xdg-open), never a shell command line. An address without a scheme
// ("www.example.de") is taken as a web address.

#include <QString>

namespace qv::platform {

// False when the desktop could not open it.
bool openInBrowser(const QString& address);

}  // namespace qv::platform
