// The private-profile engine against real files: the Windows reading rules,
// the editing rules of a write, refusals that protect the file, encodings,
// and that a read always sees the file's current content.

#include "config/ProfileDocument.h"
#include "config/ProfileFile.h"

#include "ConfigTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace qv::test {
namespace {

using profile::ProfileError;
using profile::readString;
using profile::WriteMode;
using profile::writeString;

class ProfileFileTest : public ::testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("test.ini")) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// ---- reading ---------------------------------------------------------------

struct ReadCase {
    const char* what;
    const char* file;
    const char* group;
    const char* key;
    const char* defaultValue;
    int bufferSize;
    const char* expected;
    bool found;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.what; }

class ProfileReadTest : public ProfileFileTest, public ::testing::WithParamInterface<ReadCase> {};

// Each case writes its own bytes to the file before reading, so no case sees what another left.
TEST_P(ProfileReadTest, ReturnsWhatTheWindowsRulesGive)
{
    const ReadCase& c = GetParam();
    writeBytes(path(), c.file);
    const auto r = readString(path(), QString::fromUtf8(c.group), QString::fromUtf8(c.key),
                              QString::fromUtf8(c.defaultValue), c.bufferSize);
    EXPECT_EQ(r.text, QString::fromUtf8(c.expected));
    // count must equal the length of the returned text, whether that text came from the file or
    // from the default.
    EXPECT_EQ(r.count, r.text.size());
    EXPECT_EQ(r.found, c.found);
    // Every file here can be read, so no case may report an error, even when only the default
    // comes back.
    EXPECT_FALSE(r.failed());
}

// One CRLF file holding most reading rules: a group written twice, where only the first copy is
// searched; a group padded inside its brackets; blanks around a key and its value; quoted, empty
// and duplicate values; and lines that are no entries.
const char* const kSample = "; settings\r\n"
                            "[GLOBAL\\WWW]\r\n"
                            "Info=http://example.invalid/info\r\n"
                            "[Datei Verzeichnisse]\r\n"
                            "  SYSTEM   =   /opt/suite/System  \r\n"
                            "Spaced=a  b\r\n"
                            "Empty=\r\n"
                            "Quoted=\"  padded  \"\r\n"
                            "Single='x'\r\n"
                            "Mixed='x\"\r\n"
                            "Lone=\"\r\n"
                            "Eq=a=b\r\n"
                            "Semi=a ; not a comment\r\n"
                            ";Commented=1\r\n"
                            "NoEquals\r\n"
                            "Dup=first\r\n"
                            "Dup=second\r\n"
                            "[ Padded Group ]\r\n"
                            "k=padded\r\n"
                            "[GLOBAL\\WWW]\r\n"
                            "Info=second group\r\n"
                            "Late=in the duplicate group\r\n";

