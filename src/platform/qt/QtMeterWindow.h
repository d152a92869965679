#pragma once
// The progress window (frmMeter) on Qt: caption, animation strip (QMovie),
// description, progress bar and cancel button, laid out in twips of the
// screen's logical DPI, fixed size (wider where the cancel button's caption
// needs it). The cancel button reacts to a mouse button going down, to its
// mnemonic (Alt+A) and to Escape; its click (Space, a program's) does
// nothing.
// Unloading deletes the widget later, so it may be asked for from inside
// one of the window's own event handlers.

#include "meter/MeterWindow.h"

#include <memory>

class QWidget;

namespace qv {
class WindowOwner;
}

namespace qv::platform {

class FrmMeter;

class QtMeterWindow : public MeterWindow {
public:
    // owner: sets and reads owner windows (may be nullptr: no owners).
    explicit QtMeterWindow(WindowOwner* owner);
    ~QtMeterWindow() override;

    bool isLoaded() const override;
    void create() override;
    void destroy() override;
    translation::TranslatableForm& form() override;
    PlacementWindow& placement() override;
    SkinEngine* skinEngine() override;

    QString caption() const override;
    void setCaption(const QString& text) override;
    QString description() const override;
    void setDescription(const QString& text) override;
    const ProgressBarModel& bar() const override;
    bool setBarLower(double v) override;
    bool setBarUpper(double v) override;
    bool setBarValue(double v) override;
    int barWidth() const override;
    void setBarWidth(int twips) override;
    bool cancelVisible() const override;
    void setCancelVisible(bool visible) override;
    bool openClip(const QString& path) override;
    void setAutoPlay(bool on) override;
    void stopClip() override;
    bool stripVisible() const override;
    void setStripVisible(bool visible) override;
    bool isVisible() const override;
    void show() override;
    void hide() override;
    void setTopMost() override;
    void setOwner(std::int32_t hWndOwner) override;
    std::int32_t handle() override;
    int left() const override;
    int top() const override;
    void setLeft(int twips) override;
    void setTop(int twips) override;
    void repaint() override;
    void startCancelTimer() override;
    void setActivateTimerArmed(bool armed) override;
    bool activateTimerArmed() const override;
    void giveFocusTo(std::int32_t hWnd) override;

    // The window while loaded, else nullptr. Its controls are found by their
    // object names: Animation1, LabelAllgMeter, mtrAllg, cmdCancel.
    QWidget* widget() const;

private:
    FrmMeter& frm() const;

    WindowOwner* owner_;
    struct Loaded;
    std::unique_ptr<Loaded> loaded_;
};

}  // namespace qv::platform
