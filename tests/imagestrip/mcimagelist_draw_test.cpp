// McImageList's design-time drawing, read back from the pixels of its back image,
// and its absence at run time.
#include <gtest/gtest.h>

#include <QPixmap>

#include "imagestrip/mcimagelist.h"

namespace imagestrip {

using platform::Picture;

namespace {

Picture solid(QColor colour) {
    QPixmap pixmap(10, 10);
    pixmap.fill(colour);
    return Picture::fromPixmap(pixmap);
}

QRgb at(const McImageList& strip, int x, int y) {
    return strip.backImage().pixel(x, y) | 0xff000000;
}

const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

bool hasInk(const McImageList& strip, int left, int right, int top, int bottom) {
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (qGray(at(strip, x, y)) < 128) return true;
        }
    }
    return false;
}

}  // namespace

TEST(McImageListDrawing, CellsSideBySideWithTheCurrentOneFramed) {
    McImageList strip(nullptr, false);
    strip.resize(201, 60);
    strip.show();
    for (QColor c : {Qt::red, Qt::green, Qt::blue}) strip.AddNewImage(solid(c));
    strip.setCurrentImage(1);
    const QImage& image = strip.backImage();
    ASSERT_EQ(image.size(), QSize(201, 60));
    const QRgb face = strip.palette().color(QPalette::Button).rgb();
    const int labelTop = 60 - QFontMetrics(strip.font()).height();

    // Cells are 200 / 3 pixels wide: cell 1 spans columns 67 to 133. Its frame
    // (black) encloses the white fill; the pictures sit 2 pixels in.
    EXPECT_EQ(at(strip, 67, 30), kBlack);
    EXPECT_EQ(at(strip, 133, 30), kBlack);
    EXPECT_EQ(at(strip, 100, 0), kBlack);
    EXPECT_EQ(at(strip, 100, 59), kBlack);
    EXPECT_EQ(at(strip, 68, 30), kWhite);
    EXPECT_EQ(at(strip, 100, 1), kWhite);
    EXPECT_EQ(at(strip, 100, 30), qRgb(0, 255, 0));
    // The other cells have no frame: the button face shows around their pictures.
    EXPECT_EQ(at(strip, 0, 30), face);
    EXPECT_EQ(at(strip, 33, 1), face);
    EXPECT_EQ(at(strip, 33, 30), qRgb(255, 0, 0));
    EXPECT_EQ(at(strip, 134, 30), face);
    EXPECT_EQ(at(strip, 168, 30), qRgb(0, 0, 255));
    EXPECT_EQ(at(strip, 200, 30), face);
    // Pictures end above the label band, and each cell is numbered there.
    EXPECT_EQ(at(strip, 33, labelTop - 1), qRgb(255, 0, 0));
    EXPECT_NE(at(strip, 33, labelTop), qRgb(255, 0, 0));
    EXPECT_EQ(at(strip, 132, 30), qRgb(0, 255, 0));
    EXPECT_TRUE(hasInk(strip, 1, 66, labelTop, 60));
    EXPECT_TRUE(hasInk(strip, 68, 133, labelTop, 59));
    EXPECT_TRUE(hasInk(strip, 134, 200, labelTop, 60));

    // Moving the current picture moves the frame.
    strip.setCurrentImage(0);
    EXPECT_EQ(at(strip, 0, 30), kBlack);
    EXPECT_EQ(at(strip, 67, 30), kBlack);
    EXPECT_EQ(at(strip, 133, 30), face);
    EXPECT_EQ(at(strip, 100, 0), face);
}

TEST(McImageListDrawing, CellEdgesRoundHalvesToEven) {
    McImageList strip(nullptr, false);
    strip.resize(6, 30);
    strip.show();
    for (int i = 0; i < 4; ++i) strip.AddNewImage(solid(Qt::red));
    strip.setCurrentImage(2);
    // Cells are 1.25 pixels wide: cell 2 runs from 2.5 (rounds to 2) to 3.75 (4).
    EXPECT_EQ(at(strip, 2, 10), kBlack);
    EXPECT_EQ(at(strip, 3, 10), kWhite);
    EXPECT_EQ(at(strip, 4, 10), kBlack);
    EXPECT_NE(at(strip, 5, 10), kBlack);
}

TEST(McImageListDrawing, EmptyStripShowsOnlyTheBackground) {
    McImageList strip(nullptr, false);
    strip.resize(50, 40);
    strip.show();
    strip.AddNewImage(solid(Qt::red));
    strip.RemoveImage(true);
    const QRgb face = strip.palette().color(QPalette::Button).rgb();
    const QImage& image = strip.backImage();
    ASSERT_EQ(image.size(), QSize(50, 40));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) ASSERT_EQ(at(strip, x, y), face) << x << "," << y;
    }
}

TEST(McImageListDrawing, RunTimeStripDrawsNothingAndStaysHidden) {
    QWidget window;
    window.resize(300, 200);
    auto* strip = new McImageList(&window);
    strip->setGeometry(10, 10, 200, 60);
    window.show();
    EXPECT_FALSE(strip->isVisible());
    strip->show();
    EXPECT_FALSE(strip->isVisible());
    strip->AddNewImage(solid(Qt::red));
    strip->setCurrentImage(0);
    EXPECT_TRUE(strip->backImage().isNull());

    // The window shows through where the strip sits.
    QImage shot(window.size(), QImage::Format_RGB32);
    window.render(&shot);
    EXPECT_EQ(shot.pixel(50, 30), window.palette().color(QPalette::Window).rgb());
}

}  // namespace imagestrip
