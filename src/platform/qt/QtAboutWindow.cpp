/*
 * Builds the non-modal about dialog from twip boxes, and lets the QtAboutWindow wrapper create,
 * show and delete it. FrmInfo makes its labels, drawn logo, line and two buttons in its
 * constructor. OK, Escape and the close box all end in the okPressed handler, run from a zero-time
 * timer. QtAboutWindow owns at most one dialog through Loaded, whose QPointer notices deletion;
 * every accessor but isLoaded and widget goes through frm() and needs create() first. Setting
 * title or version refits captions while the dialog shows.
 */
#include "platform/qt/QtAboutWindow.h"

#include "platform/qt/CaptionFit.h"
#include "platform/qt/QtFormControls.h"
#include "platform/qt/QtScreens.h"
#include "platform/qt/SkinQtEngine.h"
#include "platform/qt/TwipsLayout.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace qv::platform {

namespace {

// At 1440 twips per inch the dialog is about 4.6 by 2.8 inches. Read as left, top, width, height,
// the boxes keep a 240-twip margin: OK's 5010 + 1350 ends at 6360, 240 short of the 6600 width,
// which fitCaptions keeps when it grows the window.
constexpr int kWidth = 6600;
constexpr int kHeight = 4080;
constexpr TwipsBox kLogoBox{240, 240, 960, 960};
constexpr TwipsBox kIconBox{240, 240, 240, 240};
constexpr TwipsBox kTitleBox{1440, 240, 4920, 450};
constexpr TwipsBox kDescriptionBox{1440, 720, 4920, 480};
constexpr TwipsBox kLineBox{240, 1380, 6120, 30};
constexpr TwipsBox kVersionBox{240, 1560, 6120, 270};
constexpr TwipsBox kDisclaimerBox{240, 1920, 6120, 1080};
constexpr TwipsBox kInternetBox{240, 3420, 1350, 375};
constexpr TwipsBox kOkBox{5010, 3420, 1350, 375};

const char* const kDescription = "Ausschreibung, Vergabe und Abrechnung für das Bauwesen";
const char* const kDisclaimer =
    "Dieses Programm ist urheberrechtlich geschützt. Unbefugte Vervielfältigung oder Verbreitung dieses "
    "Programms oder eines Teils davon kann straf- und zivilrechtlich verfolgt werden.";

// The suite's logo: the letters AVA on a blue tile with a yellow base line,
// drawn in device pixels (sharp on a scaled screen), size in logical ones.
QPixmap logo(int size, qreal devicePixelRatio)
{
    // The pixmap holds size × ratio device pixels: a 64-pixel logo at ratio 1.5 is 96 by 96, while
    // the drawing below stays in logical units.
    QPixmap p(QSize(size, size) * devicePixelRatio);
    p.setDevicePixelRatio(devicePixelRatio);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0x16, 0x32, 0x4f));
    // The corner radius is an eighth of the side; the base bar spans 15 % to 85 % across at 74 %
    // down, and the letters are centred above it.
    g.drawRoundedRect(QRectF(0, 0, size, size), size / 8.0, size / 8.0);
    g.setBrush(QColor(0xd9, 0xa4, 0x41));
    g.drawRect(QRectF(size * 0.15, size * 0.74, size * 0.7, size * 0.06));
    g.setPen(Qt::white);
    g.setFont(designFont(QStringLiteral("Arial"), size / 4.5, true));
    g.drawText(QRectF(0, 0, size, size * 0.74), Qt::AlignCenter, QStringLiteral("AVA"));
    return p;
}

QLabel* label(const char* name, const QString& text, const QFont& font, const TwipsBox& box, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setFont(font);
    // Plain text, so a caption with markup characters is shown as typed.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeInTwips(l, box);
    return l;
}

QPushButton* button(const char* name, const QString& text, const TwipsBox& box, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setFont(designFont(QStringLiteral("Tahoma"), 8.25));
    // Not auto-default, so focus on Internet does not make it the Enter button; OK stays the
    // default.
    b->setAutoDefault(false);
    placeInTwips(b, box);
    return b;
}

}  // namespace

class FrmInfo : public QDialog {
public:
    explicit FrmInfo(const AboutWindow::Events& events)
        : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
          events_(events)
    {
        setObjectName(QStringLiteral("frmInfo"));
        // Closing never deletes the dialog; only destroy() does, through deleteLater.
        setAttribute(Qt::WA_DeleteOnClose, false);
        setModal(false);
        setFixedSize(twipsToPixels(this, kWidth), twipsToPixels(this, kHeight));
        // A skin gives every widget its text size; the title keeps its own.
        setStyleSheet(QStringLiteral("QLabel#lblTitle { font-size: 14pt; font-weight: bold; }"));

        auto* logoLabel = new QLabel(this);
        logoLabel->setObjectName(QStringLiteral("pbLogoBasis"));
        logoLabel->setProperty("qvKind", QStringLiteral("PictureBox"));
        placeInTwips(logoLabel, kLogoBox);
        // Drawn after placeInTwips so the label's pixel width is known, at the dialog's device
        // pixel ratio.
        logoLabel->setPixmap(logo(logoLabel->width(), devicePixelRatioF()));
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("picIcoEmpty"));
        icon->setProperty("qvKind", QStringLiteral("PictureBox"));
        placeInTwips(icon, kIconBox);

