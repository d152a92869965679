/*
 * Builds the client's exception from an error name, message and number, with "name: message" as
 * its what() text; of() takes all three from an error reply on the wire.
 */
#include "qv/ClientError.h"

#include "automation/Wire.h"

namespace qv::client {

ClientError::ClientError(QString name, QString message, int number)
    : std::runtime_error((name + QStringLiteral(": ") + message).toStdString()), name_(std::move(name)), message_(std::move(message)),
      number_(number)
{
}

ClientError ClientError::of(const wire::BusMessage& errorReply)
{
    return ClientError(errorReply.errorName, errorReply.errorText(), wire::automationErrorNumber(errorReply));
}

}  // namespace qv::client
