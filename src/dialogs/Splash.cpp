/*
 * Drives the splash window through loading, fading in and unloading, using only the SplashWindow
 * interface and the environment's callbacks. show reads the title, long name and version first,
 * then loads the window if it is not loaded yet. load starts the fade timer and the twenty-second
 * self-unload timer, and scheduleUnload arms the one-second timer. Every timer tick comes back
 * through onTimer, and unload resets bShown_ and trackingArmed_ so the next load starts fresh.
 */
#include "dialogs/Splash.h"

#include "core/IgnoreFailure.h"
#include "core/PlacementWindow.h"
#include "dialogs/AppTitles.h"
#include "dialogs/DialogEnvironment.h"
#include "dialogs/DialogsLog.h"
#include "util/Funktionen32.h"

#include <cmath>
#include <limits>
#include <optional>

namespace qv {

// What the loaded window shows of the client's application; nothing when
// the client passed no application object.
struct Splash::Content {
    std::optional<AppTitles> titles;
    std::optional<QString> version;
};

Splash::Splash(std::unique_ptr<SplashWindow> window, const DialogEnvironment& env)
    : window_(std::move(window)), env_(env)
{
    // Every timer of the window reaches onTimer through this callback.
    window_->setEvents({[this](SplashTimer t) { onTimer(t); }});
}

Splash::~Splash()
{
    // A destructor must not throw, so a failing unload is ignored here.
    ignoreFailure(lcDialogs, "unloading the splash window", [&] { unload(); });
}

void Splash::show(bool hasApp, std::int32_t lAppID, const QString& sAppname)
{
    hasApp_ = hasApp;
    lAppID_ = lAppID;
    sAppName_ = env_.translate(sAppname);
    // The values are stored before the marker check, so lAppID() and sAppName() reflect the last
    // call even when nothing is shown.
    if (markerPresent())
        return;
    if (!window_->isLoaded()) {
        const Content content = read();
        // The reads may have waited, and another client's call may have
        // loaded the window meanwhile.
        if (!window_->isLoaded())
            load(content);
    }
    window_->show();
}

void Splash::scheduleUnload()
{
    // Only the first call after a load arms the timer. Later calls do not push the unload back,
    // and before a load nothing happens.
    if (!bShown_ || trackingArmed_)
        return;
    trackingArmed_ = true;
    window_->startTimer(SplashTimer::TrackingUnload, kSplashTrackingUnloadMs);
}

void Splash::close() { unload(); }

bool Splash::markerPresent() const
{
    QString dir;
    if (env_.programDirectory)
        dir = env_.programDirectory();
    return bFileExists(dir + QLatin1String(kSplashMarkerFile));
}

Splash::Content Splash::read() const
{
    Content c;
    if (!hasApp_)
        return c;
    ignoreFailure(lcDialogs, "looking up the application's titles", [&] {
        // An ID outside the 16-bit range, such as 70000, gets empty titles instead of a truncated
        // number.
        const bool fits = lAppID_ >= std::numeric_limits<std::int16_t>::min() &&
                          lAppID_ <= std::numeric_limits<std::int16_t>::max();
        c.titles = fits ? GetAppTitles(static_cast<std::int16_t>(lAppID_), env_.TRT) : AppTitles{};
    });
    ignoreFailure(lcDialogs, "reading the installed version", [&] {
        const QString installed = env_.setting ? env_.setting(QStringLiteral("Programm Version"), QStringLiteral("Version"),
                                                              QStringLiteral("NoInit"))
                                               : QStringLiteral("NoInit");
        c.version = env_.translate(QStringLiteral("Version ")) + installed;
    });
    return c;
}

void Splash::load(const Content& c)
{
    window_->create();
    // A fresh window starts with no unload scheduled, so scheduleUnload can arm the timer again.
    trackingArmed_ = false;
    if (env_.windowLoaded)
        env_.windowLoaded();
    SplashWindow& w = *window_;
    ignoreFailure(lcDialogs, "translating the splash window", [&] {
        if (env_.translateWindow)
            env_.translateWindow(w.form());
    });
    ignoreFailure(lcDialogs, "choosing the background", [&] {
        // Only a scale of exactly 1.0 takes the photograph; any other scale, including 0 for
        // unknown, takes the bitmap.
        w.useBackground(w.dpiFactor() == 1.0 ? SplashBackground::Photograph : SplashBackground::Bitmap);
    });
    // The design title "Modul" is cleared even when no titles were read.
    w.setTitle(QString());
    if (c.version)
        w.setVersion(*c.version);
    if (c.titles) {
        w.setTitle(c.titles->title);
        w.setLongName(c.titles->longName);
    }
    ignoreFailure(lcDialogs, "centring the splash window", [&] { placeCentred(); });
    ignoreFailure(lcDialogs, "making the splash window top-most", [&] { w.setTopMost(); });
    ignoreFailure(lcDialogs, "giving the splash window a shadow", [&] { w.setDropShadow(); });
    // Fade arithmetic: from 160, in steps of 8 every 20 ms, eleven ticks reach 248. The twelfth
    // tick would give 256, so fadeStep clamps it to 254 and stops the timer, about a quarter
    // second in all.
    byAlpha_ = kSplashStartAlpha;
    ignoreFailure(lcDialogs, "setting the splash window's opacity", [&] { w.setAlpha(byAlpha_); });
    w.startTimer(SplashTimer::Transparent, kSplashFadeIntervalMs);
    w.startTimer(SplashTimer::SelfUnload, kSplashSelfUnloadMs);
    // Set last, so scheduleUnload only arms the timer once loading has finished.
    bShown_ = true;
}

void Splash::placeCentred()
{
    PlacementWindow& p = window_->placement();
    // lround rounds halves away from zero: a screen of 15360 and a window of 6001 give 4679.5, so
    // the window is placed at 4680. A window wider than the screen gets a negative position.
    const auto centred = [](int screen, int window) { return static_cast<int>(std::lround((screen - window) / 2.0)); };
    p.move(centred(p.screenWidth(), p.width()), centred(p.screenHeight(), p.height()));
}

void Splash::unload()
{
    if (!window_->isLoaded())
        return;
    window_->destroy();
    bShown_ = false;
    trackingArmed_ = false;
    if (env_.windowUnloaded)
        env_.windowUnloaded();
}

void Splash::onTimer(SplashTimer timer)
{
    switch (timer) {
    case SplashTimer::Transparent:
        ignoreFailure(lcDialogs, "fading the splash window in", [&] { fadeStep(); });
        return;
    case SplashTimer::SelfUnload:
    case SplashTimer::TrackingUnload:
        unload();
        return;
    }
}

void Splash::fadeStep()
{
    if (byAlpha_ + kSplashAlphaStep > kSplashFinalAlpha) {
        window_->stopTimer(SplashTimer::Transparent);
        byAlpha_ = kSplashFinalAlpha;
    } else {
        byAlpha_ += kSplashAlphaStep;
    }
    window_->setAlpha(byAlpha_);
}

}  // namespace qv
