// The .cjstyles format: sections, bases, letter case, and bad input that
// must read as a file without sections instead of failing.

#include "dialogs/SkinStyleFile.h"

#include "ConfigTestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace qv::test {
namespace {

// This content checks several rules at once. The signature line comes first and the ";" line is
// dropped. The indented bracket line is a selector and stays as content. "[ Word.ini ]" is trimmed
// to a header, and @base names its base without regard to case. The repeated [NormalWhite.ini]
// later in the file loses to the first one, so the red background never shows.
const QByteArray kGood = "QVSTYLES 1\r\n"
                         "; description\r\n"
                         "[NormalWhite.ini]\r\n"
                         "QWidget { background: white; }\r\n"
                         "  [flat=\"true\"] { border: none; }\r\n"
                         "[ Word.ini ]  \r\n"
                         "@base normalwhite.INI\r\n"
                         "QProgressBar::chunk { background: blue; }\r\n"
                         "[NormalWhite.ini]\r\n"
                         "QWidget { background: red; }\r\n";

// Catches a parser that loses lines, mixes sections or lets a later
// duplicate win.
TEST(SkinStyleFile, SectionsAndBases)
{
    const SkinStyleFile f = SkinStyleFile::parse(kGood);
    ASSERT_TRUE(f.isValid());
    // Names come in first-appearance order, and a repeated header is listed once.
    EXPECT_EQ(f.sectionNames(), (QStringList{"NormalWhite.ini", "Word.ini"}));
    // CR LF becomes LF, the indentation of a content line is kept, and the comment line is left
    // out.
    EXPECT_EQ(f.styleSheet("NormalWhite.ini"), "QWidget { background: white; }\n  [flat=\"true\"] { border: none; }\n");
    EXPECT_EQ(f.styleSheet("normalwhite.ini"), f.styleSheet("NormalWhite.ini"));
    // A section with a base gets the base's whole sheet first, then its own lines.
    EXPECT_EQ(f.styleSheet("Word.ini"), *f.styleSheet("NormalWhite.ini") + "QProgressBar::chunk { background: blue; }\n");
    EXPECT_EQ(f.styleSheet("NormalAero.ini"), std::nullopt);
}

TEST(SkinStyleFile, ByteOrderMarkAndLineFeedsOnly)
{
    // A leading UTF-8 byte order mark is skipped before the signature, and bare LF line ends are
    // accepted.
    const SkinStyleFile f = SkinStyleFile::parse("\xEF\xBB\xBFQVSTYLES 1\n[A.ini]\nQLabel {}\n");
    ASSERT_TRUE(f.isValid());
    EXPECT_EQ(f.styleSheet("A.ini"), "QLabel {}\n");
}

// Catches a header test that takes a selector or a key line for a section.
TEST(SkinStyleFile, LinesThatAreNoHeaders)
{
    // Only a bracketed name alone on its line is a header. A key=value, a trailing brace, quotes
    // or empty brackets keep the line as content.
    const SkinStyleFile f = SkinStyleFile::parse("QVSTYLES 1\n[A.ini]\n[x=1]\n[a] { }\n[\"q\"]\n[]\nQLabel {}\n");
    EXPECT_EQ(f.sectionNames(), QStringList{"A.ini"});
    EXPECT_EQ(f.styleSheet("A.ini"), "[x=1]\n[a] { }\n[\"q\"]\n[]\nQLabel {}\n");
}

// Catches endless loops and half sheets from broken base chains.
TEST(SkinStyleFile, BrokenBasesMakeTheSectionUnusable)
{
    // A base that is missing, a two-section cycle, and a self-reference written in another case.
    // Missing.ini is unusable even though it has lines of its own.
    const SkinStyleFile f = SkinStyleFile::parse("QVSTYLES 1\n"
                                                 "[Missing.ini]\n@base Nowhere.ini\nQLabel {}\n"
                                                 "[A.ini]\n@base B.ini\n"
                                                 "[B.ini]\n@base A.ini\n"
                                                 "[Self.ini]\n@base self.ini\n");
    // Broken bases spoil only their sections; the file as a whole stays valid.
    ASSERT_TRUE(f.isValid());
    EXPECT_EQ(f.styleSheet("Missing.ini"), std::nullopt);
    EXPECT_EQ(f.styleSheet("A.ini"), std::nullopt);
    EXPECT_EQ(f.styleSheet("Self.ini"), std::nullopt);
}

TEST(SkinStyleFile, BaseOnlyAsTheFirstLine)
{
    // @base counts only as a section's first line; later it is plain content.
    const SkinStyleFile f = SkinStyleFile::parse("QVSTYLES 1\n[A.ini]\nQLabel {}\n@base B.ini\n[B.ini]\nX {}\n");
    EXPECT_EQ(f.styleSheet("A.ini"), "QLabel {}\n@base B.ini\n");
}

struct BadCase {
    const char* name;
    QByteArray bytes;
};

class SkinBadStyleFile : public ::testing::TestWithParam<BadCase> {};

// Catches a crash or a half-read section on a file that is not a style file.
TEST_P(SkinBadStyleFile, ReadsAsNoStyleFile)
{
    // Each bad input reads as NotAStyleFile, with no sections, rather than as a partial result.
    const SkinStyleFile f = SkinStyleFile::parse(GetParam().bytes);
    EXPECT_EQ(f.status(), SkinStyleFile::Status::NotAStyleFile);
    EXPECT_TRUE(f.sectionNames().isEmpty());
    EXPECT_EQ(f.styleSheet("NormalWhite.ini"), std::nullopt);
}

// The byte counts 32 and 8 keep the embedded NUL bytes in the data. NotUtf8 fails because of bytes
// that are not valid UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Inputs, SkinBadStyleFile,
    ::testing::Values(BadCase{"Empty", QByteArray()},
                      BadCase{"IniFile", "[NormalWhite.ini]\nQWidget { }\n"},
                      BadCase{"OtherVersion", "QVSTYLES 2\n[NormalWhite.ini]\nQWidget { }\n"},
                      BadCase{"SignatureNotFirst", "\nQVSTYLES 1\n[NormalWhite.ini]\n"},
                      BadCase{"Binary", QByteArray("QVSTYLES 1\n[NormalWhite.ini]\n\0\x01\x02", 32)},
                      BadCase{"NotUtf8", "QVSTYLES 1\n[NormalWhite.ini]\nQLabel { qproperty-text: \"\xE4\xFC\"; }\n"},
                      BadCase{"Zip", QByteArray("PK\x03\x04\x14\0\0\0", 8)}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST(SkinStyleFile, MissingFileAndDirectoryAreUnreadable)
{
    // A missing file, a directory and an empty path all give Unreadable, not NotAStyleFile.
    QTemporaryDir dir;
    EXPECT_EQ(SkinStyleFile::read(dir.filePath("none.cjstyles")).status(), SkinStyleFile::Status::Unreadable);
    EXPECT_EQ(SkinStyleFile::read(dir.path()).status(), SkinStyleFile::Status::Unreadable);
    EXPECT_EQ(SkinStyleFile::read(QString()).status(), SkinStyleFile::Status::Unreadable);
}

// Catches reading a huge file into memory.
TEST(SkinStyleFile, TooLargeFileIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.cjstyles");
    // The header plus kMaxStyleFileBytes spaces is larger than the limit by the header's length,
    // so the read is refused as TooLarge.
    writeBytes(path, "QVSTYLES 1\n[A.ini]\n" + QByteArray(kMaxStyleFileBytes, ' '));
    EXPECT_EQ(SkinStyleFile::read(path).status(), SkinStyleFile::Status::TooLarge);
}

TEST(SkinStyleFile, ReadsFromDisk)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("good.cjstyles");
    writeBytes(path, kGood);
    // Reading from disk gives the same sections as parsing the same bytes.
    EXPECT_EQ(SkinStyleFile::read(path).sectionNames(), (QStringList{"NormalWhite.ini", "Word.ini"}));
}

}  // namespace
}  // namespace qv::test
