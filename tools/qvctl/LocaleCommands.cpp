/*
 * Reads the system's locale through the qv_SystemInfo class. The item names come from that class's
 * slot table rather than a fixed list, and each value is read late bound by name. Without ITEM
 * every member is printed as fields; with ITEM the first name that matches regardless of case is
 * printed alone.
 */
#include "LocaleCommands.h"

#include "CommandLine.h"

#include "automation/SlotTable.h"
#include "qv/Proxies.h"

namespace qvctl {

namespace {

// The property names of qv_SystemInfo in the order of its interface.
QStringList propertyNames()
{
    QStringList names;
    // Every member of the interface is taken as an item, in interface order, so the listing
    // follows the slot table.
    for (const qv::iface::Slot& slot : qv::iface::findClassInterface(QStringLiteral("qv_SystemInfo"))->members)
        names << QLatin1String(slot.name);
    return names;
}

}  // namespace

Action prepareLocale(const QStringList& args)
{
    if (args.size() > 1)
        usageError(QStringLiteral("locale [ITEM]"));
    const QStringList names = propertyNames();
    if (args.isEmpty()) {
        return [names](qv::client::Connection& c) {
            const qv::client::SystemInfo info(c);
            QList<Field> fields;
            for (const QString& name : names)
                fields << field(name, info.handle().get(name).toText());
            printFields(fields);
            return 0;
        };
    }
    for (const QString& name : names) {
        // The match ignores case, and the action then reads the item under the table's own
        // spelling.
        if (name.compare(args[0], Qt::CaseInsensitive) == 0) {
            return [name](qv::client::Connection& c) {
                printValue(qv::client::SystemInfo(c).handle().get(name).toText());
                return 0;
            };
        }
    }
    // An unknown item lists every valid name in the usage error.
    usageError(QStringLiteral("unknown locale item \"%1\"; one of: %2").arg(args[0], names.join(QStringLiteral(", "))));
}

}  // namespace qvctl
