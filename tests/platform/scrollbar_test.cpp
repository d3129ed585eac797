// ScrollBar: the clamping rule of the per-bar state, and the requests that
// the user's actions on the real QScrollBar turn into.
#include "platform/scrollbar.h"

#include <gtest/gtest.h>

#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <vector>

using namespace platform;

namespace {

// Fills the fields that SIF_ALL covers and leaves nTrackPos alone, so a test that cares about
// nTrackPos sets it on the result itself.
ScrollInfo all(int min, int max, std::uint32_t page, int pos) {
    ScrollInfo info;
    info.fMask = SIF_ALL;
    info.nMin = min;
    info.nMax = max;
    info.nPage = page;
    info.nPos = pos;
    return info;
}

// Passes every value on but narrows the mask, so the bar should use just the named fields. Tests
// put junk such as 99 in the others to prove that they are ignored.
ScrollInfo only(std::uint32_t mask, int min, int max, std::uint32_t page, int pos) {
    ScrollInfo info = all(min, max, page, pos);
    info.fMask = mask;
    return info;
}

// A host window with a vertical bar on its right edge that records the
// wheel events passed on to it.
class Host : public QWidget {
public:
    // The bar fills the strip from x = 100 to the host's right edge at 120, so a point in the bar
    // is 100 further right in the host. This connection is made before a test can add its own, so
    // a request is recorded before the test's receiver answers it.
    Host() : bar(Qt::Vertical, this) {
        resize(120, 200);
        bar.widget()->setGeometry(100, 0, 20, 200);
        bar.show(true);
        QObject::connect(&bar, &ScrollBar::scrollRequest,
                         [this](int request) { requests.push_back(request); });
    }
    ScrollBar bar;
    std::vector<int> requests;
    std::vector<QPointF> wheels;

protected:
    // The base handler is not called, so recording the position is all that happens to a wheel
    // event here.
    void wheelEvent(QWheelEvent* event) override { wheels.push_back(event->position()); }
};

// Finds where the widget's own style puts a part of the bar, so that the simulated mouse hits it
// whatever the style's metrics are. The result is in the bar's coordinates and holds for the
// current state only: the thumb's rectangle must be asked for again once the position has changed.
QRect sliderRect(QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    // The style gets both numbers because QAbstractSlider keeps them apart: the slider position
    // can run ahead of the value while an action or a drag is in progress.
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

}  // namespace

TEST(ScrollBar, StartsAsAFreshWindowBar) {
    QWidget host;
    ScrollBar bar(Qt::Horizontal, &host);
    ScrollInfo info;
    // The mask is an input even for a read: it names the fields that GetScrollInfo fills in.
    info.fMask = SIF_ALL;
    bar.GetScrollInfo(info);
    EXPECT_EQ(info.nMin, 0);
    EXPECT_EQ(info.nMax, 100);
    EXPECT_EQ(info.nPage, 0u);
    EXPECT_EQ(info.nPos, 0);
    EXPECT_FALSE(bar.isShown());
    EXPECT_TRUE(bar.isEnabled());
    EXPECT_EQ(bar.widget()->parentWidget(), &host);
    EXPECT_EQ(bar.widget()->orientation(), Qt::Horizontal);
}

TEST(ScrollBar, ClampingRule) {
    struct Case {
        const char* name;
        int min, max;
        std::uint32_t page;
        int pos;
        int wantMin, wantMax;
        std::uint32_t wantPage;
        int wantPos;
    };
    // The last position allowed is max - (page - 1), or max itself for page 0: 0 .. 10 with page 5
    // ends at 10 - 4 = 6. The page is cut first, to the number of positions in the range: page 20
    // on 0 .. 10 becomes 11, which leaves 10 - 10 = 0 as the only position. An inverted range
    // turns into 0 .. 0, which holds one position, so page 3 becomes 1.
    const Case cases[] = {
        {"inside", 0, 10, 5, 3, 0, 10, 5, 3},
        {"position past the last page", 0, 10, 5, 20, 0, 10, 5, 6},
        {"position before min", 5, 10, 2, 0, 5, 10, 2, 5},
        {"page 0 allows max", 0, 10, 0, 20, 0, 10, 0, 10},
        {"page 1 allows max", 0, 10, 1, 20, 0, 10, 1, 10},
        {"page larger than the range", 0, 10, 20, 4, 0, 10, 11, 0},
        {"page exactly the range", 3, 10, 8, 9, 3, 10, 8, 3},
        {"negative page is a huge one", 0, 10, std::uint32_t(-1), 4, 0, 10, 11, 0},
        {"min above max becomes 0 .. 0", 10, 5, 3, 7, 0, 0, 1, 0},
        {"negative range", -20, -10, 5, -1, -20, -10, 5, -14},
        {"widest range", INT32_MIN, INT32_MAX, 10, INT32_MAX, INT32_MIN, INT32_MAX, 10,
         INT32_MAX - 9},
        // The vertical range of a list of 12 rows with 4 visible: max 8 + 4.
        {"list range", 0, 12, 5, 9, 0, 12, 5, 8},
    };
    for (const Case& c : cases) {
        QWidget host;
        ScrollBar bar(Qt::Vertical, &host);
        // A new bar for each case keeps one case's range and page from clamping the next. The call
        // returns the position after clamping, not the one asked for.
        EXPECT_EQ(bar.SetScrollInfo(all(c.min, c.max, c.page, c.pos)), c.wantPos) << c.name;
        ScrollInfo read;
        read.fMask = SIF_ALL;
        bar.GetScrollInfo(read);
        EXPECT_EQ(read.nMin, c.wantMin) << c.name;
        EXPECT_EQ(read.nMax, c.wantMax) << c.name;
        EXPECT_EQ(read.nPage, c.wantPage) << c.name;
        EXPECT_EQ(read.nPos, c.wantPos) << c.name;
        // The QScrollBar offers exactly the positions the rule allows.
        EXPECT_EQ(bar.widget()->minimum(), c.wantMin) << c.name;
        // Widened to 64 bits before the subtraction: page 0 must give -1, which the max turns into
        // 0, while an unsigned 0 - 1 would wrap to a huge number.
        EXPECT_EQ(bar.widget()->maximum(),
                  c.wantMax - std::max<std::int64_t>(std::int64_t(c.wantPage) - 1, 0))
            << c.name;
        EXPECT_EQ(bar.widget()->value(), c.wantPos) << c.name;
    }
}

TEST(ScrollBar, MaskSelectsTheFieldsAndEveryWriteReclamps) {
    QWidget host;
    ScrollBar bar(Qt::Vertical, &host);
    // 16 is the last position that 0 .. 20 allows with page 5 (20 - 4), so it is stored unchanged.
    bar.SetScrollInfo(all(0, 20, 5, 16));
    ASSERT_EQ(bar.pos(), 16);

    // Only the position: range and page stay.
    bar.SetScrollInfo(only(SIF_POS, 99, 99, 99, 3));
    EXPECT_EQ(bar.min(), 0);
    EXPECT_EQ(bar.max(), 20);
    EXPECT_EQ(bar.page(), 5u);
    EXPECT_EQ(bar.pos(), 3);

    // A narrower range pulls the old page and position in.
    bar.SetScrollInfo(all(0, 20, 5, 16));
    // 0 .. 2 has three positions, so page 5 shrinks to 3, and the last position becomes 2 - 2 = 0.
    bar.SetScrollInfo(only(SIF_RANGE, 0, 2, 99, 99));
    EXPECT_EQ(bar.page(), 3u);
    EXPECT_EQ(bar.pos(), 0);

    // A larger page pulls the position in.
    bar.SetScrollInfo(all(0, 20, 1, 20));
    // With page 1 the position could stand at 20. Page 6 moves the last position to 20 - 5 = 15,
    // and the zeros passed for the range are not looked at.
    bar.SetScrollInfo(only(SIF_PAGE, 0, 0, 6, 0));
    EXPECT_EQ(bar.pos(), 15);

    // Reads fill only what the mask names.
    ScrollInfo read = all(-7, -7, 77, -7);
    read.nTrackPos = -7;
    read.fMask = SIF_PAGE;
    bar.GetScrollInfo(read);
    EXPECT_EQ(read.nPage, 6u);
    EXPECT_EQ(read.nMin, -7);
    EXPECT_EQ(read.nMax, -7);
    EXPECT_EQ(read.nPos, -7);
    EXPECT_EQ(read.nTrackPos, -7);
    read.fMask = SIF_TRACKPOS;
    bar.GetScrollInfo(read);
    EXPECT_EQ(read.nTrackPos, 15);  // no drag: the position
}

TEST(ScrollBar, SetMaxThenReadMaxIsNotInverse) {
    // What the list's adapter builds on: after writing max = v + page with
    // page 5, the max reads back as v + 5 and the last position is v + 1.
    QWidget host;
    ScrollBar bar(Qt::Vertical, &host);
    bar.SetScrollInfo(only(SIF_PAGE, 0, 0, 5, 0));
    // The page has to be written before this line, which reads it back: with v = 10 the new max is
    // 10 + 5 = 15, and the last position is 15 - 4 = 11.
    bar.SetScrollInfo(only(SIF_RANGE, bar.min(), 10 + int(bar.page()), 0, 0));
    EXPECT_EQ(bar.max(), 15);
    EXPECT_EQ(bar.SetScrollInfo(only(SIF_POS, 0, 0, 0, 1000)), 11);
}

TEST(ScrollBar, ShowAndGreyReachTheWidget) {
    QWidget host;
    // Qt reports a child as visible only while its parents are, so without this the isVisible
    // check below would fail.
    host.show();
    ScrollBar bar(Qt::Vertical, &host);
    bar.show(true);
    EXPECT_TRUE(bar.isShown());
    EXPECT_TRUE(bar.widget()->isVisible());
    bar.enable(false);
    EXPECT_FALSE(bar.isEnabled());
    EXPECT_FALSE(bar.widget()->isEnabled());
    bar.show(false);
    EXPECT_FALSE(bar.widget()->isVisible());
    EXPECT_FALSE(bar.isEnabled());  // hiding does not re-enable
}

TEST(ScrollBar, ActionsBecomeRequestsAndDoNotMoveTheBarByThemselves) {
    struct Case {
        QAbstractSlider::SliderAction action;
        int request;
    };
    const Case cases[] = {
        {QAbstractSlider::SliderSingleStepSub, SB_LINEUP},
        {QAbstractSlider::SliderSingleStepAdd, SB_LINEDOWN},
        {QAbstractSlider::SliderPageStepSub, SB_PAGEUP},
        {QAbstractSlider::SliderPageStepAdd, SB_PAGEDOWN},
        {QAbstractSlider::SliderToMinimum, SB_TOP},
        {QAbstractSlider::SliderToMaximum, SB_BOTTOM},
    };
    for (const Case& c : cases) {
        Host host;
        // The positions run from 0 to 41 here, so 20 has room on both sides and a bar that moved
        // by itself would show it for all six actions.
        host.bar.SetScrollInfo(all(0, 50, 10, 20));
        host.bar.widget()->triggerAction(c.action);
        EXPECT_EQ(host.requests, std::vector<int>{c.request}) << c.request;
        EXPECT_EQ(host.bar.pos(), 20) << c.request;
        EXPECT_EQ(host.bar.widget()->value(), 20) << c.request;
    }
}

TEST(ScrollBar, PositionWrittenDuringARequestIsWhatTheBarShows) {
    Host host;
    host.bar.SetScrollInfo(all(0, 50, 10, 20));
    // The receiver runs inside triggerAction and writes to the bar while the bar is still handling
    // the action. 35 lies within 0 .. 41, so clamping does not change it.
    QObject::connect(&host.bar, &ScrollBar::scrollRequest, [&](int request) {
        if (request == SB_PAGEDOWN) host.bar.SetScrollInfo(only(SIF_POS, 0, 0, 0, 35));
    });
    host.bar.widget()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(host.bar.pos(), 35);
    EXPECT_EQ(host.bar.widget()->value(), 35);
    // QAbstractSlider moves the slider position before it emits the action and sets the value
    // afterwards, so a leftover page step could show here or in the value.
    EXPECT_EQ(host.bar.widget()->sliderPosition(), 35);
}

TEST(ScrollBar, ThumbDragTracksThenReportsPositionAndEnd) {
    Host host;
    host.show();
    host.bar.SetScrollInfo(all(0, 100, 10, 0));
    std::vector<int> tracked;
    bool follow = true;
    // The thumb's place is read through SIF_TRACKPOS, as the request carries only its code.
    // 'follow' is captured by reference, so changing it later switches this same receiver to
    // ignoring the thumb.
    QObject::connect(&host.bar, &ScrollBar::scrollRequest, [&](int request) {
        if (request != SB_THUMBTRACK) return;
        ScrollInfo info;
        info.fMask = SIF_TRACKPOS;
        host.bar.GetScrollInfo(info);
        tracked.push_back(info.nTrackPos);
        if (follow) host.bar.SetScrollInfo(only(SIF_POS, 0, 0, 0, info.nTrackPos));
    });
    QScrollBar* widget = host.bar.widget();
    const QPoint grip = sliderRect(widget, QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(widget, Qt::LeftButton, {}, grip);
    QTest::mouseMove(widget, grip + QPoint(0, 40));
    QTest::mouseMove(widget, grip + QPoint(0, 80));
    // Fatal, because front() and back() below need a list that is not empty.
    ASSERT_GE(tracked.size(), 2u);
    EXPECT_GT(tracked.back(), tracked.front());
    EXPECT_EQ(host.bar.pos(), tracked.back());
    EXPECT_EQ(host.bar.trackPos(), tracked.back());

    // Drops the tracking requests, so that the comparison after the release sees only what the
    // release itself adds, in order.
    host.requests.clear();
    QTest::mouseRelease(widget, Qt::LeftButton, {}, grip + QPoint(0, 80));
    EXPECT_EQ(host.requests, (std::vector<int>{SB_THUMBPOSITION, SB_ENDSCROLL}));
    EXPECT_EQ(widget->value(), host.bar.pos());

    // A receiver that does not follow the thumb leaves the position alone.
    follow = false;
    host.bar.SetScrollInfo(only(SIF_POS, 0, 0, 0, 0));
    // Measured again because the write above moved the thumb back to the top; the first grip point
    // belongs to the earlier drag.
    const QPoint grip2 = sliderRect(widget, QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(widget, Qt::LeftButton, {}, grip2);
    QTest::mouseMove(widget, grip2 + QPoint(0, 60));
    // During the drag the two numbers part: the track position follows the mouse while the
    // position stays as last written. After the release the track position is the position again,
    // and the widget's thumb returns to it.
    EXPECT_GT(host.bar.trackPos(), 0);
    EXPECT_EQ(host.bar.pos(), 0);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, grip2 + QPoint(0, 60));
    EXPECT_EQ(host.bar.pos(), 0);
    EXPECT_EQ(host.bar.trackPos(), 0);
    EXPECT_EQ(widget->value(), 0);
}

TEST(ScrollBar, ArrowClickRequestsALineThenEndsAndGreyBarIsSilent) {
    Host host;
    host.show();
    host.bar.SetScrollInfo(all(0, 100, 10, 50));
    QScrollBar* widget = host.bar.widget();
    const QPoint down = sliderRect(widget, QStyle::SC_ScrollBarAddLine).center();
    QTest::mouseClick(widget, Qt::LeftButton, {}, down);
    EXPECT_EQ(host.requests, (std::vector<int>{SB_LINEDOWN, SB_ENDSCROLL}));
    EXPECT_EQ(host.bar.pos(), 50);

    host.requests.clear();
    host.bar.enable(false);
    // The same point still hits the arrow, since neither the geometry nor the position has
    // changed, so the silence comes from the disabled bar.
    QTest::mouseClick(widget, Qt::LeftButton, {}, down);
    EXPECT_TRUE(host.requests.empty());
}

TEST(ScrollBar, WheelOverTheBarGoesToTheHost) {
    Host host;
    host.bar.SetScrollInfo(all(0, 100, 10, 50));
    // The first point is local to the bar. Adding the bar's origin in the host, (100, 0), to (5,
    // 7) gives the (105, 7) expected below.
    QWheelEvent wheel(QPointF(5, 7), QPointF(105, 7), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(host.bar.widget(), &wheel);
    ASSERT_EQ(host.wheels.size(), 1u);
    EXPECT_EQ(host.wheels[0], QPointF(105, 7));  // in the host's coordinates
    EXPECT_TRUE(host.requests.empty());
    EXPECT_EQ(host.bar.pos(), 50);
}

TEST(ScrollBar, FlatLookKeepsTheBehaviour) {
    Host host;
    host.show();
    host.bar.SetScrollInfo(all(0, 100, 10, 50));
    const QImage regular = host.bar.widget()->grab().toImage();
    host.bar.setFlat(true);
    EXPECT_TRUE(host.bar.isFlat());
    EXPECT_NE(host.bar.widget()->grab().toImage(), regular);
    // The arrow's place is asked for after the switch, so it comes from the style in force with
    // the flat look.
    QTest::mouseClick(host.bar.widget(), Qt::LeftButton, {},
                      sliderRect(host.bar.widget(), QStyle::SC_ScrollBarSubLine).center());
    EXPECT_EQ(host.requests, (std::vector<int>{SB_LINEUP, SB_ENDSCROLL}));
    host.bar.setFlat(false);
    // The images can match only because nothing answered the line request: the position is still
    // 50, so the thumb is drawn where it was.
    EXPECT_EQ(host.bar.widget()->grab().toImage(), regular);
}

// TODO currently untested: the flat look's pressed colours, and bars in a
// right-to-left layout.
