#pragma once
// The logged-in user as one application recorded it for all the others:
// process-wide, kept in memory only, forgotten when the server ends. The
// password is never logged or traced.

#include <QString>

#include <cstdint>

namespace qv {

struct CurrentUser {
    QString sUserName;
    std::int32_t lUserId = 0;
    QString sUserPasswort;

    // Replaces all three fields at once. Returns false in every case: clients
    // have always received False here and must not start to depend on it.
    bool SetUser(const QString& name, std::int32_t id, const QString& password);
};

// The one record of the running process (modUser).
CurrentUser& currentUser();

}  // namespace qv
