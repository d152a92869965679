/*
 * Turns the program's argument list into a CommandLine. The list is parsed once with
 * QCommandLineParser, and --help or --version is answered before anything else. Otherwise the
 * first positional argument is resolved to a Command, exactly one FILE is required, and any option
 * the command does not take is rejected. The option values are then copied into an Invocation,
 * whose combination is checked last. Every problem throws UsageError with a message meant for the
 * user; helpText and versionText return the fixed texts that the caller prints.
 */
#include "CommandLine.h"

#include <QCommandLineParser>

namespace qv::langdb {

namespace {

// parseCommandLine turns the position in this list into a Command with Command(index), so the
// order must stay the same as the enum: Create, Export, Import, Untranslated, Password, Languages.
const QStringList kCommandNames{"create", "export", "import", "untranslated", "password", "languages"};

// The options each command takes, besides --password and --help.
QStringList optionsOf(Command c)
{
    // Every enum value has a case, so the empty list at the end is reached only for a value
    // outside the enum.
    switch (c) {
    case Command::Create: return {"code"};
    case Command::Languages: return {"code"};
    case Command::Export: return {"csv", "po", "table", "language"};
    case Command::Import: return {"csv", "po", "language", "dry-run"};
    case Command::Untranslated: return {"table", "language"};
    case Command::Password: return {"new"};
    }
    return {};
}

void addOptions(QCommandLineParser& parser)
{
    // Each entry with a value name (P, PATH, T, N, N=CODE) takes a value, while dry-run, help and
    // version are flags. The descriptions are empty because helpText carries all the wording.
    parser.addOptions({
        {"password", "", "P"}, {"new", "", "P"}, {"csv", "", "PATH"}, {"po", "", "PATH"},
        {"table", "", "T"}, {"language", "", "N"}, {"code", "", "N=CODE"}, {"dry-run", ""}, {{"h", "help"}, ""},
        {"version", ""},
    });
}

void checkOptions(const QCommandLineParser& parser, Command command, const QString& name)
{
    // optionNames gives the names as the user wrote them, so both "h" and "help" have to be
    // allowed. "version" is not listed because parseCommandLine returns before this check whenever
    // --version is set.
    const QStringList allowed = optionsOf(command) + QStringList{"password", "h", "help"};
    for (const QString& option : parser.optionNames()) {
        if (!allowed.contains(option))
            throw UsageError(QStringLiteral("%1 does not take --%2").arg(name, option));
    }
}

// toInt fails on text that is not a number, and isTranslatedLanguage limits the range. For
// example, "x" and "1" both throw.
int languageValue(const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || !isTranslatedLanguage(n))
        throw UsageError(QStringLiteral("--language must be 2, 3 or 4, not '%1'").arg(text));
    return n;
}

// --csv or --po, exactly one of them.
void requireOneFormat(const Invocation& inv, const QString& name)
{
    // The two emptiness tests are equal when neither option is given (true == true) or when both
    // are (false == false), so either case throws.
    if (inv.csv.isEmpty() == inv.po.isEmpty())
        throw UsageError(QStringLiteral("%1 needs either --csv PATH or --po PATH").arg(name));
}

void checkCombination(const Invocation& inv, const QString& name)
{
    switch (inv.command) {
    case Command::Export:
    case Command::Import:
        requireOneFormat(inv, name);
        // --language only narrows PO files: a CSV file always holds every translation column.
        if (inv.language && inv.po.isEmpty())
            throw UsageError(QStringLiteral("--language goes with --po"));
        // Export writes several files into a folder, so "-" (standard output) is refused here;
        // import --po "-" still reads standard input.
        if (inv.command == Command::Export && inv.po == QLatin1String("-"))
            throw UsageError(QStringLiteral("export --po needs a folder for the PO files"));
        break;
    case Command::Untranslated:
        // runUntranslated dereferences the language without checking it, which relies on this
        // test.
        if (!inv.language)
            throw UsageError(QStringLiteral("untranslated needs --language N"));
        break;
    default:
        break;
    }
}

Invocation invocationOf(const QCommandLineParser& parser, Command command, const QString& name)
{
    Invocation inv;
    inv.command = command;
    // at(1) is in range because parseCommandLine has already required exactly two positional
    // arguments.
    inv.file = parser.positionalArguments().at(1);
    // The optional stays unset when the option is absent, which lets Run::password fall back to
    // the environment or the standard password; an explicit empty --password is kept as given.
    if (parser.isSet("password"))
        inv.password = parser.value("password");
    if (parser.isSet("new"))
        inv.newPassword = parser.value("new");
    // These become empty strings when absent, and checkCombination tests that emptiness.
    inv.csv = parser.value("csv");
    inv.po = parser.value("po");
    if (parser.isSet("table")) {
        // An unrecognised name gives an empty optional, which is turned into a usage error naming
        // the value.
        const auto tables = tableChoiceFromName(parser.value("table"));
        if (!tables)
            throw UsageError(QStringLiteral("--table must be Ausgaben, Beschriftung or both, not '%1'").arg(parser.value("table")));
        inv.tables = *tables;
    }
    if (parser.isSet("language"))
        inv.language = languageValue(parser.value("language"));
    // Each --code occurrence is applied in command-line order.
    for (const QString& assignment : parser.values("code"))
        addLanguageCode(inv.codes, assignment);
    inv.dryRun = parser.isSet("dry-run");
    // This runs after every value is read, so it judges the complete Invocation.
    checkCombination(inv, name);
    return inv;
}

}  // namespace

