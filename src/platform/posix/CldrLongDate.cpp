#include "platform/posix/CldrLongDate.h"

#include <QLocale>

namespace qv {

QString cldrLongDateFormat(const QString& name)
{
    const QLocale locale(name);
    // An unknown name gives Qt's C locale, whose format is no language's.
    if (locale.language() == QLocale::C)
        return {};
    return locale.dateFormat(QLocale::LongFormat);
}

}  // namespace qv
