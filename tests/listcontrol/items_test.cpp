// The item store of McListBox: encoding, adding, reading, changing, removing,
// the current index, mode gating and the deferred refresh.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "listcontrol/items/mclistbox.h"
#include "listfixture.h"

namespace listcontrol {

using listtest::texts;

namespace {

// Runs the event loop until a second list, given two items now, has had its
// deferred refresh. Its timer starts later than any the caller's list has
// running and ticks no slower, so a tick the caller's list was still due
// would have come by then: a bounded wait with an end that must come after.
void untilAnotherListRefreshes() {
    McListBox later;
    later.setSortOrder(-1);
    later.AddItem("b");
    later.AddItem("a");
    QElapsedTimer t;
    t.start();
    while (texts(later) != QStringList({"a", "b"}) && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(texts(later), QStringList({"a", "b"}));
}

int errorNumber(const std::function<void()>& call) {
    try {
        call();
    } catch (const McListBoxError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace

TEST(ItemStore, EncodesTextIconAndBold) {
    EXPECT_EQ(ItemStore::encode("Chat Server", 1, false), "Chat Server<%S%>1<%S%>False");
    EXPECT_EQ(ItemStore::encode("x", -1, true), "x<%S%>-1<%S%>True");
    EXPECT_EQ(ItemStore::piece("a<%S%>b<%S%>3<%S%>False", 2), u"3");
    EXPECT_TRUE(ItemStore::piece("a<%S%>1", 2).isEmpty());
}

TEST(ItemStore, IconPieceConversion) {
    EXPECT_EQ(parseIconPiece(u"12"), 12);
    EXPECT_EQ(parseIconPiece(u"-1"), -1);
    EXPECT_EQ(parseIconPiece(u" 7 "), 7);
    EXPECT_EQ(parseIconPiece(u"-2147483648"), -2147483648LL);
    EXPECT_EQ(errorNumber([] { parseIconPiece(u"b"); }), McListBoxError::TypeMismatch);
    EXPECT_EQ(errorNumber([] { parseIconPiece(u""); }), McListBoxError::TypeMismatch);
    EXPECT_EQ(errorNumber([] { parseIconPiece(u"2147483648"); }), McListBoxError::Overflow);
}

TEST(McListBoxItems, ConsoleEntryRoundTrip) {
    McListBox list;
    list.AddItem("Chat Server", -1, 1);
    EXPECT_EQ(list.ListCount(), 1);
    EXPECT_EQ(list.List(0), "Chat Server");
    EXPECT_EQ(list.ListIcon(0), 1);
    EXPECT_FALSE(list.ListBold(0));
    QTRY_COMPARE(list.Text(), QString("Chat Server"));
    EXPECT_EQ(list.ListIndex(), 0);
}

TEST(McListBoxItems, AddAtIndex) {
    McListBox list;
    list.AddItem("a");
    list.AddItem("b");
    list.AddItem("c");
    list.AddItem("end", 3);
    list.AddItem("front", 0);
    list.AddItem("mid", 2, 4, true);
    EXPECT_EQ(texts(list), QStringList({"front", "a", "mid", "b", "c", "end"}));
    EXPECT_EQ(list.ListIcon(2), 4);
    EXPECT_TRUE(list.ListBold(2));
}

TEST(McListBoxItems, IndexOutsideListIsReported) {
    McListBox list;
    list.AddItem("a");
    list.AddItem("b");
    list.AddItem("c");
    EXPECT_EQ(errorNumber([&] { list.AddItem("x", 5); }), McListBoxError::OutOfRange);
    EXPECT_EQ(errorNumber([&] { list.AddItem("x", -2); }), McListBoxError::OutOfRange);
    EXPECT_EQ(errorNumber([&] { list.Remove(3); }), McListBoxError::OutOfRange);
    EXPECT_EQ(errorNumber([&] { list.ListIcon(3); }), McListBoxError::OutOfRange);
    EXPECT_EQ(errorNumber([&] { list.ListBold(-1); }), McListBoxError::OutOfRange);
    EXPECT_EQ(errorNumber([&] { list.setList(3, "x"); }), McListBoxError::OutOfRange);
    EXPECT_EQ(errorNumber([&] { list.setListIcon(3, 1); }), McListBoxError::OutOfRange);
    EXPECT_EQ(errorNumber([&] { list.setListBold(3, true); }), McListBoxError::OutOfRange);
    EXPECT_EQ(texts(list), QStringList({"a", "b", "c"}));
    // Reading a text outside the list is checked and gives "".
    EXPECT_EQ(list.List(3), "");
    EXPECT_EQ(list.List(-1), "");
}

TEST(McListBoxItems, SeparatorInsideTextCutsTheText) {
    McListBox list;
    list.AddItem("a<%S%>b", -1, 3);
    EXPECT_EQ(list.List(0), "a");
    EXPECT_EQ(errorNumber([&] { list.ListIcon(0); }), McListBoxError::TypeMismatch);
    EXPECT_FALSE(list.ListBold(0));  // the bold piece is the icon digits "3"
}

TEST(McListBoxItems, ChangesKeepPositionAndOtherPieces) {
    McListBox list;
    list.AddItem("a", -1, 2, true);
    list.AddItem("b", -1, 5);
    list.AddItem("c");
    QSignalSpy changed(&list, &McListBox::PropertyChanged);
    list.setList(1, "new");
    EXPECT_EQ(texts(list), QStringList({"a", "new", "c"}));
    EXPECT_EQ(list.ListIcon(1), 5);
    EXPECT_EQ(changed.count(), 0);  // the text alone marks nothing changed

    list.setListIcon(0, 7);
    list.setListBold(2, true);
    EXPECT_EQ(texts(list), QStringList({"a", "new", "c"}));
    EXPECT_EQ(list.ListIcon(0), 7);
    EXPECT_TRUE(list.ListBold(0));
    EXPECT_TRUE(list.ListBold(2));
    EXPECT_EQ(list.ListIcon(2), -1);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed[0][0].toString(), "ListIcon");
    EXPECT_EQ(changed[1][0].toString(), "ListBold");
}

TEST(McListBoxItems, RemoveCurrentAndClamp) {
    McListBox list;
    list.setAutoRefresh(false);
    for (const char* t : {"a", "b", "c"}) list.AddItem(t);
    list.Remove(1);
    EXPECT_EQ(texts(list), QStringList({"a", "c"}));
    list.Remove();  // the current item, index 0
    EXPECT_EQ(texts(list), QStringList({"c"}));
    list.Remove();
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(list.Text(), "");
    EXPECT_EQ(errorNumber([&] { list.Remove(); }), McListBoxError::OutOfRange);
}

// Removing keeps the current index and the selection as numbers; the repaint
// that ends the removal pulls the current index back inside the shorter list,
// and the selection keeps the index that is no longer there.
TEST(McListBoxItems, RemovingTheLastItemWhileCurrentMovesTheCurrentBackAtTheRepaint) {
    auto list = listtest::makeList({"a", "b", "c"});
    list->setListIndex(2);
    ASSERT_EQ(list->SelCount(), 1);
    ASSERT_EQ(list->SelItem(0), 2);
    list->Remove(2);
    EXPECT_EQ(texts(*list), QStringList({"a", "b"}));
    EXPECT_EQ(list->ListIndex(), 1);
    EXPECT_EQ(list->Text(), "b");
    EXPECT_EQ(list->SelCount(), 1);
    EXPECT_EQ(list->SelItem(0), 2);
}

TEST(McListBoxItems, ClearEmptiesEverything) {
    McListBox list;
    for (const char* t : {"a", "b", "c"}) list.AddItem(t);
    list.Clear();
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(list.Text(), "");
    list.AddItem("z");
    EXPECT_EQ(list.ListIndex(), 0);
}

TEST(McListBoxItems, FileModesIgnoreStoreChanges) {
    McListBox list;
    QTemporaryDir empty;
    list.setPath(empty.path());
    list.AddItem("a");
    list.setMode(3);  // a file mode empties the plain list (the folder is empty)
    EXPECT_EQ(list.ListCount(), 0);
    list.AddItem("x");
    EXPECT_NO_THROW(list.Remove(5));
    EXPECT_NO_THROW(list.Clear());
    EXPECT_EQ(list.ListCount(), 0);
    list.setMode(0);
    list.AddItem("x");
    EXPECT_EQ(list.ListCount(), 1);
}

namespace {

// Counts the list's timer ticks, and which of them refreshed it: before each
// tick the first item is renamed "zzz", which a refresh (sorting ascending)
// moves to the end; so at the next tick, or at the end, an item 0 that is no
// longer "zzz" shows that the tick before refreshed.
class TickWatch : public QObject {
public:
    explicit TickWatch(McListBox& list) : list_(list) { list.installEventFilter(this); }
    int ticks = 0;
    QList<int> refreshedAt;
    void finish() { noteRefresh(); }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::Timer) return false;
        noteRefresh();
        ++ticks;
        list_.setList(0, "zzz");
        return false;
    }

private:
    void noteRefresh() {
        if (ticks > 0 && list_.List(0) != u"zzz" && !refreshedAt.contains(ticks))
            refreshedAt << ticks;
    }
    McListBox& list_;
};

}  // namespace

TEST(McListBoxItems, DeferredRefreshRunsOnceAfterTheLastAdd) {
    McListBox list;
    list.resize(120, 100);
    list.setSortOrder(-1);
    for (const char* t : {"e", "d", "c", "b", "a"}) list.AddItem(t);
    // Nothing sorts inside AddItem.
    EXPECT_EQ(texts(list), QStringList({"e", "d", "c", "b", "a"}));
    TickWatch watch(list);
    QTRY_COMPARE(list.List(4), QString("zzz"));
    untilAnotherListRefreshes();  // the timer stopped at that refresh: no further ticks
    watch.finish();
    EXPECT_EQ(watch.ticks, 5);
    EXPECT_EQ(watch.refreshedAt, QList<int>({5}));
    EXPECT_EQ(texts(list), QStringList({"a", "b", "c", "d", "zzz"}));
}

TEST(McListBoxItems, NoDeferredRefreshWithoutAutoRefresh) {
    McListBox list;
    list.setSortOrder(-1);
    list.setAutoRefresh(false);
    for (const char* t : {"c", "b", "a"}) list.AddItem(t);
    untilAnotherListRefreshes();
    EXPECT_EQ(texts(list), QStringList({"c", "b", "a"}));
    list.setAutoRefresh(true);  // refreshes at once
    EXPECT_EQ(texts(list), QStringList({"a", "b", "c"}));
}

}  // namespace listcontrol
