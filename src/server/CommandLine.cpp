/*
 * Answers the server's command line before anything else runs. A returned value is the exit code
 * to end with. An empty result means no argument was given.
 */
#include "server/CommandLine.h"

#include <cstdio>
#include <cstring>

namespace qv {

namespace {

// What --help prints; the man page qv_Runtime(1) is made from it.
const char kUsage[] =
    "Usage: qv_Runtime [--help] [--version]\n"
    "The shared runtime server of the qv suite's applications: settings file,\n"
    "current user, post bus, translation, progress meter, error messages, shared\n"
    "clipboard, message, splash and about windows, web shortcuts, folder picker,\n"
    "registry settings and the system's locale. The D-Bus session bus starts it on\n"
    "the first request for qv_Runtime.Server; it ends a few seconds after the last\n"
    "client let go. It is not started by hand; qvctl(1) talks to it from the\n"
    "command line.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "Environment:\n"
    "  QV_RUNTIME_IDLE_GRACE_MS  how long the server stays once nothing holds it,\n"
    "                            in milliseconds (3000)\n"
    "  QV_WINDIR                 the folder of the settings file\n"
    "                            (~/.config/qv_Runtime)\n"
    "  QV_REGISTRY               the registry store\n"
    "                            (~/.local/share/qv_Runtime/registry.sqlite)\n"
    "  QV_SYSTEM_ROOT            the root the locale configuration is read under (/)\n"
    "  QV_PEER_AUTH_TIMEOUT_MS   how long a direct connection may take to\n"
    "                            authenticate, in milliseconds (5000)\n"
    "Without DISPLAY and WAYLAND_DISPLAY the windows are drawn off screen and every\n"
    "message box answers itself with its default button.\n";

}  // namespace

std::optional<int> answerCommandLine(int argc, char* argv[])
{
    // With no arguments at all, nothing is printed.
    if (argc < 2)
        return std::nullopt;
    const char* arg = argv[1];
    // Help and version are recognised only as the single argument. So "--help foo" is not help: it
    // falls through to the error below, which names '--help' as the unknown argument, because only
    // argv[1] is ever reported.
    if (argc == 2 && (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(arg, "--version") == 0) {
        // QV_VERSION has to be defined when this file is built; it is printed with %s.
        std::printf("qv_Runtime %s\n", QV_VERSION);
        return 0;
    }
    // Every other case writes the message and the full usage to stderr instead of stdout and
    // returns 2, which sets it apart from the 0 of help and version.
    std::fprintf(stderr, "qv_Runtime: unknown argument '%s'\n%s", arg, kUsage);
    return 2;
}

}  // namespace qv
