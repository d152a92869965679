#include "config/Settings.h"

#include "config/ProfileFile.h"
#include "config/SettingsPlaces.h"
#include "core/AutomationError.h"
#include "core/InvariantNumber.h"
#include "core/MessageBoxStyle.h"

#include <QScopedValueRollback>

#include <optional>
#include <type_traits>

namespace qv {

namespace {

constexpr int kBufferSize = 255;

ErrState unreadableFileError(const profile::ProfileReadResult& read, const QString& path)
{
    ErrState err;
    err.source = QStringLiteral("qv_Runtime");
    if (read.error == profile::ProfileError::PermissionDenied) {
        err.number = vberr::PermissionDenied;
        err.description = QStringLiteral("Permission denied: '%1' (%2)").arg(path, read.errorText);
    } else {
        err.number = vberr::PathFileAccessError;
        err.description = QStringLiteral("Path/File access error: '%1' (%2)").arg(path, read.errorText);
    }
    return err;
}

ErrState automationErrState(const AutomationError& e)
{
    return ErrState{e.number(), e.description(), QStringLiteral("qv_Runtime")};
}

// The read compares its default with the empty text the way the original
// comparison does: Empty and Null count as equal, a number or a Boolean is
// always different, a text only when it is not empty; nothing else compares.
bool defaultDiffersFromEmptyText(const Variant& vSetDefault)
{
    if (vSetDefault.isEmpty() || vSetDefault.isNull())
        return false;
    if (vSetDefault.isString())
        return !vSetDefault.stringValue().isEmpty();
    if (vSetDefault.isNumeric())
        return true;
    throw AutomationError::typeMismatch(varTypeName(vSetDefault.type()) + QStringLiteral(" compared with a text"));
}

// Failure style "report with Retry": runs one step of the read; when it
// fails (sets err or throws AutomationError) the failure is reported with
// Retry offered (report answers), and Retry runs the same step again.
// nullopt when the user gave up.
template <typename Report, typename Step>
auto runReportingWithRetry(const Report& report, Step step) -> std::optional<std::invoke_result_t<Step&, ErrState&>>
{
    for (;;) {
        ErrState err;
        try {
            auto outcome = step(err);
            if (!err.isSet())
                return outcome;
        } catch (const AutomationError& e) {
            err = automationErrState(e);
        }
        if (report(err) != mb::ResultRetry)
            return std::nullopt;
    }
}

}  // namespace

Settings::Settings(IniNameSource currentIniName, ErrorReporter& reporter, Translator translate)
    : currentIniName_(std::move(currentIniName)), reporter_(reporter), translate_(std::move(translate))
{
    if (!translate_)
        translate_ = [](const QString& text) { return text; };
}

QString Settings::fileName() const
{
    const QString name = currentIniName_ ? currentIniName_() : QString();
    return name.isEmpty() ? QString::fromLatin1(kDefaultFileName) : name;
}

QString Settings::filePath() const
{
    return resolveSettingsPath(fileName());
}

profile::ProfileReadResult Settings::readEntry(const QString& group, const QString& key, const QString& defaultValue,
                                              int bufferSize) const
{
    profile::ProfileReadResult own = profile::readString(filePath(), group, key, defaultValue, bufferSize);
    if (own.found || own.failed())
        return own;
    for (const QString& path : systemSettingsPaths(fileName())) {
        profile::ProfileReadResult installed = profile::readString(path, group, key, defaultValue, bufferSize);
        if (installed.found && !installed.failed())
            return installed;
    }
    return own;
}

Variant Settings::Vestwin_Eintrag(const QString& sAppGruppenname, const QString& sAppKey, const Variant& vSetDefault)
{
    // Failure style: report with Retry (see runReportingWithRetry).
    const auto report = [this](const ErrState& err) { return reportFailure(err); };
    const QString path = filePath();
    const QString marker = QString::fromLatin1(kEntryNotFound);

    const auto read = runReportingWithRetry(report, [&](ErrState& err) {
        auto result = readEntry(sAppGruppenname, sAppKey, marker, kBufferSize);
        if (result.failed())
            err = unreadableFileError(result, path);
        return result;
    });
    if (!read)
        return {};

    const std::int16_t n = static_cast<std::int16_t>(read->count);
    if (read->text == marker || n == 0) {
        const auto differs = runReportingWithRetry(report, [&](ErrState&) {
            return defaultDiffersFromEmptyText(vSetDefault);
        });
        if (!differs)
            return {};
        if (!*differs)
            return Variant::string(QString());
        // The file holds the default from now on; a failed write still
        // returns the default.
        const auto written = runReportingWithRetry(report, [&](ErrState&) {
            return Vestwin_Schreiben(sAppGruppenname, sAppKey, vSetDefault);
        });
        if (!written)
            return {};
        return vSetDefault;
    }
    if (vSetDefault.isString())
        return Variant::string(read->text);
    return Variant::dbl(textToNumber(read->text));
}

int Settings::reportFailure(const ErrState& err)
{
    if (makingReportText_)
        return mb::ResultCancel;
    // The text is made only for a report: a read that succeeds must not cost
    // a translation, nor push the text translated last out of its cache.
    QString msgText;
    {
        const QScopedValueRollback making(makingReportText_, true);
        msgText = QStringLiteral("\n") + translate_(QStringLiteral("beim Vestwin_Eintrag"));
    }
    return reporter_.reportWithRetry(err, msgText, QString());
}

std::int16_t Settings::Vestwin_Schreiben(const QString& sAppGruppenname, const QString& sAppKey, const Variant& vToSet)
{
    const QString text = settingsTextOf(vToSet);  // not trapped: reaches the caller
    const QString name = fileName();
    const QString path = resolveSettingsPath(name);
    if (path.isEmpty())
        return 0;  // a name that leads out of the Windows directory (logged)
    if (isRelativeSettingsName(name))
        ensureWindowsDirectory();
    return profile::writeString(path, sAppGruppenname, sAppKey, text) ? -1 : 0;
}

QString settingsTextOf(const Variant& v)
{
    switch (v.type()) {
    case VarType::String:
        return v.stringValue();
    case VarType::Empty:
        return QStringLiteral("0");  // an Empty number is 0
    case VarType::Null:
        throw AutomationError(94, QStringLiteral("Invalid use of Null"));
    default:
        // Numbers as their invariant text, a Boolean as True/False; objects,
        // arrays and error values have no text form.
        if (!v.isNumeric())
            throw AutomationError::typeMismatch(varTypeName(v.type()) + QStringLiteral(" cannot be written as text"));
        return v.toText().trimmed();
    }
}

}  // namespace qv
