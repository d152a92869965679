#include "server/CommandLine.h"

#include <cstdio>
#include <cstring>

namespace qv {

namespace {

const char kUsage[] =
    "Usage: qv_Runtime [--help] [--version]\n"
    "The shared runtime server of the qv suite's applications. The D-Bus session\n"
    "bus starts it on the first request for qv_Runtime.Server; it ends a few\n"
    "seconds after the last client let go (QV_RUNTIME_IDLE_GRACE_MS).\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n";

}  // namespace

std::optional<int> answerCommandLine(int argc, char* argv[])
{
    if (argc < 2)
        return std::nullopt;
    const char* arg = argv[1];
    if (argc == 2 && (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(arg, "--version") == 0) {
        std::printf("qv_Runtime %s\n", QV_VERSION);
        return 0;
    }
    std::fprintf(stderr, "qv_Runtime: unknown argument '%s'\n%s", arg, kUsage);
    return 2;
}

}  // namespace qv