// In "value cut to buffer - 1", 0123456789 with a buffer of 5 comes back as 0123. In "default
// loses trailing blanks only", "  def  " comes back as "  def". A buffer of 1 leaves room for no
// characters at all.
INSTANTIATE_TEST_SUITE_P(
    Rules, ProfileReadTest,
    ::testing::Values(
        ReadCase{"exact names", kSample, "Datei Verzeichnisse", "SYSTEM", "d", 255, "/opt/suite/System", true},
        ReadCase{"case-insensitive names", kSample, "datei VERZEICHNISSE", "system", "d", 255, "/opt/suite/System", true},
        ReadCase{"blanks around caller's names", kSample, "  Datei Verzeichnisse ", " SYSTEM\t", "d", 255, "/opt/suite/System", true},
        ReadCase{"blanks inside a value kept", kSample, "Datei Verzeichnisse", "Spaced", "d", 255, "a  b", true},
        ReadCase{"present but empty", kSample, "Datei Verzeichnisse", "Empty", "d", 255, "", true},
        ReadCase{"double quotes stripped, blanks kept", kSample, "Datei Verzeichnisse", "Quoted", "d", 255, "  padded  ", true},
        ReadCase{"single quotes stripped", kSample, "Datei Verzeichnisse", "Single", "d", 255, "x", true},
        ReadCase{"different quotes kept", kSample, "Datei Verzeichnisse", "Mixed", "d", 255, "'x\"", true},
        ReadCase{"one quote is not a pair", kSample, "Datei Verzeichnisse", "Lone", "d", 255, "\"", true},
        ReadCase{"first '=' splits", kSample, "Datei Verzeichnisse", "Eq", "d", 255, "a=b", true},
        ReadCase{"';' inside a value", kSample, "Datei Verzeichnisse", "Semi", "d", 255, "a ; not a comment", true},
        ReadCase{"comment line is no entry", kSample, "Datei Verzeichnisse", ";Commented", "d", 255, "d", false},
        ReadCase{"line without '=' is no entry", kSample, "Datei Verzeichnisse", "NoEquals", "d", 255, "d", false},
        ReadCase{"first duplicate key wins", kSample, "Datei Verzeichnisse", "Dup", "d", 255, "first", true},
        ReadCase{"first duplicate group wins", kSample, "GLOBAL\\WWW", "Info", "d", 255, "http://example.invalid/info", true},
        ReadCase{"later duplicate group is not searched", kSample, "GLOBAL\\WWW", "Late", "d", 255, "d", false},
        ReadCase{"blanks inside brackets", kSample, "Padded Group", "k", "d", 255, "padded", true},
        ReadCase{"key of another group", kSample, "GLOBAL\\WWW", "SYSTEM", "d", 255, "d", false},
        ReadCase{"missing group", kSample, "Nope", "SYSTEM", "d", 255, "d", false},
        ReadCase{"default loses trailing blanks only", kSample, "Nope", "k", "  def  ", 255, "  def", false},
        ReadCase{"entries before the first group", "k=top\n[G]\nx=1\n", "G", "k", "d", 255, "d", false},
        ReadCase{"LF line ends", "[G]\nk=lf\nj=2\n", "G", "k", "d", 255, "lf", true},
        ReadCase{"CR line ends", "[G]\rk=cr\rj=2", "G", "j", "d", 255, "2", true},
        ReadCase{"no line end at the end", "[G]\r\nk=last", "G", "k", "d", 255, "last", true},
        ReadCase{"value cut to buffer - 1", "[G]\nk=0123456789\n", "G", "k", "d", 5, "0123", true},
        ReadCase{"default cut too", "[G]\n", "G", "k", "0123456789", 5, "0123", false},
        ReadCase{"buffer of one", "[G]\nk=abc\n", "G", "k", "d", 1, "", true},
        ReadCase{"empty file", "", "G", "k", "d", 255, "d", false}));

TEST_F(ProfileFileTest, LongValueIsCutTo254Characters)
{
    const QByteArray value(300, 'v');
    writeBytes(path(), "[G]\r\nk=" + value + "\r\n");
    // No buffer size is passed here. The 300-character value comes back as 254 characters, which
    // is what a buffer of 255 gives under the buffer-minus-one rule of the cases above.
    const auto r = readString(path(), "G", "k", "d");
    EXPECT_EQ(r.count, 254);
    EXPECT_EQ(r.text, QString(254, QLatin1Char('v')));
}

TEST_F(ProfileFileTest, MissingFileOrFolderGivesTheDefaultWithoutError)
{
    // A missing file and a missing folder are both treated as "no entry", not as failures.
    for (const QString& p : {path("none.ini"), path("no/such/folder/x.ini")}) {
        const auto r = readString(p, "G", "k", "Entry Not Found");
        EXPECT_FALSE(r.failed()) << p.toStdString();
        EXPECT_FALSE(r.found);
        EXPECT_EQ(r.text, "Entry Not Found");
        // The length of "Entry Not Found": 5 + 1 + 3 + 1 + 5 = 15.
        EXPECT_EQ(r.count, 15);
    }
}

