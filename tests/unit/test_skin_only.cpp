// modSkinOnly: which engine members SetSkinFramework and ReleaseSkinFramework
// call, in which order, for each setting combination; the file and section
// the style name chooses; the program type of an executable name.

#include "dialogs/SkinOnly.h"

#include "config/Settings.h"
#include "core/ProcessState.h"
#include "platform/posix/LinuxFileProbe.h"
#include "util/Funktionen32.h"

#include "ConfigTestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace qv::test {
namespace {

// Host handle that the fake engine reports; the expected calls "apply:4711" and "remove:4711" show
// that both SetSkinFramework and ReleaseSkinFramework pass the engine's own hostWindow() value on
// to applyWindow and removeWindow.
constexpr SkinWindowHandle kHost = 4711;

// Records every member call as a line; member number failAt (1-based call
// count) fails.
class RecordingSkinEngine : public SkinEngine {
public:
    // A const read still has to be logged, which is why calls is mutable. It appends without going
    // through record, so it never fails, but it still takes up a call number: it is call 5 in the
    // failing-member test.
    std::int32_t applyOptions() const override
    {
        calls.append(QStringLiteral("options?"));
        return options;
    }
    // The value is stored before the call is recorded, so a later applyOptions read returns it
    // even when this call is the one made to fail.
    bool setApplyOptions(std::int32_t o) override
    {
        options = o;
        return record(QStringLiteral("options=%1").arg(o));
    }
    bool loadSkin(const QString& path, const QString& section) override
    {
        return record(QStringLiteral("load:%1|%2").arg(path, section));
    }
    bool applyWindow(SkinWindowHandle h) override { return record(QStringLiteral("apply:%1").arg(h)); }
    bool setAutoApply(bool a) override { return record(a ? QStringLiteral("auto:true") : QStringLiteral("auto:false")); }
    bool removeWindow(SkinWindowHandle h) override { return record(QStringLiteral("remove:%1").arg(h)); }
    bool excludeWindowClass(const QString& c) override { return record(QStringLiteral("exclude:") + c); }
    SkinWindowHandle hostWindow() const override { return kHost; }

    // One line per member call, in call order; its size is also the running call count that record
    // compares with failAt.
    mutable QStringList calls;
    // Starting value that the combination table calls 15; cases with bAllOptions set therefore
    // expect no options write.
    std::int32_t options = kSkinApplyAll;
    int failAt = 0;

private:
    // Appends the line, then fails only when this line's 1-based position equals failAt. With
    // failAt 3, the third call ("apply:4711") returns false. The default of 0 never matches a
    // non-empty list, so every member succeeds.
    bool record(const QString& line)
    {
        calls.append(line);
        return failAt != int(calls.size());
    }
};

class SkinOnlyTest : public ::testing::Test {
protected:
    // The fixture also creates prog/Styles, so the PROGRAMM folder that writeIni names exists; a
    // missing program folder leads to an installation-fault box.
    SkinOnlyTest()
    {
        state.devModeChecked = true;
        QDir(dir.path()).mkpath(QStringLiteral("prog/Styles"));
    }
    // Ends in a slash, so expected load paths are formed by plain concatenation, as in
    // programDir() + "Styles/Windows10.cjstyles".
    QString programDir() const { return dir.path() + QStringLiteral("/prog/"); }
    // Writes ZELscript.INI into the directory that QV_WINDIR points at, with CR LF line ends and a
    // PROGRAMM entry pointing at prog/. The Allg-Opts lines are appended as given.
    void writeIni(const QByteArray& allgOpts)
    {
        writeBytes(dir.filePath(QStringLiteral("ZELscript.INI")),
                   "[Datei Verzeichnisse]\r\nPROGRAMM=" + programDir().toUtf8() + "\r\n" + "[Allg-Opts]\r\n" +
                       allgOpts);
    }
    // SetSkinFramework takes the flags as modifiable arguments, so the reserved flag needs a local
    // variable rather than a literal.
    void setSkin(bool bAllOptions = false, bool bNoAuto = true)
    {
        bool bReserved = true;
        skin.SetSkinFramework(&engine, 0, bReserved, bAllOptions, bNoAuto);
    }

