/*
 * Normalizes the trimmed address into a URL and reports whether the desktop opened it.
 */
#include "platform/qt/QtBrowser.h"

#include <QDesktopServices>
#include <QUrl>

namespace qv::platform {

bool openInBrowser(const QString& address)
{
    const QUrl url = QUrl::fromUserInput(address.trimmed());
    return url.isValid() && QDesktopServices::openUrl(url);
}

}  // namespace qv::platform
