#pragma once
// The suite's web pages by number: the addresses configured at start-up
// (gsWWW, indexed by enumWWW_Contact), or an address of the caller's.

#include <QString>

#include <array>
#include <cstdint>

namespace qv {

class AutomationError;
struct DialogEnvironment;
class MessageForms;
class UrlOpener;

enum enumWWW_Contact : std::int32_t {
    QV_WWW_OTHER = 0,
    QV_WWW_INFO = 1,
    QV_WWW_SERVICE = 2,
    QV_WWW_LEARNING = 3,
    QV_WWW_CONTACTS = 4,
    QV_WWW_ORDER = 5,
    QV_WWW_HOMPAGE = 6,
    QV_WWW_16BIT = 7,
};

class WebShortcuts {
public:
    WebShortcuts(const DialogEnvironment& env, MessageForms& forms, UrlOpener& opener, const std::array<QString, 11>& gsWWW)
        : env_(env), forms_(forms), opener_(opener), gsWWW_(gsWWW)
    {
    }

    // Entry eWebAdress of the table, or OtherWebAdress for QV_WWW_OTHER,
    // goes to the opener unchanged (an empty entry too). QV_WWW_OTHER
    // without an address shows a modeless warning and returns at once; a
    // number outside the table shows the error message (modal) and opens
    // nothing. An address the opener could not hand to any program shows
    // the same error message and then throws AutomationError FileNotFound,
    // so that the caller learns that nothing was opened.
    void StartInternetBrowser(std::int32_t eWebAdress, const QString& OtherWebAdress);

private:
    // The modal error message: what went wrong, with e's description.
    void showFailure(const AutomationError& e);

    const DialogEnvironment& env_;
    MessageForms& forms_;
    UrlOpener& opener_;
    const std::array<QString, 11>& gsWWW_;
};

}  // namespace qv
