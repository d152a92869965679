// The plain error report: text, title and style of the box, and the user's
// answer passed back.

#include "errors/MessageBoxErrorReporter.h"

#include "ConfigTestSupport.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

TEST(MessageBoxErrorReporter, ShowsNumberDescriptionAndTextWithRetryCancel)
{
    RecordingMessageBox box;
    MessageBoxErrorReporter reporter(box);
    const ErrState err{75, "Path/File access error: '/x/ZELscript.INI'", "qv_Runtime"};

    box.answer = mb::ResultRetry;
    EXPECT_EQ(reporter.reportWithRetry(err, "\nbeim Vestwin_Eintrag", ""), mb::ResultRetry);
    box.answer = mb::ResultCancel;
    EXPECT_EQ(reporter.reportWithRetry(err, "", "Eigener Titel"), mb::ResultCancel);

    ASSERT_EQ(box.calls.size(), 2);
    EXPECT_EQ(box.calls[0].text, "75: Path/File access error: '/x/ZELscript.INI'\nbeim Vestwin_Eintrag");
    EXPECT_EQ(box.calls[0].title, "qv_Runtime");
    EXPECT_EQ(box.calls[0].style, mb::RetryCancel | mb::Critical);
    EXPECT_EQ(box.calls[1].title, "Eigener Titel");
}

}  // namespace
}  // namespace qv::test
