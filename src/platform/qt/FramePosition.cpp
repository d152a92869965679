#include "platform/qt/FramePosition.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace qv::platform {

namespace {

// A window manager answers a move within a few event turns; after that the
// window's own position counts again, also where no answer came (a window
// manager that keeps the window where it is).
constexpr int kRequestMs = 500;

// What a window was asked for and may not have got yet.
class FrameRequest : public QObject {
public:
    explicit FrameRequest(QWidget* window) : QObject(window), window_(window)
    {
        setObjectName(QString::fromLatin1(kName));
        expiry_.setSingleShot(true);
        expiry_.setInterval(kRequestMs);
        connect(&expiry_, &QTimer::timeout, this, [this] { pending_.reset(); });
        window->installEventFilter(this);
    }

    static FrameRequest* find(QWidget* window)
    {
        return static_cast<FrameRequest*>(window->findChild<QObject*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly));
    }
    static FrameRequest& of(QWidget* window)
    {
        FrameRequest* found = find(window);
        return found ? *found : *new FrameRequest(window);
    }

    const std::optional<QPoint>& pending() const { return pending_; }

    void moveTo(QPoint topLeft)
    {
        QWindow* native = window_->windowHandle();
        if (native && window_->isVisible()) {
            request(topLeft);
            return;
        }
        pending_ = topLeft;
        // Also without a native window yet: one may be made before the window
        // shows, and showing then applies the widget's geometry to it frame
        // left out; and a window manager may place a new window its own way
        // (a dialog centred), while it honours a move once the window shows.
        window_->move(topLeft);
        onShow_ = topLeft;
    }

    bool eventFilter(QObject*, QEvent* e) override
    {
        // The answer, or a move by someone else (the window manager's own
        // choice, the user); a late echo of where the window was before the
        // request does not end it.
        if (e->type() == QEvent::Move && pending_ && !onShow_ && window_->pos() != from_)
            pending_.reset();
        if (e->type() == QEvent::Show && onShow_) {
            // The show event comes before the native window is shown.
            QTimer::singleShot(0, this, [this, at = *onShow_, requests = requests_] {
                // Unless a newer request came first.
                if (requests == requests_ && window_->windowHandle() && window_->isVisible())
                    request(at);
            });
            onShow_.reset();
        }
        return false;
    }

private:
    void request(QPoint topLeft)
    {
        ++requests_;
        from_ = window_->pos();
        pending_ = topLeft;
        window_->windowHandle()->setFramePosition(topLeft);
        expiry_.start();
    }

    static constexpr const char* kName = "qvFrameRequest";
    QWidget* window_;
    QPoint from_;
    int requests_ = 0;
    std::optional<QPoint> pending_;
    std::optional<QPoint> onShow_;
    QTimer expiry_;
};

}  // namespace

void moveFrameTo(QWidget* window, QPoint topLeft) { FrameRequest::of(window).moveTo(topLeft); }

QPoint framePosition(QWidget* window)
{
    const FrameRequest* request = FrameRequest::find(window);
    return request && request->pending() ? *request->pending() : window->pos();
}

}  // namespace qv::platform
