#pragma once
// The animation clips of the progress window: one clip file per member of
// enumAnimation, in the program directory.

#include <QString>

#include <cstdint>

namespace qv {

enum enumAnimation : std::int32_t {
    ANIMATION_NOTHING = 0,
    ANIMATION_MOVE = 1,
    ANIMATION_DELETE = 2,
    ANIMATION_EDIT = 3,
    ANIMATION_INSERT = 4,
    ANIMATION_COPY = 5,
    ANIMATION_PRINT = 6,
    ANIMATION_SEARCH = 7,
    ANIMATION_OVERWRITE = 8,
};

// The clip file name of a member ("qvCopy.Avi"); empty for ANIMATION_NOTHING
// and for values outside the enumeration.
inline QString animationClipFile(std::int32_t eAnimation)
{
    static const char* const names[] = {"",           "qvMove.Avi",  "qvDel.Avi",  "qvWork.Avi", "qvIns.Avi",
                                        "qvCopy.Avi", "qvPrint.Avi", "qvFind.Avi", "qvOver.Avi"};
    if (eAnimation < 0 || eAnimation > ANIMATION_OVERWRITE)
        return {};
    return QLatin1String(names[eAnimation]);
}

}  // namespace qv
