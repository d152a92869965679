#pragma once
// The two recordset types on an SQLCipher connection (see DatabaseEngine.h):
// a Snapshot holds a copy of the records read when it was opened; a Dynaset
// keeps its query and reads the tables anew for every search or move.

#include "db/DatabaseEngine.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace qv::platform {

struct SqlCipherConnection;

// Field access shared by both types: names, the current record, open state.
class SqlCipherRecordsetBase : public db::Recordset {
public:
    int fieldCount() const override;
    QString fieldName(int index) const override;
    Variant field(int index) const override;
    Variant field(const QString& name) const override;
    bool isOpen() const override;
    void close() override;

protected:
    explicit SqlCipherRecordsetBase(std::shared_ptr<SqlCipherConnection> connection);
    void checkOpen() const;
    // The current record; db::DbError NoCurrentRecord when there is none.
    virtual const std::vector<Variant>& currentRecord() const = 0;

    std::shared_ptr<SqlCipherConnection> connection_;
    QStringList names_;

private:
    bool open_ = true;
};

class SqlCipherSnapshot : public SqlCipherRecordsetBase {
public:
    // Runs the query and copies its records; db::DbError as SqlCipherStatement.
    SqlCipherSnapshot(std::shared_ptr<SqlCipherConnection> connection, const QString& sql, const db::DbParams& params);

    db::RecordsetType type() const override { return db::RecordsetType::Snapshot; }
    std::int32_t recordCount() override;
    bool bof() const override;
    bool eof() const override;
    void moveFirst() override;
    void moveLast() override;
    void moveNext() override;
    void movePrevious() override;
    void findFirst(const QString& criterion, const db::DbParams& params) override;
    bool noMatch() const override;

protected:
    const std::vector<Variant>& currentRecord() const override;

private:
    void moveTo(qsizetype position);

    std::vector<std::vector<Variant>> rows_;
    qsizetype position_ = 0;  // -1: before the first, rows_.size(): after the last
};

class SqlCipherDynaset : public SqlCipherRecordsetBase {
public:
    // Runs the query once for its fields and first record.
    SqlCipherDynaset(std::shared_ptr<SqlCipherConnection> connection, const QString& sql, const db::DbParams& params);

    db::RecordsetType type() const override { return db::RecordsetType::Dynaset; }
    std::int32_t recordCount() override;
    bool bof() const override;
    bool eof() const override;
    void moveFirst() override;
    void moveLast() override;
    void moveNext() override;
    void movePrevious() override;
    void findFirst(const QString& criterion, const db::DbParams& params) override;
    bool noMatch() const override;

protected:
    const std::vector<Variant>& currentRecord() const override;

private:
    // The first record of "SELECT * FROM (<query>) <condition>".
    std::optional<std::vector<Variant>> firstRecord(const QString& condition, const db::DbParams& conditionParams);

    QString sql_;
    db::DbParams params_;
    std::optional<std::vector<Variant>> current_;
    std::optional<std::int32_t> count_;
    bool noMatch_ = false;
};

}  // namespace qv::platform
