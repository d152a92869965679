// The boxes of clients that said nobody watches them: answered at once as
// without a display and logged, while the box of every other call, and of
// the server's own work, shows as usual.

#include "LogCapture.h"

#include "core/MessageBoxStyle.h"
#include "core/Tasks.h"
#include "dialogs/UnattendedCallers.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

// A display's box: notes what it showed and answers with Retry.
struct ShownBox : MessageBox {
    QStringList shown;
    int show(const QString& text, const QString&, int) override
    {
        shown << text;
        return mb::ResultRetry;
    }
};

// Catches a box of an unattended client waiting for a person (its call
// would hang a script) or answered without telling it, another client's or
// the server's own box answered unseen, and a client that left (or took it
// back) staying unattended.
TEST(UnattendedCallers, OnlyTheDeclaredClientsBoxesAreAnsweredUnseen)
{
    UnattendedCallers callers;
    callers.declare(QStringLiteral(":1.7"), true);
    callers.declare(QStringLiteral("peer:2"), true);
    callers.declare(QStringLiteral("peer:2"), false);
    callers.declare(QStringLiteral(":1.9"), true);
    callers.forget(QStringLiteral(":1.9"));
    callers.declare(QString(), true);  // the server's own work never is

    ShownBox display;
    QStringList told;  // what the clients were told of boxes answered unseen
    CallerMessageBox box(display, callers, [&](const QString& client, const QString& text, const QString&, int, int answer) {
        told << QStringLiteral("%1 %2 %3").arg(client, text).arg(answer);
    });
    const int retryCancel = mb::RetryCancel | mb::Critical;  // Retry is the default: unseen it is Cancel

    const struct {
        const char* what;
        bool inTask;
        const char* owner;
        int answer;
        bool shown;
    } cases[] = {
        {"the unattended client", true, ":1.7", mb::ResultCancel, false},
        {"another client", true, ":1.8", mb::ResultRetry, true},
        {"a client that took it back", true, "peer:2", mb::ResultRetry, true},
        {"a client that left", true, ":1.9", mb::ResultRetry, true},
        {"the server's own work", true, "", mb::ResultRetry, true},
        {"outside any task", false, "", mb::ResultRetry, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        display.shown.clear();
        told.clear();
        LogCapture log;
        int answer = 0;
        const auto ask = [&] { answer = box.show(QStringLiteral("Datei fehlt"), QStringLiteral("Titel"), retryCancel); };
        if (c.inTask)
            ASSERT_TRUE(tasks::spawn(QLatin1String(c.owner), ask));
        else
            ask();
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(display.shown.size(), c.shown ? 1 : 0);
        // What nobody saw is in the log.
        const bool logged = !log.warnings().isEmpty() && log.warnings().front().text.contains(QLatin1String("Datei fehlt"));
        EXPECT_EQ(logged, !c.shown);
        // ... and the client whose call it was is told, nobody else.
        EXPECT_EQ(told, c.shown ? QStringList() : QStringList{QStringLiteral("%1 Datei fehlt %2").arg(QLatin1String(c.owner)).arg(c.answer)});
    }
}

}  // namespace
}  // namespace qv::test
