// The list as assistive technology sees it, read through QAccessible itself:
// the tree of interfaces, and the events it raises as items, the selection,
// the current item and the view change.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

#include "accessibilityon.h"
#include "listcontrol/input/scrolladapter.h"
#include "listfixture.h"
#include "support/mclistboxaccess.h"

namespace listcontrol {

using namespace listtest;

namespace {

struct Heard {
    QAccessible::Event type;
    int child;
    QString value;  // of a value change
    bool operator==(const Heard&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Heard& h) {
    return out << "{" << int(h.type) << ", " << h.child << ", \"" << h.value.toStdString() << "\"}";
}

// Accessibility switched on with a handler that keeps what the list raises,
// as a platform bridge would hear it; off again at the end of each test.
class Accessible : public ::testing::Test {
protected:
    void SetUp() override {
        heard.clear();
        previous_ = QAccessible::installUpdateHandler(&record);
        ASSERT_TRUE(setAccessibilityActive(true));
    }
    void TearDown() override {
        QAccessible::installUpdateHandler(previous_);
        setAccessibilityActive(false);
    }

    static void record(QAccessibleEvent* event) {
        if (!watched || event->object() != watched) return;
        QString value;
        if (event->type() == QAccessible::ValueChanged)
            value = static_cast<QAccessibleValueChangeEvent*>(event)->value().toString();
        heard.push_back({event->type(), event->child(), value});
    }
    // Events of one kind, in order.
    static std::vector<Heard> only(QAccessible::Event type) {
        std::vector<Heard> out;
        for (const Heard& h : heard)
            if (h.type == type) out.push_back(h);
        return out;
    }

    static inline QObject* watched = nullptr;
    static inline std::vector<Heard> heard;

private:
    QAccessible::UpdateHandler previous_ = nullptr;
};

// 12 items in rows of 22 over 110 pixels: five rows fit, the bar shows.
std::unique_ptr<McListBox> twelveItems() {
    auto list = makeList({}, QSize(200, 110));
    for (int i = 0; i < 12; ++i) list->AddItem(QStringLiteral("user %1").arg(i), -1, i % 3, i == 1);
    list->Refresh();
    list->show();
    return list;
}

QStringList names(QAccessibleInterface* iface) {
    QStringList out;
    for (int i = 0; i < iface->childCount(); ++i) out << iface->child(i)->text(QAccessible::Name);
    return out;
}

TEST_F(Accessible, ListIsAListWithOneItemPerEntryNamedByItsTextAlone) {
    auto list = twelveItems();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list.get());
    ASSERT_TRUE(iface);
    EXPECT_EQ(iface->role(), QAccessible::List);
    ASSERT_EQ(iface->childCount(), 12);
    // Icons and bold flags are no part of a name.
    EXPECT_EQ(names(iface).mid(0, 3), QStringList({"user 0", "user 1", "user 2"}));
    for (int i = 0; i < 12; ++i) {
        QAccessibleInterface* item = iface->child(i);
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_EQ(item->parent(), iface);
        EXPECT_EQ(iface->indexOfChild(item), i);
        EXPECT_TRUE(item->state().selectable);
    }
    // Nothing is selected before the first press; then the current item is.
    EXPECT_FALSE(iface->child(0)->state().selected);
    list->setListIndex(1);
    EXPECT_TRUE(iface->child(1)->state().selected);
    EXPECT_FALSE(iface->child(0)->state().selected);
    EXPECT_FALSE(iface->state().multiSelectable);
    list->setMultiSelect(true);
    EXPECT_TRUE(iface->state().multiSelectable);
    // A class built on the list (as the Designer wrapper is) has the same interface.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(list.get())->object(), list.get());
}

TEST_F(Accessible, SelectionFocusAndValueFollowTheList) {
    auto list = twelveItems();
    list->setMultiSelect(true);
    list->activateWindow();
    list->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
    ASSERT_TRUE(list->hasFocus());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list.get());
    watched = list.get();
    heard.clear();

    // MultiSelect started a selection of the current item, 0.
    list->setListIndex(3);
    EXPECT_EQ(only(QAccessible::SelectionAdd),
              std::vector<Heard>({{QAccessible::SelectionAdd, 3, {}}}));
    EXPECT_EQ(only(QAccessible::SelectionRemove),
              std::vector<Heard>({{QAccessible::SelectionRemove, 0, {}}}));
    EXPECT_EQ(only(QAccessible::Focus), std::vector<Heard>({{QAccessible::Focus, 3, {}}}));
    EXPECT_EQ(only(QAccessible::ValueChanged),
              std::vector<Heard>({{QAccessible::ValueChanged, -1, "user 3"}}));
    EXPECT_EQ(iface->focusChild(), iface->child(3));
    EXPECT_TRUE(iface->child(3)->state().focused);
    EXPECT_TRUE(iface->child(3)->state().selected);
    EXPECT_FALSE(iface->child(0)->state().selected);
    EXPECT_EQ(iface->text(QAccessible::Value), "user 3");

