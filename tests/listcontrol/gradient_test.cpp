// DrawGradient and PaintGradientDIB: the pixels each style leaves, the
// truncating ramp, the mirrored halves and their shared column.
#include "listcontrol/paint/gradient.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <vector>

#include "platform/surface.h"

namespace listcontrol {

using platform::ColorRef;
using platform::Surface;

namespace {

// What lies under every gradient before it is drawn.
constexpr ColorRef kBeneath = 0x5A3C1E;

// Red sits in the lowest byte, so r must stay within 0 to 255; 256 would already read as green 1.
ColorRef red(int r) {
    return ColorRef(r);
}
// Packs red lowest, then green, then blue: rgb(10, 20, 30) is 0x1E140A. Nothing is clamped, so a
// channel above 255 would run into the next one.
ColorRef rgb(int r, int g, int b) {
    return ColorRef(r | g << 8 | b << 16);
}

// Converts the pixel to ColorRef so that it compares directly with the colours handed to the
// gradient. QImage::pixel needs x and y inside the image.
ColorRef at(const Surface& s, int x, int y) {
    return platform::fromQColor(s.image().pixel(x, y));
}

// The fill colour differs from every colour the tests expect a gradient to leave, so an unpainted
// pixel can't pass for a painted one, black included.
Surface beneath(QSize size) {
    Surface s(size);
    s.Clear(kBeneath);
    return s;
}

// Coordinates count from the surface's corner, not from the gradient's rectangle, so a probe can
// also look just outside it.
struct Probe {
    int x, y;
    ColorRef want;
};

}  // namespace

// The expected values follow from integer division. Over three columns the middle is 255 * 1 / 2 =
// 127 going up, but 255 - 127 = 128 going down. The one-column blend halves each colour
// separately: 255 / 2 + 1 / 2 is 127 + 0, where halving the sum would give 128.
TEST(Gradient, StylesAndEdgeCases) {
    struct Case {
        const char* name;
        int x, y, w, h;
        OleColor c1, c2;
        int style;
        bool reverse;
        std::vector<Probe> probes;
    };
    // clang-format off
    const Case cases[] = {
        {"style 1, three columns, middle truncated", 1, 1, 3, 2, 0x000000, 0x0000FF, 1, false,
         {{1, 1, red(0)}, {2, 1, red(127)}, {3, 1, red(255)}, {3, 2, red(255)},
          {0, 1, kBeneath}, {4, 1, kBeneath}, {1, 3, kBeneath}}},
        {"truncation leans to the start going down", 0, 0, 3, 1, 0x0000FF, 0x000000, 1, false,
         {{0, 0, red(255)}, {1, 0, red(128)}, {2, 0, red(0)}}},
        {"reverse starts in the second colour", 0, 0, 3, 1, 0x000000, 0x0000FF, 1, true,
         {{0, 0, red(255)}, {1, 0, red(128)}, {2, 0, red(0)}}},
        {"style 1, one column: half and half", 2, 0, 1, 3, 0x0000FF, 0x000001, 1, false,
         {{2, 0, red(127)}, {2, 2, red(127)}, {3, 0, kBeneath}}},
        {"style 2, one column: both halves empty", 2, 0, 1, 3, 0x0000FF, 0x000001, 2, false,
         {{2, 0, kBeneath}, {1, 0, kBeneath}}},
        {"style 3, two rows", 0, 0, 4, 2, 0x102030, 0x405060, 3, false,
         {{0, 0, 0x102030}, {3, 0, 0x102030}, {0, 1, 0x405060}, {3, 1, 0x405060},
          {0, 2, kBeneath}}},
        {"style 5, two by two", 0, 0, 2, 2, 0x000000, 0x0000FF, 5, false,
         {{0, 0, red(0)}, {1, 1, red(255)}, {1, 0, red(127)}, {0, 1, red(127)}}},
        // n = 4: 0, 85, 170, 255; bottom left is the start, top right the end
        {"style 6, three by two", 0, 0, 3, 2, 0x000000, 0x0000FF, 6, false,
         {{0, 1, red(0)}, {1, 1, red(85)}, {0, 0, red(85)}, {2, 1, red(170)}, {2, 0, red(255)}}},
        {"style 5 mixes every channel", 0, 0, 2, 1, rgb(10, 20, 30), rgb(50, 60, 70), 5, false,
         {{0, 0, rgb(10, 20, 30)}, {1, 0, rgb(50, 60, 70)}}},
        {"style 0 draws nothing", 0, 0, 4, 4, 0x000000, 0x0000FF, 0, false, {{1, 1, kBeneath}}},
        {"style 7 is black", 1, 1, 2, 2, 0xFFFFFF, 0xFFFFFF, 7, false,
         {{1, 1, 0}, {2, 2, 0}, {3, 3, kBeneath}, {0, 0, kBeneath}}},
        {"negative style is black", 0, 0, 2, 2, 0xFFFFFF, 0xFFFFFF, -1, false, {{1, 1, 0}}},
        {"empty rectangle draws nothing", 1, 1, 0, 3, 0x000000, 0x0000FF, 1, false,
         {{1, 1, kBeneath}}},
        {"negative height draws nothing", 1, 1, 3, -2, 0x000000, 0x0000FF, 3, false,
         {{1, 0, kBeneath}, {1, 1, kBeneath}}},
        {"a failed system colour is white", 0, 0, 2, 1, 0x80000019, 0x000000, 1, false,
         {{0, 0, 0xFFFFFF}, {1, 0, 0}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A new surface per case keeps one case's pixels out of the next. Probes must stay within
        // 0 to 5 in both directions.
        Surface s = beneath(QSize(6, 6));
        DrawGradient(s, c.x, c.y, c.w, c.h, c.c1, c.c2, c.style, c.reverse);
        for (const Probe& p : c.probes) {
            EXPECT_EQ(at(s, p.x, p.y), p.want) << c.name << " at " << p.x << "," << p.y;
        }
    }
}

// With 256 columns there are 255 steps, so column x gets 255 * x / 255 = x and truncation can't
// hide an error.
TEST(Gradient, HorizontalRampIsLinearWithExactEnds) {
    Surface s = beneath(QSize(256, 1));
    DrawGradient(s, 0, 0, 256, 1, 0x000000, 0xFFFFFF, 1, false);
    for (int x = 0; x < 256; ++x) ASSERT_EQ(at(s, x, 0), rgb(x, x, x)) << x;
}

TEST(Gradient, MirroredHalvesShareTheColumnLeftOfTheMiddle) {
    const OleColor a = 0x000000, b = 0x0000FF;
    struct Case {
        int width;
        int lastLeft, firstRight, untouched;
    };
    // Width 100: 0..49 and 49..98, column 99 keeps what was beneath.
    // Width 101: 0..49 and 50..99, column 100 keeps what was beneath.
    for (const Case& c : {Case{100, 49, 49, 99}, Case{101, 49, 50, 100}}) {
        // Wider than both cases, so the column after the last painted one still exists and can be
        // probed.
        Surface s = beneath(QSize(110, 3));
        DrawGradient(s, 0, 0, c.width, 3, a, b, 2, false);
        EXPECT_EQ(at(s, 0, 1), red(0)) << c.width;
        EXPECT_EQ(at(s, c.firstRight, 1), red(255)) << c.width;  // the right half is drawn last
        EXPECT_EQ(at(s, c.lastLeft, 1), red(255)) << c.width;    // the left half's end
        EXPECT_EQ(at(s, c.firstRight + 49, 1), red(0)) << c.width;
        EXPECT_EQ(at(s, c.untouched, 1), kBeneath) << c.width;
        // Each half truncates toward its own start colour: the left half from
        // black up, the right half from red down.
        for (int k = 0; k < 50; ++k) {
            // At width 100 column 49 belongs to both halves and the right one overwrites it, so
            // the left half's formula is checked there only at width 101.
            if (k < 49 || c.lastLeft != c.firstRight) {
                ASSERT_EQ(at(s, k, 1), red(255 * k / 49)) << c.width << " " << k;
            }
            // Subtracting the truncated step keeps the value nearer to red: k = 1 gives 255 - 5 =
            // 250, while truncating the falling value itself (249.8) would give 249.
            ASSERT_EQ(at(s, c.firstRight + k, 1), red(255 - 255 * k / 49)) << c.width << " " << k;
        }
    }

    // Vertical: the same with rows, away from the origin.
    Surface s = beneath(QSize(4, 110));
    // From y = 2 the halves cover rows 2 to 51 and 51 to 100, leaving row 101 untouched.
    DrawGradient(s, 1, 2, 2, 100, a, b, 4, false);
    EXPECT_EQ(at(s, 1, 2), red(0));
    EXPECT_EQ(at(s, 1, 2 + 49), red(255));
    EXPECT_EQ(at(s, 2, 2 + 98), red(0));
    EXPECT_EQ(at(s, 1, 2 + 99), kBeneath);
    EXPECT_EQ(at(s, 0, 50), kBeneath);
    EXPECT_EQ(at(s, 1, 1), kBeneath);
}

TEST(Gradient, SystemColoursAreTranslated) {
    const QPalette saved = QApplication::palette();
    QPalette p = saved;
    p.setColor(QPalette::Active, QPalette::ToolTipBase, QColor(200, 100, 50));
    QApplication::setPalette(p);
    Surface s = beneath(QSize(2, 1));
    // Reversing puts the second colour first, so the translated system colour lands in column 0.
    DrawGradient(s, 0, 0, 2, 1, 0x000000, 0x80000018, 1, true);
    // The palette is shared by the whole application, so it goes back as soon as the pixels are
    // drawn.
    QApplication::setPalette(saved);
    EXPECT_EQ(at(s, 0, 0), rgb(200, 100, 50));
    EXPECT_EQ(at(s, 1, 0), rgb(0, 0, 0));
}

TEST(Gradient, PaintGradientDIBKnowsOnlyTheSingleRampStyles) {
    // The mirrored styles are DrawGradient's; passed straight through they are
    // unknown styles, and an unknown style is black.
    for (int style : {0, 2, 4}) {
        Surface s = beneath(QSize(3, 3));
        // Both colours are white, so a black pixel can't come from the ramp. Style 0 blackens
        // here, whereas DrawGradient leaves the surface alone for it.
        PaintGradientDIB(s, 0, 0, 3, 3, 0xFFFFFF, 0xFFFFFF, style);
        EXPECT_EQ(at(s, 1, 1), 0u) << style;
    }
}

TEST(Gradient, ClippedAtTheSurfaceEdges) {
    Surface s = beneath(QSize(4, 4));
    // n = 5: 0, 63, 127, 191, 255 from x = -2
    DrawGradient(s, -2, -2, 5, 3, 0x000000, 0x0000FF, 1, false);
    // The ramp spans all five columns, hidden ones included: x = 0 is its third column, 255 * 2 /
    // 4 = 127.
    EXPECT_EQ(at(s, 0, 0), red(127));
    EXPECT_EQ(at(s, 2, 0), red(255));
    EXPECT_EQ(at(s, 3, 0), kBeneath);
    // Three rows from y = -2 end at row 0, so row 1 is already outside.
    EXPECT_EQ(at(s, 0, 1), kBeneath);
}

}  // namespace listcontrol
