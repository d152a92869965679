#pragma once

#include <QStringList>

namespace qv::client {
class Connection;
}

namespace qvctl {

// error NUMBER [--description D] [--source S] [--text T] [--title T]
//       [--style emi|emw|msg]
// Shows the server's error message for an error object made of these values
// and prints the button pressed as "Retry (4)".
int runError(qv::client::Connection& c, const QStringList& args);

}  // namespace qvctl
