// The emulated file attributes on real files: the defaults without the
// extended attribute, what "user.DOSATTRIB" changes (text and Samba's
// binary form), read-only from the permission bits, hidden from a dot.

#include "util/DosAttributes.h"

#include "ConfigTestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>

namespace qv::dosattr {
namespace {

using test::writeBytes;

struct AttrCase {
    const char* what;
    const char* name;        // created in the test folder; a trailing '/' makes a folder
    const char* xattr;       // nullptr: none
    int xattrSize;           // bytes of xattr to store (binary forms hold NULs)
    bool writable;
    std::uint32_t expected;
};

void PrintTo(const AttrCase& c, std::ostream* os) { *os << c.what; }

class DosAttributesTest : public ::testing::TestWithParam<AttrCase> {
protected:
    QTemporaryDir dir;
};

// Catches a missing archive default, the extended attribute ignored or
// trusted for read-only, a hidden dot file missed, a folder counted as a
// file.
TEST_P(DosAttributesTest, EmulatedLikeSamba)
{
    const AttrCase& c = GetParam();
    QString path = dir.filePath(QString::fromUtf8(c.name));
    if (path.endsWith('/'))
        QDir().mkpath(path);
    else
        writeBytes(path, "x");
    const QByteArray native = QFile::encodeName(path);
    if (c.xattr && ::setxattr(native.constData(), "user.DOSATTRIB", c.xattr, std::size_t(c.xattrSize), 0) != 0)
        GTEST_SKIP() << "no user extended attributes on this file system";
    if (!c.writable)
        ::chmod(native.constData(), 0444);
    EXPECT_EQ(attributesOf(path), std::optional<std::uint32_t>(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Files, DosAttributesTest,
    ::testing::Values(AttrCase{"plain file", "a.txt", nullptr, 0, true, Archive},
                      AttrCase{"no write bit", "a.txt", nullptr, 0, false, Archive | ReadOnly},
                      AttrCase{"dot file", ".profil", nullptr, 0, true, Archive | Hidden},
                      AttrCase{"folder", "ordner/", nullptr, 0, true, Directory},
                      AttrCase{"dot folder", ".ordner/", nullptr, 0, true, Directory | Hidden},
                      AttrCase{"attribute says nothing", "a.txt", "0x0", 3, true, 0},
                      AttrCase{"attribute hidden and system", "a.txt", "0x6", 3, true, Hidden | System},
                      AttrCase{"attribute read-only is not trusted", "a.txt", "0x21", 4, true, Archive},
                      AttrCase{"Samba binary form", "a.txt", "0x22\0\x04\x00\x04\x00\x00\x00", 11, true, Archive | Hidden},
                      AttrCase{"garbage attribute falls back", "a.txt", "xyz", 3, true, Archive}));

TEST(DosAttributes, MissingFileHasNone)
{
    EXPECT_EQ(attributesOf(QStringLiteral("/nicht/da/datei.txt")), std::nullopt);
}

TEST(DosAttributes, ParsesTheHexText)
{
    EXPECT_EQ(parseDosAttrib("0x20"), 0x20u);
    EXPECT_EQ(parseDosAttrib(QByteArray("0x2\0rest", 8)), 0x2u);
    EXPECT_EQ(parseDosAttrib("20"), std::nullopt);
    EXPECT_EQ(parseDosAttrib("0xzz"), std::nullopt);
    EXPECT_EQ(parseDosAttrib(""), std::nullopt);
}

}  // namespace
}  // namespace qv::dosattr
