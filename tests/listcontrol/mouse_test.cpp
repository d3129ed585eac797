// The mouse on the real control: hit testing at the real-valued row pitch,
// presses with Shift and Ctrl, drags, the pointer shape, and the order of
// the events the container receives.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "eventlog.h"
#include "listcontrol/input/scrolladapter.h"
#include "listfixture.h"
#include "support/mclistboxaccess.h"
#include "support/namedrows.h"
#include "support/qtprinters.h"
#include "support/waitfor.h"

namespace listcontrol {

using namespace listtest;

namespace {

QList<int> selection(const McListBox& list) {
    QList<int> out;
    for (int k = 0; k < list.SelCount(); ++k) out << list.SelItem(k);
    return out;
}

// A shown list of `n` items "i0", "i1", ...: 200 x 100 pixels without frame,
// rows 22 high, so 4 rows fit at a pitch of exactly 25 unless told otherwise.
std::unique_ptr<McListBox> shownList(int n, QSize size = QSize(200, 100)) {
    auto list = makeList({}, size);
    for (int i = 0; i < n; ++i) list->AddItem(QStringLiteral("i%1").arg(i));
    list->Refresh();
    list->show();
    return list;
}

// The centre of row `row` at a pitch of 25.
QPoint rowPoint(int row) {
    return QPoint(40, row * 25 + 12);
}

// A move without buttons, as the pointer hovering.
void hover(McListBox& list, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, list.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&list, &move);
}

}  // namespace

TEST(Mouse, HitTestingFollowsABarShownByARepaint) {
    auto list = shownList(4);
    ASSERT_EQ(inside(*list).state().VisibleRows, 4);
    list->setList(0, QString(60, QChar('W')));  // no repaint of its own
    list->setForeColor(0x000080);               // a repaint that is no Refresh
    ASSERT_TRUE(inside(*list).scroller().bar(Qt::Horizontal).isShown());
    // The horizontal bar took height: three whole rows fit now, at a pitch of
    // a third of what is left, and the vertical bar came for the fourth item.
    EXPECT_EQ(inside(*list).state().VisibleRows, 3);
    EXPECT_TRUE(inside(*list).scroller().bar(Qt::Vertical).isShown());
    EXPECT_EQ(inside(*list).backImage().size(), QSize(list->ScaleWidth(), list->ScaleHeight()));
    const QRect hbar = inside(*list).scroller().bar(Qt::Horizontal).widget()->geometry();
    EXPECT_LE(hbar.bottom(), list->height() - 1);
    EXPECT_EQ(hbar.top(), list->ScaleHeight());
    // y = 70 lies in the third row on screen.
    QTest::mouseClick(list.get(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 70));
    EXPECT_EQ(list->ListIndex(), 2);
}

TEST(Mouse, ClickMakesTheItemCurrentAndSelectsItAlone) {
    auto list = shownList(5);
    EventLog log(*list);
    QTest::mouseClick(list.get(), Qt::LeftButton, Qt::NoModifier, rowPoint(2));
    EXPECT_EQ(list->ListIndex(), 2);
    EXPECT_EQ(list->Text(), "i2");
    EXPECT_EQ(selection(*list), QList<int>({2}));
    EXPECT_EQ(log.take(), "SelChange | MouseDown 1 0 40 62 | MouseUp 1 0 40 62 | Click");
    // The row is painted selected: the band starts one pixel into the row.
    EXPECT_NE(pixel(*list, 100, 2 * 25 + 5), 0xFFFFFFu);
    EXPECT_EQ(pixel(*list, 100, 1 * 25 + 5), 0xFFFFFFu);
}

TEST(Mouse, DoubleClickRaisesDbClickAfterTheFirstClick) {
    auto list = shownList(5);
    EventLog log(*list);
    QTest::mousePress(list.get(), Qt::LeftButton, Qt::NoModifier, rowPoint(1));
    QTest::mouseRelease(list.get(), Qt::LeftButton, Qt::NoModifier, rowPoint(1));
    QTest::mouseDClick(list.get(), Qt::LeftButton, Qt::NoModifier, rowPoint(1));
    QTest::mouseRelease(list.get(), Qt::LeftButton, Qt::NoModifier, rowPoint(1));
    EXPECT_EQ(log.take(),
              "SelChange | MouseDown 1 0 40 37 | MouseUp 1 0 40 37 | Click | DbClick | "
              "MouseUp 1 0 40 37");
    EXPECT_EQ(list->ListIndex(), 1);
}

