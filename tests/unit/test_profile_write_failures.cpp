// A settings write that fails says why: one warning of "qv.config" naming
// the file, the step and the reason, for each way a write can be refused.
// Catches failures that return false silently (support then has nothing to
// go on) and messages that leave out the file or the reason.

#include "config/ProfileFile.h"

#include "ConfigTestSupport.h"
#include "LogCapture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace qv::test {
namespace {

struct FailureCase {
    const char* name;
    // Prepares the folder and returns the settings path to write to.
    std::function<QString(const QDir&)> prepare;
    const char* key;
    QString value;
    const char* step;    // in the message
    const char* reason;  // in the message
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

QString plainFile(const QDir& d)
{
    writeBytes(d.filePath("ZELscript.INI"), "[A]\r\nk=1\r\n");
    return d.filePath("ZELscript.INI");
}

const FailureCase kFailures[] = {
    {"ValueWithLineBreak", plainFile, "k", "one\ntwo", "checking the value", "line break"},
    {"KeyWithEquals", plainFile, "k=v", "1", "checking the names", "holds '='"},
    {"MissingFolder", [](const QDir& d) { return d.filePath("missing/ZELscript.INI"); }, "k", "1", "checking the folder",
     "is missing or may not be written"},
    {"ReadOnlyFile",
     [](const QDir& d) {
         const QString path = plainFile(d);
         QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
         return path;
     },
     "k", "2", "checking the file", "read-only"},
    {"DirectoryInPlaceOfTheFile",
     [](const QDir& d) {
         d.mkdir("ZELscript.INI");
         return d.filePath("ZELscript.INI");
     },
     "k", "1", "reading the file", "directory"},
    {"CharacterWindows1252CannotHold",
     [](const QDir& d) {
         writeBytes(d.filePath("old.INI"), "[A]\r\nk=M\xE4rz\r\n");  // Windows-1252, not UTF-8
         return d.filePath("old.INI");
     },
     "k", QString(QChar(0x0142)), "encoding the text", "Windows-1252"},
};

class ProfileWriteFailureTest : public ::testing::TestWithParam<FailureCase> {
protected:
    QTemporaryDir dir;
};

INSTANTIATE_TEST_SUITE_P(Refusals, ProfileWriteFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ProfileWriteFailureTest, SaysWhichFileWhichStepAndWhy)
{
    const FailureCase& c = GetParam();
    const QString path = c.prepare(QDir(dir.path()));
    const QByteArray before = QFileInfo(path).isFile() ? readBytes(path) : QByteArray();

    LogCapture log;
    EXPECT_FALSE(profile::writeString(path, "A", c.key, c.value));

    ASSERT_EQ(log.warnings().size(), 1) << "one warning per refused write";
    const LogCapture::Message m = log.warnings().front();
    EXPECT_EQ(m.category, "qv.config");
    EXPECT_TRUE(m.text.contains(QFileInfo(path).fileName())) << qPrintable(m.text);
    EXPECT_TRUE(m.text.contains(QLatin1String(c.step))) << qPrintable(m.text);
    EXPECT_TRUE(m.text.contains(QLatin1String(c.reason), Qt::CaseInsensitive)) << qPrintable(m.text);
    if (QFileInfo(path).isFile()) {
        EXPECT_EQ(readBytes(path), before) << "a refused write leaves the file as it was";
    }
}

TEST(ProfileWriteLog, ASuccessfulWriteLogsNothing)
{
    QTemporaryDir dir;
    LogCapture log;
    EXPECT_TRUE(profile::writeString(dir.filePath("ZELscript.INI"), "A", "k", "1"));
    EXPECT_TRUE(profile::writeString(dir.filePath("ZELscript.INI"), "A", "k", "1")) << "unchanged value";
    EXPECT_TRUE(log.messages.isEmpty());
}

}  // namespace
}  // namespace qv::test
