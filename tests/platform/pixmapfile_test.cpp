// Picture files at a screen's density: the artwork's @2x files are chosen for
// ratios above 1 and keep the logical size of their 1x files.
#include "platform/pixmapfile.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "platform/picture.h"
#include "support/namedrows.h"
#include "support/samepixels.h"

namespace {

using testsupport::PrintTo;
using testsupport::samePixels;

struct Case {
    const char* name;
    const char* path;
    qreal ratio;
    const char* expectedFile;  // the file whose pixels are read
    qreal expectedRatio;
};

class PixmapFile : public ::testing::TestWithParam<Case> {};

TEST_P(PixmapFile, ReadsTheFileForTheRatio) {
    const Case& c = GetParam();
    EXPECT_EQ(platform::fileForRatio(c.path, c.ratio), QString(c.expectedFile));
    const QPixmap pixmap = platform::loadPixmap(c.path, c.ratio);
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_EQ(pixmap.devicePixelRatio(), c.expectedRatio);
    // Whichever file is read, the picture covers the 1x file's size.
    EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), QImage(c.path).size());
    EXPECT_TRUE(samePixels(pixmap.toImage(), QImage(c.expectedFile)));
}

INSTANTIATE_TEST_SUITE_P(
    PixmapFile, PixmapFile,
    ::testing::Values(Case{"OneReadsThe1xFile", ":/art/skin.png", 1, ":/art/skin.png", 1},
                      Case{"TwoReadsThe2xFile", ":/art/skin.png", 2, ":/art/skin@2x.png", 2},
                      Case{"AFractionAboveOneReadsThe2xFile", ":/art/crossl3.png", 1.25,
                           ":/art/crossl3@2x.png", 2},
                      Case{"ThreeReadsThe2xFileToo", ":/art/user.png", 3, ":/art/user@2x.png", 2},
                      // The application icon has no @2x file: it comes in sizes of its own.
                      Case{"WithoutA2xFileReadsThe1xFile", ":/icons/48x48/apps/parlomine.png", 2,
                           ":/icons/48x48/apps/parlomine.png", 1}),
    testsupport::RowName());

TEST(PixmapFile, NamesOnDiskAndMissingFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A dot in the folder's name and in the picture's own: the @2x goes before the last suffix.
    ASSERT_TRUE(QDir(dir.path()).mkdir("v1.0"));
    const QString base = dir.filePath("v1.0/logo.small.png");
    QImage(4, 4, QImage::Format_RGB32).save(base);
    EXPECT_EQ(platform::fileForRatio(base, 2), base);  // no @2x beside it yet
    QImage(8, 8, QImage::Format_RGB32).save(dir.filePath("v1.0/logo.small@2x.png"));
    EXPECT_EQ(platform::fileForRatio(base, 2), dir.filePath("v1.0/logo.small@2x.png"));
    // A name that is already the 2x one is read as it is.
    EXPECT_EQ(platform::fileForRatio(dir.filePath("v1.0/logo.small@2x.png"), 2),
              dir.filePath("v1.0/logo.small@2x.png"));
    EXPECT_TRUE(platform::loadPixmap(dir.filePath("nothing.png"), 2).isNull());
}

// A picture from a 2x file lays out at its 1x size and hands out all its
// pixels: the list asks for device pixels and gets them unscaled.
TEST(PixmapFile, PictureOfA2xFileKeepsTheLogicalSize) {
    const platform::Picture picture =
        platform::Picture::fromPixmap(platform::loadPixmap(":/art/user.png", 2));
    EXPECT_EQ(picture.size(), QSize(46, 48));
    EXPECT_EQ(picture.toPixmap().size(), QSize(92, 96));
    EXPECT_EQ(picture.toPixmap().devicePixelRatio(), 2.0);
    EXPECT_TRUE(samePixels(picture.toPixmap(QSize(92, 96)).toImage(), QImage(":/art/user@2x.png")));
    EXPECT_EQ(picture.toPixmap(QSize(46, 48)).size(), QSize(46, 48));  // made smaller
    // At 1x (this test program's screen) a picture file is read as it is.
    const platform::Picture plain = platform::Picture::fromFile(":/art/user.png");
    EXPECT_EQ(plain.size(), QSize(46, 48));
    EXPECT_EQ(plain.toPixmap().devicePixelRatio(), 1.0);
    EXPECT_EQ(plain.source(), ":/art/user.png");
}

}  // namespace
