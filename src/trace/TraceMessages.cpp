/*
 * Chains a Qt message handler in front of the one installed before it: forwardWarningsToTrace
 * installs forward once and afterwards only swaps the target TraceLog, and forward copies
 * qualifying messages into that log before passing every message on to the previous handler.
 */
#include "trace/TraceMessages.h"

#include "trace/TraceLog.h"

#include <QtGlobal>

#include <cstring>

namespace qv::trace {

namespace {

QtMessageHandler previousHandler = nullptr;
TraceLog* target = nullptr;

bool isOurs(const char* category) { return category && std::strncmp(category, "qv.", 3) == 0; }

bool isWarningOrWorse(QtMsgType type) { return type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg; }

void forward(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Writing the trace reads settings, which may log in turn: that second
    // message goes only where messages went before.
    static bool forwarding = false;
    // Only warning, critical and fatal messages whose category begins with "qv." pass, and none
    // while a forwarded message is still being written.
    if (target && isWarningOrWorse(type) && isOurs(context.category) && !forwarding) {
        forwarding = true;
        if (target->ProgDebug_IsOn())
            target->ProgDebug_Text(0, traceLineOfMessage(context.category, type != QtWarningMsg, text));
        forwarding = false;
    }
    if (previousHandler)
        previousHandler(type, context, text);
}

}  // namespace

QString traceLineOfMessage(const char* category, bool critical, const QString& text)
{
    return QString::fromLatin1(category) + (critical ? QStringLiteral(" (critical): ") : QStringLiteral(": ")) + text;
}

void forwardWarningsToTrace(TraceLog* log)
{
    static bool installed = false;
    // The target changes on every call, so nullptr stops the forwarding while the handler stays
    // installed.
    target = log;
    if (installed || !log)
        return;
    installed = true;
    previousHandler = qInstallMessageHandler(forward);
}

}  // namespace qv::trace