CommandLine parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // A single-dash word counts as a long option, so "-password P" works like "--password P".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    addOptions(parser);
    // The parse fails on an unknown option or a missing value; Qt's error text then becomes a
    // UsageError, which gives exit status 2.
    if (!parser.parse(arguments))
        throw UsageError(parser.errorText());
    CommandLine result;
    // This is checked before the positional arguments, so "qv-langdb --help" needs no command.
    // When both flags are given, help wins because version is set to !help.
    if (parser.isSet("help") || parser.isSet("version")) {
        result.help = parser.isSet("help");
        result.version = !result.help;
        return result;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        throw UsageError(QStringLiteral("no command given"));
    // The match is exact and case-sensitive, and the result is -1 for an unknown command.
    const qsizetype index = kCommandNames.indexOf(positional.front());
    if (index < 0)
        throw UsageError(QStringLiteral("unknown command '%1'").arg(positional.front()));
    const Command command = Command(index);
    // The command and FILE make two arguments. For "export a.db extra" the size is 3 and the
    // message names "extra", which is only the first surplus argument.
    if (positional.size() != 2)
        throw UsageError(positional.size() < 2 ? QStringLiteral("%1 needs the database FILE").arg(positional.front())
                                               : QStringLiteral("unexpected argument '%1'").arg(positional.at(2)));
    // Options are checked before any value is read, so an option the command does not take is
    // reported even when its value would also be wrong.
    checkOptions(parser, command, positional.front());
    result.invocation = invocationOf(parser, command, positional.front());
    return result;
}

// QV_VERSION must be defined as a string by the build, because QStringLiteral needs a literal.
QString versionText() { return QStringLiteral("qv-langdb %1\n").arg(QStringLiteral(QV_VERSION)); }

