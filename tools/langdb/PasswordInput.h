#pragma once
// Reading a new password from standard input without showing it.

#include <QString>

#include <optional>

namespace qv::langdb {

// At a terminal: asks on standard error, with echo off, twice, and gives
// the password only when both agree (nullopt otherwise). From a pipe or a
// file: the first line, without its line break. nullopt at end of input.
std::optional<QString> readNewPasswordFromStdin();

}  // namespace qv::langdb