TEST(Mouse, PressesThatHitNoItemChangeNothingButStillClick) {
    auto empty = shownList(0);
    EventLog emptyLog(*empty);
    QTest::mouseClick(empty.get(), Qt::LeftButton, Qt::NoModifier, rowPoint(0));
    EXPECT_EQ(emptyLog.take(), "Click");
    EXPECT_EQ(empty->SelCount(), 0);

    // Two items in four rows: a press below the last item is ignored.
    auto shortList = shownList(2);
    shortList->setListIndex(1);
    EventLog log(*shortList);
    QTest::mouseClick(shortList.get(), Qt::LeftButton, Qt::NoModifier, rowPoint(3));
    EXPECT_EQ(shortList->ListIndex(), 1);
    EXPECT_EQ(log.take(), "MouseUp 1 0 40 87 | Click");
}

TEST(Mouse, HitTestingUsesTheRealRowPitch) {
    // 100 pixels at rows of 30: 3 rows at a pitch of 33.33, so the row
    // boundaries lie at 33.33 and 66.67. Whole-pixel pitch (33) would put
    // y = 66 into the third row.
    auto list = shownList(6);
    list->setRowHeight(30);
    ASSERT_EQ(inside(*list).state().VisibleRows, 3);
    ASSERT_EQ(list->ScaleHeight(), 100);
    const struct {
        int top, y, index;
    } cases[] = {{0, 0, 0},  {0, 33, 0}, {0, 34, 1}, {0, 66, 1},
                 {0, 67, 2}, {0, 99, 2}, {2, 34, 3}, {3, 99, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "top " << c.top << ", y " << c.y);
        inside(*list).scroller().SetScrollValue(Qt::Vertical, c.top);
        QTest::mouseClick(list.get(), Qt::LeftButton, Qt::NoModifier, QPoint(40, c.y));
        EXPECT_EQ(list->ListIndex(), c.index);
    }
}

