/*
 * Implements OpenDatabase's retry loop and the two close wrappers. attempt() turns one engine call
 * into a pointer plus an ErrState, and waitAndIdle() spaces the attempts out with the injected
 * Wait and two engine idle calls. OpenDatabase() runs them under a ScopedHourglass, then makes one
 * final attempt that either throws or is trapped, depending on bRaiseError.
 */
#include "db/DatabaseConstants.h"

#include "db/DatabasePassword.h"
#include "trace/TraceLog.h"

#include <thread>

namespace qv::db {

namespace {

const QString kModule = QStringLiteral("DatabaseConstants");
constexpr int kAttempts = 3;

}  // namespace

DatabaseConstants::DatabaseConstants(DatabaseEngine& engine, trace::TraceLog& trace, Settings* settings,
                                     OpenRetryTiming timing, Wait wait, Hourglass* hourglass)
    : engine_(engine), trace_(trace), settings_(settings), timing_(timing), wait_(std::move(wait)), hourglass_(hourglass)
{
    // An empty Wait is replaced by a sleep, so wait_ can be called without a check.
    if (!wait_)
        wait_ = [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); };
}

// Failure style of one attempt: the engine's error is caught into err.
DatabasePtr DatabaseConstants::attempt(const QString& sDBName, bool bExclusive, bool vReadOnly, const QString& connect,
                                       ErrState& err)
{
    // Cleared first so an error from an earlier attempt never survives a successful one. Only
    // DbError and AutomationError are caught; any other exception leaves OpenDatabase.
    err.clear();
    try {
        return engine_.openDatabase(sDBName, bExclusive, vReadOnly, connect);
    } catch (const db::DbError& e) {
        err = e.errState();
    } catch (const AutomationError& e) {
        err = ErrState{e.number(), e.description(), QString()};
    }
    return nullptr;
}

void DatabaseConstants::waitAndIdle(int attemptNumber)
{
    ErrState idleErr;
    wait_(attemptNumber * timing_.freeLocksStep);
    try {
        // Both idle calls run even when the first throws; if both fail, only the second error is
        // traced. With the defaults and n = 2: wait 200 ms, free locks, wait 400 ms, refresh the
        // cache.
        engine_.idle(db::IdleOption::FreeLocks);
    } catch (const db::DbError& e) {
        idleErr = e.errState();
    }
    wait_(attemptNumber * timing_.refreshCacheStep);
    try {
        engine_.idle(db::IdleOption::RefreshCache);
    } catch (const db::DbError& e) {
        idleErr = e.errState();
    }
    if (idleErr.isSet())
        trace_.ProgDebug_Error(idleErr, kModule, QStringLiteral("OpenDatabase2 Idle ") + QString::number(attemptNumber));
}

DatabasePtr DatabaseConstants::OpenDatabase(const QString& sDBName, bool bExclusive, bool vReadOnly,
                                            const QString& vConnect, bool bRaiseError, ErrState* lastError)
{
    // Failure style: trace and return the failure value (no object).
    if (sDBName.isEmpty()) {
        trace_.ProgDebug_Text(0, QStringLiteral("Für OpenDatabase wurde kein DB-Name gesetzt."));
        return nullptr;
    }
    // Only the exact text ";pwd=" is completed; ";PWD=" or ";pwd=x" pass through unchanged.
    const QString connect = vConnect == QLatin1String(";pwd=") ? vConnect + standardPassword(settings_) : vConnect;

    DatabasePtr db;
    ErrState err;
    {
        // The hourglass covers the three looped attempts and their waits, and is gone before the
        // final attempt.
        const ScopedHourglass hourglass(hourglass_);
        for (int n = 1; n <= kAttempts; ++n) {
            db = attempt(sDBName, bExclusive, vReadOnly, connect, err);
            // attempt() sets err only when it catches, so a returned object always comes with err
            // clear; the else branch below is the engine giving null without throwing.
            if (db && !err.isSet())
                break;
            if (err.isSet())
                trace_.ProgDebug_Error(err, kModule, QStringLiteral("OpenDatabase2 ") + QString::number(n));
            else
                trace_.ProgDebug_Text(0, QStringLiteral("OpenDatabase gibt Nothing zurück, Err.Nummber ist jedoch 0."));
            // The waits follow every failed attempt, the third included, before the final attempt
            // below.
            waitAndIdle(n);
        }
    }
    if (!db) {
        if (bRaiseError)
            return engine_.openDatabase(sDBName, bExclusive, vReadOnly, connect);  // not trapped
        db = attempt(sDBName, bExclusive, vReadOnly, connect, err);
        if (!db && trace_.ProgDebug_IsOn())
            trace_.ProgDebug_Write(QStringLiteral("DB '") + sDBName + QStringLiteral("' konnte nicht geöffnet werden.")
                                       + trace_.ProgDebug_ErrorText(err, kModule, QStringLiteral("OpenDatabase")),
                                   0, 0);
    }
    if (lastError)
        *lastError = db ? ErrState{} : err;
    return db;
}

void DatabaseConstants::DBW_RecSetClose(RecordsetPtr& rs)
{
    if (!rs) {
        trace_.ProgDebug_Text(0, QStringLiteral("DBW_RecSetClose - Recordset is Nothing"));
        return;
    }
    rs->close();
}

void DatabaseConstants::DBW_DBClose(DatabasePtr& db)
{
    if (!db) {
        trace_.ProgDebug_Text(0, QStringLiteral("DBW_DBClose - Database is Nothing"));
        return;
    }
    db->close();
}

}  // namespace qv::db
