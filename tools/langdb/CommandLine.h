#pragma once
// The command line of qv-langdb: COMMAND FILE [OPTIONS], see helpText().

#include "LangDbError.h"
#include "LanguageCodes.h"
#include "LanguageText.h"

#include <QStringList>

#include <optional>

namespace qv::langdb {

// A command line that cannot be run as written.
class UsageError : public LangDbError {
public:
    using LangDbError::LangDbError;
};

enum class Command { Create, Export, Import, Untranslated, Password, Languages };

struct Invocation {
    Command command = Command::Create;
    QString file;
    std::optional<QString> password;     // --password
    std::optional<QString> newPassword;  // --new
    QString csv;                         // --csv
    QString po;                          // --po
    TableChoice tables = TableChoice::Both;
    std::optional<int> language;         // --language
    LanguageCodes codes;                 // --code N=CODE, any number of them
    bool dryRun = false;
};

struct CommandLine {
    bool help = false;     // --help: show helpText() and do nothing else
    bool version = false;  // --version: show versionText() and do nothing else
    Invocation invocation;
};

// Reads arguments (the first is the program). Throws UsageError for an
// unknown command or option, a missing FILE, an option the command does not
// take, or a missing or bad value.
CommandLine parseCommandLine(const QStringList& arguments);

// What --help shows.
QString helpText();
// What --version shows: "qv-langdb <version>".
QString versionText();

}  // namespace qv::langdb
