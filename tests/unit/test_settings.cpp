// Vestwin_Eintrag / Vestwin_Schreiben on real files in a temporary Windows
// directory: which file, the default written back, the typed results, the
// written number texts, and the report-with-Retry failure path.

#include "config/Settings.h"

#include "config/SettingsPlaces.h"
#include "core/AutomationError.h"

#include "ConfigTestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

#include <limits>

namespace qv::test {
namespace {

class SettingsTest : public ::testing::Test {
protected:
    QString winDir() const { return dir.filePath("win"); }
    QString iniPath() const { return winDir() + "/ZELscript.INI"; }
    void writeIni(const QByteArray& bytes)
    {
        QDir().mkpath(winDir());
        writeBytes(iniPath(), bytes);
    }
    QString stored(const QString& group, const QString& key) const
    {
        const QString none = QStringLiteral("<none>");
        // Through a second Settings object: what another caller would read.
        ScriptedErrorReporter r;
        Settings other([this] { return iniName; }, r);
        const Variant v = other.Vestwin_Eintrag(group, key, Variant::string(QString()));
        return v.isString() && !v.stringValue().isEmpty() ? v.stringValue() : none;
    }

    QTemporaryDir dir;
    ScopedEnv env{"QV_WINDIR", dir.filePath("win").toLocal8Bit()};
    QString iniName;
    ScriptedErrorReporter reporter;
    Settings settings{[this] { return iniName; }, reporter};
};

TEST_F(SettingsTest, FileNameFollowsGsIniDatei)
{
    EXPECT_EQ(settings.fileName(), "ZELscript.INI");
    EXPECT_EQ(settings.filePath(), iniPath());
    iniName = "Other.INI";
    EXPECT_EQ(settings.fileName(), "Other.INI");
    EXPECT_EQ(settings.filePath(), winDir() + "/Other.INI");
    iniName = "Sub\\Prog.INI";
    EXPECT_EQ(settings.filePath(), winDir() + "/Sub/Prog.INI");
    iniName = dir.filePath("elsewhere/x.ini");
    EXPECT_EQ(settings.filePath(), dir.filePath("elsewhere/x.ini"));
}

// Catches a program key such as ..\x.INI that reaches a file next to the
// Windows directory (or in whatever folder the server was started from).
TEST_F(SettingsTest, NameLeadingOutOfTheWindowsDirectoryReadsTheDefaultAndWritesNothing)
{
    QDir().mkpath(winDir());
    const QByteArray outside = "[G]\r\nk=outside\r\n";
    writeBytes(dir.filePath("Out.INI"), outside);
    for (const char* name : {"..\\Out.INI", "../Out.INI", "Sub/../../Out.INI", "..\\New.INI", ".."}) {
        iniName = QString::fromLatin1(name);
        EXPECT_EQ(settings.filePath(), QString()) << name;
        EXPECT_EQ(settings.Vestwin_Eintrag("G", "k", Variant::string("d")), Variant::string("d")) << name;
        EXPECT_EQ(settings.Vestwin_Schreiben("G", "k", Variant::string("v")), 0) << name;
    }
    EXPECT_TRUE(reporter.calls.isEmpty()) << "read like a missing file, not reported";
    EXPECT_EQ(readBytes(dir.filePath("Out.INI")), outside);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("New.INI")));
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("../New.INI")));
    EXPECT_EQ(QDir(winDir()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// ---- the read --------------------------------------------------------------

struct ReadCase {
    const char* what;
    const char* file;  // nullptr: no file
    Variant vSetDefault;
    Variant expected;
    const char* storedAfter;  // the entry's text afterwards, "<none>" for none
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.what; }

class SettingsReadTest : public SettingsTest, public ::testing::WithParamInterface<ReadCase> {};

// Catches a default written back when there is nothing to write (or not
// written when there is), a default's type lost, a stored value returned as
// text to a numeric caller, and a marker or empty value taken for a value.
// (How each type is written as text is the write table's.)
TEST_P(SettingsReadTest, GivesTheTypedValueAndWritesTheDefaultBack)
{
    const ReadCase& c = GetParam();
    if (c.file)
        writeIni(c.file);
    const Variant got = settings.Vestwin_Eintrag("G", "k", c.vSetDefault);
    EXPECT_EQ(got, c.expected) << got.debugText().toStdString();
    if (!c.file) {
        EXPECT_EQ(QFileInfo::exists(iniPath()), QByteArray(c.storedAfter) != "<none>") << "a file only for a default";
    }
    EXPECT_EQ(stored("G", "k"), QString::fromUtf8(c.storedAfter));
    EXPECT_TRUE(reporter.calls.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SettingsReadTest,
    ::testing::Values(
        ReadCase{"missing, default empty text", "[G]\r\n", Variant::string(""), Variant::string(""), "<none>"},
        ReadCase{"missing, default Empty", "[G]\r\n", Variant(), Variant::string(""), "<none>"},
        ReadCase{"missing, default Null", "[G]\r\n", Variant::null(), Variant::string(""), "<none>"},
        ReadCase{"missing, text default written", "[G]\r\n", Variant::string("7"), Variant::string("7"), "7"},
        ReadCase{"missing file, text default creates it", nullptr, Variant::string("x y"), Variant::string("x y"), "x y"},
        ReadCase{"missing file, empty default makes none", nullptr, Variant::string(""), Variant::string(""), "<none>"},
        ReadCase{"missing, numeric default keeps its type", "[G]\r\n", Variant::longValue(5), Variant::longValue(5), "5"},
        ReadCase{"missing, zero is still written", "[G]\r\n", Variant::integer(0), Variant::integer(0), "0"},
        ReadCase{"empty value counts as missing", "[G]\r\nk=\r\n", Variant::string("d"), Variant::string("d"), "d"},
        ReadCase{"the marker text counts as missing", "[G]\r\nk=Entry Not Found\r\n", Variant::string("d"),
                 Variant::string("d"), "d"},
        ReadCase{"present, text default gives the text", "[G]\r\nk=12,5abc\r\n", Variant::string("d"),
                 Variant::string("12,5abc"), "12,5abc"},
        ReadCase{"present, numeric default gives Val as Double", "[G]\r\nk=12,5abc\r\n", Variant::longValue(1),
                 Variant::dbl(12), "12,5abc"},
        ReadCase{"present, Empty default gives Val", "[G]\r\nk=-.25\r\n", Variant(), Variant::dbl(-0.25), "-.25"},
        ReadCase{"present, Boolean default gives Val", "[G]\r\nk=True\r\n", Variant::boolean(false), Variant::dbl(0),
                 "True"},
        ReadCase{"present, not a number gives 0", "[G]\r\nk=abc\r\n", Variant::dbl(3), Variant::dbl(0), "abc"}));

TEST_F(SettingsTest, ValueIsCutTo254Characters)
{
    writeIni("[G]\r\nk=" + QByteArray(300, 'x') + "\r\n");
    EXPECT_EQ(settings.Vestwin_Eintrag("G", "k", Variant::string("")), Variant::string(QString(254, 'x')));
}

TEST_F(SettingsTest, ReadsTheFileNamedByGsIniDatei)
{
    writeIni("[G]\r\nk=default file\r\n");
    writeBytes(winDir() + "/Prog.INI", "[G]\r\nk=program file\r\n");
    iniName = "Prog.INI";
    EXPECT_EQ(settings.Vestwin_Eintrag("G", "k", Variant::string("")), Variant::string("program file"));
}

// ---- the write -------------------------------------------------------------

struct WriteCase {
    const char* what;
    Variant vToSet;
    const char* stored;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.what; }

class SettingsWriteTest : public SettingsTest, public ::testing::WithParamInterface<WriteCase> {};

// Catches a locale's decimal comma or digit grouping, a leading zero, and
// a Boolean written as a number.
TEST_P(SettingsWriteTest, StoresTheInvariantText)
{
    const WriteCase& c = GetParam();
    EXPECT_EQ(settings.Vestwin_Schreiben("G", "k", c.vToSet), -1);
    EXPECT_EQ(readBytes(iniPath()), QByteArray("[G]\r\nk=") + c.stored + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SettingsWriteTest,
    ::testing::Values(WriteCase{"half without leading zero", Variant::dbl(0.5), ".5"},
                      WriteCase{"negative fraction", Variant::dbl(-0.25), "-.25"},
                      WriteCase{"negative integer", Variant::dbl(-3), "-3"},
                      WriteCase{"no digit grouping", Variant::dbl(1234.5), "1234.5"},
                      WriteCase{"Integer", Variant::integer(-32768), "-32768"},
                      WriteCase{"Single with its own precision", Variant::single(0.1f), ".1"},
                      WriteCase{"Boolean true", Variant::boolean(true), "True"},
                      WriteCase{"Boolean false", Variant::boolean(false), "False"},
                      WriteCase{"Empty is zero", Variant(), "0"},
                      WriteCase{"text as it is", Variant::string("a b,c"), "a b,c"},
                      WriteCase{"text keeps no leading blanks", Variant::string("  x"), "x"}));

// A Date is written as its day number, within the date range only: 1 January
// 100 (-657434, its times down to just above -657435) to 31 December 9999
// (2958465, its times up to just below 2958466). Beyond it there is no date
// to write: Overflow, and the file is left alone.
struct DateWriteCase {
    const char* what;
    double day;
    const char* stored;  // nullptr: Overflow
};

void PrintTo(const DateWriteCase& c, std::ostream* os) { *os << c.what; }

class SettingsDateWriteTest : public SettingsTest, public ::testing::WithParamInterface<DateWriteCase> {};

TEST_P(SettingsDateWriteTest, WritesADayOfTheDateRangeOnly)
{
    const DateWriteCase& c = GetParam();
    if (c.stored) {
        EXPECT_EQ(settings.Vestwin_Schreiben("G", "k", Variant::date(c.day)), -1);
        EXPECT_EQ(readBytes(iniPath()), QByteArray("[G]\r\nk=") + c.stored + "\r\n");
        return;
    }
    try {
        settings.Vestwin_Schreiben("G", "k", Variant::date(c.day));
        ADD_FAILURE() << "written: " << readBytes(iniPath()).toStdString();
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.number(), vberr::Overflow) << e.description().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(iniPath()));
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, SettingsDateWriteTest,
    ::testing::Values(DateWriteCase{"day 0 at noon", 0.5, ".5"},
                      DateWriteCase{"1 January 100", -657434.0, "-657434"},
                      DateWriteCase{"1 January 100, late", -657434.99999, "-657434.99999"},
                      DateWriteCase{"the day before 1 January 100", -657435.0, nullptr},
                      DateWriteCase{"31 December 9999", 2958465.0, "2958465"},
                      DateWriteCase{"31 December 9999, late", 2958465.99999, "2958465.99999"},
                      DateWriteCase{"1 January 10000", 2958466.0, nullptr},
                      DateWriteCase{"1E+300", 1e300, nullptr},
                      DateWriteCase{"-1E+300", -1e300, nullptr}));

TEST_F(SettingsTest, AHugeDoubleIsStillANumberToWrite)
{
    // Only a Date has a range of its own.
    EXPECT_EQ(settings.Vestwin_Schreiben("G", "k", Variant::dbl(1e300)), -1);
    EXPECT_EQ(readBytes(iniPath()), QByteArray("[G]\r\nk=1E+300\r\n"));
}

TEST_F(SettingsTest, WriteCreatesTheWindowsDirectory)
{
    ASSERT_FALSE(QFileInfo::exists(winDir()));
    EXPECT_EQ(settings.Vestwin_Schreiben("G", "k", Variant::string("v")), -1);
    EXPECT_TRUE(QFileInfo::exists(iniPath()));
}

TEST_F(SettingsTest, FailedWriteReturnsZero)
{
    iniName = dir.filePath("no/such/folder/x.ini");
    EXPECT_EQ(settings.Vestwin_Schreiben("G", "k", Variant::string("v")), 0);
    iniName.clear();
    EXPECT_EQ(settings.Vestwin_Schreiben("G", "k", Variant::string("two\nlines")), 0);
}

TEST_F(SettingsTest, WriteOfAValueWithoutTextFormThrows)
{
    const auto numberOf = [&](const Variant& v) {
        try {
            settings.Vestwin_Schreiben("G", "k", v);
        } catch (const AutomationError& e) {
            return e.number();
        }
        return 0;
    };
    EXPECT_EQ(numberOf(Variant::null()), 94);
    EXPECT_EQ(numberOf(Variant::object(ObjectRef{})), vberr::TypeMismatch);
    EXPECT_EQ(numberOf(Variant::stringArray({"a"})), vberr::TypeMismatch);
    // Numbers no client variable can hold, rather than "0" or "INF".
    EXPECT_EQ(numberOf(Variant::dbl(std::numeric_limits<double>::quiet_NaN())), vberr::Overflow);
    EXPECT_EQ(numberOf(Variant::dbl(std::numeric_limits<double>::infinity())), vberr::Overflow);
    EXPECT_EQ(numberOf(Variant::dbl(-std::numeric_limits<double>::infinity())), vberr::Overflow);
    EXPECT_EQ(numberOf(Variant::single(std::numeric_limits<float>::infinity())), vberr::Overflow);
    EXPECT_FALSE(QFileInfo::exists(iniPath()));
}

// ---- failure: report with Retry --------------------------------------------

TEST_F(SettingsTest, UnreadableFileIsReportedAndCancelGivesEmpty)
{
    QDir().mkpath(iniPath());  // a directory in the file's place
    reporter.answers = {mb::ResultRetry, mb::ResultCancel};
    EXPECT_EQ(settings.Vestwin_Eintrag("G", "k", Variant::string("d")), Variant());
    ASSERT_EQ(reporter.calls.size(), 2);  // Retry read again and failed again
    const auto& call = reporter.calls.first();
    EXPECT_EQ(call.err.number, vberr::PathFileAccessError);
    EXPECT_TRUE(call.err.description.contains(iniPath())) << call.err.description.toStdString();
    EXPECT_EQ(call.msgText, "\nbeim Vestwin_Eintrag");
    EXPECT_EQ(call.title, "");
    EXPECT_TRUE(QFileInfo(iniPath()).isDir());  // the default was not written
}

TEST_F(SettingsTest, FileWithoutReadPermissionIsReportedAsPermissionDenied)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads any file";
    writeIni("[G]\r\nk=v\r\n");
    QFile::setPermissions(iniPath(), QFile::WriteOwner);
    reporter.answers = {mb::ResultCancel};
    EXPECT_EQ(settings.Vestwin_Eintrag("G", "k", Variant::string("d")), Variant());
    ASSERT_EQ(reporter.calls.size(), 1);
    EXPECT_EQ(reporter.calls.first().err.number, vberr::PermissionDenied);
}

TEST_F(SettingsTest, RetryRepeatsTheReadAfterTheUserFixedTheFile)
{
    QDir().mkpath(iniPath());
    reporter.onReport = [&](int) {
        QDir(iniPath()).removeRecursively();
        writeBytes(iniPath(), "[G]\r\nk=repaired\r\n");
    };
    EXPECT_EQ(settings.Vestwin_Eintrag("G", "k", Variant::string("d")), Variant::string("repaired"));
    EXPECT_EQ(reporter.calls.size(), 1);
}

TEST_F(SettingsTest, ReportTextIsTranslated)
{
    QDir().mkpath(iniPath());
    Settings translated([] { return QString(); }, reporter, [](const QString& s) { return "<" + s + ">"; });
    reporter.answers = {mb::ResultCancel};
    translated.Vestwin_Eintrag("G", "k", Variant::string("d"));
    ASSERT_EQ(reporter.calls.size(), 1);
    EXPECT_EQ(reporter.calls.first().msgText, "\n<beim Vestwin_Eintrag>");
}

// The report text is translated by TRT in the server: made for every read, it
// cost a translation per read and pushed the text translated last out of
// TRT's one-entry cache. Only a read that reports asks for it.
TEST_F(SettingsTest, OnlyAReportAsksForTheTranslation)
{
    writeIni("[G]\r\nk=v\r\n");
    QStringList translated;
    Settings counting([] { return QString(); }, reporter, [&](const QString& s) {
        translated << s;
        return s;
    });
    EXPECT_EQ(counting.Vestwin_Eintrag("G", "k", Variant::string("d")), Variant::string("v"));
    EXPECT_EQ(counting.Vestwin_Eintrag("G", "missing", Variant::string("d")), Variant::string("d"));
    EXPECT_EQ(counting.Vestwin_Eintrag("G", "k", Variant::dbl(1)), Variant::dbl(0));
    EXPECT_EQ(translated.join('|').toStdString(), "");

    QFile::remove(iniPath());
    QDir().mkpath(iniPath());
    reporter.answers = {mb::ResultRetry, mb::ResultCancel};
    counting.Vestwin_Eintrag("G", "k", Variant::string("d"));
    EXPECT_EQ(translated.join('|').toStdString(), "beim Vestwin_Eintrag|beim Vestwin_Eintrag");
}

// The translation reads its own settings (the collection switch, the
// language) through the same read, from the same file: while it makes the
// report's text, a failing read of its own must not show a second box before
// the first.
TEST_F(SettingsTest, ReadsOfTheReportsTranslationAreNotReportedAgain)
{
    QDir().mkpath(iniPath());
    Variant innerRead = Variant::string("not read");
    Settings* self = nullptr;
    bool translating = false;  // like TRT, not re-entered
    Settings reading([] { return QString(); }, reporter, [&](const QString& s) {
        if (!translating) {
            translating = true;
            innerRead = self->Vestwin_Eintrag("Sprache", "AlwaysAddText", Variant::string(QString()));
            translating = false;
        }
        return s;
    });
    self = &reading;
    reporter.answers = {mb::ResultRetry, mb::ResultCancel};
    EXPECT_EQ(reading.Vestwin_Eintrag("G", "k", Variant::string("d")), Variant());
    EXPECT_EQ(reporter.calls.size(), 2) << "one report per failed attempt of the outer read";
    EXPECT_EQ(innerRead, Variant()) << "the inner read gave up as with Cancel";
}

// A default that cannot be compared with a text is an error inside the read.
TEST_F(SettingsTest, DefaultOfNoComparableTypeIsReported)
{
    writeIni("[G]\r\n");
    reporter.answers = {mb::ResultCancel};
    EXPECT_EQ(settings.Vestwin_Eintrag("G", "k", Variant::missing()), Variant());
    ASSERT_EQ(reporter.calls.size(), 1);
    EXPECT_EQ(reporter.calls.first().err.number, vberr::TypeMismatch);
}

}  // namespace
}  // namespace qv::test
