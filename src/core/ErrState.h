#pragma once
// The server's pending error: what a routine that traps its errors has
// caught, read by the error reporter and cleared after a handled failure.

#include <QString>

namespace qv {

struct ErrState {
    int number = 0;
    QString description;
    QString source;

    bool isSet() const { return number != 0; }
    void clear() { *this = ErrState{}; }
};

}  // namespace qv
