// The SQL text on its way to the engine: the date literals rewritten (a text
// without '#' stays as it is, a rewritten text has nothing left to rewrite, a
// date read back from its database form is the same date), then prepared on
// an in-memory database with '?' parameters of every kind bound and the rows
// read.

#include "FuzzCheck.h"

#include "platform/sqlcipher/JetSql.h"
#include "platform/sqlcipher/SqlCipherStatement.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <fuzzer/FuzzedDataProvider.h>

using namespace qv;
using qv::fuzz::check;

namespace {

constexpr int kMaxRows = 8;
// A statement is stopped after kProgressCalls * kInstructionsPerCall engine
// instructions (a recursive query would run forever).
constexpr int kInstructionsPerCall = 1000;
constexpr int kProgressCalls = 100;

Variant parameter(FuzzedDataProvider& in)
{
    switch (in.ConsumeIntegralInRange(0, 8)) {
    case 0: return Variant();
    case 1: return Variant::null();
    case 2: return Variant::longValue(in.ConsumeIntegral<std::int32_t>());
    case 3: return Variant::dbl(in.ConsumeFloatingPoint<double>());
    case 4: return Variant::date(in.ConsumeFloatingPoint<double>());
    case 5: return Variant::boolean(in.ConsumeBool());
    case 6: return Variant::object({});
    case 7: return Variant::byte(in.ConsumeIntegral<std::uint8_t>());
    default: return Variant::string(QString::fromStdString(in.ConsumeRandomLengthString(20)));
    }
}

void checkDateLiteral(const QString& inside)
{
    const auto date = platform::parseJetDate(inside);
    if (!date)
        return;
    check(date->isValid(), "a date literal read as an invalid date", inside);
    const QString dbText = platform::dateToDbText(*date);
    check(platform::parseJetDate(dbText) == date, "a date does not read back from its database form", inside + " -> " + dbText);
}

void checkRewrite(const QString& sql)
{
    QString out;
    try {
        out = platform::translateJetSql(sql);
    } catch (const db::DbError&) {
        check(sql.contains(QLatin1Char('#')), "a text without '#' was refused", sql);
        return;
    }
    if (!sql.contains(QLatin1Char('#')))
        check(out == sql, "a text without '#' was changed", sql);
    check(platform::translateJetSql(out) == out, "a rewritten text changes when rewritten again", sql + " -> " + out);
}

int stopRunaway(void* steps)
{
    return ++*static_cast<int*>(steps) > kProgressCalls;
}

sqlite3* openScratchDatabase(int* steps)
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);  // no files from the fuzz input
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1 << 20);
    sqlite3_exec(db,
                 "CREATE TABLE t(d DATE, s TEXT, n INTEGER);"
                 "INSERT INTO t VALUES('2007-12-24 16:05:00', 'x', 1), ('2007-12-24', 'y', 2), ('not a date at all', NULL, 3);",
                 nullptr, nullptr, nullptr);
    sqlite3_progress_handler(db, kInstructionsPerCall, stopRunaway, steps);
    return db;
}

void runStatement(const QString& sql, const db::DbParams& params)
{
    int steps = 0;
    sqlite3* db = openScratchDatabase(&steps);
    try {
        platform::SqlCipherStatement statement(db, QStringLiteral(":memory:"), sql, params);
        statement.columnNames();
        for (int row = 0; row < kMaxRows && statement.step(); ++row)
            statement.row();
    } catch (const db::DbError&) {
    }
    sqlite3_close(db);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    db::DbParams params;
    for (int n = in.ConsumeIntegralInRange(0, 3); n > 0; --n)
        params << parameter(in);
    const QString sql = QString::fromStdString(in.ConsumeRemainingBytesAsString());
    checkDateLiteral(sql);
    checkRewrite(sql);
    runStatement(sql, params);
    return 0;
}
