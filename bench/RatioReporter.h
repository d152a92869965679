#pragma once
// A Google Benchmark reporter for the benchmarks that print ratios: the
// console table as usual, and each benchmark's real time per iteration (the
// median when repetitions are asked for) kept for the RESULT lines.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include <unistd.h>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so a saved run reads cleanly.
    RatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.function_name;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type == Run::RT_Aggregate && !median) || (!median && medians_.count(name)))
                continue;
            if (median)
                medians_.insert(name);
            seconds_[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
    // Real time per iteration of a benchmark; 0 when it did not run.
    double us(const std::string& name) const { return seconds(name) * 1e6; }
    double ms(const std::string& name) const { return seconds(name) * 1e3; }

private:
    double seconds(const std::string& name) const
    {
        const auto it = seconds_.find(name);
        return it == seconds_.end() ? 0 : it->second;
    }

    std::map<std::string, double> seconds_;
    std::set<std::string> medians_;
};

inline void printRatio(const char* what, double us, const char* baseline, double baseUs)
{
    if (us > 0 && baseUs > 0)
        std::printf("RESULT %s: %.2f us | baseline %s: %.2f us | ratio %.1f\n", what, us, baseline, baseUs, us / baseUs);
}

}  // namespace bench
