// Surface: the pixels each drawing operation leaves in the back image.
#include "platform/surface.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <vector>

using platform::ColorRef;
using platform::Picture;
using platform::Surface;

namespace {

constexpr ColorRef kWhite = 0xFFFFFF;
constexpr ColorRef kRed = 0x0000FF;
constexpr ColorRef kGreen = 0x00FF00;
constexpr ColorRef kBlue = 0xFF0000;

ColorRef at(const Surface& s, int x, int y) {
    return platform::fromQColor(s.image().pixel(x, y));
}

// A surface whose every pixel differs from its neighbours, so that an
// operation that touches the wrong pixel shows.
Surface patterned(QSize size) {
    Surface s(size);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            s.Line(x, y, x + 1, y, ColorRef(x * 7 + y * 13) | ColorRef(x * 3) << 8 | 0x400000);
    return s;
}

Picture solidPicture(QSize size, Qt::GlobalColor colour) {
    QPixmap pixmap(size);
    pixmap.fill(colour);
    return Picture::fromPixmap(pixmap);
}

// The columns that hold pixels other than white, as [first, last]; {-1, -1}
// when there are none. Used to find where text ink landed.
std::pair<int, int> inkColumns(const Surface& s, int top, int bottom) {
    int first = -1, last = -1;
    for (int x = 0; x < s.width(); ++x)
        for (int y = top; y < bottom; ++y)
            if (at(s, x, y) != kWhite) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

bool rowHasInk(const Surface& s, int y, int left, int right) {
    for (int x = left; x < right; ++x)
        if (at(s, x, y) != kWhite) return true;
    return false;
}

}  // namespace

TEST(Surface, ColourValuesHaveRedInTheLowByte) {
    EXPECT_EQ(platform::toQColor(0x1A8CFF), QColor(255, 140, 26));
    EXPECT_EQ(platform::fromQColor(QColor(26, 140, 255)), 0xFF8C1Au);
    Surface s(QSize(2, 2));
    s.Clear(0xFF8C1A);
    EXPECT_EQ(s.image().pixel(1, 1), qRgb(26, 140, 255));
    EXPECT_EQ(s.image().format(), QImage::Format_RGB32);
}

TEST(Surface, RectangleHasExclusiveRightAndBottomEdges) {
    Surface s(QSize(10, 10));
    s.Clear(kWhite);
    s.setPenColor(kRed);
    s.setFillColor(kBlue);
    s.Rectangle(2, 3, 6, 8);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const bool inBox = x >= 2 && x <= 5 && y >= 3 && y <= 7;
            const bool frame = inBox && (x == 2 || x == 5 || y == 3 || y == 7);
            const ColorRef want = frame ? kRed : inBox ? kBlue : kWhite;
            EXPECT_EQ(at(s, x, y), want) << "at " << x << "," << y;
        }
    }
}

TEST(Surface, RectangleDegenerateSizes) {
    Surface s(QSize(6, 6));
    s.Clear(kWhite);
    s.setPenColor(kRed);
    s.setFillColor(kBlue);
    s.Rectangle(1, 1, 1, 5);  // no width: nothing
    s.Rectangle(4, 4, 2, 2);  // right and bottom before left and top: nothing
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) ASSERT_EQ(at(s, x, y), kWhite);
    s.Rectangle(1, 1, 3, 5);  // two wide: all frame, no inside
    for (int y = 1; y < 5; ++y) {
        EXPECT_EQ(at(s, 1, y), kRed);
        EXPECT_EQ(at(s, 2, y), kRed);
    }
    s.Rectangle(-3, -3, 2, 2);  // partly outside: the visible part is drawn
    EXPECT_EQ(at(s, 1, 1), kRed);
    EXPECT_EQ(at(s, 0, 0), kBlue);
}

