#pragma once
// What a storage area holds, and what a qv_Clip object stores into one or
// fetches from one.

#include "clip/HeldObject.h"

#include <QString>

namespace qv::clip {

struct ClipFields {
    QString sModul;
    QString sIDList;
    QString sSQL;
    QString sFile;
    QString sTag;
    HeldObject oObject;
};

}  // namespace qv::clip
