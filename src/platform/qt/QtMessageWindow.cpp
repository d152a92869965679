#include "platform/qt/QtMessageWindow.h"

#include "platform/qt/QtFormControls.h"
#include "platform/qt/QtPlacementWindow.h"
#include "platform/qt/TwipsLayout.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <array>
#include <cmath>

namespace qv::platform {

namespace {

constexpr int kIconPixels = 32;
constexpr double kTwipsPerInch = 1440;

// The icon of each resource name: the desktop's own where its theme has it.
QIcon iconOf(MessageIcon icon, const QStyle* style)
{
    switch (icon) {
    case MessageIcon::Critical:
        return QIcon::fromTheme(QStringLiteral("dialog-error"), style->standardIcon(QStyle::SP_MessageBoxCritical));
    case MessageIcon::Question:
        return QIcon::fromTheme(QStringLiteral("dialog-question"), style->standardIcon(QStyle::SP_MessageBoxQuestion));
    case MessageIcon::Exclamation:
        return QIcon::fromTheme(QStringLiteral("dialog-warning"), style->standardIcon(QStyle::SP_MessageBoxWarning));
    case MessageIcon::Information: break;
    }
    return QIcon::fromTheme(QStringLiteral("dialog-information"), style->standardIcon(QStyle::SP_MessageBoxInformation));
}

// A placement that remembers whether anything placed the window, so that a
// window nobody placed is centred.
class MessagePlacement : public QtPlacementWindow {
public:
    using QtPlacementWindow::QtPlacementWindow;
    bool placed = false;
    void move(int left, int top) override
    {
        placed = true;
        QtPlacementWindow::move(left, top);
    }
    void move(int left, int top, int width, int height) override
    {
        placed = true;
        QtPlacementWindow::move(left, top, width, height);
    }
};

}  // namespace

class FrmMessage : public QDialog {
public:
    explicit FrmMessage(const MessageWindow::Events& events) : QDialog(nullptr), events_(events)
    {
        setObjectName(QStringLiteral("frmMessage"));
        setWindowTitle(QStringLiteral("Achtung!"));
        setProperty("qvPlacementTag", QStringLiteral("1.0|frmMessage"));
        setProperty("qvBorderStyle", int(BorderStyle::FixedDialog));
        setAttribute(Qt::WA_DeleteOnClose, false);
        setFont(designFont(QStringLiteral("Tahoma"), 8.25));

        imgState = new QLabel(this);
        imgState->setObjectName(QStringLiteral("imgState"));
        imgState->setProperty("qvKind", QStringLiteral("Image"));
        imgState->setGeometry(0, 0, kIconPixels, kIconPixels);
        label = new QLabel(this);
        label->setObjectName(QStringLiteral("Label1"));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(false);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        check = new QCheckBox(this);
        check->setObjectName(QStringLiteral("chkHinweis"));
        check->hide();
        QWidget* previous = nullptr;
        for (int i = 0; i < int(buttons.size()); ++i) {
            auto* b = new QPushButton(this);
            b->setObjectName(QStringLiteral("MsgButton"));
            b->setProperty("qvIndex", i);
            b->hide();
            QObject::connect(b, &QPushButton::clicked, this, [this, i] { post([this, i] { notify(events_.buttonPressed, i); }); });
            if (previous)
                QWidget::setTabOrder(previous, b);
            previous = b;
            buttons[std::size_t(i)] = b;
        }
        QWidget::setTabOrder(previous, check);
        // Fixed places: a style's minimum width for dialog buttons must not
        // widen a button beyond the width the layout gave it.
        setStyleSheet(QStringLiteral("QPushButton#MsgButton { min-width: 0px; padding: 0px 2px; }"));
    }

    int px(double twips) const { return static_cast<int>(std::lround(twips * dpi() / kTwipsPerInch)); }
    double twips(int pixels) const { return pixels * kTwipsPerInch / dpi(); }
    double dpi() const { return logicalDpiX() > 0 ? logicalDpiX() : 96; }
    QRect pixels(const TwipRect& r) const { return {px(r.left), px(r.top), px(r.width), px(r.height)}; }

    QLabel* imgState = nullptr;
    QLabel* label = nullptr;
    QCheckBox* check = nullptr;
    std::array<QPushButton*, kMessageMaxButtons> buttons{};
    MessagePlacement placementAdapter{this};
    QtForm formAdapter{this};
    MessageWindow::Events events_;

    void reject() override { post([this] { notify(events_.closeRequested); }); }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        e->ignore();
        post([this] { notify(events_.closeRequested); });
    }
    void changeEvent(QEvent* e) override
    {
        QDialog::changeEvent(e);
        if (e->type() == QEvent::ActivationChange && isActiveWindow())
            post([this] { notify(events_.activated); });
    }

private:
    // Reported from the event loop, so that a handler may take the window away.
    void post(std::function<void()> f) { QTimer::singleShot(0, this, std::move(f)); }
    template <class Handler, class... Args>
    static void notify(const Handler& handler, Args... args)
    {
        if (const auto copy = handler)
            copy(args...);
    }
};

struct QtMessageWindow::Loaded {
    QPointer<FrmMessage> frm;
    bool pointerSet = false;
};

