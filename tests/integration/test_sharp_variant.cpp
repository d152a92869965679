// Which file a picture or clip is shown from on a screen of a given pixel
// ratio: the name@2x sibling from 1.5 on where there is one, else the file
// itself (an empty answer).

#include "platform/qt/SharpVariant.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using qv::platform::sharpVariant;

TEST(SharpVariant, TheSiblingDrawnAtTwiceTheResolutionFromAPixelRatioOfOneAndAHalf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"qvCopy.Avi", "qvCopy@2x.Avi", "Kunde.v2.png", "Kunde.v2@2x.png", "plain.png"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const struct {
        const char* file;
        qreal ratio;
        const char* expected;  // empty: the file itself
    } cases[] = {
        {"qvCopy.Avi", 1.0, ""},
        {"qvCopy.Avi", 1.25, ""},
        {"qvCopy.Avi", 1.5, "qvCopy@2x.Avi"},
        {"qvCopy.Avi", 2.0, "qvCopy@2x.Avi"},
        {"Kunde.v2.png", 2.0, "Kunde.v2@2x.png"},  // only the last suffix gives way
        {"plain.png", 2.0, ""},                     // no sibling
        {"missing.png", 2.0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.ratio));
        const QString expected = *c.expected ? dir.filePath(QLatin1String(c.expected)) : QString();
        EXPECT_EQ(sharpVariant(dir.filePath(QLatin1String(c.file)), c.ratio), expected);
    }
}
