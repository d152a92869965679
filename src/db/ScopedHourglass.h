#pragma once
// The application-wide hourglass pointer for the time of a blocking wait:
// shown when the object is made, the pointer before it restored when the
// object goes. Does nothing in a process without a GUI application.

namespace qv::db {

class ScopedHourglass {
public:
    ScopedHourglass();
    ~ScopedHourglass();
    ScopedHourglass(const ScopedHourglass&) = delete;
    ScopedHourglass& operator=(const ScopedHourglass&) = delete;

private:
    bool shown_ = false;
};

}  // namespace qv::db
