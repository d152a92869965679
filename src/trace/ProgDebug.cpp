/*
 * Builds the process trace log and forwards the ProgDebug_ functions to it. Its environment always
 * reads the debug switch straight from the default settings file. Other debug keys go through a
 * Settings object once useSettingsForTrace has bound one, and before that through the profile file
 * named in the process state. The log is made on the first call to processTrace, so the executable
 * name and version are taken at that moment.
 */
#include "trace/ProgDebug.h"

#include "config/ProfileFile.h"
#include "config/Settings.h"
#include "config/SettingsPlaces.h"
#include "core/ProcessState.h"
#include "trace/TraceText.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace qv {

namespace trace {

namespace {

constexpr int kSwitchBufferSize = 2000;
const QString kDebugGroup = QStringLiteral("Debug");

// Stays null until useSettingsForTrace binds a Settings object; binding nullptr returns to reading
// the file directly.
Settings*& boundSettings()
{
    static Settings* settings = nullptr;
    return settings;
}

QString readSwitchDirectly()
{
    // The switch always comes from the default file and never from gsIniDatei; a missing key
    // yields kSwitchNotFound.
    const QString path = resolveSettingsPath(QString::fromLatin1(Settings::kDefaultFileName));
    return profile::readString(path, kDebugGroup, QStringLiteral("DebugON"), QString::fromLatin1(kSwitchNotFound),
                               kSwitchBufferSize)
        .text;
}

QString readDebugSetting(const QString& key)
{
    if (Settings* settings = boundSettings()) {
        const Variant v = settings->Vestwin_Eintrag(kDebugGroup, key, Variant::string(QString()));
        // A value that is not a string reads as empty.
        return v.isString() ? v.stringValue() : QString();
    }
    const QString name = processState().gsIniDatei;
    const QString path = resolveSettingsPath(name.isEmpty() ? QString::fromLatin1(Settings::kDefaultFileName) : name);
    return profile::readString(path, kDebugGroup, key, QString()).text;
}

QString executableName()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationName();
    // Before a QCoreApplication exists, the name is the last path part of the link target of
    // /proc/self/exe.
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().section(QLatin1Char('/'), -1);
}

}  // namespace

TraceEnvironment processTraceEnvironment()
{
    TraceEnvironment env;
    env.readSwitch = readSwitchDirectly;
    env.readDebugSetting = readDebugSetting;
    env.serverDirectory = [] { return programDirectory(); };
    env.traceDirectory = [] { return traceDirectory(); };
    env.executableName = executableName();
    // Without an application instance, the version triple is built from an empty string.
    env.version = versionTriple(QCoreApplication::instance() ? QCoreApplication::applicationVersion() : QString());
    env.now = [] { return QDateTime::currentDateTime(); };
    return env;
}

TraceLog& processTrace()
{
    static TraceLog log(processTraceEnvironment());
    return log;
}

void useSettingsForTrace(Settings* settings)
{
    boundSettings() = settings;
}

}  // namespace trace

bool ProgDebug_IsOn()
{
    return trace::processTrace().ProgDebug_IsOn();
}

void ProgDebug_Write(const QString& sText, std::int16_t bNewFile, std::int16_t bKeepFile)
{
    trace::processTrace().ProgDebug_Write(sText, bNewFile, bKeepFile);
}

void ProgDebug_Text(std::int16_t bSkip, const QString& sText)
{
    trace::processTrace().ProgDebug_Text(bSkip, sText);
}

QString ProgDebug_ErrorText(const ErrState& err, const QString& sModul, const QString& sProc)
{
    return trace::processTrace().ProgDebug_ErrorText(err, sModul, sProc);
}

void ProgDebug_Error(const ErrState& err, const QString& sModul, const QString& sProc)
{
    trace::processTrace().ProgDebug_Error(err, sModul, sProc);
}

QString ProgDebug_FileName()
{
    return trace::processTrace().ProgDebug_FileName();
}

}  // namespace qv
