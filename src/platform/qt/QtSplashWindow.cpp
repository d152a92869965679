/*
 * Builds the splash window as a widget (FrmSplash) held through a Loaded record and forwards the
 * SplashWindow calls to it. create() replaces any earlier window and connects its three timers to
 * events_.timerFired, passing each timer's index as the SplashTimer. destroy() stops the timers,
 * hides the widget and hands it to deleteLater. The getters and setters reach the widget through
 * frm(), so they need a window made by create() and not yet destroyed. Each caption change refits
 * the captions while the window keeps its fixed size.
 */
#include "platform/qt/QtSplashWindow.h"

#include "platform/qt/CaptionFit.h"
#include "platform/qt/QtFormControls.h"
#include "platform/qt/QtPlacementWindow.h"
#include "platform/qt/SharpVariant.h"
#include "platform/qt/TwipsLayout.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <array>

namespace qv::platform {

namespace {

constexpr int kWidth = 6750;   // the pictures' 450 x 270 pixels at 96 DPI
constexpr int kHeight = 4050;
// Boxes give left, top, width and height in twips. At 96 DPI, 15 twips make one pixel, so the
// 3300-twip width of the caption boxes is 220 pixels.
constexpr TwipsBox kTitleBox{360, 1380, 3300, 480};
constexpr TwipsBox kLongNameBox{360, 1920, 3300, 1200};
constexpr TwipsBox kVersionBox{360, 3360, 3300, 300};
// One twip: useBackground moves the shown picture this far from the window's top-left corner.
constexpr int kPictureMargin = 1;

// The picture beside the server drawn for a screen of this pixel ratio.
QPixmap pictureFor(const QString& file, qreal pixelRatio)
{
    // The file is looked up beside the executable. From a pixel ratio of 1.5 on, an @2x sibling is
    // loaded with device pixel ratio 2, so it is laid out at the plain picture's size. An @2x file
    // that fails to decode falls back to the plain file, and a missing plain file gives a null
    // pixmap.
    const QString path = QCoreApplication::applicationDirPath() + QLatin1Char('/') + file;
    if (const QString sharp = sharpVariant(path, pixelRatio); !sharp.isEmpty()) {
        QPixmap picture(sharp);
        if (!picture.isNull()) {
            picture.setDevicePixelRatio(2);
            return picture;
        }
    }
    return QPixmap(path);
}

// A background picture; the photograph is also the window's drag handle.
class Picture : public QLabel {
public:
    Picture(const char* name, const QString& file, QWidget* parent) : QLabel(parent)
    {
        setObjectName(QLatin1String(name));
        setProperty("qvKind", QStringLiteral("Image"));
        setScaledContents(true);
        // The parent must not be null, since its pixel ratio picks the picture.
        setPixmap(pictureFor(file, parent->devicePixelRatioF()));
    }

    // While false, every mouse event goes to QLabel unchanged. useBackground sets it only for the
    // photograph.
    bool dragHandle = false;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        if (!dragHandle)
            return QLabel::mousePressEvent(e);
        // Any button records the start point, but only a move with the left button held drags the
        // window.
        dragStart_ = e->position().toPoint();
        setCursor(Qt::SizeAllCursor);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!dragHandle || !(e->buttons() & Qt::LeftButton))
            return QLabel::mouseMoveEvent(e);
        // The label moves with the window, so the window shifts by the cursor's offset from the
        // press point. That point stays under the cursor.
        window()->move(window()->pos() + (e->position().toPoint() - dragStart_));
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (!dragHandle)
            return QLabel::mouseReleaseEvent(e);
        unsetCursor();
    }

private:
    QPoint dragStart_;
};

// The text is plain, so markup in a caption shows literally. The background is transparent so the
// picture shows through. The label is placed in twips of its window.
QLabel* whiteLabel(const char* name, const QString& text, const QFont& font, const TwipsBox& box, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setFont(font);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    placeInTwips(l, box);
    return l;
}

// The window shows "\r\n" as the line break it is.
QString shownLines(QString text) { return text.replace(QLatin1String("\r\n"), QLatin1String("\n")); }

}  // namespace

class FrmSplash : public QWidget {
public:
    FrmSplash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
    {
        setObjectName(QStringLiteral("frmSplash"));
        setWindowTitle(QStringLiteral("VESTRANN AVA"));
        // Closing the window never deletes it. Only destroy() deletes it, through deleteLater.
        setAttribute(Qt::WA_DeleteOnClose, false);
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        setStyleSheet(QStringLiteral("FrmSplash, QWidget#frmSplash { background: #16324f; }"));
        setFixedSize(twipsToPixels(this, kWidth), twipsToPixels(this, kHeight));

        image1 = new Picture("Image1", QStringLiteral("qvSplash1.png"), this);
        image2 = new Picture("Image2", QStringLiteral("qvSplash2.png"), this);
        // Both visible in the design, each where the designer left it.
        image1->setGeometry(rect());
        // Both pictures cover the whole window until useBackground shows one and hides the other.
        image2->setGeometry(rect());
        title = whiteLabel("lblTitle", QStringLiteral("Modul"), designFont(QStringLiteral("Arial"), 14.25, true),
                           kTitleBox, this);
        longName = whiteLabel("lblAppLongName", QString(), designFont(QStringLiteral("Arial"), 8.25), kLongNameBox, this);
        version = whiteLabel("lblVersion", QStringLiteral("Version"), designFont(QStringLiteral("Arial"), 8.25, true),
                             kVersionBox, this);
    }

