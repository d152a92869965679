#pragma once
// A failed call as the client sees it: the D-Bus error name and message and,
// for automation errors, the run-time error number.

#include "automation/BusMessage.h"

#include <QString>

#include <stdexcept>

namespace qv::client {

class ClientError : public std::runtime_error {
public:
    ClientError(QString name, QString message, int number = 0);
    // The failure an error reply reports: for qv_Runtime.Error.Automation
    // the number is the reply's second argument.
    static ClientError of(const wire::BusMessage& errorReply);

    const QString& name() const { return name_; }
    const QString& message() const { return message_; }
    // The run-time error number of a qv_Runtime.Error.Automation error, else 0.
    int number() const { return number_; }

private:
    QString name_;
    QString message_;
    int number_ = 0;
};

}  // namespace qv::client
