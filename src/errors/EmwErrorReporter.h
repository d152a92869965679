#pragma once
// The error reporter of the settings read: the failure is shown by EMW of
// the error service, with Retry and Cancel, the catalogue text of the error
// number and the caller's text below it. Like every message of the service
// it closes the splash window, hides the progress windows while it is open
// and passes the texts through TRT.

#include "config/ErrorReporter.h"

namespace qv::errors {

struct ErrorMessageEnvironment;

class EmwErrorReporter : public ErrorReporter {
public:
    // env: the server's message environment; it is read at each report, so
    // collaborators filled in later (the translation) take part from then on.
    explicit EmwErrorReporter(const ErrorMessageEnvironment& env) : env_(env) {}

    // EMW of an error object made of err's number, description and source.
    // Returns mb::ResultRetry or mb::ResultCancel.
    int reportWithRetry(const ErrState& err, const QString& msgText, const QString& title) override;

private:
    const ErrorMessageEnvironment& env_;
};

}  // namespace qv::errors
