// A second process for the settings-engine tests: writes `count` keys
// "<keyprefix><i>" = "<keyprefix>-value-<i>" into one group of a settings
// file, one engine write each, as another program of the suite would.
//
//   qv_profile_writer <path> <group> <keyprefix> <count>
//
// Exit code 0 when every write succeeded, 1 when one failed, 2 on bad usage.

#include "config/ProfileFile.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <path> <group> <keyprefix> <count>\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString group = QString::fromLocal8Bit(argv[2]);
    const QString prefix = QString::fromLocal8Bit(argv[3]);
    const int count = std::atoi(argv[4]);
    for (int i = 0; i < count; ++i) {
        const QString key = prefix + QString::number(i);
        if (!qv::profile::writeString(path, group, key, prefix + QStringLiteral("-value-") + QString::number(i))) {
            std::fprintf(stderr, "write of %s failed\n", qPrintable(key));
            return 1;
        }
    }
    return 0;
}
