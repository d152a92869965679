#pragma once
// Fakes for the error service tests: progress windows that record what was
// done to them, a registry over them, an error object whose reads fail, and
// a step log shared by all fakes so a test can check the order of events;
// and the message-box styles the service shows.

#include "core/AutomationError.h"
#include "core/MessageBoxStyle.h"
#include "errors/ErrorObject.h"
#include "errors/ProgressWindows.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace qv::test {

// The styles of the error service's three kinds of message, spelled out
// from the message-box constants (asking messageStyle() would only repeat
// the code under test).
constexpr int kEmiAbortDefault = mb::AbortRetryIgnore + mb::Exclamation + mb::DefaultButton1 + mb::SetForeground;
constexpr int kEmiRetryDefault = mb::AbortRetryIgnore + mb::Exclamation + mb::DefaultButton2 + mb::SetForeground;
constexpr int kEmwRetryDefault = mb::RetryCancel + mb::Information + mb::DefaultButton1 + mb::SetForeground;
constexpr int kEmwCancelDefault = mb::RetryCancel + mb::Information + mb::DefaultButton2 + mb::SetForeground;
constexpr int kErrorMsgStyle = mb::OkOnly + mb::Exclamation + mb::DefaultButton1 + mb::SetForeground + mb::SystemModal;

class FakeProgressWindow : public errors::ProgressWindow {
public:
    FakeProgressWindow(QString name, bool visible, QStringList* log) : name(std::move(name)), visible(visible), log(log) {}

    bool isVisible() const override
    {
        if (failRead)
            throw AutomationError(vberr::ObjectRequired, QStringLiteral("window"));
        return visible;
    }
    void hide() override
    {
        if (failHide)
            throw AutomationError(vberr::ObjectRequired, QStringLiteral("hide"));
        visible = false;
        if (log)
            log->append(QStringLiteral("hide ") + name);
    }
    void show() override
    {
        if (failShow)
            throw AutomationError(vberr::ObjectRequired, QStringLiteral("show"));
        visible = true;
        if (log)
            log->append(QStringLiteral("show ") + name);
    }

    QString name;
    bool visible;
    QStringList* log;
    bool failRead = false, failHide = false, failShow = false;
};

// The registry holds the windows weakly; tests own them and destroy one by
// resetting its shared pointer.
class FakeProgressWindows : public errors::ProgressWindows {
public:
    std::vector<std::weak_ptr<errors::ProgressWindow>> registered() const override { return entries; }
    std::vector<std::weak_ptr<errors::ProgressWindow>> entries;
};

class FailingErrorObject : public errors::ErrorObject {
public:
    Variant Number() const override { throw AutomationError(vberr::NotSupportedMember, QStringLiteral("Number")); }
    QString Description() const override
    {
        throw AutomationError(vberr::NotSupportedMember, QStringLiteral("Description"));
    }
    QString Source() const override { throw AutomationError(vberr::NotSupportedMember, QStringLiteral("Source")); }
};

}  // namespace qv::test
