/*
 * Runs one qv-langdb command line. runLangDb parses the arguments and prints help or version on
 * request. Otherwise it builds a Run and dispatches to one run* function per command. Each
 * function opens or creates the database through Run's shared engine with the password
 * Run::password picks, reads or writes, closes it, and then prints its results. runCommand rewraps
 * database errors as LangDbError naming FILE. runLangDb maps UsageError to exit status 2 with a
 * hint and LangDbError to 1, so no exception leaves it.
 */
#include "Commands.h"

#include "CommandLine.h"
#include "CsvExchange.h"
#include "db/DatabasePassword.h"
#include "db/DbError.h"
#include "LanguageCodes.h"
#include "LanguageDatabase.h"
#include "platform/sqlcipher/SqlCipherEngine.h"
#include "PoExchange.h"
#include "TextFile.h"
#include "TextImport.h"

#include <QDir>

#include <algorithm>

namespace qv::langdb {

namespace {

using db::DatabasePtr;

// What the commands share: the parsed command line, the console, the engine.
struct Run {
    // Run keeps only references, so the Invocation and Console must outlive it; runLangDb's locals
    // do.
    Run(const Invocation& invocation, Console& c) : inv(invocation), console(c) {}

    const Invocation& inv;
    Console& console;
    platform::SqlCipherEngine engine;

    // The password is chosen in this order: --password, then a non-empty QV_LANGDB_PASSWORD, then
    // the built-in standard password.
    QString password() const
    {
        if (inv.password)
            return *inv.password;
        return console.environmentPassword.isEmpty() ? db::builtInStandardPassword() : console.environmentPassword;
    }

    DatabasePtr open(OpenMode mode) { return openLanguageDatabase(engine, inv.file, password(), mode); }

    // Where reports go: standard error while the texts go to standard output.
    QTextStream& report() { return inv.command == Command::Export && isStandardStream(inv.csv) ? console.err : console.out; }
};

// Runs parse on the text of path; a failure names the file.
template <typename Parse>
auto parseFile(const QString& path, Parse parse)
{
    const QString text = readUtf8File(path);
    try {
        return parse(text);
    } catch (const LangDbError& e) {
        throw LangDbError(path + QStringLiteral(": ") + e.message());
    }
}

QString escapedLine(QString text)
{
    // Backslashes are doubled first, so the backslashes added by the later replacements are not
    // doubled again. For example, a line break becomes the two characters \n, while a literal
    // backslash becomes \\.
    return text.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"))
        .replace(QLatin1Char('\r'), QLatin1String("\\r"))
        .replace(QLatin1Char('\t'), QLatin1String("\\t"));
}

int untranslatedCount(const LanguageTexts& texts, int language)
{
    // Counts the texts whose translation into the given language is empty.
    return int(std::count_if(texts.begin(), texts.end(), [&](const LanguageText& t) { return t.translation(language).isEmpty(); }));
}

void reportLeftOut(Run& run, int leftOut)
{
    if (leftOut > 0)
        run.report() << leftOut << " rows left out: an empty Original, or an Original that an earlier row already has\n";
}

// "2 en", one line per language; "-" for a language without a code.
void listCodes(Run& run, const LanguageCodes& codes)
{
    // Languages without a stored code are printed as "-".
    for (int n = translation::kFirstTranslatedLanguage; n <= translation::kLastLanguage; ++n) {
        const auto it = codes.find(n);
        run.console.out << n << '\t' << (it == codes.end() ? QStringLiteral("-") : it->second) << '\n';
    }
}

void runCreate(Run& run)
{
    const DatabasePtr db = createLanguageDatabase(run.engine, run.inv.file, run.password());
    if (!run.inv.codes.empty())
        writeLanguageCodes(*db, run.inv.codes);
    db->close();
    run.console.out << "created " << run.inv.file << "\n";
    // kLastLanguage - 1 is used as the number of translation languages (3 for languages 2 to 4),
    // so the hint appears when some language was given no code.
    if (run.inv.codes.size() < std::size_t(translation::kLastLanguage - 1))
        run.console.out << "languages without an ISO code get one with: qv-langdb languages FILE --code N=CODE\n";
}

void runLanguages(Run& run)
{
    // The file is opened for writing only when there are codes to store.
    const DatabasePtr db = run.open(run.inv.codes.empty() ? OpenMode::ReadOnly : OpenMode::Shared);
    if (!run.inv.codes.empty())
        writeLanguageCodes(*db, run.inv.codes);
    // The codes are read back after writing, so the list shows what the file now holds.
    const LanguageCodes codes = readLanguageCodes(*db);
    db->close();
    listCodes(run, codes);
}

void exportCsv(Run& run, const TextsRead& read)
{
    writeUtf8File(run.inv.csv, textsToCsv(read.texts));
    run.report() << "wrote " << read.texts.size() << " texts to " << run.inv.csv << "\n";
}

void exportPo(Run& run, const TextsRead& read, const LanguageCodes& codes)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(run.inv.po))
        throw LangDbError(QStringLiteral("cannot make the folder '%1'").arg(run.inv.po));
    const QDir dir(run.inv.po);
    for (int n = translation::kFirstTranslatedLanguage; n <= translation::kLastLanguage; ++n) {
        if (run.inv.language && *run.inv.language != n)
            continue;
        // count avoids the exception that at() throws for a language without a code, leaving the
        // code empty.
        const QString code = codes.count(n) ? codes.at(n) : QString();
        const QString path = dir.filePath(poFileName(n, code));
        writeUtf8File(path, textsToPo(read.texts, n, code));
        run.console.out << "wrote " << path << ": " << read.texts.size() << " texts, "
                        << untranslatedCount(read.texts, n) << " untranslated\n";
        if (code.isEmpty())
            run.console.out << "language " << n << " has no ISO code, so its file names none (PO editors will ask): "
                            << "qv-langdb languages " << run.inv.file << " --code " << n << "=CODE\n";
    }
    // The template is written even when --language limits which language files are written.
    const QString pot = dir.filePath(QLatin1String(kPotFileName));
    writeUtf8File(pot, textsToPot(read.texts));
    run.console.out << "wrote " << pot << ": the template\n";
}

