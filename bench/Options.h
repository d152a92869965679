#pragma once
// The command line of a whole-process benchmark: "--name value" pairs, each
// name one of the benchmark's own or --server and --batches, which all of
// them have; a count is at least 1.

#include <QString>
#include <QStringList>

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <variant>
#include <vector>

namespace bench {

struct Option {
    const char* name;                   // "--server"
    std::variant<QString*, int*> into;  // a text, or a count
};

// Reads args (args[0] is the program) into the options' variables; throws
// std::runtime_error for a name that is not one of them.
inline void parseOptions(const QStringList& args, const std::vector<Option>& options)
{
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        const auto option = std::find_if(options.begin(), options.end(),
                                         [&](const Option& o) { return args[i] == QLatin1String(o.name); });
        if (option == options.end())
            throw std::runtime_error("unknown option " + args[i].toStdString());
        const QString& value = args[i + 1];
        if (auto* text = std::get_if<QString*>(&option->into))
            **text = value;
        else
            *std::get<int*>(option->into) = std::max(1, value.toInt());
    }
}

// What every whole-process benchmark reads: the server to start, and the
// rounds of batches whose median its figures are (see Timing.h). A
// benchmark's Options derive from it and read their own with parse().
struct CommonOptions {
    QString server = QStringLiteral(QV_RUNTIME_DEFAULT);
    int batches = 7;

protected:
    void parse(const QStringList& args, std::initializer_list<Option> own)
    {
        std::vector<Option> all{{"--server", &server}, {"--batches", &batches}};
        all.insert(all.end(), own);
        parseOptions(args, all);
    }
};

// A --pin value: the CPU to pin every process to, or -1 ("none").
inline int cpuToPin(const QString& pin)
{
    bool ok = false;
    const int cpu = pin.toInt(&ok);
    return ok && cpu >= 0 ? cpu : -1;
}

}  // namespace bench
