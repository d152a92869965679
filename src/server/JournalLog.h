#pragma once
// The server's log lines in the journal. When systemd runs the server (its
// user unit), standard error is a stream into the journal and every line
// would lose its priority and logging category there; sent with
// sd_journal_send they keep both (`journalctl --user -u qv_Runtime -p warning`,
// field QT_CATEGORY). Anywhere else the lines go to standard error as before.

#include <QByteArray>

namespace qv {

// True when `journalStream` (the value of $JOURNAL_STREAM, "device:inode")
// names the file that `fd` is open on.
bool isJournalStream(const QByteArray& journalStream, int fd);

// Installs the journal handler for Qt's messages when standard error is the
// journal; otherwise leaves Qt's handler alone. Call before anything logs.
void logToJournalWhenStderrIsIt();

}  // namespace qv
