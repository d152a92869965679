/*
 * Drives the shared about window. AppInfo_Show stores the caller's id and name, reads what the
 * window needs into a Content (settings and the client's object), and only then creates and fills
 * the window, so a read that waits never meets a half-built window. unload is reached from
 * AppInfo_Unload, from the OK and Internet events and from the destructor, and does nothing while
 * the window is not loaded. Steps whose failure must not stop loading run under ignoreFailure and
 * are logged to lcDialogs.
 */
#include "dialogs/About.h"

#include "core/IgnoreFailure.h"
#include "dialogs/AppObject.h"
#include "dialogs/DialogEnvironment.h"
#include "dialogs/DialogsLog.h"

#include <QStringList>

#include <optional>

namespace qv {

namespace {

// "Version <installed> / <Major>.<Minor>.<Revision>"; a member that cannot
// be read ends the line where it stands.
QString versionLine(const QString& installed, const AppObject* objApp)
{
    // The line always starts with the installed version, even without objApp; e.g. installed "5.2"
    // with Major 5, Minor 1 and a failed Revision gives "Version 5.2 / 5.1".
    QString line = QStringLiteral("Version ") + installed + QStringLiteral(" / ");
    if (!objApp)
        return line;
    QStringList parts;
    for (const char* member : {"Major", "Minor", "Revision"}) {
        const std::optional<QString> part = objApp->readText(QLatin1String(member));
        if (!part)
            break;
        parts << *part;
    }
    return line + parts.join(QLatin1Char('.'));
}

}  // namespace

// What the loaded window shows.
struct About::Content {
    QString homepage;
    QString caption;
    QString version;
};

About::About(std::unique_ptr<AboutWindow> window, const DialogEnvironment& env) : window_(std::move(window)), env_(env)
{
    // Both events reach this object through the window that window_ owns.
    window_->setEvents({[this] { unload(); }, [this] { onInternet(); }});
}

About::~About()
{
    // A failure while unloading in the destructor is logged, not thrown.
    ignoreFailure(lcDialogs, "unloading the about window", [&] { unload(); });
}

void About::AppInfo_Show(const AppObject* objApp, std::int32_t lAppID, const QString& sAppname)
{
    lAppID_ = lAppID;
    sAppName_ = sAppname;
    // Id and name are stored before the display check, so the getters show the last call's values
    // even when nothing is shown.
    if (env_.unattended && env_.unattended()) {
        qCInfo(lcDialogs, "no display: the about window of \"%s\" is not shown", qPrintable(sAppname));
        return;
    }
    if (!window_->isLoaded()) {
        const Content content = read(objApp);
        // The reads may have waited, and another call may have loaded the
        // window meanwhile.
        if (!window_->isLoaded())
            load(content);
    }
    window_->show();
}

void About::AppInfo_Unload() { unload(); }

About::Content About::read(const AppObject* objApp) const
{
    Content c;
    // Each value starts as its fallback, so a missing setting hook or a failed read leaves the
    // fallback.
    const auto setting = [this](const char* group, const char* key, const char* fallback) {
        QString value = QLatin1String(fallback);
        ignoreFailure(lcDialogs, "reading a setting of the about window", [&] {
            if (env_.setting)
                value = env_.setting(QLatin1String(group), QLatin1String(key), value);
        });
        return value;
    };
    c.homepage = setting("GLOBAL\\WWW", "Homepage", "");
    QString name = sAppName_;
    // The caller's name wins; Title is asked only when it is empty, and a failed read leaves just
    // the translated prefix and a blank.
    if (name.isEmpty() && objApp)
        name = objApp->readText(QStringLiteral("Title")).value_or(QString());
    c.caption = env_.translate(QStringLiteral("Info zu")) + QLatin1Char(' ') + name;
    c.version = versionLine(setting("Programm Version", "Version", "NoInit"), objApp);
    return c;
}

void About::load(const Content& c)
{
    window_->create();
    if (env_.windowLoaded)
        env_.windowLoaded();
    AboutWindow& w = *window_;
    ignoreFailure(lcDialogs, "translating the about window", [&] {
        if (env_.translateWindow)
            env_.translateWindow(w.form());
    });
    sHomepage_ = c.homepage;
    w.setCaption(c.caption);
    w.setTitle(QLatin1String(kAboutProductTitle));
    w.setVersion(c.version);
    if (!sHomepage_.isEmpty())
        w.offerHomepage(sHomepage_);
    ignoreFailure(lcDialogs, "skinning the about window", [&] {
        if (env_.applySkin)
            env_.applySkin(w.skinEngine());
    });
}

void About::unload()
{
    if (!window_->isLoaded())
        return;
    ignoreFailure(lcDialogs, "releasing the about window's skin", [&] {
        if (env_.releaseSkin)
            env_.releaseSkin(window_->skinEngine());
    });
    window_->destroy();
    if (env_.windowUnloaded)
        env_.windowUnloaded();
}

void About::onInternet()
{
    ignoreFailure(lcDialogs, "starting the web browser", [&] {
        if (env_.startBrowser)
            env_.startBrowser(sHomepage_);
    });
    // The window closes after the browser start, whether that start worked or not.
    unload();
}

}  // namespace qv