TEST_F(ProfileFileTest, FileThatCannotBeReadIsReportedNotTakenAsMissing)
{
    QDir(dir.path()).mkdir("test.ini");  // a directory where the file should be
    const auto r = readString(path(), "G", "k", "dflt");
    // Opening a directory fails for a reason other than absence, so the result carries AccessError
    // and a message, not just the default.
    EXPECT_EQ(r.error, ProfileError::AccessError);
    EXPECT_FALSE(r.errorText.isEmpty());
    EXPECT_EQ(r.text, "dflt");  // what the Windows function would give
}

TEST_F(ProfileFileTest, FileWithoutReadPermissionIsPermissionDenied)
{
    // Root bypasses permission bits, so the file would be readable and the test would prove
    // nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads any file";
    writeBytes(path(), "[G]\nk=1\n");
    // The owner may write the file but not read it.
    QFile::setPermissions(path(), QFile::WriteOwner);
    const auto r = readString(path(), "G", "k", "d");
    EXPECT_EQ(r.error, ProfileError::PermissionDenied);
    EXPECT_FALSE(writeString(path(), "G", "k", "2"));  // never replaced unread
    // Read permission is given back so readBytes can show the file still holds its first bytes.
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(readBytes(path()), "[G]\nk=1\n");
}

// A cache that trusted size and modification time would miss this change:
// same size, same time stamp, different bytes.
TEST_F(ProfileFileTest, ReadSeesARewriteWithSameSizeAndTimestamp)
{
    writeBytes(path(), "[G]\r\nk=old\r\n");
    QFile file(path());
    // The time stamp is taken before the rewrite so it can be put back on the new content below.
    const QDateTime stamp = QFileInfo(path()).lastModified();
    ASSERT_EQ(readString(path(), "G", "k", "d").text, "old");

    // "new" has as many bytes as "old", so the file size matches as well.
    writeBytes(path(), "[G]\r\nk=new\r\n");
    // setFileTime works only on an open file, hence this open with no reading or writing.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    file.close();

    // Size and time now match the first read, so only reading the bytes again can reveal the
    // change.
    EXPECT_EQ(readString(path(), "G", "k", "d").text, "new");
}

// ---- writing ---------------------------------------------------------------

struct Write {
    // The values of one writeString call, passed untrimmed exactly as written here.
    const char* group;
    const char* key;
    const char* value;
};

// A sequence of writes and the bytes the file must hold afterwards: exactly
// what the platform's own writer leaves, so files stay interchangeable with
// the suite's programs there.
struct WriteCase {
    const char* what;
    const char* before;  // nullptr: no file
    // The writes are applied in order to the same file, so each one sees what the earlier ones
    // left.
    std::vector<Write> writes;
    // The exact bytes expected afterwards, line ends included.
    const char* after;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.what; }

class ProfileWriteTest : public ProfileFileTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(ProfileWriteTest, EditsTheFileInPlace)
{
    const WriteCase& c = GetParam();
    // With nullptr no file exists and the first write must create it; "" gives an existing but
    // empty file.
    if (c.before)
        writeBytes(path(), c.before);
    // ASSERT stops the case at the first refused write, since the final bytes would tell nothing
    // after that.
    for (const Write& w : c.writes)
        ASSERT_TRUE(writeString(path(), QString::fromUtf8(w.group), QString::fromUtf8(w.key), QString::fromUtf8(w.value)))
            << w.group << "/" << w.key;
    EXPECT_EQ(readBytes(path()), QByteArray(c.after));
}

