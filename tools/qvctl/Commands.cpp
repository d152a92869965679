#include "Commands.h"

#include "ClipCommands.h"
#include "DialogCommands.h"
#include "ErrorCommands.h"
#include "ExitStatus.h"
#include "LocaleCommands.h"
#include "MeterCommands.h"
#include "PostCommands.h"
#include "RegistryCommands.h"
#include "SplashCommands.h"
#include "ValueSyntax.h"

#include "automation/SlotTable.h"
#include "qv/Connection.h"
#include "qv/Proxies.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <stdexcept>

namespace qvctl {

using qv::Variant;
using qv::client::Connection;

const char* usage()
{
    return "usage: qvctl COMMAND ...\n"
           "\n"
           "Objects (late bound, through GetIDsOfNames and Invoke):\n"
           "  call CLASS MEMBER [ARG...] [+ MEMBER [ARG...]]...\n"
           "        call members on one new object; options of a member:\n"
           "        --put (property put), --get (property get), --flags N (COM flags)\n"
           "  typeinfo CLASS        print the class's slot table (JSON)\n"
           "  hold CLASS [CLASS...] create objects and keep them until stdin closes\n"
           "\n"
           "Settings file:\n"
           "  settings get GROUP KEY [DEFAULT]    Vestwin_Eintrag\n"
           "  settings set GROUP KEY VALUE        Vestwin_Schreiben\n"
           "  settings dir ID                     WinPfad\n"
           "\n"
           "Registry (ROOT: a number or HKEY_CURRENT_USER, HKCU, HKLM, ..., user-opt, company-opt,\n"
           "system-opt; PATH: levels separated by \\; exit status 1 when the member returned False):\n"
           "  registry keys ROOT PATH             list the subkeys\n"
           "  registry delete-key ROOT PATH       delete a key with everything below it\n"
           "  registry get ROOT PATH NAME [DEFAULT]   print a value (NAME \"\" or (Standard): the key's own)\n"
           "  registry set ROOT PATH NAME VALUE   write a value (creates the key path)\n"
           "  registry create ROOT PATH           create a key path\n"
           "  registry entries ROOT PATH          list the values, NAME<TAB>VALUE per line\n"
           "  registry delete-entry ROOT PATH NAME\n"
           "\n"
           "Locale of the system (how it formats times, dates and money):\n"
           "  locale [ITEM]         print every item as \"Name: value\", or the value of ITEM\n"
           "\n"
           "Current user:\n"
           "  user set NAME ID PASSWORD | user get\n"
           "\n"
           "Post bus:\n"
           "  post send [FIELD=VALUE...] [--receive-off]\n"
           "  post monitor [--count N] [--set FIELD=VALUE]... [--append FIELD=TEXT]... [--sendback]\n"
           "        print every post message that passes (one line each)\n"
           "\n"
           "Progress meter:\n"
           "  meter [--caption T] [--text T] [--min N] [--max N] [--no-cancel] [--animation N]\n"
           "        [--parent XID] [--prog-key KEY]\n"
           "        show a meter fed by standard input: a number per line moves the bar, \"#text\"\n"
           "        changes the description; exit status 3 when the user pressed cancel, 1 when the\n"
           "        server refused the range (at the end of the input)\n"
           "\n"
           "Error messages:\n"
           "  error NUMBER [--description D] [--source S] [--text T] [--title T] [--style emi|emw|msg]\n"
           "        show the message for an error object (EMI by default); prints the button\n"
           "\n"
           "Dialogs (scripts use them like the desktop's dialog tools):\n"
           "  message TEXT [--title T] [--icon NAME|N] [--default N] [--check TEXT [--checked]]\n"
           "        the message window; buttons after \"#\" (\"Speichern?#Ja#Nein\"); icons critical,\n"
           "        question, exclamation, information; prints the button, exit status = its number\n"
           "        (0: closed); with --check also prints checked/unchecked\n"
           "  msgbox TEXT [--title T] [--buttons SET|N] [--icon NAME|N] [--default N] [--modeless]\n"
           "        the desktop's message box (sets ok, okcancel, abortretryignore, yesnocancel, yesno,\n"
           "        retrycancel); prints \"Yes (6)\", exit status = the result; --modeless returns at once\n"
           "  web N [ADDRESS]       open the suite's web page N (1 info ... 6 homepage) or ADDRESS (N = 0)\n"
           "  folder [--title T]    choose a folder; prints it, exit status 1 when cancelled\n"
           "\n"
           "Splash and about windows:\n"
           "  splash [--app N] [--name NAME] [--title T] [--version MAJOR.MINOR.REV] [--no-object]\n"
           "  about [--title T] [--version MAJOR.MINOR.REV] [--name NAME] [--app N] [--no-object]\n"
           "        show the window until stdin closes (then BootInfo_Unload / AppInfo_Unload)\n"
           "\n"
           "Shared clipboard (areas: 1 clip, 2 ole, 3 post, 4 ext, 0 all):\n"
           "  clip set AREA [--modul M] [--ids LIST] [--sql S] [--file F] [--tag T] [--object CLASS|o:BUS:PATH]\n"
           "        store into the area(s); --object CLASS makes a new server object for it\n"
           "  clip get AREA         fetch an area and print its fields and ID count\n"
           "  clip clear AREA       empty the area(s)\n"
           "  clip count LIST       the number of IDs in LIST\n"
           "        --separator C: C stands for the ID separator (U+017E) in LIST and in the output\n"
           "  clip text TEXT        put TEXT on the desktop's clipboard\n"
           "  clip like             whether the desktop's clipboard still holds it (exit status 1: no)\n"
           "\n"
           "Values: s:text i:12 n:12 d:1.5 f:1.5 b:true y:7 empty null missing o:BUS:PATH;\n"
           "without a prefix: true/false, whole numbers (Long), numbers (Double), text.\n";
}

namespace {

[[noreturn]] void usageError(const QString& what) { throw std::invalid_argument(what.toStdString()); }

void print(const QString& line) { std::printf("%s\n", qPrintable(line)); std::fflush(stdout); }

// One late-bound call: MEMBER with its flags and arguments.
void callMember(const qv::client::ObjectHandle& obj, QStringList& words)
{
    quint16 flags = 1 | 2;  // a late-bound caller asks for "method or property get"
    QString member;
    QList<Variant> args;
    while (!words.isEmpty()) {
        const QString w = words.takeFirst();
        if (w == QLatin1String("+"))
            break;
        if (w == QLatin1String("--put"))
            flags = 4;
        else if (w == QLatin1String("--get"))
            flags = 2;
        else if (w == QLatin1String("--flags") && !words.isEmpty())
            flags = static_cast<quint16>(words.takeFirst().toUInt(nullptr, 0));
        else if (w.startsWith(QLatin1String("--")))
            usageError(QStringLiteral("unknown option ") + w);
        else if (member.isEmpty())
            member = w;
        else
            args << parseValue(w);
    }
    if (member.isEmpty())
        usageError(QStringLiteral("a member name is missing"));

    bool isNumber = false;
    qint32 id = static_cast<qint32>(member.toUInt(&isNumber, 0));
    if (!isNumber)
        id = obj.idOfName(member);
    const qv::client::InvokeResult r = obj.invoke(id, flags, args);
    print(QStringLiteral("%1 -> %2").arg(member, formatValue(r.result)));
    for (qsizetype i = 0; i < r.args.size(); ++i)
        print(QStringLiteral("  arg %1 = %2").arg(i + 1).arg(formatValue(r.args[i])));
}

int cmdCall(Connection& c, QStringList args)
{
    if (args.size() < 2)
        usageError(QStringLiteral("call CLASS MEMBER [ARG...]"));
    const auto obj = c.create(args.takeFirst());
    while (!args.isEmpty())
        callMember(obj, args);
    return 0;
}

int cmdHold(Connection& c, const QStringList& classes)
{
    std::vector<qv::client::ObjectHandle> held;
    for (const QString& cls : classes) {
        held.push_back(c.create(cls));
        print(held.back().service() + QLatin1Char(' ') + held.back().path());
    }
    QSocketNotifier stdinWatch(0, QSocketNotifier::Read);
    QObject::connect(&stdinWatch, &QSocketNotifier::activated, [&] {
        char buf[256];
        if (std::fgets(buf, sizeof buf, stdin) == nullptr)
            QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}

int cmdSettings(Connection& c, const QStringList& a)
{
    qv::client::Misc misc(c);
    if (a.size() >= 3 && a[0] == QLatin1String("get")) {
        QString group = a[1], key = a[2];
        Variant def = a.size() > 3 ? parseValue(a[3]) : Variant::string(QString());
        print(misc.Vestwin_Eintrag(group, key, def).toText());
        return 0;
    }
    if (a.size() == 4 && a[0] == QLatin1String("set")) {
        QString group = a[1], key = a[2];
        Variant value = parseValue(a[3]);
        const bool ok = misc.Vestwin_Schreiben(group, key, value) != 0;
        if (!ok)
            std::fprintf(stderr, "qvctl: the settings file could not be written\n");
        return statusOf(ok);
    }
    if (a.size() == 2 && a[0] == QLatin1String("dir")) {
        QString id = a[1];
        const QString path = misc.WinPfad(id);
        print(path);
        return statusOf(!path.isEmpty());
    }
    usageError(QStringLiteral("settings get GROUP KEY [DEFAULT] | settings set GROUP KEY VALUE | settings dir ID"));
}

int cmdUser(Connection& c, const QStringList& a)
{
    qv::client::User user(c);
    if (a.size() == 4 && a[0] == QLatin1String("set")) {
        QString name = a[1], password = a[3];
        bool ok = false;
        std::int32_t id = a[2].toInt(&ok);
        if (!ok)
            usageError(QStringLiteral("the user number must be a whole number"));
        user.SetUser(name, id, password);
        return 0;
    }
    if (a.size() == 1 && a[0] == QLatin1String("get")) {
        // The password is not printed.
        print(QStringLiteral("%1\t%2").arg(user.sUserName()).arg(user.lUserId()));
        return 0;
    }
    usageError(QStringLiteral("user set NAME ID PASSWORD | user get"));
}

}  // namespace

int run(const QStringList& args)
{
    Connection c;
    const QString cmd = args.first();
    const QStringList rest = args.mid(1);
    if (cmd == QLatin1String("call"))
        return cmdCall(c, rest);
    if (cmd == QLatin1String("typeinfo") && rest.size() == 1) {
        print(c.create(rest[0]).typeInfo());
        return 0;
    }
    if (cmd == QLatin1String("hold") && !rest.isEmpty())
        return cmdHold(c, rest);
    if (cmd == QLatin1String("settings"))
        return cmdSettings(c, rest);
    if (cmd == QLatin1String("user"))
        return cmdUser(c, rest);
    if (cmd == QLatin1String("locale"))
        return runLocale(c, rest);
    if (cmd == QLatin1String("post"))
        return runPost(c, rest);
    if (cmd == QLatin1String("registry"))
        return runRegistry(c, rest);
    if (cmd == QLatin1String("meter"))
        return runMeter(c, rest);
    if (cmd == QLatin1String("error"))
        return runError(c, rest);
    if (cmd == QLatin1String("message"))
        return runMessage(c, rest);
    if (cmd == QLatin1String("msgbox"))
        return runMsgBox(c, rest);
    if (cmd == QLatin1String("web"))
        return runWeb(c, rest);
    if (cmd == QLatin1String("folder"))
        return runFolder(c, rest);
    if (cmd == QLatin1String("clip"))
        return runClip(c, rest);
    if (cmd == QLatin1String("splash") || cmd == QLatin1String("about"))
        return cmd == QLatin1String("splash") ? runSplash(c, rest) : runAbout(c, rest);
    usageError(QStringLiteral("unknown command \"%1\" (qvctl help)").arg(cmd));
}

}  // namespace qvctl
