#include "platform/qt/QtMeterWindow.h"

#include "core/WindowOwner.h"
#include "platform/qt/CaptionFit.h"
#include "platform/qt/FramePosition.h"
#include "platform/qt/QtFormControls.h"
#include "platform/qt/QtPlacementWindow.h"
#include "platform/qt/QtScreens.h"
#include "platform/qt/SharpVariant.h"
#include "platform/qt/SkinQtEngine.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace qv::platform {

namespace {

constexpr int kClientWidth = 5700;
constexpr int kClientHeight = 1905;
constexpr int kBarScale = 1000;  // QProgressBar counts in integers; finer than its pixels

struct Box {
    int left, top, width, height;
};
constexpr Box kAnimationBox{135, 105, 4275, 675};
constexpr Box kLabelBox{135, 900, 4275, 495};
constexpr Box kBarBox{kMeterBarLeft, 1530, kMeterBarDesignWidth, 315};
constexpr Box kCancelBox{4560, 1500, 1005, 315};

// The cancel button: a mouse button going down is a cancel press, and so
// is its underlined mnemonic (Alt+A) for who works without a mouse; a click
// (Space on the focused button, a program's click) does nothing, so a key
// meant for the client's window that lands on the meter cancels nothing.
class CancelButton : public QPushButton {
public:
    CancelButton(const QString& text, QWidget* parent);

    std::function<void()> pressed;
    std::function<void()> focused;

    void press()
    {
        // A copy: the handler may unload the window and its owner.
        if (const auto handler = pressed)
            handler();
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Shortcut && isVisible() && isEnabled()) {
            press();
            return true;
        }
        return QPushButton::event(e);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        QPushButton::mousePressEvent(e);
        press();
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        // Over the button the pointer is the arrow, whatever the client set.
        window()->setCursor(Qt::ArrowCursor);
        QPushButton::mouseMoveEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QPushButton::focusInEvent(e);
        if (const auto handler = focused)
            handler();
    }
};

// The cancel button as assistive technology sees it: its "Press" action is
// a cancel press (a screen reader's user presses deliberately), where the
// standard button's action would only click it, which does nothing.
class CancelAccessible : public QAccessibleWidget {
public:
    explicit CancelAccessible(CancelButton* button) : QAccessibleWidget(button, QAccessible::Button), button_(button) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QString(button_->text()).remove(QLatin1Char('&'));
        if (t == QAccessible::Accelerator)
            return button_->shortcut().toString(QKeySequence::NativeText);
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && button_->isEnabled())
            button_->press();
    }

private:
    CancelButton* button_;
};

QAccessibleInterface* cancelAccessible(const QString&, QObject* object)
{
    auto* button = dynamic_cast<CancelButton*>(object);
    return button ? new CancelAccessible(button) : nullptr;
}

CancelButton::CancelButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    setMouseTracking(true);
    // Setting the caption in the base's constructor asked for the button's
    // accessible while it was a plain button yet: made anew, it is ours.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(this);
    if (made && !dynamic_cast<CancelAccessible*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

}  // namespace

class FrmMeter : public QWidget {
public:
    explicit FrmMeter(const MeterWindow::Events& events)
        : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
        setObjectName(QStringLiteral("frmMeter"));
        setProperty("qvPlacementTag", QLatin1String(kMeterPlacementTag));
        setProperty("qvBorderStyle", int(BorderStyle::FixedDialog));
        setAttribute(Qt::WA_DeleteOnClose, false);
        QFont f(QStringLiteral("MS Sans Serif"));
        f.setStyleHint(QFont::SansSerif);
        f.setPointSize(8);
        setFont(f);
        setFixedSize(px(kClientWidth), px(kClientHeight));

        strip = new QLabel(this);
        strip->setObjectName(QStringLiteral("Animation1"));
        strip->setProperty("qvKind", QStringLiteral("Animation"));
        strip->setAlignment(Qt::AlignCenter);
        place(strip, kAnimationBox);
        strip->hide();

        label = new QLabel(this);
        label->setObjectName(QStringLiteral("LabelAllgMeter"));
        label->setProperty("qvKind", QStringLiteral("TextBox"));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setTextFormat(Qt::PlainText);
        place(label, kLabelBox);

        bar = new QProgressBar(this);
        bar->setObjectName(QStringLiteral("mtrAllg"));
        bar->setProperty("qvKind", QStringLiteral("ProgressBar"));
        bar->setTextVisible(false);
        bar->setRange(0, kBarScale);
        place(bar, kBarBox);

        static const bool accessibleCancel = [] {
            QAccessible::installFactory(cancelAccessible);
            return true;
        }();
        Q_UNUSED(accessibleCancel);
        cancel = new CancelButton(QStringLiteral("&Abbrechen"), this);
        cancel->setObjectName(QStringLiteral("cmdCancel"));
        place(cancel, kCancelBox);
        cancel->pressed = events.cancelPressed;
        cancel->focused = events.cancelFocused;