// In "back to the first group", group "a" matches [A] without regard to case, so c=3 goes after
// a=1 inside [A] and b is replaced where it stands. In "blank lines and comments", n=new goes
// right after the group's last entry, before its blank lines, and new groups are appended at the
// end. Each rewritten file comes back with CRLF line ends.
INSTANTIATE_TEST_SUITE_P(
    Rules, ProfileWriteTest,
    ::testing::Values(
        WriteCase{"first write creates the file", nullptr, {{"G", "k", "v"}}, "[G]\r\nk=v\r\n"},
        WriteCase{"a second group follows without a blank line", nullptr,
                  {{"App1", "key1", "v1"}, {"App2", "key2", "v2"}}, "[App1]\r\nkey1=v1\r\n[App2]\r\nkey2=v2\r\n"},
        WriteCase{"back to the first group: the key joins it", nullptr,
                  {{"A", "a", "1"}, {"B", "b", "2"}, {"a", "c", "3"}, {"B", "b", "4"}},
                  "[A]\r\na=1\r\nc=3\r\n[B]\r\nb=4\r\n"},
        WriteCase{"an empty file", "", {{"A", "a", "1"}, {"B", "b", "2"}}, "[A]\r\na=1\r\n[B]\r\nb=2\r\n"},
        WriteCase{"the file's blank lines and comments stay as they are",
                  "; head\r\n\r\n[A]\r\na=1\r\n\r\n\r\n[B]\r\n; about b\r\nb=2\r\n\r\n",
                  {{"A", "n", "new"}, {"C", "c", "3"}, {"D", "d", "4"}},
                  "; head\r\n\r\n[A]\r\na=1\r\nn=new\r\n\r\n\r\n[B]\r\n; about b\r\nb=2\r\n\r\n[C]\r\nc=3\r\n[D]\r\nd=4\r\n"},
        WriteCase{"no line end at the end of the file", "[A]\r\na=1", {{"B", "b", "2"}}, "[A]\r\na=1\r\n[B]\r\nb=2\r\n"},
        WriteCase{"new key in a group with only its header", "[A]\r\n[B]\r\n", {{"a", "n", "x"}}, "[A]\r\nn=x\r\n[B]\r\n"},
        WriteCase{"value replaced where it stands, key spelling and comments kept",
                  "; top\r\n[a]\r\n  KeY = old \r\n; note\r\nz=1\r\n", {{"A", "key", "new"}},
                  "; top\r\n[a]\r\nKeY=new\r\n; note\r\nz=1\r\n"},
        WriteCase{"LF and CR files come back with CRLF", "[A]\na=1\rb=2", {{"A", "c", "3"}},
                  "[A]\r\na=1\r\nb=2\r\nc=3\r\n"},
        WriteCase{"leading blanks of the value dropped", nullptr, {{"G", "k", "   v w"}}, "[G]\r\nk=v w\r\n"},
        WriteCase{"names stored trimmed", nullptr, {{" G ", " k ", "v"}}, "[G]\r\nk=v\r\n"},
        WriteCase{"empty value", "[G]\r\nk=v\r\n", {{"G", "k", ""}}, "[G]\r\nk=\r\n"},
        WriteCase{"only the first duplicate group is changed", "[G]\r\nk=1\r\n[G]\r\nk=2\r\n", {{"G", "k", "3"}},
                  "[G]\r\nk=3\r\n[G]\r\nk=2\r\n"}));

TEST_F(ProfileFileTest, UnchangedValueDoesNotTouchTheFile)
{
    writeBytes(path(), "[G]\nk = same \n");  // not even normalised to CRLF
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &before), 0);
    // The names differ only in case and the file's value trims to "same", so there is nothing to
    // change, and the call still reports success.
    EXPECT_TRUE(writeString(path(), "g", "K", "same"));
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &after), 0);
    // An unchanged inode shows the file was neither replaced nor recreated. The next check shows
    // its bytes, LF and blanks included, are untouched.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(readBytes(path()), "[G]\nk = same \n");
}

TEST_F(ProfileFileTest, RefusesWhatWouldBreakTheFile)
{
    const QByteArray original = "[G]\r\nk=v\r\n";
    struct Refused {
        const char* group;
        const char* key;
        const char* value;
    };
    // A line break in any part, '=' in a key, an empty or blank name, or a key starting with ';'
    // or '[' would read back as another line, a comment or a header, so each of these must be
    // refused.
    for (const Refused& r : {Refused{"G", "k", "line\r\nbreak"}, Refused{"G", "k", "lf\n"}, Refused{"G", "k", "cr\r"},
                             Refused{"G\n", "k", "v"}, Refused{"G", "k\r", "v"}, Refused{"G", "a=b", "v"},
                             Refused{"G", "", "v"}, Refused{"", "k", "v"}, Refused{"G", "  ", "v"},
                             Refused{"G", ";k", "v"}, Refused{"G", "[k]", "v"}}) {
        // The file is restored before each case, so one case's outcome cannot carry into the next.
        writeBytes(path(), original);
        EXPECT_FALSE(writeString(path(), r.group, r.key, r.value)) << r.group << "/" << r.key << "/" << r.value;
        EXPECT_EQ(readBytes(path()), original);
    }
}

