#pragma once

#include "Commands.h"

#include <cstdint>
#include <optional>

namespace qvctl {

// registry keys|delete-key|get|set|create|entries|delete-entry ROOT PATH ...
// The registry members of qv_Misc; exit status 0 when the member returned
// True (get: always 0), 1 otherwise. A value to set is text as typed unless
// a prefix of the value syntax says otherwise ("i:12").
Action prepareRegistry(const QStringList& args);

// A root as a number or a name (HKEY_CURRENT_USER, HKCU, user-opt, ...;
// any case); nullopt for an unknown name.
std::optional<std::int32_t> parseRegistryRoot(const QString& word);

}  // namespace qvctl
