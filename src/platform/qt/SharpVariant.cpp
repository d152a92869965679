#include "platform/qt/SharpVariant.h"

#include <QFileInfo>

namespace qv::platform {

QString sharpVariant(const QString& path, qreal pixelRatio)
{
    if (pixelRatio < 1.5)
        return {};
    const QFileInfo plain(path);
    const QString suffix = plain.suffix().isEmpty() ? QString() : QLatin1Char('.') + plain.suffix();
    const QString sharp = plain.path() + QLatin1Char('/') + plain.completeBaseName() + QLatin1String("@2x") + suffix;
    return QFileInfo(sharp).isFile() ? sharp : QString();
}

}  // namespace qv::platform
