#pragma once
// The logic of qv_Meter: one progress window per meter, driven by the
// client's start, updates and end; a mouse press on the cancel button is
// reported both by the next in-range update and by the Abbruch event.
//
// Every access to the window loads it first when it is not loaded (after a
// cancel press it unloads itself; a later call brings it back, hidden, in its
// design state). Loading translates the window, restores its placement and
// skins it; unloading saves the placement and releases the skin. Each of
// those steps ignores its own failure.
//
// Failure styles: the start reports a refused range once with a message box
// and returns false (an upper bound above 32600 is cut to 32600 silently);
// showing the window is the only failure that reaches the client. Property
// puts and updates fall back to 0 (lower bound) and 32600 (upper bound,
// value) and ignore the rest.

#include "errors/ErrorCatalogue.h"
#include "errors/ProgressWindows.h"
#include "meter/Animation.h"
#include "meter/MeterSettings.h"
#include "meter/MeterWindow.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace qv {

class MeterRegistry;
class MessageBox;

// What a meter needs of the server; shared by all meters.
struct MeterEnvironment {
    MeterRegistry* registry = nullptr;
    MessageBox* messageBox = nullptr;
    errors::Translate TRT;                        // empty: texts stay German
    std::function<QString()> programDirectory;    // ends in "/"
    // The window's load and unload steps.
    std::function<void(translation::TranslatableForm&)> translateWindow;
    std::function<void(PlacementWindow&)> restorePlacement;
    std::function<void(PlacementWindow&)> savePlacement;
    std::function<void(SkinEngine*)> applySkin;
    std::function<void(SkinEngine*)> releaseSkin;
    std::function<void()> windowLoaded;
    std::function<void()> windowUnloaded;
};

class ProgressMeter {
public:
    // Loads the window (hidden) and registers it. raiseAbbruch calls the
    // client's Abbruch handlers and returns when they did; other calls, even
    // the release of this meter, may run meanwhile.
    ProgressMeter(std::unique_ptr<MeterWindow> window, MeterSettings settings, const MeterEnvironment& env,
                  std::function<void()> raiseAbbruch);
    ~ProgressMeter();
    ProgressMeter(const ProgressMeter&) = delete;
    ProgressMeter& operator=(const ProgressMeter&) = delete;

    // lParenthWnd: the client's window, 0 for none (then the meter stays on
    // top), nullopt when the client's value is no number. sFormCaption empty
    // becomes TRT("Bearbeitung :") and the caller sees that text.
    bool AllgmeterStart(std::optional<std::int32_t> lParenthWnd, QString& sFormCaption, const QString& sBeschriftung,
                        std::int32_t lMinVal, std::int32_t lMaxVal, std::int16_t bShowCancel);
    // True when cancel was pressed since the previous update and lAktVal lies
    // within the bounds; the cancel mark is cleared either way.
    bool AllgmeterUpdate(std::int32_t lAktVal);
    std::int16_t AllgMeterUpdateMitLabel(std::int32_t lAktVal, const QString& sBeschriftung, const QString& sCaption);
    void AllgmeterEnd();
    void Show();
    void Hide();
    bool bHide();
    void Animation(std::int32_t eAnimation);

    std::int32_t lAktwert();
    void setLAktwert(std::int32_t value);
    std::int32_t lStart();
    void setLStart(std::int32_t value);
    std::int32_t lEnd();
    void setLEnd(std::int32_t value);
    QString sBeschreibung();
    void setSBeschreibung(const QString& text);
    bool bCancelVisible();
    void setBCancelVisible(bool visible);
    QString sCaption();
    void setSCaption(const QString& text);
    std::int32_t lHwnd();                     // the window's own handle
    void setLHwnd(std::int32_t hWndFocus);    // where the focus goes instead of the cancel button
    std::int32_t lLeft();
    void setLLeft(std::int32_t twips);
    std::int32_t lTop();
    void setLTop(std::int32_t twips);

    MeterSettings& settings() { return settings_; }
    const QString& sAviFile() const { return sAviFile_; }
    bool bAbbruch() const { return bAbbruch_; }
    std::int16_t iMeterIndex() const { return iMeterIndex_; }
    // The window as the error service hides and shows it.
    std::shared_ptr<errors::ProgressWindow> progressWindow() const { return registryEntry_; }
    bool isWindowLoaded() const { return window_->isLoaded(); }

private:
    class RegistryEntry;

    MeterWindow& win();
    void load();
    void unload();
    void onCancelPressed();
    void onCancelFocused();
    QString tr(const QString& text) const;
    void playClip();

    std::unique_ptr<MeterWindow> window_;
    MeterSettings settings_;
    const MeterEnvironment& env_;
    std::function<void()> raiseAbbruch_;
    std::shared_ptr<errors::ProgressWindow> registryEntry_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    bool bAbbruch_ = false;
    QString sAviFile_;
    std::int32_t lHwndFocus_ = 0;
    std::int16_t iMeterIndex_ = 0;
};

}  // namespace qv
