#pragma once
// A failure of the database engine. The numbers are those the suite's
// support notes know from the engine the suite used before (3024 file not
// found, 3031 not a valid password, 3045 file in use, ...); the description
// says in plain words what went wrong and never carries a password or a
// connect text. It is an AutomationError, so where a caller lets it through
// it reaches the client as the error of its call.

#include "core/AutomationError.h"
#include "core/ErrState.h"

#include <QString>

namespace qv::db {

namespace dberr {
constexpr int EngineError = 3000;         // anything the others do not cover
constexpr int NoCurrentRecord = 3021;
constexpr int DuplicateValue = 3022;
constexpr int FileNotFound = 3024;
constexpr int ReadOnly = 3027;
constexpr int NotValidPassword = 3031;
constexpr int DiskError = 3043;
constexpr int FileInUse = 3045;
constexpr int CannotOpen = 3051;
constexpr int TooFewParameters = 3061;
constexpr int SqlError = 3075;            // the SQL text cannot be run as written
constexpr int DatabaseExists = 3204;
constexpr int NotSupported = 3251;
constexpr int ItemNotFound = 3265;
constexpr int UnrecognizedFormat = 3343;
constexpr int ObjectClosed = 3420;
constexpr int TypeMismatch = 3464;
}  // namespace dberr

class DbError : public AutomationError {
public:
    static constexpr const char* kSource = "SQLCipher";

    DbError(int number, const QString& description) : AutomationError(number, description) {}

    QString source() const { return QString::fromLatin1(kSource); }
    // The error as the server's pending error (number, description, source).
    ErrState errState() const { return ErrState{number(), description(), source()}; }
};

}  // namespace qv::db
