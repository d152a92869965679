// Warnings of the server's logging categories in the trace log: a settings
// write that fails or a sink that fails must be findable by support in the
// trace file, while other programs' (Qt's own) messages and debug lines stay
// out of it, and nothing is written while the trace is off.

#include "trace/TraceLog.h"
#include "trace/TraceMessages.h"

#include "config/ConfigLog.h"

#include "ConfigTestSupport.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

Q_LOGGING_CATEGORY(lcForeign, "qt.test.foreign")

namespace qv::test {
namespace {

trace::TraceEnvironment environmentWith(const QString& debugOn, const QString& tracePath)
{
    trace::TraceEnvironment env;
    env.readSwitch = [debugOn] { return debugOn; };
    env.readDebugSetting = [tracePath](const QString& key) {
        return key == QLatin1String("SaveDebugIN") ? tracePath : QString();
    };
    env.serverDirectory = [] { return QStringLiteral("/nowhere"); };
    env.executableName = QStringLiteral("qv_Runtime");
    env.version = QStringLiteral("1.0.0");
    env.now = [] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); };
    return env;
}

void logSome()
{
    qCWarning(lcConfig) << "settings write failed";
    qCCritical(lcConfig) << "worse";
    qCDebug(lcConfig) << "a skipped step";
    qCWarning(lcForeign) << "not ours";
}

TEST(TraceMessages, WarningsOfOurCategoriesReachTheTraceWhenItIsOn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("trace.txt");
    trace::TraceLog log(environmentWith(QStringLiteral("1"), path));
    trace::forwardWarningsToTrace(&log);
    logSome();
    trace::forwardWarningsToTrace(nullptr);
    qCWarning(lcConfig) << "after the forwarding stopped";

    const QString text = QString::fromUtf8(readBytes(path));
    EXPECT_TRUE(text.contains(QLatin1String("qv.config: settings write failed"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QLatin1String("qv.config (critical): worse")));
    EXPECT_FALSE(text.contains(QLatin1String("skipped step"))) << "debug lines stay out";
    EXPECT_FALSE(text.contains(QLatin1String("not ours")));
    EXPECT_FALSE(text.contains(QLatin1String("after the forwarding")));
}

TEST(TraceMessages, NothingIsWrittenWhileTheTraceIsOff)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("trace.txt");
    trace::TraceLog log(environmentWith(QStringLiteral("0"), path));
    trace::forwardWarningsToTrace(&log);
    logSome();
    trace::forwardWarningsToTrace(nullptr);
    EXPECT_FALSE(QFileInfo::exists(path));
}

}  // namespace
}  // namespace qv::test
