#pragma once
// The client's application object (objApp) as the about window reads it:
// late-bound, one member at a time (Title, Major, Minor, Revision). A read
// may wait for the client (other calls are served meanwhile), but not
// without bound.

#include <QString>

#include <optional>

namespace qv {

class AppObject {
public:
    virtual ~AppObject() = default;
    // The member as a text; nullopt when the read failed (no such member,
    // the object or its client gone, no answer in time, no text form).
    virtual std::optional<QString> readText(const QString& member) const = 0;
};

}  // namespace qv
