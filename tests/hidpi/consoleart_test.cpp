// The console's artwork at twice the scale: the skin, the title buttons and
// the user list's pictures come from the @2x files, drawn at 2x by artgen,
// and land on the screen pixel for pixel, not as the 1x pictures enlarged.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "console/aboutfrm.h"
#include "console/clicklabel.h"
#include "console/frmmain.h"
#include "imagestrip/mcimagelist.h"
#include "listcontrol/items/mclistbox.h"
#include "support/consoleaccess.h"
#include "support/mclistboxaccess.h"
#include "support/namedrows.h"
#include "support/samepixels.h"

namespace {

using testsupport::PrintTo;
using testsupport::samePixels;

// Set before main() creates the application (as in scale_test.cpp).
const bool kScaled = qputenv("QT_SCALE_FACTOR", "2");

QImage rgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

// The largest difference of one channel between two premultiplied pixels
// (the icons are partly transparent).
int step(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

QImage premultiplied(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The steps between neighbours, across and down, that exceed `over`; with
// `withinBlocks` only those inside the 2 x 2 blocks of device pixels that one
// pixel of an enlarged 1x picture would fill.
int stepsOver(const QImage& image, int over, bool withinBlocks) {
    const int stride = withinBlocks ? 2 : 1;
    int count = 0;
    for (int y = 0; y + 1 < image.height(); y += stride) {
        for (int x = 0; x + 1 < image.width(); x += stride) {
            count += step(image.pixel(x, y), image.pixel(x + 1, y)) > over;
            count += step(image.pixel(x, y), image.pixel(x, y + 1)) > over;
        }
    }
    return count;
}

int largestStep(const QImage& image) {
    int largest = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (x + 1 < image.width())
                largest = std::max(largest, step(image.pixel(x, y), image.pixel(x + 1, y)));
            if (y + 1 < image.height())
                largest = std::max(largest, step(image.pixel(x, y), image.pixel(x, y + 1)));
        }
    }
    return largest;
}

// Each picture's 2x file: twice the 1x file's pixels each way, and drawn
// anew rather than enlarged. A 1x picture enlarged pixel by pixel is made of
// 2 x 2 blocks of one colour; edges, curves and letters drawn at 2x fall
// inside the blocks too. Enlarged smoothly, it steps between neighbours by
// at most half its own largest step; drawn at 2x, its edges are as sharp as
// the 1x picture's.
struct ArtFile {
    const char* name;
};

class ArtworkAt2x : public ::testing::TestWithParam<ArtFile> {};

TEST_P(ArtworkAt2x, IsDrawnAtTwiceTheResolution) {
    const QString name = GetParam().name;
    const QImage one = premultiplied(QImage(":/art/" + name + ".png"));
    const QImage two = premultiplied(QImage(":/art/" + name + "@2x.png"));
    ASSERT_FALSE(one.isNull());
    ASSERT_FALSE(two.isNull());
    ASSERT_EQ(two.size(), one.size() * 2);
    // The flattest pictures (the list's pale background, the title buttons'
    // plain discs) still split one block in fifty along their drawn edges.
    EXPECT_GT(stepsOver(two, 0, true), one.width() * one.height() / 50);
    // Two levels over half, for the rounding of a smooth enlargement.
    EXPECT_GE(stepsOver(two, largestStep(one) / 2 + 2, false), 10);
}

INSTANTIATE_TEST_SUITE_P(ArtworkAt2x, ArtworkAt2x,
                         ::testing::Values(ArtFile{"skin"}, ArtFile{"crossl1"}, ArtFile{"crossl2"},
                                           ArtFile{"crossl3"}, ArtFile{"crossl4"},
                                           ArtFile{"crossl5"}, ArtFile{"crossl6"}, ArtFile{"user"},
                                           ArtFile{"server"}, ArtFile{"listback"}, ArtFile{"about"},
                                           ArtFile{"credits_banner"}, ArtFile{"credits_team"}),
                         testsupport::RowName());

class ConsoleAt2x : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kScaled);
        ASSERT_EQ(qApp->devicePixelRatio(), 2.0);
        window = std::make_unique<console::frmMain>();
        window->setOpenPage([](const QUrl&) {});
        window->setEndProgram([] {});
        window->show();
        window->load(0);
        shown = rgb(window->grab().toImage());
    }

    // The window's device pixels over a logical rectangle.
    QImage shownAt(const QRect& logical) const {
        return shown.copy(QRect(logical.topLeft() * 2, logical.size() * 2));
    }

    std::unique_ptr<console::frmMain> window;
    QImage shown;
};

