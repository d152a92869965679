// The animation clips of the progress window as the built server finds them:
// beside its executable, named .Avi but animated GIFs, which QMovie has to
// play at the size of the window's animation strip.

#include "QtApp.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMovie>
#include <QSize>
#include <QString>

#include <gtest/gtest.h>

namespace {

// The server of this build lies in <build>/src, the test binary in <build>/tests.
QString builtServerDir()
{
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../src")).absolutePath();
}

// The clip's frame count, every frame checked to be `size`; -1 when it
// does not play.
int framesAtSize(const QString& path, const QByteArray& format, QSize size)
{
    QMovie movie(path, format);
    EXPECT_TRUE(movie.isValid()) << movie.lastErrorString().toStdString();
    if (!movie.isValid())
        return -1;
    const int frames = movie.frameCount();
    for (int i = 0; i < frames; ++i) {
        EXPECT_TRUE(movie.jumpToFrame(i)) << "frame " << i;
        const QSize got = movie.currentImage().size();
        EXPECT_EQ(got, size) << "frame " << i << " is " << got.width() << " x " << got.height();
    }
    return frames;
}

// Each clip also drawn at twice the resolution for high-resolution screens
// (name@2x.Avi): the same frames at twice the size.
TEST(AnimationClips, EveryClipLiesBesideTheBuiltServerAndPlaysAtTheStripSize)
{
    ASSERT_TRUE(qv::test::ensureWidgetsApplication());
    const QSize strip(285, 45);  // 4275 x 675 twips at 96 DPI
    static const char* const clips[] = {"qvMove", "qvDel", "qvWork", "qvIns", "qvCopy", "qvPrint", "qvFind", "qvOver"};
    for (const char* clip : clips) {
        const QString path = QDir(builtServerDir()).filePath(QLatin1String(clip) + QStringLiteral(".Avi"));
        const QString sharp = QDir(builtServerDir()).filePath(QLatin1String(clip) + QStringLiteral("@2x.Avi"));
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(QFileInfo(path).isFile());
        ASSERT_TRUE(QFileInfo(sharp).isFile());

        // The suffix names no image format: the server may leave the format
        // to be found from the content, or name it.
        for (const QByteArray& format : {QByteArray(), QByteArray("gif")}) {
            SCOPED_TRACE(format.isEmpty() ? "format from the content" : "format gif");
            const int frames = framesAtSize(path, format, strip);
            EXPECT_GT(frames, 1);
            EXPECT_EQ(framesAtSize(sharp, format, strip * 2), frames);
        }
    }
}

}  // namespace
