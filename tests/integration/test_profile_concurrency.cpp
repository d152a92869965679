// The settings engine across real processes: concurrent writers lose no
// write, a reader never sees a half-written file and sees each write at once,
// and a writer killed mid-way leaves neither a broken file nor a stuck lock.
// The second process is qv_profile_writer (QV_PROFILE_WRITER, or beside this
// test binary).

#include "config/ProfileFile.h"

#include "HelperProgram.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace qv {
namespace {

const QString kGroup = QStringLiteral("Concurrency");

const test::HelperProgram kWriter("QV_PROFILE_WRITER", "qv_profile_writer");

class ProfileConcurrencyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kWriter.isRunnable());
        path = dir.filePath(QStringLiteral("ZELscript.INI"));
    }

    std::unique_ptr<QProcess> startWriter(const QString& prefix, int count)
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(kWriter.path(), {path, kGroup, prefix, QString::number(count)});
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }

    static bool anyRunning(const std::vector<std::unique_ptr<QProcess>>& writers)
    {
        bool running = false;
        for (const auto& w : writers)
            running = !w->waitForFinished(0) && w->state() != QProcess::NotRunning ? true : running;
        return running;
    }

    static void expectFinishedOk(QProcess& writer)
    {
        if (writer.state() != QProcess::NotRunning) {
            ASSERT_TRUE(writer.waitForFinished(120000));
        }
        EXPECT_EQ(writer.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(writer.exitCode(), 0);
    }

    void expectAllKeys(const QString& prefix, int count)
    {
        for (int i = 0; i < count; ++i) {
            const QString key = prefix + QString::number(i);
            ASSERT_EQ(profile::readString(path, kGroup, key, "<lost>").text, prefix + "-value-" + QString::number(i))
                << key.toStdString();
        }
    }

    // The number of entries when bytes are a complete file as the engine
    // writes it; -1 for anything else (cut short, mixed, garbled).
    static int entriesOfCompleteFile(const QByteArray& bytes)
    {
        static const QRegularExpression entry(QStringLiteral("^([A-Za-z]+)(\\d+)=\\1-value-\\2$"));
        if (bytes.isEmpty() || !bytes.endsWith("\r\n"))
            return -1;
        QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
        lines.removeLast();
        if (lines.value(0) != QLatin1Char('[') + kGroup + QLatin1Char(']'))
            return -1;
        for (qsizetype i = 1; i < lines.size(); ++i)
            if (!entry.match(lines.at(i)).hasMatch())
                return -1;
        return int(lines.size() - 1);
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(ProfileConcurrencyTest, ConcurrentWritersInSeveralProcessesLoseNoWrite)
{
    constexpr int kCount = 120;
    std::vector<std::unique_ptr<QProcess>> writers;
    for (const char* prefix : {"A", "B", "C"})
        writers.push_back(startWriter(prefix, kCount));
    for (int i = 0; i < kCount; ++i)  // and this process writes too
        ASSERT_TRUE(profile::writeString(path, kGroup, "M" + QString::number(i), "M-value-" + QString::number(i)));
    for (auto& w : writers)
        expectFinishedOk(*w);

    for (const char* prefix : {"A", "B", "C", "M"})
        expectAllKeys(prefix, kCount);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(entriesOfCompleteFile(file.readAll()), 4 * kCount);  // one group, no duplicates
}

TEST_F(ProfileConcurrencyTest, ReaderNeverSeesAPartialFileAndNoEntryVanishes)
{
    constexpr int kCount = 150;
    std::vector<std::unique_ptr<QProcess>> writers;
    writers.push_back(startWriter("P", kCount));
    writers.push_back(startWriter("Q", kCount));

    int seen = 0;
    int reads = 0;
    std::set<int> betweenTheWrites;  // entry counts read after the first write and before the last
    while (anyRunning(writers)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;  // not created yet
        const int entries = entriesOfCompleteFile(file.readAll());
        ASSERT_GE(entries, seen) << "partial or older file after " << reads << " reads";
        seen = entries;
        ++reads;
        if (entries > 0 && entries < 2 * kCount)
            betweenTheWrites.insert(entries);
    }
    for (auto& w : writers)
        expectFinishedOk(*w);
    expectAllKeys("P", kCount);
    expectAllKeys("Q", kCount);
    // Without this the test could pass with every read before the first
    // write or after the last: the reads must have raced the writers.
    EXPECT_GE(betweenTheWrites.size(), 10u) << "the file was read " << reads << " times while the writers ran";
}

// The other process rewrites the file to the same size, and the time stamp
// is put back: a reader that trusted size and time would keep the parse of
// the old content it has just made.
TEST_F(ProfileConcurrencyTest, ReadSeesAnotherProcesssWriteAtOnce)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Concurrency]\r\nR0=old-val-0\r\n");  // as long as "R-value-0"
    file.close();
    const QDateTime stamp = QFileInfo(path).lastModified();
    const qint64 size = QFileInfo(path).size();
    ASSERT_EQ(profile::readString(path, kGroup, "R0", "d").text, "old-val-0");

    auto writer = startWriter("R", 1);
    expectFinishedOk(*writer);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.size(), size);
    ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    file.close();

    EXPECT_EQ(profile::readString(path, kGroup, "R0", "d").text, "R-value-0");
}

TEST_F(ProfileConcurrencyTest, KilledWriterLeavesAnIntactFileAndNoStuckLock)
{
    auto writer = startWriter("K", 100000);
    // Let it get going, then kill it wherever it is - possibly inside the lock.
    while (!QFileInfo(path).exists() || QFileInfo(path).size() < 2000)
        ASSERT_FALSE(writer->waitForFinished(1)) << "writer ended early";
    writer->kill();
    ASSERT_TRUE(writer->waitForFinished());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const int entries = entriesOfCompleteFile(file.readAll());
    EXPECT_GT(entries, 0);
    EXPECT_TRUE(profile::writeString(path, kGroup, "After", "After-value-0"));  // the lock is free again
    EXPECT_EQ(profile::readString(path, kGroup, "After", "d").text, "After-value-0");
}

}  // namespace
}  // namespace qv
