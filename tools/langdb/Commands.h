#pragma once
// Running a qv-langdb command line: the commands create, export, import,
// untranslated and password (see CommandLine.h for the syntax).

#include <QStringList>
#include <QTextStream>

#include <functional>
#include <optional>

namespace qv::langdb {

// Where a command talks to its user.
struct Console {
    QTextStream& out;  // results and reports
    QTextStream& err;  // failures, prefixed "qv-langdb: "
    // The new password of the password command when --new is not given;
    // nullopt when none could be read.
    std::function<std::optional<QString>()> readNewPassword;
    // QV_LANGDB_PASSWORD; empty when not set.
    QString environmentPassword;
};

// Runs the command line `arguments` (the first is the program) and returns
// the exit status: 0 done, 1 failed, 2 wrong command line. Never prints a
// password.
int runLangDb(const QStringList& arguments, Console& console);

}  // namespace qv::langdb
