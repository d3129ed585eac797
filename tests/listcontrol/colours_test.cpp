// TranslateColor and BlendColor: system colours from the palette, and the
// exact rounding of the mixed channels.
#include "listcontrol/paint/colours.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

namespace listcontrol {

namespace {

// Red goes in the lowest byte and blue in the third, so rgb(10, 20, 30) is 0x1E140A. Each channel
// must lie in 0 to 255, since a larger one would spill into its neighbour.
std::uint32_t rgb(int r, int g, int b) {
    return std::uint32_t(r | g << 8 | b << 16);
}

// Puts a palette with known colours in place for one test.
class KnownPalette {
public:
    // The palette is application-wide, so the old one is kept for the destructor to put back. The
    // four colours set here all differ, so a system colour read from the wrong role shows up as a
    // mismatch.
    KnownPalette() : saved_(QApplication::palette()) {
        QPalette p = saved_;
        p.setColor(QPalette::Active, QPalette::Button, QColor(10, 20, 30));
        p.setColor(QPalette::Disabled, QPalette::Text, QColor(40, 50, 60));
        p.setColor(QPalette::Active, QPalette::ButtonText, QColor(70, 80, 90));
        p.setColor(QPalette::Active, QPalette::ToolTipBase, QColor(100, 110, 120));
        QApplication::setPalette(p);
    }
    // Runs however the test ends, so later tests do not inherit these colours.
    ~KnownPalette() { QApplication::setPalette(saved_); }

private:
    QPalette saved_;
};

}  // namespace

// Grey text is expected from the Disabled group's Text role, the other three from the Active
// group.
TEST(Colours, SystemColoursTheListUsesFollowThePalette) {
    KnownPalette palette;
    EXPECT_EQ(TranslateColor(0x8000000F), std::int32_t(rgb(10, 20, 30)));     // button face
    EXPECT_EQ(TranslateColor(0x80000011), std::int32_t(rgb(40, 50, 60)));     // grey text
    EXPECT_EQ(TranslateColor(0x80000012), std::int32_t(rgb(70, 80, 90)));     // button text
    EXPECT_EQ(TranslateColor(0x80000018), std::int32_t(rgb(100, 110, 120)));  // tooltip back
}

TEST(Colours, TranslateColorPassesRgbAndRefusesWhatNamesNoColour) {
    EXPECT_EQ(TranslateColor(0x00123456), 0x123456);
    EXPECT_EQ(TranslateColor(0x00000000), 0);
    for (std::uint32_t known = 0; known <= 30; ++known) {
        // 25 is 0x19, a gap among the known indexes; the loop below expects it to be refused.
        if (known == 25) continue;
        EXPECT_GE(TranslateColor(0x80000000 | known), 0) << known;
    }
    // 0x8000001F is index 31, just past the last known one.
    for (OleColor bad :
         {0x80000019u, 0x8000001Fu, 0x80000100u, 0x01000005u, 0x40123456u, 0xFFFFFFFFu}) {
        EXPECT_EQ(TranslateColor(bad), -1) << std::hex << bad;
    }
}

// The frame at weight 250 over black: 26 * 250 / 255 = 25.49 gives 25, 140 gives 137.25 and so
// 137, and 255 gives 250. Over white the rest of the weight adds to each channel: at 150, red is
// 15.29 + 105 = 120.29, so 120.
TEST(Colours, BlendColorGivesTheSelectionColoursOfTheDefaultSelColor) {
    const OleColor selColor = 16747546;  // 0xFF8C1A: R 26, G 140, B 255
    struct Case {
        const char* name;
        OleColor other;
        int weight;
        std::uint32_t want;
    };
    const Case cases[] = {
        {"frame", 0x000000, 250, rgb(25, 137, 250)},
        {"focused current fill", 0xFFFFFF, 150, rgb(120, 187, 255)},
        {"focused other fill", 0xFFFFFF, 100, rgb(165, 210, 255)},
        {"fill without focus", 0xFFFFFF, 75, rgb(188, 221, 255)},
        {"weight 255 is the first colour", 0x000000, 255, 0xFF8C1A},
        {"weight 0 is the second colour", 0x654321, 0, 0x654321},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BlendColor(selColor, c.other, c.weight), c.want) << c.name;
    }
}

TEST(Colours, BlendColorRoundsEachChannelToNearest) {
    // 128/255 of 255 is 128.0: exact; of 200 it is 100.39: down; of 1 it is
    // 0.502: up. 1/255 of 200 is 0.78: up; 100/255 of 1 is 0.39: down.
    EXPECT_EQ(BlendColor(rgb(255, 200, 1), 0x000000, 128), rgb(128, 100, 1));
    EXPECT_EQ(BlendColor(rgb(200, 0, 0), 0x000000, 1), rgb(1, 0, 0));
    EXPECT_EQ(BlendColor(rgb(0, 0, 1), 0x000000, 100), rgb(0, 0, 0));
    EXPECT_EQ(BlendColor(rgb(0, 0, 3), 0x000000, 100), rgb(0, 0, 1));  // 1.18
}

TEST(Colours, BlendColorTranslatesSystemColoursAndMixesFailuresAsWhite) {
    KnownPalette palette;
    // Weight 255 leaves only the first colour and weight 0 only the second, so these two lines
    // check the translation of each argument on its own.
    EXPECT_EQ(BlendColor(0x8000000F, 0x000000, 255), rgb(10, 20, 30));
    EXPECT_EQ(BlendColor(0x000000, 0x80000018, 0), rgb(100, 110, 120));
    EXPECT_EQ(BlendColor(0x80000019, 0x000000, 255), 0xFFFFFFu);
    // White at 128 over black: 255 * 128 / 255 = 128 in each channel.
    EXPECT_EQ(BlendColor(0x80000019, 0x000000, 128), rgb(128, 128, 128));
}

}  // namespace listcontrol
