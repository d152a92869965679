#pragma once
// A Qt top-level widget as the window-placement routines see it. Positions
// are the frame's, sizes the client area's, in twips of the widget's logical
// DPI. The placement tag and the border style come from the widget's dynamic
// properties "qvPlacementTag" and "qvBorderStyle" (a BorderStyle number); a
// widget without the latter counts as fixed when its minimum and maximum
// sizes agree, else as sizable.

#include "core/PlacementWindow.h"

class QWidget;

namespace qv::platform {

class QtPlacementWindow : public PlacementWindow {
public:
    explicit QtPlacementWindow(QWidget* window) : window_(window) {}

    int left() const override;
    int top() const override;
    int width() const override;
    int height() const override;
    WindowState windowState() const override;
    BorderStyle borderStyle() const override;
    QString placementTag() const override;
    void move(int left, int top) override;
    void move(int left, int top, int width, int height) override;
    void setWindowState(WindowState state) override;
    void refresh() override;
    int screenWidth() const override;
    int screenHeight() const override;
    std::vector<ScreenArea> workAreas() const override;
    bool positionIsReal() const override;

    // Whether anything placed the window through this adapter (a stored
    // placement, the logic): a window nobody placed gets the default place.
    bool placed = false;

private:
    int toTwips(int px) const;
    int toPixels(int twips) const;

    QWidget* window_;
};

// Twips of a length in pixels of a widget's logical DPI, and back.
int pixelsToTwips(const QWidget* w, int px);
int twipsToPixels(const QWidget* w, int twips);

}  // namespace qv::platform
