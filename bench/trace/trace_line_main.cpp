// trace_line: one trace line with tracing on (ProgDebug_Text: the two
// file-name settings read again through the settings, the line built, one
// open/append/close), against one append of the same line bytes by
// open/write/close, measured in the same run. Also the line with bKeepFile
// (no settings reads) and a call with tracing off. The trace file lies in a
// temporary folder and is emptied between the benchmarks (not timed).
// Prints the ratios after Google Benchmark's table.

#include "config/Settings.h"
#include "trace/ProgDebug.h"
#include "trace/TraceText.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "MicroMain.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

namespace {

const QString kText = QStringLiteral("ERROR 3045 in PROC DatabaseConstants.OpenDatabase2 1 | Description: file already in use");

struct Place {
    QTemporaryDir dir;
    QString tracePath;

    Place()
    {
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder");
        tracePath = dir.filePath(QStringLiteral("qvDebug.txt"));
        QDir().mkpath(dir.filePath(QStringLiteral("win")));
        qputenv("QV_WINDIR", QFile::encodeName(dir.filePath(QStringLiteral("win"))));
        // A settings file of a usual size: the trace entries among others.
        QByteArray ini = "[Debug]\r\nDebugON=1\r\nSaveDebugIN=" + tracePath.toUtf8() + "\r\n";
        for (int g = 0; g < 40; ++g) {
            ini += "[Gruppe " + QByteArray::number(g) + "]\r\n";
            for (int k = 0; k < 12; ++k)
                ini += "Schluessel_" + QByteArray::number(k) + "=Wert " + QByteArray::number(g) + " C:/Programme/Suite\r\n";
        }
        QFile f(dir.filePath(QStringLiteral("win/ZELscript.INI")));
        if (!f.open(QIODevice::WriteOnly) || f.write(ini) != ini.size())
            throw std::runtime_error("cannot write the settings file");
    }
    void emptyTraceFile() const { QFile(tracePath).resize(0); }
};

Place& place()
{
    static Place p;
    return p;
}

bench::UnexpectedReports reporter;

void BM_AppendOpenWriteClose(benchmark::State& state)
{
    place().emptyTraceFile();
    const QByteArray path = QFile::encodeName(place().tracePath);
    const QByteArray line = qv::trace::traceLine(12, QStringLiteral("qv_Runtime"), QTime::currentTime(), kText).toUtf8();
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        const ssize_t n = ::write(fd, line.constData(), std::size_t(line.size()));
        ::close(fd);
        if (n != line.size())
            state.SkipWithError("short write");
    }
}

void BM_TraceLine(benchmark::State& state)
{
    place().emptyTraceFile();
    for (auto _ : state)
        qv::ProgDebug_Text(0, kText);
    if (QFile(place().tracePath).size() == 0 || reporter.calls)
        state.SkipWithError("nothing was traced");
}

void BM_TraceLineKeepFile(benchmark::State& state)
{
    place().emptyTraceFile();
    for (auto _ : state)
        qv::ProgDebug_Write(kText, 0, -1);
}

void BM_TraceOff(benchmark::State& state)
{
    qv::trace::TraceEnvironment env;
    env.readSwitch = [] { return QStringLiteral("0"); };
    qv::trace::TraceLog off(env);
    for (auto _ : state)
        off.ProgDebug_Text(0, kText);
}

BENCHMARK(BM_AppendOpenWriteClose)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TraceLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TraceLineKeepFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TraceOff)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::ratioBenchmarkMain(argc, argv, "trace_line", [](const bench::RunBenchmarks& runBenchmarks) {
        place();
        qv::Settings settings([] { return QString(); }, reporter);
        qv::trace::useSettingsForTrace(&settings);
        const bench::RatioReporter& r = runBenchmarks();
        qv::trace::useSettingsForTrace(nullptr);
        const char* append = "open+write+close append of the same line";
        bench::printRatio("trace line, tracing on (ProgDebug_Text)", r.us("BM_TraceLine"), append,
                          r.us("BM_AppendOpenWriteClose"));
        bench::printRatio("trace line with bKeepFile (no settings reads)", r.us("BM_TraceLineKeepFile"), append,
                          r.us("BM_AppendOpenWriteClose"));
        if (r.us("BM_TraceOff") > 0)
            std::printf("RESULT trace call, tracing off: %.1f ns\n", r.us("BM_TraceOff") * 1000);
        return reporter.calls == 0 ? 0 : 1;
    });
}
