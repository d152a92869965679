#include "trace/TraceLog.h"

#include "trace/TraceText.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace qv::trace {

namespace {

// The caller's errno, put back whatever the trace did to it.
class ErrnoKeeper {
public:
    ErrnoKeeper() : saved_(errno) {}
    ~ErrnoKeeper() { errno = saved_; }
    ErrnoKeeper(const ErrnoKeeper&) = delete;
    ErrnoKeeper& operator=(const ErrnoKeeper&) = delete;

private:
    int saved_;
};

// One open, one write, one close. O_APPEND makes the write land at the end
// even when another process appended meanwhile. Failures are ignored.
void appendToFile(const QString& path, const QByteArray& bytes, bool startAfresh)
{
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (startAfresh ? O_TRUNC : O_APPEND);
    const int fd = ::open(QFile::encodeName(path).constData(), flags, 0666);
    if (fd < 0)
        return;
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, std::size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    ::close(fd);
}

}  // namespace

TraceLog::TraceLog(TraceEnvironment env) : env_(std::move(env)) {}

bool TraceLog::ProgDebug_IsOn()
{
    if (switchRead_)
        return switch_;
    const ErrnoKeeper keepErrno;
    try {
        switch_ = switchIsOn(env_.readSwitch());
    } catch (...) {
        switch_ = false;  // ignore and go on: an unreadable switch is off
    }
    switchRead_ = true;
    return switch_;
}

void TraceLog::ProgDebug_Write(const QString& sText, std::int16_t bNewFile, std::int16_t bKeepFile)
{
    if (!ProgDebug_IsOn())
        return;
    const ErrnoKeeper keepErrno;
    bool newFile = bNewFile != 0;
    if (lineCounter_ == 0) {
        lineCounter_ = 1;
        QString header;
        try {
            header = headerText(env_.serverDirectory(), env_.version, defaultDateTimeText(env_.now()));
        } catch (...) {
            header = headerText(QString(), env_.version, QString());  // ignore and go on
        }
        // The header takes the caller's "start afresh", so that a first line
        // that empties the file does not empty away its own header.
        writeLine(header, newFile, false);
        newFile = false;
    }
    writeLine(sText, newFile, bKeepFile != 0);
}

void TraceLog::writeLine(const QString& sText, bool newFile, bool keepFile)
{
    // Failure style: ignore and go on. Whatever fails, the line is lost and
    // the counter advances.
    QString path;
    try {
        path = (!keepFile || newFile || lastFile_.isEmpty()) ? ProgDebug_FileName() : lastFile_;
        const QString line = traceLine(lineCounter_, env_.executableName, env_.now().time(), sText);
        appendToFile(path, line.toUtf8(), newFile);
    } catch (...) {
    }
    if (lineCounter_ < std::numeric_limits<std::int32_t>::max())
        ++lineCounter_;
    lastFile_ = path;
}

void TraceLog::ProgDebug_Text(std::int16_t bSkip, const QString& sText)
{
    if (bSkip == 0)
        ProgDebug_Write(sText, 0, 0);
}

QString TraceLog::ProgDebug_ErrorText(const ErrState& err, const QString& sModul, const QString& sProc) const
{
    return errorText(err, sModul, sProc);
}

void TraceLog::ProgDebug_Error(const ErrState& err, const QString& sModul, const QString& sProc)
{
    ProgDebug_Write(ProgDebug_ErrorText(err, sModul, sProc), 0, 0);
}

QString TraceLog::ProgDebug_FileName()
{
    const ErrnoKeeper keepErrno;
    QString path = env_.readDebugSetting(QStringLiteral("SaveDebugIN"));
    if (path.isEmpty())
        path = (env_.traceDirectory ? env_.traceDirectory() : env_.serverDirectory()) + QStringLiteral("/qvDebug.txt");
    return fileNameWithAddition(path, env_.readDebugSetting(QStringLiteral("DebugDateiZusatz")));
}

}  // namespace qv::trace