TEST(Mouse, ShiftAndCtrlPresses) {
    // Each case starts from a plain click on item 1 (current, selected and
    // anchor), then presses item `row`.
    const struct {
        const char* name;
        bool multi;
        Qt::MouseButton button;
        Qt::KeyboardModifiers keys;
        int row;
        QList<int> selected;
        int anchorCheck;  // a following Shift-press on item 0 selects 0..anchor
    } cases[] = {
        {"ctrl adds", true, Qt::LeftButton, Qt::ControlModifier, 3, {1, 3}, 3},
        {"ctrl removes a selected item", true, Qt::LeftButton, Qt::ControlModifier, 1, {}, 1},
        {"shift selects from the anchor", true, Qt::LeftButton, Qt::ShiftModifier, 3, {1, 2, 3}, 1},
        {"only the left button toggles", true, Qt::RightButton, Qt::ControlModifier, 3, {3}, 3},
        {"right selects like left", false, Qt::RightButton, Qt::NoModifier, 2, {2}, -1},
        {"no multi-select: ctrl is plain", false, Qt::LeftButton, Qt::ControlModifier, 3, {3}, -1},
        {"no multi-select: shift is plain", false, Qt::LeftButton, Qt::ShiftModifier, 3, {3}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = shownList(5);
        list->setMultiSelect(c.multi);
        QTest::mouseClick(list.get(), Qt::LeftButton, Qt::NoModifier, rowPoint(1));
        EventLog log(*list);
        QTest::mousePress(list.get(), c.button, c.keys, rowPoint(c.row));
        EXPECT_EQ(list->ListIndex(), c.row);
        EXPECT_EQ(selection(*list), c.selected);
        const qint16 button = c.button == Qt::LeftButton ? 1 : 2;
        const qint16 shift =
            (c.keys & Qt::ShiftModifier ? 1 : 0) | (c.keys & Qt::ControlModifier ? 2 : 0);
        EXPECT_EQ(log.take(), QStringLiteral("SelChange | MouseDown %1 %2 40 %3")
                                  .arg(button)
                                  .arg(shift)
                                  .arg(c.row * 25 + 12)
                                  .toStdString());
        QTest::mouseRelease(list.get(), c.button, c.keys, rowPoint(c.row));
        if (c.anchorCheck >= 0) {
            QTest::mouseClick(list.get(), Qt::LeftButton, Qt::ShiftModifier, rowPoint(0));
            QList<int> range;
            for (int i = 0; i <= c.anchorCheck; ++i) range << i;
            EXPECT_EQ(selection(*list), range);
        }
    }
}

// --- a single-select drag held outside the rows, and how it ends ---------------
//
// 20 items, rows of 22 in 180 pixels: 8 rows at a pitch of 22.5. The button
// goes down on the first visible row, then the pointer leaves the rows and
// stays: the drag steps by itself, one pass after the other. After a number
// of passes (counted by their SelChange) the pointer comes back or the button
// is released, as the user would do while the list scrolls. Once the drag has
// ended a button still held is released where the pointer last was.

namespace {

using testsupport::PrintTo;

enum class Ending { None, MoveTo, ReleaseAt };

struct DragEnding {
    const char* name;
    int top;        // the top row when the button goes down
    int heldAtY;    // where the pointer leaves the rows and stays
    int endsAfter;  // passes before the ending arrives
    Ending ending;
    int endY;            // where the ending's move or release happens
    std::string events;  // raised from the first move on, the final release's included
    int index;           // current item
    int topAfter;        // top row
    QList<int> selected;
};

std::string passes(int n) {
    QStringList out;
    for (int i = 0; i < n; ++i) out << "SelChange";
    return out.join(" | ").toStdString();
}

class DragEndings : public ::testing::TestWithParam<DragEnding> {};

}  // namespace

TEST_P(DragEndings, RaiseTheirEventsInOrder) {
    const DragEnding& c = GetParam();
    auto list = shownList(20, QSize(200, 180));
    ASSERT_EQ(inside(*list).state().VisibleRows, 8);
    inside(*list).scroller().SetScrollValue(Qt::Vertical, c.top);
    QTest::mousePress(list.get(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 5));
    ASSERT_EQ(list->ListIndex(), c.top);

    EventLog log(*list);
    int passesSeen = 0;
    bool held = true;
    int lastY = c.heldAtY;
    // The ending is queued for the loop, as real input arrives while the drag
    // waits for its next pass.
    QObject::connect(list.get(), &McListBox::SelChange, list.get(), [&] {
        if (++passesSeen != c.endsAfter || c.ending == Ending::None) return;
        QMetaObject::invokeMethod(
            list.get(),
            [&] {
                const QPoint at(40, c.endY);
                if (c.ending == Ending::MoveTo) {
                    QTest::mouseMove(list.get(), at);
                } else {
                    QTest::mouseRelease(list.get(), Qt::LeftButton, Qt::NoModifier, at);
                    held = false;
                }
                lastY = c.endY;
            },
            Qt::QueuedConnection);
    });
    QTest::mouseMove(list.get(), QPoint(40, c.heldAtY));
    ASSERT_TRUE(testsupport::waitFor([&] { return !inside(*list).dragRepeating(); }));
    EXPECT_EQ(list->ListIndex(), c.index);
    EXPECT_EQ(inside(*list).scroller().ScrollValue(Qt::Vertical), c.topAfter);
    EXPECT_EQ(selection(*list), c.selected);
    if (held) QTest::mouseRelease(list.get(), Qt::LeftButton, Qt::NoModifier, QPoint(40, lastY));
    EXPECT_EQ(log.take(), c.events);
}

INSTANTIATE_TEST_SUITE_P(
    Mouse, DragEndings,
    ::testing::Values(
        // One row per pass, the current item following the bottom row; the
        // pass past the last item ends the drag with no MouseMove.
        DragEnding{"HeldBelowRunsToTheLastItem",
                   0,
                   181,
                   0,
                   Ending::None,
                   0,
                   passes(12) + " | MouseUp 1 0 40 181",
                   19,
                   12,
                   {19}},
        // Two rows above: two rows per pass, up to the first item.
        DragEnding{"HeldAboveRunsToTheFirstItem",
                   12,
                   -30,
                   0,
                   Ending::None,
                   0,
                   passes(6) + " | MouseUp 1 0 40 -30",
                   0,
                   0,
                   {0}},
        // Back over the rows: that move takes its step and raises its
        // MouseMove, then the drag ends with the MouseMove of the move that
        // started it.
        DragEnding{"PointerBackOverTheRows",
                   0,
                   181,
                   3,
                   Ending::MoveTo,
                   50,
                   passes(4) + " | MouseMove 1 0 40 50 | MouseMove 1 0 40 181 | "
                               "MouseUp 1 0 40 50 | Click",
                   5,
                   3,
                   {5}},
        DragEnding{"ReleasedOutsideTheRows",
                   0,
                   181,
                   3,
                   Ending::ReleaseAt,
                   181,
                   passes(3) + " | MouseUp 1 0 40 181 | MouseMove 1 0 40 181",
                   10,
                   3,
                   {10}},
        // A release over the rows with no move before it: the click comes
        // with the release, the drag's MouseMove after both.
        DragEnding{"ReleasedOverTheRows",
                   0,
                   181,
                   3,
                   Ending::ReleaseAt,
                   50,
                   passes(3) + " | MouseUp 1 0 40 50 | Click | MouseMove 1 0 40 181",
                   10,
                   3,
                   {10}},
        // Farther out the drag goes on faster (three rows per pass at 240)
        // until it passes the last item: no MouseMove at that end, and the
        // last item is current, though the last pass selected item 18.
        DragEnding{"MovedFartherOutThenPastTheEnd",
                   0,
                   181,
                   2,
                   Ending::MoveTo,
                   240,
                   passes(3) + " | MouseMove 1 0 40 240 | " + passes(2) + " | MouseUp 1 0 40 240",
                   19,
                   11,
                   {18}},
        // A move past the end while held ends the drag where it is.
        DragEnding{"MovedPastTheEnd",
                   0,
                   181,
                   2,
                   Ending::MoveTo,
                   2000,
                   passes(2) + " | MouseUp 1 0 40 2000",
                   19,
                   2,
                   {9}}),
    testsupport::RowName());

TEST(Mouse, SingleSelectDragOverTheRowsFollowsThePointer) {
    auto list = shownList(5);
    QTest::mousePress(list.get(), Qt::LeftButton, Qt::NoModifier, rowPoint(0));
    EventLog log(*list);
    QTest::mouseMove(list.get(), rowPoint(2));
    EXPECT_EQ(list->ListIndex(), 2);
    EXPECT_EQ(selection(*list), QList<int>({2}));
    QTest::mouseMove(list.get(), rowPoint(2) + QPoint(5, 0));  // same item: no SelChange
    QTest::mouseRelease(list.get(), Qt::LeftButton, Qt::NoModifier, rowPoint(2));
    EXPECT_EQ(log.take(),
              "SelChange | MouseMove 1 0 40 62 | MouseMove 1 0 45 62 | MouseUp 1 0 40 62 | "
              "Click");
}

TEST(Mouse, MultiSelectDragSelectsTheRangeAndReportsOnRelease) {
    auto list = shownList(5);
    list->setMultiSelect(true);
    QTest::mousePress(list.get(), Qt::LeftButton, Qt::NoModifier, rowPoint(1));
    EventLog log(*list);
    QTest::mouseMove(list.get(), rowPoint(3));
    EXPECT_EQ(selection(*list), QList<int>({1, 2, 3}));
    QTest::mouseMove(list.get(), rowPoint(3) + QPoint(5, 0));  // same item: nothing raised
    QTest::mouseMove(list.get(), rowPoint(0));
    EXPECT_EQ(selection(*list), QList<int>({0, 1}));
    QTest::mouseRelease(list.get(), Qt::LeftButton, Qt::NoModifier, rowPoint(0));
    EXPECT_EQ(log.take(),
              "MouseMove 1 0 40 87 | MouseMove 1 0 40 12 | SelChange | MouseUp 1 0 40 12 | "
              "Click");
    EXPECT_EQ(list->ListIndex(), 0);
}

TEST(Mouse, HandOverItemsArrowBelowThem) {
    auto list = shownList(2);
    hover(*list, rowPoint(1));
    EXPECT_EQ(list->cursor().shape(), Qt::PointingHandCursor);
    hover(*list, rowPoint(3));
    EXPECT_EQ(list->cursor().shape(), Qt::ArrowCursor);
}

TEST(Mouse, FrameIsNotTheRows) {
    // A sunken edge of 2 pixels: the first row starts at y = 2 of the widget,
    // and a press on the edge itself is no press.
    auto list = shownList(5);
    list->setBorderStyle(512);
    list->Refresh();
    EventLog log(*list);
    QTest::mouseClick(list.get(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 1));
    EXPECT_EQ(log.take(), "");
    QTest::mouseClick(list.get(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 27));
    EXPECT_EQ(list->ListIndex(), 1);
    EXPECT_EQ(log.take(), "SelChange | MouseDown 1 0 38 25 | MouseUp 1 0 38 25 | Click");
}

}  // namespace listcontrol