    // Members are built in declaration order: dir must exist before env reads its path, and
    // settings, box, state and probe before files and skin, which are built from them.
    QTemporaryDir dir;
    ScopedEnv env{"QV_WINDIR", dir.path().toLocal8Bit()};
    ScriptedErrorReporter reporter;
    Settings settings{[] { return QString(); }, reporter};
    RecordingMessageBox box;
    ProcessState state;
    LinuxFileProbe probe;
    Funktionen32 files{settings, state, box, probe};
    // "qv_Runtime" is the name the skin reads its program type from;
    // TheServersOwnNameGivesNormalWhite shows that it gives type 8 and so the section
    // NormalWhite.ini.
    modSkinOnly skin{settings, box, files, state, QStringLiteral("qv_Runtime")};
    RecordingSkinEngine engine;
};

struct CombinationCase {
    const char* name;
    const char* allgOpts;  // the "Allg-Opts" lines
    bool office2010Present;
    bool bAllOptions;
    bool bNoAuto;
    const char* file;     // expected style file, relative; empty: nothing loaded
    const char* section;
    // True when the starting options (15) differ from the value the case asks for: 15 with
    // bAllOptions, 12 without.
    bool optionsWritten;  // the engine starts at 15
};

class SkinCombinationTest : public SkinOnlyTest, public ::testing::WithParamInterface<CombinationCase> {};

// Catches a wrong order of the members, a wrong file or section for a setting
// combination, and options written although they were already right.
TEST_P(SkinCombinationTest, CallsTheMembersInOrder)
{
    const CombinationCase& c = GetParam();
    writeIni(c.allgOpts);
    // The Office2010 style file exists only in cases that need it; its presence decides the file
    // chosen for an unknown style name.
    if (c.office2010Present)
        writeBytes(programDir() + QStringLiteral("Styles/Office2010.cjstyles"), "QVSTYLES 1\n");
    setSkin(c.bAllOptions, c.bNoAuto);

    // Fixed order: two window classes excluded, the host window applied, auto-apply set to the
    // opposite of bNoAuto, the options read, written only when they differ, and the style loaded
    // last.
    QStringList expected{QStringLiteral("exclude:TreeView20WndClass"), QStringLiteral("exclude:AfxOleControl42"),
                         QStringLiteral("apply:4711"),
                         c.bNoAuto ? QStringLiteral("auto:false") : QStringLiteral("auto:true"),
                         QStringLiteral("options?")};
    if (c.optionsWritten)
        expected << QStringLiteral("options=%1").arg(c.bAllOptions ? 15 : 12);
    // The load line is the full style path, a "|", then the section.
    expected << QStringLiteral("load:%1%2|%3").arg(programDir(), QString::fromUtf8(c.file), QString::fromUtf8(c.section));
    EXPECT_EQ(engine.calls, expected);
    EXPECT_TRUE(box.calls.isEmpty());

    // Cleared so that only the calls made by the release are compared.
    engine.calls.clear();
    skin.ReleaseSkinFramework(&engine, 0);
    EXPECT_EQ(engine.calls, QStringList{QStringLiteral("remove:4711")});
}

// A missing or empty RibbonVisualStyle, and the names BLACK, SILVER, BLUE and OFFICE, all lead to
// the same files as WHITE. A fallback name wins over the style name. Names are compared with
// letter case, so "white" and "null" count as unknown. An unknown name picks Office2010 only when
// that file exists, and Office2007_neu otherwise.
INSTANTIATE_TEST_SUITE_P(
    Settings, SkinCombinationTest,
    ::testing::Values(
        CombinationCase{"NoSettings", "", false, false, true, "Styles/Windows10.cjstyles", "NormalWhite.ini", true},
        CombinationCase{"EmptyStyle", "RibbonVisualStyle=\r\n", false, false, true, "Styles/Windows10.cjstyles",
                        "NormalWhite.ini", true},
        CombinationCase{"Black", "RibbonVisualStyle=BLACK\r\n", false, false, true, "Styles/Windows10.cjstyles",
                        "NormalWhite.ini", true},
        CombinationCase{"Silver", "RibbonVisualStyle=SILVER\r\n", false, false, true, "Styles/Windows10.cjstyles",
                        "NormalWhite.ini", true},
        CombinationCase{"Blue", "RibbonVisualStyle=BLUE\r\n", false, false, true, "Styles/Windows10.cjstyles",
                        "NormalWhite.ini", true},
        CombinationCase{"Office", "RibbonVisualStyle=OFFICE\r\n", false, false, true, "Styles/Windows10.cjstyles",
                        "NormalWhite.ini", true},
        CombinationCase{"Vestrann", "RibbonVisualStyle=VESTRANN2019\r\n", false, false, true,
                        "Styles/Windows8.cjstyles", "NormalAero.ini", true},
        CombinationCase{"FallbackWins", "RibbonVisualStyle=WHITE\r\nRibbonVisualStyleFallback=VESTRANN2019\r\n",
                        false, false, true, "Styles/Windows8.cjstyles", "NormalAero.ini", true},
        CombinationCase{"UnknownNoOffice2010", "RibbonVisualStyleFallback=GREEN\r\n", false, false, true,
                        "Styles/Office2007_neu.cjstyles", "NormalAero.ini", true},
        CombinationCase{"UnknownWithOffice2010", "RibbonVisualStyleFallback=GREEN\r\n", true, false, true,
                        "Styles/Office2010.cjstyles", "NormalAero.ini", true},
        CombinationCase{"LowerCaseWhiteIsUnknown", "RibbonVisualStyle=white\r\n", false, false, true,
                        "Styles/Office2007_neu.cjstyles", "NormalAero.ini", true},
        CombinationCase{"LowerCaseNullDoesNotSwitchOff", "RibbonVisualStyle=null\r\n", false, false, true,
                        "Styles/Office2007_neu.cjstyles", "NormalAero.ini", true},
        CombinationCase{"AllOptionsAlreadySet", "", false, true, true, "Styles/Windows10.cjstyles",
                        "NormalWhite.ini", false},
        CombinationCase{"AutoApply", "", false, false, false, "Styles/Windows10.cjstyles", "NormalWhite.ini",
                        true}),
    [](const ::testing::TestParamInfo<CombinationCase>& info) { return std::string(info.param.name); });

// Catches a "NULL" test that still touches the engine, on load or on unload.
TEST_F(SkinOnlyTest, NullSwitchesSkinningOffCompletely)
{
    // Upper-case NULL ends the routine even though a fallback is set, so the NULL test must come
    // before the fallback is looked at.
    writeIni("RibbonVisualStyle=NULL\r\nRibbonVisualStyleFallback=VESTRANN2019\r\n");
    setSkin();
    skin.ReleaseSkinFramework(&engine, 0);
    // Not even the window-class exclusions or the removal may reach the engine.
    EXPECT_TRUE(engine.calls.isEmpty());
}

// Catches options written when the engine already has them.
TEST_F(SkinOnlyTest, OptionsAreWrittenOnlyWhenTheyDiffer)
{
    writeIni("");
    // This constant equals what a call without bAllOptions asks for (12), so the options must be
    // read but not written.
    engine.options = kSkinApplyContent;
    setSkin();
    EXPECT_FALSE(engine.calls.contains(QStringLiteral("options=12")));
    EXPECT_TRUE(engine.calls.last().startsWith(QStringLiteral("load:")));
}

// Catches a routine that goes on after a failing member.
TEST_F(SkinOnlyTest, AFailingMemberEndsTheRoutineSilently)
{
    writeIni("");
    // Calls 1 to 4 are exclude, exclude, apply and auto. Call 5 is the options read, and call 6
    // the write of 12. Because setApplyOptions stores before recording, the engine holds 12 from
    // run 5 on. In run 6 the sixth call is therefore the load, not a write; the expected count of
    // 6 is the same either way.
    for (int failAt = 1; failAt <= 6; ++failAt) {
        // Clearing restarts the call count, so failAt refers to calls of this run only.
        engine.calls.clear();
        engine.failAt = failAt;
        setSkin();
        // Call 5 is the read of the options, which cannot fail; call 7 the load.
        EXPECT_EQ(engine.calls.size(), failAt == 5 ? 7 : failAt) << "failing call " << failAt;
    }
    // A failing member ends the routine with no message box.
    EXPECT_TRUE(box.calls.isEmpty());
}

// Catches a window without an engine that still goes on to look up the
// program folder (here missing: an installation-fault box for nothing) or
// reports anything.
TEST_F(SkinOnlyTest, NoEngineDoesNothing)
{
    // The settings file has no PROGRAMM entry, so any attempt to look up the program folder would
    // show up as a box or a report.
    writeBytes(dir.filePath(QStringLiteral("ZELscript.INI")), "[Allg-Opts]\r\n");
    // Modifiable flag variables, because SetSkinFramework takes its flags as modifiable arguments.
    bool r = true, all = false, noAuto = true;
    skin.SetSkinFramework(nullptr, 0, r, all, noAuto);
    skin.ReleaseSkinFramework(nullptr, 0);
    EXPECT_TRUE(box.calls.isEmpty());
    EXPECT_TRUE(reporter.calls.isEmpty());
}

TEST_F(SkinOnlyTest, TheServersOwnNameGivesNormalWhite)
{
    EXPECT_EQ(skin.GetSkinProgramType(), 8);
    EXPECT_EQ(skinSectionOfProgramType(skin.GetSkinProgramType()), "NormalWhite.ini");
}

struct ChoiceCase {
    const char* styleName;
    bool office2010;
    const char* file;
    const char* section;
};

class SkinChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

// Catches a style name sent to the wrong file or section, and case-blind
// comparison of the names.
TEST_P(SkinChoiceTest, StyleNameChoosesFileAndSection)
{
    // "DarkGray.ini" stands for the section of the program type. Names of the white family keep
    // it, while every other name, unknown names included, replaces it with NormalAero.ini.
    const ChoiceCase& c = GetParam();
    const SkinStyleChoice expected{QString::fromUtf8(c.file), QString::fromUtf8(c.section)};
    EXPECT_EQ(chooseSkinStyle(QString::fromUtf8(c.styleName), QStringLiteral("DarkGray.ini"), c.office2010), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SkinChoiceTest,
    ::testing::Values(ChoiceCase{"WHITE", false, "Styles/Windows10.cjstyles", "DarkGray.ini"},
                      ChoiceCase{"BLACK", true, "Styles/Windows10.cjstyles", "DarkGray.ini"},
                      ChoiceCase{"SILVER", false, "Styles/Windows10.cjstyles", "DarkGray.ini"},
                      ChoiceCase{"BLUE", false, "Styles/Windows10.cjstyles", "DarkGray.ini"},
                      ChoiceCase{"OFFICE", false, "Styles/Windows10.cjstyles", "DarkGray.ini"},
                      ChoiceCase{"VESTRANN2019", true, "Styles/Windows8.cjstyles", "NormalAero.ini"},
                      ChoiceCase{"Vestrann2019", false, "Styles/Office2007_neu.cjstyles", "NormalAero.ini"},
                      ChoiceCase{"Blue", true, "Styles/Office2010.cjstyles", "NormalAero.ini"},
                      ChoiceCase{"", true, "Styles/Office2010.cjstyles", "NormalAero.ini"},
                      ChoiceCase{"NULL", false, "Styles/Office2007_neu.cjstyles", "NormalAero.ini"}));

TEST(SkinSections, ProgramTypesNameTheirSections)
{
    // Indexed by program type: entry i is the section for type i.
    const char* expected[] = {"Normal Microsoft Office Word.ini",    "Normal Microsoft Office Publisher.ini",
                              "Normal Microsoft Office Outlook.ini", "Normal Microsoft Office OneNote.ini",
                              "Normal Microsoft Office Access.ini",  "Normal Microsoft Office Excel.ini",
                              "Normal Microsoft Office Powerpoint.ini", "DarkGray.ini",
                              "NormalWhite.ini"};
    for (std::int16_t i = 0; i <= 8; ++i)
        EXPECT_EQ(skinSectionOfProgramType(i), QString::fromUtf8(expected[i])) << i;
    // Types outside 0 to 8 on either side fall back to the section of type 8.
    EXPECT_EQ(skinSectionOfProgramType(-1), "NormalWhite.ini");
    EXPECT_EQ(skinSectionOfProgramType(9), "NormalWhite.ini");
}

// Catches development names that leak into release builds, and "__SQL"
// removed outside development mode.
TEST(SkinProgramType, DevelopmentNamesAndSqlSuffix)
{
    // Matching ignores case ("QvKalk" gives 1). qvava_entw gives 0 in release mode as well, while
    // qvkalk_entw and the "__sql" suffix are recognised only in development mode. Unmatched and
    // empty names give 8.
    EXPECT_EQ(skinProgramTypeOf("qvava", false), 0);
    EXPECT_EQ(skinProgramTypeOf("QvKalk", false), 1);
    EXPECT_EQ(skinProgramTypeOf("qvava_entw", false), 0);
    EXPECT_EQ(skinProgramTypeOf("qvkalk_entw", false), 8);
    EXPECT_EQ(skinProgramTypeOf("qvkalk_entw", true), 1);
    EXPECT_EQ(skinProgramTypeOf("QVRECHNUNG__sql", true), 2);
    EXPECT_EQ(skinProgramTypeOf("QVRECHNUNG__sql", false), 8);
    EXPECT_EQ(skinProgramTypeOf("qv_Runtime", true), 8);
    EXPECT_EQ(skinProgramTypeOf("", false), 8);
}

}  // namespace
}  // namespace qv::test
