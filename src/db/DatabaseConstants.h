#pragma once
// The module DatabaseConstants: the three wrappers through which the server
// opens and closes its databases.
//
// OpenDatabase opens a database file with the suite's standard password
// (see DatabasePassword.h), tries three times with growing waits between the
// attempts (a file another program has locked for a moment, or a slow
// network drive) and traces what went wrong. Failure style: trace and return
// the failure value (no object), unless the caller asks for the engine's
// error. The waits block the server's thread on purpose: no other client's
// call is served while an open is retried.
//
// The close wrappers trace when they are handed no object; errors of the
// close itself (closing twice) are not trapped and reach the caller as
// db::DbError.

#include "core/ErrState.h"
#include "db/DatabaseEngine.h"
#include "db/Hourglass.h"

#include <QString>

#include <chrono>
#include <functional>

namespace qv {

class Settings;

namespace trace {
class TraceLog;
}

namespace db {

// After failed attempt n OpenDatabase waits n x freeLocksStep, lets the
// engine free its locks, waits n x refreshCacheStep and lets it refresh its
// cache: 300, 600 and 900 ms after attempts 1 to 3 with the defaults.
struct OpenRetryTiming {
    std::chrono::milliseconds freeLocksStep{100};
    std::chrono::milliseconds refreshCacheStep{200};
};

class DatabaseConstants {
public:
    // How a wait is done; the default sleeps on the calling thread.
    using Wait = std::function<void(std::chrono::milliseconds)>;

    // settings: where the standard password is read (null: the built-in one);
    // hourglass: shown while an open is retried (null: none).
    DatabaseConstants(DatabaseEngine& engine, trace::TraceLog& trace, Settings* settings, OpenRetryTiming timing = {},
                      Wait wait = {}, Hourglass* hourglass = nullptr);

    // Opens sDBName. vConnect ";pwd=" alone stands for the standard password;
    // any other connect text is used as it is. The completed connect text
    // stays inside: it carries the password.
    //
    // An empty sDBName gives no object at once (one trace line). Otherwise up
    // to three attempts, each failed one traced as the error of
    // "DatabaseConstants"."OpenDatabase2 <n>" and followed by the waits and
    // idle calls of OpenRetryTiming (a failing idle call is traced as
    // "OpenDatabase2 Idle <n>"); the hourglass shows meanwhile. When all three
    // failed, one last attempt: with bRaiseError its DbError is thrown to
    // the caller; without, a failure gives no object and, with tracing on,
    // the line "DB '<name>' konnte nicht geöffnet werden." followed by the
    // error text. lastError (when given) receives the error of the last
    // failed attempt, cleared when an object is returned.
    DatabasePtr OpenDatabase(const QString& sDBName, bool bExclusive, bool vReadOnly, const QString& vConnect,
                             bool bRaiseError, ErrState* lastError = nullptr);

    // Closes rs; with no object only a trace line. The variable keeps its
    // reference. DbError when rs is already closed.
    void DBW_RecSetClose(RecordsetPtr& rs);
    // Closes db; with no object only a trace line. The variable keeps its
    // reference. DbError when db is already closed.
    void DBW_DBClose(DatabasePtr& db);

private:
    DatabasePtr attempt(const QString& sDBName, bool bExclusive, bool vReadOnly, const QString& connect, ErrState& err);
    void waitAndIdle(int attemptNumber);

    DatabaseEngine& engine_;
    trace::TraceLog& trace_;
    Settings* settings_;
    OpenRetryTiming timing_;
    Wait wait_;
    Hourglass* hourglass_;
};

}  // namespace db
}  // namespace qv
