#pragma once

#include <QStringList>

namespace qvctl {

const char* usage();
// Runs one command line (without the program name); returns the exit code.
// Throws ClientError for a failed call, std::invalid_argument for bad usage.
int run(const QStringList& args);

}  // namespace qvctl
