/*
 * Maps 32-bit window handles to QWindows and uses transient parents as owners. Windows of this
 * process are found among the top-level windows. Other handles become foreign QWindows kept in
 * foreign_, and dropUnusedForeignWindows releases them once no window of ours has them as
 * transient parent.
 */
#include "platform/qt/QtWindowOwner.h"

#include <QGuiApplication>
#include <QWindow>

namespace qv::platform {

namespace {

std::int32_t handleOf(const QWindow* w)
{
    // Handles are the low 32 bits of winId read as signed: id 3000000000 becomes -1294967296. A
    // null window gives 0.
    return w ? std::int32_t(std::uint32_t(w->winId())) : 0;
}

// A top-level window of this process with that handle; only windows that
// already have a platform window are looked at (asking another for its id
// would create it), and never the stand-ins for other processes' windows.
QWindow* ownWindow(std::int32_t hWnd)
{
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        if (w->type() != Qt::ForeignWindow && w->handle() && handleOf(w) == hWnd)
            return w;
    }
    return nullptr;
}

}  // namespace

QtWindowOwner::QtWindowOwner() = default;

QtWindowOwner::~QtWindowOwner()
{
    // Transient parents pointing at foreign windows are cleared before foreign_ deletes those
    // windows.
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        for (const auto& [id, foreign] : foreign_) {
            if (w->transientParent() == foreign.get())
                w->setTransientParent(nullptr);
        }
    }
}

QWindow* QtWindowOwner::windowFor(std::int32_t hWnd, bool foreignAllowed)
{
    if (hWnd == 0)
        return nullptr;
    if (QWindow* own = ownWindow(hWnd))
        return own;
    if (!foreignAllowed)
        return nullptr;
    // Only here, with foreign windows allowed, does operator[] add an entry. A failed fromWinId
    // leaves it null, and a null entry is returned as nullptr.
    auto& foreign = foreign_[hWnd];
    if (!foreign)
        foreign.reset(QWindow::fromWinId(WId(std::uint32_t(hWnd))));
    return foreign.get();
}

std::int32_t QtWindowOwner::owner(std::int32_t hWnd)
{
    QWindow* w = windowFor(hWnd, false);
    return w ? handleOf(w->transientParent()) : 0;
}

void QtWindowOwner::setOwner(std::int32_t hWnd, std::int32_t hWndOwner)
{
    QWindow* w = windowFor(hWnd, false);
    if (!w)
        return;
    w->setTransientParent(windowFor(hWndOwner, true));
    // Dropping after the reassignment also releases a previous foreign owner that no window uses
    // any more.
    dropUnusedForeignWindows();
}

void QtWindowOwner::bringToForeground(std::int32_t hWnd)
{
    QWindow* w = windowFor(hWnd, false);
    if (!w)
        return;
    w->raise();
    w->requestActivate();
}

void QtWindowOwner::giveFocus(std::int32_t hWnd)
{
    QWindow* w = windowFor(hWnd, true);
    if (w)
        w->requestActivate();
    // A foreign window created only to be focused is released again right away, unless it is
    // somebody's transient parent.
    dropUnusedForeignWindows();
}

void QtWindowOwner::dropUnusedForeignWindows()
{
    for (auto it = foreign_.begin(); it != foreign_.end();) {
        bool used = false;
        for (QWindow* w : QGuiApplication::topLevelWindows())
            used = used || w->transientParent() == it->second.get();
        // erase returns the following entry, so the loop goes on without invalidated iterators.
        it = used ? std::next(it) : foreign_.erase(it);
    }
}

}  // namespace qv::platform
