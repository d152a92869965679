/*
 * Chooses and applies the suite's skin to one window: the executable name gives a program type,
 * the type a style section, and the configured style name a style file with its section.
 * SetSkinFramework then drives the SkinEngine in a fixed order: exclusions, applying the window,
 * auto-apply, options, and loading the style last. Both framework routines reread the settings
 * each call, so the off style disables applying and releasing alike, and every failure is
 * swallowed by ignoreFailure; a false result from the engine ends the sequence and keeps what was
 * already applied.
 */
#include "dialogs/SkinOnly.h"

#include "config/DevelopmentMode.h"
#include "config/DirectoryLookup.h"
#include "core/IgnoreFailure.h"
#include "dialogs/DialogsLog.h"
#include "config/Settings.h"
#include "util/Funktionen32.h"
#include "util/StrReplaceIn.h"

#include <array>
#include <utility>

namespace qv {
namespace {

// Indexed by program type: entries 0 to 3 belong to the programs of kProgramTable.
constexpr std::array<const char*, 8> kProgramSections{
    "Normal Microsoft Office Word.ini",   "Normal Microsoft Office Publisher.ini",
    "Normal Microsoft Office Outlook.ini", "Normal Microsoft Office OneNote.ini",
    "Normal Microsoft Office Access.ini", "Normal Microsoft Office Excel.ini",
    "Normal Microsoft Office Powerpoint.ini", "DarkGray.ini",
};

// Development project names and the programs they build (development mode).
constexpr std::array<std::pair<const char*, const char*>, 4> kDevelopmentNames{{
    {"QVAVA_ENTW", "QVAVA"},
    {"QVKALK_ENTW", "QVKALK"},
    {"QVRECHNUNG_ENTW", "QVRECHNUNG"},
    {"QVADRESSEN_ENTW", "QVADRESSEN"},
}};
// The one development name a release build may still carry.
constexpr std::pair<const char*, const char*> kReleaseDevelopmentName{"QVAVA_ENTW", "QVAVA"};

// The suite's programs with a style section of their own.
constexpr std::array<std::pair<const char*, std::int16_t>, 4> kProgramTable{{
    {"QVAVA", 0},
    {"QVKALK", 1},
    {"QVRECHNUNG", 2},
    {"QVADRESSEN", 3},
}};

constexpr std::int16_t kOtherProgram = 8;

}  // namespace

QString skinSectionOfProgramType(std::int16_t iType)
{
    // skinProgramTypeOf yields only 0 to 3 or 8, so type 8 reaches the "NormalWhite.ini" fallback.
    if (iType >= 0 && iType < std::int16_t(kProgramSections.size()))
        return QString::fromLatin1(kProgramSections[std::size_t(iType)]);
    return QStringLiteral("NormalWhite.ini");
}

SkinStyleChoice chooseSkinStyle(const QString& sStyleName, const QString& programSection, bool office2010Exists)
{
    static const QStringList windows10Names{QStringLiteral("WHITE"), QStringLiteral("BLACK"),
                                            QStringLiteral("SILVER"), QStringLiteral("BLUE"),
                                            QStringLiteral("OFFICE")};
    // Case-sensitive: "white" does not match and falls through to the third family.
    if (windows10Names.contains(sStyleName, Qt::CaseSensitive))
        return {QStringLiteral("Styles/Windows10.cjstyles"), programSection};
    if (sStyleName == QLatin1String("VESTRANN2019"))
        return {QStringLiteral("Styles/Windows8.cjstyles"), QStringLiteral("NormalAero.ini")};
    return {office2010Exists ? QStringLiteral("Styles/Office2010.cjstyles")
                             : QStringLiteral("Styles/Office2007_neu.cjstyles"),
            QStringLiteral("NormalAero.ini")};
}

// Example in development mode: "qvkalk_entw__sql" becomes "QVKALK_ENTW__SQL", then "QVKALK__SQL",
// then "QVKALK", type 1. In a release build only QVAVA_ENTW is renamed, so "QVKALK_ENTW" gives 8.
std::int16_t skinProgramTypeOf(const QString& exeName, bool developmentMode)
{
    QString name = exeName.toUpper();
    if (developmentMode) {
        for (const auto& [dev, program] : kDevelopmentNames)
            StrReplaceIn(name, QString::fromLatin1(dev), QString::fromLatin1(program), kCompareBinary);
        StrReplaceIn(name, QStringLiteral("__SQL"), QString(), kCompareText);
    } else {
        StrReplaceIn(name, QString::fromLatin1(kReleaseDevelopmentName.first),
                     QString::fromLatin1(kReleaseDevelopmentName.second), kCompareBinary);
    }
    // Whole-name equality: any remaining suffix leaves the name unmatched.
    for (const auto& [program, type] : kProgramTable) {
        if (name == QLatin1String(program))
            return type;
    }
    return kOtherProgram;
}

modSkinOnly::modSkinOnly(Settings& settings, MessageBox& messageBox, Funktionen32& files,
                         ProcessState& state, QString exeName)
    : settings_(settings), messageBox_(messageBox), files_(files), state_(state), exeName_(std::move(exeName))
{
}

QString modSkinOnly::readStyle(const QString& key, const QString& defaultValue)
{
    return settings_.Vestwin_Eintrag(QString::fromLatin1(kSkinSettingsGroup), key, Variant::string(defaultValue))
        .toText();
}

std::int16_t modSkinOnly::GetSkinProgramType()
{
    return skinProgramTypeOf(exeName_, bIstEntwicklung(state_));
}

void modSkinOnly::SetSkinFramework(SkinEngine* oSkin, SkinWindowHandle vWindow, bool& bReserved, bool& bAllOptions,
                                   bool& bNoAuto)
{
    (void)bReserved;
    // Failure style: ignore and go on — any failure ends the routine here.
    ignoreFailure(lcDialogs, "skinning a window", [&] {
        const QString section = skinSectionOfProgramType(GetSkinProgramType());
        const QString white = QString::fromLatin1(kSkinDefaultStyle);
        // Read before the engine is checked, so the off style ends here even with no engine.
        if (readStyle(QString::fromLatin1(kSkinStyleKey), white) == QLatin1String(kSkinOffStyle))
            return;
        if (!oSkin)
            return;
        if (!oSkin->excludeWindowClass(QStringLiteral("TreeView20WndClass")))
            return;
        if (!oSkin->excludeWindowClass(QStringLiteral("AfxOleControl42")))
            return;
        // A zero handle means the window holding the engine.
        const SkinWindowHandle target = vWindow ? vWindow : oSkin->hostWindow();
        if (!oSkin->applyWindow(target))
            return;
        if (!oSkin->setAutoApply(!bNoAuto))
            return;
        const std::int32_t options = bAllOptions ? kSkinApplyAll : kSkinApplyContent;
        // Written only when it differs: bAllOptions gives 15, otherwise 12.
        if (oSkin->applyOptions() != options && !oSkin->setApplyOptions(options))
            return;

        // An empty style falls back to the default; the fallback key, when set, then replaces the
        // name, since the first name is only its default.
        QString styleName = readStyle(QString::fromLatin1(kSkinStyleKey), white);
        if (styleName.isEmpty())
            styleName = white;
        styleName = readStyle(QString::fromLatin1(kSkinStyleFallbackKey), styleName);

        const QString programDir = WinPfad(settings_, messageBox_, QStringLiteral("PROGRAMM"));
        // First chosen as if the Office2010 file existed; only when that file is the result is its
        // presence checked and the choice redone with the answer.
        SkinStyleChoice choice = chooseSkinStyle(styleName, section, true);
        if (choice.relativeFile.endsWith(QLatin1String("Office2010.cjstyles"))) {
            // Only the names outside the two families ask whether the file is there.
            bool bSchnell = false;
            const bool office2010 = files_.Uexist(programDir + choice.relativeFile, false, bSchnell);
            choice = chooseSkinStyle(styleName, section, office2010);
        }
        // Its result is not checked: a failed load keeps the engine's current style.
        oSkin->loadSkin(programDir + choice.relativeFile, choice.section);
    });
}

void modSkinOnly::ReleaseSkinFramework(SkinEngine* oSkin, SkinWindowHandle vWindow)
{
    // Failure style: ignore and go on.
    ignoreFailure(lcDialogs, "releasing a window's skin", [&] {
        const QString white = QString::fromLatin1(kSkinDefaultStyle);
        if (readStyle(QString::fromLatin1(kSkinStyleKey), white) == QLatin1String(kSkinOffStyle))
            return;
        if (!oSkin)
            return;
        // The window is chosen as in SetSkinFramework; a window without the style is left
        // untouched.
        oSkin->removeWindow(vWindow ? vWindow : oSkin->hostWindow());
    });
}

}  // namespace qv
