// registry_ops: the registry operations of qv_Misc on the real store (one
// SQLite file in a temporary folder on disk, so a sync costs what it costs
// there):
//
// - Registry_SetEntry of an existing value (a write) against
//   Registry_GetEntry of the same value (a read, the baseline), in batches
//   taken in turns (see Timing.h): a busy machine weighs on both alike;
// - with Google Benchmark, against the read: Registry_GetKeys of a key with
//   20 000 subkeys, Registry_SetEntry of a new path of 512 levels (the
//   deepest the registry takes) and Registry_DeleteKey of that tree,
//   Registry_SetEntry of a new path of 3 000 levels (refused).
//
// The slow ones run a fixed, small number of times.

#include "platform/sqlcipher/SqlCipherRegistryStore.h"
#include "registry/RegistryRoots.h"
#include "registry/RegistrySystem.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "MicroMain.h"
#include "Timing.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>

namespace {

using qv::registry::RegistrySystem;

constexpr std::int32_t kRoot = qv::registry::HKEY_CURRENT_USER;
constexpr int kSubkeys = 20000;

struct Store {
    QTemporaryDir dir;
    qv::platform::SqlCipherRegistryStore store{dir.filePath(QStringLiteral("registry.sqlite"))};
    RegistrySystem reg{store};
    const QString valuePath = QStringLiteral("Software\\Bench");
    const QString valueName = QStringLiteral("Wert");
    const QString widePath = QStringLiteral("Software\\Breit");
    int deepTrees = 0;

    Store()
    {
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder");
        set(valuePath, valueName, QStringLiteral("Inhalt"));
    }
    void set(QString path, QString name, const QString& value)
    {
        if (!reg.Registry_SetEntry(kRoot, path, name, value))
            throw std::runtime_error("cannot write the registry store");
    }
    void fillWideKey()
    {
        static bool filled = false;
        if (filled)
            return;
        for (int i = 0; i < kSubkeys; ++i)
            if (!reg.Registry_CreateKey(kRoot, widePath + QStringLiteral("\\Unter%1").arg(i, 5, 10, QLatin1Char('0'))))
                throw std::runtime_error("cannot create the subkeys");
        filled = true;
    }
    // A path of `levels` levels below a top-level key of its own.
    QString newDeepPath(int levels)
    {
        QStringList parts{QStringLiteral("Tief%1").arg(++deepTrees)};
        for (int i = 1; i < levels; ++i)
            parts << QStringLiteral("k%1").arg(i);
        return parts.join(QLatin1Char('\\'));
    }
};

Store& store()
{
    static Store s;
    return s;
}

// Reads and writes of one value, `calls` at a time, in turns.
struct ReadAndWrite {
    bench::BatchTimes reads, writes;

    void measure(Store& s, int rounds, int calls)
    {
        int n = 0;
        const auto read = [&] {
            if (s.reg.Registry_GetEntry(kRoot, s.valuePath, s.valueName, QStringLiteral("fehlt")) == QStringLiteral("fehlt"))
                throw std::runtime_error("the read did not find the value");
        };
        const auto write = [&] { s.set(s.valuePath, s.valueName, QStringLiteral("Inhalt %1").arg(++n)); };
        bench::inTurns(rounds, {{&reads, [&] { return bench::timeBatch(calls, read); }},
                                {&writes, [&] { return bench::timeBatch(calls, write); }}});
    }
};

void BM_GetKeys20000(benchmark::State& state)
{
    Store& s = store();
    s.fillWideKey();
    for (auto _ : state) {
        QStringList keys;
        std::int32_t count = 0;
        if (!s.reg.Registry_GetKeys(kRoot, s.widePath, keys, count) || count != kSubkeys)
            state.SkipWithError("the listing is incomplete");
    }
}

// "written" counts the writes that succeeded (none past the deepest path).
void setEntryDeep(benchmark::State& state, int levels)
{
    Store& s = store();
    int written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QString path = s.newDeepPath(levels), name = QStringLiteral("Wert");
        state.ResumeTiming();
        written += s.reg.Registry_SetEntry(kRoot, path, name, QStringLiteral("tief"));
    }
    state.counters["written"] = written;
}

void BM_SetEntryDeep512(benchmark::State& state) { setEntryDeep(state, 512); }
void BM_SetEntryDeep3000(benchmark::State& state) { setEntryDeep(state, 3000); }

void BM_DeleteKeyDeep512(benchmark::State& state)
{
    Store& s = store();
    for (auto _ : state) {
        state.PauseTiming();
        QString path = s.newDeepPath(512), name = QStringLiteral("Wert");
        s.set(path, name, QStringLiteral("tief"));
        QString top = path.section(QLatin1Char('\\'), 0, 0);
        state.ResumeTiming();
        if (!s.reg.Registry_DeleteKey(kRoot, top))
            state.SkipWithError("the deep delete failed");
    }
}

BENCHMARK(BM_GetKeys20000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SetEntryDeep512)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DeleteKeyDeep512)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SetEntryDeep3000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return bench::ratioBenchmarkMain(argc, argv, "registry_ops", [](const bench::RunBenchmarks& runBenchmarks) {
        std::printf("registry store: %s\n", qPrintable(store().dir.path()));
        const bench::RatioReporter& r = runBenchmarks();
        ReadAndWrite rw;
        rw.measure(store(), 15, 500);
        const double read = rw.reads.median();
        std::printf("RESULT Registry_SetEntry of an existing value (a write): %.2f us (%.2f..%.2f) | baseline Registry_GetEntry of "
                    "it (a read): %.2f us (%.2f..%.2f) | ratio %.2f\n",
                    rw.writes.median(), rw.writes.min(), rw.writes.max(), read, rw.reads.min(), rw.reads.max(),
                    bench::medianRatio(rw.writes, rw.reads));
        using bench::printRatio;
        printRatio("Registry_GetKeys of 20000 subkeys", r.us("BM_GetKeys20000"), "Registry_GetEntry (a read)", read);
        printRatio("Registry_SetEntry of a new 512-level path", r.us("BM_SetEntryDeep512"), "Registry_GetEntry (a read)", read);
        printRatio("Registry_DeleteKey of a 512-level tree", r.us("BM_DeleteKeyDeep512"), "Registry_GetEntry (a read)", read);
        printRatio("Registry_SetEntry of a new 3000-level path", r.us("BM_SetEntryDeep3000"), "Registry_GetEntry (a read)", read);
        return 0;
    });
}
