// The trace file shared by several server processes: each process starts
// with its own header and numbers its own lines, lines of processes writing
// at the same time never mix. The second process is qv_trace_writer
// (QV_TRACE_WRITER, or beside this test binary), which writes through the
// process trace exactly as the server does.

#include "trace/TraceLog.h"
#include "trace/TraceText.h"

#include "HelperProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace qv::trace {
namespace {

const test::HelperProgram kWriter("QV_TRACE_WRITER", "qv_trace_writer");

class TraceProcessesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kWriter.isRunnable());
        QDir().mkpath(dir.filePath("win"));
        QFile ini(dir.filePath("win/ZELscript.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(("[Debug]\r\nDebugON=true\r\nSaveDebugIN=" + tracePath + "\r\n").toUtf8());
    }

    std::unique_ptr<QProcess> startWriter(int count, const QString& text)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QV_WINDIR", dir.filePath("win"));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(kWriter.path(), {QString::number(count), text});
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }

    static void expectFinishedOk(QProcess& p)
    {
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
    }

    QStringList lines() const
    {
        QFile f(tracePath);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split("\r\n") : QStringList();
    }

    TraceEnvironment ownEnvironment()
    {
        TraceEnvironment env;
        env.readSwitch = [] { return QStringLiteral("1"); };
        env.readDebugSetting = [this](const QString& key) { return key == "SaveDebugIN" ? tracePath : QString(); };
        env.serverDirectory = [] { return QStringLiteral("/erster/server"); };
        env.executableName = "qv_Runtime";
        env.version = "1.0.0";
        env.now = [] { return QDateTime::currentDateTime(); };
        return env;
    }

    QTemporaryDir dir;
    QString tracePath = dir.filePath("qvDebug.txt");
};

const QRegularExpression kLine(QStringLiteral(R"(^(\d+) - qv_Runtime \d\d:\d\d:\d\d\t(.*)$)"));

// Catches a second process that continues the first one's numbering, does
// not write its header, or truncates the file.
TEST_F(TraceProcessesTest, SecondProcessAppendsItsOwnHeader)
{
    TraceLog first(ownEnvironment());
    first.ProgDebug_Text(0, "erster Prozess A");
    auto second = startWriter(2, "zweiter Prozess");
    expectFinishedOk(*second);
    first.ProgDebug_Text(0, "erster Prozess B");

    const QStringList l = lines();
    ASSERT_EQ(l.size(), 7) << l.join('\n').toStdString();  // six lines and the empty rest after the last CR LF
    const QStringList expectedTexts{"HEADER: Path = /erster/server | Version = 1.0.0 | Now = ",
                                    "erster Prozess A",
                                    "HEADER: Path = " + QFileInfo(kWriter.path()).absolutePath() + " | Version = 2.5.7 | Now = ",
                                    "zweiter Prozess 1",
                                    "zweiter Prozess 2",
                                    "erster Prozess B"};
    const int expectedNumbers[] = {1, 2, 1, 2, 3, 3};
    for (int i = 0; i < 6; ++i) {
        const auto m = kLine.match(l[i]);
        ASSERT_TRUE(m.hasMatch()) << l[i].toStdString();
        EXPECT_EQ(m.captured(1).toInt(), expectedNumbers[i]) << l[i].toStdString();
        EXPECT_TRUE(m.captured(2).startsWith(expectedTexts[i])) << l[i].toStdString();
    }
    EXPECT_TRUE(l[6].isEmpty());
}

// Catches a line written in pieces (or not in append mode) when several
// processes trace at once: every line must arrive whole, each process's
// lines in order.
TEST_F(TraceProcessesTest, ConcurrentProcessesNeverMixLines)
{
    constexpr int kLines = 300;
    std::vector<std::unique_ptr<QProcess>> writers;
    const QString longText = QString(300, QLatin1Char('z'));
    for (int w = 0; w < 3; ++w)
        writers.push_back(startWriter(kLines, QString("P%1 ").arg(w) + longText));
    for (auto& w : writers)
        expectFinishedOk(*w);

    std::map<QString, int> lastOf;
    int headers = 0;
    for (const QString& line : lines()) {
        if (line.isEmpty())
            continue;
        const auto m = kLine.match(line);
        ASSERT_TRUE(m.hasMatch()) << "broken line: " << line.left(80).toStdString();
        const QString text = m.captured(2);
        if (text.startsWith("HEADER: ")) {
            ++headers;
            continue;
        }
        const QString who = text.left(2);
        const int i = text.section(' ', -1).toInt();
        ASSERT_EQ(text, who + " " + longText + " " + QString::number(i));
        EXPECT_EQ(i, lastOf[who] + 1) << who.toStdString();
        lastOf[who] = i;
    }
    EXPECT_EQ(headers, 3);
    for (int w = 0; w < 3; ++w)
        EXPECT_EQ(lastOf[QString("P%1").arg(w)], kLines);
}

}  // namespace
}  // namespace qv::trace
