#pragma once
// Timing helpers of the whole-process benchmarks: per-call times of several
// batches, reported as their median (and spread), so one slow batch (a
// scheduler hiccup on a busy machine) does not move the figure. The batches
// of a figure and of its baseline are taken in turns, and their ratio is the
// median of the ratios of each turn: a load that comes and goes on the
// machine then weighs on both alike.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double microsecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

struct BatchTimes {
    std::vector<double> perCallUs;  // one per batch

    void add(double us) { perCallUs.push_back(us); }

    double median() const
    {
        std::vector<double> v = perCallUs;
        std::sort(v.begin(), v.end());
        if (v.empty())
            return 0;
        const std::size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    double min() const { return perCallUs.empty() ? 0 : *std::min_element(perCallUs.begin(), perCallUs.end()); }
    double max() const { return perCallUs.empty() ? 0 : *std::max_element(perCallUs.begin(), perCallUs.end()); }
};

// Runs `call` `calls` times; returns the microseconds per call.
template <typename Call>
double timeBatch(int calls, Call&& call)
{
    const auto start = Clock::now();
    for (int i = 0; i < calls; ++i)
        call();
    return microsecondsSince(start) / calls;
}

// One series of batches: where its per-call times go, and one batch.
struct Series {
    BatchTimes* times;
    std::function<double()> batch;  // the microseconds per call of one batch
};

// Takes one batch of every series in turn, `rounds` times, after a round
// that warms up and is not kept.
inline void inTurns(int rounds, std::initializer_list<Series> series)
{
    for (int round = -1; round < rounds; ++round)
        for (const Series& s : series) {
            const double us = s.batch();
            if (round >= 0)
                s.times->add(us);
        }
}

// The median of the batch-by-batch ratios of two series taken in turns.
inline double medianRatio(const BatchTimes& figure, const BatchTimes& baseline)
{
    BatchTimes r;
    for (std::size_t i = 0; i < figure.perCallUs.size() && i < baseline.perCallUs.size(); ++i)
        r.add(figure.perCallUs[i] / baseline.perCallUs[i]);
    return r.median();
}

// A median of plain samples (e.g. one start-up time per repetition).
inline double medianOf(std::vector<double> v)
{
    BatchTimes t{std::move(v)};
    return t.median();
}

}  // namespace bench
