#pragma once
// The desktop's clipboard through QClipboard: under X11 the CLIPBOARD
// selection. Whoever puts text there must stay to hand it out, so the
// server is told when it takes and loses the clipboard (it keeps running
// meanwhile, also after the client that asked has exited).

#include "clip/SystemClipboard.h"

#include <QObject>

#include <functional>

namespace qv::platform {

class QtSystemClipboard : public QObject, public clip::SystemClipboard {
    Q_OBJECT
public:
    // `ownershipChanged(true)` when the server took the clipboard,
    // `(false)` when another program took it over; never twice the same.
    explicit QtSystemClipboard(std::function<void(bool owned)> ownershipChanged = {});

    void setPlainText(const QString& text) override;
    QString plainText() override;

private:
    void checkOwnership();

    std::function<void(bool)> ownershipChanged_;
    bool owned_ = false;
};

}  // namespace qv::platform