    // Down selects the next item alone.
    heard.clear();
    QTest::keyClick(list.get(), Qt::Key_Down);
    EXPECT_EQ(heard, std::vector<Heard>({{QAccessible::SelectionAdd, 4, {}},
                                         {QAccessible::SelectionRemove, 3, {}},
                                         {QAccessible::Focus, 4, {}},
                                         {QAccessible::ValueChanged, -1, "user 4"}}));
    EXPECT_FALSE(iface->child(3)->state().selected);
    EXPECT_FALSE(iface->child(3)->state().focused);

    // Shift+Down adds the next one and moves the focus there.
    heard.clear();
    QTest::keyClick(list.get(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(only(QAccessible::SelectionAdd),
              std::vector<Heard>({{QAccessible::SelectionAdd, 5, {}}}));
    EXPECT_TRUE(only(QAccessible::SelectionRemove).empty());
    EXPECT_EQ(only(QAccessible::Focus), std::vector<Heard>({{QAccessible::Focus, 5, {}}}));
    EXPECT_TRUE(iface->child(4)->state().selected && iface->child(5)->state().selected);

    // Select All on a list changes so much that one summary event says it.
    heard.clear();
    for (int i = 0; i < 30; ++i) list->AddItem(QStringLiteral("more %1").arg(i));
    list->Refresh();
    heard.clear();
    list->SelectAll();
    EXPECT_EQ(only(QAccessible::SelectionWithin).size(), 1u);
    EXPECT_TRUE(only(QAccessible::SelectionAdd).empty());
    EXPECT_TRUE(only(QAccessible::Focus).empty());  // the current item stayed
    watched = nullptr;
}

TEST_F(Accessible, ScrolledOutItemsAreInvisibleAndScrolledToOnesShow) {
    auto list = twelveItems();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list.get());
    const QRect listOnScreen(list->mapToGlobal(QPoint(0, 0)), list->size());
    EXPECT_FALSE(iface->child(0)->state().invisible);
    EXPECT_TRUE(iface->child(9)->state().invisible);
    EXPECT_TRUE(iface->child(9)->rect().isEmpty());

    list->setListIndex(9);  // scrolls item 9 into view as the last whole row
    ASSERT_GT(inside(*list).topRow(), 0);
    EXPECT_TRUE(iface->child(0)->state().invisible);
    QAccessibleInterface* nine = iface->child(9);
    EXPECT_FALSE(nine->state().invisible);
    EXPECT_TRUE(listOnScreen.contains(nine->rect())) << nine->rect().y();
    // The row's middle is that item's, seen from above.
    EXPECT_EQ(iface->childAt(nine->rect().center().x(), nine->rect().center().y()), nine);
    // Rows stack in order, one pitch (22) apart.
    EXPECT_EQ(nine->rect().top() - iface->child(8)->rect().top(), 22);

    // Pressing an item, as a screen reader's action does, makes it current.
    QAccessibleInterface* ten = iface->child(10);
    ASSERT_TRUE(ten->actionInterface());
    ten->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(list->ListIndex(), 10);
    EXPECT_TRUE(ten->state().selected);
}

TEST_F(Accessible, RemovalsAndRenamesAreTold) {
    auto list = twelveItems();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list.get());
    QAccessibleInterface* last = iface->child(11);
    ASSERT_TRUE(last->isValid());
    watched = list.get();
    heard.clear();

    list->Remove(1);
    EXPECT_EQ(iface->childCount(), 11);
    EXPECT_EQ(names(iface).mid(0, 3), QStringList({"user 0", "user 2", "user 3"}));
    EXPECT_EQ(only(QAccessible::TableModelChanged).size(), 1u);
    // The visible rows from 1 on show other items now.
    std::vector<Heard> renamed;
    for (int row = 1; row <= 5; ++row) renamed.push_back({QAccessible::NameChanged, row, {}});
    EXPECT_EQ(only(QAccessible::NameChanged), renamed);
    // The twelfth child is gone with the twelfth item.
    EXPECT_EQ(iface->child(11), nullptr);

    heard.clear();
    list->setList(0, "Ann");  // shows at the next repaint
    EXPECT_TRUE(heard.empty());
    list->Redraw();
    EXPECT_EQ(heard, std::vector<Heard>({{QAccessible::NameChanged, 0, {}},
                                         {QAccessible::ValueChanged, -1, "Ann"}}));
    EXPECT_EQ(iface->child(0)->text(QAccessible::Name), "Ann");
    watched = nullptr;
}

TEST_F(Accessible, NothingIsKeptOrToldWhileNobodyListens) {
    auto list = twelveItems();
    watched = list.get();
    setAccessibilityActive(false);
    list->setListIndex(2);
    setAccessibilityActive(true);
    heard.clear();
    // The first repaint with a listener tells nothing of what came before.
    list->Redraw();
    EXPECT_TRUE(heard.empty());
    list->setListIndex(4);
    EXPECT_EQ(only(QAccessible::SelectionAdd),
              std::vector<Heard>({{QAccessible::SelectionAdd, 4, {}}}));
    watched = nullptr;
}

}  // namespace

}  // namespace listcontrol