TEST_F(ProfileFileTest, RefusesAMissingFolder)
{
    EXPECT_FALSE(writeString(path("missing/x.ini"), "G", "k", "v"));
    // A refused write must not create the folder either.
    EXPECT_FALSE(QFileInfo::exists(path("missing")));
}

TEST_F(ProfileFileTest, RefusesAFolderItMayNotWriteIn)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes in any folder";
    QDir(dir.path()).mkdir("locked");
    // The folder may be listed and entered but not written, so no new file can be made in it.
    QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_FALSE(writeString(path("locked/x.ini"), "G", "k", "v"));
    QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(QFileInfo::exists(path("locked/x.ini")));
}

TEST_F(ProfileFileTest, NeverReplacesAFileItCouldNotRead)
{
    QDir(dir.path()).mkdir("test.ini");
    EXPECT_FALSE(writeString(path(), "G", "k", "v"));
    // The directory standing in place of the file is still there, not renamed over.
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

// Like the Windows read-only attribute: refused even for root, who could
// rename over it.
TEST_F(ProfileFileTest, RefusesAReadOnlyFile)
{
    writeBytes(path(), "[G]\r\nk=v\r\n");
    // No write bit is set for anyone.
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    EXPECT_FALSE(writeString(path(), "G", "k", "changed"));
    EXPECT_EQ(readBytes(path()), "[G]\r\nk=v\r\n");
    // Writing the value the file already holds needs no write, so it succeeds on a read-only file.
    EXPECT_TRUE(writeString(path(), "G", "k", "v"));  // nothing to change is no write
}

TEST_F(ProfileFileTest, KeepsPermissionsAndLeavesNoTemporaryFiles)
{
    writeBytes(path(), "[G]\r\n");
    const auto perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QFile::setPermissions(path(), perms);
    ASSERT_TRUE(writeString(path(), "G", "k", "v"));
    // The owner, group and other bits must be as they were. The User flags are masked out because
    // Qt derives them from the current user's own access.
    EXPECT_EQ(QFile::permissions(path()) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), perms);
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    // QDir::Hidden is included so leftovers with dot names would show; only the settings file and
    // its lock file may remain.
    EXPECT_EQ(left, QStringList({"test.ini", "test.ini.lock"}));
}

TEST_F(ProfileFileTest, WritesThroughASymlinkToItsTarget)
{
    QDir(dir.path()).mkdir("real");
    writeBytes(path("real/target.ini"), "[G]\r\n");
    // link.ini becomes a symbolic link to the real file in another folder.
    ASSERT_TRUE(QFile::link(path("real/target.ini"), path("link.ini")));
    ASSERT_TRUE(writeString(path("link.ini"), "G", "k", "v"));
    // The link must still be a link, not replaced by a plain file holding the new content.
    EXPECT_TRUE(QFileInfo(path("link.ini")).isSymLink());
    EXPECT_EQ(readBytes(path("real/target.ini")), "[G]\r\nk=v\r\n");
}

TEST_F(ProfileFileTest, KeepExistingAddsOnlyMissingKeys)
{
    writeBytes(path(), "[G]\r\nkept=old\r\nempty=\r\n");
    // An existing entry is left alone even when its value is empty; only the missing key is
    // appended. All three calls report success.
    EXPECT_TRUE(writeString(path(), "G", "kept", "new", WriteMode::KeepExisting));
    EXPECT_TRUE(writeString(path(), "G", "empty", "new", WriteMode::KeepExisting));
    EXPECT_TRUE(writeString(path(), "G", "added", "new", WriteMode::KeepExisting));
    EXPECT_EQ(readBytes(path()), "[G]\r\nkept=old\r\nempty=\r\nadded=new\r\n");
}

