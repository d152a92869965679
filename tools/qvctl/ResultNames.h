#pragma once
// The names of the message-box results, as qvctl prints them.

#include "Output.h"

#include <QJsonObject>
#include <QString>

#include <cstdint>

namespace qvctl {

inline QString resultName(std::int32_t result)
{
    switch (result) {
    case 1: return QStringLiteral("OK");
    case 2: return QStringLiteral("Cancel");
    case 3: return QStringLiteral("Abort");
    case 4: return QStringLiteral("Retry");
    case 5: return QStringLiteral("Ignore");
    case 6: return QStringLiteral("Yes");
    case 7: return QStringLiteral("No");
    default: return QStringLiteral("?");
    }
}

// "Yes (6)", or {"result": 6, "name": "Yes"}.
inline void printResult(std::int32_t result)
{
    if (printsJson())
        printJson(QJsonObject{{QStringLiteral("result"), result}, {QStringLiteral("name"), resultName(result)}});
    else
        print(QStringLiteral("%1 (%2)").arg(resultName(result)).arg(result));
}

}  // namespace qvctl
