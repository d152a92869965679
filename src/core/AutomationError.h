#pragma once
// A failure that reaches the calling client as a run-time error of its call.
// automation/ turns it into the D-Bus error qv_Runtime.Error.Automation with
// the message "<number>: <description>".

#include <QString>

#include <stdexcept>

namespace qv {

namespace vberr {
// Visual-Basic-compatible run-time error numbers used by the server.
constexpr int InvalidProcedureCall = 5;
constexpr int Overflow = 6;
constexpr int SubscriptOutOfRange = 9;
constexpr int OutOfStackSpace = 28;
constexpr int TypeMismatch = 13;
constexpr int FileNotFound = 53;
constexpr int PermissionDenied = 70;
constexpr int PathFileAccessError = 75;
constexpr int CannotCreateObject = 429;
constexpr int ObjectRequired = 424;
constexpr int NotSupportedAction = 445;
constexpr int NotSupportedMember = 438;
constexpr int ArgumentNotOptional = 449;
constexpr int WrongArgumentCount = 450;
}  // namespace vberr

class AutomationError : public std::runtime_error {
public:
    AutomationError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), number_(number), description_(description) {}
    int number() const { return number_; }
    const QString& description() const { return description_; }
    QString busMessage() const { return QString::number(number_) + QStringLiteral(": ") + description_; }

    static AutomationError typeMismatch(const QString& what = {});
    static AutomationError overflow(const QString& what = {});

private:
    int number_;
    QString description_;
};

}  // namespace qv
