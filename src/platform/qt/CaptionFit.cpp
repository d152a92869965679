#include "platform/qt/CaptionFit.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace qv::platform {

namespace {

constexpr int kLeastGap = 6;  // pixels between controls pushed together

// A control whose caption is one line of text: it can clip.
bool clips(const QWidget* w)
{
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return !b->text().isEmpty();
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return !l->wordWrap() && !l->text().isEmpty();
    return false;
}

std::vector<QWidget*> shownControls(QWidget* window)
{
    std::vector<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(window))
            out.push_back(w);
    return out;
}

// Whether two controls share a row (their vertical extents overlap).
bool sameRow(const QWidget* a, const QWidget* b)
{
    return a->y() < b->y() + b->height() && b->y() < a->y() + a->height();
}

// The right and bottom edge of everything shown in the window.
QPoint contentEnd(const std::vector<QWidget*>& controls)
{
    QPoint end(0, 0);
    for (const QWidget* w : controls)
        end = QPoint(std::max(end.x(), w->x() + w->width()), std::max(end.y(), w->y() + w->height()));
    return end;
}

}  // namespace

int neededWidth(const QWidget* control) { return control->sizeHint().width(); }

void fitCaptions(QWidget* window, WindowGrowth growth)
{
    const std::vector<QWidget*> controls = shownControls(window);
    const QPoint designEnd = contentEnd(controls);
    const int rightMargin = std::max(0, window->width() - designEnd.x());
    const int bottomMargin = std::max(0, window->height() - designEnd.y());

    for (QWidget* w : controls) {
        if (!clips(w))
            continue;
        const QSize hint = w->sizeHint();
        int extra = hint.width() - w->width();
        if (growth == WindowGrowth::Fixed)
            extra = std::min(extra, window->width() - rightMargin - (w->x() + w->width()));
        if (hint.height() > w->height())
            w->resize(w->width(), hint.height());
        if (extra <= 0)
            continue;
        // What stands to its right in the same row moves along as far as
        // the grown control would reach it, keeping a little of the gap.
        const int right = w->x() + w->width();
        for (QWidget* other : controls) {
            if (other == w || !sameRow(other, w) || other->x() < right)
                continue;
            const int gap = other->x() - right;
            const int shift = extra - gap + std::min(gap, kLeastGap);
            if (shift > 0)
                other->move(other->x() + shift, other->y());
        }
        w->resize(w->width() + extra, w->height());
    }
    if (growth == WindowGrowth::Fixed)
        return;
    const QPoint end = contentEnd(controls);
    const QSize needed(std::max(window->width(), end.x() + rightMargin), std::max(window->height(), end.y() + bottomMargin));
    if (needed != window->size())
        window->setFixedSize(needed);
}

}  // namespace qv::platform
