#pragma once

#include <QStringList>

namespace qv::client {
class Connection;
}

namespace qvctl {

// clip set|get|clear AREA ..., clip count LIST, clip text TEXT, clip like:
// the storage areas all applications share, the ID count of a list, and
// the desktop's clipboard text.
int runClip(qv::client::Connection& c, const QStringList& args);

}  // namespace qvctl
