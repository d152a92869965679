#pragma once
// Keeps the parsed form of recently read settings files, keyed by their exact
// bytes. A reader still reads the whole file every time (a change made within
// the file system's timestamp granularity must be seen); only when the bytes
// are the very bytes parsed before is the parse reused.

#include "config/ProfileDocument.h"
#include "config/ProfileEncoding.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace qv::profile {

struct LoadedProfile {
    QByteArray bytes;
    TextEncoding encoding = TextEncoding::Utf8;
    bool utf8Bom = false;
    ProfileDocument document;
};

// The parse of bytes, the file at path's current content: reused when the
// last parse kept for path was of identical bytes, made (and kept) otherwise.
// Never fails. Safe to call from several threads.
std::shared_ptr<const LoadedProfile> loadProfile(const QString& path, const QByteArray& bytes);

}  // namespace qv::profile