// The title band left of the buttons and the port chip is the skin alone:
// its logo and letters are the 2x skin's, device pixel for device pixel, and
// the window keeps its logical size.
TEST_F(ConsoleAt2x, SkinIsThe2xPicture) {
    EXPECT_EQ(window->size(), QSize(631, 496));
    ASSERT_EQ(shown.size(), QSize(1262, 992));
    const QRect band(0, 0, 520, 60);
    const QImage skin = rgb(QImage(":/art/skin@2x.png"));
    EXPECT_TRUE(samePixels(shownAt(band), skin.copy(QRect(band.topLeft() * 2, band.size() * 2))));
}

// The title buttons, each its 2x picture at its place, in the 15-pixel
// square the clicks land in.
TEST_F(ConsoleAt2x, TitleButtonsAreThe2xPictures) {
    const ConsoleAccess console(*window);
    const struct {
        QWidget* button;
        const char* normal;
    } buttons[] = {
        {console.About, "crossl3"}, {console.MinBtn, "crossl5"}, {console.CrossBtn, "crossl1"}};
    for (const auto& b : buttons) {
        EXPECT_EQ(b.button->size(), QSize(15, 15)) << b.normal;
        EXPECT_TRUE(samePixels(shownAt(b.button->geometry()),
                               QImage(QStringLiteral(":/art/%1@2x.png").arg(b.normal))))
            << b.normal;
    }
}

// The user list: its image strip holds the 2x icons at the 1x icons' sizes,
// and the back picture fills the list's back image from the 2x file, pixel
// for pixel below the server's row.
TEST_F(ConsoleAt2x, UserListPicturesAreThe2xPictures) {
    const ConsoleAccess console(*window);
    const struct {
        int index;
        const char* file;
        QSize size;
    } icons[] = {{0, "user", QSize(46, 48)}, {1, "server", QSize(34, 34)}};
    for (const auto& icon : icons) {
        const platform::Picture picture = console.McImageList1->ListImages(icon.index);
        EXPECT_EQ(picture.size(), icon.size) << icon.file;
        EXPECT_TRUE(samePixels(picture.toPixmap().toImage(),
                               QImage(QStringLiteral(":/art/%1@2x.png").arg(icon.file))))
            << icon.file;
    }

    const McListBox& list = *console.lstUsers;
    ASSERT_EQ(list.ListCount(), 1);
    const QImage back = rgb(inside(list).backImage());
    const QImage picture = rgb(QImage(":/art/listback@2x.png"));
    ASSERT_EQ(inside(list).backImage().devicePixelRatio(), 2.0);
    // Below the first row (30 pixels) and the grid line under it.
    const QRect below(0, 2 * 32, std::min(back.width(), picture.width()),
                      std::min(back.height(), picture.height()) - 2 * 32);
    ASSERT_GT(below.height(), 400);
    EXPECT_TRUE(samePixels(back.copy(below), picture.copy(below)));
}

// The about window, a picture with its close picture on top: both the 2x
// pictures, and the window and its click areas keep their logical measures.
TEST(AboutAt2x, WindowShowsThe2xPictures) {
    console::Aboutfrm about;
    about.show();
    EXPECT_EQ(about.size(), QSize(429, 274));
    EXPECT_EQ(about.CrossBtn->geometry(), QRect(400, 8, 15, 15));
    // Both at ratio 2, so the painter places the close picture in logical pixels.
    QImage expected = rgb(QImage(":/art/about@2x.png"));
    expected.setDevicePixelRatio(2);
    QImage close(":/art/crossl1@2x.png");
    close.setDevicePixelRatio(2);
    {
        QPainter painter(&expected);
        painter.drawImage(QPoint(400, 8), close);
    }
    EXPECT_TRUE(samePixels(about.grab().toImage(), expected));
}

}  // namespace
