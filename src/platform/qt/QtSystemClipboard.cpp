/*
 * Wraps QClipboard and reports ownership changes. Writing text, or any change of the CLIPBOARD
 * mode, compares ownsClipboard() with the last reported state, and the callback runs only when
 * that state changed. Without a GUI application, reading or writing throws AutomationError.
 */
#include "platform/qt/QtSystemClipboard.h"

#include "core/AutomationError.h"

#include <QClipboard>
#include <QGuiApplication>

namespace qv::platform {

namespace {

QClipboard* clipboardOrNull()
{
    // A plain QCoreApplication has no clipboard, so the cast check yields nullptr instead of
    // calling QGuiApplication::clipboard().
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

QClipboard& clipboard()
{
    QClipboard* c = clipboardOrNull();
    if (!c)
        throw AutomationError(vberr::NotSupportedAction, QStringLiteral("The desktop's clipboard is not available"));
    return *c;
}

}  // namespace

QtSystemClipboard::QtSystemClipboard(std::function<void(bool)> ownershipChanged)
    : ownershipChanged_(std::move(ownershipChanged))
{
    if (QClipboard* c = clipboardOrNull(); c && ownershipChanged_)
        connect(c, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard)
                checkOwnership();
        });
}

void QtSystemClipboard::setPlainText(const QString& text)
{
    QClipboard& c = clipboard();
    c.clear();
    c.setText(text);
    checkOwnership();
}

QString QtSystemClipboard::plainText() { return clipboard().text(); }

void QtSystemClipboard::checkOwnership()
{
    QClipboard* c = clipboardOrNull();
    const bool owned = c && c->ownsClipboard();
    // Without a callback, owned_ never changes and nothing is reported.
    if (owned == owned_ || !ownershipChanged_)
        return;
    owned_ = owned;
    ownershipChanged_(owned);
}

}  // namespace qv::platform
