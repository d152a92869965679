/*
 * Implements password bytes that wipe themselves, the keying of a connection, the plain-header
 * test, the first-read check, and the salted SHA-256 password digests that newPassword checks.
 */
#include "platform/sqlcipher/SqlCipherKey.h"

#include "platform/sqlcipher/SqlCipherConnection.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>

namespace qv::platform {

SecretBytes::SecretBytes(const QString& password) : bytes_(password.toUtf8()) {}

SecretBytes::~SecretBytes()
{
    // Through a volatile pointer, so the compiler cannot drop the stores.
    volatile char* p = bytes_.data();
    for (qsizetype i = 0; i < bytes_.size(); ++i)
        p[i] = 0;
}

bool hasPlainHeader(const QString& path)
{
    static const QByteArray header("SQLite format 3\0", 16);
    QFile f(path);
    // An unreadable or short file counts as not plain, so openDatabase treats it as encrypted.
    return f.open(QIODevice::ReadOnly) && f.read(header.size()) == header;
}

int applyKey(sqlite3* db, const QString& password)
{
    if (password.isEmpty())
        return SQLITE_OK;
    const SecretBytes key(password);
    return sqlite3_key(db, key.data(), key.size());
}

void verifyReadable(sqlite3* db, const QString& path)
{
    // A wrong key surfaces here as SQLITE_NOTADB, which sqliteError reports as NotValidPassword.
    const int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw sqliteError(db, rc, path);
}

namespace {
QByteArray saltedDigest(const QByteArray& salt, const QString& password)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(salt);
    const SecretBytes key(password);
    hash.addData(QByteArrayView(key.data(), key.size()));
    return hash.result();
}
}  // namespace

PasswordDigest PasswordDigest::of(const QString& password)
{
    PasswordDigest d;
    d.salt.resize(16);
    // Sixteen random bytes are written as four 32-bit words. Each call draws a new salt, so two
    // digests of one password differ, and only matches can compare them.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(d.salt.data()), 4);
    d.digest = saltedDigest(d.salt, password);
    return d;
}

bool PasswordDigest::matches(const QString& password) const
{
    return saltedDigest(salt, password) == digest;
}

}  // namespace qv::platform
