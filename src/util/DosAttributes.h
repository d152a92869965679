#pragma once
// The file attributes of the suite's former platform (read-only, hidden,
// system, directory, archive) for a Linux file, the way Samba presents Linux
// files to Windows clients:
//
// - A file may carry the extended attribute "user.DOSATTRIB" (written by
//   Samba, or by hand: setfattr -n user.DOSATTRIB -v 0x20 FILE). Its value
//   starts with the attributes as a hex text "0x..." (Samba's newer binary
//   form keeps that text in front); when it is there, it decides hidden,
//   system and archive.
// - Without it, a regular file counts as "archive" (a file that has not been
//   backed up, which on the former platform almost every file was).
// - Read-only comes from the permission bits: a file without the owner's
//   write bit. A directory never counts as read-only.
// - Hidden also follows the Linux convention: a name that starts with '.'.
// - Directory comes from the file's type.
// File systems without extended attributes (or a value that is no hex
// text) simply fall back to the rules without it.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace qv::dosattr {

constexpr std::uint32_t ReadOnly = 1;
constexpr std::uint32_t Hidden = 2;
constexpr std::uint32_t System = 4;
constexpr std::uint32_t Directory = 16;
constexpr std::uint32_t Archive = 32;
// What counts as an existing file for the existence tests.
constexpr std::uint32_t FileMask = ReadOnly | Hidden | System | Archive;

// The attributes of path (symbolic links followed); nullopt when the file
// cannot be looked at (missing, no access to its folder).
std::optional<std::uint32_t> attributesOf(const QString& path);

// The attribute bits of a "user.DOSATTRIB" value; nullopt when it does not
// start with a hex text "0x...".
std::optional<std::uint32_t> parseDosAttrib(const QByteArray& value);

}  // namespace qv::dosattr
