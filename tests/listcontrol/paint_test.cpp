// The paint pipeline, checked on the pixels of the back image.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>

#include "listcontrol/input/scrolladapter.h"
#include "listcontrol/paint/colours.h"
#include "listfixture.h"
#include "support/mclistboxaccess.h"

namespace listcontrol {

using imagestrip::McImageList;

using namespace listtest;

namespace {

const QRgb kWhite = rgbOf(255, 255, 255);

void giveFocus(McListBox& list, bool in) {
    QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut);
    QApplication::sendEvent(&list, &event);
}

}  // namespace

TEST(Paint, RowGeometryWithIcons) {
    auto list = makeList({"Wa", "Wb", "Wc", "Wd"});
    McImageList strip;
    strip.AddNewImage(solidPicture(Qt::red, 21));
    list->setImageList(&strip);
    for (int i = 0; i < 4; ++i) list->setListIcon(i, 0);
    list->setShowIcon(true);
    ASSERT_EQ(list->ScaleHeight(), 100);
    EXPECT_EQ(inside(*list).state().VisibleRows, 4);
    EXPECT_EQ(inside(*list).state().IconColumnWidth, 28);
    const QRgb red = rgbOf(255, 0, 0);
    for (int top : {0, 25, 50, 75}) {
        // The 21 x 21 icon cell at (2, top + 2), the picture centred in it.
        EXPECT_EQ(pixel(*list, 2, top + 2), red) << top;
        EXPECT_EQ(pixel(*list, 22, top + 22), red) << top;
        EXPECT_EQ(pixel(*list, 1, top + 2), kWhite) << top;
        EXPECT_EQ(pixel(*list, 23, top + 2), kWhite) << top;
        // The text starts at x = 33, not in the margin after the icon column.
        EXPECT_FALSE(anyInk(*list, QRect(24, top + 1, 9, 22), kWhite)) << top;
        EXPECT_TRUE(anyInk(*list, QRect(33, top + 1, 30, 22), kWhite)) << top;
    }
}

TEST(Paint, PitchRoundsTheIconColumn) {
    // 90 / 4 rows gives a pitch of 22.5, so the icon column is round(25.5) = 26.
    auto list = makeList({"a"}, QSize(200, 90));
    list->setShowIcon(true);
    EXPECT_EQ(inside(*list).state().IconColumnWidth, 26);
}

TEST(Paint, SelectionColoursOfTheDefaultSelColor) {
    auto list = makeList({"a", "b", "c"});
    list->SelectAll();
    list->setListIndex(1);  // the current item alone is selected, no focus
    const int right = list->ScaleWidth() - 5;
    EXPECT_EQ(pixel(*list, 1, 30), rgbOf(25, 137, 250));       // frame
    EXPECT_EQ(pixel(*list, right, 30), rgbOf(188, 221, 255));  // fill without focus
    EXPECT_EQ(pixel(*list, right, 5), kWhite);                 // row 0 not selected

    giveFocus(*list, true);
    list->SelectAll();
    EXPECT_EQ(pixel(*list, right, 30), rgbOf(120, 187, 255));  // focused current item
    EXPECT_EQ(pixel(*list, right, 5), rgbOf(165, 210, 255));   // focused other item
    giveFocus(*list, false);                                   // losing the focus repaints at once
    EXPECT_EQ(pixel(*list, right, 5), rgbOf(188, 221, 255));

    list->setSelectionStyle(0);
    EXPECT_EQ(pixel(*list, right, 30), rgbOf(26, 140, 255));
    EXPECT_EQ(pixel(*list, 1, 30), rgbOf(26, 140, 255));
}

TEST(Paint, FailingIconEndsThePaintWhereItHappened) {
    for (bool withStrip : {true, false}) {
        auto list = makeList({"first", "second", "third"});
        McImageList strip;
        strip.AddNewImage(solidPicture(Qt::red, 16));
        if (withStrip) list->setImageList(&strip);
        list->setListIcon(1, 5);  // no picture 5 (or no strip at all)
        list->setShowIcon(true);
        EXPECT_TRUE(anyInk(*list, QRect(0, 0, 200, 25), kWhite)) << withStrip;
        EXPECT_FALSE(anyInk(*list, QRect(0, 26, 200, 74), kWhite)) << withStrip;
    }
}