        // The button's place is fixed and small: a skin's padding and
        // minimum width for dialog buttons must not push its text out.
        setStyleSheet(QStringLiteral("QPushButton#cmdCancel { min-width: 0px; padding: 0px 2px; }"));

        unloadRequested = events.unloadRequested;
        timerCancel.setSingleShot(true);
        timerCancel.setInterval(kMeterCancelDelayMs);
        QObject::connect(&timerCancel, &QTimer::timeout, this, [this] { requestUnload(); });
        showModel();
    }

    int px(int twips) const { return twipsToPixels(this, twips); }
    int twips(int pixels) const { return pixelsToTwips(this, pixels); }
    void place(QWidget* w, const Box& b) const { w->setGeometry(px(b.left), px(b.top), px(b.width), px(b.height)); }

    void showModel()
    {
        const int shown = static_cast<int>(std::lround(model.fraction() * kBarScale));
        if (bar->value() != shown) {
            bar->setValue(shown);
            paintPending = true;
        }
    }

    void applyBarWidthRule()
    {
        const int width = cancel->isVisibleTo(this) ? kMeterBarWidthWithCancel : kMeterBarWidthWithoutCancel;
        bar->resize(px(width), bar->height());
    }

    void requestUnload()
    {
        if (const auto handler = unloadRequested)
            handler();
    }

    QLabel* strip = nullptr;
    QLabel* label = nullptr;
    QProgressBar* bar = nullptr;
    CancelButton* cancel = nullptr;
    QPointer<QMovie> movie;
    QTimer timerCancel;
    bool activateArmed = true;  // enabled in the design, without an interval
    bool hasPlace = false;  // set by its client (lLeft, lTop) or centred once
    // Something visible changed since the last forced repaint. Most updates
    // of a long loop do not move the bar by a pixel; those need no painting.
    bool paintPending = true;
    ProgressBarModel model;
    SkinQtEngine skin{this};
    QtPlacementWindow placementAdapter{this};
    QtForm formAdapter{this};
    std::function<void()> unloadRequested;

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        applyBarWidthRule();
    }
    void changeEvent(QEvent* e) override
    {
        QWidget::changeEvent(e);
        if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
            // Let what is pending be drawn before the client goes on.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        }
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        // Escape cancels as the button does, while the button is offered.
        if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && cancel->isVisible() && cancel->isEnabled()) {
            cancel->press();
            return;
        }
        QWidget::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override
    {
        // Closed by the window manager: the window unloads, as it does after
        // a cancel press; the meter loads it again when it is used.
        e->ignore();
        QTimer::singleShot(0, this, [this] { requestUnload(); });
    }
};

struct QtMeterWindow::Loaded {
    QPointer<FrmMeter> frm;
};

QtMeterWindow::QtMeterWindow(WindowOwner* owner) : owner_(owner) {}

QtMeterWindow::~QtMeterWindow() { destroy(); }

bool QtMeterWindow::isLoaded() const { return loaded_ && loaded_->frm; }

void QtMeterWindow::create()
{
    destroy();
    loaded_ = std::make_unique<Loaded>();
    loaded_->frm = new FrmMeter(events_);
}

void QtMeterWindow::destroy()
{
    if (!loaded_)
        return;
    if (FrmMeter* f = loaded_->frm) {
        f->timerCancel.stop();
        f->cancel->pressed = nullptr;
        f->cancel->focused = nullptr;
        f->unloadRequested = nullptr;
        f->hide();
        f->deleteLater();
    }
    loaded_.reset();
}

FrmMeter& QtMeterWindow::frm() const { return *loaded_->frm; }
QWidget* QtMeterWindow::widget() const { return isLoaded() ? loaded_->frm.data() : nullptr; }

translation::TranslatableForm& QtMeterWindow::form() { return frm().formAdapter; }
PlacementWindow& QtMeterWindow::placement() { return frm().placementAdapter; }
SkinEngine* QtMeterWindow::skinEngine() { return &frm().skin; }

QString QtMeterWindow::caption() const { return frm().windowTitle(); }
void QtMeterWindow::setCaption(const QString& text) { frm().setWindowTitle(text); }
QString QtMeterWindow::description() const { return frm().label->text(); }
void QtMeterWindow::setDescription(const QString& text)
{
    if (frm().label->text() == text)
        return;
    frm().label->setText(text);
    frm().paintPending = true;
}

const ProgressBarModel& QtMeterWindow::bar() const { return frm().model; }

bool QtMeterWindow::setBarLower(double v)
{
    const bool ok = frm().model.setLower(v);
    frm().showModel();
    return ok;
}

bool QtMeterWindow::setBarUpper(double v)
{
    const bool ok = frm().model.setUpper(v);
    frm().showModel();
    return ok;
}

