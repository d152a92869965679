#pragma once
// The caller's error object as the error service sees it: three members read
// late-bound from the client. A member that is missing or an object that has
// gone away makes that read fail; the error service does not catch such a
// failure, it reaches the calling client as the error of its call.

#include "core/Variant.h"

#include <QString>

#include <cstdint>
#include <utility>

namespace qv::errors {

class ErrorObject {
public:
    virtual ~ErrorObject() = default;
    // Each read throws AutomationError when the member cannot be read.
    // Number comes as the client delivers it; the service converts it to a
    // 32-bit integer (Variant::toLong: Overflow or Type mismatch on failure).
    virtual Variant Number() const = 0;
    virtual QString Description() const = 0;
    virtual QString Source() const = 0;
};

// An error object held in the server, for internal callers and tests.
class PlainErrorObject : public ErrorObject {
public:
    PlainErrorObject(std::int32_t number, QString description, QString source = {})
        : number_(number), description_(std::move(description)), source_(std::move(source)) {}

    Variant Number() const override { return Variant::longValue(number_); }
    QString Description() const override { return description_; }
    QString Source() const override { return source_; }

private:
    std::int32_t number_;
    QString description_;
    QString source_;
};

}  // namespace qv::errors
