// The controls on a high-density screen: the whole program at twice the
// scale (QT_SCALE_FACTOR=2 on the offscreen platform), where a logical pixel
// is two device pixels each way. What the list draws must be at the screen's
// resolution: lines as sharp blocks of device pixels, text rendered at 2x.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include "listcontrol/listfixture.h"
#include "platform/surface.h"
#include "support/mclistboxaccess.h"

using namespace listcontrol::listtest;

namespace {

// Set before main() creates the application, which reads it once.
const bool kScaled = qputenv("QT_SCALE_FACTOR", "2");

QRgb at(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}

TEST(HighDensity, ScreenIsAtTwiceTheScale) {
    ASSERT_TRUE(kScaled);
    EXPECT_EQ(qApp->devicePixelRatio(), 2.0);
}

TEST(HighDensity, ListPaintsIntoABackImageOfDevicePixels) {
    auto list = makeList({"Ann", "Bob"});
    EXPECT_EQ(inside(*list).backImage().size(), QSize(400, 200));
    EXPECT_EQ(inside(*list).backImage().devicePixelRatio(), 2.0);
    // The list itself keeps its logical measures.
    EXPECT_EQ(list->ScaleWidth(), 200);
    EXPECT_EQ(list->ScaleHeight(), 100);
}

// Rows of 25 (100 / 4 whole rows of 22): the grid line above row 1 lies on
// logical row 25, device rows 50 and 51, red from edge to edge, with pure
// background on either side of it: nothing blended.
TEST(HighDensity, GridLineIsTwoDevicePixelsThickAndSharp) {
    auto list = makeList({"Ann", "Bob", "Cy"});
    list->setGridColor(0x0000FF);
    list->setGridLines(true);
    const QImage& image = inside(*list).backImage();
    ASSERT_EQ(inside(*list).state().VisibleRows, 4);
    for (int x = 0; x < image.width(); ++x) {
        ASSERT_EQ(at(image, x, 50), 0xFF0000u) << x;
        ASSERT_EQ(at(image, x, 51), 0xFF0000u) << x;
    }
    // Right of the texts, the rows beside the line are the background alone.
    for (int x = 200; x < image.width(); ++x) {
        ASSERT_EQ(at(image, x, 49), 0xFFFFFFu) << x;
        ASSERT_EQ(at(image, x, 52), 0xFFFFFFu) << x;
    }
}

// Text on the surface at ratio 2 is what QPainter draws at 2x on an image of
// device pixels, not a 1x rendering scaled up.
TEST(HighDensity, TextIsDrawnAtDeviceResolution) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    platform::Surface surface(QSize(80, 24));
    surface.setDevicePixelRatio(2);
    surface.setFont(font);
    surface.Clear(0xFFFFFF);
    surface.drawText(QStringLiteral("Ag"), 2, 2, 78, 22, platform::kTextLeft);

    QImage reference(160, 48, QImage::Format_RGB32);
    reference.setDevicePixelRatio(2);
    reference.fill(Qt::white);
    {
        QPainter p(&reference);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(2, 2 + QFontMetrics(font, &reference).ascent(), QStringLiteral("Ag"));
    }
    ASSERT_EQ(surface.image().size(), reference.size());
    EXPECT_EQ(surface.image(), reference);
}

// Scaled up from 1x, every 2 x 2 block of device pixels would be one colour.
// The row texts the list shows are not: their edges fall inside the blocks.
TEST(HighDensity, ListTextIsNotAScaledUpImage) {
    auto list = makeList({"Ann", "Bob", "Cy"});
    const QImage shown = list->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(400, 200));
    int split = 0;
    for (int y = 0; y + 1 < 50; y += 2) {
        for (int x = 0; x + 1 < 200; x += 2) {
            const QRgb c = at(shown, x, y);
            split += at(shown, x + 1, y) != c || at(shown, x, y + 1) != c ||
                     at(shown, x + 1, y + 1) != c;
        }
    }
    EXPECT_GT(split, 10);
}

}  // namespace
