#pragma once

#include <QStringList>

namespace qv::client {
class Connection;
}

namespace qvctl {

// post send [FIELD=VALUE...] [--receive-off]
// post monitor [--count N] [--set FIELD=VALUE]... [--sendback]
int runPost(qv::client::Connection& c, const QStringList& args);

}  // namespace qvctl
