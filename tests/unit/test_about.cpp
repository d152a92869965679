// The about window's logic over a recording window and a client object
// whose members can be missing: caption, version line and homepage, the
// skin, the buttons, a second show, and the unload that finds nothing.

#include "DialogTestSupport.h"

#include "dialogs/About.h"
#include "dialogs/AppObject.h"

#include <QMap>

#include <vector>

#include <gtest/gtest.h>

namespace qv {
namespace {

class FakeAboutWindow : public AboutWindow {
public:
    struct State {
        bool loaded = false;
        int creations = 0;
        QString caption, title = QStringLiteral("VESTRANN AVA"), version = QStringLiteral("Version");
        std::optional<QString> homepage;  // the Internet button's tooltip once enabled
        int shows = 0;
    };
    explicit FakeAboutWindow(State& s) : s_(s) {}

    void pressOk() { const auto h = events_.okPressed; h(); }
    void pressInternet() { const auto h = events_.internetPressed; h(); }

    bool isLoaded() const override { return s_.loaded; }
    void create() override
    {
        const int n = s_.creations + 1;
        s_ = State{};
        s_.loaded = true;
        s_.creations = n;
    }
    void destroy() override { s_.loaded = false; }
    translation::TranslatableForm& form() override { return form_; }
    SkinEngine* skinEngine() override { return nullptr; }
    QString caption() const override { return s_.caption; }
    void setCaption(const QString& t) override { s_.caption = t; }
    QString title() const override { return s_.title; }
    void setTitle(const QString& t) override { s_.title = t; }
    QString version() const override { return s_.version; }
    void setVersion(const QString& t) override { s_.version = t; }
    void offerHomepage(const QString& a) override { s_.homepage = a; }
    void show() override { ++s_.shows; }

private:
    State& s_;
    test::FakeForm form_{QStringLiteral("frmInfo")};
};

// An application object whose members are what the test put in; any other
// read fails as a missing member does.
class FakeAppObject : public AppObject {
public:
    using Members = std::vector<std::pair<const char*, const char*>>;
    explicit FakeAppObject(const Members& members)
    {
        for (const auto& [name, value] : members)
            members_.insert(QLatin1String(name), QString::fromUtf8(value));
    }
    std::optional<QString> readText(const QString& member) const override
    {
        reads << member;
        if (!members_.contains(member))
            return std::nullopt;
        return members_.value(member);
    }
    mutable QStringList reads;

private:
    QMap<QString, QString> members_;
};

class AboutTest : public ::testing::Test {
protected:
    AboutTest()
    {
        t.settings[{QStringLiteral("Programm Version"), QStringLiteral("Version")}] = QStringLiteral("2024.1");
        t.settings[{QStringLiteral("GLOBAL\\WWW"), QStringLiteral("Homepage")}] = QStringLiteral("https://www.example.de");
        auto window = std::make_unique<FakeAboutWindow>(w);
        fake = window.get();
        about = std::make_unique<About>(std::move(window), t.env);
    }

