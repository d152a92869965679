#include "errors/EmwErrorReporter.h"

#include "errors/ErrorMessageService.h"

namespace qv::errors {

int EmwErrorReporter::reportWithRetry(const ErrState& err, const QString& msgText, const QString& title)
{
    // A service of its own per report: NoVisibleNextMsg belongs to the
    // clients' objects and never suppresses the server's own reports, and a
    // report opened while another waits for the user shares nothing with it.
    ErrorMessageService service(env_);
    return service.EMW(PlainErrorObject(err.number, err.description, err.source), msgText, title);
}

}  // namespace qv::errors
