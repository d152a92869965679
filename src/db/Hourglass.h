#pragma once
// The application-wide hourglass pointer for the time of a blocking wait.
// The real one belongs to the window system (platform/qt/QtHourglass); a
// process without windows has none.

namespace qv::db {

class Hourglass {
public:
    virtual ~Hourglass() = default;
    // Shows the hourglass over every window of the process.
    virtual void show() = 0;
    // Puts back the pointer that was there before the matching show().
    virtual void restore() = 0;
};

// Shows the hourglass while the object lives; nullptr: no hourglass.
class ScopedHourglass {
public:
    explicit ScopedHourglass(Hourglass* hourglass) : hourglass_(hourglass)
    {
        if (hourglass_)
            hourglass_->show();
    }
    ~ScopedHourglass()
    {
        if (hourglass_)
            hourglass_->restore();
    }
    ScopedHourglass(const ScopedHourglass&) = delete;
    ScopedHourglass& operator=(const ScopedHourglass&) = delete;

private:
    Hourglass* hourglass_;
};

}  // namespace qv::db
