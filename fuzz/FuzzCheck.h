#pragma once
// What the fuzz targets share: a check that stops the run with a message
// libFuzzer reports as a crash (so the input is saved), and the comparison of
// two Variants that counts a NaN as equal to itself.

#include "core/Variant.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

namespace qv::fuzz {

// Aborts with what when holds is false; libFuzzer keeps the input.
inline void check(bool holds, const char* what, const QString& detail = QString())
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n%s\n", what, qPrintable(detail));
    std::abort();
}

inline bool sameVariant(const Variant& a, const Variant& b)
{
    return a == b || (a.type() == b.type() && a.debugText() == b.debugText());
}

}  // namespace qv::fuzz
