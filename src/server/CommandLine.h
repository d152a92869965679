#pragma once
// The server's own command line: --help and --version answer and end the
// process before any window system or bus is touched; anything else is
// refused. The bus starts the server without arguments.

#include <optional>

namespace qv {

// The exit status when the command line has been answered (0 for --help or
// --version, 2 for a usage error); nothing when the server is to run.
std::optional<int> answerCommandLine(int argc, char* argv[]);

}  // namespace qv
