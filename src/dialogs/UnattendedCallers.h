#pragma once
// The clients that have said nobody watches them (a script, a cron job, a CI
// run): the boxes their calls raise are answered as without a display, at
// once with the default button and logged, while every other client's boxes
// show as usual. A call is recognised by the owner of its task
// (core/Tasks.h), the client whose call it is.

#include "core/MessageBox.h"
#include "dialogs/UnattendedMessageBox.h"

#include <QSet>
#include <QString>

#include <functional>

namespace qv {

class UnattendedCallers {
public:
    // `client` as the tasks name it (a unique bus name, a direct
    // connection's name); the server's own work has no client and never is.
    void declare(const QString& client, bool unattended);
    void forget(const QString& client) { clients_.remove(client); }
    bool contains(const QString& client) const { return clients_.contains(client); }
    // True when the running task is a call of such a client.
    bool current() const;

private:
    QSet<QString> clients_;
};

// The server's message box: the one of the display for everyone but the
// unattended clients, whose boxes are answered as UnattendedMessageBox does
// and reported to the client itself (a script prints what nobody saw).
class CallerMessageBox : public MessageBox {
public:
    using Told = std::function<void(const QString& client, const QString& text, const QString& title, int style, int answer)>;

    CallerMessageBox(MessageBox& shown, const UnattendedCallers& callers, Told told = {})
        : shown_(shown), callers_(callers), told_(std::move(told))
    {
    }
    int show(const QString& text, const QString& title, int style) override;

private:
    MessageBox& shown_;
    const UnattendedCallers& callers_;
    Told told_;
    UnattendedMessageBox unattended_;
};

}  // namespace qv