    Picture* image1 = nullptr;
    Picture* image2 = nullptr;
    QLabel* title = nullptr;
    QLabel* longName = nullptr;
    QLabel* version = nullptr;
    // The index in the array is the SplashTimer value. at() in startTimer and stopTimer throws for
    // any other index.
    std::array<QTimer, 3> timers;  // by SplashTimer
    QtPlacementWindow placementAdapter{this};
    QtForm formAdapter{this};

protected:
    void changeEvent(QEvent* e) override
    {
        QWidget::changeEvent(e);
        // When activation does reach the window, it is also raised above other windows.
        if (e->type() == QEvent::ActivationChange && isActiveWindow())
            raise();
    }
};

// The QPointer turns null once the widget is deleted, so isLoaded() reports false after that.
struct QtSplashWindow::Loaded {
    QPointer<FrmSplash> frm;
};

QtSplashWindow::QtSplashWindow() = default;
QtSplashWindow::~QtSplashWindow() { destroy(); }

bool QtSplashWindow::isLoaded() const { return loaded_ && loaded_->frm; }

void QtSplashWindow::create()
{
    // Calling create() twice still leaves a single window.
    destroy();
    loaded_ = std::make_unique<Loaded>();
    loaded_->frm = new FrmSplash;
    for (std::size_t i = 0; i < loaded_->frm->timers.size(); ++i) {
        // The widget is the connection's context, so the connections go away when the widget is
        // deleted.
        QObject::connect(&loaded_->frm->timers[i], &QTimer::timeout, loaded_->frm, [this, i] {
            // A copy: the handler may unload the window and its timers.
            if (const auto handler = events_.timerFired)
                handler(static_cast<SplashTimer>(i));
        });
    }
}

// The timers are stopped first, so no timeout arrives during teardown. The widget is hidden at
// once because deleteLater deletes it only back in the event loop. reset() makes isLoaded() false
// immediately.
void QtSplashWindow::destroy()
{
    if (!loaded_)
        return;
    if (FrmSplash* f = loaded_->frm) {
        for (QTimer& t : f->timers)
            t.stop();
        f->hide();
        f->deleteLater();
    }
    loaded_.reset();
}

// Precondition: the window is loaded. loaded_ and the pointer are dereferenced without a check.
FrmSplash& QtSplashWindow::frm() const { return *loaded_->frm; }
QWidget* QtSplashWindow::widget() const { return isLoaded() ? loaded_->frm.data() : nullptr; }

translation::TranslatableForm& QtSplashWindow::form() { return frm().formAdapter; }
PlacementWindow& QtSplashWindow::placement() { return frm().placementAdapter; }

// Logical DPI over 96: 144 DPI gives 1.5. Without a screen the result is 0.0.
double QtSplashWindow::dpiFactor() const
{
    const QScreen* s = frm().screen();
    return s ? s->logicalDotsPerInchX() / 96.0 : 0.0;
}

void QtSplashWindow::useBackground(SplashBackground picture)
{
    FrmSplash& f = frm();
    // Photograph shows image1, and any other value shows image2.
    Picture* shown = picture == SplashBackground::Photograph ? f.image1 : f.image2;
    Picture* hidden = shown == f.image1 ? f.image2 : f.image1;
    hidden->hide();
    const int margin = twipsToPixels(&f, kPictureMargin);
    shown->setGeometry(margin, margin, f.width(), f.height());
    shown->dragHandle = shown == f.image1;
    shown->show();
    // The picture goes below the labels so the captions stay visible on top of it.
    shown->lower();
}

QString QtSplashWindow::title() const { return frm().title->text(); }
void QtSplashWindow::setTitle(const QString& text)
{
    frm().title->setText(text);
    fitCaptions(&frm(), WindowGrowth::Fixed);
}
QString QtSplashWindow::longName() const { return frm().longName->text(); }
void QtSplashWindow::setLongName(const QString& text)
{
    frm().longName->setText(shownLines(text));
    fitCaptions(&frm(), WindowGrowth::Fixed);
}
QString QtSplashWindow::version() const { return frm().version->text(); }
void QtSplashWindow::setVersion(const QString& text)
{
    frm().version->setText(text);
    fitCaptions(&frm(), WindowGrowth::Fixed);
}

// QWidget::setWindowFlag on a shown widget hides it again. With a native window the flag goes
// straight to the QWindow instead. Before one exists, the widget flag takes effect when the native
// window is created.
void QtSplashWindow::setTopMost()
{
    FrmSplash& f = frm();
    if (QWindow* native = f.windowHandle())
        native->setFlags(native->flags() | Qt::WindowStaysOnTopHint);
    else
        f.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

void QtSplashWindow::setDropShadow()
{
    // Shadows are the compositor's: it gives them to windows of the splash
    // type, which this window is from its creation.
}

void QtSplashWindow::setAlpha(int byAlpha)
{
    FrmSplash& f = frm();
    // The value is clamped to 0..255 first: 128 gives about 0.502 opacity, -5 gives 0 and 300
    // gives 1.
    f.setWindowOpacity(qBound(0, byAlpha, 255) / 255.0);
    // The window system hears of the new opacity with the next request
    // that is sent off, and a fading window has nothing else to send: a
    // repaint sends it.
    f.update();
}

void QtSplashWindow::show()
{
    FrmSplash& f = frm();
    // The pictures fill the window: a long title grows over them, not the window.
    fitCaptions(&f, WindowGrowth::Fixed);
    f.show();
    // On the offscreen platform the window is shown but not raised.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        f.raise();
}

// QTimer::start restarts a running timer with the new interval.
void QtSplashWindow::startTimer(SplashTimer timer, int intervalMs) { frm().timers.at(std::size_t(timer)).start(intervalMs); }
void QtSplashWindow::stopTimer(SplashTimer timer) { frm().timers.at(std::size_t(timer)).stop(); }

}  // namespace qv::platform