    test::DialogTestEnvironment t;
    FakeAboutWindow::State w;
    FakeAboutWindow* fake = nullptr;
    std::unique_ptr<About> about;
    FakeAppObject app{{{"Title", "Kalkulation 2024"}, {"Major", "5"}, {"Minor", "0"}, {"Revision", "12"}}};
};

// Catches: a load step left out or in the wrong place (translation before
// the texts, skin last), the name taken from Title although the client gave
// one, a translated "Version", and the client's build number not read.
TEST_F(AboutTest, LoadingShowsTheCallersNameVersionAndHomepageSkinned)
{
    about->AppInfo_Show(&app, 7, QStringLiteral("AVA-Modul"));
    ASSERT_TRUE(w.loaded);
    EXPECT_EQ(t.steps, (QStringList{QStringLiteral("translate frmInfo"), QStringLiteral("skin")}));
    EXPECT_EQ(w.caption, QStringLiteral("<Info zu> AVA-Modul"));
    EXPECT_EQ(w.title, QStringLiteral("VESTRANN AVA"));
    EXPECT_EQ(w.version, QStringLiteral("Version 2024.1 / 5.0.12"));
    EXPECT_EQ(w.homepage, QStringLiteral("https://www.example.de"));
    EXPECT_EQ(w.shows, 1);
    EXPECT_EQ(t.loaded, 1);
    EXPECT_FALSE(app.reads.contains(QStringLiteral("Title"))) << "the given name needs no Title";
    EXPECT_EQ(about->lAppID(), 7);
}

struct AppRow {
    const char* what;
    FakeAppObject::Members members;
    bool withObject;
    const char* caption;
    const char* version;
};

void PrintTo(const AppRow& r, std::ostream* os) { *os << r.what; }

class AboutAppObjectTest : public AboutTest, public ::testing::WithParamInterface<AppRow> {};

// Catches: a failed read of the client's object failing the whole load
// (no window, or no caption), a missing member shown as something, and a
// missing Major still followed by Minor and Revision.
TEST_P(AboutAppObjectTest, WhatCannotBeReadIsLeftOut)
{
    const AppRow& row = GetParam();
    FakeAppObject object(row.members);
    about->AppInfo_Show(row.withObject ? &object : nullptr, 0, QString());
    ASSERT_TRUE(w.loaded);
    EXPECT_EQ(w.caption, QString::fromUtf8(row.caption));
    EXPECT_EQ(w.version, QString::fromUtf8(row.version));
    EXPECT_EQ(w.title, QStringLiteral("VESTRANN AVA"));
}

INSTANTIATE_TEST_SUITE_P(
    About, AboutAppObjectTest,
    ::testing::Values(
        AppRow{"all members", {{"Title", "AVA"}, {"Major", "5"}, {"Minor", "1"}, {"Revision", "3"}}, true, "<Info zu> AVA",
               "Version 2024.1 / 5.1.3"},
        AppRow{"no Title", {{"Major", "5"}, {"Minor", "1"}, {"Revision", "3"}}, true, "<Info zu> ", "Version 2024.1 / 5.1.3"},
        AppRow{"no Revision", {{"Title", "AVA"}, {"Major", "5"}, {"Minor", "1"}}, true, "<Info zu> AVA", "Version 2024.1 / 5.1"},
        AppRow{"no Major", {{"Title", "AVA"}, {"Minor", "1"}, {"Revision", "3"}}, true, "<Info zu> AVA", "Version 2024.1 / "},
        AppRow{"an object that is gone", {}, true, "<Info zu> ", "Version 2024.1 / "},
        AppRow{"no object", {}, false, "<Info zu> ", "Version 2024.1 / "}));

// Catches: the defaults of the settings lost (an empty version instead of
// NoInit, an Internet button enabled for an empty address).
TEST_F(AboutTest, WithoutSettingsTheVersionSaysNoInitAndTheInternetButtonStaysOff)
{
    t.settings.clear();
    about->AppInfo_Show(&app, 0, QString());
    EXPECT_EQ(w.version, QStringLiteral("Version NoInit / 5.0.12"));
    EXPECT_FALSE(w.homepage.has_value());
    EXPECT_EQ(about->sHomepage(), QString());
}

// Catches: OK (also Escape and the close box, which the window reports as
// OK) not unloading or not releasing the skin; Internet not opening the
// homepage or leaving the window open.
TEST_F(AboutTest, OkUnloadsAndInternetOpensTheHomepageThenUnloads)
{
    about->AppInfo_Show(&app, 0, QString());
    fake->pressOk();
    EXPECT_FALSE(w.loaded);
    EXPECT_EQ(t.steps.last(), QStringLiteral("release"));
    EXPECT_EQ(t.loaded, 0);

    about->AppInfo_Show(&app, 0, QString());
    t.steps.clear();
    fake->pressInternet();
    EXPECT_EQ(t.steps, (QStringList{QStringLiteral("browser https://www.example.de"), QStringLiteral("release")}));
    EXPECT_FALSE(w.loaded);
    EXPECT_EQ(t.loaded, 0);
}

// Catches: a second show loading the window again (a second count of
// loaded windows, the skin applied twice) instead of bringing it forward.
TEST_F(AboutTest, ASecondShowTakesTheValuesAndShowsTheLoadedWindowAgain)
{
    about->AppInfo_Show(&app, 1, QStringLiteral("Erste"));
    about->AppInfo_Show(&app, 2, QStringLiteral("Zweite"));
    EXPECT_EQ(w.creations, 1);
    EXPECT_EQ(w.shows, 2);
    EXPECT_EQ(t.loaded, 1);
    EXPECT_EQ(t.steps.count(QStringLiteral("skin")), 1);
    EXPECT_EQ(about->sAppName(), QStringLiteral("Zweite"));
    EXPECT_EQ(about->lAppID(), 2);
}

// Catches: an unload of nothing releasing a skin or counting a window
// away (which would let the server end under another window).
TEST_F(AboutTest, AppInfoUnloadWithoutAWindowDoesNothing)
{
    about->AppInfo_Unload();
    EXPECT_TRUE(t.steps.isEmpty());
    EXPECT_EQ(t.loaded, 0);
    about->AppInfo_Show(&app, 0, QString());
    about->AppInfo_Unload();
    about->AppInfo_Unload();
    EXPECT_EQ(t.loaded, 0);
    EXPECT_EQ(t.steps.count(QStringLiteral("release")), 1);
}

// Catches: a window loaded where nobody can close it, keeping the server
// alive for ever.
TEST_F(AboutTest, WithoutADisplayNothingIsLoaded)
{
    t.env.unattended = [] { return true; };
    about->AppInfo_Show(&app, 0, QStringLiteral("AVA"));
    EXPECT_FALSE(w.loaded);
    EXPECT_EQ(t.loaded, 0);
}

}  // namespace
}  // namespace qv