TEST(Paint, StripDeletedFirstLeavesAListWithoutIcons) {
    auto list = makeList({"Wa", "Wb"});
    auto strip = std::make_unique<McImageList>();
    strip->AddNewImage(solidPicture(Qt::red, 21));
    list->setImageList(strip.get());
    list->setListIcon(0, 0);
    list->setShowIcon(true);
    ASSERT_EQ(pixel(*list, 12, 12), rgbOf(255, 0, 0));
    strip.reset();
    list->setListIcon(1, 0);  // repaints
    EXPECT_EQ(pixel(*list, 12, 12), kWhite);
    EXPECT_EQ(pixel(*list, 12, 37), kWhite);
    // Both rows still paint their text beside the empty icon column.
    EXPECT_TRUE(anyInk(*list, QRect(33, 1, 40, 22), kWhite));
    EXPECT_TRUE(anyInk(*list, QRect(33, 26, 40, 22), kWhite));
}

TEST(Paint, ChangedPictureReplacesTheOldOne) {
    auto list = makeList({});
    list->setPicture(solidPicture(Qt::red, 50));
    ASSERT_EQ(pixel(*list, 40, 40), rgbOf(255, 0, 0));
    list->setPicture(solidPicture(Qt::blue, 20));
    EXPECT_EQ(pixel(*list, 10, 10), rgbOf(0, 0, 255));
    EXPECT_EQ(pixel(*list, 40, 40), kWhite);  // where only the old picture was
    list->setPicture(platform::Picture());
    EXPECT_EQ(pixel(*list, 10, 10), kWhite);
    EXPECT_EQ(pixel(*list, 40, 40), kWhite);
}

TEST(Paint, AppearanceGivesTheFrameItsLook) {
    auto list = makeList({"a"});
    list->setBorderStyle(512);
    const auto frame = [&](QPoint at) { return list->grab().toImage().pixel(at); };
    const int w = list->width(), h = list->height();
    // 3D: a sunken edge, shaded unlike on the upper left and the lower right.
    ASSERT_EQ(list->Appearance(), 1);
    EXPECT_NE(frame({0, h / 2}), frame({w - 1, h / 2}));
    EXPECT_NE(frame({w / 2, 0}), frame({w / 2, h - 1}));
    // Flat: one outline colour all round.
    list->setAppearance(0);
    EXPECT_EQ(frame({0, h / 2}), frame({w - 1, h / 2}));
    EXPECT_EQ(frame({w / 2, 0}), frame({w / 2, h - 1}));
    EXPECT_EQ(frame({0, h / 2}), frame({w / 2, 0}));
}

TEST(Paint, TextAlignmentFlagsArePassedAsTheyAre) {
    // One row 60 high: the text sits near its vertical middle (rows 23 to
    // 38), unless the flags ask for a single line at the bottom (46 to 61).
    auto list = makeList({"WWW"});
    list->setRowHeight(60);
    EXPECT_TRUE(anyInk(*list, QRect(5, 24, 60, 14), kWhite));
    EXPECT_FALSE(anyInk(*list, QRect(5, 48, 60, 12), kWhite));
    list->setTextAlignment(platform::kTextSingleLine | platform::kTextBottom);
    EXPECT_FALSE(anyInk(*list, QRect(5, 1, 60, 40), kWhite));
    EXPECT_TRUE(anyInk(*list, QRect(5, 48, 60, 12), kWhite));
    // Right-aligned: the text ends at the right edge, the left is empty.
    list->setTextAlignment(platform::kTextRight);
    EXPECT_FALSE(anyInk(*list, QRect(0, 0, 100, 100), kWhite));
    EXPECT_TRUE(anyInk(*list, QRect(150, 0, 50, 100), kWhite));
}

TEST(Paint, TextWithTheSeparatorStillPaintsTheRest) {
    // A text that holds the separator cuts its own row short, nothing more.
    auto list = makeList({"a", "b", "c"});
    McImageList strip;
    strip.AddNewImage(solidPicture(Qt::red, 16));
    list->setImageList(&strip);
    list->setList(0, "x<%S%>y");
    list->setShowIcon(true);
    EXPECT_TRUE(anyInk(*list, QRect(28, 50, 100, 25), kWhite));
}

TEST(Paint, BoldPieceIsCaseSensitive) {
    auto regular = makeList({"Www"});
    auto lower = makeList({"Www"});
    lower->setList(0, "Www<%S%>-1<%S%>true");  // a bold piece "true" after the cut text
    lower->Refresh();
    auto bold = makeList({});
    bold->AddItem("Www", -1, -1, true);
    bold->Refresh();
    EXPECT_EQ(inside(*lower).backImage(), inside(*regular).backImage());
    EXPECT_NE(inside(*bold).backImage(), inside(*regular).backImage());
}