bool QtMeterWindow::setBarValue(double v)
{
    const bool ok = frm().model.setValue(v);
    frm().showModel();
    return ok;
}

int QtMeterWindow::barWidth() const { return frm().twips(frm().bar->width()); }
void QtMeterWindow::setBarWidth(int twips)
{
    frm().bar->resize(frm().px(twips), frm().bar->height());
    frm().paintPending = true;
}

bool QtMeterWindow::cancelVisible() const { return frm().cancel->isVisibleTo(&frm()); }
void QtMeterWindow::setCancelVisible(bool visible)
{
    frm().cancel->setVisible(visible);
    frm().paintPending = true;
}

bool QtMeterWindow::openClip(const QString& path)
{
    FrmMeter& f = frm();
    const QString sharp = path.isEmpty() ? QString() : sharpVariant(path, f.devicePixelRatioF());
    auto* movie = new QMovie(sharp.isEmpty() ? path : sharp, QByteArray(), &f);
    if (path.isEmpty() || !movie->isValid()) {
        delete movie;
        return false;
    }
    if (f.movie)
        f.movie->deleteLater();
    f.movie = movie;
    // Frame by frame rather than QLabel::setMovie, which knows no pixel
    // ratio: a clip drawn at twice the resolution then fills the strip's
    // logical size with its own pixels instead of twice that size.
    const qreal ratio = sharp.isEmpty() ? 1.0 : 2.0;
    QObject::connect(movie, &QMovie::frameChanged, f.strip, [strip = f.strip, movie, ratio] {
        QPixmap frame = movie->currentPixmap();
        frame.setDevicePixelRatio(ratio);
        strip->setPixmap(frame);
    });
    movie->jumpToFrame(0);
    return true;
}

void QtMeterWindow::setAutoPlay(bool on)
{
    FrmMeter& f = frm();
    if (!f.movie)
        return;
    if (on)
        f.movie->start();
    else
        f.movie->setPaused(true);
}

void QtMeterWindow::stopClip()
{
    FrmMeter& f = frm();
    if (!f.movie)
        return;
    f.movie->stop();
    f.movie->jumpToFrame(0);
}

bool QtMeterWindow::stripVisible() const { return frm().strip->isVisibleTo(&frm()); }
void QtMeterWindow::setStripVisible(bool visible)
{
    frm().strip->setVisible(visible);
    frm().paintPending = true;
}

bool QtMeterWindow::isVisible() const { return frm().isVisible(); }
void QtMeterWindow::show()
{
    FrmMeter& f = frm();
    fitCaptions(&f, WindowGrowth::Grow);
    // A meter without a stored place (nor one its client gave) opens where
    // the user looks: centred on the active window's screen.
    if (!f.placementAdapter.placed && !f.hasPlace) {
        centreOnDefaultScreen(&f);
        f.hasPlace = true;
    }
    frm().show();
    frm().paintPending = true;
}
void QtMeterWindow::hide() { frm().hide(); }

void QtMeterWindow::setTopMost()
{
    FrmMeter& f = frm();
    if (QWindow* native = f.windowHandle()) {
        // On the native window: QWidget::setWindowFlags would make a new one,
        // and the window's handle (lHwnd) would change.
        native->setFlags(native->flags() | Qt::WindowStaysOnTopHint);
    } else {
        f.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    // Off screen (no display) there is nothing to raise above.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        f.raise();
}

void QtMeterWindow::setOwner(std::int32_t hWndOwner)
{
    if (owner_)
        owner_->setOwner(handle(), hWndOwner);
}

std::int32_t QtMeterWindow::handle() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(frm().winId())); }

int QtMeterWindow::left() const { return frm().twips(framePosition(&frm()).x()); }
int QtMeterWindow::top() const { return frm().twips(framePosition(&frm()).y()); }
void QtMeterWindow::setLeft(int twips)
{
    frm().hasPlace = true;
    moveFrameTo(&frm(), {frm().px(twips), framePosition(&frm()).y()});
}
void QtMeterWindow::setTop(int twips)
{
    frm().hasPlace = true;
    moveFrameTo(&frm(), {framePosition(&frm()).x(), frm().px(twips)});
}

void QtMeterWindow::repaint()
{
    FrmMeter& f = frm();
    if (f.isVisible() && f.paintPending) {
        f.paintPending = false;
        f.repaint();
    }
}

void QtMeterWindow::startCancelTimer()
{
    // A second press does not put the unloading off.
    if (!frm().timerCancel.isActive())
        frm().timerCancel.start();
}

void QtMeterWindow::setActivateTimerArmed(bool armed) { frm().activateArmed = armed; }
bool QtMeterWindow::activateTimerArmed() const { return frm().activateArmed; }

void QtMeterWindow::giveFocusTo(std::int32_t hWnd)
{
    if (hWnd == 0)
        return;
    if (owner_)
        owner_->giveFocus(hWnd);
}

}  // namespace qv::platform
