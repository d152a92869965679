#pragma once
// Places a top-level window by its frame (title bar and borders included),
// as the stored placements and the clients' Left/Top mean it.
//
// QWidget::move does that only while the window has no native window yet,
// or once the window manager has told the frame's size. In between, a
// native window that exists (a skin or a client asked for its handle) or
// has just been shown, it places the inside of the window there: one title
// bar lower than asked, and each stored round trip moves it up by as much.
// The native window's own frame position asks the window manager to put
// the frame there whether or not it has drawn one yet.

#include <QPoint>

class QWidget;

namespace qv::platform {

void moveFrameTo(QWidget* window, QPoint topLeft);

// Where the window's frame is, or where it was last asked to go while the
// window manager has not moved it there yet: a Left set right after a Top
// keeps that Top.
QPoint framePosition(QWidget* window);

}  // namespace qv::platform
