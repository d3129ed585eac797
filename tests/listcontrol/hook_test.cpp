// The watched window messages: mouse enter and leave, and what a control in a
// window designer (no hook) does without them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QSignalSpy>

#include "listcontrol/input/scrolladapter.h"
#include "listcontrol/paint/tooltip.h"
#include "listfixture.h"
#include "support/mclistboxaccess.h"

namespace listcontrol {

using namespace listtest;

namespace {

void moveOver(McListBox& list, QPointF at) {
    QMouseEvent move(QEvent::MouseMove, at, list.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&list, &move);
}

void leave(McListBox& list) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&list, &event);
}

}  // namespace

TEST(Hook, MouseEnterOnceAndLeave) {
    auto list = makeList({"a"});
    QSignalSpy entered(list.get(), &McListBox::MouseEnter);
    QSignalSpy left(list.get(), &McListBox::MouseLeave);
    leave(*list);  // no leave notice was asked for yet
    EXPECT_EQ(left.count(), 0);
    moveOver(*list, {10, 10});
    moveOver(*list, {12, 10});
    EXPECT_EQ(entered.count(), 1);
    leave(*list);
    EXPECT_EQ(left.count(), 1);
    moveOver(*list, {10, 10});
    EXPECT_EQ(entered.count(), 2);
}

TEST(Hook, MovingOntoTheListsOwnBarIsALeave) {
    auto list = makeList({});
    list->AddItem(QString(40, QChar('W')));  // clipped: its row shows the tooltip
    for (const char* t : {"a", "b", "c", "d", "e"}) list->AddItem(t);
    list->Refresh();
    list->move(20, 40);
    list->show();
    QWidget* bar = inside(*list).scroller().bar(Qt::Vertical).widget();
    ASSERT_TRUE(bar->isVisible());
    QSignalSpy left(list.get(), &McListBox::MouseLeave);
    moveOver(*list, {40, 10});
    ASSERT_TRUE(inside(*list).tipBox()->isVisible());
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), bar->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(bar, &enter);
    EXPECT_EQ(left.count(), 1);
    EXPECT_FALSE(inside(*list).tipBox()->isVisible());
    QApplication::sendEvent(bar, &enter);  // no second leave without a return
    EXPECT_EQ(left.count(), 1);
}

TEST(Hook, FrameIsOutsideTheRows) {
    auto list = makeList({"a"});
    list->setBorderStyle(512);  // a 2-pixel sunken edge
    QSignalSpy entered(list.get(), &McListBox::MouseEnter);
    QSignalSpy moved(list.get(), &McListBox::MouseMove);
    QSignalSpy left(list.get(), &McListBox::MouseLeave);
    moveOver(*list, {1, 1});  // on the frame: neither a move nor an enter
    EXPECT_EQ(entered.count(), 0);
    EXPECT_EQ(moved.count(), 0);
    moveOver(*list, {10, 10});
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(entered.count(), 1);
    moveOver(*list, {1, 10});  // back onto the frame: the rows were left
    EXPECT_EQ(left.count(), 1);
    EXPECT_EQ(moved.count(), 1);
    moveOver(*list, {10, 10});
    EXPECT_EQ(entered.count(), 2);
}

TEST(Hook, DesignModeHasNoHookButBoundBars) {
    McListBox list(nullptr, false);
    list.setBorderStyle(0);
    list.resize(200, 100);
    list.setSortOrder(-1);
    list.Clear();  // the repaint puts the designer's sample row back
    ASSERT_EQ(list.List(0), "McListBox");
    list.AddItem("b");
    list.AddItem("a");
    // A run-time list given the same items just after sorts them at its
    // deferred refresh; by then the designer's list would have sorted too.
    McListBox running;
    running.setSortOrder(-1);
    running.AddItem("b");
    running.AddItem("a");
    QElapsedTimer t;
    t.start();
    while (running.List(0) != u"a" && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(running.List(0), "a");
    // No timer messages reach a designer's control: nothing sorted them.
    EXPECT_EQ(list.List(1), "b");
    EXPECT_EQ(list.List(2), "a");
    EXPECT_TRUE(inside(list).scroller().isBound());
    QSignalSpy entered(&list, &McListBox::MouseEnter);
    moveOver(list, {10, 10});
    EXPECT_EQ(entered.count(), 0);
}

}  // namespace listcontrol