TEST(Surface, LineLeavesOutItsEndPixelAndFloorsHalfPixels) {
    Surface s(QSize(40, 30));
    s.Clear(kWhite);
    s.setPenColor(kRed);
    s.Line(11, 0, 11, 24);  // a tree guide of a 22-pixel row
    for (int y = 0; y < 24; ++y) EXPECT_EQ(at(s, 11, y), kRed) << y;
    EXPECT_EQ(at(s, 11, 24), kWhite);
    EXPECT_EQ(at(s, 10, 5), kWhite);
    EXPECT_EQ(at(s, 12, 5), kWhite);

    s.Line(20.5, 3.5, 30.5, 3.5, kGreen);  // own colour, half-pixel coordinates
    EXPECT_EQ(at(s, 20, 3), kGreen);
    EXPECT_EQ(at(s, 29, 3), kGreen);
    EXPECT_EQ(at(s, 30, 3), kWhite);
    EXPECT_EQ(at(s, 20, 4), kWhite);
    EXPECT_EQ(s.penColor(), kRed);

    s.Line(-10, 28, 100, 28, kBlue);  // clipped, not refused
    EXPECT_EQ(at(s, 0, 28), kBlue);
    EXPECT_EQ(at(s, 39, 28), kBlue);

    s.Line(5, 5, 5, 5);  // zero length: nothing
    EXPECT_EQ(at(s, 5, 5), kWhite);
}

TEST(Surface, FocusRectInvertsAlternatePixelsAndTwiceRestores) {
    struct Case {
        const char* name;
        int left, top, right, bottom;
    };
    const Case cases[] = {
        {"ordinary", 2, 3, 15, 11},
        {"one row high", 1, 4, 12, 5},
        {"one column wide", 6, 1, 7, 10},
        {"partly outside", -3, -2, 8, 40},
    };
    for (const Case& c : cases) {
        Surface s = patterned(QSize(20, 16));
        const QImage before = s.image().copy();
        s.DrawFocusRect(c.left, c.top, c.right, c.bottom);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 20; ++x) {
                const bool border =
                    x >= c.left && x < c.right && y >= c.top && y < c.bottom &&
                    (x == c.left || x == c.right - 1 || y == c.top || y == c.bottom - 1);
                const bool dot = border && (x + y) % 2 == 0;
                const QRgb want = dot ? (before.pixel(x, y) ^ 0x00FFFFFF) : before.pixel(x, y);
                ASSERT_EQ(s.image().pixel(x, y), want) << c.name << " at " << x << "," << y;
            }
        }
        s.DrawFocusRect(c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(s.image(), before) << c.name;
    }
}

TEST(Surface, CopyBottomUpPutsTheFirstStoredRowAtTheBottom) {
    Surface s(QSize(5, 5));
    s.Clear(kWhite);
    // R * 65536 + G * 256 + B: 0xFF0000 is red.
    const std::vector<std::uint32_t> pixels = {0xFF0000, 0x00FF00,   // bottom row
                                               0x0000FF, 0x123456};  // top row
    s.copyBottomUp(1, 2, 2, 2, pixels);
    EXPECT_EQ(s.image().pixel(1, 3), qRgb(255, 0, 0));
    EXPECT_EQ(s.image().pixel(2, 3), qRgb(0, 255, 0));
    EXPECT_EQ(s.image().pixel(1, 2), qRgb(0, 0, 255));
    EXPECT_EQ(s.image().pixel(2, 2), qRgb(0x12, 0x34, 0x56));
    EXPECT_EQ(at(s, 3, 3), kWhite);
    EXPECT_EQ(at(s, 1, 4), kWhite);

    s.copyBottomUp(-1, -1, 2, 2, pixels);  // clipped at the top left
    EXPECT_EQ(s.image().pixel(0, 0), qRgb(0, 255, 0));

    s.copyBottomUp(3, 3, 2, 2, std::vector<std::uint32_t>(3, 0));  // buffer too small
    EXPECT_EQ(at(s, 3, 3), kWhite);
}

