/*
 * Builds the message, msgbox, web and folder actions over the Misc and BffDialog proxies. message
 * and msgbox share styleOf, which turns --icon, --buttons and --default into one style number
 * while preparing, so a bad value fails before any connection. Both return the pressed button as
 * the exit status, except msgbox with --modeless.
 */
#include "DialogCommands.h"

#include "CommandLine.h"
#include "ResultNames.h"
#include "qv/Proxies.h"

#include <QJsonObject>
#include <QMap>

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
    // The icon and button-set values are added, each 0 when its option is absent. Example: --icon
    // question --buttons yesno gives 32 + 4 = 36.
    std::int32_t style = named(o.value("--icon", QStringLiteral("0")), icons, "--icon")
        + named(o.value("--buttons", QStringLiteral("0")), sets, "--buttons");
    // A missing --default means button 1, which adds nothing.
    const std::int32_t focused = number(o.value("--default", QStringLiteral("1")), "--default");
    if (focused < 1 || focused > 4)
        usageError(QStringLiteral("--default is 1, 2, 3 or 4"));
    // Each step past the first button adds 256. --default 2 with the example above gives 36 + 256
    // = 292.
    return style + (focused - 1) * 256;
}

}  // namespace

Action prepareMessage(const QStringList& args)
{
    const QString usage = QStringLiteral("message TEXT [--title T] [--icon NAME|N] [--default N] [--check TEXT [--checked]]");
    const Options o = parse(args, {QStringLiteral("--title"), QStringLiteral("--icon"), QStringLiteral("--default"),
                                   QStringLiteral("--check")},
                            {QStringLiteral("--checked")}, usage);
    // styleOf runs in the capture's initializer, that is while preparing, so its usage errors come
    // before the connection.
    return [o, style = styleOf(o)](qv::client::Connection& c) {
        qv::client::Misc misc(c);
        // Without --check the shorter Message overload is used, and a --checked without --check is
        // accepted but has no effect.
        if (!o.values.contains(QStringLiteral("--check"))) {
            const std::int16_t pressed = misc.Message(o.text, o.value("--title"), style);
            printValue(QString::number(pressed));
            return int(pressed);
        }
        // checked starts from --checked and is passed to Message; whatever value it holds after
        // the call is what is printed.
        bool checked = o.has("--checked");
        const std::int16_t pressed = misc.Message(o.text, o.value("--title"), style, o.value("--check"), checked);
        if (printsJson()) {
            printJson(QJsonObject{{QStringLiteral("button"), pressed}, {QStringLiteral("checked"), checked}});
        } else {
            print(QString::number(pressed));
            print(checked ? QStringLiteral("checked") : QStringLiteral("unchecked"));
        }
        // The pressed button's number is the exit status, as in the branch without a check box.
        return int(pressed);
    };
}

Action prepareMsgBox(const QStringList& args)
{
    const QString usage = QStringLiteral("msgbox TEXT [--title T] [--buttons SET|N] [--icon NAME|N] [--default N] [--modeless]");
    const Options o = parse(args, {QStringLiteral("--title"), QStringLiteral("--icon"), QStringLiteral("--default"),
                                   QStringLiteral("--buttons")},
                            {QStringLiteral("--modeless")}, usage);
    return [o, style = styleOf(o)](qv::client::Connection& c) {
        // The status is 0 with --modeless and nothing is printed; otherwise the result is printed
        // and used as the status.
        const std::int32_t result = qv::client::Misc(c).MsgBoxExt(o.text, style, o.value("--title"), o.has("--modeless"));
        if (o.has("--modeless"))
            return 0;
        printResult(result);
        return int(result);
    };
}

Action prepareWeb(const QStringList& args)
{
    if (args.isEmpty() || args.size() > 2)
        usageError(QStringLiteral("web N [ADDRESS] (N: 0 other, 1 info, 2 service, 3 learning, 4 contact, 5 order, 6 homepage)"));
    // The page number is checked while preparing. mutable makes page and address modifiable, so
    // they can be handed to GoToWeb.
    return [page = number(args[0], "the page number"), address = args.value(1)](qv::client::Connection& c) mutable {
        qv::client::Misc(c).GoToWeb(page, address);
        return 0;
    };
}

Action prepareFolder(const QStringList& args)
{
    // Any positional word is bad usage, because folder takes options only.
    const Options o = parse(args, {QStringLiteral("--title")}, {}, QStringLiteral("folder [--title T]"), false);
    if (!o.text.isEmpty())
        usageError(QStringLiteral("folder [--title T]"));
    return [title = o.value("--title")](qv::client::Connection& c) {
        qv::client::BffDialog dialog(c);
        dialog.setSTitel(title);
        dialog.StartDDDialog();
        // Cancel gives status 1 and prints nothing.
        if (dialog.bCancel())
            return 1;
        printValue(dialog.sDriveDir());
        return 0;
    };
}

}  // namespace qvctl
