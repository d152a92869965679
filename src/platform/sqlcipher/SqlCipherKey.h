#pragma once
// Keys and file checks of the SQLCipher engine: the password as bytes that
// are wiped when no longer needed, keying a connection, and telling a plain
// SQLite file from an encrypted one.

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace qv::platform {

// The UTF-8 bytes of a password; overwritten with zeros on destruction.
class SecretBytes {
public:
    explicit SecretBytes(const QString& password);
    ~SecretBytes();
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;

    const char* data() const { return bytes_.constData(); }
    int size() const { return int(bytes_.size()); }
    bool isEmpty() const { return bytes_.isEmpty(); }

private:
    QByteArray bytes_;
};

// True when the file starts with the header of an unencrypted SQLite
// database.
bool hasPlainHeader(const QString& path);

// Keys the connection with password (nothing for an empty one). Returns the
// SQLite result code.
int applyKey(sqlite3* db, const QString& password);

// Reads the first page through the connection: the check that the key fits
// (SQLCipher only finds out on the first read). db::DbError on failure:
// NotValidPassword, FileInUse, ...
void verifyReadable(sqlite3* db, const QString& path);

// A salted digest of a password, so that a connection can check a password
// later (when it is to be changed) without keeping the password itself.
struct PasswordDigest {
    static PasswordDigest of(const QString& password);
    bool matches(const QString& password) const;

    QByteArray salt;
    QByteArray digest;
};

}  // namespace qv::platform
