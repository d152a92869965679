#pragma once
// The splash window of the whole server (one shared instance): shown while
// a client application starts, with the application's title, long name
// and installed version; it fades in from partial transparency and is
// removed one second after a client says it has started, or by itself
// twenty seconds after it was loaded.
//
// Loading runs its steps with failures ignored: a step that fails (the
// translation, a missing settings entry) leaves its part of the window in
// the design state and the next step runs. What the window shows is read
// (settings, translation) before the window is touched, so a read that
// waits lets other calls in without finding half a window.
//
// With the file "qvNoLogo.exe" in the program directory no splash is shown.

#include "dialogs/SplashWindow.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace qv {

struct DialogEnvironment;

inline constexpr int kSplashFadeIntervalMs = 20;
inline constexpr int kSplashSelfUnloadMs = 20000;
inline constexpr int kSplashTrackingUnloadMs = 1000;
inline constexpr int kSplashStartAlpha = 160;
inline constexpr int kSplashAlphaStep = 8;
inline constexpr int kSplashFinalAlpha = 254;  // stays translucent, never 255
inline constexpr const char* kSplashMarkerFile = "qvNoLogo.exe";

class Splash {
public:
    Splash(std::unique_ptr<SplashWindow> window, const DialogEnvironment& env);
    ~Splash();
    Splash(const Splash&) = delete;
    Splash& operator=(const Splash&) = delete;

    // BootInfo_Show's part: takes the client's values (hasApp: objApp is
    // set), and unless the marker file is there shows the window, loading
    // it when it is not loaded. A loaded window is shown as it is.
    void show(bool hasApp, std::int32_t lAppID, const QString& sAppname);
    // BootInfo_Unload's part: a shown window unloads one second later.
    void scheduleUnload();
    // Unloads the window now (the error service clears the screen).
    void close();

    bool bShown() const { return bShown_; }
    int byAlpha() const { return byAlpha_; }
    std::int32_t lAppID() const { return lAppID_; }
    const QString& sAppName() const { return sAppName_; }

private:
    struct Content;

    Content read() const;
    void load(const Content& content);
    void placeCentred();
    void unload();
    void onTimer(SplashTimer timer);
    void fadeStep();
    bool markerPresent() const;

    std::unique_ptr<SplashWindow> window_;
    const DialogEnvironment& env_;
    bool hasApp_ = false;
    std::int32_t lAppID_ = 0;
    QString sAppName_;
    bool bShown_ = false;
    int byAlpha_ = 0;
    bool trackingArmed_ = false;
};

}  // namespace qv
