#pragma once
// The about window (frmInfo) on Qt: a fixed-size dialog, shown modeless,
// with the suite's logo, title and description, the version line, the
// legal notice, an OK button (default and cancel button: Enter and Escape
// press it) and the Internet button. Laid out in twips of the screen's
// logical DPI, centred on the screen when it is shown first.
//
// Each time the window becomes active it comes to the front, puts the focus
// on OK and stays above other windows. Closing it by the window manager
// counts as OK. Unloading deletes the widget later, so it may be asked for
// from inside one of the window's own event handlers.

#include "dialogs/AboutWindow.h"

#include <memory>

class QWidget;

namespace qv::platform {

class FrmInfo;

class QtAboutWindow : public AboutWindow {
public:
    QtAboutWindow();
    ~QtAboutWindow() override;

    bool isLoaded() const override;
    void create() override;
    void destroy() override;
    translation::TranslatableForm& form() override;
    SkinEngine* skinEngine() override;
    QString caption() const override;
    void setCaption(const QString& text) override;
    QString title() const override;
    void setTitle(const QString& text) override;
    QString version() const override;
    void setVersion(const QString& text) override;
    void offerHomepage(const QString& address) override;
    void show() override;

    // The window while loaded, else nullptr. Its controls are found by their
    // object names: lblTitle, lblDescription, lblVersion, lblDisclaimer,
    // cmdOK, cmdInternet, Line1, pbLogoBasis, picIcoEmpty.
    QWidget* widget() const;

private:
    FrmInfo& frm() const;
    void refit();

    struct Loaded;
    std::unique_ptr<Loaded> loaded_;
};

}  // namespace qv::platform