QtMessageWindow::QtMessageWindow() = default;
QtMessageWindow::~QtMessageWindow() { unload(); }

void QtMessageWindow::load()
{
    unload();
    loaded_ = std::make_unique<Loaded>();
    loaded_->frm = new FrmMessage(events_);
}

void QtMessageWindow::unload()
{
    if (!loaded_)
        return;
    restorePointer();
    if (FrmMessage* f = loaded_->frm) {
        f->events_ = {};
        f->hide();
        f->deleteLater();
    }
    loaded_.reset();
}

bool QtMessageWindow::isLoaded() const { return loaded_ && loaded_->frm; }
FrmMessage& QtMessageWindow::frm() const { return *loaded_->frm; }
translation::TranslatableForm& QtMessageWindow::form() { return frm().formAdapter; }
PlacementWindow& QtMessageWindow::placement() { return frm().placementAdapter; }
QString QtMessageWindow::caption() const { return frm().windowTitle(); }
void QtMessageWindow::setCaption(const QString& caption) { frm().setWindowTitle(caption); }

void QtMessageWindow::pointerToArrow()
{
    if (loaded_->pointerSet)
        return;
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    loaded_->pointerSet = true;
}

void QtMessageWindow::restorePointer()
{
    if (!loaded_ || !loaded_->pointerSet)
        return;
    QGuiApplication::restoreOverrideCursor();
    loaded_->pointerSet = false;
}

int QtMessageWindow::iconWidth() const { return static_cast<int>(std::lround(frm().twips(frm().imgState->width()))); }

void QtMessageWindow::showIcon(MessageIcon icon, int left, int top)
{
    FrmMessage& f = frm();
    f.imgState->setPixmap(iconOf(icon, f.style()).pixmap(kIconPixels, kIconPixels));
    f.imgState->setAccessibleName(resourceNameOf(icon));
    f.imgState->move(f.px(left), f.px(top));
}

double QtMessageWindow::measureWidth(const QString& text, bool asButton)
{
    const QFontMetrics fm(asButton ? frm().buttons[0]->font() : frm().label->font());
    return frm().twips(fm.size(asButton ? Qt::TextShowMnemonic : 0, text).width());
}

double QtMessageWindow::measureHeight(const QString& text)
{
    const QFontMetrics fm(frm().label->font());
    return frm().twips(fm.size(0, text).height());
}

void QtMessageWindow::showText(const QString& text, double left, double top)
{
    FrmMessage& f = frm();
    f.label->setText(text);
    const QSize size = QFontMetrics(f.label->font()).size(0, text);
    f.label->setGeometry(f.px(left), f.px(top), size.width(), size.height());
}

double QtMessageWindow::checkBoxHeight() const { return frm().twips(frm().check->sizeHint().height()); }

void QtMessageWindow::showCheckBox(const QString& caption, bool checked, const TwipRect& place)
{
    FrmMessage& f = frm();
    f.check->setText(caption);
    f.check->setChecked(checked);
    f.check->setGeometry(f.pixels(place));
    f.check->show();
}

bool QtMessageWindow::checkBoxChecked() const { return frm().check->isChecked(); }

void QtMessageWindow::showButton(int index, const QString& caption, const TwipRect& place)
{
    FrmMessage& f = frm();
    QPushButton* b = f.buttons.at(std::size_t(index));
    b->setText(caption);
    b->setGeometry(f.pixels(place));
    b->show();
}

void QtMessageWindow::focusButton(int index) { frm().buttons.at(std::size_t(index))->setFocus(Qt::ActiveWindowFocusReason); }

int QtMessageWindow::nonClientHeight() const
{
    const FrmMessage& f = frm();
    // Known once the window manager framed the window; before that what
    // the style draws as a title bar and its frame.
    int framePixels = f.frameGeometry().height() - f.height();
    if (framePixels <= 0)
        framePixels = f.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &f)
            + 2 * f.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &f);
    return static_cast<int>(std::lround(f.twips(framePixels)));
}

TwipRect QtMessageWindow::workArea() const
{
    const FrmMessage& f = frm();
    const QScreen* screen = f.screen() ? f.screen() : QGuiApplication::primaryScreen();
    const QRect a = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    auto t = [&f](int v) { return static_cast<int>(std::lround(f.twips(v))); };
    return {t(a.x()), t(a.y()), t(a.width()), t(a.height())};
}

void QtMessageWindow::setSize(int width, int height)
{
    FrmMessage& f = frm();
    f.setFixedSize(f.px(width), f.px(height - nonClientHeight()));
    if (f.placementAdapter.placed)
        return;
    const QScreen* screen = f.screen() ? f.screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect a = screen->availableGeometry();
        f.QWidget::move(a.x() + (a.width() - f.width()) / 2, a.y() + (a.height() - f.height()) / 2);
    }
}

void QtMessageWindow::show(bool modal)
{
    FrmMessage& f = frm();
    f.setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    f.show();
    f.raise();
    f.activateWindow();
}

void QtMessageWindow::setTopMost(bool topMost)
{
    FrmMessage& f = frm();
    if (QWindow* native = f.windowHandle())
        native->setFlag(Qt::WindowStaysOnTopHint, topMost);
    else
        f.setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
}

}  // namespace qv::platform
