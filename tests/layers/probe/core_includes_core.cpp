// Compiled with the core layer's include roots only: a header of its own
// layer is found.
#include "core/Variant.h"

int coreProbe() { return qv::Variant::longValue(1).toLong(); }
