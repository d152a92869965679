// The commands of qvctl and their help: the one source of `qvctl --help`,
// `qvctl COMMAND --help`, the man page and the shell completion (which read
// the help).

#include "ClipCommands.h"
#include "CommandLine.h"
#include "Commands.h"
#include "DialogCommands.h"
#include "ErrorCommands.h"
#include "LocaleCommands.h"
#include "MeterCommands.h"
#include "PostCommands.h"
#include "RegistryCommands.h"
#include "SplashCommands.h"

#include "automation/SlotTable.h"

#include <cstdio>

namespace qvctl {

namespace {

// Declared ahead because kCommands names it before its definition, and its body needs findCommand,
// commandHelp and toolHelp, which come after the table and read it.
Action prepareHelp(const QStringList&);

// One text for the --format option of every command that has it, so their help lines stay
// identical.
const char* const kFormatHelp = "text (the default) or json: one JSON document per line";

// The order of this table is the order in which toolHelp lists the commands. findCommand returns
// the first entry whose name matches, so a second entry with the same name could never be reached.
// The options list only feeds the help text; each prepare function parses its own words (see
// memberCall or parse), so an option added in one place must be added in the other too.
const std::vector<Command> kCommands{
    {"call",
     {"call CLASS MEMBER [ARG...] [+ MEMBER [ARG...]]..."},
     "Call members on one new object of CLASS, late bound (GetIDsOfNames and Invoke): prints each member's "
     "result and the by-reference arguments after it. The arguments are guessed from how they look (see "
     "Values).",
     {{"--put", "put a property (before MEMBER's arguments)"},
      {"--get", "get a property"},
      {"--flags N", "the Invoke flags (1 method, 2 get, 4 put)"},
      {"--format FORMAT", kFormatHelp}},
     prepareCall},
    {"typeinfo", {"typeinfo CLASS"}, "Print the slot table of CLASS (JSON).", {}, prepareTypeInfo},
    {"hold",
     {"hold CLASS [CLASS...]"},
     "Create objects and keep them (and the server) until standard input closes; prints the bus name and path of "
     "each.",
     {{"--format FORMAT", kFormatHelp}},
     prepareHold},
    {"settings",
     {"settings get GROUP KEY [DEFAULT]", "settings set GROUP KEY VALUE", "settings dir ID"},
     "The settings file: read a key (Vestwin_Eintrag; a missing key gets DEFAULT written), write one "
     "(Vestwin_Schreiben), or print a directory of the installation (WinPfad). VALUE and DEFAULT are stored as "
     "typed, as text, unless a type prefix says otherwise (i:12, d:1.5, b:true; s:i:12 for the text \"i:12\").",
     {{"--format FORMAT", kFormatHelp}},
     prepareSettings},
    {"registry",
     {"registry keys ROOT PATH", "registry delete-key ROOT PATH", "registry get ROOT PATH NAME [DEFAULT]",
      "registry set ROOT PATH NAME VALUE", "registry create ROOT PATH", "registry entries ROOT PATH",
      "registry delete-entry ROOT PATH NAME"},
     "Registry settings. ROOT: a number or HKEY_CURRENT_USER, HKCU, HKLM, ..., user-opt, company-opt, system-opt; "
     "PATH: levels separated by \\; NAME \"\" or (Standard): the key's own value. keys lists the subkeys, entries "
     "the values (NAME<TAB>VALUE per line). VALUE is stored as typed unless a type prefix says otherwise. Exit "
     "status 1 when the member returned False.",
     {{"--format FORMAT", kFormatHelp}},
     prepareRegistry},
    {"locale",
     {"locale [ITEM]"},
     "The locale of the system (how it formats times, dates and money): every item as \"Name: value\", or the "
     "value of ITEM.",
     {{"--format FORMAT", kFormatHelp}},
     prepareLocale},
    {"user",
     {"user set NAME ID PASSWORD", "user get"},
     "Set the current user, or print its name and number (NAME<TAB>ID).",
     {{"--format FORMAT", kFormatHelp}},
     prepareUser},
    {"post",
     {"post send [FIELD=VALUE...] [--receive-off]",
      "post monitor [--count N] [--set FIELD=VALUE]... [--append FIELD=TEXT]... [--sendback]"},
     "The post bus: send a message, or print every message that passes (one line each) and answer it.",
     {{"--receive-off", "send: the sender's own post objects receive nothing"},
      {"--count N", "monitor: end after N messages"},
      {"--set FIELD=VALUE", "monitor: change a field of every message received"},
      {"--append FIELD=TEXT", "monitor: append TEXT to a text field"},
      {"--sendback", "monitor: ask for the message back"},
      {"--format FORMAT", kFormatHelp}},
     preparePost},
    {"meter",
     {"meter [--caption T] [--text T] [--min N] [--max N] [--no-cancel] [--animation N] [--parent XID] [--prog-key KEY]"},
     "Show a progress meter fed by standard input: a number per line moves the bar, \"#text\" changes the "
     "description. Exit status 3 when the user pressed cancel, 1 when the server refused the range (at the end "
     "of the input).",
     {{"--caption T", "the window's caption"},
      {"--text T", "the description above the bar"},
      {"--min N", "the start of the range (0)"},
      {"--max N", "the end of the range (100)"},
      {"--no-cancel", "no cancel button"},
      {"--animation N", "the animation shown (the server's choice without it)"},
      {"--parent XID", "the window the meter belongs to"},
      {"--prog-key KEY", "the program key of the settings"}},
     prepareMeter},
    {"error",
     {"error NUMBER [--description D] [--source S] [--text T] [--title T] [--style emi|emw|msg]"},
     "Show the message for an error object (EMI by default); prints the button.",
     {{"--description D", "the error's description"},
      {"--source S", "the error's source"},
      {"--text T", "the text above the error"},
      {"--title T", "the window's title"},
      {"--style STYLE", "emi, emw or msg"},
      {"--format FORMAT", kFormatHelp}},
     prepareError},
    {"message",
     {"message TEXT [--title T] [--icon NAME|N] [--default N] [--check TEXT [--checked]]"},
     "The message window; buttons after \"#\" (\"Speichern?#Ja#Nein\"); prints the button, exit status = its "
     "number (0: closed); with --check also prints checked/unchecked.",
     {{"--title T", "the window's title"},
      {"--icon NAME", "critical, question, exclamation, information or a number"},
      {"--default N", "the button with the focus (1 to 4)"},
      {"--check TEXT", "a check box with this text"},
      {"--checked", "the check box starts checked"},
      {"--format FORMAT", kFormatHelp}},
     prepareMessage},
    {"msgbox",
     {"msgbox TEXT [--title T] [--buttons SET|N] [--icon NAME|N] [--default N] [--modeless]"},
     "The desktop's message box; prints \"Yes (6)\", exit status = the result; --modeless returns at once.",
     {{"--title T", "the window's title"},
      {"--buttons SET", "ok, okcancel, abortretryignore, yesnocancel, yesno, retrycancel or a number"},
      {"--icon NAME", "critical, question, exclamation, information or a number"},
      {"--default N", "the button with the focus (1 to 4)"},
      {"--modeless", "show the message window and return at once"},
      {"--format FORMAT", kFormatHelp}},
     prepareMsgBox},
    {"web",
     {"web N [ADDRESS]"},
     "Open the suite's web page N (1 info, 2 service, 3 learning, 4 contact, 5 order, 6 homepage) or ADDRESS "
     "(N = 0). Exit status 1 with the server's message when the address could not be handed to any program.",
     {},
     prepareWeb},
    {"folder", {"folder [--title T]"}, "Choose a folder; prints it, exit status 1 when cancelled.",
     {{"--title T", "the dialog's title"}}, prepareFolder},
    {"splash",
     {"splash [--app N] [--name NAME] [--title T] [--version MAJOR.MINOR.REV] [--no-object]"},
     "Show the splash window until standard input closes (then BootInfo_Unload).",
     {{"--app N", "the application's number"},
      {"--name NAME", "the application's name"},
      {"--title T", "the application object's title"},
      {"--version V", "the application object's version, MAJOR.MINOR.REV"},
      {"--no-object", "no application object"}},
     prepareSplash},
    {"about",
     {"about [--title T] [--version MAJOR.MINOR.REV] [--name NAME] [--app N] [--no-object]"},
     "Show the about window until standard input closes (then AppInfo_Unload).",
     {{"--title T", "the application object's title"},
      {"--version V", "the application object's version, MAJOR.MINOR.REV"},
      {"--name NAME", "the application's name"},
      {"--app N", "the application's number"},
      {"--no-object", "no application object"}},
     prepareAbout},
    {"clip",
     {"clip set AREA [--modul M] [--ids LIST] [--sql S] [--file F] [--tag T] [--object CLASS|o:BUS:PATH]",
      "clip get AREA", "clip clear AREA", "clip count LIST", "clip text TEXT", "clip like"},
     "The shared clipboard (areas: 1 clip, 2 ole, 3 post, 4 ext, 0 all): store into the area(s) (--object CLASS "
     "makes a new server object for it), fetch an area and print its fields and ID count, empty it, count the IDs "
     "of a list; put TEXT on the desktop's clipboard, or ask whether it still holds it (exit status 1: no).",
     {{"--modul M", "set: the module"},
      {"--ids LIST", "set: the ID list"},
      {"--sql S", "set: the SQL text"},
      {"--file F", "set: the file"},
      {"--tag T", "set: the tag"},
      {"--object OBJ", "set: a new object of class OBJ, or o:BUS:PATH"},
      {"--separator C", "C stands for the ID separator (U+017E) in LIST and in the output"},
      {"--format FORMAT", kFormatHelp}},
     prepareClip},
    {"help", {"help [COMMAND]"}, "Show this help, or the help of COMMAND.", {}, prepareHelp},
};

// Prefixes `by` spaces; with 0 the text comes back unchanged.
QString indented(const QString& text, int by) { return QString(by, QLatin1Char(' ')) + text; }

// The text wrapped at 79 columns, each line indented.
QString wrapped(const QString& text, int indent)
{
    // Greedy wrapping: words are taken in order and each full line is flushed before the word that
    // would overflow it. Runs of spaces collapse because empty parts are skipped, but a newline
    // inside the text is not a separator and stays inside its word.
    QString out, line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The test counts the indent, the line so far, one joining space and the word. Example:
        // indent 8, a 60-character line and an 11-character word give 8+60+1+11 = 80 > 79, so the
        // line is flushed. A word too long for an empty line is still placed alone, not broken,
        // because the test needs a non-empty line.
        if (!line.isEmpty() && indent + line.size() + 1 + word.size() > 79) {
            out += indented(line, indent) + QLatin1Char('\n');
            line.clear();
        }
        // The first word of a line gets no leading space, and every later word gets one.
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    // Flushes the last partial line; empty or all-space text yields an empty string with no blank
    // line.
    return line.isEmpty() ? out : out + indented(line, indent) + QLatin1Char('\n');
}

// A command's forms joined by " | ", a new line only between two forms, so
// that every line starts with the command's name (the man page fills them
// into one paragraph; the shell completion reads the names).
QString formsOf(const Command& c)
{
    // Starts with one empty line, so the first form always lands on it whatever its length.
    QStringList lines{QString()};
    for (const char* form : c.synopsis) {
        const QString f = QLatin1String(form);
        // The width test adds the 2-space indent, the " | " joiner (3) and room for the trailing "
        // |" (2) that join puts on a line that is followed by another. Example: a 50-character
        // line and a 20-character form give 2+50+3+20+2 = 77 <= 79, so they share a line.
        if (lines.last().isEmpty())
            lines.last() = f;
        else if (2 + lines.last().size() + 3 + f.size() + 2 <= 79)
            lines.last() += QStringLiteral(" | ") + f;
        else
            lines << f;
    }
    // The joiner ends each broken line with " |" and indents the next by two spaces, matching the
    // two that indented() gives the first line. A command with no synopsis would print a line
    // holding only the indent.
    return indented(lines.join(QStringLiteral(" |\n  ")), 2) + QLatin1Char('\n');
}

// Every class name from classInterfaces, in that order, separated by single spaces so that wrapped
// can break between them.
QString classNames()
{
    QStringList names;
    for (const qv::iface::Interface* itf : qv::iface::classInterfaces())
        names << QLatin1String(itf->className);
    return names.join(QLatin1Char(' '));
}

// All checks run here and the text is built now, so a wrong help line ends in usageError before
// any Action exists, as Commands.h requires.
Action prepareHelp(const QStringList& args)
{
    // Only one optional word is allowed: "help a b" is bad usage.
    if (args.size() > 1)
        usageError(QStringLiteral("help [COMMAND]"));
    // The name must match exactly, case included.
    const Command* command = args.isEmpty() ? nullptr : findCommand(args.first());
    if (!args.isEmpty() && !command)
        usageError(QStringLiteral("unknown command \"%1\" (qvctl --help)").arg(args.first()));
    // A known COMMAND gets its own help, and no word at all gets the whole tool's help.
    const QString text = command ? commandHelp(*command) : toolHelp();
    // The action ignores the connection and only prints the text fixed while preparing.
    return [text](qv::client::Connection&) {
        // fputs adds no newline; both help texts already end with one.
        std::fputs(qPrintable(text), stdout);
        return 0;
    };
}

}  // namespace

// A reference to the static table, valid for the whole program and in help order.
const std::vector<Command>& commands() { return kCommands; }

// Linear search with a case-sensitive comparison; an unknown name returns nullptr.
const Command* findCommand(const QString& name)
{
    for (const Command& c : kCommands)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

// Built fresh on every call from kCommands and classNames, so new table entries and classes appear
// without edits here.
QString toolHelp()
{
    QString help = QStringLiteral(
        "Usage: qvctl [OPTION]... COMMAND [ARG]...\n"
        "The command-line client of the qv_Runtime server: settings, registry, post\n"
        "bus, progress meter, messages, dialogs and the shared clipboard for scripts,\n"
        "and any member of any class, late bound.\n"
        "\n"
        "Commands:\n");
    // Each command prints its forms at indent 2 and then its summary wrapped at indent 8, which
    // sets it under the forms.
    for (const Command& c : kCommands) {
        help += formsOf(c);
        help += wrapped(QLatin1String(c.summary), 8);
    }
    // These options and values sections are wrapped by hand, unlike the summaries, so edited lines
    // must be kept within 79 columns by hand.
    help += QStringLiteral(
        "\n"
        "Options:\n"
        "  -h, --help           show this help; after a command, the command's help\n"
        "      --version        print the version of qvctl\n"
        "      --format=FORMAT  text (the default) or json: what a command prints as\n"
        "                       JSON, one document per line\n"
        "      --unattended     the server's boxes for this command's calls answer\n"
        "                       themselves with their default button instead of\n"
        "                       waiting for a person\n"
        "The options --format and --unattended may also follow the command's name.\n"
        "\n"
        "Values:\n"
        "  s:text i:12 (Long) n:12 (Integer) d:1.5 (Double) f:1.5 (Single) b:true\n"
        "  y:7 (Byte) empty null missing o:BUS:PATH (an object). For call and post, a\n"
        "  value without a prefix is guessed: true/false, whole numbers (Long),\n"
        "  numbers (Double), text. settings set and registry set store a value\n"
        "  without a prefix as text, exactly as typed.\n"
        "\n"
        "Classes:\n");
    // The class list is wrapped at indent 2, like the hand-wrapped sections around it.
    help += wrapped(classNames(), 2);
    // These statuses are the constants of ExitStatus.h (kDone, kCallFailed, kBadInput,
    // kMeterCancelled) plus the button numbers that message and msgbox return, so a new status
    // must be added in both places.
    help += QStringLiteral(
        "\n"
        "Exit status:\n"
        "  0 done; 1 a call failed or the member reported a failure; 2 bad usage\n"
        "  (nothing was done, no server was started); 3 the user cancelled the meter;\n"
        "  message and msgbox: the button.\n"
        "\n"
        "Run 'qvctl COMMAND --help' for the options of a command.\n");
    return help;
}

// The first form gets "Usage: qvctl " and later ones "   or: qvctl ". Both prefixes are 13
// characters wide, so the forms line up.
QString commandHelp(const Command& command)
{
    QString help;
    for (const char* form : command.synopsis)
        help += (help.isEmpty() ? QStringLiteral("Usage: qvctl ") : QStringLiteral("   or: qvctl ")) + QLatin1String(form)
            + QLatin1Char('\n');
    // Indent 0: the summary starts at the left margin, below the forms.
    help += wrapped(QLatin1String(command.summary), 0);
    help += QStringLiteral("\nOptions:\n");
    // A field width of -20 left-aligns the spelling and pads it to 20 characters. For example
    // "--format FORMAT" (15) gets 5 spaces. A longer spelling pushes its text to the right instead
    // of being cut.
    for (const OptionHelp& o : command.options)
        help += QStringLiteral("  %1  %2\n").arg(QLatin1String(o.spelling), -20).arg(QLatin1String(o.text));
    // Appended after the table's options, so every command lists -h, --help, including those with
    // an empty options list such as typeinfo, web and help.
    help += QStringLiteral("  %1  %2\n").arg(QStringLiteral("-h, --help"), -20).arg(QStringLiteral("show this help"));
    return help;
}

}  // namespace qvctl
