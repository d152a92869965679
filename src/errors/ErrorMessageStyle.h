#pragma once
// The message-box styles of the three message kinds of the error service.
// The retry mark of the catalogue moves the default button to the answer
// that repeats the failed step.

#include "core/MessageBoxStyle.h"

namespace qv::errors {

enum class MessageKind {
    Ignore,  // EMI: Abort / Retry / Ignore
    Retry,   // EMW: Retry / Cancel
    Notice,  // ErrorMsg: OK only
};

// EMI:      Abort/Retry/Ignore, exclamation, default Retry when retry else
//           Abort, set-foreground (65842 / 65586).
// EMW:      Retry/Cancel, information, default Retry when retry else
//           Cancel, set-foreground (65605 / 65861).
// ErrorMsg: OK, exclamation, first button, set-foreground and system-modal
//           (69680, whatever the retry mark).
constexpr int messageStyle(MessageKind kind, bool retry)
{
    switch (kind) {
    case MessageKind::Ignore:
        return mb::AbortRetryIgnore | mb::Exclamation | (retry ? mb::DefaultButton2 : mb::DefaultButton1) |
               mb::SetForeground;
    case MessageKind::Retry:
        return mb::RetryCancel | mb::Information | (retry ? mb::DefaultButton1 : mb::DefaultButton2) |
               mb::SetForeground;
    case MessageKind::Notice:
        break;
    }
    return mb::OkOnly | mb::Exclamation | mb::DefaultButton1 | mb::SetForeground | mb::SystemModal;
}

}  // namespace qv::errors
