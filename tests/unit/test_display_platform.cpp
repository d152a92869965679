// Which platform the server's windows run on in each kind of session.

#include "server/DisplayPlatform.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace qv::test {
namespace {

// One row per kind of session: the environment variables it sets and the platform name
// chosenPlatform should return.
struct SessionCase {
    // Only the row's label, printed by PrintTo below in place of the environment map.
    const char* fault;  // what the row would catch
    std::map<std::string, QByteArray> env;
    const char* platform;  // "" leaves Qt's own choice
};

void PrintTo(const SessionCase& c, std::ostream* os) { *os << c.fault; }

class DisplayPlatformTest : public ::testing::TestWithParam<SessionCase> {};

// chosenPlatform reads variables only through the function it is given, so each row's map is used
// instead of the process environment; a name the map lacks reads as an empty QByteArray.
TEST_P(DisplayPlatformTest, ChoosesThePlatformOfTheSession)
{
    const SessionCase& c = GetParam();
    const auto env = [&c](const char* name) {
        const auto it = c.env.find(name);
        return it == c.env.end() ? QByteArray() : it->second;
    };
    EXPECT_EQ(chosenPlatform(env), QByteArray(c.platform));
}

// Wayland with an X display gives xcb, Wayland alone gives wayland, a set QT_QPA_PLATFORM or an
// X11 session gives the empty choice, and no display at all gives offscreen.
INSTANTIATE_TEST_SUITE_P(
    Sessions, DisplayPlatformTest,
    ::testing::Values(
        SessionCase{"a Wayland desktop's windows left native although XWayland is there",
                    {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "wayland"}}, "xcb"},
        SessionCase{"XWayland ignored when the session type is not said",
                    {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":1"}}, "xcb"},
        SessionCase{"a Wayland session without XWayland drawn off screen (or on a missing X display)",
                    {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", "wayland"}}, "wayland"},
        SessionCase{"the user's own platform overridden",
                    {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, ""},
        SessionCase{"the user's offscreen platform overridden", {{"QT_QPA_PLATFORM", "offscreen"}, {"DISPLAY", ":0"}}, ""},
        SessionCase{"an X11 session's own choice overridden", {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}, ""},
        SessionCase{"no display at all left to fail", {{"XDG_SESSION_TYPE", "tty"}}, "offscreen"}));

}  // namespace
}  // namespace qv::test