void runExport(Run& run)
{
    // The database is closed before any file is written, so it is not held open during output.
    const DatabasePtr db = run.open(OpenMode::ReadOnly);
    const TextsRead read = readTexts(*db, run.inv.tables);
    const LanguageCodes codes = readLanguageCodes(*db);
    db->close();
    // checkCombination has ensured that exactly one of --csv and --po is set.
    if (run.inv.csv.isEmpty())
        exportPo(run, read, codes);
    else
        exportCsv(run, read);
    reportLeftOut(run, read.leftOut);
}

void runImport(Run& run)
{
    // The database first: its ISO codes tell a PO file's language.
    const DatabasePtr db = run.open(OpenMode::Shared);
    // Only PO input can carry fuzzy entries, so this stays 0 for CSV.
    int fuzzy = 0;
    LanguageTexts texts;
    if (!run.inv.csv.isEmpty()) {
        texts = parseFile(run.inv.csv, textsFromCsv);
    } else {
        const LanguageCodes codes = readLanguageCodes(*db);
        // The PO file's language comes from --language or from its header, resolved through the
        // ISO codes stored in the database.
        const PoTexts po = parseFile(run.inv.po, [&](const QString& text) { return textsFromPo(text, run.inv.language, codes); });
        texts = po.texts;
        fuzzy = po.fuzzy;
    }
    // Whether umlauts are folded depends only on the name of FILE.
    const bool fold = serverFoldsUmlauts(run.inv.file);
    ImportCounts counts;
    try {
        counts = importTexts(*db, texts, fold, run.inv.dryRun);
    } catch (const LangDbError& e) {
        const QString input = run.inv.csv.isEmpty() ? run.inv.po : run.inv.csv;
        // The message names the input file rather than FILE and states that nothing was imported.
        throw LangDbError(input + QStringLiteral(": ") + e.message() + QStringLiteral("; nothing was imported"));
    }
    db->close();
    QTextStream& out = run.console.out;
    out << (run.inv.dryRun ? "dry run, nothing changed: " : "") << counts.inserted << " added, " << counts.updated
        << " updated, " << counts.unchanged << " unchanged\n";
    if (fuzzy > 0)
        out << fuzzy << " fuzzy translations not taken\n";
    out << "Originals stored with apostrophes as blanks, trimmed"
        << (fold ? ", umlauts folded (current format Language2.qv3db)\n"
                 : "; umlauts kept (qv_Runtime folds them only in a file named Language2.qv3db)\n");
}

void runUntranslated(Run& run)
{
    const DatabasePtr db = run.open(OpenMode::ReadOnly);
    const TextsRead read = readTexts(*db, run.inv.tables);
    db->close();
    // The value is present because checkCombination requires --language for untranslated.
    const int language = *run.inv.language;
    for (const LanguageText& t : read.texts) {
        if (t.translation(language).isEmpty())
            run.console.out << tableName(t.table) << '\t' << escapedLine(t.original) << '\n';
    }
}

void runPassword(Run& run)
{
    std::optional<QString> newPassword = run.inv.newPassword;
    // --new takes precedence; the callback is used only when the Console supplies one.
    if (!newPassword && run.console.readNewPassword)
        newPassword = run.console.readNewPassword();
    if (!newPassword)
        throw LangDbError(QStringLiteral("no new password: give it with --new or on standard input"));
    // The new password is checked before the database is opened, so a rejected password never
    // touches the file.
    checkPassword(*newPassword, QStringLiteral("the new password"));
    const DatabasePtr db = run.open(OpenMode::Exclusive);
    // run.password() is the current password, which also opened the file in exclusive mode.
    changePassword(*db, run.password(), *newPassword);
    db->close();
    run.console.out << "changed the password of " << run.inv.file << "\n";
}

void runCommand(Run& run)
{
    try {
        switch (run.inv.command) {
        case Command::Create: runCreate(run); break;
        case Command::Export: runExport(run); break;
        case Command::Import: runImport(run); break;
        case Command::Untranslated: runUntranslated(run); break;
        case Command::Password: runPassword(run); break;
        case Command::Languages: runLanguages(run); break;
        }
    } catch (const db::DbError& e) {
        // Only db::DbError is rewrapped with FILE; a LangDbError from a command passes through
        // unchanged.
        throw LangDbError(run.inv.file + QStringLiteral(": ") + e.description());
    }
}

}  // namespace

int runLangDb(const QStringList& arguments, Console& console)
{
    QTextStream& err = console.err;
    try {
        const CommandLine commandLine = parseCommandLine(arguments);
        if (commandLine.help || commandLine.version) {
            console.out << (commandLine.help ? helpText() : versionText());
            console.out.flush();
            return 0;
        }
        Run run(commandLine.invocation, console);
        runCommand(run);
        console.out.flush();
        return 0;
    } catch (const UsageError& e) {
        err << "qv-langdb: " << e.message() << "\nTry 'qv-langdb --help'.\n";
        err.flush();
        return 2;
    } catch (const LangDbError& e) {
        // Standard output is flushed first, so partial results appear before the error message.
        console.out.flush();
        err << "qv-langdb: " << e.message() << "\n";
        err.flush();
        return 1;
    }
}

}  // namespace qv::langdb
