/*
 * Sends Qt's log messages to the systemd journal when standard error is the journal's stream. It
 * compares the device and inode in JOURNAL_STREAM with those of stderr, and on a match it installs
 * a handler that sends each message with its syslog priority, category and source position as
 * journal fields.
 */
#include "server/JournalLog.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <systemd/sd-journal.h>

#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

// Maps Qt message types to syslog levels; a type the switch does not name falls back to 6 (info).
int priorityOf(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return 7;     // LOG_DEBUG
    case QtInfoMsg: return 6;      // LOG_INFO
    case QtWarningMsg: return 4;   // LOG_WARNING
    case QtCriticalMsg: return 3;  // LOG_ERR
    case QtFatalMsg: return 2;     // LOG_CRIT
    }
    return 6;
}

void sendToJournal(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QByteArray text = message.toUtf8();
    // Null context pointers get substitutes so that no %s receives a null; the trailing nullptr
    // ends the argument list of sd_journal_send.
    const char* category = context.category ? context.category : "default";
    sd_journal_send("MESSAGE=%s", text.constData(), "PRIORITY=%d", priorityOf(type), "QT_CATEGORY=%s", category,
                    "CODE_FILE=%s", context.file ? context.file : "", "CODE_LINE=%d", context.line, "CODE_FUNC=%s",
                    context.function ? context.function : "", nullptr);
}

}  // namespace

bool isJournalStream(const QByteArray& journalStream, int fd)
{
    const QList<QByteArray> parts = journalStream.split(':');
    if (parts.size() != 2)
        return false;
    bool deviceOk = false;
    bool inodeOk = false;
    const qulonglong device = parts[0].toULongLong(&deviceOk);
    const qulonglong inode = parts[1].toULongLong(&inodeOk);
    struct stat st {};
    if (!deviceOk || !inodeOk || ::fstat(fd, &st) != 0)
        return false;
    return static_cast<qulonglong>(st.st_dev) == device && static_cast<qulonglong>(st.st_ino) == inode;
}

void logToJournalWhenStderrIsIt()
{
    if (isJournalStream(qgetenv("JOURNAL_STREAM"), STDERR_FILENO))
        qInstallMessageHandler(sendToJournal);
}

}  // namespace qv
