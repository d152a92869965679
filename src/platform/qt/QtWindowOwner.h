#pragma once
// WindowOwner on Qt: the owner is the window's transient parent. An owner
// from another process (a client's window) is reached as a foreign window;
// those are kept only while one of this process's windows uses one.
// Needs a QGuiApplication.

#include "core/WindowOwner.h"

#include <map>
#include <memory>

class QWindow;

namespace qv::platform {

class QtWindowOwner : public WindowOwner {
public:
    QtWindowOwner();
    ~QtWindowOwner() override;

    std::int32_t owner(std::int32_t hWnd) override;
    void setOwner(std::int32_t hWnd, std::int32_t hWndOwner) override;
    void bringToForeground(std::int32_t hWnd) override;
    void giveFocus(std::int32_t hWnd) override;

private:
    QWindow* windowFor(std::int32_t hWnd, bool foreignAllowed);
    void dropUnusedForeignWindows();

    std::map<std::int32_t, std::unique_ptr<QWindow>> foreign_;
};

}  // namespace qv::platform
