#include "RegistryCommands.h"

#include "ExitStatus.h"

#include "qv/Proxies.h"

#include <cstdio>
#include <stdexcept>

namespace qvctl {

namespace {

struct RootName {
    const char* name;
    const char* shortName;
    std::int32_t value;
};

constexpr RootName kRoots[] = {
    {"HKEY_QV_USER_OPT", "user-opt", 0},
    {"HKEY_QV_COMPANY_OPT", "company-opt", 1},
    {"HKEY_QV_SYSTEM_OPT", "system-opt", 2},
    {"HKEY_CLASSES_ROOT", "HKCR", static_cast<std::int32_t>(0x80000000u)},
    {"HKEY_CURRENT_USER", "HKCU", static_cast<std::int32_t>(0x80000001u)},
    {"HKEY_LOCAL_MACHINE", "HKLM", static_cast<std::int32_t>(0x80000002u)},
    {"HKEY_USERS", "HKU", static_cast<std::int32_t>(0x80000003u)},
    {"HKEY_PERFORMANCE_DATA", "HKPD", static_cast<std::int32_t>(0x80000004u)},
    {"HKEY_CURRENT_CONFIG", "HKCC", static_cast<std::int32_t>(0x80000005u)},
    {"HKEY_DYN_DATA", "HKDD", static_cast<std::int32_t>(0x80000006u)},
};

const char* const kUsage =
    "registry keys ROOT PATH | delete-key ROOT PATH | get ROOT PATH NAME [DEFAULT] | set ROOT PATH NAME VALUE |"
    " create ROOT PATH | entries ROOT PATH | delete-entry ROOT PATH NAME";

[[noreturn]] void usageError(const QString& what) { throw std::invalid_argument(what.toStdString()); }

void print(const QString& line) { std::printf("%s\n", qPrintable(line)); std::fflush(stdout); }

// The operation with its arguments after ROOT; a wrong count is bad usage.
int runOperation(const qv::client::Misc& misc, const QString& op, std::int32_t root, const QStringList& a)
{
    const auto count = a.size();
    if (op == QLatin1String("keys") && count == 1) {
        QStringList keys;
        std::int32_t found = 0;
        const bool ok = misc.Registry_GetKeys(root, a[0], keys, found);
        for (std::int32_t i = 0; i < found && i < keys.size(); ++i)
            print(keys[i]);
        return statusOf(ok);
    }
    if (op == QLatin1String("delete-key") && count == 1) {
        QString path = a[0];
        return statusOf(misc.Registry_DeleteKey(root, path));
    }
    if (op == QLatin1String("get") && (count == 2 || count == 3)) {
        QString def = count == 3 ? a[2] : QString();
        print(misc.Registry_GetEntry(root, a[0], a[1], def));
        return 0;
    }
    if (op == QLatin1String("set") && count == 3) {
        QString path = a[0], name = a[1], value = a[2];
        return statusOf(misc.Registry_SetEntry(root, path, name, value));
    }
    if (op == QLatin1String("create") && count == 1)
        return statusOf(misc.Registry_CreateKey(root, a[0]));
    if (op == QLatin1String("entries") && count == 1) {
        QStringList names, values;
        std::int32_t found = 0;
        const bool ok = misc.Registry_GetEntries(root, a[0], names, values, found);
        for (std::int32_t i = 0; i < found && i < names.size() && i < values.size(); ++i)
            print(names[i] + QLatin1Char('\t') + values[i]);
        return statusOf(ok);
    }
    if (op == QLatin1String("delete-entry") && count == 2)
        return statusOf(misc.Registry_DeleteEntry(root, a[0], a[1]));
    usageError(QString::fromLatin1(kUsage));
}

}  // namespace

std::optional<std::int32_t> parseRegistryRoot(const QString& word)
{
    bool isNumber = false;
    const qlonglong n = word.toLongLong(&isNumber, 0);
    if (isNumber && n >= INT32_MIN && n <= UINT32_MAX)
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
    for (const RootName& r : kRoots)
        if (word.compare(QLatin1String(r.name), Qt::CaseInsensitive) == 0
            || word.compare(QLatin1String(r.shortName), Qt::CaseInsensitive) == 0)
            return r.value;
    return std::nullopt;
}

int runRegistry(qv::client::Connection& c, const QStringList& args)
{
    if (args.size() < 3)
        usageError(QString::fromLatin1(kUsage));
    const auto root = parseRegistryRoot(args[1]);
    if (!root)
        usageError(QStringLiteral("unknown registry root \"%1\"").arg(args[1]));
    qv::client::Misc misc(c);
    return runOperation(misc, args[0], *root, args.mid(2));
}

}  // namespace qvctl