TEST(Paint, EmptyListShowsBackgroundAndOneGridLine) {
    auto list = makeList({});
    list->setGridLines(true);
    list->setGridColor(0x0000FF);  // red
    for (int y = 0; y < 100; ++y) {
        EXPECT_EQ(pixel(*list, 50, y), y == 22 ? rgbOf(255, 0, 0) : kWhite) << y;
    }
}

TEST(Paint, DesignerShowsOneSelectedSampleRow) {
    McListBox list(nullptr, false);
    list.setBorderStyle(0);
    list.resize(200, 100);
    list.Refresh();
    EXPECT_EQ(list.ListCount(), 1);
    EXPECT_EQ(list.List(0), "McListBox");
    EXPECT_EQ(list.SelCount(), 1);
    EXPECT_EQ(inside(list).backImage().pixel(list.ScaleWidth() - 5, 10) & 0xFFFFFF,
              rgbOf(188, 221, 255));
}

TEST(Paint, BackGradientRunsFromTheGradientColourAndHidesThePicture) {
    auto list = makeList({});
    list->setPicture(solidPicture(Qt::green, 40));
    EXPECT_EQ(pixel(*list, 10, 10), rgbOf(0, 255, 0));
    list->setBackGradientCol(0x000000);
    list->setBackGradient(1);
    EXPECT_EQ(pixel(*list, 0, 10), rgbOf(0, 0, 0));
    EXPECT_EQ(pixel(*list, list->ScaleWidth() - 1, 50), kWhite);
}

TEST(Paint, TreeGuidesOfAPath) {
    auto list = makeList({});
    QString text = "C:/Windows/System";
    int shift = 0;
    list->CheckItem(text, shift, -1);  // measuring draws nothing
    EXPECT_EQ(text, "System");
    EXPECT_EQ(shift, 44);
    EXPECT_FALSE(anyInk(*list, QRect(0, 0, 200, 100), kWhite));

    text = "C:/Windows/System";
    shift = 0;
    list->CheckItem(text, shift, 0);
    const QRgb grey = QRgb(TranslateColor(0x80000011));
    const QRgb greyRgb = rgbOf(qBlue(grey), qGreen(grey), qRed(grey));  // 0x00BBGGRR
    EXPECT_EQ(pixel(*list, 11, 5), greyRgb);
    EXPECT_EQ(pixel(*list, 33, 23), greyRgb);  // guides run 2 pixels into the next row
    EXPECT_EQ(pixel(*list, 38, 11), greyRgb);  // connector from 33 to 44
    EXPECT_EQ(pixel(*list, 44, 11), kWhite);
    EXPECT_EQ(pixel(*list, 22, 5), kWhite);
}

TEST(Paint, HorizontalRangeFollowsTheWidestText) {
    auto list = makeList({"short"});
    ScrollAdapter& bars = inside(*list).scroller();
    EXPECT_FALSE(bars.ScrollBarVisible(Qt::Horizontal));
    const QString wide(60, QChar('W'));
    list->AddItem(wide);
    list->Refresh();
    // The widest text's right edge, measured here in the list's font.
    const int extent =
        QFontMetrics(list->Font(), &inside(*list).backImage()).horizontalAdvance(wide);
    ASSERT_GT(extent, list->ScaleWidth());
    EXPECT_TRUE(bars.ScrollBarVisible(Qt::Horizontal));
    // SetScrollMax stores the value plus the page of 15.
    const int max = extent + 50 - list->ScaleWidth() + 15;
    EXPECT_EQ(bars.ScrollMax(Qt::Horizontal), max);
    // Scrolled sideways, the range is still that of the unscrolled content.
    list->zSubclass_Proc(McListBox::WM_HSCROLL, platform::SB_PAGEDOWN);
    ASSERT_EQ(bars.ScrollValue(Qt::Horizontal), 15);
    EXPECT_EQ(bars.ScrollMax(Qt::Horizontal), max);

    list->Remove(1);  // all text fits again: back to 0 and hidden
    EXPECT_EQ(bars.ScrollValue(Qt::Horizontal), 0);
    EXPECT_FALSE(bars.ScrollBarVisible(Qt::Horizontal));
    list->setAutoHideScrollBars(false);  // shown greyed instead
    EXPECT_TRUE(bars.ScrollBarVisible(Qt::Horizontal));
    EXPECT_FALSE(bars.bar(Qt::Horizontal).isEnabled());
}

// TODO currently untested: the pixels of a drive row's icon and caption (the
// rows' texts are checked in files_test.cpp), the focus rectangle's dotted frame.

}  // namespace listcontrol
