#include "platform/qt/QtMessageWindow.h"

#include "platform/qt/QtFormControls.h"
#include "platform/qt/QtPlacementWindow.h"
#include "platform/qt/QtScreens.h"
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

#include <algorithm>
#include <array>
#include <cmath>

namespace qv::platform {

namespace {

constexpr int kIconPixels = 32;
// What the layout adds to a caption's width for the button around it.
constexpr int kButtonPaddingTwips = 180;
constexpr double kTwipsPerInch = 1440;

// The icon of each resource name, from the server's own set: drawn for 1,
// 1.5 and 2 device pixels a pixel, so no screen scale gets an upscale or
// Qt's built-in bitmaps.
QIcon iconOf(MessageIcon icon)
{
    const char* name = "information";
    switch (icon) {
    case MessageIcon::Critical: name = "error"; break;
    case MessageIcon::Question: name = "question"; break;
    case MessageIcon::Exclamation: name = "warning"; break;
    case MessageIcon::Information: break;
    }
    QIcon out;
    for (int size : {32, 48, 64})
        out.addFile(QStringLiteral(":/qv/icons/dialog-%1-%2.png").arg(QLatin1String(name)).arg(size), QSize(size, size));
    return out;
}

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
    QtPlacementWindow placementAdapter{this};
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

namespace {

// The text's size wrapped at that width (twips) as the label shows it:
// at blanks, and inside a word only where the word alone is wider.
QSize wrappedSize(const FrmMessage& f, const QString& text, double width)
{
    const QRect bounds(0, 0, f.px(width), QWIDGETSIZE_MAX);
    return QFontMetrics(f.label->font()).boundingRect(bounds, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text).size();
}

}  // namespace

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
    f.imgState->setPixmap(iconOf(icon).pixmap(QSize(kIconPixels, kIconPixels), f.devicePixelRatioF()));
    f.imgState->setAccessibleName(resourceNameOf(icon));
    f.imgState->move(f.px(left), f.px(top));
}

double QtMessageWindow::measureWidth(const QString& text, bool asButton)
{
    FrmMessage& f = frm();
    if (!asButton)
        return f.twips(QFontMetrics(f.label->font()).size(0, text).width());
    // The layout adds its padding to the caption; the button's own frame and
    // padding in its style (which a scaled screen or another style may make
    // larger) must fit in it, or the caption clips.
    QPushButton* probe = f.buttons[0];
    const QString shown = probe->text();
    probe->setText(text);
    const int needed = probe->sizeHint().width();
    probe->setText(shown);
    const int caption = QFontMetrics(probe->font()).size(Qt::TextShowMnemonic, text).width();
    return std::max(f.twips(caption), f.twips(needed) - kButtonPaddingTwips);
}

double QtMessageWindow::measureHeight(const QString& text)
{
    const QFontMetrics fm(frm().label->font());
    return frm().twips(fm.size(0, text).height());
}

std::pair<double, double> QtMessageWindow::measureWrapped(const QString& text, double width)
{
    // The label keeps the whole width it wraps in: a narrower measure would
    // let it wrap its lines otherwise than measured.
    return {width, frm().twips(wrappedSize(frm(), text, width).height())};
}

void QtMessageWindow::showText(const QString& text, double left, double top, std::optional<double> wrapWidth)
{
    FrmMessage& f = frm();
    f.label->setText(text);
    f.label->setWordWrap(wrapWidth.has_value());
    QSize size = QFontMetrics(f.label->font()).size(0, text);
    if (wrapWidth)
        size = {f.px(*wrapWidth), wrappedSize(f, text, *wrapWidth).height()};
    f.label->setGeometry(f.px(left), f.px(top), size.width(), size.height());
}

double QtMessageWindow::checkBoxHeight() const
{
    // With a caption: the box alone may be lower than its text.
    QCheckBox probe(QStringLiteral("Ag"));
    probe.setFont(frm().check->font());
    return frm().twips(std::max(probe.sizeHint().height(), frm().check->sizeHint().height()));
}

double QtMessageWindow::checkBoxWidth(const QString& caption)
{
    QCheckBox probe(caption);
    probe.setFont(frm().check->font());
    return frm().twips(probe.sizeHint().width());
}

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
    // The screen the window lies on now (placed or centred already).
    const QScreen* screen = QGuiApplication::screenAt(f.geometry().center());
    if (!screen)
        screen = defaultScreen();
    const QRect a = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    auto t = [&f](int v) { return static_cast<int>(std::lround(f.twips(v))); };
    return {t(a.x()), t(a.y()), t(a.width()), t(a.height())};
}

void QtMessageWindow::setSize(int width, int height)
{
    FrmMessage& f = frm();
    f.setFixedSize(f.px(width), f.px(height - nonClientHeight()));
    if (!f.placementAdapter.placed)
        centreOnDefaultScreen(&f);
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
