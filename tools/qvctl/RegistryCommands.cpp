/*
 * Turns "registry OP ROOT PATH ..." into an action that calls one qv_Misc registry member.
 * prepareRegistry resolves ROOT first; operation then picks the member by OP and argument count
 * and captures copies of the arguments in the returned lambda. The lambda makes a Misc proxy on
 * the given connection, calls the member, prints any list or value, and maps the member's Boolean
 * to the exit status through statusOf. Usage errors, unknown roots and values without text all
 * stop before the connection is used.
 */
#include "RegistryCommands.h"

#include "CommandLine.h"
#include "ExitStatus.h"
#include "ValueSyntax.h"

#include "qv/Proxies.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <stdexcept>

namespace qvctl {

namespace {

struct RootName {
    const char* name;
    const char* shortName;
    std::int32_t value;
};

// Each root answers to its long name or its short name; parseRegistryRoot matches either,
// regardless of case.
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

// One name per line, or a JSON array.
void printList(const QStringList& names)
{
    if (printsJson()) {
        printJson(QJsonArray::fromStringList(names));
        return;
    }
    for (const QString& n : names)
        print(n);
}

// NAME<TAB>VALUE per line, or a JSON array of {"name","value"} in the
// registry's order.
void printEntries(const QStringList& names, const QStringList& values, std::int32_t found)
{
    // Prints no more than found entries, and no more than either list holds; a negative found
    // prints none. With found 3, five names and two values, two entries are printed.
    const qsizetype count = std::min<qsizetype>({qsizetype(std::max(found, 0)), names.size(), values.size()});
    QJsonArray entries;
    for (qsizetype i = 0; i < count; ++i) {
        if (printsJson())
            entries << QJsonObject{{QStringLiteral("name"), names[i]}, {QStringLiteral("value"), values[i]}};
        else
            print(names[i] + QLatin1Char('\t') + values[i]);
    }
    // JSON collects all entries first and prints one array, even when it is empty.
    if (printsJson())
        printJson(entries);
}

const char* const kRegistryUsage =
    "registry keys ROOT PATH | delete-key ROOT PATH | get ROOT PATH NAME [DEFAULT] | set ROOT PATH NAME VALUE |"
    " create ROOT PATH | entries ROOT PATH | delete-entry ROOT PATH NAME";

using qv::client::Connection;
using qv::client::Misc;

// The value of a registry entry is a text (REG_SZ): what was typed, or the
// text of a typed value ("i:0012" is "12"); an object has none.
QString registryText(const QString& typed)
{
    try {
        // parseTextValue keeps an unprefixed word as text, so only a prefixed value is converted
        // here.
        return parseTextValue(typed).toText();
    } catch (const std::invalid_argument&) {
        throw;
    } catch (const std::exception&) {
        usageError(QStringLiteral("\"%1\" has no text for the registry").arg(typed));
    }
}

// The work of one operation with its arguments after ROOT; a wrong count is
// bad usage.
Action operation(const QString& op, std::int32_t root, const QStringList& a)
{
    const auto count = a.size();
    if (op == QLatin1String("keys") && count == 1)
        return [root, path = a[0]](Connection& c) mutable {
            QStringList keys;
            std::int32_t found = 0;
            const bool ok = Misc(c).Registry_GetKeys(root, path, keys, found);
            // The list may hold more names than found; only the first found names are printed, and
            // none when found is negative.
            printList(keys.mid(0, std::max(found, 0)));
            return statusOf(ok);
        };
    if (op == QLatin1String("delete-key") && count == 1)
        return [root, path = a[0]](Connection& c) mutable {
            return statusOf(Misc(c).Registry_DeleteKey(root, path));
        };
    if (op == QLatin1String("get") && (count == 2 || count == 3))
        return [root, path = a[0], name = a[1], def = a.value(2)](Connection& c) mutable {
            printValue(Misc(c).Registry_GetEntry(root, path, name, def));
            // get does not report whether the entry existed and always exits with kDone.
            return kDone;
        };
    if (op == QLatin1String("set") && count == 3) {
        // The value is converted while the action is prepared, so a value without text fails
        // before any call.
        QString value = registryText(a[2]);
        return [root, path = a[0], name = a[1], value](Connection& c) mutable {
            return statusOf(Misc(c).Registry_SetEntry(root, path, name, value));
        };
    }
    if (op == QLatin1String("create") && count == 1)
        return [root, path = a[0]](Connection& c) mutable { return statusOf(Misc(c).Registry_CreateKey(root, path)); };
    if (op == QLatin1String("entries") && count == 1)
        return [root, path = a[0]](Connection& c) mutable {
            QStringList names, values;
            std::int32_t found = 0;
            const bool ok = Misc(c).Registry_GetEntries(root, path, names, values, found);
            printEntries(names, values, found);
            return statusOf(ok);
        };
    if (op == QLatin1String("delete-entry") && count == 2)
        return [root, path = a[0], name = a[1]](Connection& c) mutable {
            return statusOf(Misc(c).Registry_DeleteEntry(root, path, name));
        };
    usageError(QString::fromLatin1(kRegistryUsage));
}

}  // namespace

std::optional<std::int32_t> parseRegistryRoot(const QString& word)
{
    bool isNumber = false;
    const qlonglong n = word.toLongLong(&isNumber, 0);
    // Any number toLongLong accepts with base 0 (0x10, 010, 5), from INT32_MIN to UINT32_MAX, is
    // kept as its 32-bit pattern: both 4294967295 and -1 give -1.
    if (isNumber && n >= INT32_MIN && n <= UINT32_MAX)
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
    // A word that is not a number in range is looked up by name.
    for (const RootName& r : kRoots)
        if (word.compare(QLatin1String(r.name), Qt::CaseInsensitive) == 0
            || word.compare(QLatin1String(r.shortName), Qt::CaseInsensitive) == 0)
            return r.value;
    return std::nullopt;
}

Action prepareRegistry(const QStringList& args)
{
    // Requires at least OP, ROOT and PATH; the exact count for each operation is checked in
    // operation.
    if (args.size() < 3)
        usageError(QString::fromLatin1(kRegistryUsage));
    const auto root = parseRegistryRoot(args[1]);
    if (!root)
        usageError(QStringLiteral("unknown registry root \"%1\"").arg(args[1]));
    return operation(args[0], *root, args.mid(2));
}

}  // namespace qvctl