QString helpText()
{
    return QStringLiteral(R"(Usage: qv-langdb COMMAND FILE [OPTIONS]

Keeps the language database of qv_Runtime (Language2.qv3db): the tables
"Ausgaben" (texts of messages, captions and progress windows) and
"Beschriftung" (window labels). Each row holds a German text, "Original", and
its translations into the languages 2, 3 and 4 (columns Uebersetzt2 to
Uebersetzt4).

Commands:
  create FILE [--code N=CODE]...
                              Create a new, empty language database, with the
                              ISO code of each translation language (such as
                              --code 2=en --code 3=ru). An existing file is
                              never overwritten.
  languages FILE [--code N=CODE]...
                              Give languages their ISO codes (a file made
                              before codes were kept has none), then list
                              each language with its code.
  export FILE --csv OUT.csv   Write the texts to a CSV file.
  export FILE --po DIR        Write one PO file per language, named by its
                              ISO code (DIR/en.po; DIR/qv_Runtime-N.po for a
                              language without a code), and the template
                              DIR/qv_Runtime.pot. Only language N with
                              --language N. DIR is made when missing.
  import FILE --csv IN.csv    Take texts from a CSV file.
  import FILE --po IN.po      Take the translations of one language from a PO
                              file (the language its header names by number
                              or by ISO code, or --language N).
  untranslated FILE --language N
                              List the texts without a translation into
                              language N, one per line: the table, a tab, the
                              Original (line breaks shown as \n, tabs as \t,
                              backslashes as \\).
  password FILE               Change the password. The new one is --new, or is
                              read from standard input (at a terminal: asked
                              twice, not shown). Close the programs that use
                              the file first.

Options:
  --password P     The password of FILE (for create: of the new file). Default:
                   the environment variable QV_LANGDB_PASSWORD, else the
                   suite's standard password. A command line can be seen by
                   other users of the machine; the variable cannot.
  --new P          password: the new password.
  --csv PATH       export, import: the CSV file; "-" is standard output or
                   input.
  --po PATH        export: the folder of the PO files; import: the PO file
                   ("-": standard input).
  --table T        export, untranslated: Ausgaben, Beschriftung or both
                   (default: both).
  --language N     The language: 2, 3 or 4.
  --code N=CODE    create, languages: the ISO code of language N (ll or ll_CC,
                   as gettext names languages: en, fr, pt_BR).
  --dry-run        import: check and count everything, change nothing.
  -h, --help       Show this help.
  --version        Show the version.

CSV files are UTF-8 (a byte order mark is accepted) as RFC 4180 has them:
fields separated by commas; a field with commas, quotes or line breaks stands
in quotes, a quote inside it doubled. The first row names the columns:
  Table,Original,FormName,ApplicationName,Uebersetzt2,Uebersetzt3,Uebersetzt4
On import the columns may come in any order, and all but Table and Original
may be left out. Table is Ausgaben or Beschriftung; FormName counts for
Beschriftung only.

PO files are UTF-8. msgid is the Original, msgstr the translation, msgctxt the
table ("Ausgaben", or "Beschriftung|" and the window's name), so the same text
in both tables is two entries. The header names the language by its ISO code
(Language, with its Plural-Forms) and by its number (X-QV-Language). Entries
marked fuzzy are not imported; plural forms are not used. gettext's tools work
on the files: msgmerge -U DIR/ru.po DIR/qv_Runtime.pot brings a translation up
to date with the template, msginit -i DIR/qv_Runtime.pot -l ru starts one.

Import: a text is matched to the rows of its table by its Original, without
regard to letter case, as qv_Runtime looks texts up. The Original is stored in
the form qv_Runtime looks it up in: apostrophes become blanks, blanks at both
ends are dropped, and when FILE is named Language2.qv3db (the current format)
umlauts are folded (Ae for Ä, oe for ö, ss for ß, ...). Texts that are missing
are added; the others get the translations the file brings where these differ.
An empty translation leaves the stored one alone; FormName and ApplicationName
of a stored text are kept. Everything happens in one transaction: after any
error the database is exactly as it was. The numbers of added, updated and
unchanged texts are printed.

Export writes one row per Original, the one qv_Runtime finds; further rows with
the same Original and rows with an empty Original are left out and counted.

Exit status: 0 done, 1 failed (the message says why), 2 wrong command line.
)");
}

}  // namespace qv::langdb
