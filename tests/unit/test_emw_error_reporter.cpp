// The settings read's failures shown through EMW: what the reporter asks the
// box for (the catalogue text of the failure's number with the read's own
// text below it, Retry/Cancel with the default the retry mark gives), that
// the user's answer comes back, and that it uses the server's message
// environment as it stands at the time of the report.

#include "errors/EmwErrorReporter.h"

#include "errors/ErrorMessageService.h"

#include "ConfigTestSupport.h"
#include "ErrorTestSupport.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

struct ReportRow {
    int number;
    QString description;
    QString expectedText;
    int expectedStyle;
};

void PrintTo(const ReportRow& r, std::ostream* os) { *os << "error " << r.number; }

class EmwErrorReporterTable : public ::testing::TestWithParam<ReportRow> {};

// Catches: the failure's number or description not reaching the catalogue,
// the read's text dropped or put before the catalogue text, a style other
// than EMW's (Retry/Cancel, information icon, Cancel default unless the
// error is retry-marked), and a translation bound at construction instead
// of at the report.
TEST_P(EmwErrorReporterTable, CatalogueTextAndTheReadsTextWithTheEmwStyle)
{
    const ReportRow row = GetParam();
    RecordingMessageBox box;
    errors::ErrorMessageEnvironment env(box);
    errors::EmwErrorReporter reporter(env);
    env.TRT = [](const QString& s) { return QLatin1Char('[') + s + QLatin1Char(']'); };  // bound after the reporter

    reporter.reportWithRetry(ErrState{row.number, row.description, "qv_Runtime"}, "\n[beim Vestwin_Eintrag]", "");

    ASSERT_EQ(box.calls.size(), 1);
    EXPECT_EQ(box.calls[0].text, row.expectedText);
    EXPECT_EQ(box.calls[0].style, row.expectedStyle);
    EXPECT_EQ(box.calls[0].title, "");  // the box's own title, no made-up one
}

INSTANTIATE_TEST_SUITE_P(
    EmwErrorReporter, EmwErrorReporterTable,
    ::testing::Values(
        // The two failures of an unreadable settings file.
        ReportRow{70, "Permission denied: '/x/ZELscript.INI'",
                  "Fehler: 70\n[Zugriff verweigert]\n[beim Vestwin_Eintrag]", kEmwCancelDefault},
        ReportRow{75, "Path/File access error: '/x/ZELscript.INI'",
                  "Fehler: 75\n[Pfad / Datei nicht gefunden]\n[oder Zugriff verweigert!]\n[beim Vestwin_Eintrag]", kEmwCancelDefault},
        // A number the catalogue does not list shows the description.
        ReportRow{13, "Type mismatch", "Fehler: 13\nType mismatch\n[beim Vestwin_Eintrag]", kEmwCancelDefault},
        // A retry-marked error makes Retry the default.
        ReportRow{71, "Disk not ready", "Fehler: 71\n[Diskette nicht bereit]\n[beim Vestwin_Eintrag]", kEmwRetryDefault}));

// Catches: a fixed answer instead of the user's, which would make the read
// repeat (or give up) whatever the user chose.
TEST(EmwErrorReporter, ReturnsTheButtonThePersonPressed)
{
    RecordingMessageBox box;
    errors::ErrorMessageEnvironment env(box);
    errors::EmwErrorReporter reporter(env);
    const ErrState err{75, "Path/File access error", "qv_Runtime"};
    for (const int answer : {mb::ResultRetry, mb::ResultCancel}) {
        box.answer = answer;
        EXPECT_EQ(reporter.reportWithRetry(err, "", "Titel"), answer);
    }
    EXPECT_EQ(box.calls.last().title, "Titel");
}

// Catches: a report that bypasses the error service (a plain box), which
// would leave the progress windows over the message.
TEST(EmwErrorReporter, ProgressWindowsStepAsideWhileTheReportIsOpen)
{
    QStringList log;
    RecordingMessageBox box;
    box.log = &log;
    auto window = std::make_shared<FakeProgressWindow>("meter", true, &log);
    FakeProgressWindows registry;
    registry.entries.push_back(window);
    errors::ErrorMessageEnvironment env(box);
    errors::EmwErrorReporter reporter(env);
    env.progressWindows = &registry;

    reporter.reportWithRetry(ErrState{70, "Permission denied", "qv_Runtime"}, "", "");

    EXPECT_EQ(log, QStringList({"hide meter", "box", "show meter"}));
}

}  // namespace
}  // namespace qv::test
