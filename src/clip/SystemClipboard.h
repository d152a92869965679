#pragma once
// The desktop's clipboard, plain text only.

#include <QString>

namespace qv::clip {

class SystemClipboard {
public:
    virtual ~SystemClipboard() = default;
    // Empties the clipboard and puts `text` on it as plain text. Failures
    // are the caller's to ignore or not; the adapter throws AutomationError.
    virtual void setPlainText(const QString& text) = 0;
    // The clipboard's plain text, empty when it holds none. Throws
    // AutomationError when the clipboard cannot be read.
    virtual QString plainText() = 0;
};

}  // namespace qv::clip
