#include "qv/ClientError.h"
#include "automation/BusNames.h"

namespace qv::client {

ClientError::ClientError(QString name, QString message)
    : std::runtime_error((name + QStringLiteral(": ") + message).toStdString()), name_(std::move(name)), message_(std::move(message))
{
    if (name_ == buserror::Automation)
        number_ = message_.section(QLatin1Char(':'), 0, 0).toInt();
}

}  // namespace qv::client
