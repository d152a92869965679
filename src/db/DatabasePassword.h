#pragma once
// The suite's standard database password: the password the suite's database
// files are encrypted with, used wherever a connect text says ";pwd=" alone.
//
// It is a setting: group "SYS", key "DBPasswort" of the settings file, so a
// site can give its databases another password. Without that entry the
// built-in value is used. The read never writes the built-in value into the
// settings file (a password does not belong in a file in the clear unless
// someone put it there).

#include <QString>

namespace qv {

class Settings;

namespace db {

inline constexpr const char* kPasswordGroup = "SYS";
inline constexpr const char* kPasswordKey = "DBPasswort";

// The built-in standard password (16 characters).
QString builtInStandardPassword();

// "SYS"/"DBPasswort" read through settings (with an empty default, so
// nothing is written back), or the built-in password when that is empty or
// settings is null.
QString standardPassword(Settings* settings);

}  // namespace db
}  // namespace qv
