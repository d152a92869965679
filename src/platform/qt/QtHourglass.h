#pragma once
// The hourglass and the mouse pointer of a Qt GUI application. In a process
// without a GUI application (a tool, a test) every member does nothing.

#include "db/Hourglass.h"

namespace qv::platform {

class QtHourglass : public db::Hourglass {
public:
    void show() override;
    void restore() override;
    // Puts back the default pointer, however many busy pointers code set.
    static void resetMousePointer();
};

}  // namespace qv::platform
