/*
 * Converts lengths between pixels and twips at a widget's logical DPI and puts the placement
 * interface onto a Qt widget. Positions go through framePosition and moveFrameTo, so they are the
 * frame's, while width and height are the widget's own client size. Either move sets the public
 * flag placed, which QtMeterWindow::show reads to skip its default centring.
 */
#include "platform/qt/QtPlacementWindow.h"

#include "platform/qt/FramePosition.h"
#include "platform/qt/QtScreens.h"

#include <QScreen>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace qv::platform {

namespace {
constexpr double kTwipsPerInch = 1440;

// With no widget, or a DPI that is not positive, 96 is used, so the conversions below never divide
// by zero.
double dpiOf(const QWidget* w)
{
    const int dpi = w ? w->logicalDpiX() : 96;
    return dpi > 0 ? dpi : 96;
}
}  // namespace

// Rounded to the nearest twip; at 96 DPI one pixel is 1440 / 96 = 15 twips, so 380 px gives 5700
// twips and back.
int pixelsToTwips(const QWidget* w, int px) { return static_cast<int>(std::lround(px * kTwipsPerInch / dpiOf(w))); }
int twipsToPixels(const QWidget* w, int twips) { return static_cast<int>(std::lround(twips * dpiOf(w) / kTwipsPerInch)); }

int QtPlacementWindow::toTwips(int px) const { return pixelsToTwips(window_, px); }
int QtPlacementWindow::toPixels(int twips) const { return twipsToPixels(window_, twips); }

int QtPlacementWindow::left() const { return toTwips(framePosition(window_).x()); }
int QtPlacementWindow::top() const { return toTwips(framePosition(window_).y()); }
int QtPlacementWindow::width() const { return toTwips(window_->width()); }
int QtPlacementWindow::height() const { return toTwips(window_->height()); }

WindowState QtPlacementWindow::windowState() const
{
    if (window_->isMinimized())
        return WindowState::Minimized;
    if (window_->isMaximized())
        return WindowState::Maximized;
    return WindowState::Normal;
}

BorderStyle QtPlacementWindow::borderStyle() const
{
    bool ok = false;
    const int declared = window_->property("qvBorderStyle").toInt(&ok);
    // A value that does not read as an int, or a number outside the BorderStyle range, falls
    // through to the size rule.
    if (ok && declared >= 0 && declared <= int(BorderStyle::SizableToolWindow))
        return BorderStyle(declared);
    return window_->minimumSize() == window_->maximumSize() ? BorderStyle::FixedSingle : BorderStyle::Sizable;
}

QString QtPlacementWindow::placementTag() const { return window_->property("qvPlacementTag").toString(); }

void QtPlacementWindow::move(int left, int top)
{
    placed = true;
    moveFrameTo(window_, {toPixels(left), toPixels(top)});
}

void QtPlacementWindow::move(int left, int top, int width, int height)
{
    // Set before moving, so the window counts as placed even if the move changes nothing.
    placed = true;
    window_->resize(toPixels(width), toPixels(height));
    moveFrameTo(window_, {toPixels(left), toPixels(top)});
}

void QtPlacementWindow::setWindowState(WindowState state)
{
    switch (state) {
    case WindowState::Minimized: window_->setWindowState(Qt::WindowMinimized); break;
    case WindowState::Maximized: window_->setWindowState(Qt::WindowMaximized); break;
    case WindowState::Normal: window_->setWindowState(Qt::WindowNoState); break;
    }
}

void QtPlacementWindow::refresh() { window_->update(); }

int QtPlacementWindow::screenWidth() const
{
    const QScreen* s = window_->screen();
    // A widget without a screen reports 0 rather than failing.
    return s ? toTwips(s->geometry().width()) : 0;
}

int QtPlacementWindow::screenHeight() const
{
    const QScreen* s = window_->screen();
    return s ? toTwips(s->geometry().height()) : 0;
}

std::vector<ScreenArea> QtPlacementWindow::workAreas() const { return workAreasInTwips(window_); }
bool QtPlacementWindow::positionIsReal() const { return windowPositionsAreReal(); }

}  // namespace qv::platform
