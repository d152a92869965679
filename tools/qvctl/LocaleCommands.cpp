#include "LocaleCommands.h"

#include "automation/SlotTable.h"
#include "qv/Proxies.h"

#include <cstdio>
#include <stdexcept>

namespace qvctl {

namespace {

void print(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The property names of qv_SystemInfo in the order of its interface.
QStringList propertyNames()
{
    QStringList names;
    for (const qv::iface::Slot& slot : qv::iface::findClassInterface(QStringLiteral("qv_SystemInfo"))->members)
        names << QLatin1String(slot.name);
    return names;
}

}  // namespace

int runLocale(qv::client::Connection& c, const QStringList& args)
{
    if (args.size() > 1)
        throw std::invalid_argument("locale [ITEM]");
    const qv::client::SystemInfo info(c);
    const QStringList names = propertyNames();
    if (args.isEmpty()) {
        for (const QString& name : names)
            print(name + QStringLiteral(": ") + info.handle().get(name).toText());
        return 0;
    }
    for (const QString& name : names) {
        if (name.compare(args[0], Qt::CaseInsensitive) == 0) {
            print(info.handle().get(name).toText());
            return 0;
        }
    }
    throw std::invalid_argument(("unknown locale item \"" + args[0] + "\"; one of: " + names.join(QStringLiteral(", "))).toStdString());
}

}  // namespace qvctl
