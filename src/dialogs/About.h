#pragma once
// The about window of the whole server (one shared instance): the product
// title, the calling application's name, the installed version with the
// application's own build number, and a button to the suite's homepage.
//
// Loading runs its steps with failures ignored: an application object
// without Title leaves the caption without a name; one without the version
// members leaves the version line ending after the last member it could
// read; a missing settings entry gives "NoInit" or no homepage (the Internet
// button then stays disabled). Everything is read (settings, the client's
// object) before the window is touched: a read may wait, and other calls
// are served meanwhile.
//
// A second show while the window is loaded takes the new values and brings
// the window to the front as it is, without loading it again. Where nobody
// can see a window (no display) it is not loaded at all: nobody could close
// it, and a loaded window keeps the server alive.

#include "dialogs/AboutWindow.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace qv {

struct DialogEnvironment;
class AppObject;

inline constexpr const char* kAboutProductTitle = "VESTRANN AVA";

class About {
public:
    About(std::unique_ptr<AboutWindow> window, const DialogEnvironment& env);
    ~About();
    About(const About&) = delete;
    About& operator=(const About&) = delete;

    // AppInfo_Show: objApp may be nullptr (nothing passed).
    void AppInfo_Show(const AppObject* objApp, std::int32_t lAppID, const QString& sAppname);
    // AppInfo_Unload: unloads a loaded window; nothing otherwise.
    void AppInfo_Unload();

    bool isLoaded() const { return window_->isLoaded(); }
    const QString& sHomepage() const { return sHomepage_; }
    std::int32_t lAppID() const { return lAppID_; }
    const QString& sAppName() const { return sAppName_; }

private:
    struct Content;

    Content read(const AppObject* objApp) const;
    void load(const Content& content);
    void unload();
    void onInternet();

    std::unique_ptr<AboutWindow> window_;
    const DialogEnvironment& env_;
    std::int32_t lAppID_ = 0;
    QString sAppName_;
    QString sHomepage_;
};

}  // namespace qv
