#pragma once
// A post message as argument list: the fourteen fields in wire order, as
// PostReceive carries them and PostSend takes them first.

#include "core/PostMessage.h"
#include "core/Variant.h"

#include <vector>

namespace qv {

PostFields postMessageToArgs(const PostMessage& m);
// Left-out (missing) or absent fields are 0, empty, false or an empty variant.
PostMessage postMessageFromArgs(const std::vector<Variant>& args);

}  // namespace qv
