#pragma once
// The splash window (frmSplash) on Qt: a frameless, fixed-size window of
// the splash type filled by one of two pictures, with the application's
// title, long name and version in white on it, laid out in twips of the
// screen's logical DPI. The pictures (qvSplash1.png, the photograph, and
// qvSplash2.png, the bitmap) sit beside the server's executable; a missing
// picture leaves the window's plain background.
//
// The photograph is the drag handle: pressing a mouse button on it and
// moving moves the window. Opacity is the window's own
// (QWidget::setWindowOpacity: _NET_WM_WINDOW_OPACITY under X11, which a
// compositor honours); without a compositor the window stays opaque. The
// drop shadow is the compositor's for windows of the splash type.

#include "dialogs/SplashWindow.h"

#include <memory>

class QWidget;

namespace qv::platform {

class FrmSplash;

class QtSplashWindow : public SplashWindow {
public:
    QtSplashWindow();
    ~QtSplashWindow() override;

    bool isLoaded() const override;
    void create() override;
    void destroy() override;
    translation::TranslatableForm& form() override;
    PlacementWindow& placement() override;
    double dpiFactor() const override;
    void useBackground(SplashBackground picture) override;
    QString title() const override;
    void setTitle(const QString& text) override;
    QString longName() const override;
    void setLongName(const QString& text) override;
    QString version() const override;
    void setVersion(const QString& text) override;
    void setTopMost() override;
    void setDropShadow() override;
    void setAlpha(int byAlpha) override;
    void show() override;
    void startTimer(SplashTimer timer, int intervalMs) override;
    void stopTimer(SplashTimer timer) override;

    // The window while loaded, else nullptr. Its controls are found by their
    // object names: Image1, Image2, lblTitle, lblAppLongName, lblVersion.
    QWidget* widget() const;

private:
    FrmSplash& frm() const;

    struct Loaded;
    std::unique_ptr<Loaded> loaded_;
};

}  // namespace qv::platform