TEST(Surface, TextIsAlignedByTheFormatFlagsAndClipped) {
    const QString text = QStringLiteral("WWW");
    Surface s(QSize(200, 30));
    s.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    const int w = s.TextWidth(text);
    ASSERT_GT(w, 10);
    ASSERT_LT(w, 100);

    struct Case {
        int format;
        int wantFirstAbout;  // where the ink begins, give or take the glyph's bearing
    };
    const Case cases[] = {{0, 20}, {1, 20 + (160 - w) / 2}, {2, 180 - w}};
    for (const Case& c : cases) {
        s.Clear(kWhite);
        s.setPenColor(kRed);
        s.drawText(text, 20, 0, 180, 30, c.format);
        const auto [first, last] = inkColumns(s, 0, 30);
        EXPECT_NEAR(first, c.wantFirstAbout, 3) << "format " << c.format;
        EXPECT_NEAR(last, c.wantFirstAbout + w - 1, 3) << "format " << c.format;
    }

    // A rectangle narrower than the text: nothing lands outside it.
    s.Clear(kWhite);
    s.drawText(text, 30, 5, 40, 12, 0);
    const auto [first, last] = inkColumns(s, 0, 30);
    EXPECT_GE(first, 30);
    EXPECT_LE(last, 39);
    for (int y = 0; y < 30; ++y)
        if (y < 5 || y >= 12) {
            EXPECT_FALSE(rowHasInk(s, y, 0, 200)) << y;
        }
}

TEST(Surface, SingleLineFlagsPlaceTheLineAndIgnoreBreaks) {
    Surface s(QSize(200, 90));
    s.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    const int line = s.TextHeight(QStringLiteral("A"));
    ASSERT_LT(3 * line, 90);
    struct Case {
        int format;
        int bandTop;  // the one band of 'line' rows that holds ink
    };
    const Case cases[] = {
        {platform::kTextSingleLine, 0},
        {platform::kTextSingleLine | platform::kTextVCenter, (90 - line) / 2},
        {platform::kTextSingleLine | platform::kTextBottom, 90 - line},
        {platform::kTextSingleLine | platform::kTextCenter | platform::kTextBottom, 90 - line},
    };
    for (const Case& c : cases) {
        s.Clear(kWhite);
        s.drawText(QStringLiteral("H\r\nH"), 0, 0, 200, 90, c.format);
        for (int y = 0; y < 90; ++y) {
            const bool inBand = y >= c.bandTop && y < c.bandTop + line;
            if (!inBand) {
                EXPECT_FALSE(rowHasInk(s, y, 0, 200)) << c.format << " y " << y;
            }
        }
        EXPECT_TRUE(rowHasInk(s, c.bandTop + line / 2, 0, 200)) << c.format;
    }
    // Both letters on that one line: ink well to the right of a single "H".
    s.Clear(kWhite);
    s.drawText(QStringLiteral("H\r\nH"), 0, 0, 200, 90, platform::kTextSingleLine);
    EXPECT_GT(inkColumns(s, 0, 90).second, s.TextWidth(QStringLiteral("H")));
    // Without clipping the text runs past the rectangle.
    s.Clear(kWhite);
    s.drawText(QStringLiteral("WWW"), 0, 0, 8, 90, platform::kTextNoClip);
    EXPECT_GT(inkColumns(s, 0, 90).second, 8);
}

