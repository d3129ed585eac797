// The keyboard on the real control: the navigation keys with the scrolling
// that brings the target into view, and the key events for the container.
#include <gtest/gtest.h>

#include <QTest>

#include "eventlog.h"
#include "listcontrol/input/scrolladapter.h"
#include "listfixture.h"
#include "support/mclistboxaccess.h"

namespace listcontrol {

using namespace listtest;

namespace {

// 20 items, rows of 22 in 180 pixels: 8 rows fit and the vertical bar shows.
std::unique_ptr<McListBox> twentyItems() {
    auto list = makeList({}, QSize(200, 180));
    for (int i = 0; i < 20; ++i) list->AddItem(QStringLiteral("i%1").arg(i));
    list->Refresh();
    list->show();
    return list;
}

}  // namespace

TEST(Keyboard, NavigationKeysMoveTheCurrentItemAndScrollIt) {
    auto list = twentyItems();
    ASSERT_EQ(inside(*list).state().VisibleRows, 8);
    ASSERT_TRUE(inside(*list).scroller().ScrollBarVisible(Qt::Vertical));
    // One sequence from item 0 at the top: each key starts where the last left.
    const struct {
        const char* name;
        Qt::Key key;
        int index, top;
    } steps[] = {
        {"page down", Qt::Key_PageDown, 8, 1}, {"end", Qt::Key_End, 19, 12},
        {"page up", Qt::Key_PageUp, 11, 11},   {"up", Qt::Key_Up, 10, 10},
        {"down", Qt::Key_Down, 11, 10},        {"home", Qt::Key_Home, 0, 0},
        {"up at the top", Qt::Key_Up, 0, 0},   {"page up at the top", Qt::Key_PageUp, 0, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        QTest::keyClick(list.get(), s.key);
        EXPECT_EQ(list->ListIndex(), s.index);
        EXPECT_EQ(inside(*list).scroller().ScrollValue(Qt::Vertical), s.top);
        EXPECT_EQ(list->SelCount(), 1);
        EXPECT_EQ(list->SelItem(0), s.index);
    }
}

TEST(Keyboard, EventsOfANavigationKeyAndOfACharacter) {
    auto list = twentyItems();
    EventLog log(*list);
    QTest::keyClick(list.get(), Qt::Key_Down);
    // The move is reported as a press with button 999 on the new item.
    EXPECT_EQ(log.take(), "KeyDown 40 0 | SelChange | MouseDown 999 0 1 0 | KeyUp 40 0");
    QTest::keyClick(list.get(), Qt::Key_A);
    EXPECT_EQ(log.take(), "KeyDown 65 0 | KeyPress 97 | KeyUp 65 0");
    QTest::keyClick(list.get(), Qt::Key_Up);  // back at the first item
    log.take();
    QTest::keyClick(list.get(), Qt::Key_Up);  // nowhere to go: no press
    EXPECT_EQ(log.take(), "KeyDown 38 0 | KeyUp 38 0");
    EXPECT_EQ(list->ListIndex(), 0);

    auto empty = makeList({});
    empty->show();
    EventLog emptyLog(*empty);
    QTest::keyClick(empty.get(), Qt::Key_End);
    EXPECT_EQ(emptyLog.take(), "KeyDown 35 0 | KeyUp 35 0");
}

TEST(Keyboard, ContainerThatClearsKeyCodeStopsTheNavigation) {
    auto list = twentyItems();
    QObject::connect(list.get(), &McListBox::KeyDown, [](qint16& KeyCode, qint16) { KeyCode = 0; });
    EventLog log(*list);
    QTest::keyClick(list.get(), Qt::Key_End);
    EXPECT_EQ(list->ListIndex(), 0);
    // Handlers connected later see the changed code too.
    EXPECT_EQ(log.take(), "KeyDown 0 0 | KeyUp 35 0");
}

TEST(Keyboard, ContainerThatChangesKeyCodeNavigatesByTheNewKey) {
    auto list = twentyItems();
    // Right moves nothing by itself; turned into End (35) it goes to the last item.
    QObject::connect(list.get(), &McListBox::KeyDown, [](qint16& KeyCode, qint16) {
        if (KeyCode == 39) KeyCode = 35;
    });
    QTest::keyClick(list.get(), Qt::Key_Right);
    EXPECT_EQ(list->ListIndex(), 19);
}

TEST(Keyboard, ShiftWithMultiSelectExtendsFromTheAnchor) {
    auto list = twentyItems();
    list->setMultiSelect(true);
    QTest::mouseClick(list.get(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 2 * 22 + 11));
    ASSERT_EQ(list->ListIndex(), 2);
    QTest::keyClick(list.get(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(list.get(), Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(list->SelCount(), 3);
    EXPECT_EQ(list->SelItem(0), 2);
    EXPECT_EQ(list->SelItem(2), 4);
    // Without Shift the target is selected alone and becomes the anchor.
    QTest::keyClick(list.get(), Qt::Key_Up);
    EXPECT_EQ(list->SelCount(), 1);
    QTest::keyClick(list.get(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(list->SelCount(), 2);
    EXPECT_EQ(list->SelItem(0), 2);
}

}  // namespace listcontrol
