#pragma once
// The client's application object (objApp of AppInfo_Show) as the about
// window reads it: each member read late-bound through the reader, a read
// that fails (no such member, the client gone, no answer in time) is a
// missing value, which the about window skips.

#include "automation/server/ClientErrorObject.h"
#include "core/AutomationError.h"
#include "dialogs/AppObject.h"

namespace qv {

class ClientAppObject : public AppObject {
public:
    ClientAppObject(const ClientObjectReader& reader, ObjectRef object) : reader_(reader), object_(std::move(object)) {}

    std::optional<QString> readText(const QString& member) const override
    {
        try {
            return reader_.readText(object_, member);
        } catch (const AutomationError&) {
            return std::nullopt;
        }
    }

private:
    const ClientObjectReader& reader_;
    ObjectRef object_;
};

}  // namespace qv
