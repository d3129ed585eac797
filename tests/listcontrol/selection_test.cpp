// The selection set: its operations, and how adding and removing items leave it.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "listfixture.h"

namespace listcontrol {

using namespace listtest;

namespace {

// Reads the set through SelCount and SelItem, the list's own interface, in stored order, so
// comparisons against it check order as well as membership.
QList<int> selection(const McListBox& list) {
    QList<int> out;
    for (int k = 0; k < list.SelCount(); ++k) out << list.SelItem(k);
    return out;
}

}  // namespace

TEST(Selection, SelectAllAndClearSelection) {
    auto list = makeList({"a", "b", "c", "d"});
    // The spy starts after makeList, so it sees just the four calls below, from which four signals
    // are expected in total.
    QSignalSpy changes(list.get(), &McListBox::SelChange);
    list->SelectAll();
    EXPECT_EQ(selection(*list), QList<int>({0, 1, 2, 3}));
    list->setListIndex(2);
    list->SelectAll();
    list->ClearSelection();
    // Clearing does not empty the set here: it falls back to the current item, 2.
    EXPECT_EQ(selection(*list), QList<int>({2}));
    EXPECT_EQ(changes.count(), 4);

    auto empty = makeList({});
    empty->SelectAll();
    EXPECT_EQ(empty->SelCount(), 0);
}

TEST(Selection, OutsideTheSetIsReported) {
    auto list = makeList({"a"});
    EXPECT_EQ(list->SelCount(), 0);  // filled by the program: no selection yet
    EXPECT_THROW(list->SelItem(0), McListBoxError);
    list->ClearSelection();
    EXPECT_THROW(list->SelItem(1), McListBoxError);
    EXPECT_THROW(list->SelItem(-1), McListBoxError);
}

TEST(Selection, ItemsChangeUnderTheSet) {
    auto list = makeList({"a", "b", "c"});
    list->SelectAll();
    // Remove leaves the set's numbers as they were: two items remain, numbered 0 and 1, while the
    // set still holds three entries.
    list->Remove(0);
    EXPECT_EQ(selection(*list), QList<int>({0, 1, 2}));  // entry 2 designates no item now
    list->Clear();
    EXPECT_EQ(list->SelCount(), 0);
}

TEST(Selection, MultiSelectSetterSelectsTheCurrentItem) {
    auto list = makeList({"a", "b", "c"});
    list->setListIndex(1);
    list->SelectAll();
    // Attached after the set-up calls, so a nonzero count could come only from setMultiSelect,
    // which must shrink {0, 1, 2} to {1} silently.
    QSignalSpy changes(list.get(), &McListBox::SelChange);
    list->setMultiSelect(true);
    EXPECT_EQ(selection(*list), QList<int>({1}));
    EXPECT_EQ(changes.count(), 0);
}

TEST(Selection, StartUpEntryIsCurrentButNotSelected) {
    auto list = makeList({});
    list->AddItem("Chat Server", -1, 1);
    list->Refresh();
    EXPECT_EQ(list->Text(), "Chat Server");
    EXPECT_EQ(list->SelCount(), 0);
    // Sampled near the right edge: white there means the current row is drawn without a highlight.
    EXPECT_EQ(pixel(*list, list->ScaleWidth() - 5, 10), rgbOf(255, 255, 255));
}

}  // namespace listcontrol
