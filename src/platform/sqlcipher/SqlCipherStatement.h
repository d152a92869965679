#pragma once
// One prepared SQLCipher statement: the SQL text checked to be a single
// statement with anonymous '?' parameters only, the date literals rewritten,
// the parameters bound, and the columns read as automation Variants.

#include "db/DatabaseEngine.h"

#include <QStringList>

#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace qv::platform {

class SqlCipherStatement {
public:
    // db::DbError SqlError when the text holds more than one statement, uses
    // named or numbered parameters, or cannot be prepared; TooFewParameters
    // when the number of '?' and of params differ; TypeMismatch for a
    // parameter without a database form (an object, an array, an error).
    SqlCipherStatement(sqlite3* db, const QString& path, const QString& sql, const db::DbParams& params);
    SqlCipherStatement(const SqlCipherStatement&) = delete;
    SqlCipherStatement& operator=(const SqlCipherStatement&) = delete;

    // True when a row is ready, false when the statement is done.
    bool step();
    QStringList columnNames() const;
    std::vector<Variant> row() const;

private:
    Variant value(int column) const;

    sqlite3* db_;
    QString path_;
    // Finalized also when the constructor refuses the statement after
    // preparing it: an unfinalized statement keeps the connection, and so
    // the file and its locks, open after the database is closed.
    struct Finalize {
        void operator()(sqlite3_stmt* stmt) const;
    };
    std::unique_ptr<sqlite3_stmt, Finalize> stmt_;
};

}  // namespace qv::platform