TEST(Surface, TextHonoursLineBreaksAndMeasuresAllLines) {
    Surface s(QSize(200, 80));
    s.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    const int line = s.TextHeight(QStringLiteral("A"));
    EXPECT_EQ(s.TextHeight(QStringLiteral("A\r\nB\nC")), 3 * line);
    EXPECT_EQ(s.TextWidth(QStringLiteral("i\nWWWW\ri")), s.TextWidth(QStringLiteral("WWWW")));

    s.Clear(kWhite);
    s.drawText(QStringLiteral("H\r\nH"), 0, 0, 200, 80, 0);
    // Ink in the middle of both line bands, and a blank gap between the lines.
    EXPECT_TRUE(rowHasInk(s, line / 2, 0, 200));
    EXPECT_TRUE(rowHasInk(s, line + line / 2, 0, 200));
    EXPECT_FALSE(rowHasInk(s, 2 * line + line / 2, 0, 200));

    // "&" is a character like any other, in measuring and in drawing.
    const QString names[] = {QStringLiteral("Tom&Jerry"), QStringLiteral("TomJerry")};
    EXPECT_GT(s.TextWidth(names[0]), s.TextWidth(names[1]));
    int inkRight[2];
    for (int k = 0; k < 2; ++k) {
        s.Clear(kWhite);
        s.drawText(names[k], 0, 0, 200, 80, 0);
        inkRight[k] = inkColumns(s, 0, 80).second;
    }
    EXPECT_GT(inkRight[0], inkRight[1]);

    // Bold text is wider in the same face.
    const int regular = s.TextWidth(QStringLiteral("Parlomine"));
    s.setBold(true);
    EXPECT_GT(s.TextWidth(QStringLiteral("Parlomine")), regular);
}

TEST(Surface, BackgroundPictureIsDrawnAtItsSizeAndAgainByClear) {
    Surface s(QSize(10, 10));
    s.Clear(kWhite);
    s.setBackgroundPicture(solidPicture(QSize(4, 3), Qt::green));
    EXPECT_EQ(at(s, 3, 2), kGreen);
    EXPECT_EQ(at(s, 4, 2), kWhite);
    EXPECT_EQ(at(s, 3, 3), kWhite);

    s.Clear(kBlue);
    EXPECT_EQ(at(s, 0, 0), kGreen);
    EXPECT_EQ(at(s, 5, 5), kBlue);

    s.setBackgroundPicture(Picture());
    s.Clear(kBlue);
    EXPECT_EQ(at(s, 0, 0), kBlue);
}

TEST(Surface, ResizeKeepsTheSharedPart) {
    Surface s(QSize(4, 4));
    s.Clear(kBlue);
    s.setPenColor(kRed);
    s.Line(0, 3, 4, 3);
    s.resize(QSize(8, 6));
    EXPECT_EQ(s.size(), QSize(8, 6));
    EXPECT_EQ(at(s, 3, 3), kRed);
    EXPECT_EQ(at(s, 1, 1), kBlue);
    EXPECT_EQ(at(s, 6, 5), kBlue);  // new area in the colour of the last Clear
    s.resize(QSize(2, 2));
    EXPECT_EQ(at(s, 1, 1), kBlue);
    s.resize(QSize(0, 0));  // drawing on an empty surface does nothing
    s.Rectangle(0, 0, 5, 5);
    s.drawText(QStringLiteral("x"), 0, 0, 5, 5, 0);
    s.DrawFocusRect(0, 0, 5, 5);
    EXPECT_TRUE(s.image().isNull());
}

TEST(Surface, DrawPictureScalesIntoTheRectangle) {
    Surface s(QSize(20, 20));
    s.Clear(kWhite);
    s.drawPicture(solidPicture(QSize(2, 2), Qt::red), 3, 4, 10, 8);
    EXPECT_EQ(at(s, 3, 4), kRed);
    EXPECT_EQ(at(s, 12, 11), kRed);
    EXPECT_EQ(at(s, 13, 11), kWhite);
    EXPECT_EQ(at(s, 12, 12), kWhite);

    QPixmap iconPixmap(16, 16);
    iconPixmap.fill(Qt::blue);
    s.drawPicture(Picture::fromIcon(QIcon(iconPixmap), QSize(16, 16)), 0, 0, 3, 3);
    EXPECT_EQ(at(s, 1, 1), kBlue);
    EXPECT_EQ(at(s, 3, 3), kWhite);

    s.drawPicture(Picture(), 0, 0, 20, 20);  // no picture: nothing
    s.drawPicture(solidPicture(QSize(2, 2), Qt::red), 15, 15, 0, 4);
    EXPECT_EQ(at(s, 16, 16), kWhite);
}

// TODO currently untested: the exact pixels of diagonal lines (no caller draws
// one), and text in a face that lacks a glyph.