        title = label("lblTitle", QStringLiteral("VESTRANN AVA"), designFont(QStringLiteral("Arial"), 14.25, true),
                      kTitleBox, this);
        label("lblDescription", QString::fromUtf8(kDescription), designFont(QStringLiteral("Arial"), 9), kDescriptionBox,
              this)
            ->setWordWrap(true);
        auto* line = new QFrame(this);
        line->setObjectName(QStringLiteral("Line1"));
        line->setProperty("qvKind", QStringLiteral("Line"));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        placeInTwips(line, kLineBox);
        version = label("lblVersion", QStringLiteral("Version"), designFont(QStringLiteral("Tahoma"), 8.25, true),
                        kVersionBox, this);
        QLabel* disclaimer = label("lblDisclaimer", QString::fromUtf8(kDisclaimer),
                                   designFont(QStringLiteral("Tahoma"), 8.25), kDisclaimerBox, this);
        disclaimer->setWordWrap(true);

        internet = button("cmdInternet", QStringLiteral("&Internet"), kInternetBox, this);
        // Stays disabled until offerHomepage gives an address.
        internet->setEnabled(false);
        ok = button("cmdOK", QStringLiteral("OK"), kOkBox, this);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, this, [this] { later(events_.okPressed); });
        QObject::connect(internet, &QPushButton::clicked, this, [this] { later(events_.internetPressed); });
    }

    QLabel* title = nullptr;
    QLabel* version = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* internet = nullptr;
    SkinQtEngine skin{this};
    QtForm formAdapter{this};
    // Set on the first show so the dialog is centred once; later shows keep the position it was
    // left at.
    bool placed = false;

    // Escape presses OK.
    void reject() override { later(events_.okPressed); }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        // The close box is refused here; the okPressed handler decides whether the window goes.
        e->ignore();
        later(events_.okPressed);
    }
    void changeEvent(QEvent* e) override
    {
        QDialog::changeEvent(e);
        if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
            // Each activation raises the dialog, focuses OK and asks the native window to stay on
            // top, adding the flag only when it is missing so later activations leave the flags
            // alone.
            raise();
            ok->setFocus();
            if (QWindow* native = windowHandle(); native && !(native->flags() & Qt::WindowStaysOnTopHint))
                native->setFlags(native->flags() | Qt::WindowStaysOnTopHint);
        }
    }

private:
    // The handler unloads the window: it runs once the event that asked
    // for it is done with the widget.
    void later(const std::function<void()>& handler)
    {
        // The std::function is copied into the timer and the dialog is its context: a pending call
        // survives a later change of the handler, is dropped if the dialog is deleted first, and
        // does nothing for an empty handler.
        QTimer::singleShot(0, this, [handler] {
            if (handler)
                handler();
        });
    }

    // A reference to the events passed in, so each press reads the handler current at that moment.
    const AboutWindow::Events& events_;
};

struct QtAboutWindow::Loaded {
    // Becomes null when the dialog is deleted, which isLoaded checks.
    QPointer<FrmInfo> frm;
};

QtAboutWindow::QtAboutWindow() = default;
QtAboutWindow::~QtAboutWindow() { destroy(); }

bool QtAboutWindow::isLoaded() const { return loaded_ && loaded_->frm; }

void QtAboutWindow::create()
{
    // Any earlier dialog goes first, so a wrapper has at most one.
    destroy();
    loaded_ = std::make_unique<Loaded>();
    loaded_->frm = new FrmInfo(events_);
}

void QtAboutWindow::destroy()
{
    if (!loaded_)
        return;
    if (FrmInfo* f = loaded_->frm) {
        f->hide();
        // deleteLater, so a destroy() called from one of the dialog's own handlers does not delete
        // the dialog under that handler.
        f->deleteLater();
    }
    loaded_.reset();
}

// Precondition: a dialog is loaded, that is, create() was called and destroy() has not run since.
FrmInfo& QtAboutWindow::frm() const { return *loaded_->frm; }
QWidget* QtAboutWindow::widget() const { return isLoaded() ? loaded_->frm.data() : nullptr; }

translation::TranslatableForm& QtAboutWindow::form() { return frm().formAdapter; }
SkinEngine* QtAboutWindow::skinEngine() { return &frm().skin; }

QString QtAboutWindow::caption() const { return frm().windowTitle(); }
void QtAboutWindow::setCaption(const QString& text) { frm().setWindowTitle(text); }
QString QtAboutWindow::title() const { return frm().title->text(); }
void QtAboutWindow::setTitle(const QString& text)
{
    frm().title->setText(text);
    refit();
}
QString QtAboutWindow::version() const { return frm().version->text(); }
void QtAboutWindow::setVersion(const QString& text)
{
    frm().version->setText(text);
    refit();
}

void QtAboutWindow::refit()
{
    // Shown already: the new text must not clip either.
    if (frm().isVisible())
        fitCaptions(&frm(), WindowGrowth::Grow);
}

void QtAboutWindow::offerHomepage(const QString& address)
{
    frm().internet->setToolTip(address);
    frm().internet->setEnabled(true);
}

void QtAboutWindow::show()
{
    FrmInfo& f = frm();
    // Fitted before centring so the centre is taken from the grown size.
    fitCaptions(&f, WindowGrowth::Grow);
    if (!f.placed) {
        f.placed = true;
        centreOnDefaultScreen(&f);
    }
    f.show();
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    f.raise();
    f.activateWindow();
}

}  // namespace qv::platform
