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

TEST(AnimationClips, EveryClipLiesBesideTheBuiltServerAndPlaysAtTheStripSize)
{
    ASSERT_TRUE(qv::test::ensureWidgetsApplication());
    const QSize strip(285, 45);  // 4275 x 675 twips at 96 DPI
    static const char* const clips[] = {"qvMove.Avi", "qvDel.Avi",   "qvWork.Avi", "qvIns.Avi",
                                        "qvCopy.Avi", "qvPrint.Avi", "qvFind.Avi", "qvOver.Avi"};
    for (const char* clip : clips) {
        const QString path = QDir(builtServerDir()).filePath(QLatin1String(clip));
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(QFileInfo(path).isFile());

        // The suffix names no image format: the server may leave the format
        // to be found from the content, or name it.
        for (const QByteArray& format : {QByteArray(), QByteArray("gif")}) {
            SCOPED_TRACE(format.isEmpty() ? "format from the content" : "format gif");
            QMovie movie(path, format);
            ASSERT_TRUE(movie.isValid()) << movie.lastErrorString().toStdString();
            const int frames = movie.frameCount();
            EXPECT_GT(frames, 1);
            for (int i = 0; i < frames; ++i) {
                ASSERT_TRUE(movie.jumpToFrame(i)) << "frame " << i;
                const QSize size = movie.currentImage().size();
                EXPECT_EQ(size, strip) << "frame " << i << " is " << size.width() << " x " << size.height();
            }
        }
    }
}

}  // namespace
