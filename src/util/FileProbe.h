#pragma once
// What the existence tests ask of the file system and the event loop: file
// length, attributes, a directory listing, processing pending window
// messages and short waits. platform/posix/LinuxFileProbe is the real one.

#include <QString>

#include <cstdint>
#include <optional>

namespace qv {

class FileProbe {
public:
    virtual ~FileProbe() = default;
    // The file's length in bytes; a directory has length 0. nullopt when the
    // query fails (no such file, no access, a drive that does not answer).
    virtual std::optional<std::int64_t> fileLength(const QString& path) = 0;
    virtual bool isDirectory(const QString& path) = 0;
    // The file's attributes (util/DosAttributes.h); nullopt when the query
    // fails.
    virtual std::optional<std::uint32_t> attributes(const QString& path) = 0;
    // True when listing pattern (a path whose last part may hold '*' and
    // '?') finds a normal file: not a directory, not hidden, not system.
    virtual bool findsNormalFile(const QString& pattern) = 0;
    virtual void processPendingEvents() = 0;
    // Sleeps ms milliseconds; 0 gives up the rest of the time slice.
    virtual void sleepMs(int ms) = 0;
};

}  // namespace qv
