#pragma once
// How qvctl writes automation values on its command line and prints them.
//   s:text  i:123 (Long)  n:12 (Integer)  d:1.5 (Double)  f:1.5 (Single)
//   b:true  y:7 (Byte)  empty  null  missing  o:<bus name>:<path> (an
//   object; o:<path> without a bus name; the path and the bus name must
//   be valid on the bus)
// Without a prefix: true/false is a Boolean, a whole number a Long, another
// number a Double, anything else a String.

#include "core/Variant.h"

#include <QString>

namespace qvctl {

// Throws std::invalid_argument with a message for a malformed value.
qv::Variant parseValue(const QString& text);
// A value for a command that writes text (settings set, registry set): what
// was typed, as text, unless it begins with one of the prefixes above
// ("i:12", "s:i:12" for the text "i:12"); the words true, empty, null and
// numbers stay text.
qv::Variant parseTextValue(const QString& text);
QString formatValue(const qv::Variant& v);

}  // namespace qvctl
