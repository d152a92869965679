#pragma once
// A failure of qv-langdb that ends the command: the message says in plain
// words what went wrong and what file it concerns. It never carries a
// password.

#include <QString>

#include <stdexcept>

namespace qv::langdb {

class LangDbError : public std::runtime_error {
public:
    explicit LangDbError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

    QString message() const { return message_; }

private:
    QString message_;
};

}  // namespace qv::langdb
