#pragma once
// The desktop's clipboard through QClipboard: under X11 the CLIPBOARD
// selection, which the server owns after putting text on it (so the text
// stays there after the client that asked has exited).

#include "clip/SystemClipboard.h"

namespace qv::platform {

class QtSystemClipboard : public clip::SystemClipboard {
public:
    void setPlainText(const QString& text) override;
    QString plainText() override;
};

}  // namespace qv::platform
