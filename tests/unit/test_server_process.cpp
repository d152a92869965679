// The server process as its surroundings meet it: its command line, and the
// journal it writes to when systemd runs it.

#include "server/CommandLine.h"
#include "server/JournalLog.h"

#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <vector>

namespace qv::test {
namespace {

struct CommandLineCase {
    std::vector<const char*> args;
    std::optional<int> status;  // nothing: the server runs
};

// Catches the bus's start (no arguments) refused, --help or --version that
// start the server instead of answering, and an unknown or extra argument
// taken silently.
TEST(ServerCommandLine, AnswersHelpAndVersionAndRefusesTheRest)
{
    const CommandLineCase cases[] = {
        {{}, std::nullopt}, {{"--help"}, 0}, {{"-h"}, 0},           {{"--version"}, 0},
        {{"--bogus"}, 2},   {{"-platform"}, 2}, {{"--version", "x"}, 2},
    };
    for (const CommandLineCase& c : cases) {
        std::vector<char*> argv{const_cast<char*>("qv_Runtime")};
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        argv.push_back(nullptr);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const std::optional<int> status = answerCommandLine(static_cast<int>(argv.size()) - 1, argv.data());
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front());
        EXPECT_EQ(status, c.status);
        if (c.args.size() == 1 && std::string(c.args.front()) == "--version") {
            EXPECT_EQ(out, "qv_Runtime " QV_TEST_VERSION "\n");
        }
        if (status == 2) {
            EXPECT_NE(err.find("Usage: qv_Runtime"), std::string::npos);
        }
    }
}

// Catches lines sent to the journal when standard error is something else
// (a terminal, the bus daemon's log), and the journal missed when it is.
TEST(JournalLog, StandardErrorIsTheJournalOnlyWhenDeviceAndInodeMatch)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    struct stat st {};
    ASSERT_EQ(::fstat(file.handle(), &st), 0);
    const QByteArray own = QByteArray::number(qulonglong(st.st_dev)) + ':' + QByteArray::number(qulonglong(st.st_ino));
    const QByteArray otherInode = QByteArray::number(qulonglong(st.st_dev)) + ':' + QByteArray::number(qulonglong(st.st_ino) + 1);

    EXPECT_TRUE(isJournalStream(own, file.handle()));
    for (const QByteArray& value : {otherInode, QByteArray(), QByteArray("garbage"), QByteArray("1:2:3"), own + 'x'})
        EXPECT_FALSE(isJournalStream(value, file.handle())) << value.constData();
    EXPECT_FALSE(isJournalStream(own, -1));
}

}  // namespace
}  // namespace qv::test
