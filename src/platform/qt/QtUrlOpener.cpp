#include "platform/qt/QtUrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace qv::platform {

bool QtUrlOpener::open(const QString& address)
{
    if (address.isEmpty())
        return false;
    QUrl url(address, QUrl::TolerantMode);
    if (url.scheme().isEmpty())
        url = QUrl::fromUserInput(address);
    return url.isValid() && QDesktopServices::openUrl(url);
}

}  // namespace qv::platform
