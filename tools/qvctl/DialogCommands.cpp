#include "DialogCommands.h"

#include "CommandLine.h"
#include "ResultNames.h"
#include "qv/Proxies.h"

#include <QMap>

#include <cstdio>
#include <stdexcept>

namespace qvctl {

namespace {

// The style bits of --icon, --buttons and --default.
std::int32_t styleOf(const Options& o)
{
    static const QMap<QString, std::int32_t> icons{
        {QStringLiteral("none"), 0},         {QStringLiteral("critical"), 16},    {QStringLiteral("question"), 32},
        {QStringLiteral("exclamation"), 48}, {QStringLiteral("warning"), 48},     {QStringLiteral("information"), 64}};
    static const QMap<QString, std::int32_t> sets{
        {QStringLiteral("ok"), 0},    {QStringLiteral("okcancel"), 1}, {QStringLiteral("abortretryignore"), 2},
        {QStringLiteral("yesnocancel"), 3}, {QStringLiteral("yesno"), 4}, {QStringLiteral("retrycancel"), 5}};
    std::int32_t style = named(o.value("--icon", QStringLiteral("0")), icons, "--icon")
        + named(o.value("--buttons", QStringLiteral("0")), sets, "--buttons");
    const std::int32_t focused = number(o.value("--default", QStringLiteral("1")), "--default");
    if (focused < 1 || focused > 4)
        usageError(QStringLiteral("--default is 1, 2, 3 or 4"));
    return style + (focused - 1) * 256;
}

}  // namespace

int runMessage(qv::client::Connection& c, const QStringList& args)
{
    const QString usage = QStringLiteral("message TEXT [--title T] [--icon NAME|N] [--default N] [--check TEXT [--checked]]");
    const Options o = parse(args, {QStringLiteral("--title"), QStringLiteral("--icon"), QStringLiteral("--default"),
                                   QStringLiteral("--check")},
                            {QStringLiteral("--checked")}, usage);
    const std::int32_t style = styleOf(o);
    qv::client::Misc misc(c);
    std::int16_t pressed = 0;
    if (o.values.contains(QStringLiteral("--check"))) {
        bool checked = o.has("--checked");
        pressed = misc.Message(o.text, o.value("--title"), style, o.value("--check"), checked);
        print(QString::number(pressed));
        print(checked ? QStringLiteral("checked") : QStringLiteral("unchecked"));
    } else {
        pressed = misc.Message(o.text, o.value("--title"), style);
        print(QString::number(pressed));
    }
    return pressed;
}

int runMsgBox(qv::client::Connection& c, const QStringList& args)
{
    const QString usage = QStringLiteral("msgbox TEXT [--title T] [--buttons SET|N] [--icon NAME|N] [--default N] [--modeless]");
    const Options o = parse(args, {QStringLiteral("--title"), QStringLiteral("--icon"), QStringLiteral("--default"),
                                   QStringLiteral("--buttons")},
                            {QStringLiteral("--modeless")}, usage);
    const std::int32_t result = qv::client::Misc(c).MsgBoxExt(o.text, styleOf(o), o.value("--title"), o.has("--modeless"));
    if (o.has("--modeless"))
        return 0;
    print(QStringLiteral("%1 (%2)").arg(resultName(result)).arg(result));
    return result;
}

int runWeb(qv::client::Connection& c, const QStringList& args)
{
    if (args.isEmpty() || args.size() > 2)
        usageError(QStringLiteral("web N [ADDRESS] (N: 0 other, 1 info, 2 service, 3 learning, 4 contact, 5 order, 6 homepage)"));
    qv::client::Misc(c).GoToWeb(number(args[0], "the page number"), args.value(1));
    return 0;
}

int runFolder(qv::client::Connection& c, const QStringList& args)
{
    const Options o = parse(args, {QStringLiteral("--title")}, {}, QStringLiteral("folder [--title T]"), false);
    if (!o.text.isEmpty())
        usageError(QStringLiteral("folder [--title T]"));
    qv::client::BffDialog dialog(c);
    dialog.setSTitel(o.value("--title"));
    dialog.StartDDDialog();
    if (dialog.bCancel())
        return 1;
    print(dialog.sDriveDir());
    return 0;
}

}  // namespace qvctl
