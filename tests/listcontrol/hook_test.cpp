// The watched window messages: mouse enter and leave, and what a control in a
// window designer (no hook) does without them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QSignalSpy>

#include "listcontrol/input/scrolladapter.h"
#include "listfixture.h"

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

TEST(Hook, DesignModeHasNoHookButBoundBars) {
    McListBox list(nullptr, false);
    list.setBorderStyle(0);
    list.resize(200, 100);
    list.setSortOrder(-1);
    list.Clear();  // the repaint puts the designer's sample row back
    ASSERT_EQ(list.List(0), "McListBox");
    list.AddItem("b");
    list.AddItem("a");
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 40) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // No timer messages reach a designer's control: nothing sorted them.
    EXPECT_EQ(list.List(1), "b");
    EXPECT_EQ(list.List(2), "a");
    EXPECT_TRUE(list.scroller().isBound());
    QSignalSpy entered(&list, &McListBox::MouseEnter);
    moveOver(list, {10, 10});
    EXPECT_EQ(entered.count(), 0);
}
