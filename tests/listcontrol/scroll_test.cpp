// The scroll adapter's rules, the ranges Refresh and Redraw give the bars, and
// the requests from the bars and the wheel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QWheelEvent>

#include "listcontrol/input/scrolladapter.h"
#include "listfixture.h"
#include "support/mclistboxaccess.h"

namespace listcontrol {

using namespace listtest;
using platform::SB_BOTTOM;
using platform::SB_LINEDOWN;
using platform::SB_LINEUP;
using platform::SB_PAGEDOWN;
using platform::SB_PAGEUP;
using platform::SB_THUMBPOSITION;
using platform::SB_TOP;

namespace {

std::unique_ptr<McListBox> listOf(int count) {
    auto list = makeList({});
    for (int i = 0; i < count; ++i) list->AddItem(QString("item %1").arg(i));
    list->Refresh();
    return list;
}

quint32 wheelParam(int delta, bool ctrl = false) {
    return (quint32(quint16(qint16(delta))) << 16) | (ctrl ? McListBox::MK_CONTROL : 0);
}

}  // namespace

TEST(ScrollAdapter, UnboundReadsZeroAndWritesNothing) {
    QWidget owner;
    ScrollAdapter bars(&owner);
    bars.SetScrollMax(Qt::Vertical, 10);
    bars.SetScrollValue(Qt::Vertical, 3);
    EXPECT_EQ(bars.ScrollMax(Qt::Vertical), 0);
    EXPECT_EQ(bars.ScrollValue(Qt::Vertical), 0);
    bars.BindScrollBars(&owner);
    EXPECT_EQ(bars.ScrollMax(Qt::Vertical), 100);  // a fresh bar: 0 .. 100, page 0
}

TEST(ScrollAdapter, SetScrollMaxAndScrollMaxAreNotInverse) {
    QWidget owner;
    ScrollAdapter bars(&owner);
    bars.BindScrollBars(&owner);
    bars.SetScrollPage(Qt::Vertical, 5);
    bars.SetScrollMax(Qt::Vertical, 10);
    EXPECT_EQ(bars.ScrollMax(Qt::Vertical), 15);
    bars.SetScrollValue(Qt::Vertical, 100);
    EXPECT_EQ(bars.ScrollValue(Qt::Vertical), 11);  // the largest position is v + 1
    // SetScrollPage keeps max - page.
    bars.SetScrollPage(Qt::Vertical, 8);
    EXPECT_EQ(bars.ScrollMax(Qt::Vertical), 18);
    EXPECT_EQ(bars.ScrollPage(Qt::Vertical), 8);
}

TEST(ListScrolling, ExactlyTheRowsThatFit) {
    for (bool autoHide : {true, false}) {
        auto list = listOf(4);  // 4 rows of 22 fit in 100
        list->setAutoHideScrollBars(autoHide);
        // Bars shown greyed take room: keep the inner height at 100.
        list->resize(200, 100 + list->height() - list->ScaleHeight());
        list->Refresh();  // a hidden widget gets its resize event only when shown
        ASSERT_EQ(inside(*list).state().VisibleRows, 4);
        ScrollAdapter& bars = inside(*list).scroller();
        EXPECT_EQ(bars.ScrollValue(Qt::Vertical), 0);
        EXPECT_EQ(bars.ScrollBarVisible(Qt::Vertical), !autoHide);
        EXPECT_EQ(bars.bar(Qt::Vertical).isEnabled(), autoHide);
        list->zSubclass_Proc(McListBox::WM_MOUSEWHEEL, wheelParam(-120));
        EXPECT_EQ(bars.ScrollValue(Qt::Vertical), 0);
    }
}

TEST(ListScrolling, RequestsOnOneRowTooMany) {
    auto list = listOf(5);
    ScrollAdapter& bars = inside(*list).scroller();
    ASSERT_EQ(inside(*list).state().VisibleRows, 4);
    list->zSubclass_Proc(McListBox::WM_VSCROLL, SB_PAGEDOWN);
    EXPECT_EQ(bars.ScrollValue(Qt::Vertical), 1);
    // At the end a line down changes nothing and repaints nothing.
    const qint64 before = inside(*list).backImage().cacheKey();
    list->zSubclass_Proc(McListBox::WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(bars.ScrollValue(Qt::Vertical), 1);
    EXPECT_EQ(inside(*list).backImage().cacheKey(), before);
    list->zSubclass_Proc(McListBox::WM_VSCROLL, SB_THUMBPOSITION);
    EXPECT_EQ(bars.ScrollValue(Qt::Vertical), 1);
}

TEST(ListScrolling, RequestTable) {
    struct Case {
        int start;
        int request;
        int expected;
    };
    // 20 items, 4 rows: the top row goes from 0 to 16.
    const Case cases[] = {
        {5, SB_LINEUP, 4},  {0, SB_LINEUP, 0},  {5, SB_LINEDOWN, 6},      {16, SB_LINEDOWN, 16},
        {10, SB_PAGEUP, 5}, {3, SB_PAGEUP, 0},  {5, SB_PAGEDOWN, 10},     {14, SB_PAGEDOWN, 16},
        {9, SB_TOP, 0},     {2, SB_BOTTOM, 16}, {7, SB_THUMBPOSITION, 7}, {7, 8, 7},
    };
    auto list = listOf(20);
    ScrollAdapter& bars = inside(*list).scroller();
    for (const Case& c : cases) {
        bars.SetScrollValue(Qt::Vertical, c.start);
        list->zSubclass_Proc(McListBox::WM_VSCROLL, quint32(c.request));
        EXPECT_EQ(bars.ScrollValue(Qt::Vertical), c.expected)
            << c.start << " request " << c.request;
    }
}

TEST(ListScrolling, WheelMovesOneLinePerMessage) {
    auto list = listOf(20);
    ScrollAdapter& bars = inside(*list).scroller();
    bars.SetScrollValue(Qt::Vertical, 5);
    list->zSubclass_Proc(McListBox::WM_MOUSEWHEEL, wheelParam(-120));
    EXPECT_EQ(bars.ScrollValue(Qt::Vertical), 6);
    list->zSubclass_Proc(McListBox::WM_MOUSEWHEEL, wheelParam(120));
    EXPECT_EQ(bars.ScrollValue(Qt::Vertical), 5);
    list->zSubclass_Proc(McListBox::WM_MOUSEWHEEL, wheelParam(-240));
    EXPECT_EQ(bars.ScrollValue(Qt::Vertical), 6);

    // A real wheel event over the widget arrives the same way.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list.get(), &wheel);
    EXPECT_EQ(bars.ScrollValue(Qt::Vertical), 7);
}

namespace {

// Sends one wheel event; true when the list took it.
bool turnWheel(McListBox& list, int delta, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton,
                      keys, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&list, &wheel);
    return wheel.isAccepted();
}

}  // namespace

TEST(ListScrolling, HighResolutionWheelScrollsOneLinePerNotch) {
    auto list = listOf(20);
    ScrollAdapter& bars = inside(*list).scroller();
    // One notch of a high-resolution wheel: eight events of 15 units.
    for (int i = 0; i < 7; ++i) turnWheel(*list, -15);
    EXPECT_EQ(bars.ScrollValue(Qt::Vertical), 0);
    turnWheel(*list, -15);
    EXPECT_EQ(bars.ScrollValue(Qt::Vertical), 1);
    // Two and a half notches in small steps: two lines, half a notch waits.
    for (int i = 0; i < 10; ++i) turnWheel(*list, -30);
    EXPECT_EQ(bars.ScrollValue(Qt::Vertical), 3);
    turnWheel(*list, -60);  // completes the third notch
    EXPECT_EQ(bars.ScrollValue(Qt::Vertical), 4);
    // Turning back starts afresh: a leftover half notch downwards does not
    // eat the first notch upwards.
    turnWheel(*list, -60);
    turnWheel(*list, 120);
    EXPECT_EQ(bars.ScrollValue(Qt::Vertical), 3);
    turnWheel(*list, -240);  // one event of two notches is still one message
    EXPECT_EQ(bars.ScrollValue(Qt::Vertical), 4);
}

TEST(ListScrolling, CtrlWheelScrollsSidewaysOnlyWithTheBarShown) {
    auto list = listOf(20);
    ScrollAdapter& bars = inside(*list).scroller();
    list->zSubclass_Proc(McListBox::WM_MOUSEWHEEL, wheelParam(-120, true));
    EXPECT_EQ(bars.ScrollValue(Qt::Horizontal), 0);  // no horizontal bar: nothing to scroll
    list->setList(3, QString(60, QChar('W')));
    list->Redraw();
    ASSERT_TRUE(bars.ScrollBarVisible(Qt::Horizontal));
    list->zSubclass_Proc(McListBox::WM_MOUSEWHEEL, wheelParam(-120, true));
    EXPECT_EQ(bars.ScrollValue(Qt::Horizontal), 5);
    EXPECT_EQ(bars.ScrollValue(Qt::Vertical), 0);
    // A real wheel event with Ctrl held scrolls sideways the same way.
    turnWheel(*list, -120, Qt::ControlModifier);
    EXPECT_EQ(bars.ScrollValue(Qt::Horizontal), 10);
    EXPECT_EQ(bars.ScrollValue(Qt::Vertical), 0);
}

TEST(ListScrolling, WheelInADesignerGoesToTheContainer) {
    McListBox list(nullptr, false);
    list.resize(200, 100);
    for (int i = 0; i < 20; ++i) list.AddItem(QString("item %1").arg(i));
    list.Refresh();
    ASSERT_TRUE(inside(list).scroller().ScrollBarVisible(Qt::Vertical));
    EXPECT_FALSE(turnWheel(list, -120));
    EXPECT_EQ(inside(list).scroller().ScrollValue(Qt::Vertical), 0);
}

TEST(ListScrolling, ListThatStopsOverflowingReturnsToTheTop) {
    auto list = listOf(8);
    inside(*list).scroller().SetScrollValue(Qt::Vertical, 3);
    for (int i = 0; i < 5; ++i) list->Remove(0);
    EXPECT_EQ(inside(*list).scroller().ScrollValue(Qt::Vertical), 0);
}

TEST(ListScrolling, FlatSwitchKeepsTheBarsWorking) {
    auto list = listOf(20);
    list->setFlatScrollBar(true);
    EXPECT_TRUE(inside(*list).scroller().bar(Qt::Vertical).isFlat());
    list->setFlatScrollBar(false);
    EXPECT_FALSE(inside(*list).scroller().bar(Qt::Vertical).isFlat());
    EXPECT_FALSE(inside(*list).scroller().StandardBars() == false);
    // The bar's own action comes back as a request.
    inside(*list)
        .scroller()
        .bar(Qt::Vertical)
        .widget()
        ->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(inside(*list).scroller().ScrollValue(Qt::Vertical), 1);
}

TEST(ListIndexSetter, ScrollsTheRowIntoView) {
    auto list = listOf(10);
    ScrollAdapter& bars = inside(*list).scroller();
    QSignalSpy changes(list.get(), &McListBox::SelChange);
    bars.SetScrollValue(Qt::Vertical, 5);
    list->setListIndex(3);
    EXPECT_EQ(bars.ScrollValue(Qt::Vertical), 3);
    bars.SetScrollValue(Qt::Vertical, 0);
    list->setListIndex(9);
    EXPECT_EQ(bars.ScrollValue(Qt::Vertical), 6);
    EXPECT_EQ(changes.count(), 2);

    for (int outside : {10, -2}) {
        list->setListIndex(outside);
        EXPECT_EQ(list->ListIndex(), 9);
    }
    EXPECT_EQ(changes.count(), 2);

    list->SelectAll();
    changes.clear();
    list->setListIndex(9);  // the same value still selects it alone
    EXPECT_EQ(list->SelCount(), 1);
    EXPECT_EQ(list->SelItem(0), 9);
    EXPECT_EQ(changes.count(), 1);
}

// TODO currently untested: thumb dragging through a real mouse drag on the bar.

}  // namespace listcontrol
