#pragma once
// The read path's lookup: one value found straight in a settings file's
// bytes. A read happens whenever any part of the server needs a setting, so
// it must cost little more than reading the file: it jumps from '[' to '['
// to find the group, compares ASCII names by folding ASCII letters, and
// decodes only what it cannot compare as bytes (a name with other
// characters) and the value it returns. The line structure can be read from
// the bytes in either encoding of ProfileEncoding.h: every byte that matters
// to it ('[', ']', '=', ';', blanks, line ends) is ASCII, and neither
// encoding uses an ASCII byte inside another character.

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace qv::profile {

// The value stored for key in group in a file of these bytes (trimmed,
// quotes still on), or nullopt when the group or the key is missing: what
// ProfileDocument(decodeProfileBytes(fileBytes).text).value(group, key)
// gives, by the same reading rules (see ProfileDocument.h).
std::optional<QString> findProfileValue(QByteArrayView fileBytes, QStringView group, QStringView key);

}  // namespace qv::profile
