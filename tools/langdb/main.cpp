// qv-langdb: the translators' tool for the language database of qv_Runtime.
// See CommandLine.cpp (helpText) for what it does.

#include "Commands.h"
#include "PasswordInput.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    qv::langdb::Console console{out, err, qv::langdb::readNewPasswordFromStdin,
                                qEnvironmentVariable("QV_LANGDB_PASSWORD")};
    return qv::langdb::runLangDb(QCoreApplication::arguments(), console);
}
