// qvctl: a command-line client of the qv_Runtime server.

#include "CommandLine.h"
#include "Commands.h"
#include "ExitStatus.h"

#include "qv/ClientError.h"
#include "qv/Connection.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <optional>
#include <stdexcept>

namespace {

// What the global options ask for.
struct Session {
    // --unattended: boxes the server raises for this command's calls answer
    // themselves with their default button instead of waiting for a person.
    bool unattended = false;
};

// Reads the options before the command; the command's own words are left in
// the parser's positional arguments. Help and version end here.
struct GlobalLine {
    QStringList command;  // the command and its words
    Session session;
    std::optional<QString> print;  // --help or --version: print this, status 0
};

GlobalLine readGlobalOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Everything from the command on is the command's, options included
    // ("qvctl meter --help", "qvctl splash --version 1.0.0").
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version(QStringLiteral("version"), QString());
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("FORMAT"));
    const QCommandLineOption unattended(QStringLiteral("unattended"), QString());
    parser.addOptions({help, version, format, unattended});
    if (!parser.parse(arguments))
        qvctl::usageError(parser.errorText() + QStringLiteral(" (qvctl --help)"));
    GlobalLine line;
    if (parser.isSet(help))
        line.print = qvctl::toolHelp();
    else if (parser.isSet(version))
        line.print = QStringLiteral("qvctl %1\n").arg(QStringLiteral(QV_VERSION));
    if (parser.isSet(format))
        qvctl::useFormat(qvctl::formatNamed(parser.value(format)));
    line.session.unattended = parser.isSet(unattended);
    line.command = parser.positionalArguments();
    return line;
}

// The command's work, read whole from its words; nothing has been started.
qvctl::Action prepare(const QStringList& words, Session& session)
{
    const qvctl::Command* command = qvctl::findCommand(words.first());
    if (!command)
        qvctl::usageError(QStringLiteral("unknown command \"%1\" (qvctl --help)").arg(words.first()));
    const QStringList args = words.mid(1);
    if (qvctl::asksForHelp(args)) {
        return [help = qvctl::commandHelp(*command)](qv::client::Connection&) {
            std::fputs(qPrintable(help), stdout);
            return qvctl::kDone;
        };
    }
    return command->prepare(qvctl::takeGlobalOptions(args, session.unattended));
}

// The connection of the user's session; session.unattended goes along with
// it once the client library can declare a client unattended.
int runOnServer(const qvctl::Action& action, [[maybe_unused]] const Session& session)
{
    qv::client::Connection connection;
    return action(connection);
}

int run(const QStringList& arguments)
{
    GlobalLine line = readGlobalOptions(arguments);
    if (line.print) {
        std::fputs(qPrintable(*line.print), stdout);
        return qvctl::kDone;
    }
    if (line.command.isEmpty())
        qvctl::usageError(QStringLiteral("no command given (qvctl --help)"));
    const qvctl::Action action = prepare(line.command, line.session);
    return runOnServer(action, line.session);
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    try {
        return run(QCoreApplication::arguments());
    } catch (const qv::client::ClientError& e) {
        std::fprintf(stderr, "qvctl: %s: %s\n", qPrintable(e.name()), qPrintable(e.message()));
        return qvctl::kCallFailed;
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "qvctl: %s\n", e.what());
        return qvctl::kBadInput;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qvctl: %s\n", e.what());
        return qvctl::kCallFailed;
    }
}
