#pragma once
// The database engine behind the suite's password-protected database files:
// a small object model of a database, its recordsets and the engine itself,
// with what the database wrappers and the translation code need.
//
// SQL texts are the engine's dialect with two additions: a date literal
// #mm/dd/yy hh:mm:ss# (also #mm/dd/yyyy#, #yyyy-mm-dd ...#) stands for that
// date, and every '?' is a parameter taken from the params list in order.
// Text that comes from outside the program (a user's text, a label, a file
// name) always goes in as a parameter, never into the SQL text itself. One
// SQL text is one statement; a second statement behind it is refused.
//
// Parameters and field values are automation Variants: Null and Empty bind
// as NULL; Integer, Long, Byte and Boolean (True is -1) as integers; Single
// and Double as reals; a Date as the text "yyyy-MM-dd HH:mm:ss"; a String as
// text. Reading gives Null, Long (Double when the integer does not fit),
// Double, String, and a Date for a column declared as a date or time whose
// text is a date.
//
// Every operation reports failure by throwing DbError.

#include "core/Variant.h"
#include "db/DbError.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

namespace qv::db {

using DbParams = QList<Variant>;

enum class RecordsetType {
    // Reads the tables as they are at the moment of each search or move:
    // recordCount, moveFirst, findFirst/noMatch and the fields of the
    // current record. This is the type to search a table in.
    Dynaset,
    // A copy of the query's records taken when it is opened: recordCount,
    // all moves, bof/eof and the fields. Cannot be searched.
    Snapshot,
};

enum class IdleOption {
    FreeLocks = 1,     // let go of every read lock a connection still holds
    RefreshCache = 8,  // drop cached pages, so the next read sees the file as it is
};

class Recordset {
public:
    virtual ~Recordset() = default;

    virtual RecordsetType type() const = 0;

    // The number of records of the query. A Dynaset counts when first asked.
    virtual std::int32_t recordCount() = 0;
    // No current record before the first / after the last record. An empty
    // recordset is at both.
    virtual bool bof() const = 0;
    virtual bool eof() const = 0;

    // Moves; DbError NoCurrentRecord when there is nowhere to move (an empty
    // recordset, moveNext at eof, movePrevious at bof). A Dynaset offers only
    // moveFirst (NotSupported for the others).
    virtual void moveFirst() = 0;
    virtual void moveLast() = 0;
    virtual void moveNext() = 0;
    virtual void movePrevious() = 0;

    // Dynaset only: makes the first record that fulfils criterion (an SQL
    // condition over the recordset's fields, '?' for outside text taken from
    // params) the current record. Without a match noMatch() is true and there
    // is no current record. Text comparisons follow the column's collation
    // (the language database declares "Original" COLLATE NOCASE).
    virtual void findFirst(const QString& criterion, const DbParams& params = {}) = 0;
    virtual bool noMatch() const = 0;

    virtual int fieldCount() const = 0;
    virtual QString fieldName(int index) const = 0;
    // A field of the current record, by position (0-based) or by name (any
    // letter case). DbError NoCurrentRecord without a current record,
    // ItemNotFound for an unknown name or position.
    virtual Variant field(int index) const = 0;
    virtual Variant field(const QString& name) const = 0;

    // Closing twice, or using a recordset after it or its database was
    // closed, fails with DbError ObjectClosed.
    virtual bool isOpen() const = 0;
    virtual void close() = 0;
};

using RecordsetPtr = std::shared_ptr<Recordset>;

class Database {
public:
    virtual ~Database() = default;

    // The file path the database was opened with.
    virtual QString name() const = 0;

    virtual RecordsetPtr openRecordset(const QString& sql, const DbParams& params = {},
                                       RecordsetType type = RecordsetType::Dynaset) = 0;
    // Runs one statement that changes data or the schema; returns the number
    // of records it changed.
    virtual std::int32_t execute(const QString& sql, const DbParams& params = {}) = 0;

    // One transaction at a time; closing the database rolls back an open one.
    virtual void beginTrans() = 0;
    virtual void commitTrans() = 0;
    virtual void rollback() = 0;

    // Re-encrypts the file with newPassword after checking oldPassword.
    // DbError NotValidPassword when oldPassword is wrong; NotSupported for a
    // plain (unencrypted) file or an empty new password.
    virtual void newPassword(const QString& oldPassword, const QString& newPassword) = 0;

    virtual bool isOpen() const = 0;
    // Closes the database and with it its recordsets.
    virtual void close() = 0;
};

using DatabasePtr = std::shared_ptr<Database>;

class DatabaseEngine {
public:
    virtual ~DatabaseEngine() = default;

    // Opens an existing database file. connect is the connect text: its
    // ";pwd=<password>" part (any letter case, up to the next ';') is the
    // password; a plain (unencrypted) file opens whatever the password.
    // exclusive: no other connection may read or write the file while this
    // one is open. Fails with DbError FileNotFound (no file is created),
    // NotValidPassword (wrong password, or not a database at all),
    // UnrecognizedFormat, FileInUse (locked by another connection),
    // CannotOpen.
    virtual DatabasePtr openDatabase(const QString& path, bool exclusive, bool readOnly, const QString& connect) = 0;

    // Creates a new, empty database file, encrypted with the connect text's
    // password (plain when it has none). DbError DatabaseExists when the
    // file is there.
    virtual DatabasePtr createDatabase(const QString& path, const QString& connect) = 0;

    // The engine's idle call, for every open database of this engine.
    virtual void idle(IdleOption option) = 0;
};

}  // namespace qv::db
