#pragma once
// Where a control sits in a window of fixed design, in twips of the
// window's logical DPI, as the windows' designs give it.

#include "platform/qt/QtPlacementWindow.h"

#include <QFont>
#include <QWidget>

namespace qv::platform {

struct TwipsBox {
    int left, top, width, height;
};

inline void placeInTwips(QWidget* w, const TwipsBox& b)
{
    const QWidget* window = w->window();
    w->setGeometry(twipsToPixels(window, b.left), twipsToPixels(window, b.top), twipsToPixels(window, b.width),
                   twipsToPixels(window, b.height));
}

// A design font: the family where installed, else a sans-serif one.
inline QFont designFont(const QString& family, double pointSize, bool bold = false)
{
    QFont f(family);
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

}  // namespace qv::platform
