/*
 * Keeps the process's single user record, created on first use; SetUser overwrites it without any
 * check.
 */
#include "system/CurrentUser.h"

namespace qv {

bool CurrentUser::SetUser(const QString& name, std::int32_t id, const QString& password)
{
    sUserName = name;
    lUserId = id;
    sUserPasswort = password;
    return false;
}

CurrentUser& currentUser()
{
    static CurrentUser user;
    return user;
}

}  // namespace qv