TEST_F(ProfileFileTest, WriteThenReadGivesTheValueBack)
{
    // Plain text, non-Latin characters, '=' with ';', and a value in double quotes, each written
    // over the same key in turn.
    for (const QString& value : {QStringLiteral("plain"), QStringLiteral("äöü ß € 漢字"), QStringLiteral("a=b;c"),
                                 QStringLiteral("\"  quoted  \"")}) {
        ASSERT_TRUE(writeString(path(), "G", "k", value));
        // Reading drops a matching pair of quotes, so the quoted value comes back without its
        // first and last character.
        const QString expected = value.startsWith('"') ? value.mid(1, value.size() - 2) : value;
        EXPECT_EQ(readString(path(), "G", "k", "d").text, expected);
    }
}

// ---- encodings -------------------------------------------------------------

TEST_F(ProfileFileTest, NewFilesAreUtf8)
{
    ASSERT_TRUE(writeString(path(), "G", "k", QStringLiteral("ä")));
    // No byte order mark is written, and ä is stored as its two UTF-8 bytes.
    EXPECT_EQ(readBytes(path()), "[G]\r\nk=\xC3\xA4\r\n");
}

TEST_F(ProfileFileTest, Windows1252FileIsReadAndWrittenBackAs1252)
{
    writeBytes(path(), "[G]\r\nk=\x80\xE4\x9E\r\n");  // € ä ž - not valid UTF-8
    // These bytes are not valid UTF-8, so the whole file is read as Windows-1252.
    EXPECT_EQ(readString(path(), "G", "k", "d").text, QStringLiteral("€äž"));
    ASSERT_TRUE(writeString(path(), "G", "n", QStringLiteral("Größe €")));
    // The new value is encoded in the file's own encoding, not in UTF-8. The literal is split
    // after \xDF because 'e' is a hex digit and would otherwise extend the escape.
    EXPECT_EQ(readBytes(path()), "[G]\r\nk=\x80\xE4\x9E\r\nn=Gr\xF6\xDF" "e \x80\r\n");
}

TEST_F(ProfileFileTest, Windows1252FileRefusesCharactersItCannotHold)
{
    const QByteArray original = "[G]\r\nk=\xE4\r\n";
    writeBytes(path(), original);
    // Both characters lie outside Windows-1252. The write is refused, and the check below shows
    // the file was not stored in any other form.
    EXPECT_FALSE(writeString(path(), "G", "n", QStringLiteral("ā")));
    EXPECT_FALSE(writeString(path(), "G", "n", QStringLiteral("漢")));
    EXPECT_EQ(readBytes(path()), original);
}

TEST_F(ProfileFileTest, EveryByteOfA1252FileSurvivesAWrite)
{
    QByteArray all = "[G]\r\nraw=";
    // Every byte from 0x20 to 0xFF goes into one value. The bytes from 0x80 on do not form valid
    // UTF-8, so this is a Windows-1252 file.
    for (int b = 0x20; b <= 0xFF; ++b)
        all.append(char(b));
    all.append("\r\n");
    writeBytes(path(), all);
    ASSERT_TRUE(writeString(path(), "G", "other", "x"));
    // The old line must come back byte for byte after the file is decoded and encoded again for
    // the write.
    EXPECT_EQ(readBytes(path()), all + "other=x\r\n");
}

TEST_F(ProfileFileTest, Utf8ByteOrderMarkIsSkippedAndKept)
{
    writeBytes(path(), "\xEF\xBB\xBF[G]\r\nk=\xC3\xA4\r\n");
    EXPECT_EQ(readString(path(), "G", "k", "d").text, QStringLiteral("ä"));
    ASSERT_TRUE(writeString(path(), "G", "k", QStringLiteral("ö")));
    // The byte order mark stays at the front of the rewritten file, and the new value is stored as
    // UTF-8.
    EXPECT_EQ(readBytes(path()), "\xEF\xBB\xBF[G]\r\nk=\xC3\xB6\r\n");
}

}  // namespace
}  // namespace qv::test
