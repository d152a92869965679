/*
 * Reports a failed step in the platform box with Retry and Cancel and a critical icon.
 */
#include "errors/MessageBoxErrorReporter.h"

#include "platform/MessageBoxStyle.h"

namespace qv {

int MessageBoxErrorReporter::reportWithRetry(const ErrState& err, const QString& msgText, const QString& title)
{
    // Number 53, description "D" and text " x" give "53: D x".
    const QString text = QString::number(err.number) + QStringLiteral(": ") + err.description + msgText;
    return messageBox_.show(text, title.isEmpty() ? QStringLiteral("qv_Runtime") : title,
                            mb::RetryCancel | mb::Critical);
}

}  // namespace qv
