#pragma once
// The module modSkinOnly: skins the server's windows that hold a skin engine
// (the progress window and the about window). SetSkinFramework runs at the
// end of a window's loading, ReleaseSkinFramework when it unloads.
//
// Settings, group "Allg-Opts", read on every call (a change takes effect with
// the next window that loads):
//   "RibbonVisualStyle"          default "WHITE"; exactly "NULL" switches
//                                skinning off (no engine member is called);
//   "RibbonVisualStyleFallback"  default the value of "RibbonVisualStyle"
//                                (an empty one counting as "WHITE"): the
//                                style name that chooses file and section.
//
// Style files lie in "Styles/" of the program directory (WinPfad "PROGRAMM").
// Failure style: ignore and go on — any failure (no engine, a failing
// member, a failing settings read) ends the routine silently, and what was
// applied before stays.

#include "dialogs/SkinEngine.h"

#include <QString>

#include <cstdint>

namespace qv {

class Settings;
class Funktionen32;
struct ProcessState;
class MessageBox;

inline constexpr const char* kSkinSettingsGroup = "Allg-Opts";
inline constexpr const char* kSkinStyleKey = "RibbonVisualStyle";
inline constexpr const char* kSkinStyleFallbackKey = "RibbonVisualStyleFallback";
inline constexpr const char* kSkinDefaultStyle = "WHITE";
inline constexpr const char* kSkinOffStyle = "NULL";

// The style section of program type iType (GetSkinProgramType): 0..7 the
// sections of the suite's programs, any other value "NormalWhite.ini".
QString skinSectionOfProgramType(std::int16_t iType);

// File (relative to the program directory) and section chosen by a style
// name (compared exactly).
struct SkinStyleChoice {
    QString relativeFile;  // e.g. "Styles/Windows10.cjstyles"
    QString section;
    bool operator==(const SkinStyleChoice&) const = default;
};

// "WHITE", "BLACK", "SILVER", "BLUE", "OFFICE": Windows10 with
// programSection; "VESTRANN2019": Windows8 with "NormalAero.ini"; any other
// name: Office2010 when office2010Exists, else Office2007_neu, with
// "NormalAero.ini".
SkinStyleChoice chooseSkinStyle(const QString& sStyleName, const QString& programSection, bool office2010Exists);

// The program type of an executable name (any letter case): the name in
// capitals; in development mode the development project names are replaced
// by program names and every "__SQL" is removed (any letter case); outside
// development mode only the one development name of the release build is
// replaced. Then the suite's program table gives 0..3, every other name 8.
std::int16_t skinProgramTypeOf(const QString& exeName, bool developmentMode);

class modSkinOnly {
public:
    // settings: the "Allg-Opts" and "Datei Verzeichnisse" reads; messageBox:
    // WinPfad's installation-fault message; files: Uexist; state: the
    // development-mode flag; exeName: the server's executable name.
    modSkinOnly(Settings& settings, MessageBox& messageBox, Funktionen32& files, ProcessState& state,
                QString exeName);

    // Skins vWindow, or the engine's host window when vWindow is 0, with the
    // style the settings choose; oSkin nullptr does nothing. The windows of
    // the server call it with 0, true, false, true.
    // bReserved is not used. The order of the engine calls: exclude
    // "TreeView20WndClass", exclude "AfxOleControl42", apply to the window,
    // auto-apply = !bNoAuto, apply options (15 when bAllOptions, else 12;
    // written only when they differ), load the style file section.
    void SetSkinFramework(SkinEngine* oSkin, SkinWindowHandle vWindow, bool& bReserved, bool& bAllOptions, bool& bNoAuto);

    // Removes the style from vWindow, or from the engine's host window when
    // vWindow is 0, unless "RibbonVisualStyle" is "NULL".
    void ReleaseSkinFramework(SkinEngine* oSkin, SkinWindowHandle vWindow);

    // The program type of the server's own executable name (0..8).
    std::int16_t GetSkinProgramType();

private:
    QString readStyle(const QString& key, const QString& defaultValue);

    Settings& settings_;
    MessageBox& messageBox_;
    Funktionen32& files_;
    ProcessState& state_;
    QString exeName_;
};

}  // namespace qv
