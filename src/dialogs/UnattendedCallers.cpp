/*
 * Keeps the set of clients that declared themselves unattended, and routes each message box by the
 * current task's owner either to the display or to the unattended answer.
 */
#include "dialogs/UnattendedCallers.h"

#include "core/Tasks.h"

namespace qv {

void UnattendedCallers::declare(const QString& client, bool unattended)
{
    // An empty name, which is the server's own work, is never recorded.
    if (client.isEmpty())
        return;
    if (unattended)
        clients_.insert(client);
    else
        clients_.remove(client);
}

bool UnattendedCallers::current() const
{
    const QString owner = tasks::currentOwner();
    return !owner.isEmpty() && clients_.contains(owner);
}

int CallerMessageBox::show(const QString& text, const QString& title, int style)
{
    if (!callers_.current())
        return shown_.show(text, title, style);
    const int answer = unattended_.show(text, title, style);
    if (told_)
        told_(tasks::currentOwner(), text, title, style, answer);
    return answer;
}

}  // namespace qv
