// The deferred refresh of a long list: its sort goes a slice per timer tick,
// shows the sorted part first and the rest as added, and ends in the very
// order, current item and selection that one whole Refresh gives.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include "listfixture.h"
#include "support/guards.h"

namespace listcontrol {

using listtest::entries;
using listtest::makeList;
using listtest::texts;

namespace {

constexpr int kSlice = McListBoxPrivate::kRefreshSlice;

struct Added {
    QString text;
    int icon;
};

// Join-storm names in a shuffled order: many distinct ones, and some that
// differ only in case, icon or a letter outside the basic plane, whose
// order among themselves only a stable, case-insensitive sort gets right.
QList<Added> stormNames(int count, quint32 seed) {
    const QStringList twins = {"bob", "Bob", "BOB", "Émile", "emile", "\U00010400x", "\U00010428x"};
    QRandomGenerator rng(seed);
    QList<Added> out;
    for (int n = 0; n < count; ++n) {
        const QString text = rng.bounded(8) == 0
                                 ? twins[rng.bounded(int(twins.size()))]
                                 : QStringLiteral("user%1").arg(rng.bounded(100000));
        out.append({text, int(rng.bounded(2))});
    }
    return out;
}

// The console's kind of list, already holding `before`, with the current item
// and the selection on item `current`.
std::unique_ptr<McListBox> sortedList(const QList<Added>& before, int current, bool autoRefresh) {
    auto list = makeList({});
    list->setSortOrder(-1);
    for (const Added& a : before) list->AddItem(a.text, -1, a.icon);
    list->Refresh();
    list->setListIndex(current);
    list->setAutoRefresh(autoRefresh);
    return list;
}

// What one whole Refresh makes of `before` then `added`.
struct WholeSort {
    QStringList entries;
    int listIndex;
    QList<int> selection;
};
WholeSort wholeSort(const QList<Added>& before, const QList<Added>& added, int current) {
    auto list = sortedList(before, current, false);
    for (const Added& a : added) list->AddItem(a.text, -1, a.icon);
    list->Refresh();
    return {entries(*list), list->ListIndex(), inside(*list).state().SelectedItems};
}

void tick(McListBox& list, int times = 1) {
    for (int k = 0; k < times; ++k) list.zSubclass_Proc(McListBox::WM_TIMER, 1);
}

bool refreshPending(const McListBox& list) {
    return inside(list).d.refreshTimerId_ != 0;
}

}  // namespace

// Stepped by hand, tick by tick: after the fifth tick the first slice of the
// additions is in order among the items sorted before, the rest follows as
// added; each further tick takes one more slice, and the last one leaves the
// order of one whole sort, with the current item and the selection kept on
// their numbers, and stops the timer. In the C locale (folded code points)
// and in a real collation, with a front long enough that the slices find
// their places by binary search.
TEST(SteppedRefresh, SliceByTickEndsAsOneWholeSort) {
    const testsupport::LocaleGuard locale;
    for (const QLocale& l : {QLocale::c(), QLocale(QLocale::French, QLocale::France)}) {
        QLocale::setDefault(l);
        const QList<Added> before = stormNames(3000, 7);
        const QList<Added> added = stormNames(3 * kSlice + 17, 11);
        const WholeSort expected = wholeSort(before, added, 1234);

        auto list = sortedList(before, 1234, true);
        const QStringList sortedBefore = entries(*list);
        for (const Added& a : added) list->AddItem(a.text, -1, a.icon);
        const QStringList asAdded = entries(*list);
        tick(*list, 5);

        // The front and the first slice, as a whole sort of them alone orders them.
        const WholeSort firstSlice = wholeSort(before, added.first(kSlice), 1234);
        EXPECT_EQ(entries(*list).first(before.size() + kSlice), firstSlice.entries);
        EXPECT_EQ(entries(*list).mid(before.size() + kSlice), asAdded.mid(before.size() + kSlice));
        EXPECT_NE(entries(*list).first(before.size()), sortedBefore) << "nothing moved in";
        EXPECT_TRUE(refreshPending(*list));

        tick(*list, 3);
        EXPECT_EQ(entries(*list), expected.entries) << l.name().toStdString();
        EXPECT_EQ(list->ListIndex(), expected.listIndex);
        EXPECT_EQ(inside(*list).state().SelectedItems, expected.selection);
        EXPECT_EQ(list->ListIndex(), 1234);
        EXPECT_FALSE(refreshPending(*list));
        EXPECT_EQ(inside(*list).state().RefreshTicks, 0);
    }
}

// An explicit Refresh in the middle of a stepped refresh sorts everything at
// once; the tick that follows finds nothing left and stops the timer.
TEST(SteppedRefresh, ExplicitRefreshMidwaySortsAll) {
    const QList<Added> before = stormNames(500, 3);
    const QList<Added> added = stormNames(4 * kSlice, 5);
    const WholeSort expected = wholeSort(before, added, 10);
    auto list = sortedList(before, 10, true);
    for (const Added& a : added) list->AddItem(a.text, -1, a.icon);
    tick(*list, 5);
    ASSERT_NE(entries(*list), expected.entries);
    list->Refresh();
    EXPECT_EQ(entries(*list), expected.entries);
    tick(*list);
    EXPECT_FALSE(refreshPending(*list));
}

// Additions every few milliseconds restart the five ticks, but not once they
// have put the refresh off for longer than a tenth of a second: then the
// ticks go on counting and the refresh comes in the middle of the burst.
TEST(SteppedRefresh, AdditionsPutTheRefreshOffForATenthOfASecondAtMost) {
    auto list = sortedList({}, 0, true);
    list->AddItem("b");
    tick(*list, 3);
    list->AddItem("c");
    EXPECT_EQ(inside(*list).state().RefreshTicks, 0) << "an early addition restarts the ticks";
    tick(*list, 3);
    QThread::msleep(McListBoxPrivate::kLongestDeferral + 20);
    list->AddItem("a");
    EXPECT_EQ(inside(*list).state().RefreshTicks, 3);
    tick(*list, 2);
    EXPECT_EQ(texts(*list), QStringList({"a", "b", "c"}));
    EXPECT_FALSE(refreshPending(*list));
}

// A storm through the real event loop and the control's own timer: batches
// of joins with the loop turning in between, then quiet. The list ends as
// one whole Refresh leaves it.
TEST(SteppedRefresh, StormThroughTheEventLoopEndsSorted) {
    const QList<Added> before = stormNames(200, 17);
    const QList<Added> added = stormNames(30 * kSlice, 19);
    const WholeSort expected = wholeSort(before, added, 150);
    auto list = sortedList(before, 150, true);
    for (qsizetype n = 0; n < added.size();) {
        for (int k = 0; k < 40 && n < added.size(); ++k, ++n) {
            list->AddItem(added[n].text, -1, added[n].icon);
        }
        QTest::qWait(1);
    }
    QElapsedTimer t;
    t.start();
    while (refreshPending(*list) && t.elapsed() < 10000) QTest::qWait(5);
    EXPECT_FALSE(refreshPending(*list));
    EXPECT_EQ(entries(*list), expected.entries);
    EXPECT_EQ(list->ListIndex(), expected.listIndex);
    EXPECT_EQ(inside(*list).state().SelectedItems, expected.selection);
}

}  // namespace listcontrol
