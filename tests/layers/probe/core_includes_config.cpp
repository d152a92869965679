// Compiled with the core layer's include roots only: a settings header lies
// in a layer above, so the compiler must not find it.
#include "config/Settings.h"

int coreProbe() { return 0; }
