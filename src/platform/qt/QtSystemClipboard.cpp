#include "platform/qt/QtSystemClipboard.h"

#include "core/AutomationError.h"

#include <QClipboard>
#include <QGuiApplication>

namespace qv::platform {

namespace {

QClipboard& clipboard()
{
    QClipboard* c = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
    if (!c)
        throw AutomationError(vberr::NotSupportedAction, QStringLiteral("The desktop's clipboard is not available"));
    return *c;
}

}  // namespace

void QtSystemClipboard::setPlainText(const QString& text)
{
    QClipboard& c = clipboard();
    c.clear();
    c.setText(text);
}

QString QtSystemClipboard::plainText() { return clipboard().text(); }

}  // namespace qv::platform
