#pragma once
// The name rules the registry settings share.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace qv::registry {

// The value name that stands for a key's unnamed default value.
inline const QString kStandard = QStringLiteral("(Standard)");

// Leading and trailing blanks (spaces only) removed.
QString trimBlanks(const QString& s);
// Trailing blanks (spaces only) removed.
QString trimTrailingBlanks(const QString& s);

// The name check: removes leading and trailing blanks from both names (in
// the caller's variables) and passes when the root is not 0 and both names
// are non-empty.
bool nameCheck(std::int32_t eHKey, QString& first, QString& second);

// A text as the platform reads it back: up to its first NUL.
QString upToFirstNul(const QString& s);

// The levels of a new key path: split at "\", each with trailing blanks
// removed, up to the first empty level; at most `limit` of them, so a path
// of a million levels is not split whole.
QStringList newKeyLevels(const QString& sNewKeyName, qsizetype limit);

}  // namespace qv::registry
