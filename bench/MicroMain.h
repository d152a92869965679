#pragma once
// The main() of a Google Benchmark micro-benchmark that prints ratios: the
// command line, the run with a RatioReporter, the benchmark's own RESULT
// lines, what went wrong on stderr (exit status 1); and the fakes of the
// platform ports its code asks only when something is broken.

#include "RatioReporter.h"

#include "config/ErrorReporter.h"
#include "core/MessageBox.h"
#include "core/MessageBoxStyle.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>
#include <functional>

namespace bench {

// Runs the benchmarks the command line selects; their figures.
using RunBenchmarks = std::function<const RatioReporter&()>;

// `run` prepares what the benchmarks need, calls runBenchmarks() once,
// prints its ratios and returns the exit status (1 when the run was not
// what it should have been, e.g. a port below was asked).
template <typename Run>
int ratioBenchmarkMain(int argc, char** argv, const char* name, Run&& run)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    int status = 1;
    try {
        RatioReporter reporter;
        status = run([&reporter]() -> const RatioReporter& {
            std::fflush(stdout);
            benchmark::RunSpecifiedBenchmarks(&reporter);
            std::fflush(stdout);
            return reporter;
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
        return 1;
    }
    benchmark::Shutdown();
    return status;
}

// A report with Retry, never expected: the files of the benchmarks are
// always readable. Counts the calls and answers Cancel.
class UnexpectedReports : public qv::ErrorReporter {
public:
    int reportWithRetry(const qv::ErrState&, const QString&, const QString&) override
    {
        ++calls;
        return qv::mb::ResultCancel;
    }
    int calls = 0;
};

// A message box, never expected (a parse error would mean a broken
// benchmark). Counts the calls and answers OK.
class UnexpectedMessageBoxes : public qv::MessageBox {
public:
    int show(const QString&, const QString&, int) override
    {
        ++calls;
        return qv::mb::ResultOk;
    }
    int calls = 0;
};

}  // namespace bench
