// settings_read: one Vestwin_Eintrag of an existing key in a ~20 KB settings
// file, against one open+read+close of the same file, measured in the same
// run. Twice: with the file unchanged since the last read, and right after
// the file was replaced by another writer (two contents of the same size,
// alternating, so every timed read must parse the file anew). The change
// itself is not timed. Prints the ratios after Google Benchmark's table.

#include "config/Settings.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "MicroMain.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

namespace {

constexpr int kTargetBytes = 20 * 1024;
constexpr int kKeysPerGroup = 12;

struct SettingsFiles {
    QTemporaryDir dir;
    QString path;             // the settings file the engine reads
    QString group, key;       // the entry looked up, in the middle of the file
    QByteArray contents[2];   // same size; the looked-up value differs
    QString values[2];
    int current = 0;          // which content the file holds now

    SettingsFiles()
    {
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder");
        path = dir.filePath(QStringLiteral("ZELscript.INI"));
        int groups = 0;
        const auto build = [&](const QString& lookedUpValue, int groupCount) {
            QByteArray text;
            for (int g = 0; g < groupCount; ++g) {
                text += QStringLiteral("[Gruppe %1]\r\n").arg(g, 3, 10, QLatin1Char('0')).toUtf8();
                for (int k = 0; k < kKeysPerGroup; ++k) {
                    const bool lookedUp = g == groupCount / 2 && k == kKeysPerGroup / 2;
                    const QString value = lookedUp ? lookedUpValue
                                                   : QStringLiteral("Wert %1/%2 C:/Programme/Suite").arg(g).arg(k);
                    text += QStringLiteral("Schluessel_%1=%2\r\n").arg(k, 2, 10, QLatin1Char('0')).arg(value).toUtf8();
                }
            }
            return text;
        };
        while (build(QStringLiteral("x"), groups).size() < kTargetBytes)
            ++groups;
        group = QStringLiteral("Gruppe %1").arg(groups / 2, 3, 10, QLatin1Char('0'));
        key = QStringLiteral("Schluessel_%1").arg(kKeysPerGroup / 2, 2, 10, QLatin1Char('0'));
        values[0] = QStringLiteral("Inhalt A");
        values[1] = QStringLiteral("Inhalt B");
        contents[0] = build(values[0], groups);
        contents[1] = build(values[1], groups);
        replaceWith(0);
    }

    // Replaces the file the way a writer does: a new file renamed over it.
    void replaceWith(int which)
    {
        const QString temp = path + QStringLiteral(".new");
        QFile f(temp);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(contents[which]) != contents[which].size())
            throw std::runtime_error("cannot write the settings file");
        f.close();
        if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0)
            throw std::runtime_error("cannot replace the settings file");
        current = which;
    }
    void change() { replaceWith(1 - current); }
};

SettingsFiles& files()
{
    static SettingsFiles f;
    return f;
}

bench::UnexpectedReports reporter;

qv::Settings& settings()
{
    static qv::Settings s([] { return files().path; }, reporter);
    return s;
}

// The baseline: one open + read + close of the whole file.
std::size_t posixRead(const QByteArray& path, char* buf, std::size_t size)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    std::size_t total = 0;
    ssize_t r;
    while ((r = ::read(fd, buf + total, size - total)) > 0)
        total += static_cast<std::size_t>(r);
    ::close(fd);
    return total;
}

void BM_PosixRead(benchmark::State& state)
{
    SettingsFiles& f = files();
    const QByteArray path = QFile::encodeName(f.path);
    std::string buf(f.contents[0].size() * 2, '\0');
    for (auto _ : state) {
        const std::size_t n = posixRead(path, buf.data(), buf.size());
        benchmark::DoNotOptimize(n);
        if (n != std::size_t(f.contents[0].size()))
            state.SkipWithError("short read");
    }
}

void BM_QFileRead(benchmark::State& state)
{
    SettingsFiles& f = files();
    for (auto _ : state) {
        QFile file(f.path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        file.close();
        benchmark::DoNotOptimize(bytes.constData());
    }
}

void BM_VestwinEintrag(benchmark::State& state)
{
    SettingsFiles& f = files();
    const qv::Variant textDefault = qv::Variant::string(QStringLiteral("fehlt"));
    for (auto _ : state) {
        const qv::Variant v = settings().Vestwin_Eintrag(f.group, f.key, textDefault);
        benchmark::DoNotOptimize(v);
    }
    if (settings().Vestwin_Eintrag(f.group, f.key, textDefault).toText() != f.values[f.current] || reporter.calls)
        state.SkipWithError("the read did not give the stored value");
}

void BM_PosixRead_AfterChange(benchmark::State& state)
{
    SettingsFiles& f = files();
    const QByteArray path = QFile::encodeName(f.path);
    std::string buf(f.contents[0].size() * 2, '\0');
    for (auto _ : state) {
        state.PauseTiming();
        f.change();
        state.ResumeTiming();
        const std::size_t n = posixRead(path, buf.data(), buf.size());
        benchmark::DoNotOptimize(n);
    }
}

void BM_VestwinEintrag_AfterChange(benchmark::State& state)
{
    SettingsFiles& f = files();
    const qv::Variant textDefault = qv::Variant::string(QStringLiteral("fehlt"));
    int wrong = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.change();
        state.ResumeTiming();
        const qv::Variant v = settings().Vestwin_Eintrag(f.group, f.key, textDefault);
        wrong += v.toText() != f.values[f.current];
    }
    if (wrong || reporter.calls)
        state.SkipWithError("a read did not see the changed file");
}

// The changes are not timed but cost far more than a plain read (the rename
// over the old file makes the file system write the new one out), so the
// reads after a change get a fixed count or a short minimum time: the run
// stays short.
BENCHMARK(BM_PosixRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QFileRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VestwinEintrag)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PosixRead_AfterChange)->Unit(benchmark::kMicrosecond)->Iterations(5000);
BENCHMARK(BM_VestwinEintrag_AfterChange)->Unit(benchmark::kMicrosecond)->MinTime(0.2);

}  // namespace

int main(int argc, char** argv)
{
    return bench::ratioBenchmarkMain(argc, argv, "settings_read", [](const bench::RunBenchmarks& runBenchmarks) {
        std::printf("settings file: %lld bytes, %s / %s looked up in the middle\n",
                    static_cast<long long>(files().contents[0].size()), qPrintable(files().group), qPrintable(files().key));
        const bench::RatioReporter& r = runBenchmarks();
        using bench::printRatio;
        printRatio("Vestwin_Eintrag, file unchanged since the last read", r.us("BM_VestwinEintrag"),
                   "open+read+close of the file (POSIX)", r.us("BM_PosixRead"));
        printRatio("Vestwin_Eintrag right after another writer replaced the file", r.us("BM_VestwinEintrag_AfterChange"),
                   "open+read+close right after the same change", r.us("BM_PosixRead_AfterChange"));
        printRatio("QFile open+readAll+close", r.us("BM_QFileRead"), "open+read+close (POSIX)", r.us("BM_PosixRead"));
        return reporter.calls == 0 ? 0 : 1;
    });
}
