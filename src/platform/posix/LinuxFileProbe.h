#pragma once
// The file queries and waits of the existence tests on a POSIX file system.

#include "util/FileProbe.h"

#include <QStringView>

namespace qv {

class LinuxFileProbe : public FileProbe {
public:
    std::optional<std::int64_t> fileLength(const QString& path) override;
    bool isDirectory(const QString& path) override;
    std::optional<std::uint32_t> attributes(const QString& path) override;
    // Names are compared exactly (letter case counts, as it does for opening
    // the file afterwards); "*.*" matches every name, as on the former
    // platform. Wildcards only in the last part of the path.
    bool findsNormalFile(const QString& pattern) override;
    // Processes pending events when an application object exists.
    void processPendingEvents() override;
    void sleepMs(int ms) override;
};

// Wildcard match of a whole name: '*' any run of characters, '?' one.
bool wildcardMatches(QStringView pattern, QStringView name);

}  // namespace qv
