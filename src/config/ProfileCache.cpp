#include "config/ProfileCache.h"

#include <QList>
#include <QPair>

#include <mutex>

namespace qv::profile {

namespace {

// A handful of files are in use at a time (the settings file, perhaps one
// program key's file); the least recently used parse goes first.
constexpr qsizetype kMaxKept = 8;

struct Cache {
    std::mutex mutex;
    QList<QPair<QString, std::shared_ptr<const LoadedProfile>>> entries;  // most recent first
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

std::shared_ptr<const LoadedProfile> parse(const QByteArray& bytes)
{
    auto loaded = std::make_shared<LoadedProfile>();
    DecodedText decoded = decodeProfileBytes(bytes);
    loaded->bytes = bytes;
    loaded->encoding = decoded.encoding;
    loaded->utf8Bom = decoded.utf8Bom;
    loaded->document = ProfileDocument(decoded.text);
    return loaded;
}

}  // namespace

std::shared_ptr<const LoadedProfile> loadProfile(const QString& path, const QByteArray& bytes)
{
    Cache& c = cache();
    {
        std::lock_guard lock(c.mutex);
        for (qsizetype i = 0; i < c.entries.size(); ++i) {
            if (c.entries.at(i).first != path)
                continue;
            auto kept = c.entries.at(i).second;
            if (kept->bytes == bytes) {
                c.entries.move(i, 0);
                return kept;
            }
            c.entries.removeAt(i);
            break;
        }
    }
    auto fresh = parse(bytes);  // outside the lock: parsing is the slow part
    std::lock_guard lock(c.mutex);
    c.entries.removeIf([&](const auto& entry) { return entry.first == path; });
    c.entries.prepend({path, fresh});
    if (c.entries.size() > kMaxKept)
        c.entries.removeLast();
    return fresh;
}

}  // namespace qv::profile
